#pragma once
// Test doubles of the controller tests: a controller that logs each call it
// gets, with its arguments, into a log it may share with others (so that the
// order across controllers shows), and controllable windows of both kinds
// made on real windows of a class of the tests' own.

#include "app/ControllableWnd.h"
#include "app/Controller.h"
#include "app/ControllerViewBridge.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

using CallLog = std::vector<std::string>;

// Pumps the calling thread's queue until it is empty.
void PumpMessages();

class RecordingController : public CController
{
public:
    // What the throwing steps throw.
    enum class Throw
    {
        nothing,
        notSupported,
        invalidArgument,
    };

    // Lines are "<name>: <call>"; without a name only "<call>".
    RecordingController(CallLog& log, std::string name = {});
    ~RecordingController() override;

    // Answers.
    bool wheelHandled = false;
    bool setCursorHandled = false;
    BOOL notifyHandled = FALSE;
    LRESULT notifyResult = 0;
    Throw throwFromSetBridge = Throw::nothing;
    Throw throwFromActivate = Throw::nothing;
    // Installed into the bridge from within Activate when set.
    CController* installOnActivate = nullptr;
    // Made the child of this controller.
    void SetChild(CController* child) { m_pChildController = child; }

    void Activate() override;
    void Cancel() override;
    void Deactivate() override;
    void SetBridge(ControllerViewBridge* pBridge) override;
    void OnLButtonDown(UINT nFlags, int x, int y) override;
    void OnLButtonDblClk(UINT nFlags, int x, int y) override;
    void OnLButtonUp(UINT nFlags, int x, int y) override;
    void OnRButtonDown(UINT nFlags, int x, int y) override;
    void OnRButtonDblClk(UINT nFlags, int x, int y) override;
    void OnRButtonUp(UINT nFlags, int x, int y) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnMouseMove(UINT nFlags, int x, int y) override;
    void OnMButtonUp(UINT nFlags, int x, int y) override;
    void OnMButtonDown(UINT nFlags, int x, int y) override;
    void OnMButtonDblClk(UINT nFlags, int x, int y) override;
    bool OnMouseWheel(UINT nFlags, short zDelta, int x, int y) override;
    void OnSysCommand(UINT nID, LPARAM lParam) override;
    LRESULT OnControllerMessage(WPARAM wParam, LPARAM lParam) override;
    bool OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // A window as the log writes it: "self" for the bridge's window, "null",
    // or its handle in hex.
    [[nodiscard]] std::string WindowText(const CWnd* pWnd) const;

private:
    void Log(const std::string& call);
    void Log(const char* name, std::initializer_list<long long> args);
    static void ThrowAs(Throw what);

    CallLog& m_log;
    std::string m_name;
};

// The controller's log line for a call, as RecordingController writes it.
[[nodiscard]] std::string CallText(const char* name, std::initializer_list<long long> args);

// A controllable window that logs its 3D-mouse calls.
template <class T>
class RecordingWnd : public XControllableWnd<T>
{
public:
    CallLog spaceMouseCalls;

    void OnSpaceMouseMotion(long tx, long ty, long tz, long rx, long ry, long rz) override
    {
        spaceMouseCalls.push_back(CallText("Motion", {tx, ty, tz, rx, ry, rz}));
    }
    void OnSpaceMouseButton() override { spaceMouseCalls.push_back("Button"); }

    using ControllerViewBridge::m_pWnd;
};

// A window class of the tests' own, so that the class cursor that disabled
// bridges set stays with these windows.
[[nodiscard]] const char* TestWindowClass();

// One controllable window on the screen: a top-level CWnd, or a CView in a
// top-level parent window. The view deletes itself with its window.
template <class T>
class TestWindow
{
public:
    TestWindow();
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    [[nodiscard]] RecordingWnd<T>& Wnd() const { return *m_wnd; }
    [[nodiscard]] HWND Handle() const { return m_wnd->GetSafeHwnd(); }
    // Destroys the window; the object goes too (the view by itself).
    void Destroy();

private:
    std::unique_ptr<CWnd> m_parent;
    RecordingWnd<T>* m_wnd = nullptr;
    std::unique_ptr<RecordingWnd<T>> m_ownedWnd;
};

extern template class TestWindow<CWnd>;
extern template class TestWindow<CView>;
