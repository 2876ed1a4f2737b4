#pragma once
// CWnd: the framework's object for a Win32 window. A window made through
// Create/CreateEx is attached to its object before its first message arrives
// (the window is subclassed as the system creates it), so that WM_CREATE and
// everything after it reach the object's message table (framework/MessageMap.h).
// Windows the framework did not make (dialog controls, windows of other
// code) are attached by SubclassWindow, or only looked at through FromHandle.
//
// Each thread keeps its own map from window handles to objects: a window's
// object is found only on the thread that owns the window. Objects that
// FromHandle makes for windows without one are temporary: the thread deletes
// them when it next becomes idle, so they must not be kept.
//
// Ownership: a CWnd does not own its object's lifetime beyond the window. The
// window is destroyed with the object when the object goes first; an object
// that should go with its window deletes itself in PostNcDestroy (views and
// frames do).

#include "framework/CmdTarget.h"
#include "framework/CreateContext.h"
#include "framework/MessageMap.h"
#include "framework/String.h"
#include "framework/Types.h"

#include <windows.h>

class CDC;
class CDataExchange;
class CDocument;
class CDocTemplate;
class CFont;
class CFrameWnd;
class CMenu;
class CScrollBar;
class CView;

// Messages the framework sends its own windows, in the range the system keeps
// for frameworks.
// Asks a control bar for its place: lParam is the AFX_SIZEPARENTPARAMS of
// the layout; the bar takes its space from rect and moves itself.
constexpr UINT WM_SIZEPARENT = WM_AFXFIRST + 1;
// Shows a message in the frame's message bar: wParam a string id, or 0 with
// lParam the text.
constexpr UINT WM_SETMESSAGESTRING = WM_AFXFIRST + 2;
// Idle time: the window updates its user-interface items through CCmdUI;
// wParam is bDisableIfNoHandler.
constexpr UINT WM_IDLEUPDATECMDUI = WM_AFXFIRST + 3;
// A view's document is new or has been opened: CView::OnInitialUpdate.
constexpr UINT WM_INITIALUPDATE = WM_AFXFIRST + 4;
// Takes back the text that WM_SETMESSAGESTRING replaced (wParam the id of the
// idle text to show).
constexpr UINT WM_POPMESSAGESTRING = WM_AFXFIRST + 5;

// Window ids that the framework lays out.
constexpr UINT AFX_IDW_CONTROLBAR_FIRST = 0xE800;
constexpr UINT AFX_IDW_CONTROLBAR_LAST = 0xE8FF;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
constexpr UINT AFX_IDW_REBAR = 0xE804;
constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B;
constexpr UINT AFX_IDW_DOCKBAR_LEFT = 0xE81C;
constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 0xE81D;
constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 0xE81E;
// The view, or the splitter holding the views, fills what the bars leave.
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr UINT AFX_IDW_PANE_LAST = 0xE9FF;

// The style of a view the frame creates: a child with a sunken edge.
constexpr DWORD AFX_WS_DEFAULT_VIEW = WS_CHILD | WS_VISIBLE | WS_BORDER;

// The layout that RepositionBars hands each bar with WM_SIZEPARENT. A bar
// takes its height (or width) from rect, adds its size to sizeTotal, and
// moves itself to the place it took through AfxRepositionWindow. With a null
// hDWP the layout only measures.
struct AFX_SIZEPARENTPARAMS
{
    HDWP hDWP;
    RECT rect;
    SIZE sizeTotal;
    // Bars stretch across the whole width (height) rather than keeping their
    // own length.
    BOOL bStretch;
};

// Moves hWnd to lpRect (in its parent's client coordinates) as part of the
// layout: deferred when the layout defers, not at all when it only measures.
void AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect);

class CWnd : public CCmdTarget
{
    DECLARE_DYNCREATE(CWnd)

public:
    CWnd() noexcept = default;
    // Destroys the window when this object is the one attached to it on the
    // calling thread; a handle only stored in m_hWnd is left alone.
    ~CWnd() override;

    // The window this object stands for; null while none is attached.
    [[nodiscard]] HWND GetSafeHwnd() const noexcept { return m_hWnd; }
    operator HWND() const noexcept { return GetSafeHwnd(); }

    // Handle map of the calling thread. FromHandle answers the attached
    // object, or a temporary one (see above); null for a null handle.
    [[nodiscard]] static CWnd* FromHandle(HWND hWnd);
    [[nodiscard]] static CWnd* FromHandlePermanent(HWND hWnd);
    // Deletes the calling thread's temporary objects (idle processing does).
    static void DeleteTempMap();

    // Makes this object the window's own on the calling thread without
    // touching its messages; FALSE when either is attached already.
    [[nodiscard]] BOOL Attach(HWND hWndNew);
    HWND Detach();
    // Attaches the window and sends its messages through this object's
    // table; the window's own procedure does whatever the table leaves.
    [[nodiscard]] BOOL SubclassWindow(HWND hWnd);
    [[nodiscard]] BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    // Gives the window its own procedure back and detaches it.
    HWND UnsubclassWindow();

    // Creation. A child gets nID as its id; pContext is the creation
    // parameter (CREATESTRUCT::lpCreateParams). FALSE when the window could
    // not be made (also when its WM_CREATE refused).
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd, UINT nID,
                        CCreateContext* pContext = nullptr);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                          DWORD dwStyle, int x, int y, int nWidth, int nHeight, HWND hWndParent,
                          HMENU nIDorHMenu, LPVOID lpParam = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                  const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    // Lets the class adjust class, styles and place before the window is
    // made; a null class becomes the framework's plain window class.
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // Called after SubclassWindow attached a window that existed already.
    virtual void PreSubclassWindow();
    virtual BOOL DestroyWindow();
    // The last call for the window, after WM_NCDESTROY; the object is
    // detached already. Objects that live on the heap for their window
    // delete themselves here.
    virtual void PostNcDestroy();

    // Message processing. WindowProc is where every message starts; OnWndMsg
    // dispatches through the tables; what they leave goes to DefWindowProc,
    // the window's own procedure.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The default processing of the message being handled.
    LRESULT Default();
    // The message the calling thread's windows are handling (the last one
    // sent, for nested messages the innermost).
    [[nodiscard]] static const MSG* GetCurrentMessage();

    // WM_COMMAND: a control's notification is first reflected to the
    // control; then the command goes through OnCmdMsg. A menu or accelerator
    // command whose update handler disabled it does not run.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // WM_NOTIFY: reflected to the control first, then this class's Notify
    // entries.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A message this control made its parent receive; the base looks for a
    // reflected entry in this control's table. TRUE when handled here, and
    // then the parent does nothing more.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    // Keyboard and mouse messages before they are dispatched; TRUE stops
    // them. The thread asks each window from the message's target up to its
    // main window (WalkPreTranslateTree).
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);

    // Data exchange with the controls of a dialog or form.
    virtual void DoDataExchange(CDataExchange* pDX);
    // From the controls into the members with TRUE (FALSE when a value was
    // refused; the control with the bad value then has the focus), into the
    // controls with FALSE.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // Family.
    [[nodiscard]] CWnd* GetParent() const;
    CWnd* SetParent(CWnd* pWndNewParent);
    [[nodiscard]] CWnd* GetOwner() const;
    // The nearest frame among the ancestors (not this window).
    [[nodiscard]] CFrameWnd* GetParentFrame() const;
    // The outermost frame among this window and its ancestors.
    [[nodiscard]] CFrameWnd* GetTopLevelFrame() const;
    [[nodiscard]] CWnd* GetTopLevelParent() const;
    [[nodiscard]] CWnd* GetDlgItem(int nID) const;
    // The first descendant with the id, depth first; with bOnlyPerm only
    // attached windows count.
    [[nodiscard]] CWnd* GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;
    [[nodiscard]] CWnd* GetWindow(UINT nCmd) const;
    [[nodiscard]] CWnd* GetTopWindow() const;
    [[nodiscard]] BOOL IsChild(const CWnd* pWnd) const;
    [[nodiscard]] int GetDlgCtrlID() const;
    int SetDlgCtrlID(int nID);
    // Sends the message to every child (with bDeep to every descendant),
    // with bOnlyPerm only to attached windows.
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
                                  BOOL bDeep = TRUE, BOOL bOnlyPerm = FALSE);
    // Updates the child controls (buttons, edits ...) through CCmdUI with
    // pTarget as the command target: a button whose command nobody handles
    // is disabled when bDisableIfNoHndler.
    void UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    // Lays out the children with ids nIDFirst..nIDLast (control bars) by
    // sending each WM_SIZEPARENT, and gives what is left of the client
    // area (or of lpRectClient) to the child nIDLeftOver. With reposQuery
    // nothing moves and lpRectParam receives the rectangle left; with
    // reposExtra lpRectParam holds borders kept free around the left-over
    // window.
    enum RepositionFlags : UINT
    {
        reposDefault = 0,
        reposQuery = 1,
        reposExtra = 2,
        reposNoPosLeftOver = 0x8000
    };
    void RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag = reposDefault,
                        LPRECT lpRectParam = nullptr, LPCRECT lpRectClient = nullptr,
                        BOOL bStretch = TRUE);

    // Styles.
    [[nodiscard]] DWORD GetStyle() const;
    [[nodiscard]] DWORD GetExStyle() const;
    // nFlags: SWP_ flags for a SetWindowPos after the change (0: none).
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);

    // State and place.
    BOOL ShowWindow(int nCmdShow);
    [[nodiscard]] BOOL IsWindowVisible() const;
    [[nodiscard]] BOOL IsWindowEnabled() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    [[nodiscard]] BOOL IsIconic() const;
    [[nodiscard]] BOOL IsZoomed() const;
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    // pWndInsertAfter: a window, or &wndTop, &wndBottom, &wndTopMost,
    // &wndNoTopMost (or null with SWP_NOZORDER).
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    void BringWindowToTop();
    BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const;
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl);
    void GetClientRect(LPRECT lpRect) const;
    void GetWindowRect(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;

    // Painting.
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, HRGN hrgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);

    // Input.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);
    CWnd* SetCapture();
    [[nodiscard]] static CWnd* GetCapture();
    CWnd* SetFocus();
    [[nodiscard]] static CWnd* GetFocus();
    CWnd* SetActiveWindow();
    BOOL SetForegroundWindow();
    [[nodiscard]] static CWnd* GetActiveWindow();
    [[nodiscard]] static CWnd* GetForegroundWindow();
    [[nodiscard]] static CWnd* GetDesktopWindow();
    void DragAcceptFiles(BOOL bAccept = TRUE);

    // Messages.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // Text and font.
    void SetWindowText(LPCTSTR lpszString);
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    [[nodiscard]] int GetWindowTextLength() const;
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    [[nodiscard]] HFONT GetFontHandle() const;
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK);

    // Dialog items.
    void SetDlgItemText(int nID, LPCTSTR lpszString);
    int GetDlgItemText(int nID, CString& rString) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
    void CheckDlgButton(int nIDButton, UINT nCheck);
    [[nodiscard]] UINT IsDlgButtonChecked(int nIDButton) const;

    // The window's menu; the menu object is temporary (see CMenu::FromHandle).
    [[nodiscard]] CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* pMenu);
    void DrawMenuBar();

    // The places SetWindowPos puts a window in the z-order.
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    HWND m_hWnd = nullptr;

protected:
    // The class's message table; the base has no entries.
    [[nodiscard]] virtual const CMessageMap* GetMessageMap() const;

    // Handlers that only run the default processing, for derived classes to
    // chain to (T::OnCreate(lpcs) in a handler of their own).
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnNcDestroy();
    void OnClose();
    void OnSize(UINT nType, int cx, int cy);
    void OnMove(int x, int y);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnTimer(UINT_PTR nIDEvent);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnRButtonUp(UINT nFlags, CPoint point);
    void OnRButtonDblClk(UINT nFlags, CPoint point);
    void OnMButtonDown(UINT nFlags, CPoint point);
    void OnMButtonUp(UINT nFlags, CPoint point);
    void OnMButtonDblClk(UINT nFlags, CPoint point);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnSetFocus(CWnd* pOldWnd);
    void OnKillFocus(CWnd* pNewWnd);
    void OnCaptureChanged(CWnd* pWnd);
    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    void OnDropFiles(HDROP hDropInfo);
    void OnSysColorChange();
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    UINT OnGetDlgCode();
    void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    void OnContextMenu(CWnd* pWnd, CPoint pos);
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    LRESULT OnNcHitTest(CPoint point);
    void OnEnable(BOOL bEnable);
    void OnCancelMode();

private:
    friend struct CWndAccess;

    // The z-order places above.
    explicit CWnd(HWND hWndPlace) noexcept : m_hWnd(hWndPlace) {}

    // The window's own procedure, called for what the tables leave.
    WNDPROC m_pfnSuper = nullptr;
};

// Hands a message straight to the window's object (as the system would, but
// without a trip through the queue or the system): the current message, the
// tables, default processing and the end of the window after WM_NCDESTROY.
LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0);

// A window class registered for the framework with these traits (once per
// combination). The name is in a buffer of the calling thread that the next
// call overwrites: copy it to keep it. hCursor etc. may be null.
[[nodiscard]] LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr,
                                          HBRUSH hbrBackground = nullptr, HICON hIcon = nullptr);

// The module whose window classes the framework registers: the executable.
[[nodiscard]] HINSTANCE AfxGetInstanceHandle() noexcept;

namespace kst::detail
{
// The framework's class of frames and views, registered on first use: double
// clicks, redrawn when resized, the window colour as background. With an icon
// id the class carries that icon (the name is then AfxRegisterWndClass's).
[[nodiscard]] LPCTSTR FrameOrViewClass(UINT nIDIcon = 0);

// While it lives, the next window the calling thread creates is attached to
// pWnd as the system creates it, before its first message, and its messages
// go through pWnd's tables. For creation calls other than CWnd::CreateEx
// (dialogs from templates).
class WindowCreationScope
{
public:
    explicit WindowCreationScope(CWnd* pWnd) noexcept;
    ~WindowCreationScope();
    WindowCreationScope(const WindowCreationScope&) = delete;
    WindowCreationScope& operator=(const WindowCreationScope&) = delete;

    // Whether a window was attached to the object: it then heard (or will
    // hear) PostNcDestroy through its window even when creation failed.
    [[nodiscard]] bool Attached() const noexcept;

private:
    CWnd* m_pWnd;
    CWnd* m_previous;
};
} // namespace kst::detail
