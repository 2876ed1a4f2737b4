// The application object's run from the program's entry point to its exit
// code, the profile settings it keeps across runs, and its help commands.
#include "framework/CommandIds.h"
#include "framework/FrameWnd.h"
#include "framework/RecentFileList.h"
#include "framework/WinApp.h"

#include "tests/support/MessageBoxWatcher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr char kRecentFilesPath[] = "Software\\KestrinFrameworkTests\\Kestrin\\Recent File List";

// Destroying the main window ends the message loop; the quit it posts must
// not end the next test's loop.
void DestroyAndForgetQuit(HWND hWnd)
{
    if (hWnd != nullptr && ::IsWindow(hWnd))
        ::DestroyWindow(hWnd);
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
    {
    }
}

// Records the steps of the run. Its start-up makes a main window, when
// asked, and ends the loop with exit code nQuitCode.
class CStepApp : public CWinApp
{
public:
    CStepApp() : CWinApp("Kestrin") {}

    BOOL InitApplication() override
    {
        steps.emplace_back("InitApplication");
        return bInitApplication;
    }
    BOOL InitInstance() override
    {
        steps.emplace_back("InitInstance");
        if (bMakeWindow)
        {
            auto* pFrame = new CFrameWnd;
            if (pFrame->Create(nullptr, "Main"))
                m_pMainWnd = pFrame;
            hMainWnd = pFrame->GetSafeHwnd();
        }
        if (bInitInstance)
            ::PostQuitMessage(nQuitCode);
        return bInitInstance;
    }
    int ExitInstance() override
    {
        steps.emplace_back("ExitInstance");
        return CWinApp::ExitInstance();
    }

    BOOL bInitApplication = TRUE;
    BOOL bInitInstance = TRUE;
    bool bMakeWindow = true;
    int nQuitCode = 7;
    HWND hMainWnd = nullptr;
    std::vector<std::string> steps;
};

TEST(WinAppRunTest, EntryPointRunsStartUpLoopAndExit)
{
    using Steps = std::vector<std::string>;
    const struct
    {
        BOOL bInitApplication;
        BOOL bInitInstance;
        Steps steps;
        int nExitCode;
    } cases[] = {
        {TRUE, TRUE, {"InitApplication", "InitInstance", "ExitInstance"}, 7},
        // A failed start-up ends at once, with its main window.
        {TRUE, FALSE, {"InitApplication", "InitInstance", "ExitInstance"}, 0},
        {FALSE, TRUE, {"InitApplication"}, -1},
    };
    for (const auto& c : cases)
    {
        CStepApp app;
        app.bInitApplication = c.bInitApplication;
        app.bInitInstance = c.bInitInstance;
        char commandLine[] = "plan.kst";
        const int nExitCode =
            AfxWinMain(::GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWMINNOACTIVE);
        EXPECT_EQ(nExitCode, c.nExitCode);
        EXPECT_EQ(app.steps, c.steps);
        EXPECT_EQ(app.m_nCmdShow, SW_SHOWMINNOACTIVE);
        EXPECT_STREQ(app.m_lpCmdLine, "plan.kst");
        if (!c.bInitInstance)
            EXPECT_FALSE(::IsWindow(app.hMainWnd));
        DestroyAndForgetQuit(app.hMainWnd);
    }
}

TEST(WinAppRunTest, LoopWithoutMainWindowEndsAtOnce)
{
    CStepApp app;
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.steps, std::vector<std::string>{"ExitInstance"});
}

class WinAppProfileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\KestrinFrameworkTests");
    }
    void TearDown() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\KestrinFrameworkTests");
    }

    static std::string Stored(const char* entry)
    {
        char text[MAX_PATH] = {};
        DWORD size = sizeof text;
        if (::RegGetValueA(HKEY_CURRENT_USER, kRecentFilesPath, entry, RRF_RT_REG_SZ, nullptr, text,
                           &size) != ERROR_SUCCESS)
            return "(none)";
        return text;
    }
};

TEST_F(WinAppProfileTest, RecentFilesAreReadAtStartAndWrittenAtExit)
{
    {
        CWinApp app("Kestrin");
        app.SetRegistryKey("KestrinFrameworkTests");
        ASSERT_TRUE(app.WriteProfileString("Recent File List", "File1", "C:\\Plans\\a.kst"));
        ASSERT_TRUE(app.WriteProfileString("Recent File List", "File2", "C:\\Plans\\b.kst"));
        app.LoadStdProfileSettings(4);
        ASSERT_NE(app.m_pRecentFileList, nullptr);
        EXPECT_EQ(app.m_pRecentFileList->GetSize(), 4);
        EXPECT_EQ((*app.m_pRecentFileList)[1], "C:\\Plans\\b.kst");

        app.AddToRecentFileList("C:\\Plans\\B.KST");
        app.AddToRecentFileList("C:\\Plans\\c.kst");
        // Nothing is written before the exit.
        EXPECT_EQ(Stored("File1"), "C:\\Plans\\a.kst");
        (void)app.ExitInstance();
    }
    EXPECT_EQ(Stored("File1"), "C:\\Plans\\c.kst");
    EXPECT_EQ(Stored("File2"), "C:\\Plans\\B.KST");
    EXPECT_EQ(Stored("File3"), "C:\\Plans\\a.kst");
    EXPECT_EQ(Stored("File4"), "(none)");

    // Without entries there is no list to add to or to keep.
    CWinApp app("Kestrin");
    app.SetRegistryKey("KestrinFrameworkTests");
    app.LoadStdProfileSettings(0);
    EXPECT_EQ(app.m_pRecentFileList, nullptr);
    app.AddToRecentFileList("C:\\Plans\\d.kst");
    (void)app.ExitInstance();
    EXPECT_EQ(Stored("File1"), "C:\\Plans\\c.kst");
}

// Records what the help commands ask the viewer to show.
class CHelpApp : public CWinApp
{
public:
    CHelpApp() : CWinApp("Kestrin") {}
    void HtmlHelp(DWORD_PTR dwData, UINT nCmd) override
    {
        requests.push_back({m_pszHelpFilePath, nCmd, dwData});
    }

    struct Request
    {
        std::string file;
        UINT nCmd;
        DWORD_PTR dwData;
        bool operator==(const Request&) const = default;
    };
    std::vector<Request> requests;
};

TEST(WinAppHelpTest, HelpCommandsOpenTheTableOfContents)
{
    CHelpApp app;
    // The executable's own help file until the application names one.
    std::string exe(MAX_PATH, '\0');
    exe.resize(::GetModuleFileNameA(nullptr, exe.data(), MAX_PATH));
    const std::string stem = exe.substr(0, exe.rfind('.'));
    EXPECT_EQ(std::string(app.m_pszHelpFilePath), stem + ".hlp");
    app.EnableHtmlHelp();
    EXPECT_EQ(app.m_eHelpType, afxHTMLHelp);
    EXPECT_EQ(std::string(app.m_pszHelpFilePath), stem + ".chm");

    // The program puts its own file in place the way it is freed.
    std::free(const_cast<char*>(app.m_pszHelpFilePath));
    app.m_pszHelpFilePath = _strdup("C:\\Kestrin\\kestrin.chm");

    for (UINT nID : {ID_HELP_FINDER, ID_HELP, ID_HELP_INDEX})
        EXPECT_TRUE(app.OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr)) << nID;
    const CHelpApp::Request contents{"C:\\Kestrin\\kestrin.chm", HH_DISPLAY_TOC, 0};
    EXPECT_EQ(app.requests, (std::vector<CHelpApp::Request>{contents, contents, contents}));

    app.requests.clear();
    app.WinHelp(42, HELP_CONTEXT);
    const CHelpApp::Request topic{"C:\\Kestrin\\kestrin.chm", HH_HELP_CONTEXT, 42};
    EXPECT_EQ(app.requests, std::vector<CHelpApp::Request>{topic});
}

TEST(WinAppHelpTest, AMissingHelpFileIsToldAndLeavesNoViewerBehind)
{
    CWinApp app("Kestrin");
    app.EnableHtmlHelp();
    std::free(const_cast<char*>(app.m_pszHelpFilePath));
    app.m_pszHelpFilePath = _strdup("C:\\nowhere\\missing.chm");
    kst::testdoc::MessageBoxWatcher boxes;
    app.HtmlHelp(0, HH_DISPLAY_TOC);
    // The user is told that no help came.
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Failed to launch help."});
    // No viewer window stays behind for a file that is not there.
    bool bVisible = false;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hWnd, LPARAM lParam) -> BOOL
        {
            *reinterpret_cast<bool*>(lParam) |= ::IsWindowVisible(hWnd) != FALSE;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&bVisible));
    EXPECT_FALSE(bVisible);
    // Closing the viewer tells nothing.
    boxes.Clear();
    app.HtmlHelp(0, HH_CLOSE_ALL);
    EXPECT_TRUE(boxes.Texts().empty());
}

} // namespace
