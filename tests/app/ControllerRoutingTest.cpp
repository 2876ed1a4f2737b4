// Messages sent to real controllable windows reach the current controller
// with their arguments unpacked, whether the window is a plain window or a
// view.

#include "app/ControllerMessages.h"
#include "framework/Handles.h"
#include "tests/app/ControllerTestSupport.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <atomic>
#include <thread>

namespace
{
struct RoutedMessage
{
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // The controller's log line.
    const char* expected;
    // Still reaches a controller that refused the window.
    bool reachesDisabled;
    // The base controller passes it on to its child.
    bool forwarded;
};

// Positions are client coordinates as the messages carry them, negative ones
// included (a captured mouse outside the window); the wheel's is on the
// screen. Key flags are the high word of lParam.
const RoutedMessage kRoutedMessages[] = {
    {"LButtonDown", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20), "OnLButtonDown(1, 10, 20)",
     false, true},
    {"LButtonDblClk", WM_LBUTTONDBLCLK, MK_LBUTTON | MK_SHIFT, MAKELPARAM(-5, 7),
     "OnLButtonDblClk(5, -5, 7)", false, true},
    {"LButtonUp", WM_LBUTTONUP, 0, MAKELPARAM(11, -21), "OnLButtonUp(0, 11, -21)", false, true},
    {"RButtonDown", WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(30, 40), "OnRButtonDown(2, 30, 40)",
     false, true},
    {"RButtonDblClk", WM_RBUTTONDBLCLK, MK_RBUTTON | MK_CONTROL, MAKELPARAM(31, 41),
     "OnRButtonDblClk(10, 31, 41)", false, true},
    {"RButtonUp", WM_RBUTTONUP, 0, MAKELPARAM(32, 42), "OnRButtonUp(0, 32, 42)", false, true},
    {"MButtonDown", WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(50, 60), "OnMButtonDown(16, 50, 60)",
     false, true},
    {"MButtonDblClk", WM_MBUTTONDBLCLK, MK_MBUTTON, MAKELPARAM(51, 61),
     "OnMButtonDblClk(16, 51, 61)", false, true},
    {"MButtonUp", WM_MBUTTONUP, 0, MAKELPARAM(52, 62), "OnMButtonUp(0, 52, 62)", false, true},
    {"MouseMove", WM_MOUSEMOVE, MK_SHIFT, MAKELPARAM(70, 80), "OnMouseMove(4, 70, 80)", true, true},
    {"MouseWheel", WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, -240), MAKELPARAM(300, 400),
     "OnMouseWheel(8, -240, 300, 400)", false, false},
    {"KeyDown", WM_KEYDOWN, VK_LEFT, MAKELPARAM(1, 0x14B), "OnKeyDown(37, 1, 331)", false, true},
    {"KeyUp", WM_KEYUP, VK_LEFT, MAKELPARAM(1, 0xC14B), "OnKeyUp(37, 1, 49483)", false, true},
    {"Char", WM_CHAR, 'x', MAKELPARAM(3, 0x2D), "OnChar(120, 3, 45)", false, true},
    // An application's own system-menu command, which the system ignores.
    {"SysCommand", WM_SYSCOMMAND, 0x1230, 77, "OnSysCommand(4656, 77)", true, true},
};

template <class T>
class ControllerRoutingTest : public ::testing::Test
{
protected:
    TestWindow<T> window;
    CallLog log;

    // Presses give the window the focus; it has it from the start, so that
    // they bring the controller no focus change.
    ControllerRoutingTest() { ::SetFocus(window.Handle()); }

    [[nodiscard]] RecordingWnd<T>& Wnd() { return window.Wnd(); }
    [[nodiscard]] HWND Handle() { return window.Handle(); }
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam)
    {
        return ::SendMessageA(Handle(), message, wParam, lParam);
    }
    // A controller that refuses the window from Activate: installed, but
    // disabled.
    void InstallRefusing(RecordingController& controller)
    {
        controller.throwFromActivate = RecordingController::Throw::notSupported;
        ASSERT_FALSE(Wnd().SetController(&controller));
        ASSERT_TRUE(Wnd().HasController());
        log.clear();
    }
};

using WindowKinds = ::testing::Types<CWnd, CView>;
class WindowKindNames
{
public:
    template <class T>
    static std::string GetName(int)
    {
        return std::is_same_v<T, CView> ? "View" : "Wnd";
    }
};
TYPED_TEST_SUITE(ControllerRoutingTest, WindowKinds, WindowKindNames);

TYPED_TEST(ControllerRoutingTest, InputReachesTheEnabledControllerUnpacked)
{
    RecordingController controller(this->log);
    ASSERT_TRUE(this->Wnd().SetController(&controller));
    for (const RoutedMessage& m : kRoutedMessages)
    {
        this->log.clear();
        this->Send(m.message, m.wParam, m.lParam);
        EXPECT_EQ(this->log, CallLog{m.expected}) << m.name;
    }
    (void)this->Wnd().SetController(nullptr);
}

// A controller that refused the window hears moves and system commands (and
// focus, cursor and controller messages, below) but no clicks, keys or wheel.
TYPED_TEST(ControllerRoutingTest, ADisabledControllerHearsOnlyWhatDoesNotEdit)
{
    RecordingController controller(this->log);
    this->InstallRefusing(controller);
    for (const RoutedMessage& m : kRoutedMessages)
    {
        this->log.clear();
        this->Send(m.message, m.wParam, m.lParam);
        EXPECT_EQ(this->log, m.reachesDisabled ? CallLog{m.expected} : CallLog{}) << m.name;
    }
    this->log.clear();
    EXPECT_EQ(this->Send(WM_CONTROLLER_MESSAGE, 4, 2), 4002);
    EXPECT_EQ(this->log, CallLog{"OnControllerMessage(4, 2)"});
    this->log.clear();
    this->Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(this->Handle()),
               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(this->log, CallLog{"OnSetCursor(self, 1, 512)"});
    this->Wnd().ReleaseController();
}

TYPED_TEST(ControllerRoutingTest, NoControllerHearsNothingAndTheWindowStillWorks)
{
    for (const RoutedMessage& m : kRoutedMessages)
        this->Send(m.message, m.wParam, m.lParam);
    EXPECT_EQ(this->Send(WM_CONTROLLER_MESSAGE, 4, 2), 0);
    EXPECT_EQ(this->Send(WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
    EXPECT_TRUE(::IsWindow(this->Handle()));
}

// The base controller passes input on to its child; the wheel, the cursor
// and the controller message stay with the parent.
TYPED_TEST(ControllerRoutingTest, TheBaseControllerForwardsInputToItsChild)
{
    struct Parent : CController
    {
        explicit Parent(CController* child) { m_pChildController = child; }
    };
    RecordingController child(this->log, "child");
    Parent parent(&child);
    ASSERT_TRUE(this->Wnd().SetController(&parent));
    for (const RoutedMessage& m : kRoutedMessages)
    {
        this->log.clear();
        this->Send(m.message, m.wParam, m.lParam);
        EXPECT_EQ(this->log, m.forwarded ? CallLog{std::string("child: ") + m.expected} : CallLog{})
            << m.name;
    }
    this->log.clear();
    EXPECT_EQ(this->Send(WM_CONTROLLER_MESSAGE, 4, 2), 0);
    this->Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(this->Handle()),
               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(this->log, CallLog{});
    this->Wnd().ReleaseController();
}

// Moves to where the last reported move was are not passed on; the first
// move always is, wherever it is.
TYPED_TEST(ControllerRoutingTest, RepeatedMovesToTheSamePointArePassedOnOnce)
{
    RecordingController controller(this->log);
    ASSERT_TRUE(this->Wnd().SetController(&controller));
    struct Move
    {
        int x, y;
        bool reported;
    };
    const Move moves[] = {
        {0, 0, true}, {0, 0, false}, {0, 1, true}, {5, 1, true}, {5, 1, false}, {0, 0, true},
    };
    for (const Move& move : moves)
    {
        this->log.clear();
        this->Send(WM_MOUSEMOVE, 0, MAKELPARAM(move.x, move.y));
        EXPECT_EQ(this->log.size(), move.reported ? 1u : 0u) << move.x << "," << move.y;
    }
    (void)this->Wnd().SetController(nullptr);
}

TYPED_TEST(ControllerRoutingTest, TheControllerMayClaimTheWheelAndTheCursor)
{
    RecordingController controller(this->log);
    ASSERT_TRUE(this->Wnd().SetController(&controller));
    const WPARAM wheel = MAKEWPARAM(0, 120);
    const LPARAM cursor = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
    const WPARAM self = reinterpret_cast<WPARAM>(this->Handle());

    // What the window answers when the controller leaves them alone.
    const LRESULT wheelDefault = this->Send(WM_MOUSEWHEEL, wheel, 0);
    const LRESULT cursorDefault = this->Send(WM_SETCURSOR, self, cursor);
    EXPECT_EQ(wheelDefault, 0);

    controller.wheelHandled = true;
    controller.setCursorHandled = true;
    EXPECT_EQ(this->Send(WM_MOUSEWHEEL, wheel, 0), TRUE);
    EXPECT_EQ(this->Send(WM_SETCURSOR, self, cursor), TRUE);

    controller.wheelHandled = false;
    controller.setCursorHandled = false;
    EXPECT_EQ(this->Send(WM_MOUSEWHEEL, wheel, 0), wheelDefault);
    EXPECT_EQ(this->Send(WM_SETCURSOR, self, cursor), cursorDefault);
    (void)this->Wnd().SetController(nullptr);
}

// Notifications from the window's children reach an enabled controller,
// which may answer them; what it leaves goes to the window's own handling.
TYPED_TEST(ControllerRoutingTest, NotificationsFromChildrenReachAnEnabledController)
{
    const kst::UniqueWindow childWindow(
        ::CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, this->Handle(),
                          reinterpret_cast<HMENU>(7), nullptr, nullptr));
    const HWND child = childWindow.get();
    ASSERT_NE(child, nullptr);
    constexpr UINT code = NM_KILLFOCUS;
    NMHDR header{child, 7, code};
    const LPARAM lParam = reinterpret_cast<LPARAM>(&header);
    RecordingController controller(this->log);
    controller.notifyHandled = TRUE;
    controller.notifyResult = 42;

    ASSERT_TRUE(this->Wnd().SetController(&controller));
    this->log.clear();
    EXPECT_EQ(this->Send(WM_NOTIFY, 7, lParam), 42);
    EXPECT_EQ(this->log, CallLog{CallText("OnNotify", {7, code})});

    this->log.clear();
    controller.notifyHandled = FALSE;
    EXPECT_EQ(this->Send(WM_NOTIFY, 7, lParam), 0);
    EXPECT_EQ(this->log, CallLog{CallText("OnNotify", {7, code})});

    this->Wnd().EnableController(false);
    this->log.clear();
    controller.notifyHandled = TRUE;
    EXPECT_EQ(this->Send(WM_NOTIFY, 7, lParam), 0);
    EXPECT_EQ(this->log, CallLog{});
    this->Wnd().EnableController(true);
    (void)this->Wnd().SetController(nullptr);
}

// A left or middle press takes the keyboard focus, with or without a
// controller; the controller hears the focus come and go.
TYPED_TEST(ControllerRoutingTest, PressesTakeTheFocusAndTheControllerHearsIt)
{
    // Another window of the same top-level window, so that moving the focus
    // between them activates nothing.
    const kst::UniqueWindow otherWindow(
        ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10,
                          ::GetAncestor(this->Handle(), GA_ROOT), nullptr, nullptr, nullptr));
    const HWND other = otherWindow.get();
    ASSERT_NE(other, nullptr);
    struct Press
    {
        UINT message;
        bool takesFocus;
    };
    const Press presses[] = {
        {WM_LBUTTONDOWN, true},
        {WM_MBUTTONDOWN, true},
        {WM_RBUTTONDOWN, false},
    };
    for (const Press& press : presses)
    {
        ::SetFocus(other);
        ASSERT_EQ(::GetFocus(), other);
        this->Send(press.message, 0, MAKELPARAM(1, 1));
        EXPECT_EQ(::GetFocus() == this->Handle(), press.takesFocus) << press.message;
    }

    RecordingController controller(this->log);
    ASSERT_TRUE(this->Wnd().SetController(&controller));
    ::SetFocus(other);
    this->log.clear();
    this->Send(WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1));
    char otherText[32];
    std::snprintf(otherText, sizeof(otherText), "%p", static_cast<void*>(other));
    EXPECT_EQ(this->log,
              (CallLog{std::string("OnSetFocus(") + otherText + ")", "OnLButtonDown(0, 1, 1)"}));
    this->log.clear();
    ::SetFocus(other);
    EXPECT_EQ(this->log, CallLog{std::string("OnKillFocus(") + otherText + ")"});
    (void)this->Wnd().SetController(nullptr);
}

// Any sender, in this process or another, reaches the controller through the
// message registered by its name.
TYPED_TEST(ControllerRoutingTest, TheControllerMessageRoundTripsFromAnotherThread)
{
    EXPECT_EQ(WM_CONTROLLER_MESSAGE, ::RegisterWindowMessageA("WM_CONTROLLER_MESSAGE"));
    EXPECT_EQ(WM_SPACEWARE_MESSAGE, ::RegisterWindowMessageA("SpaceWareMessage00"));
    RecordingController controller(this->log);
    ASSERT_TRUE(this->Wnd().SetController(&controller));
    this->log.clear();

    HWND target = this->Handle();
    std::atomic<LRESULT> answer{-1};
    std::atomic<bool> done{false};
    std::thread sender(
        [&]
        {
            const UINT message = ::RegisterWindowMessageA("WM_CONTROLLER_MESSAGE");
            answer = ::SendMessageA(target, message, 12, 34);
            done = true;
            // Wakes the waiting thread.
            ::PostMessageA(target, WM_NULL, 0, 0);
        });
    // A message sent from another thread is handled while this one waits for
    // messages.
    MSG msg;
    while (!done && ::GetMessageA(&msg, nullptr, 0, 0) > 0)
        ::DispatchMessageA(&msg);
    sender.join();
    PumpMessages();
    EXPECT_EQ(answer, 12034);
    EXPECT_EQ(this->log, CallLog{"OnControllerMessage(12, 34)"});
    (void)this->Wnd().SetController(nullptr);
}
} // namespace
