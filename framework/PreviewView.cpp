/*
 * Runs a print preview from its start to its close. Start takes the job over, puts the frame into
 * preview mode, makes the window and its tool bar and begins printing; from then on painting pulls
 * what it needs, OnDraw asking GetPageRect for places and GetPageMetafile for pages, which are
 * recorded once and then replayed. The view's state is the first page, the number of pages shown,
 * the zoom step and the scroll offset. The paging and zoom commands change it and then refresh the
 * buttons, the scroll bars and the window in turn. Closing ends the job first and destroys the
 * window last, so nothing may use the object after EndPreview.
 */
#include "framework/PreviewView.h"

#include "framework/CommandIds.h"
#include "framework/Controls.h"
#include "framework/DC.h"
#include "framework/Exception.h"
#include "framework/FrameWnd.h"
#include "framework/MessageMap.h"
#include "framework/PrintDialog.h"
#include "framework/PrintInfo.h"

#include <algorithm>
#include <exception>

IMPLEMENT_DYNAMIC(CPreviewView, CView)

namespace
{

// Space around the pages, and between two pages, in pixels.
constexpr int kGap = 12;

struct ToolButton
{
    UINT nID;
    LPCSTR lpszText;
    int nWidth;
};

// Left to right as they appear, with widths in pixels. With the gaps of 4 the row ends at x = 538;
// in a narrower window the last buttons are cut off.
constexpr ToolButton kButtons[] = {
    {AFX_ID_PREVIEW_PRINT, "&Print...", 70}, {AFX_ID_PREVIEW_NEXT, "&Next Page", 80},
    {AFX_ID_PREVIEW_PREV, "Pre&v Page", 80}, {AFX_ID_PREVIEW_NUMPAGE, "&Two Page", 80},
    {AFX_ID_PREVIEW_ZOOMIN, "Zoom &In", 70}, {AFX_ID_PREVIEW_ZOOMOUT, "Zoom &Out", 70},
    {AFX_ID_PREVIEW_CLOSE, "&Close", 60},
};

} // namespace

// The row of buttons along the preview's top; its buttons' commands go to
// the frame, which routes them to the preview as its active view.
class CPreviewView::CToolBarWnd : public CWnd
{
public:
    BOOL Create(CPreviewView* pPreview)
    {
        CRect client;
        pPreview->GetClientRect(&client);
        // The bar shows in the colour of buttons.
        const CString windowClass =
            AfxRegisterWndClass(0, ::LoadCursorA(nullptr, IDC_ARROW),
                                reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
        if (!CWnd::Create(windowClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                          CRect(0, 0, client.Width(), kToolBarHeight), pPreview, 0))
            return FALSE;
        // A stock font belongs to the system, so it is never deleted here.
        HFONT hFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
        // x is the left edge of the next button: the first covers 4 to 74, the second starts at 74
        // + 4 = 78.
        int x = 4;
        for (const ToolButton& button : kButtons)
        {
            auto pButton = std::make_unique<CButton>();
            if (!pButton->Create(button.lpszText, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                 CRect(x, 3, x + button.nWidth, kToolBarHeight - 3), this,
                                 button.nID))
                return FALSE;
            pButton->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
            x += button.nWidth + 4;
            // The bar owns the button objects for as long as it lives; a button that failed to be
            // created is not kept.
            m_buttons.push_back(std::move(pButton));
        }
        return TRUE;
    }

    // Searches by control id. Null when the bar holds no such button, which can happen when Create
    // stopped early, so callers check the result.
    [[nodiscard]] CButton* GetButton(UINT nID) const
    {
        for (const auto& pButton : m_buttons)
            if (static_cast<UINT>(pButton->GetDlgCtrlID()) == nID)
                return pButton.get();
        return nullptr;
    }

protected:
    // Turns a click into a WM_COMMAND for the frame with a notification code and control handle of
    // zero, the form a menu command has. Other notifications are left unhandled.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) != BN_CLICKED)
            return FALSE;
        CWnd* pPreview = GetParent();
        CFrameWnd* pFrame = pPreview != nullptr ? pPreview->GetParentFrame() : nullptr;
        // Posted: a button must not go with its window while it is clicked.
        if (pFrame != nullptr)
            ::PostMessageA(pFrame->GetSafeHwnd(), WM_COMMAND, LOWORD(wParam), 0);
        return TRUE;
    }

private:
    std::vector<std::unique_ptr<CButton>> m_buttons;
};

CPreviewView::CPreviewView() = default;

// Defined here because the conversion to CWnd* needs the complete CToolBarWnd, which the header
// only declares.
CWnd* CPreviewView::GetToolBar() const noexcept
{
    return m_pToolBar.get();
}

// Defaulted here and not in the header: destroying the unique_ptr to CToolBarWnd needs the
// complete class.
CPreviewView::~CPreviewView() = default;

const CMessageMap* CPreviewView::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_SIZE, &CPreviewView::OnSize>(),
        CMsgEntry::On<WM_ERASEBKGND, &CPreviewView::OnEraseBkgnd>(),
        CMsgEntry::On<WM_HSCROLL, &CPreviewView::OnHScroll>(),
        CMsgEntry::On<WM_VSCROLL, &CPreviewView::OnVScroll>(),
    };
    // Built on the first call and chained to CView's map, so messages not listed here still reach
    // the base class.
    static const CMessageMap map{CView::GetMessageMap(), entries};
    return &map;
}

const CCommandMap* CPreviewView::GetCommandMap() const
{
    static constexpr CCmdEntry entries[] = {
        CCmdEntry::Command<&CPreviewView::OnPreviewClose>(AFX_ID_PREVIEW_CLOSE),
        CCmdEntry::Command<&CPreviewView::OnPreviewPrint>(AFX_ID_PREVIEW_PRINT),
        CCmdEntry::Command<&CPreviewView::OnNextPage>(AFX_ID_PREVIEW_NEXT),
        CCmdEntry::Command<&CPreviewView::OnPrevPage>(AFX_ID_PREVIEW_PREV),
        CCmdEntry::Command<&CPreviewView::OnNumPageChange>(AFX_ID_PREVIEW_NUMPAGE),
        CCmdEntry::Command<&CPreviewView::OnZoomIn>(AFX_ID_PREVIEW_ZOOMIN),
        CCmdEntry::Command<&CPreviewView::OnZoomOut>(AFX_ID_PREVIEW_ZOOMOUT),
    };
    static const CCommandMap map{CView::GetCommandMap(), entries};
    return &map;
}

// Takes over the job and this object, which must have been made with new. After FALSE the object
// is already deleted, so the caller must not touch it or the job again.
BOOL CPreviewView::Start(CFrameWnd* pFrame, CView* pPrintView, std::unique_ptr<CPrintInfo> pInfo)
{
    m_pFrame = pFrame;
    m_pPrintView = pPrintView;
    m_pInfo = std::move(pInfo);
    HDC hPrinter = m_pInfo && m_pInfo->m_pPD != nullptr ? m_pInfo->m_pPD->m_pd.hDC : nullptr;
    if (pFrame == nullptr || pPrintView == nullptr || hPrinter == nullptr)
    {
        // The job is ended even though it never began: the print view can get OnEndPrinting
        // without an OnBeginPrinting before it, and with a null DC when there is no printer.
        if (pPrintView != nullptr && m_pInfo)
        {
            CDC dc = CDC::FromHandle(hPrinter);
            pPrintView->OnEndPrinting(hPrinter != nullptr ? &dc : nullptr, m_pInfo.get());
        }
        delete this;
        return FALSE;
    }
    // Page numbers start at 1, even when the job gives 0 as its first page.
    m_nCurrentPage = std::max(1U, m_pInfo->GetMinPage());
    m_nPages = m_pInfo->m_nNumPreviewPages == 2 ? 2 : 1;

    // The frame's pane gives its id (and so its place) to the preview.
    m_state.pViewActiveOld = pFrame->GetActiveView();
    // Must come before Create, which uses the pane's id for the preview window, and after the
    // active view was noted, since EndPreview gives activation back to that view.
    pFrame->OnSetPreviewMode(TRUE, &m_state);
    CRect client;
    pFrame->GetClientRect(&client);
    if (!Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | WS_CLIPCHILDREN,
                client, pFrame, AFX_IDW_PANE_FIRST))
    {
        // Undoes the preview mode set above, so that the frame shows its own panes again.
        pFrame->OnSetPreviewMode(FALSE, &m_state);
        CDC dc = CDC::FromHandle(hPrinter);
        pPrintView->OnEndPrinting(&dc, m_pInfo.get());
        // Without a window nothing deletes the object.
        delete this;
        return FALSE;
    }
    m_pToolBar = std::make_unique<CToolBarWnd>();
    (void)m_pToolBar->Create(this);
    {
        // The preview's DC: drawn on the screen, measured on the printer.
        kst::UniqueWindowDC screen = kst::UniqueWindowDC::Screen();
        CDC dc = CDC::FromHandle(screen.get());
        dc.SetAttribDC(hPrinter);
        dc.m_bPrinting = TRUE;
        try
        {
            // Runs once per preview and before any page is recorded. An exception from it is
            // dropped, and the preview still opens.
            pPrintView->OnBeginPrinting(&dc, m_pInfo.get());
        }
        catch (CException* pException)
        {
            pException->Delete();
        }
        catch (const std::exception&)
        {
        }
    }
    // The tool bar's commands reach the preview only as the frame's active view, so this must
    // happen before a button can work.
    pFrame->SetActiveView(this);
    pFrame->RecalcLayout();
    UpdateToolBar();
    UpdateScrollBars();
    Invalidate();
    return TRUE;
}

UINT CPreviewView::GetMinPage() const
{
    return m_pInfo ? std::max(1U, m_pInfo->GetMinPage()) : 1;
}

// Never below GetMinPage, so the range always holds at least one page: a first page of 3 with a
// last page of 0 gives 3 to 3.
UINT CPreviewView::GetMaxPage() const
{
    return m_pInfo ? std::max(GetMinPage(), m_pInfo->GetMaxPage()) : 1;
}

// The handle stays owned by m_pages and is valid until EndPreview clears the map. Start refuses a
// job without a printer DC, which is why the dialog pointer is followed here without a test.
HENHMETAFILE CPreviewView::GetPageMetafile(UINT nPage)
{
    if (!m_pInfo || nPage < GetMinPage() || nPage > GetMaxPage() || m_pPrintView == nullptr)
        return nullptr;
    // Zooming, scrolling and repainting replay the stored recording; the print view's code runs
    // once for a page that was recorded.
    if (auto found = m_pages.find(nPage); found != m_pages.end())
        return found->second.get();
    HDC hPrinter = m_pInfo->m_pPD->m_pd.hDC;
    const int horzRes = ::GetDeviceCaps(hPrinter, HORZRES);
    const int vertRes = ::GetDeviceCaps(hPrinter, VERTRES);
    const int dpiX = std::max(1, ::GetDeviceCaps(hPrinter, LOGPIXELSX));
    const int dpiY = std::max(1, ::GetDeviceCaps(hPrinter, LOGPIXELSY));
    // The recording's frame is the printable area, in hundredths of a millimetre.
    const RECT frame{0, 0, MulDiv(horzRes, 2540, dpiX), MulDiv(vertRes, 2540, dpiY)};
    kst::UniqueEnhMetaFileDC recording(::CreateEnhMetaFileA(hPrinter, nullptr, &frame, nullptr));
    if (!recording)
        return nullptr;
    {
        CDC dc = CDC::FromHandle(recording.get());
        dc.SetAttribDC(hPrinter);
        dc.m_bPrinting = TRUE;
        const UINT nSavedPage = m_pInfo->m_nCurPage;
        // The print view learns from m_nCurPage which page to draw. The old value is put back
        // below, also after an exception, because both kinds caught here end in the same path.
        m_pInfo->m_nCurPage = nPage;
        try
        {
            m_pPrintView->OnPrepareDC(&dc, m_pInfo.get());
            // In device pixels of the printer, set after OnPrepareDC and before OnPrint, which
            // reads the job's drawing area from here.
            m_pInfo->m_rectDraw.SetRect(0, 0, horzRes, vertRes);
            m_pPrintView->OnPrint(&dc, m_pInfo.get());
        }
        catch (CException* pException)
        {
            // The page shows as far as it was drawn.
            pException->Delete();
        }
        catch (const std::exception&)
        {
        }
        m_pInfo->m_nCurPage = nSavedPage;
        // The CDC lets go of both handles before FinishEnhMetaFile ends the recording.
        dc.ReleaseAttribDC();
        dc.ReleaseOutputDC();
    }
    auto [it, inserted] = m_pages.emplace(nPage, kst::FinishEnhMetaFile(recording));
    return it->second.get();
}

// Fits the printable area into the window, then doubles it for each zoom step. A client area of
// 1000 x 654 and a printable area of 8 x 10 inches leave 976 x 600 pixels for one page; the scale
// is min(122, 60) = 60 pixels per inch, so the page is 480 x 600, and 960 x 1200 at zoom step 1.
// Empty without a job or a window.
CSize CPreviewView::PageSize() const
{
    HDC hPrinter = m_pInfo ? m_pInfo->m_pPD->m_pd.hDC : nullptr;
    if (hPrinter == nullptr || m_hWnd == nullptr)
        return CSize(0, 0);
    // Printable area in inches, shown in screen pixels of the same proportion.
    const double width = static_cast<double>(::GetDeviceCaps(hPrinter, HORZRES)) /
                         std::max(1, ::GetDeviceCaps(hPrinter, LOGPIXELSX));
    const double height = static_cast<double>(::GetDeviceCaps(hPrinter, VERTRES)) /
                          std::max(1, ::GetDeviceCaps(hPrinter, LOGPIXELSY));
    if (!(width > 0.0) || !(height > 0.0))
        return CSize(0, 0);
    CRect client;
    GetClientRect(&client);
    const int availableWidth =
        (client.Width() - kGap * (static_cast<int>(m_nPages) + 1)) / static_cast<int>(m_nPages);
    const int availableHeight = client.Height() - kToolBarHeight - 2 * kGap;
    double scale = std::min(availableWidth / width, availableHeight / height);
    // A window too small for the gaps and the tool bar gives a scale of zero or less; one pixel
    // per inch keeps the size positive.
    if (!(scale > 0.0))
        scale = 1.0;
    scale *= static_cast<double>(1 << m_nZoom);
    return CSize(static_cast<int>(width * scale), static_cast<int>(height * scale));
}

// Centres the shown pages below the tool bar, but never closer than kGap to the edge, then shifts
// them by the scroll offset. With 480 x 600 pages in a 1000 x 654 client, one page starts at (260,
// 42); two pages start at x = 14 and x = 14 + 492 = 506.
CRect CPreviewView::GetPageRect(UINT nPage) const
{
    if (nPage < m_nCurrentPage || nPage >= m_nCurrentPage + m_nPages || nPage > GetMaxPage())
        return CRect();
    const CSize size = PageSize();
    CRect client;
    GetClientRect(&client);
    const int shown = static_cast<int>(m_nPages);
    const int cx = static_cast<int>(size.cx);
    const int cy = static_cast<int>(size.cy);
    const int totalWidth = shown * cx + (shown - 1) * kGap;
    int left = std::max(kGap, (client.Width() - totalWidth) / 2) - static_cast<int>(m_scroll.x);
    const int top = kToolBarHeight + std::max(kGap, (client.Height() - kToolBarHeight - cy) / 2) -
                    static_cast<int>(m_scroll.y);
    left += static_cast<int>(nPage - m_nCurrentPage) * (cx + kGap);
    return CRect(left, top, left + cx, top + cy);
}

// OnDraw fills the whole client area itself, so erasing first would only add flicker.
BOOL CPreviewView::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CPreviewView::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, ::GetSysColor(COLOR_APPWORKSPACE));
    for (UINT nPage = m_nCurrentPage; nPage < m_nCurrentPage + m_nPages; ++nPage)
    {
        const CRect page = GetPageRect(nPage);
        // The second place stays empty when the first page shown is the job's last.
        if (page.IsRectEmpty())
            continue;
        CRect shadow = page;
        shadow.OffsetRect(3, 3);
        pDC->FillSolidRect(&shadow, RGB(64, 64, 64));
        pDC->FillSolidRect(&page, RGB(255, 255, 255));
        if (HENHMETAFILE hPage = GetPageMetafile(nPage); hPage != nullptr)
            (void)pDC->PlayMetaFile(hPage, &page);
        ::FrameRect(pDC->GetSafeHdc(), &page, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    }
}

void CPreviewView::OnSize(UINT, int cx, int)
{
    // The first size message can arrive while Start is still creating the window, before there is
    // a tool bar.
    if (m_pToolBar && m_pToolBar->GetSafeHwnd() != nullptr)
        m_pToolBar->MoveWindow(0, 0, cx, kToolBarHeight);
    UpdateScrollBars();
    Invalidate();
}

// Recomputes ranges from the current page size and pulls m_scroll back into them, so it must run
// after each change of page count, zoom or window size. The content is the pages plus a gap on
// every side, as GetPageRect lays them out.
void CPreviewView::UpdateScrollBars()
{
    if (m_hWnd == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    const CSize size = PageSize();
    const int shown = static_cast<int>(m_nPages);
    const int contentWidth = shown * static_cast<int>(size.cx) + (shown + 1) * kGap;
    const int contentHeight = static_cast<int>(size.cy) + 2 * kGap;
    const int viewWidth = client.Width();
    const int viewHeight = client.Height() - kToolBarHeight;
    m_scroll.x = std::clamp(static_cast<int>(m_scroll.x), 0, std::max(0, contentWidth - viewWidth));
    m_scroll.y =
        std::clamp(static_cast<int>(m_scroll.y), 0, std::max(0, contentHeight - viewHeight));
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // Windows counts nMax as part of the range, hence the - 1. Content 1224 high in a view of 624
    // gives nMax 1223 and page 624, so the offset runs from 0 to 600. When the content fits, a
    // range of 0 to 0 hides the bar.
    info.nMax = contentWidth > viewWidth ? contentWidth - 1 : 0;
    info.nPage = contentWidth > viewWidth ? static_cast<UINT>(viewWidth) : 0;
    info.nPos = m_scroll.x;
    ::SetScrollInfo(m_hWnd, SB_HORZ, &info, TRUE);
    info.nMax = contentHeight > viewHeight ? contentHeight - 1 : 0;
    info.nPage = contentHeight > viewHeight ? static_cast<UINT>(std::max(1, viewHeight)) : 0;
    info.nPos = m_scroll.y;
    ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
}

// Serves both bars: the horizontal codes have the same values as the vertical ones used here.
// Codes without a case, such as the end of scrolling, change nothing.
void CPreviewView::Scroll(int nBar, UINT nSBCode, UINT nPos)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    if (!::GetScrollInfo(m_hWnd, nBar, &info))
        return;
    int position = info.nPos;
    const int page = std::max(1, static_cast<int>(info.nPage));
    switch (nSBCode)
    {
    case SB_LINEUP:
        position -= 20;
        break;
    case SB_LINEDOWN:
        position += 20;
        break;
    case SB_PAGEUP:
        position -= page;
        break;
    case SB_PAGEDOWN:
        position += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        position = static_cast<int>(nPos);
        break;
    case SB_TOP:
        position = 0;
        break;
    case SB_BOTTOM:
        position = info.nMax;
        break;
    default:
        return;
    }
    // The last offset that still fills the view: with nMax 1223 and page 624 it is 600. This also
    // brings SB_BOTTOM, which asks for nMax, back into range.
    position = std::clamp(position, 0, std::max(0, info.nMax - page + 1));
    (nBar == SB_HORZ ? m_scroll.x : m_scroll.y) = position;
    UpdateScrollBars();
    Invalidate();
}

void CPreviewView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    Scroll(SB_HORZ, nSBCode, nPos);
}

void CPreviewView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    Scroll(SB_VERT, nSBCode, nPos);
}

// Must follow each change of page, page count or zoom. Its conditions match the tests at the top
// of the command handlers, which repeat them because a command can also arrive without its button.
void CPreviewView::UpdateToolBar()
{
    if (!m_pToolBar)
        return;
    auto enable = [this](UINT nID, bool bEnable)
    {
        if (CButton* pButton = m_pToolBar->GetButton(nID); pButton != nullptr)
            pButton->EnableWindow(bEnable ? TRUE : FALSE);
    };
    // True while a page lies beyond those shown. In a job of 5 pages with two shown, 3 and 4 still
    // allow a step, 4 and 5 do not.
    enable(AFX_ID_PREVIEW_NEXT, m_nCurrentPage + m_nPages <= GetMaxPage());
    enable(AFX_ID_PREVIEW_PREV, m_nCurrentPage > GetMinPage());
    enable(AFX_ID_PREVIEW_NUMPAGE, m_nZoom == 0 && GetMaxPage() > GetMinPage());
    enable(AFX_ID_PREVIEW_ZOOMIN, m_nZoom < kMaxZoom);
    enable(AFX_ID_PREVIEW_ZOOMOUT, m_nZoom > 0);
    if (CButton* pButton = m_pToolBar->GetButton(AFX_ID_PREVIEW_NUMPAGE); pButton != nullptr)
        pButton->SetWindowText(m_nPages == 2 ? "&One Page" : "&Two Page");
}

// Moves by one page even when two are shown, so 1 and 2 become 2 and 3. The new page starts at its
// top left corner.
void CPreviewView::OnNextPage()
{
    if (m_nCurrentPage + m_nPages > GetMaxPage())
        return;
    ++m_nCurrentPage;
    m_scroll = CPoint(0, 0);
    UpdateToolBar();
    UpdateScrollBars();
    Invalidate();
}

void CPreviewView::OnPrevPage()
{
    if (m_nCurrentPage <= GetMinPage())
        return;
    --m_nCurrentPage;
    m_scroll = CPoint(0, 0);
    UpdateToolBar();
    UpdateScrollBars();
    Invalidate();
}

// Toggles between one and two pages, at zoom step 0 only. A job of a single page stays at one.
void CPreviewView::OnNumPageChange()
{
    if (m_nZoom != 0)
        return;
    m_nPages = m_nPages == 1 && GetMaxPage() > GetMinPage() ? 2 : 1;
    // Two pages never start on the last one.
    if (m_nPages == 2 && m_nCurrentPage == GetMaxPage())
        --m_nCurrentPage;
    UpdateToolBar();
    UpdateScrollBars();
    Invalidate();
}

// Zooming in drops to a single page, and zooming out again does not bring the second one back. The
// scroll offset is kept, and UpdateScrollBars limits it to the new range.
void CPreviewView::OnZoomIn()
{
    if (m_nZoom >= kMaxZoom)
        return;
    ++m_nZoom;
    m_nPages = 1;
    UpdateToolBar();
    UpdateScrollBars();
    Invalidate();
}

void CPreviewView::OnZoomOut()
{
    if (m_nZoom <= 0)
        return;
    --m_nZoom;
    m_scroll = CPoint(0, 0);
    UpdateToolBar();
    UpdateScrollBars();
    Invalidate();
}

void CPreviewView::OnPreviewPrint()
{
    // Copied first, because OnPreviewClose destroys this object and its members with it.
    CView* pPrintView = m_pPrintView;
    OnPreviewClose();
    // The preview is gone: the print starts from the view it showed.
    if (pPrintView != nullptr)
        pPrintView->OnFilePrint();
}

void CPreviewView::OnPreviewClose()
{
    // The print view is handed this preview in OnEndPrintPreview; the flag makes a close asked for
    // during the ending do nothing, so the job is ended once.
    if (m_bEnding)
        return;
    m_bEnding = true;
    if (m_pPrintView != nullptr && m_pInfo)
    {
        HDC hPrinter = m_pInfo->m_pPD != nullptr ? m_pInfo->m_pPD->m_pd.hDC : nullptr;
        CDC dc = CDC::FromHandle(hPrinter);
        dc.m_bPrinting = TRUE;
        try
        {
            // An exception from the print view is dropped, so that EndPreview below still runs and
            // the frame gets its view back.
            m_pPrintView->OnEndPrintPreview(&dc, m_pInfo.get(), POINT{0, 0}, this);
        }
        catch (CException* pException)
        {
            pException->Delete();
        }
        catch (const std::exception&)
        {
        }
    }
    EndPreview();
}

// Everything needed after DestroyWindow is copied to locals first, since the members are gone by
// then.
void CPreviewView::EndPreview()
{
    CFrameWnd* pFrame = m_pFrame;
    CView* pViewOld = m_state.pViewActiveOld;
    CPrintPreviewState state = m_state;
    m_pages.clear();
    m_pInfo.reset();
    // The frame must not keep a pointer to a view that is about to be deleted.
    if (pFrame != nullptr && pFrame->GetActiveView() == this)
        pFrame->SetActiveView(nullptr, FALSE);
    // The window goes, and the object with it.
    DestroyWindow();
    if (pFrame != nullptr)
    {
        // The hidden windows come back before the old view is activated, and the layout is
        // computed last, when all of them are in place. The old view is activated only if its
        // window still exists.
        pFrame->OnSetPreviewMode(FALSE, &state);
        if (pViewOld != nullptr && ::IsWindow(pViewOld->GetSafeHwnd()))
            pFrame->SetActiveView(pViewOld);
        pFrame->RecalcLayout();
    }
}
