#include "app/KstApp.h"

#include "app/AboutDlg.h"
#include "app/CrashTestPrompt.h"
#include "app/KstDoc.h"
#include "app/KstView.h"
#include "app/MainFrame.h"
#include "app/ShellStatics.h"
#include "app/SplashScreen.h"
#include "app/TempFolderPromptDialog.h"
#include "dwgimport/DWGModule.h"
#include "foundation/FilePath.h"
#include "framework/CommandIds.h"
#include "framework/CommandLineInfo.h"
#include "framework/DocTemplate.h"
#include "framework/Wnd.h"
#include "log/ErrorLog.h"
#include "qtngdata/qOldDb/legacy/InstallFolders.h"
#include "resources/resource.h"

#include <objidl.h>

#include <gdiplus.h>

#include <cstdlib>
#include <cstring>
#include <vector>

ULONG_PTR CKstApp::s_gdiplusToken = 0;

namespace
{

// The profile lives under HKEY_CURRENT_USER\Software\TSY\<application name>.
constexpr char kRegistryKey[] = "TSY";
// Entries of the File menu's recent-file list.
constexpr UINT kRecentFiles = 4;

constexpr char kHelpFileName[] = "kestrin.chm";
constexpr char kSplashPicture[] = "KSTSplash.jpg";
constexpr int kSplashPictureMs = 2000;

// A file in the program's folder, in the system's form.
CString ProgramFile(const char* name)
{
    return CFilePath(GetProgramFolder(), CString(name)).GetNormalizedPath(false);
}

} // namespace

CKstApp::CKstApp()
{
    EnableHtmlHelp();
}

CKstApp::~CKstApp() = default;

const CCommandMap* CKstApp::GetCommandMap() const
{
    static constexpr CCmdEntry entries[] = {
        CCmdEntry::Command<&CKstApp::OnAppAbout>(ID_APP_ABOUT),
        CCmdEntry::Command<&CKstApp::OnHelpTopics>(ID_HELP_TOPICS),
        CCmdEntry::Command<&CWinApp::OnFileNew>(ID_FILE_NEW),
        CCmdEntry::Command<&CWinApp::OnFileOpen>(ID_FILE_OPEN),
        CCmdEntry::Command<&CWinApp::OnFilePrintSetup>(ID_FILE_PRINT_SETUP),
    };
    static const CCommandMap map{CWinApp::GetCommandMap(), entries};
    return &map;
}

const CString& CKstApp::GetHelpFile()
{
    static const CString path = ProgramFile(kHelpFileName);
    return path;
}

void CKstApp::StartGdiplus()
{
    m_gdiplus.reset(::LoadLibraryA("gdiplus.dll"));
    if (!m_gdiplus)
        return;
    const auto startup = reinterpret_cast<decltype(&Gdiplus::GdiplusStartup)>(
        reinterpret_cast<void*>(::GetProcAddress(m_gdiplus.get(), "GdiplusStartup")));
    if (startup == nullptr)
        return;
    // Version 1, no debug callback, its own background thread, the system's
    // codecs. A failure is not reported: pictures then load as OLE pictures.
    Gdiplus::GdiplusStartupInput input;
    if (startup(&s_gdiplusToken, &input, nullptr) != Gdiplus::Ok)
        s_gdiplusToken = 0;
}

void CKstApp::ShutdownGdiplus()
{
    if (!m_gdiplus)
        return;
    const auto shutdown = reinterpret_cast<decltype(&Gdiplus::GdiplusShutdown)>(
        reinterpret_cast<void*>(::GetProcAddress(m_gdiplus.get(), "GdiplusShutdown")));
    if (shutdown != nullptr && s_gdiplusToken != 0)
        shutdown(s_gdiplusToken);
    s_gdiplusToken = 0;
}

BOOL CKstApp::InitInstance()
{
    // 1. The drawing kit gets the program's host services before anything
    // else; documents may then hold imported drawings.
    XDWGModule::GetInstance().StartRealDwg();

    // 2.
    m_bStarted = true;
    // A temporary folder that takes no new file is cleaned only as the user
    // chooses in the task dialog.
    InstallTempFolderPrompt();

    // 3. The framework frees its help path with free.
    std::free(const_cast<char*>(m_pszHelpFilePath));
    m_pszHelpFilePath = _strdup(GetHelpFile());

    // 4. Print headers and footers name the product after the template's
    // string.
    ProductNameStringId = IDR_MAINFRAME;

    // 5.
    StartGdiplus();

    // 6. The OLE control container: the About box creates its speech
    // control through OLE. A failure leaves the box without it.
    m_bOleStarted = SUCCEEDED(::OleInitialize(nullptr));

    // 7. The splash window shows while the main window is built; Start
    // returns once it exists. The list and the thread object go with this
    // scope, on every way out.
    std::vector<SplashItem> splashItems{
        SplashItem{ProgramFile(kSplashPicture), SplashItem::kindPicture, kSplashPictureMs}};
    CSplashScreen::Ptr splash(
        new CSplashScreen(splashItems.data(), static_cast<int>(splashItems.size())));
    splash->Start();

    // 8.
    SetRegistryKey(kRegistryKey);
    LoadStdProfileSettings(kRecentFiles);

    // 9. The template holds the document strings, menu, accelerators and
    // icon of resource 10.
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CKstDoc),
                                          RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CKstView)));

    // 10.
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);

    // 11. The main window and an empty document come first, whatever the
    // command line asks for, so that a document opens into a whole window.
    const int nShellCommand = cmdInfo.m_nShellCommand;
    cmdInfo.m_nShellCommand = CCommandLineInfo::FileNew;
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;

    // 12. Waits for the splash's items, brings the main window forward and
    // ends the splash thread.
    splash->Finish();

    // The hidden test of crash handling, asked for with Shift, Ctrl and both
    // mouse buttons held.
    if (IsCrashTestRequested() &&
        ConfirmCrashTest(m_pMainWnd != nullptr ? m_pMainWnd->GetSafeHwnd() : nullptr))
    {
        (void)CErrorLog::GetInstance().LogError(kCrashTestLogLine);
        return FALSE;
    }

    // 13.
    if (m_pMainWnd != nullptr)
        m_pMainWnd->UpdateWindow();

    // 14. Open or print the file named, or, for a plain start, renew the
    // same empty document.
    cmdInfo.m_nShellCommand = nShellCommand;
    return ProcessShellCommand(cmdInfo);
}

int CKstApp::ExitInstance()
{
    if (m_bStarted)
    {
        ShutdownGdiplus();
        XDWGModule::GetInstance().StopModeler();
        if (m_bOleStarted)
            ::OleUninitialize();
        m_bOleStarted = false;
    }
    return CWinApp::ExitInstance();
}

BOOL CKstApp::OnIdle(LONG lCount)
{
    if (auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        pFrame->UpdateStatusHint();
    return CWinApp::OnIdle(lCount);
}

void CKstApp::OnAppAbout()
{
    CAboutDlg dialog;
    static_cast<void>(dialog.DoModal());
}

void CKstApp::OnHelpTopics()
{
    WinHelp(0, HELP_CONTENTS);
}
