// The About box as the user works it under the X server: the product name
// and version from the version record, a click on the version with Shift
// and Ctrl held that asks for the speech control (absent here) without
// harm, and OK or the close box ending it; and Help > About in the running
// program.
#include "app/AboutDlg.h"

#include "ProgramTestSupport.h"
#include "foundation/AppVersion.h"
#include "framework/CommandIds.h"
#include "framework/WinApp.h"
#include "tests/framework/FileDialogTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace
{

// At most 255 characters come back, as the last byte of the buffer is left for the terminating
// zero. The buffer starts zeroed, so a window without text gives an empty string.
std::string Text(HWND hWnd)
{
    char text[256] = {};
    ::GetWindowTextA(hWnd, text, sizeof text);
    return text;
}

void MouseClick(HWND hWnd)
{
    kst::programtest::RunningProgram::ClickWithMouse(hWnd);
}

// Injects the keys in list order as real keyboard input. A key pressed with up false stays down
// for the whole desktop until a second call with up true, so the calls must come in pairs.
void Keys(std::initializer_list<WORD> keys, bool up)
{
    for (WORD key : keys)
    {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        ::SendInput(1, &input, sizeof(INPUT));
    }
}

// Plays the user of the first dialog the calling thread shows.
class AboutUser
{
public:
    // DoModal blocks its caller, so the user's actions need a thread of their own. The thread id
    // is taken here, on the constructing thread: build the object on the thread that will show the
    // dialog, and before it does.
    explicit AboutUser(std::function<void(HWND)> act)
        : m_act(std::move(act)), m_thread(::GetCurrentThreadId()), m_worker([this] { Run(); })
    {
    }
    // Ends the search if no dialog ever came, then waits for the worker, so the action can't run
    // after this object is gone.
    ~AboutUser()
    {
        m_bStop = true;
        m_worker.join();
    }

private:
    void Run()
    {
        while (!m_bStop)
        {
            if (HWND hDialog = kst::test::FindVisibleDialog(m_thread))
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                ::SetForegroundWindow(hDialog);
                // The action runs on the worker thread while the dialog's own thread keeps
                // handling messages in its modal loop.
                m_act(hDialog);
                // A failed act must not hold the test up.
                for (int i = 0; i < 1000 && !m_bStop && ::IsWindowVisible(hDialog); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                // After 1000 waits of 10 ms, about ten seconds, a dialog that is still open gets a
                // Cancel command so that DoModal can return and the test can report its failures.
                if (!m_bStop && ::IsWindowVisible(hDialog))
                    ::PostMessageA(hDialog, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::function<void(HWND)> m_act;
    DWORD m_thread;
    // Written by the destroying thread and read by the worker, hence atomic.
    std::atomic<bool> m_bStop{false};
    // Must stay the last member: members are initialised in order of declaration, and the thread
    // starts at once and reads the three above.
    std::thread m_worker;
};

class AboutDlgTest : public testing::Test
{
protected:
    void SetUp() override { ::GetCursorPos(&m_cursor); }
    void TearDown() override { ::SetCursorPos(m_cursor.x, m_cursor.y); }

    CWinApp app{"AboutDlgTest"};

private:
    POINT m_cursor{};
};

TEST_F(AboutDlgTest, ShowsNameAndVersionAndOkCloses)
{
    std::string caption;
    std::string name;
    std::string version;
    CAboutDlg dialog;
    // Stays -1 if the action never gets as far as reading the count, which the check for 1 below
    // then reports.
    int requestsBeforeOk = -1;
    // Declared after everything the action captures by reference, so it is destroyed, and its
    // thread joined, before those variables go.
    AboutUser user(
        [&](HWND hDialog)
        {
            caption = Text(hDialog);
            name = Text(::GetDlgItem(hDialog, IDC_ABOUT_NAME));
            version = Text(::GetDlgItem(hDialog, IDC_ABOUT_VERSION));
            // A plain click on the version does nothing; with Shift and Ctrl
            // it asks for the speech, which is not installed here.
            MouseClick(::GetDlgItem(hDialog, IDC_ABOUT_VERSION));
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            Keys({VK_SHIFT, VK_CONTROL}, false);
            MouseClick(::GetDlgItem(hDialog, IDC_ABOUT_VERSION));
            // Keeps both keys down for a while after the click, so that the dialog can handle it
            // before they are released.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            Keys({VK_CONTROL, VK_SHIFT}, true);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            // Read after both clicks, so a count of 1 also shows that the plain click added
            // nothing.
            requestsBeforeOk = dialog.GetSpeechRequests();
            // Must come last: once DoModal returns, the test reads the strings and the count
            // filled in above.
            MouseClick(::GetDlgItem(hDialog, IDOK));
        });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(caption.rfind("About Kestrin", 0), 0u);
    // The test executable carries the program's version record.
    EXPECT_EQ(name, "Kestrin");
    // Without this check, two empty strings would pass the comparison that follows.
    EXPECT_FALSE(version.empty());
    EXPECT_EQ(version, std::string(CAboutDlg::VersionText().GetString()));
    EXPECT_NE(version.find(", build "), std::string::npos);
    EXPECT_EQ(requestsBeforeOk, 1);
    EXPECT_FALSE(dialog.HasSpoken());
}

TEST_F(AboutDlgTest, TheCloseBoxEndsIt)
{
    CAboutDlg dialog;
    // Posts the system command that a window's close box gives, and DoModal is expected to report
    // it as a cancel.
    AboutUser user([](HWND hDialog) { ::PostMessageA(hDialog, WM_SYSCOMMAND, SC_CLOSE, 0); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.GetSpeechRequests(), 0);
}

TEST(ProgramAboutTest, HelpAboutOpensTheBoxWithTheVersionAndClosesIt)
{
    using namespace kst::programtest;
    ProfileGuard profile;
    RunningProgram program;
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    DWORD processId = 0;
    ::GetWindowThreadProcessId(program.MainWindow(), &processId);
    ::PostMessageA(program.MainWindow(), WM_COMMAND, ID_APP_ABOUT, 0);

    // The enumeration callback can't capture anything, so its input and result travel through the
    // LPARAM in this struct.
    struct Search
    {
        DWORD processId;
        HWND found;
    };
    const auto findAbout = [&]
    {
        Search search{processId, nullptr};
        ::EnumWindows(
            [](HWND hWnd, LPARAM lParam) -> BOOL
            {
                auto& s = *reinterpret_cast<Search*>(lParam);
                DWORD owner = 0;
                ::GetWindowThreadProcessId(hWnd, &owner);
                if (owner == s.processId && ::IsWindowVisible(hWnd) &&
                    Text(hWnd).rfind("About Kestrin", 0) == 0)
                    s.found = hWnd;
                // FALSE ends the enumeration at the first match; otherwise it goes on to the next
                // window.
                return s.found == nullptr;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    };
    HWND about = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (about = findAbout()) != nullptr; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string version = Text(::GetDlgItem(about, IDC_ABOUT_VERSION));
    EXPECT_EQ(version, std::string(CAppVersion::GetInstance().Format(false, true).GetString()));
    EXPECT_NE(version.find("build"), std::string::npos);
    EXPECT_EQ(Text(::GetDlgItem(about, IDC_ABOUT_NAME)), "Kestrin");
    ::SetForegroundWindow(about);
    RunningProgram::ClickWithMouse(::GetDlgItem(about, IDOK));
    // The search also fails for a hidden window, so this waits until the box is no longer visible.
    EXPECT_TRUE(WaitUntil([&] { return findAbout() == nullptr; }));
    EXPECT_EQ(program.Close(), DWORD{0});
}

TEST(ProgramAboutTest, HelpTopicsWithoutAHelpFileTellsTheUser)
{
    using namespace kst::programtest;
    ProfileGuard profile;
    RunningProgram program;
    ASSERT_NE(program.WaitForMainWindow(), nullptr);
    DWORD processId = 0;
    ::GetWindowThreadProcessId(program.MainWindow(), &processId);
    ::PostMessageA(program.MainWindow(), WM_COMMAND, ID_HELP_TOPICS, 0);

    // A message box of the program that says so.
    struct Search
    {
        DWORD processId;
        HWND found;
    };
    const auto findBox = [&]
    {
        Search search{processId, nullptr};
        ::EnumWindows(
            [](HWND hWnd, LPARAM lParam) -> BOOL
            {
                auto& s = *reinterpret_cast<Search*>(lParam);
                DWORD owner = 0;
                ::GetWindowThreadProcessId(hWnd, &owner);
                // TRUE passes over this window and goes on with the next.
                if (owner != s.processId || !::IsWindowVisible(hWnd))
                    return TRUE;
                ::EnumChildWindows(
                    hWnd,
                    [](HWND hChild, LPARAM l) -> BOOL
                    {
                        auto& inner = *reinterpret_cast<Search*>(l);
                        // The text belongs to a control inside the box, so its parent is kept:
                        // that is the window which must receive the OK command.
                        if (Text(hChild) == "Failed to launch help.")
                            inner.found = ::GetParent(hChild);
                        // Stops the inner enumeration once the text is found. Both callbacks share
                        // one Search, so the outer one then sees the result and stops too.
                        return inner.found == nullptr;
                    },
                    lParam);
                return s.found == nullptr;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    };
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (box = findBox()) != nullptr; }));
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return findBox() == nullptr; }));
    EXPECT_EQ(program.Close(), DWORD{0});
}

} // namespace
