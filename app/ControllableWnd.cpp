/*
 * Sits between a window class T and the controller held by the bridge. A message listed in the
 * table reaches its handler here, which offers it to the controller and then, in most cases, lets
 * the window's default processing run. 3D mouse events take another path: OnCreate opens a device
 * for the window, and WM_SPACEWARE_MESSAGE is decoded into calls of the window's own virtual
 * methods. OnDestroy and the destructor both close that device.
 */
#include "app/ControllableWnd.h"

#include "app/Controller.h"
#include "app/ControllerMessages.h"
#include "app/SpaceMouseRegistration.h"
#include "framework/WinApp.h"

template <class T>
XControllableWnd<T>::XControllableWnd() : ControllerViewBridge(this)
{
}

template <class T>
XControllableWnd<T>::~XControllableWnd()
{
    // Also reached after OnDestroy has run, or with the null handle of a window that was never
    // created, so Close has to accept both.
    CSpaceMouseRegistration::Instance().Close(m_hSpaceMouseDevice);
}

template <class T>
const CMessageMap* XControllableWnd<T>::GetMessageMap() const
{
    using W = XControllableWnd<T>;
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_CREATE, &W::OnCreate>(),
        CMsgEntry::On<WM_DESTROY, &W::OnDestroy>(),
        CMsgEntry::On<WM_LBUTTONDOWN, &W::OnLButtonDown>(),
        CMsgEntry::On<WM_LBUTTONDBLCLK, &W::OnLButtonDblClk>(),
        CMsgEntry::On<WM_LBUTTONUP, &W::OnLButtonUp>(),
        CMsgEntry::On<WM_RBUTTONDOWN, &W::OnRButtonDown>(),
        CMsgEntry::On<WM_RBUTTONDBLCLK, &W::OnRButtonDblClk>(),
        CMsgEntry::On<WM_RBUTTONUP, &W::OnRButtonUp>(),
        CMsgEntry::On<WM_MBUTTONDOWN, &W::OnMButtonDown>(),
        CMsgEntry::On<WM_MBUTTONDBLCLK, &W::OnMButtonDblClk>(),
        CMsgEntry::On<WM_MBUTTONUP, &W::OnMButtonUp>(),
        CMsgEntry::On<WM_MOUSEMOVE, &W::OnMouseMove>(),
        CMsgEntry::On<WM_MOUSEWHEEL, &W::OnMouseWheel>(),
        CMsgEntry::On<WM_KEYDOWN, &W::OnKeyDown>(),
        CMsgEntry::On<WM_KEYUP, &W::OnKeyUp>(),
        CMsgEntry::On<WM_CHAR, &W::OnChar>(),
        CMsgEntry::On<WM_SETCURSOR, &W::OnSetCursor>(),
        CMsgEntry::On<WM_SETFOCUS, &W::OnSetFocus>(),
        CMsgEntry::On<WM_KILLFOCUS, &W::OnKillFocus>(),
        CMsgEntry::On<WM_SYSCOMMAND, &W::OnSysCommand>(),
        CMsgEntry::On<WM_GETDLGCODE, &W::OnGetDlgCode>(),
        CMsgEntry::Registered<&W::OnControllerMessage>(WM_CONTROLLER_MESSAGE),
        CMsgEntry::Registered<&W::OnSpaceWareMessage>(WM_SPACEWARE_MESSAGE),
    };
    // Static because its address is returned and must outlive the call. T's own map goes in as
    // well, which keeps the base class's handlers reachable.
    static const CMessageMap map{T::GetMessageMap(), entries};
    return &map;
}

template <class T>
BOOL XControllableWnd<T>::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (IsInputEnabled())
    {
        // The controller is asked first; a non-zero answer ends the handling, and only a refusal
        // lets T see the notification.
        if (const BOOL handled = m_pController->OnNotify(wParam, lParam, pResult))
            return handled;
    }
    return T::OnNotify(wParam, lParam, pResult);
}

template <class T>
int XControllableWnd<T>::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // T's result is returned unchanged, so -1 still aborts the creation of the window. The device
    // is opened either way.
    const int result = T::OnCreate(lpCreateStruct);
    // A missing application object or a null name turns into an empty string.
    const CWinApp* app = AfxGetApp();
    m_hSpaceMouseDevice = CSpaceMouseRegistration::Instance().Open(
        this->m_hWnd, app && app->m_pszAppName ? app->m_pszAppName : "");
    return result;
}

template <class T>
void XControllableWnd<T>::OnDestroy()
{
    // Closed while the window handle that was given to Open is still valid, before T handles the
    // destruction.
    CSpaceMouseRegistration::Instance().Close(m_hSpaceMouseDevice);
    T::OnDestroy();
}

// Takes the focus even when input is disabled, so that the following keys come to this window.
// SetFocus sends its focus messages at once, so a focus change reaches the controller before the
// click does.
template <class T>
void XControllableWnd<T>::OnLButtonDown(UINT nFlags, CPoint point)
{
    ::SetFocus(this->m_hWnd);
    if (IsInputEnabled())
        m_pController->OnLButtonDown(nFlags, point.x, point.y);
    // The "this->" is needed because T is a template parameter: the compiler does not look up a
    // plain Default() in a dependent base.
    this->Default();
}

// No SetFocus here: Windows sends down, up, double click, up, so the first press has already taken
// the focus.
template <class T>
void XControllableWnd<T>::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (IsInputEnabled())
        m_pController->OnLButtonDblClk(nFlags, point.x, point.y);
    this->Default();
}

// The enabled state is tested per message, so a controller enabled between press and release gets
// the release without its press.
template <class T>
void XControllableWnd<T>::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (IsInputEnabled())
        m_pController->OnLButtonUp(nFlags, point.x, point.y);
    this->Default();
}

template <class T>
void XControllableWnd<T>::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (IsInputEnabled())
        m_pController->OnRButtonDown(nFlags, point.x, point.y);
    this->Default();
}

template <class T>
void XControllableWnd<T>::OnRButtonDblClk(UINT nFlags, CPoint point)
{
    if (IsInputEnabled())
        m_pController->OnRButtonDblClk(nFlags, point.x, point.y);
    this->Default();
}

template <class T>
void XControllableWnd<T>::OnRButtonUp(UINT nFlags, CPoint point)
{
    if (IsInputEnabled())
        m_pController->OnRButtonUp(nFlags, point.x, point.y);
    // DefWindowProc answers a right button release with WM_CONTEXTMENU, so the controller has
    // finished with the release before a context menu is requested.
    this->Default();
}

template <class T>
void XControllableWnd<T>::OnMButtonDown(UINT nFlags, CPoint point)
{
    ::SetFocus(this->m_hWnd);
    if (IsInputEnabled())
        m_pController->OnMButtonDown(nFlags, point.x, point.y);
    this->Default();
}

template <class T>
void XControllableWnd<T>::OnMButtonDblClk(UINT nFlags, CPoint point)
{
    if (IsInputEnabled())
        m_pController->OnMButtonDblClk(nFlags, point.x, point.y);
    this->Default();
}

template <class T>
void XControllableWnd<T>::OnMButtonUp(UINT nFlags, CPoint point)
{
    if (IsInputEnabled())
        m_pController->OnMButtonUp(nFlags, point.x, point.y);
    this->Default();
}

template <class T>
void XControllableWnd<T>::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_pController)
    {
        // Refreshed even when the position is unchanged and the move itself is not passed on.
        UpdateCursor();
        // Windows also sends WM_MOUSEMOVE when the mouse has not moved. Two messages at (10, 20)
        // give the controller one call; a third at (11, 20) gives another. A change in nFlags
        // alone is not passed on.
        if (point.x != m_lastMouseX || point.y != m_lastMouseY)
        {
            m_pController->OnMouseMove(nFlags, point.x, point.y);
            m_lastMouseX = point.x;
            m_lastMouseY = point.y;
        }
    }
    this->Default();
}

template <class T>
BOOL XControllableWnd<T>::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    if (IsInputEnabled() && m_pController->OnMouseWheel(nFlags, zDelta, pt.x, pt.y))
        return TRUE;
    // A wheel turn the controller did not use goes on to default processing, where DefWindowProc
    // hands it to the parent window.
    return static_cast<BOOL>(this->Default());
}

// One keystroke can reach the controller twice, as a key and as a character: typing a small "a"
// gives OnKeyDown with 0x41 and then OnChar with 0x61.
template <class T>
void XControllableWnd<T>::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (IsInputEnabled())
        m_pController->OnKeyDown(nChar, nRepCnt, nFlags);
    this->Default();
}

template <class T>
void XControllableWnd<T>::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (IsInputEnabled())
        m_pController->OnKeyUp(nChar, nRepCnt, nFlags);
    this->Default();
}

template <class T>
void XControllableWnd<T>::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (IsInputEnabled())
        m_pController->OnChar(nChar, nRepCnt, nFlags);
    this->Default();
}

template <class T>
BOOL XControllableWnd<T>::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // TRUE stops here, since default processing would put the window class's cursor over the one
    // just set.
    if (m_pController && m_pController->OnSetCursor(pWnd, nHitTest, message))
        return TRUE;
    return static_cast<BOOL>(this->Default());
}

template <class T>
void XControllableWnd<T>::OnSetFocus(CWnd* pOldWnd)
{
    if (m_pController)
        m_pController->OnSetFocus(pOldWnd);
    // Calls T's handler instead of Default, so whatever T does on gaining the focus is kept.
    T::OnSetFocus(pOldWnd);
}

template <class T>
void XControllableWnd<T>::OnKillFocus(CWnd* pNewWnd)
{
    if (m_pController)
        m_pController->OnKillFocus(pNewWnd);
    this->Default();
}

template <class T>
void XControllableWnd<T>::OnSysCommand(UINT nID, LPARAM lParam)
{
    // The controller only hears of the command; Default then carries it out, for example closing
    // or resizing the window.
    if (m_pController)
        m_pController->OnSysCommand(nID, lParam);
    this->Default();
}

// Without this answer a dialog would use Tab, the arrows and Enter for its own navigation, and
// OnKeyDown would not see them.
template <class T>
UINT XControllableWnd<T>::OnGetDlgCode()
{
    // Dialogs and frames pass every key on to the window.
    return DLGC_WANTALLKEYS;
}

template <class T>
LRESULT XControllableWnd<T>::OnControllerMessage(WPARAM wParam, LPARAM lParam)
{
    // Without a controller the sender gets 0, the same answer as from a controller that does not
    // override the handler.
    return m_pController ? m_pController->OnControllerMessage(wParam, lParam) : 0;
}

template <class T>
LRESULT XControllableWnd<T>::OnSpaceWareMessage(WPARAM wParam, LPARAM lParam)
{
    CSpaceMouseRegistration& spaceMouse = CSpaceMouseRegistration::Instance();
    SpaceMouse::Event event{};
    // When no event can be read from the message, nothing is called, yet the sender still gets 1.
    if (spaceMouse.GetEvent(m_hSpaceMouseDevice, WM_SPACEWARE_MESSAGE, wParam, lParam, event))
    {
        if (event.type == SpaceMouse::kButtonEvent)
        {
            // Other buttons of the device are dropped.
            if (spaceMouse.ButtonPressed(event) == SpaceMouse::kResetButton)
                OnSpaceMouseButton();
        }
        else if (event.type == SpaceMouse::kMotionEvent)
        {
            // The first three axes are the translation, the last three the rotation.
            const long* a = event.axes;
            OnSpaceMouseMotion(a[0], a[1], a[2], a[3], a[4], a[5]);
        }
    }
    return 1;
}

// The member definitions live in this source file, so these two lines generate the code that the
// header's extern declarations promise. Another T needs a line in both places, or linking fails.
template class XControllableWnd<CWnd>;
template class XControllableWnd<CView>;
