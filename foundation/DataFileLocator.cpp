#include "foundation/DataFileLocator.h"

#include "foundation/FilePath.h"
#include "foundation/SystemErrorText.h"
#include "framework/Exception.h"
#include "framework/File.h"
#include "framework/WinApp.h"
#include "log/ErrorLog.h"

#include <windows.h>

#include <ctime>

namespace
{
LONGLONG FileTimeValue(const FILETIME& time) noexcept
{
    ULARGE_INTEGER value;
    value.LowPart = time.dwLowDateTime;
    value.HighPart = time.dwHighDateTime;
    return static_cast<LONGLONG>(value.QuadPart);
}

// A time in the local time zone formatted with strftime; empty when the time
// cannot be shown (before 1970, or not kept by the file system).
CString FormatLocalTime(std::time_t time, const char* format)
{
    std::tm local{};
    if (time < 0 || ::localtime_s(&local, &time) != 0)
        return CString();
    char text[128] = {};
    const std::size_t length = std::strftime(text, sizeof text, format, &local);
    return CString(text, static_cast<int>(length));
}

std::time_t ToTimeT(const FILETIME& time) noexcept
{
    // File times count 100 ns units from 1601.
    constexpr LONGLONG kUnixEpoch = 116444736000000000LL;
    return static_cast<std::time_t>((FileTimeValue(time) - kUnixEpoch) / 10000000LL);
}
} // namespace

XDataFileLocator::XDataFileLocator(CCmdTarget* owner, const CString& installedLocation,
                                   const CString& customLocation, bool installedRequired)
    : m_owner(owner), m_installedLocation(installedLocation), m_customLocation(customLocation),
      m_installedRequired(installedRequired)
{
}

CString XDataFileLocator::ResolveLocation(const CString& location, bool required,
                                          const char* fileName, IBindStatusCallback* callback)
{
    const CString name = fileName ? fileName : "";
    const CFilePath candidate =
        name.IsEmpty() ? CFilePath(location.GetString()) : CFilePath(CFilePath(location), name);
    if (candidate.Exists())
        return candidate.GetFullPath();

    // The framework's command targets are not COM objects, so there is no
    // controlling unknown to offer as the caller; the download then runs on
    // its own.
    IUnknown* caller = nullptr;
    char cached[MAX_PATH] = {};
    const HRESULT hr =
        ::URLDownloadToCacheFileA(caller, candidate.GetFullPath(), cached, MAX_PATH, 0, callback);
    CString result;
    if (SUCCEEDED(hr))
        result = CString(cached, static_cast<int>(::strnlen(cached, MAX_PATH - 1)));
    if (required && result.IsEmpty())
    {
        CString text;
        text.Format("%s : %s", name, GetSystemErrorText(static_cast<DWORD>(hr)));
        AfxThrowFileException(CFileException::fileNotFound, -1, text);
    }
    return result;
}

CString XDataFileLocator::ResolveCustomFile(const char* fileName, IBindStatusCallback* callback,
                                            CString* renamedCustomPath, CString* installedPath,
                                            bool quiet)
{
    const CString custom = m_customLocation.IsEmpty()
                               ? CString()
                               : ResolveLocation(m_customLocation, false, fileName, callback);
    const CString installed =
        ResolveLocation(m_installedLocation, m_installedRequired, fileName, callback);
    if (custom.IsEmpty() || installed.IsEmpty())
        return installed;

    CFileStatus customStatus;
    CFileStatus installedStatus;
    // A status that cannot be read leaves its times zero, as for a file
    // system that keeps none: the installed file then counts as no newer.
    (void)CFile::GetStatus(custom, customStatus);
    (void)CFile::GetStatus(installed, installedStatus);
    if (FileTimeValue(customStatus.m_mtime) >= FileTimeValue(installedStatus.m_mtime))
        return custom;

    // The custom copy is older than the installed file: set it aside under
    // a dated name so the user can still find it.
    const CFilePath oldPath(custom.GetString());
    CFilePath newPath(oldPath);
    const CString today = FormatLocalTime(std::time(nullptr), "%b%d_%Y");
    newPath.SetFileTitle(oldPath.GetFileTitle() + "_" + today);
    (void)::MoveFileA(oldPath.GetFullPath(), newPath.GetFullPath());

    if (!quiet)
    {
        CString message;
        message.Format("Custom file %s is older than installed file.  Installed file will be "
                       "used, custom file will be renamed %s.",
                       oldPath.GetFileName(), newPath.GetFileName());
        ShowCustomFileOlder(message);
    }
    if (renamedCustomPath)
        *renamedCustomPath = newPath.GetFullPath();
    if (installedPath)
        *installedPath = installed;

    CString record;
    record.Format("ALT FILE %s: Alt(%s), Orig(%s)", oldPath.GetFileName(),
                  FormatLocalTime(ToTimeT(customStatus.m_ctime), "%A, %B %d, %Y"),
                  FormatLocalTime(ToTimeT(installedStatus.m_ctime), "%A, %B %d, %Y"));
    CErrorLog::GetInstance().LogInfo(record);
    return installed;
}

void XDataFileLocator::ShowCustomFileOlder(const CString& message)
{
    const CWinApp* app = AfxGetApp();
    ::MessageBoxA(::GetActiveWindow(), message, app ? app->m_pszAppName : nullptr, MB_OK);
}
