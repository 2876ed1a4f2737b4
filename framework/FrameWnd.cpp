#include "framework/FrameWnd.h"

#include "framework/PreviewView.h"

#include "framework/CreateObjectAs.h"
#include "framework/Document.h"
#include "framework/Menu.h"
#include "framework/ResourceHandle.h"
#include "framework/View.h"
#include "framework/WinApp.h"

#include <shellapi.h>

#include <vector>

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

namespace
{

// The extent from one edge to the other. rectDefault's width and height
// wrap round to CW_USEDEFAULT, as the system expects of an unset size.
int Extent(LONG from, LONG to) noexcept
{
    return static_cast<int>(static_cast<unsigned long>(to) - static_cast<unsigned long>(from));
}

// The text before the first line break of string nID; empty when missing.
CString FirstLineOfString(UINT nID)
{
    CString text;
    if (!text.LoadString(nID))
        return {};
    const int nBreak = text.Find('\n');
    return nBreak < 0 ? text : text.Left(nBreak);
}

} // namespace

CFrameWnd::~CFrameWnd() = default;

const CMessageMap* CFrameWnd::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_CREATE, &CFrameWnd::OnCreate>(),
        CMsgEntry::On<WM_CLOSE, &CFrameWnd::OnClose>(),
        CMsgEntry::On<WM_DESTROY, &CFrameWnd::OnDestroy>(),
        CMsgEntry::On<WM_SIZE, &CFrameWnd::OnSize>(),
        CMsgEntry::On<WM_SETFOCUS, &CFrameWnd::OnSetFocus>(),
        CMsgEntry::On<WM_ERASEBKGND, &CFrameWnd::OnEraseBkgnd>(),
        CMsgEntry::On<WM_ACTIVATE, &CFrameWnd::OnActivate>(),
        CMsgEntry::On<WM_INITMENUPOPUP, &CFrameWnd::OnInitMenuPopup>(),
        CMsgEntry::On<WM_MENUSELECT, &CFrameWnd::OnMenuSelect>(),
        CMsgEntry::On<WM_DROPFILES, &CFrameWnd::OnDropFiles>(),
        CMsgEntry::On<WM_IDLEUPDATECMDUI, &CFrameWnd::OnIdleUpdateCmdUI>(),
        CMsgEntry::On<WM_SETMESSAGESTRING, &CFrameWnd::OnSetMessageString>(),
        CMsgEntry::On<WM_POPMESSAGESTRING, &CFrameWnd::OnPopMessageString>(),
    };
    static const CMessageMap map{CWnd::GetMessageMap(), entries};
    return &map;
}

// Creation ------------------------------------------------------------------

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                       const RECT& rect, CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle,
                       CCreateContext* pContext)
{
    if (lpszWindowName != nullptr)
        m_strTitle = lpszWindowName;
    HMENU hMenu = nullptr;
    if (lpszMenuName != nullptr)
    {
        hMenu = ::LoadMenuA(AfxGetResourceHandle(), lpszMenuName);
        if (hMenu == nullptr)
        {
            PostNcDestroy();
            return FALSE;
        }
        m_ownedMenu.reset(hMenu);
    }
    m_hMenuDefault = hMenu;
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                  Extent(rect.left, rect.right), Extent(rect.top, rect.bottom),
                  pParentWnd != nullptr ? pParentWnd->GetSafeHwnd() : nullptr, hMenu, pContext))
        return FALSE;
    // The window destroys the menu it carries.
    if (hMenu != nullptr && ::GetMenu(m_hWnd) == hMenu)
        (void)m_ownedMenu.release();
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext)
{
    m_strTitle = FirstLineOfString(nIDResource);
    const HINSTANCE hResources = AfxGetResourceHandle();
    LPCTSTR lpszMenuName = nullptr;
    if (::FindResourceA(hResources, MAKEINTRESOURCEA(nIDResource), RT_MENU))
        lpszMenuName = MAKEINTRESOURCEA(nIDResource);
    const CString strTitle = m_strTitle;
    // The class name lives in a buffer the next registration overwrites:
    // the frame is made before anything else registers.
    LPCTSTR lpszClass = kst::detail::FrameOrViewClass(nIDResource);
    if (!Create(lpszClass, strTitle, dwDefaultStyle, rectDefault, pParentWnd, lpszMenuName, 0,
                pContext))
        return FALSE;
    if (::FindResourceA(hResources, MAKEINTRESOURCEA(nIDResource), RT_ACCELERATOR))
        LoadAccelTable(MAKEINTRESOURCEA(nIDResource));
    // Without a document the frame's own windows still get their first
    // update here.
    if (pContext == nullptr)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

BOOL CFrameWnd::LoadAccelTable(LPCTSTR lpszResourceName)
{
    if (m_hAccelTable != nullptr)
        return FALSE;
    // Accelerator tables of resources go with the module.
    m_hAccelTable = ::LoadAcceleratorsA(AfxGetResourceHandle(), lpszResourceName);
    return m_hAccelTable != nullptr;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == nullptr)
        cs.lpszClass = kst::detail::FrameOrViewClass();
    if (cs.style & FWS_ADDTOTITLE)
        cs.style |= FWS_PREFIXTITLE;
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    auto* pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    if (!OnCreateClient(lpcs, pContext))
        return -1;
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext != nullptr && pContext->m_pNewViewClass != nullptr)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    if (pContext == nullptr || pContext->m_pNewViewClass == nullptr)
        return nullptr;
    std::unique_ptr<CWnd> view = CreateObjectAs<CWnd>(pContext->m_pNewViewClass);
    if (view == nullptr)
        return nullptr;
    // The view deletes itself when its window goes (PostNcDestroy).
    CWnd* const pView = view.release();
    // A view that fails to be made has deleted itself.
    if (!pView->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID,
                       pContext))
        return nullptr;
    return pView;
}

void CFrameWnd::PostNcDestroy()
{
    delete this;
}

// Views and documents ---------------------------------------------------------

CView* CFrameWnd::GetActiveView() const
{
    return m_pViewActive;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld)
        return;
    // No view is active while the two hear of the change.
    m_pViewActive = nullptr;
    if (bNotify && pViewOld != nullptr)
        pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    m_pViewActive = pViewNew;
    if (bNotify && pViewNew != nullptr)
        pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* pView = GetActiveView();
    return pView != nullptr ? pView->GetDocument() : nullptr;
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    if (nCmdShow == -1)
    {
        if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    if (nCmdShow != -1)
        ShowWindow(nCmdShow);
    BringWindowToTop();
}

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL bMakeVisible)
{
    CView* pView = GetActiveView();
    if (pView == nullptr)
    {
        pView = dynamic_cast<CView*>(GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
        if (pView != nullptr)
            SetActiveView(pView, FALSE);
    }
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    if (bMakeVisible)
    {
        // The main window shows itself as the program was started (once).
        int nCmdShow = -1;
        if (CWinApp* pApp = AfxGetApp(); pApp != nullptr && pApp->m_pMainWnd == this)
        {
            nCmdShow = pApp->m_nCmdShow;
            pApp->m_nCmdShow = -1;
        }
        ActivateFrame(nCmdShow);
        if (CView* pActive = GetActiveView())
            pActive->OnActivateView(TRUE, pActive, pActive);
    }
    OnUpdateFrameTitle(TRUE);
}

// Layout --------------------------------------------------------------------

void CFrameWnd::RecalcLayout(BOOL)
{
    m_nIdleFlags &= ~idleLayout;
    if (m_hWnd == nullptr)
        return;
    CRect rectBorder = m_rectBorder;
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &rectBorder);
}

void CFrameWnd::DelayRecalcLayout(BOOL)
{
    m_nIdleFlags |= idleLayout;
}

void CFrameWnd::OnSize(UINT nType, int, int)
{
    Default();
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

// Title and message bar -----------------------------------------------------

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (m_hWnd == nullptr || (GetStyle() & FWS_ADDTOTITLE) == 0)
        return;
    CDocument* pDoc = GetActiveDocument();
    UpdateFrameTitleForDocument(bAddToTitle && pDoc != nullptr ? LPCTSTR(pDoc->GetTitle())
                                                               : nullptr);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName)
{
    CString text;
    const bool bDoc = lpszDocName != nullptr && *lpszDocName != '\0';
    if (!bDoc)
        text = m_strTitle;
    else if (GetStyle() & FWS_PREFIXTITLE)
    {
        text = lpszDocName;
        if (!m_strTitle.IsEmpty())
            text += " - " + m_strTitle;
    }
    else
    {
        text = m_strTitle;
        if (!text.IsEmpty())
            text += " - ";
        text += lpszDocName;
    }
    // Only a change is written, so that idle updates do not flicker.
    CString current;
    GetWindowText(current);
    if (current != text)
        SetWindowText(text);
}

void CFrameWnd::SetTitle(LPCTSTR lpszTitle)
{
    m_strTitle = lpszTitle != nullptr ? lpszTitle : "";
}

CString CFrameWnd::GetTitle() const
{
    return m_strTitle;
}

CWnd* CFrameWnd::GetMessageBar()
{
    return GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE);
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText)
{
    SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(lpszText));
}

void CFrameWnd::SetMessageText(UINT nID)
{
    SendMessage(WM_SETMESSAGESTRING, nID, 0);
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    CWnd* pBar = GetMessageBar();
    if (pBar == nullptr)
        return 0;
    // A string id stands for the prompt before its line break (the rest is
    // the tool tip).
    CString text;
    if (wParam != 0)
        text = FirstLineOfString(static_cast<UINT>(wParam));
    else if (lParam != 0)
        text = reinterpret_cast<LPCTSTR>(lParam);
    pBar->SetWindowText(text);
    return 0;
}

LRESULT CFrameWnd::OnPopMessageString(WPARAM wParam, LPARAM)
{
    return OnSetMessageString(wParam != 0 ? wParam : AFX_IDS_IDLEMESSAGE, 0);
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    // The menu closed: the message bar shows its idle text again.
    if (nFlags == 0xFFFF && hSysMenu == nullptr)
    {
        if (m_nIDTracking != 0)
            SendMessage(WM_POPMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
        m_nIDTracking = 0;
        return;
    }
    if ((nFlags & (MF_POPUP | MF_SEPARATOR | MF_SYSMENU)) != 0 || nItemID == 0)
        return;
    m_nIDTracking = nItemID;
    SetMessageText(nItemID);
}

// Commands ------------------------------------------------------------------

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The active view first (it passes on to its document), then the frame
    // itself, then the application.
    if (CView* pView = GetActiveView();
        pView != nullptr && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWinApp* pApp = AfxGetApp();
        pApp != nullptr && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return FALSE;
}

HACCEL CFrameWnd::GetDefaultAccelerator()
{
    return m_hAccelTable;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
    {
        const HACCEL hAccel = GetDefaultAccelerator();
        return hAccel != nullptr && ::TranslateAcceleratorA(m_hWnd, hAccel, pMsg);
    }
    return FALSE;
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu)
{
    if (bSysMenu || pPopupMenu == nullptr)
        return;
    const HMENU hMenu = pPopupMenu->GetSafeHmenu();
    // The count is read on every pass: an update may insert items (the
    // recent-file list does) and move the index past them.
    for (UINT nIndex = 0; static_cast<int>(nIndex) < ::GetMenuItemCount(hMenu); ++nIndex)
    {
        CMenuCmdUI state(hMenu, nIndex);
        // Separators and pop-ups stand for no command.
        if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1))
            continue;
        // The system's own commands are never taken for unhandled.
        state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
        nIndex = state.m_nIndex;
    }
}

void CFrameWnd::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState)
{
    m_bPreviewMode = bPreview;
    if (pState == nullptr || m_hWnd == nullptr)
        return;
    if (bPreview)
    {
        // The preview covers the client area alone: the bars and the pane
        // hide, and the pane lends its id to the preview.
        pState->hiddenWindows.clear();
        for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild != nullptr;
             hChild = ::GetWindow(hChild, GW_HWNDNEXT))
        {
            // Shown as far as the child is concerned, whether the frame shows yet.
            if (::GetWindowLongPtrA(hChild, GWL_STYLE) & WS_VISIBLE)
                pState->hiddenWindows.push_back(hChild);
        }
        for (HWND hChild : pState->hiddenWindows)
            ::ShowWindow(hChild, SW_HIDE);
        pState->hWndPane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
        if (pState->hWndPane != nullptr)
            ::SetWindowLongPtrA(pState->hWndPane, GWLP_ID, AFX_IDW_PANE_LAST);
    }
    else
    {
        if (pState->hWndPane != nullptr && ::IsWindow(pState->hWndPane))
            ::SetWindowLongPtrA(pState->hWndPane, GWLP_ID, AFX_IDW_PANE_FIRST);
        for (HWND hChild : pState->hiddenWindows)
        {
            if (::IsWindow(hChild))
                ::ShowWindow(hChild, SW_SHOWNA);
        }
        pState->hiddenWindows.clear();
        pState->hWndPane = nullptr;
    }
}

// Other messages -------------------------------------------------------------

void CFrameWnd::OnClose()
{
    CDocument* pDoc = GetActiveDocument();
    if (pDoc != nullptr && !pDoc->CanCloseFrame(this))
        return;

    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->m_pMainWnd == this)
    {
        // The program ends with its main window: every document goes along,
        // and with it the frames that show them, this one too.
        if (pDoc == nullptr && !pApp->SaveAllModified())
            return;
        pApp->HideApplication();
        pApp->CloseAllDocuments(FALSE);
        if (pApp->m_pMainWnd == nullptr)
            return;
    }

    // A document that goes with its windows closes itself, with its frames,
    // when this is the last frame showing it.
    if (pDoc != nullptr && pDoc->m_bAutoDelete)
    {
        bool bOtherFrame = false;
        POSITION pos = pDoc->GetFirstViewPosition();
        while (pos != nullptr && !bOtherFrame)
        {
            CView* pView = pDoc->GetNextView(pos);
            bOtherFrame = pView->GetParentFrame() != this;
        }
        if (!bOtherFrame)
        {
            pDoc->OnCloseDocument();
            return;
        }
        pDoc->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy()
{
    // The window destroys the menu it carries; one it does not carry any
    // more is ours to free.
    if (m_hMenuDefault != nullptr)
    {
        if (::GetMenu(m_hWnd) == m_hMenuDefault)
        {
            if (m_ownedMenu.get() == m_hMenuDefault)
                (void)m_ownedMenu.release();
        }
        else if (m_ownedMenu.get() != m_hMenuDefault)
            m_ownedMenu.reset(m_hMenuDefault);
    }
    m_hMenuDefault = nullptr;
    Default();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    // The frame passes the focus on to what it shows.
    if (CView* pView = GetActiveView(); pView != nullptr && pView->GetSafeHwnd() != nullptr)
        pView->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC)
{
    // The active view covers the client area and paints itself.
    if (GetActiveView() != nullptr)
        return TRUE;
    return CWnd::OnEraseBkgnd(pDC);
}

void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    if (CView* pView = GetActiveView())
    {
        if (nState != WA_INACTIVE && !bMinimized)
            pView->OnActivateView(TRUE, pView, pView);
        pView->OnActivateFrame(nState, this);
    }
}

void CFrameWnd::OnDropFiles(HDROP hDropInfo)
{
    SetActiveWindow();
    const UINT nFiles = ::DragQueryFileA(hDropInfo, 0xFFFFFFFF, nullptr, 0);
    std::vector<CString> paths;
    for (UINT nFile = 0; nFile < nFiles; ++nFile)
    {
        const UINT nLength = ::DragQueryFileA(hDropInfo, nFile, nullptr, 0);
        CString path;
        LPSTR buffer = path.GetBuffer(static_cast<int>(nLength) + 1);
        const UINT nRead = ::DragQueryFileA(hDropInfo, nFile, buffer, nLength + 1);
        path.ReleaseBuffer(static_cast<int>(nRead));
        paths.push_back(path);
    }
    // The drop is done with before the files open, which may take a while
    // and show messages.
    ::DragFinish(hDropInfo);
    if (CWinApp* pApp = AfxGetApp())
    {
        for (const CString& path : paths)
            pApp->OpenDocumentFile(path);
    }
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    if (m_nIdleFlags & idleLayout)
        RecalcLayout();
    OnUpdateFrameTitle(TRUE);
    m_nIdleFlags &= ~(idleTitle | idleMenu | idleNotify);
    return 0;
}
