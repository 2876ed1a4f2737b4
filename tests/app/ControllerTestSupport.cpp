/*
 * Gives the controller tests a log of what a controller was told and real windows to send it
 * messages through. Each override writes one line through Log into a CallLog that the caller owns,
 * then returns whatever answer the test set in a public field. Lines from controllers sharing a
 * log therefore stand in call order. TestWindow creates the window whose bridge a controller is
 * installed into, and takes it down again in an order that suits both window kinds.
 */
#include "tests/app/ControllerTestSupport.h"

#include "framework/Exception.h"

#include <gtest/gtest.h>

#include <cstdio>

// PeekMessageA returns at once on an empty queue, where GetMessage would wait, so a test cannot
// hang here for lack of messages.
void PumpMessages()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// Arguments print in decimal: "OnKeyDown" with {46, 1, 0} gives "OnKeyDown(46, 1, 0)", and an
// empty list gives "OnKeyDown()".
std::string CallText(const char* name, std::initializer_list<long long> args)
{
    std::string text = std::string(name) + "(";
    bool first = true;
    for (long long arg : args)
    {
        if (!first)
            text += ", ";
        text += std::to_string(arg);
        first = false;
    }
    return text + ")";
}

RecordingController::RecordingController(CallLog& log, std::string name)
    : m_log(log), m_name(std::move(name))
{
}

// The log is held by reference and written even here, so it must outlive the controller.
RecordingController::~RecordingController()
{
    Log("deleted");
}

void RecordingController::Log(const std::string& call)
{
    m_log.push_back(m_name.empty() ? call : m_name + ": " + call);
}

void RecordingController::Log(const char* name, std::initializer_list<long long> args)
{
    Log(CallText(name, args));
}

// Throws a pointer to a heap object, so a handler has to catch by pointer. Throw::nothing simply
// returns.
void RecordingController::ThrowAs(Throw what)
{
    if (what == Throw::notSupported)
        throw new CNotSupportedException;
    if (what == Throw::invalidArgument)
        throw new CInvalidArgException;
}

std::string RecordingController::WindowText(const CWnd* pWnd) const
{
    if (!pWnd)
        return "null";
    // Compares handles rather than CWnd pointers, so another CWnd object for the same window still
    // reads as "self".
    if (m_pBridge && m_pBridge->GetBridgeWindow() &&
        pWnd->GetSafeHwnd() == m_pBridge->GetBridgeWindow()->GetSafeHwnd())
        return "self";
    char text[32];
    std::snprintf(text, sizeof(text), "%p", static_cast<void*>(pWnd->GetSafeHwnd()));
    return text;
}

void RecordingController::Activate()
{
    // Logged before the throw, so a failing activation still leaves its line; the throw also skips
    // the nested install.
    Log("Activate");
    ThrowAs(throwFromActivate);
    // SetController runs while the text is being built, so lines logged during the nested call
    // come before this one.
    if (installOnActivate && m_pBridge)
        Log(std::string("nested SetController ") +
            (m_pBridge->SetController(installOnActivate) ? "true" : "false"));
}

void RecordingController::Cancel()
{
    Log("Cancel");
}

void RecordingController::Deactivate()
{
    Log(HasChildController() ? "Deactivate(with child)" : "Deactivate");
}

void RecordingController::SetBridge(ControllerViewBridge* pBridge)
{
    // The base class gets the bridge first, so the throw below happens after that step.
    CController::SetBridge(pBridge);
    Log("SetBridge");
    ThrowAs(throwFromSetBridge);
}

void RecordingController::OnLButtonDown(UINT nFlags, int x, int y)
{
    Log("OnLButtonDown", {nFlags, x, y});
}

void RecordingController::OnLButtonDblClk(UINT nFlags, int x, int y)
{
    Log("OnLButtonDblClk", {nFlags, x, y});
}

void RecordingController::OnLButtonUp(UINT nFlags, int x, int y)
{
    Log("OnLButtonUp", {nFlags, x, y});
}

void RecordingController::OnRButtonDown(UINT nFlags, int x, int y)
{
    Log("OnRButtonDown", {nFlags, x, y});
}

void RecordingController::OnRButtonDblClk(UINT nFlags, int x, int y)
{
    Log("OnRButtonDblClk", {nFlags, x, y});
}

void RecordingController::OnRButtonUp(UINT nFlags, int x, int y)
{
    Log("OnRButtonUp", {nFlags, x, y});
}

void RecordingController::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    Log("OnKeyDown", {nChar, nRepCnt, nFlags});
}

void RecordingController::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    Log("OnKeyUp", {nChar, nRepCnt, nFlags});
}

void RecordingController::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    Log("OnChar", {nChar, nRepCnt, nFlags});
}

void RecordingController::OnMouseMove(UINT nFlags, int x, int y)
{
    Log("OnMouseMove", {nFlags, x, y});
}

void RecordingController::OnMButtonUp(UINT nFlags, int x, int y)
{
    Log("OnMButtonUp", {nFlags, x, y});
}

void RecordingController::OnMButtonDown(UINT nFlags, int x, int y)
{
    Log("OnMButtonDown", {nFlags, x, y});
}

void RecordingController::OnMButtonDblClk(UINT nFlags, int x, int y)
{
    Log("OnMButtonDblClk", {nFlags, x, y});
}

bool RecordingController::OnMouseWheel(UINT nFlags, short zDelta, int x, int y)
{
    Log("OnMouseWheel", {nFlags, zDelta, x, y});
    return wheelHandled;
}

void RecordingController::OnSysCommand(UINT nID, LPARAM lParam)
{
    Log("OnSysCommand", {nID, lParam});
}

LRESULT RecordingController::OnControllerMessage(WPARAM wParam, LPARAM lParam)
{
    // The cast is required: WPARAM is unsigned, and a braced list rejects the narrowing to long
    // long.
    Log("OnControllerMessage", {static_cast<long long>(wParam), lParam});
    // Answers something that depends on both arguments.
    return static_cast<LRESULT>(wParam) * 1000 + lParam;
}

bool RecordingController::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    Log("OnSetCursor(" + WindowText(pWnd) + ", " + std::to_string(nHitTest) + ", " +
        std::to_string(message) + ")");
    return setCursorHandled;
}

void RecordingController::OnSetFocus(CWnd* pOldWnd)
{
    Log("OnSetFocus(" + WindowText(pOldWnd) + ")");
}

void RecordingController::OnKillFocus(CWnd* pNewWnd)
{
    Log("OnKillFocus(" + WindowText(pNewWnd) + ")");
}

BOOL RecordingController::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The code is unsigned, so a negative notification code logs as a large number: NM_CLICK (-2)
    // appears as 4294967294.
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    Log("OnNotify", {static_cast<long long>(wParam), static_cast<long long>(header->code)});
    // *pResult is left untouched unless the notification counts as handled.
    if (notifyHandled)
        *pResult = notifyResult;
    return notifyHandled;
}

const char* TestWindowClass()
{
    // The static initializer registers the class on the first call only, since registering the
    // same name twice fails.
    static const char* name = []
    {
        WNDCLASSA wc{};
        // Without this style Windows sends no double-click messages to the window.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = "KstControllerTestWindow";
        EXPECT_NE(::RegisterClassA(&wc), 0);
        return wc.lpszClassName;
    }();
    return name;
}

template <class T>
TestWindow<T>::TestWindow()
{
    const DWORD topLevel = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    // The branch must be constexpr, because each one assigns a pointer type that fits only its own
    // T.
    if constexpr (std::is_same_v<T, CView>)
    {
        m_parent = std::make_unique<CWnd>();
        EXPECT_TRUE(m_parent->CreateEx(0, TestWindowClass(), "controller test", topLevel, 10, 10,
                                       300, 240, nullptr, nullptr));
        // m_ownedWnd stays empty here: a unique_ptr would delete the view a second time.
        m_wnd = new RecordingWnd<CView>;
        EXPECT_TRUE(m_wnd->Create(TestWindowClass(), "", WS_CHILD | WS_VISIBLE,
                                  CRect(0, 0, 280, 200), m_parent.get(), AFX_IDW_PANE_FIRST));
    }
    else
    {
        m_ownedWnd = std::make_unique<RecordingWnd<CWnd>>();
        m_wnd = m_ownedWnd.get();
        EXPECT_TRUE(m_wnd->CreateEx(0, TestWindowClass(), "controller test", topLevel, 10, 10, 300,
                                    240, nullptr, nullptr));
    }
}

// A repeated call returns at the first test, so the destructor may follow an explicit Destroy. The
// child goes before its parent, and m_wnd is not used after DestroyWindow because a view is gone
// by then.
template <class T>
void TestWindow<T>::Destroy()
{
    if (!m_wnd)
        return;
    if (m_wnd->GetSafeHwnd())
        m_wnd->DestroyWindow();
    m_wnd = nullptr;
    m_ownedWnd.reset();
    if (m_parent)
        m_parent->DestroyWindow();
    m_parent.reset();
}

template <class T>
TestWindow<T>::~TestWindow()
{
    Destroy();
}

// The member definitions are visible only in this source file, so a further T needs its own
// instantiation here.
template class TestWindow<CWnd>;
template class TestWindow<CView>;
