// The hidden start-up test of crash handling: the keys and buttons that ask
// for it, held through the system's input, and its Yes/No box answered as a
// user answers it.
#include "app/CrashTestPrompt.h"
#include "framework/Handles.h"
#include "tests/framework/FileDialogTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

enum Held : unsigned
{
    shift = 1,
    ctrl = 2,
    leftButton = 4,
    rightButton = 8,
    all = shift | ctrl | leftButton | rightButton,
};

// Holds keys and mouse buttons down through the system's input while it
// lives; released in the reverse order.
class InputHeld
{
public:
    explicit InputHeld(unsigned held) : m_held(held) { Send(false); }
    ~InputHeld() { Send(true); }
    InputHeld(const InputHeld&) = delete;
    InputHeld& operator=(const InputHeld&) = delete;

private:
    void Send(bool bUp) const
    {
        std::vector<INPUT> inputs;
        const auto key = [&](WORD vk)
        {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = vk;
            input.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
            inputs.push_back(input);
        };
        const auto button = [&](DWORD down, DWORD up)
        {
            INPUT input{};
            input.type = INPUT_MOUSE;
            input.mi.dwFlags = bUp ? up : down;
            inputs.push_back(input);
        };
        if (m_held & shift)
            key(VK_SHIFT);
        if (m_held & ctrl)
            key(VK_CONTROL);
        if (m_held & leftButton)
            button(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
        if (m_held & rightButton)
            button(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
        if (!inputs.empty())
            ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    }

    unsigned m_held;
};

// Which of the four the system reports held now, for a skipped test's
// message; empty when all are.
std::string NotHeldNow()
{
    std::string missing;
    for (const auto& [vk, name] : {std::pair{VK_SHIFT, "Shift "}, std::pair{VK_CONTROL, "Ctrl "},
                                   std::pair{VK_LBUTTON, "left "}, std::pair{VK_RBUTTON, "right "}})
    {
        if (::GetAsyncKeyState(vk) >= 0)
            missing += name;
    }
    return missing;
}

std::string Text(HWND hWnd)
{
    char text[1024] = {};
    ::GetWindowTextA(hWnd, text, sizeof text);
    return text;
}

// Plays the user of the first message box that the calling thread shows:
// reads it and presses a button.
class MessageBoxUser
{
public:
    explicit MessageBoxUser(int nButton)
        : m_nButton(nButton), m_thread(::GetCurrentThreadId()), m_worker([this] { Run(); })
    {
    }
    ~MessageBoxUser()
    {
        m_bStop = true;
        m_worker.join();
    }

    std::string caption;
    std::vector<std::string> texts;
    bool bHasYesAndNo = false;

private:
    void Run()
    {
        while (!m_bStop)
        {
            const HWND hBox = kst::test::FindVisibleDialog(m_thread);
            if (hBox != nullptr)
            {
                Answer(hBox);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    void Answer(HWND hBox)
    {
        caption = Text(hBox);
        ::EnumChildWindows(
            hBox,
            [](HWND hChild, LPARAM lParam) -> BOOL
            {
                reinterpret_cast<std::vector<std::string>*>(lParam)->push_back(Text(hChild));
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&texts));
        bHasYesAndNo = ::GetDlgItem(hBox, IDYES) != nullptr && ::GetDlgItem(hBox, IDNO) != nullptr;
        ::PostMessageA(hBox, WM_COMMAND, MAKEWPARAM(m_nButton, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(hBox, m_nButton)));
    }

    int m_nButton;
    DWORD m_thread;
    std::atomic<bool> m_bStop{false};
    std::thread m_worker;
};

// A window of the test's own in the foreground with the cursor over it, so
// that the system has somewhere to send the keys and buttons held.
class InputTarget
{
public:
    InputTarget()
        : m_window(::CreateWindowExA(WS_EX_TOPMOST, "STATIC", "input", WS_POPUP | WS_VISIBLE, 0, 0,
                                     60, 60, nullptr, nullptr, nullptr, nullptr))
    {
        ::GetCursorPos(&m_cursor);
        ::SetForegroundWindow(m_window.get());
        ::SetCursorPos(30, 30);
        Pump();
    }
    // The cursor goes back where it was, away from the windows of the tests
    // that follow.
    ~InputTarget()
    {
        m_window.reset();
        ::SetCursorPos(m_cursor.x, m_cursor.y);
        Pump();
    }
    InputTarget(const InputTarget&) = delete;
    InputTarget& operator=(const InputTarget&) = delete;

    // Lets the window take what was sent to it.
    static void Pump()
    {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&msg);
    }

private:
    POINT m_cursor{};
    kst::UniqueWindow m_window;
};

TEST(KstAppCrashTestTest, OnlyShiftCtrlAndBothMouseButtonsTogetherAskForTheTest)
{
    InputTarget target;
    {
        InputHeld probe(all);
        InputTarget::Pump();
        if (const std::string missing = NotHeldNow(); !missing.empty())
            GTEST_SKIP() << "the system does not take injected input here: " << missing;
    }
    struct Case
    {
        const char* what;
        unsigned held;
        bool bRequested;
    };
    const Case cases[] = {
        {"all four", all, true},
        {"no Shift", all & ~shift, false},
        {"no Ctrl", all & ~ctrl, false},
        {"no left button", all & ~leftButton, false},
        {"no right button", all & ~rightButton, false},
        {"keys only", shift | ctrl, false},
        {"nothing", 0, false},
    };
    for (const Case& c : cases)
    {
        InputHeld held(c.held);
        InputTarget::Pump();
        EXPECT_EQ(IsCrashTestRequested(), c.bRequested) << c.what;
    }
    InputTarget::Pump();
    EXPECT_FALSE(IsCrashTestRequested()) << "released";
}

TEST(KstAppCrashTestTest, TheBoxAsksAndOnlyYesGoesAheadWithTheTest)
{
    const std::string text = "You have invoked a test of the application's crash handling "
                             "facility.\nPress Yes to proceed with the test or No to resume "
                             "application.";
    for (const int nButton : {IDYES, IDNO})
    {
        MessageBoxUser user(nButton);
        const bool bConfirmed = ConfirmCrashTest(nullptr);
        EXPECT_EQ(bConfirmed, nButton == IDYES) << nButton;
        EXPECT_EQ(user.caption, "Proceed with Crash Test?");
        EXPECT_NE(std::find(user.texts.begin(), user.texts.end(), text), user.texts.end());
        EXPECT_TRUE(user.bHasYesAndNo);
    }
}

} // namespace
