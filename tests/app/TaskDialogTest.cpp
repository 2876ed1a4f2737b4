// The task dialog as the user works it, under the X server: its buttons laid
// out by their lines, ended by a real mouse click on one, by the keyboard,
// or closed; and the temporary-file service asking with it while the
// temporary folder takes no new file.
#include "app/TaskDialog.h"
#include "app/TempFolderPromptDialog.h"

#include "foundation/TempFileRegistry.h"
#include "foundation/TempFiles.h"
#include "framework/WinApp.h"
#include "tests/framework/FileDialogTestSupport.h"
#include "tests/support/MouseInput.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{

std::string Text(HWND hWnd)
{
    char text[512] = {};
    ::GetWindowTextA(hWnd, text, sizeof text);
    return text;
}

RECT ClientRectOf(HWND hWnd, HWND parent)
{
    RECT rect{};
    ::GetWindowRect(hWnd, &rect);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

using kst::testdoc::ClickWithMouse;

// A key pressed and let go at the window that has the keyboard focus in the
// dialog's thread, through the dialog's own message loop.
void PressKey(HWND hDialog, WORD key)
{
    const DWORD thread = ::GetWindowThreadProcessId(hDialog, nullptr);
    GUITHREADINFO info{sizeof(info)};
    HWND target = hDialog;
    if (::GetGUIThreadInfo(thread, &info) && info.hwndFocus != nullptr)
        target = info.hwndFocus;
    const UINT scan = ::MapVirtualKeyA(key, MAPVK_VK_TO_VSC);
    ::PostMessageA(target, WM_KEYDOWN, key, 1 | (scan << 16));
    ::PostMessageA(target, WM_KEYUP, key, 1 | (scan << 16) | (3u << 30));
}

// The control of the active dialog that has the keyboard focus in the
// dialog's thread, waited for up to the given time: on a loaded display the
// dialog can be up before its activation, which gives the focus back to the
// control it last had, has come.
HWND FocusIn(HWND hDialog, int expectedId, int milliseconds = 3000)
{
    const DWORD thread = ::GetWindowThreadProcessId(hDialog, nullptr);
    HWND focus = nullptr;
    for (int i = 0; i < milliseconds / 10; ++i)
    {
        GUITHREADINFO info{sizeof(info)};
        const bool read = ::GetGUIThreadInfo(thread, &info) != FALSE;
        focus = read ? info.hwndFocus : nullptr;
        if (read && info.hwndActive == hDialog && focus != nullptr && ::IsChild(hDialog, focus) &&
            ::GetDlgCtrlID(focus) == expectedId)
            break;
        if (i % 50 == 49)
            ::SetForegroundWindow(hDialog);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return focus;
}

// Presses Tab on the dialog until the focus moves from the first control to
// the second, up to three times: a Tab that comes while the dialog is still
// being activated can be undone by the activation. The control focused last.
HWND TabFromTo(HWND hDialog, int fromId, int toId)
{
    HWND focus = FocusIn(hDialog, fromId);
    for (int attempt = 0; attempt < 3 && ::GetDlgCtrlID(focus) != toId; ++attempt)
    {
        if (::GetDlgCtrlID(focus) == fromId)
            PressKey(hDialog, VK_TAB);
        focus = FocusIn(hDialog, toId, 1000);
    }
    return focus;
}

// Clicks the dialog's button with the mouse until the dialog goes: on a
// loaded display a click that comes while the dialog is still being shown
// or raised can fall past it.
void ClickButtonUntilGone(HWND hDialog, int id)
{
    for (int attempt = 0; attempt < 5 && ::IsWindowVisible(hDialog); ++attempt)
    {
        ClickWithMouse(::GetDlgItem(hDialog, id));
        for (int i = 0; i < 300 && ::IsWindowVisible(hDialog); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Plays the user of each task dialog the calling thread shows, in turn:
// the callable reads the dialog and acts on it.
class TaskDialogUser
{
public:
    using Act = std::function<void(HWND)>;

    explicit TaskDialogUser(std::vector<Act> acts)
        : m_acts(std::move(acts)), m_thread(::GetCurrentThreadId()), m_worker([this] { Run(); })
    {
    }
    ~TaskDialogUser()
    {
        m_bStop = true;
        m_worker.join();
    }

    std::atomic<int> answered{0};

private:
    void Run()
    {
        HWND previous = nullptr;
        std::size_t next = 0;
        while (!m_bStop && next < m_acts.size())
        {
            const HWND hDialog = kst::test::FindVisibleDialog(m_thread);
            if (hDialog != nullptr && hDialog != previous)
            {
                // Let the dialog finish its layout and first paint.
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                ::SetForegroundWindow(hDialog);
                // Counted first: an act may wait until its dialog has gone,
                // and the test reads the count once the dialog returns.
                ++answered;
                m_acts[next++](hDialog);
                previous = hDialog;
                // A new dialog may reuse the window handle; wait until this
                // one is gone.
                for (int i = 0;
                     i < 500 && !m_bStop && ::IsWindow(hDialog) && ::IsWindowVisible(hDialog); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                previous = nullptr;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::vector<Act> m_acts;
    DWORD m_thread;
    std::atomic<bool> m_bStop{false};
    std::thread m_worker;
};

class TaskDialogTest : public testing::Test
{
protected:
    // The mouse goes back where it was, so that windows of later tests do not
    // find it over them.
    void SetUp() override { ::GetCursorPos(&m_cursor); }
    void TearDown() override { ::SetCursorPos(m_cursor.x, m_cursor.y); }

    CWinApp app{"TaskDialogTest"};

private:
    POINT m_cursor{};
};

struct SeenDialog
{
    std::string caption;
    std::vector<std::string> buttonTexts;
    std::vector<RECT> buttonRects;
    RECT client{};
    HWND focus = nullptr;
    HWND first = nullptr;
};

SeenDialog Read(HWND hDialog, const std::vector<int>& ids)
{
    SeenDialog seen;
    seen.caption = Text(hDialog);
    ::GetClientRect(hDialog, &seen.client);
    for (int id : ids)
    {
        const HWND button = ::GetDlgItem(hDialog, id);
        seen.buttonTexts.push_back(button != nullptr ? Text(button) : "<none>");
        seen.buttonRects.push_back(button != nullptr ? ClientRectOf(button, hDialog) : RECT{});
    }
    seen.first = ::GetDlgItem(hDialog, ids.front());
    DWORD thread = ::GetWindowThreadProcessId(hDialog, nullptr);
    GUITHREADINFO info{sizeof(info)};
    if (::GetGUIThreadInfo(thread, &info))
        seen.focus = info.hwndFocus;
    return seen;
}

TEST_F(TaskDialogTest, AClickOnAButtonEndsTheDialogWithItsId)
{
    CTaskDialog dialog("Please clean your temporary directory C:\\temp\\",
                       "Failed to create a temporary file", "Clean Temporary Folder", "");
    dialog.AddCommandButton(100, "Plain");
    dialog.AddCommandButton(150, "Title\none line");
    dialog.AddCommandButton(200, "Title\none\ntwo\nthree");
    SeenDialog seen;
    int largeHeight = 0;
    int normalHeight = 0;
    TaskDialogUser user({[&](HWND hDialog)
                         {
                             seen = Read(hDialog, {100, 150, 200});
                             largeHeight = dialog.GetLargeLineHeight();
                             normalHeight = dialog.GetNormalLineHeight();
                             ClickButtonUntilGone(hDialog, 150);
                         }});
    EXPECT_EQ(dialog.DoModal(), 150);
    EXPECT_EQ(user.answered, 1);

    EXPECT_EQ(seen.caption, "Clean Temporary Folder");
    EXPECT_EQ(seen.buttonTexts,
              (std::vector<std::string>{"Plain", "Title\none line", "Title\none\ntwo\nthree"}));
    EXPECT_EQ(seen.focus, seen.first);
    ASSERT_GT(largeHeight, normalHeight);
    ASSERT_GT(normalHeight, 0);
    const int m = CTaskDialog::kMargin;
    const auto height = [](const RECT& r) { return r.bottom - r.top; };
    // A title alone: the large line and a margin above and below.
    EXPECT_EQ(height(seen.buttonRects[0]), largeHeight + 2 * m);
    EXPECT_EQ(height(seen.buttonRects[1]), largeHeight + 2 * m + normalHeight);
    // Three line breaks: three normal lines taller.
    EXPECT_EQ(height(seen.buttonRects[2]), largeHeight + 2 * m + 3 * normalHeight);
    // In a column, a margin apart, as wide as the client less the margins.
    EXPECT_EQ(seen.buttonRects[1].top, seen.buttonRects[0].bottom + m);
    EXPECT_EQ(seen.buttonRects[2].top, seen.buttonRects[1].bottom + m);
    for (const RECT& r : seen.buttonRects)
    {
        EXPECT_EQ(r.left, m);
        EXPECT_EQ(r.right, seen.client.right - m);
    }
    // Without a footer, a blank strip as tall as one more button and its gap.
    EXPECT_EQ(seen.client.bottom, seen.buttonRects[2].bottom + m + largeHeight + 2 * m);
}

TEST_F(TaskDialogTest, TabMovesTheFocusAndSpaceOrEnterPressesTheFocusedButton)
{
    for (WORD key : {static_cast<WORD>(VK_SPACE), static_cast<WORD>(VK_RETURN)})
    {
        CTaskDialog dialog("content", "instruction", "caption", "");
        dialog.AddCommandButton(100, "First");
        dialog.AddCommandButton(150, "Second");
        int focusedId = 0;
        TaskDialogUser user({[&](HWND hDialog)
                             {
                                 focusedId = ::GetDlgCtrlID(TabFromTo(hDialog, 100, 150));
                                 PressKey(hDialog, key);
                             }});
        EXPECT_EQ(dialog.DoModal(), 150) << key;
        // The focus had moved to the second button.
        EXPECT_EQ(focusedId, 150);
    }
}

TEST_F(TaskDialogTest, EscapeOrTheCloseBoxEndsWithCancel)
{
    for (bool escape : {true, false})
    {
        CTaskDialog dialog("content", "instruction", "caption", "");
        dialog.AddCommandButton(100, "Only");
        TaskDialogUser user({[&](HWND hDialog)
                             {
                                 if (escape)
                                     PressKey(hDialog, VK_ESCAPE);
                                 else
                                     ::PostMessageA(hDialog, WM_SYSCOMMAND, SC_CLOSE, 0);
                             }});
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << escape;
    }
}

TEST_F(TaskDialogTest, AFooterMakesTheDialogEndOneNormalLineBelowTheGap)
{
    CTaskDialog dialog("content", "instruction", "caption", "footer");
    dialog.AddCommandButton(100, "Only");
    SeenDialog seen;
    int normalHeight = 0;
    TaskDialogUser user({[&](HWND hDialog)
                         {
                             seen = Read(hDialog, {100});
                             normalHeight = dialog.GetNormalLineHeight();
                             ClickButtonUntilGone(hDialog, 100);
                         }});
    EXPECT_EQ(dialog.DoModal(), 100);
    EXPECT_EQ(seen.client.bottom, seen.buttonRects[0].bottom + CTaskDialog::kMargin + normalHeight);
}

TEST_F(TaskDialogTest, TheButtonsPaintTheirSchemeAndTheDialogItsTexts)
{
    CTaskDialog dialog("content", "instruction", "caption", "");
    dialog.AddCommandButton(100, "Focused");
    dialog.AddCommandButton(150, "Other");
    COLORREF focusedEdge = CLR_INVALID;
    COLORREF otherEdge = CLR_INVALID;
    COLORREF background = CLR_INVALID;
    bool blueText = false;
    // Two rows down the gradient has moved a little from its top colour.
    const auto isClose = [](COLORREF a, COLORREF b)
    {
        return std::abs(GetRValue(a) - GetRValue(b)) <= 4 &&
               std::abs(GetGValue(a) - GetGValue(b)) <= 4 &&
               std::abs(GetBValue(a) - GetBValue(b)) <= 4;
    };
    const auto painted = [&]
    {
        return isClose(focusedEdge, CTaskDialog::SchemeFor(true, false).top) &&
               focusedEdge != RGB(255, 255, 255) &&
               otherEdge == CTaskDialog::SchemeFor(false, false).top &&
               background == RGB(255, 255, 255) && blueText;
    };
    TaskDialogUser user({[&](HWND hDialog)
                         {
                             // Away from both buttons, so that neither is hot.
                             ::SetCursorPos(0, 0);
                             // A loaded display may show the dialog some time
                             // after it was painted: read until the picture
                             // is the expected one or the time is up.
                             const auto end =
                                 std::chrono::steady_clock::now() + std::chrono::seconds(20);
                             do
                             {
                                 std::this_thread::sleep_for(std::chrono::milliseconds(200));
                                 ::RedrawWindow(hDialog, nullptr, nullptr,
                                                RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                                 std::this_thread::sleep_for(std::chrono::milliseconds(200));
                                 const HDC screen = ::GetDC(nullptr);
                                 const auto pixel = [&](HWND hWnd, int x, int y)
                                 {
                                     POINT p{x, y};
                                     ::ClientToScreen(hWnd, &p);
                                     return ::GetPixel(screen, p.x, p.y);
                                 };
                                 // The gradient's top row, one pixel in from
                                 // the outline.
                                 focusedEdge = pixel(::GetDlgItem(hDialog, 100), 8, 2);
                                 otherEdge = pixel(::GetDlgItem(hDialog, 150), 8, 2);
                                 background = pixel(hDialog, 2, 2);
                                 blueText = false;
                                 for (int x = CTaskDialog::kMargin; x < 120 && !blueText; ++x)
                                     for (int y = CTaskDialog::kMargin; y < 30 && !blueText; ++y)
                                         blueText = pixel(hDialog, x, y) == CTaskDialog::kBlue;
                                 ::ReleaseDC(nullptr, screen);
                             } while (!painted() && std::chrono::steady_clock::now() < end);
                             PressKey(hDialog, VK_ESCAPE);
                         }});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(isClose(focusedEdge, CTaskDialog::SchemeFor(true, false).top)) << focusedEdge;
    EXPECT_NE(focusedEdge, RGB(255, 255, 255));
    EXPECT_EQ(otherEdge, CTaskDialog::SchemeFor(false, false).top);
    EXPECT_EQ(background, RGB(255, 255, 255));
    EXPECT_TRUE(blueText);
}

// The temporary-file service asks with the task dialog while the folder
// takes no new file: the user retries once with a real click, then gives
// up by closing the dialog, and no name is handed out.
TEST_F(TaskDialogTest, TheTemporaryFileServiceAsksAndTheUserCanGiveUp)
{
    char previous[MAX_PATH] = {};
    ::GetEnvironmentVariableA("TMP", previous, MAX_PATH);
    char base[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, base);
    const std::string missing =
        std::string(base) + "no-such-folder-" + std::to_string(::GetCurrentProcessId());
    ::SetEnvironmentVariableA("TMP", missing.c_str());
    InstallTempFolderPrompt();

    std::vector<std::vector<std::string>> shown;
    const auto read = [&](HWND hDialog)
    {
        std::vector<std::string> texts{Text(hDialog)};
        for (int id : {100, 150, 200})
            if (HWND button = ::GetDlgItem(hDialog, id))
                texts.push_back(Text(button));
        shown.push_back(texts);
    };
    const auto before = TempFileRegistry::GetInstance().GetPaths().size();
    CFilePath path;
    {
        TaskDialogUser user({[&](HWND hDialog)
                             {
                                 read(hDialog);
                                 ClickButtonUntilGone(hDialog, 200);
                             },
                             [&](HWND hDialog)
                             {
                                 read(hDialog);
                                 ::PostMessageA(hDialog, WM_SYSCOMMAND, SC_CLOSE, 0);
                             }});
        path = CreateTempFilePath("XDWG-", 0);
    }
    static_cast<void>(SetTempFolderPromptHandler({}));
    ::SetEnvironmentVariableA("TMP", previous);

    EXPECT_TRUE(path.IsEmpty());
    EXPECT_EQ(TempFileRegistry::GetInstance().GetPaths().size(), before);
    ASSERT_EQ(shown.size(), 2u);
    ASSERT_EQ(shown[0].size(), 4u);
    EXPECT_EQ(shown[0][0], "Clean Temporary Folder");
    EXPECT_EQ(shown[0][1],
              "Delete Files Ending in .tmp\nall temporary files ending in .tmp will be deleted.");
    EXPECT_EQ(shown[0][2], "Delete All Temporary Files\nall temporary files will be deleted.");
    EXPECT_EQ(shown[0][3], "Retry Operation\nmanually clean your temporary folder (tries:3).");
    ASSERT_EQ(shown[1].size(), 4u);
    EXPECT_EQ(shown[1][3], "Retry Operation\nmanually clean your temporary folder (tries:2).");
}

} // namespace
