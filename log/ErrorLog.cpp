#include "log/ErrorLog.h"

#include "framework/WinThread.h"
#include "framework/Wnd.h"
#include "log/ConsoleLogAppender.h"
#include "log/MFCFileLogAppender.h"

#include <windows.h>

namespace
{

constexpr char kLogFileName[] = "errorlog.err";
constexpr char kLoggerName[] = "DNM";
constexpr char kFileLayout[] = "%d_%t | %s | %e | %m";
constexpr char kConsoleLayout[] = "%m";
// The file keeps information and errors; the console only errors.
constexpr int kFileThreshold = LogLevel::Info;
constexpr int kConsoleThreshold = LogLevel::Warning;

} // namespace

CErrorLog::CErrorLog()
{
    char folder[MAX_PATH];
    const DWORD length = ::GetTempPathA(MAX_PATH, folder);
    // Without a temporary folder the log stays without a logger and records
    // are dropped; a folder too long for the buffer counts as none.
    if (length == 0 || length >= MAX_PATH)
        return;

    CString path(folder, static_cast<int>(length));
    if (path.Right(1) != "\\" && path.Right(1) != "/")
        path += '\\';
    path += kLogFileName;
    // The folders are created component by component, which needs backslashes.
    path.Replace('/', '\\');
    SetLogFile(path);
}

CErrorLog::~CErrorLog() = default;

void CErrorLog::SetLogFile(const CString& path)
{
    m_logFilePath = path;
    m_logger.reset();

    auto logger = std::make_unique<XLogger>(kLoggerName);
    if (logger->AddAppender(
            std::make_unique<XMFCFileLogAppender>(kFileThreshold, kFileLayout, path)) &&
        logger->AddAppender(
            std::make_unique<XConsoleLogAppender>(kConsoleThreshold, kConsoleLayout)))
    {
        m_logger = std::move(logger);
    }
}

bool CErrorLog::Log(int level, const CString& message)
{
    kst::CriticalSectionLock lock(InstanceLock());
    return m_logger && m_logger->Log(level, message.str());
}

bool CErrorLog::LogError(const CString& message, bool showBox)
{
    const bool written = Log(LogLevel::Error, message);
    if (showBox)
    {
        CWnd* mainWnd = AfxGetMainWnd();
        ::MessageBoxA(mainWnd ? mainWnd->GetSafeHwnd() : nullptr, message, "Error", MB_OK);
    }
    return written;
}

bool CErrorLog::LogInfo(const CString& message)
{
    return Log(LogLevel::Info, message);
}
