#pragma once
// XControllableWnd<T>: a window (T is CWnd or CView) whose input goes to its
// current controller. It is its own ControllerViewBridge, routes the mouse,
// keyboard, focus, cursor, system-command and notification messages and
// "WM_CONTROLLER_MESSAGE" to the controller, and registers the window with
// the 3D mouse, whose events become OnSpaceMouseMotion and
// OnSpaceMouseButton of the window itself (they never reach the controller).
//
// Clicks, keys, the wheel and notifications reach the controller only while
// the bridge is enabled; moves, focus changes, WM_SETCURSOR, system commands
// and "WM_CONTROLLER_MESSAGE" reach it whenever one is set. Each handler
// runs the window's default processing as well, so the controller adds to
// what the window does. A subclass replaces single handlers with entries of
// its own table and calls these for what it leaves.

#include "app/ControllerViewBridge.h"
#include "app/SpaceMouseApi.h"
#include "framework/View.h"
#include "framework/Wnd.h"

#include <windows.h>

#include <climits>

class CDC;

template <class T>
class XControllableWnd : public T, public ControllerViewBridge
{
public:
    XControllableWnd();
    // A device still open because the object went before its window is
    // closed here: the window's own WM_DESTROY no longer reaches this class.
    ~XControllableWnd() override;

    // 3D-mouse motion: translation and rotation along x, y and z.
    virtual void OnSpaceMouseMotion(long tx, long ty, long tz, long rx, long ry, long rz) {}
    // The 3D mouse's own button.
    virtual void OnSpaceMouseButton() {}
    // These windows paint in their own WM_PAINT handlers.
    virtual void OnDraw(CDC* pDC) {}

protected:
    [[nodiscard]] const CMessageMap* GetMessageMap() const override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnRButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonUp(UINT nFlags, CPoint point);
    void OnMButtonDown(UINT nFlags, CPoint point);
    void OnMButtonDblClk(UINT nFlags, CPoint point);
    void OnMButtonUp(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnSetFocus(CWnd* pOldWnd);
    void OnKillFocus(CWnd* pNewWnd);
    void OnSysCommand(UINT nID, LPARAM lParam);
    UINT OnGetDlgCode();
    LRESULT OnControllerMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnSpaceWareMessage(WPARAM wParam, LPARAM lParam);

    // A controller is set and takes clicks, keys, the wheel and notifications.
    [[nodiscard]] bool IsInputEnabled() const noexcept { return m_pController && m_bEnabled; }

    SpaceMouse::DeviceHandle m_hSpaceMouseDevice = nullptr;
    // The position of the last move passed on; none at first, so the first
    // move always is.
    int m_lastMouseX = INT_MAX;
    int m_lastMouseY = INT_MAX;
};

extern template class XControllableWnd<CWnd>;
extern template class XControllableWnd<CView>;
