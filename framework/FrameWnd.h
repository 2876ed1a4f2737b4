#pragma once
// CFrameWnd: a top-level (or child) frame around views and control bars. It
// loads its menu, accelerators, icon and title from one resource id, lays
// out its control bars and gives the rest of its client area to the view (or
// splitter) with id AFX_IDW_PANE_FIRST, and routes commands: first to the
// active view (which passes them to its document), then to itself, then to
// the application. Idle processing keeps its title in step with the active
// document; menu items whose command nobody handles are disabled when a menu
// opens. Frames live on the heap and delete themselves with their window.

#include "framework/CommandIds.h"
#include "framework/Handles.h"
#include "framework/String.h"
#include "framework/Types.h"
#include "framework/Wnd.h"

#include <windows.h>

class CDocument;
class CView;
struct CPrintPreviewState;

// Frame styles, in the low word that the system leaves to the class.
// The title shows the active document's name.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000L;
// ... before the frame's own title ("Untitled - Kestrin").
constexpr DWORD FWS_PREFIXTITLE = 0x00004000L;
constexpr DWORD FWS_SNAPTOBARS = 0x00002000L;

class CFrameWnd : public CWnd
{
    DECLARE_DYNCREATE(CFrameWnd)

public:
    // Lets the system choose the place and size.
    static const CRect rectDefault;

    CFrameWnd() noexcept = default;
    ~CFrameWnd() override;

    // Creates the frame with a menu loaded from lpszMenuName (null: none)
    // and the creation context that OnCreateClient uses for the views.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                        DWORD dwStyle = WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                        CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
                        DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
    // Creates the frame from the resources with id nIDResource: the title
    // is the first line of that string, the menu, accelerator table and icon
    // carry the same id (each may be missing).
    virtual BOOL LoadFrame(UINT nIDResource,
                           DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    BOOL LoadAccelTable(LPCTSTR lpszResourceName);

    // The view that gets commands first, and its document.
    [[nodiscard]] virtual CView* GetActiveView() const;
    // Makes pViewNew (a descendant of this frame, or null) the active view;
    // with bNotify both views hear OnActivateView and the new one takes the
    // focus.
    virtual void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    [[nodiscard]] virtual CDocument* GetActiveDocument();
    [[nodiscard]] virtual CFrameWnd* GetActiveFrame() { return this; }

    // Shows the frame (nCmdShow -1: as it is, or normal when hidden) and
    // brings it to the top.
    virtual void ActivateFrame(int nCmdShow = -1);
    // After a document was made or opened: a view becomes active when none
    // is, every descendant view gets WM_INITIALUPDATE, the title follows the
    // document and, with bMakeVisible, the frame is shown.
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);

    // Lays out the control bars and the pane (RepositionBars).
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    // Lays out at the next idle time instead of now.
    void DelayRecalcLayout(BOOL bNotify = TRUE);

    // The window text from the frame's title and, with FWS_ADDTOTITLE, the
    // active document's title.
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void UpdateFrameTitleForDocument(LPCTSTR lpszDocName);
    void SetTitle(LPCTSTR lpszTitle);
    [[nodiscard]] CString GetTitle() const;

    // The message bar (the status bar, AFX_IDW_STATUS_BAR) shows the text.
    void SetMessageText(LPCTSTR lpszText);
    void SetMessageText(UINT nID);
    [[nodiscard]] virtual CWnd* GetMessageBar();

    // Print preview takes the frame over while bPreview; the base keeps
    // nothing else to do (the preview of the printing code arranges itself).
    virtual void OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState);
    [[nodiscard]] BOOL IsInPreviewMode() const noexcept { return m_bPreviewMode; }

    // Creates the views of the creation context; the base makes one view of
    // m_pNewViewClass with id AFX_IDW_PANE_FIRST when the context names one.
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    // The accelerator table that PreTranslateMessage translates with.
    [[nodiscard]] virtual HACCEL GetDefaultAccelerator();

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // Disable menu items whose command has no handler when the menu opens.
    BOOL m_bAutoMenuEnable = TRUE;
    // The frame's own title (the first line of the resource string).
    CString m_strTitle;
    // The menu LoadFrame loaded; owned by the window while it has it.
    HMENU m_hMenuDefault = nullptr;
    HACCEL m_hAccelTable = nullptr;
    // Space reposExtra keeps free around the pane.
    CRect m_rectBorder;

    // What idle processing still has to do.
    enum IdleFlags : int
    {
        idleMenu = 1,
        idleTitle = 2,
        idleNotify = 4,
        idleLayout = 8
    };
    int m_nIdleFlags = 0;

protected:
    // Frames are made with new and go with their window.
    void PostNcDestroy() override;
    [[nodiscard]] const CMessageMap* GetMessageMap() const override;

    int OnCreate(LPCREATESTRUCT lpcs);
    // Asks the active document whether it may go (it saves or keeps its
    // changes), then destroys the frame.
    void OnClose();
    void OnDestroy();
    void OnSize(UINT nType, int cx, int cy);
    void OnSetFocus(CWnd* pOldWnd);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    // Opens each dropped file through the application.
    void OnDropFiles(HDROP hDropInfo);
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    // wParam a string id (its first line), or 0 with the text in lParam.
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    // The idle text again (wParam its string id, 0 for AFX_IDS_IDLEMESSAGE).
    LRESULT OnPopMessageString(WPARAM wParam, LPARAM lParam);

    BOOL m_bPreviewMode = FALSE;

private:
    CView* m_pViewActive = nullptr;
    // The menu LoadFrame loaded, when the window did not take it.
    kst::UniqueMenu m_ownedMenu;
    // The id of the menu item the message bar describes (0: idle text).
    UINT m_nIDTracking = 0;
};
