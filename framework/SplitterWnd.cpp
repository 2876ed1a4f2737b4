/*
 * Divides its client area into a grid of panes, separated by bars the user can drag. CreateStatic
 * sets the grid and CreateView fills one cell at a time; a pane's control ID encodes its row and
 * column. RecalcLayout turns the ideal sizes into current sizes and places the panes, and PaneRect
 * derives from the current sizes the rectangles that painting, hit testing and tracking share. A
 * drag runs from StartTracking through OnMouseMove to StopTracking; it moves only an inverted
 * pattern until it ends, and changes the ideal sizes when accepted.
 */
#include "framework/SplitterWnd.h"

#include "framework/CreateObjectAs.h"
#include "framework/DC.h"
#include "framework/FrameWnd.h"
#include "framework/GdiObjects.h"
#include "framework/Handles.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

namespace
{

// Pane IDs leave 16 values for the columns of a row and the crossing codes 15, so a larger grid
// would make both ambiguous.
constexpr int kMaxRowsOrCols = 16;

// A device context of the splitter that draws over its panes as well, for
// the tracker.
class CTrackerDC : public CDC
{
public:
    explicit CTrackerDC(HWND hWnd) noexcept
        : m_windowDC(kst::UniqueWindowDC::WithFlags(hWnd, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS))
    {
        m_ownsHandle = false;
        SetOutputDC(m_windowDC.get());
        SetAttribDC(m_windowDC.get());
    }
    // The CDC lets go of the handle before its owner gives it back.
    ~CTrackerDC() override
    {
        m_hDC = nullptr;
        m_hAttribDC = nullptr;
    }

private:
    kst::UniqueWindowDC m_windowDC;
};

// The checkered brush trackers are drawn with, so that what lies under them
// stays visible.
void FillHalftone(CDC& dc, const CRect& rect)
{
    static constexpr WORD pattern[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA,
                                        0x5555, 0xAAAA, 0x5555, 0xAAAA};
    CBitmap bitmap;
    if (!bitmap.CreateBitmap(8, 8, 1, 1, pattern))
        return;
    CBrush brush;
    if (!brush.CreatePatternBrush(&bitmap))
        return;
    const kst::GdiSelection selection(dc.m_hDC, dc.m_hAttribDC, brush);
    // PATINVERT combines the brush with the pixels by XOR, so filling the same rectangle again
    // restores them; the callers erase a tracker by drawing it a second time.
    dc.PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), PATINVERT);
}

} // namespace

CSplitterWnd::CSplitterWnd() noexcept
    // The sunken border of each pane, with a bar between them.
    : m_cxSplitter(7), m_cySplitter(7), m_cxBorderShare(0), m_cyBorderShare(0), m_cxSplitterGap(7),
      m_cySplitterGap(7), m_cxBorder(2), m_cyBorder(2)
{
}

CSplitterWnd::~CSplitterWnd() = default;

const CMessageMap* CSplitterWnd::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_SIZE, &CSplitterWnd::OnSize>(),
        CMsgEntry::On<WM_PAINT, &CSplitterWnd::OnPaint>(),
        CMsgEntry::On<WM_ERASEBKGND, &CSplitterWnd::OnEraseBkgnd>(),
        CMsgEntry::On<WM_SETCURSOR, &CSplitterWnd::OnSetCursor>(),
        CMsgEntry::On<WM_LBUTTONDOWN, &CSplitterWnd::OnLButtonDown>(),
        CMsgEntry::On<WM_MOUSEMOVE, &CSplitterWnd::OnMouseMove>(),
        CMsgEntry::On<WM_LBUTTONUP, &CSplitterWnd::OnLButtonUp>(),
        CMsgEntry::On<WM_KEYDOWN, &CSplitterWnd::OnKeyDown>(),
        CMsgEntry::On<WM_CANCELMODE, &CSplitterWnd::OnCancelMode>(),
        CMsgEntry::On<WM_CAPTURECHANGED, &CSplitterWnd::OnCaptureChanged>(),
    };
    static const CMessageMap map{CWnd::GetMessageMap(), entries};
    return &map;
}

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    if (pParentWnd == nullptr || m_hWnd != nullptr || nRows < 1 || nRows > kMaxRowsOrCols ||
        nCols < 1 || nCols > kMaxRowsOrCols)
        return FALSE;

    // Counts and tables are set before the window exists, because its message handlers index the
    // tables by these counts.
    m_nRows = m_nMaxRows = nRows;
    m_nCols = m_nMaxCols = nCols;
    m_pRowInfo.assign(static_cast<size_t>(nRows), CRowColInfo{});
    m_pColInfo.assign(static_cast<size_t>(nCols), CRowColInfo{});

    // The splitter paints everything but its panes: no background of its
    // class, and its panes clipped away.
    LPCTSTR lpszClass =
        AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
    dwStyle |= WS_CLIPCHILDREN;
    return CWnd::CreateEx(0, lpszClass, nullptr, dwStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit,
                              CCreateContext* pContext)
{
    if (m_hWnd == nullptr || row < 0 || row >= m_nRows || col < 0 || col >= m_nCols ||
        pViewClass == nullptr)
        return FALSE;
    const int nID = IdFromRowCol(row, col);
    if (GetDlgItem(nID) != nullptr)
        return FALSE;

    // The ideal size belongs to the whole column and row, so the last view created in a column
    // sets its width, and the last in a row its height. It takes effect at the next RecalcLayout.
    m_pColInfo[col].nIdealSize = sizeInit.cx;
    m_pRowInfo[row].nIdealSize = sizeInit.cy;

    std::unique_ptr<CWnd> wnd = CreateObjectAs<CWnd>(pViewClass);
    if (wnd == nullptr)
        return FALSE;
    // The pane deletes itself when its window goes (PostNcDestroy).
    CWnd* const pWnd = wnd.release();
    // The splitter draws the panes' borders itself.
    const CRect rect(CPoint(0, 0), sizeInit);
    return pWnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, this, static_cast<UINT>(nID),
                        pContext);
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const
{
    // at() throws std::out_of_range for an index outside the grid, here and in the three methods
    // that follow.
    const CRowColInfo& info = m_pRowInfo.at(static_cast<size_t>(row));
    cyCur = info.nCurSize;
    cyMin = info.nMinSize;
}

// Stores the wish only: the panes keep their places until RecalcLayout runs. Negative values count
// as 0.
void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin)
{
    CRowColInfo& info = m_pRowInfo.at(static_cast<size_t>(row));
    info.nIdealSize = std::max(0, cyIdeal);
    info.nMinSize = std::max(0, cyMin);
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const
{
    const CRowColInfo& info = m_pColInfo.at(static_cast<size_t>(col));
    cxCur = info.nCurSize;
    cxMin = info.nMinSize;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin)
{
    CRowColInfo& info = m_pColInfo.at(static_cast<size_t>(col));
    info.nIdealSize = std::max(0, cxIdeal);
    info.nMinSize = std::max(0, cxMin);
}

// Row 2, column 5 is AFX_IDW_PANE_FIRST + 37; IsChildPane reverses this with / 16 and % 16, so the
// two must change together.
int CSplitterWnd::IdFromRowCol(int row, int col) const noexcept
{
    return static_cast<int>(AFX_IDW_PANE_FIRST) + row * 16 + col;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    if (m_hWnd == nullptr || row < 0 || row >= m_nRows || col < 0 || col >= m_nCols)
        return nullptr;
    return GetDlgItem(IdFromRowCol(row, col));
}

// Only a direct child whose ID falls in the grid is a pane; on FALSE the outputs stay untouched.
// Either output may be null.
BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) const
{
    if (pWnd == nullptr || m_hWnd == nullptr || ::GetParent(pWnd->m_hWnd) != m_hWnd)
        return FALSE;
    const int offset = pWnd->GetDlgCtrlID() - static_cast<int>(AFX_IDW_PANE_FIRST);
    const int row = offset / 16;
    const int col = offset % 16;
    if (offset < 0 || row >= m_nRows || col >= m_nCols)
        return FALSE;
    if (pRow != nullptr)
        *pRow = row;
    if (pCol != nullptr)
        *pCol = col;
    return TRUE;
}

void CSplitterWnd::GetInsideRect(CRect& rect) const
{
    GetClientRect(&rect);
    rect.DeflateRect(m_cxBorder, m_cyBorder);
    // A window narrower than its two borders would give a negative width: 3 pixels less 2 on each
    // side becomes 0 instead of -1.
    rect.right = std::max(rect.right, rect.left);
    rect.bottom = std::max(rect.bottom, rect.top);
}

// Hands nSize out from first to last: each entry gets its ideal size as far as room remains, and
// the last gets the rest, whatever its ideal or minimum. With 400 pixels, gaps of 7 and ideals of
// 100, three entries get 100, 100 and 186. Ideal sizes are not written, so panes squeezed by a
// small window regain their size when it grows.
void CSplitterWnd::LayoutRowCol(CRowColInfo* pInfo, int nMax, int nSize, int nSizeSplitter)
{
    int remaining = nSize;
    for (int i = 0; i < nMax; ++i)
    {
        CRowColInfo& info = pInfo[i];
        if (remaining <= 0)
            info.nCurSize = 0;
        else if (i == nMax - 1)
            info.nCurSize = remaining;
        else
        {
            info.nCurSize = std::min(info.nIdealSize, remaining);
            // Too small to show: the pane gives its room to those after it.
            if (info.nCurSize < info.nMinSize)
                info.nCurSize = 0;
        }
        // A hidden entry still costs its gap, as PaneRect also assumes. The remainder may go
        // negative, which gives the entries after it 0.
        remaining -= info.nCurSize + nSizeSplitter;
    }
}

// Sums the current sizes and gaps before the cell, so it is right only after LayoutRowCol has run.
// With a border of 2 and a first column 100 wide, column 1 starts at 2 + 100 + 7 = 109. The caller
// must pass a cell inside the grid.
CRect CSplitterWnd::PaneRect(int row, int col) const
{
    CRect inside;
    GetInsideRect(inside);
    int x = inside.left;
    for (int c = 0; c < col; ++c)
        x += m_pColInfo[c].nCurSize + m_cxSplitterGap;
    int y = inside.top;
    for (int r = 0; r < row; ++r)
        y += m_pRowInfo[r].nCurSize + m_cySplitterGap;
    return CRect(x, y, x + m_pColInfo[col].nCurSize, y + m_pRowInfo[row].nCurSize);
}

void CSplitterWnd::RecalcLayout()
{
    if (m_hWnd == nullptr || m_nRows == 0 || m_nCols == 0)
        return;
    CRect inside;
    GetInsideRect(inside);
    LayoutRowCol(m_pColInfo.data(), m_nCols, inside.Width(), m_cxSplitterGap);
    LayoutRowCol(m_pRowInfo.data(), m_nRows, inside.Height(), m_cySplitterGap);

    // The panes move in one step, which saves repainting in between. DeferWindowPos may return
    // another handle, so its result replaces hDWP; if no batch can be started, each pane is moved
    // directly.
    HDWP hDWP = ::BeginDeferWindowPos(m_nRows * m_nCols);
    for (int row = 0; row < m_nRows; ++row)
    {
        for (int col = 0; col < m_nCols; ++col)
        {
            CWnd* pPane = GetPane(row, col);
            if (pPane == nullptr)
                continue;
            const CRect rect = PaneRect(row, col);
            if (hDWP != nullptr)
                hDWP = ::DeferWindowPos(hDWP, pPane->m_hWnd, nullptr, rect.left, rect.top,
                                        rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
            else
                ::SetWindowPos(pPane->m_hWnd, nullptr, rect.left, rect.top, rect.Width(),
                               rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    if (hDWP != nullptr)
        ::EndDeferWindowPos(hDWP);
    // The bars and borders moved with the panes.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
}

// The v codes name bars between rows and the h codes bars between columns. The rectangle stays
// empty for a code outside the grid. Bars run the full inside width or height and so overlap at
// the crossings.
void CSplitterWnd::GetHitRect(int ht, CRect& rect) const
{
    CRect inside;
    GetInsideRect(inside);
    rect.SetRectEmpty();
    if (ht >= vSplitterBar1 && ht <= vSplitterBar15)
    {
        const int row = ht - vSplitterBar1;
        if (row >= m_nRows - 1)
            return;
        const CRect pane = PaneRect(row, 0);
        rect.SetRect(inside.left, pane.bottom, inside.right, pane.bottom + m_cySplitterGap);
    }
    else if (ht >= hSplitterBar1 && ht <= hSplitterBar15)
    {
        const int col = ht - hSplitterBar1;
        if (col >= m_nCols - 1)
            return;
        const CRect pane = PaneRect(0, col);
        rect.SetRect(pane.right, inside.top, pane.right + m_cxSplitterGap, inside.bottom);
    }
    else if (ht >= splitterIntersection1 && ht <= splitterIntersection225)
    {
        // Crossing codes hold 15 columns per row: splitterIntersection1 + 17 is the crossing after
        // row 1 and column 2.
        const int row = (ht - splitterIntersection1) / 15;
        const int col = (ht - splitterIntersection1) % 15;
        if (row >= m_nRows - 1 || col >= m_nCols - 1)
            return;
        const CRect pane = PaneRect(row, col);
        rect.SetRect(pane.right, pane.bottom, pane.right + m_cxSplitterGap,
                     pane.bottom + m_cySplitterGap);
    }
}

// Looks for a row bar and a column bar separately, each from its first pixel up to but not
// including the one after its last; a point in both is a crossing. Points in a pane or on the
// outer border give noHit.
int CSplitterWnd::HitTest(CPoint pt) const
{
    CRect inside;
    GetInsideRect(inside);
    if (!inside.PtInRect(pt))
        return noHit;

    // The bar after a row or column, where the point lies in one.
    int rowBar = -1;
    for (int row = 0; row < m_nRows - 1; ++row)
    {
        const CRect pane = PaneRect(row, 0);
        if (pt.y >= pane.bottom && pt.y < pane.bottom + m_cySplitterGap)
        {
            rowBar = row;
            break;
        }
    }
    int colBar = -1;
    for (int col = 0; col < m_nCols - 1; ++col)
    {
        const CRect pane = PaneRect(0, col);
        if (pt.x >= pane.right && pt.x < pane.right + m_cxSplitterGap)
        {
            colBar = col;
            break;
        }
    }
    if (rowBar >= 0 && colBar >= 0)
        return splitterIntersection1 + rowBar * 15 + colBar;
    if (rowBar >= 0)
        return vSplitterBar1 + rowBar;
    if (colBar >= 0)
        return hSplitterBar1 + colBar;
    return noHit;
}

// Begins a drag only when ht names a bar or crossing inside the grid; otherwise m_bTracking stays
// FALSE, which OnLButtonDown tests.
void CSplitterWnd::StartTracking(int ht)
{
    if (ht == noHit || m_bTracking)
        return;
    CRect inside;
    GetInsideRect(inside);

    // The tracker of a row bar runs across the splitter at the bar, and may
    // go from the top of the row above to the bottom of the row below.
    auto rowTracker = [&](int row, CRect& tracker, CRect& limit)
    {
        const CRect above = PaneRect(row, 0);
        const CRect below = PaneRect(row + 1, 0);
        tracker.SetRect(inside.left, above.bottom, inside.right, above.bottom + m_cySplitter);
        // The limit bounds the tracker's top edge, not its whole area, hence the bar's height is
        // taken off. The max keeps the upper bound from falling below the lower one, which
        // std::clamp in OnMouseMove requires.
        limit.SetRect(
            inside.left, above.top, inside.right,
            std::max(static_cast<int>(above.top), static_cast<int>(below.bottom) - m_cySplitter));
    };
    auto colTracker = [&](int col, CRect& tracker, CRect& limit)
    {
        const CRect left = PaneRect(0, col);
        const CRect right = PaneRect(0, col + 1);
        tracker.SetRect(left.right, inside.top, left.right + m_cxSplitter, inside.bottom);
        limit.SetRect(
            left.left, inside.top,
            std::max(static_cast<int>(left.left), static_cast<int>(right.right) - m_cxSplitter),
            inside.bottom);
    };

    m_bTracking2 = FALSE;
    if (ht >= vSplitterBar1 && ht <= vSplitterBar15 && ht - vSplitterBar1 < m_nRows - 1)
        rowTracker(ht - vSplitterBar1, m_rectTracker, m_rectLimit);
    else if (ht >= hSplitterBar1 && ht <= hSplitterBar15 && ht - hSplitterBar1 < m_nCols - 1)
        colTracker(ht - hSplitterBar1, m_rectTracker, m_rectLimit);
    else if (ht >= splitterIntersection1 && ht <= splitterIntersection225)
    {
        const int row = (ht - splitterIntersection1) / 15;
        const int col = (ht - splitterIntersection1) % 15;
        if (row >= m_nRows - 1 || col >= m_nCols - 1)
            return;
        // For a crossing the first tracker is the row bar and the second the column bar;
        // OnMouseMove and StopTracking rely on this order.
        rowTracker(row, m_rectTracker, m_rectLimit);
        colTracker(col, m_rectTracker2, m_rectLimit2);
        m_bTracking2 = TRUE;
    }
    else
        return;

    m_htTrack = ht;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    // One offset serves both trackers of a crossing: x is measured from the column bar, y from the
    // row bar.
    m_ptTrackOffset = CPoint(cursor.x - (m_bTracking2 ? m_rectTracker2.left : m_rectTracker.left),
                             cursor.y - m_rectTracker.top);
    m_bTracking = TRUE;

    // Escape needs the keyboard; the focus goes back after the drag.
    m_hWndFocusBeforeTracking = ::GetFocus();
    SetCapture();
    SetFocus();
    // The first inversion shows the tracker; from here on each one must be undone at the same
    // rectangle.
    OnInvertTracker(m_rectTracker);
    if (m_bTracking2)
        OnInvertTracker(m_rectTracker2);
}

// Ends the drag and takes the tracker off the screen. Accepting stores new ideal sizes and lays
// out again; cancelling changes no size, so no layout is needed. Outside a drag it does nothing,
// which OnLButtonUp and OnCancelMode rely on.
void CSplitterWnd::StopTracking(BOOL bAccept)
{
    if (!m_bTracking)
        return;
    // Cleared first: releasing the capture sends WM_CAPTURECHANGED.
    m_bTracking = FALSE;
    // Erased before the layout moves the panes, since inverting again restores only unchanged
    // pixels.
    OnInvertTracker(m_rectTracker);
    if (m_bTracking2)
        OnInvertTracker(m_rectTracker2);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (m_hWndFocusBeforeTracking != nullptr && ::IsWindow(m_hWndFocusBeforeTracking))
        ::SetFocus(m_hWndFocusBeforeTracking);
    m_hWndFocusBeforeTracking = nullptr;

    if (!bAccept)
        return;
    const int ht = m_htTrack;
    if (ht >= vSplitterBar1 && ht <= vSplitterBar15)
        TrackRowSize(m_rectTracker.top, ht - vSplitterBar1);
    else if (ht >= hSplitterBar1 && ht <= hSplitterBar15)
        TrackColumnSize(m_rectTracker.left, ht - hSplitterBar1);
    else if (ht >= splitterIntersection1 && ht <= splitterIntersection225)
    {
        // Both sizes are measured against the old layout, so RecalcLayout comes after them.
        TrackRowSize(m_rectTracker.top, (ht - splitterIntersection1) / 15);
        TrackColumnSize(m_rectTracker2.left, (ht - splitterIntersection1) % 15);
    }
    RecalcLayout();
}

// The new ideal height runs from the row's top to the tracker: a top of 2 and a tracker at 152
// give 150. The row below keeps its ideal height, so later rows shift and the last one takes up
// the difference. A height below the row's minimum hides the row in LayoutRowCol, unless it is the
// last.
void CSplitterWnd::TrackRowSize(int y, int row)
{
    const CRect pane = PaneRect(row, 0);
    m_pRowInfo[row].nIdealSize = std::max(0, y - static_cast<int>(pane.top));
}

void CSplitterWnd::TrackColumnSize(int x, int col)
{
    const CRect pane = PaneRect(0, col);
    m_pColInfo[col].nIdealSize = std::max(0, x - static_cast<int>(pane.left));
}

void CSplitterWnd::OnInvertTracker(const CRect& rect)
{
    if (m_hWnd == nullptr || rect.IsRectEmpty())
        return;
    CTrackerDC dc(m_hWnd);
    if (dc.GetSafeHdc() != nullptr)
        FillHalftone(dc, rect);
}

// Without a DC it only invalidates the area for OnPaint to draw later; with one it fills bars and
// crossings flat and gives a pane's border its edge.
void CSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect)
{
    if (pDC == nullptr)
    {
        RedrawWindow(&rect, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
        return;
    }
    if (nType != splitBorder)
    {
        pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
        return;
    }
    // A sunken edge, as deep as the border: shadow outside, dark shadow
    // inside, lit from the bottom right.
    CRect edge(rect);
    if (m_cxBorder >= 1 && m_cyBorder >= 1)
    {
        pDC->Draw3dRect(&edge, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
        edge.DeflateRect(1, 1);
    }
    if (m_cxBorder >= 2 && m_cyBorder >= 2)
        pDC->Draw3dRect(&edge, ::GetSysColor(COLOR_3DDKSHADOW), ::GetSysColor(COLOR_3DLIGHT));
}

void CSplitterWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // The panes are clipped away: what is left is bars and borders.
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));

    for (int row = 0; row < m_nRows; ++row)
    {
        for (int col = 0; col < m_nCols; ++col)
        {
            CRect border = PaneRect(row, col);
            // A hidden pane has an empty rectangle; inflating it would draw a border around
            // nothing.
            if (border.IsRectEmpty())
                continue;
            border.InflateRect(m_cxBorder, m_cyBorder);
            OnDrawSplitter(&dc, splitBorder, border);
        }
    }
    for (int row = 0; row < m_nRows - 1; ++row)
    {
        CRect bar;
        GetHitRect(vSplitterBar1 + row, bar);
        // The gap of 7 also holds the 2-pixel border of the pane on each side, so the bar itself
        // is 3 pixels high.
        bar.DeflateRect(0, std::max(0, m_cyBorder - m_cyBorderShare));
        OnDrawSplitter(&dc, splitBar, bar);
    }
    for (int col = 0; col < m_nCols - 1; ++col)
    {
        CRect bar;
        GetHitRect(hSplitterBar1 + col, bar);
        bar.DeflateRect(std::max(0, m_cxBorder - m_cxBorderShare), 0);
        OnDrawSplitter(&dc, splitBar, bar);
    }
    for (int row = 0; row < m_nRows - 1; ++row)
    {
        for (int col = 0; col < m_nCols - 1; ++col)
        {
            CRect crossing;
            GetHitRect(splitterIntersection1 + row * 15 + col, crossing);
            OnDrawSplitter(&dc, splitIntersection, crossing);
        }
    }
}

BOOL CSplitterWnd::OnEraseBkgnd(CDC*)
{
    // OnPaint covers everything outside the panes.
    return TRUE;
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy)
{
    Default();
    if (nType != SIZE_MINIMIZED && cx > 0 && cy > 0)
        RecalcLayout();
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // Over a pane pWnd is not the splitter, and the default handling applies. WM_SETCURSOR carries
    // no point, so the cursor's position is asked for; returning TRUE keeps the class cursor from
    // replacing the one just set.
    if (nHitTest == HTCLIENT && pWnd == this && !m_bTracking)
    {
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        const int ht = HitTest(pt);
        LPCTSTR cursor = nullptr;
        if (ht >= vSplitterBar1 && ht <= vSplitterBar15)
            cursor = IDC_SIZENS;
        else if (ht >= hSplitterBar1 && ht <= hSplitterBar15)
            cursor = IDC_SIZEWE;
        else if (ht >= splitterIntersection1 && ht <= splitterIntersection225)
            cursor = IDC_SIZEALL;
        if (cursor != nullptr)
        {
            ::SetCursor(::LoadCursor(nullptr, cursor));
            return TRUE;
        }
    }
    return static_cast<BOOL>(Default());
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point)
{
    if (m_bTracking)
        return;
    // StartTracking measures the offset at the cursor's present place, which may differ from where
    // the button went down; the message's own point then replaces it.
    StartTracking(HitTest(point));
    // The tracker keeps its distance to the point where it was grabbed.
    if (m_bTracking)
        m_ptTrackOffset =
            CPoint(point.x - (m_bTracking2 ? m_rectTracker2.left : m_rectTracker.left),
                   point.y - m_rectTracker.top);
}

void CSplitterWnd::OnMouseMove(UINT, CPoint point)
{
    if (!m_bTracking)
        return;
    // The tracker follows the pointer along its own direction, within its
    // limit.
    auto follow = [&](CRect& tracker, const CRect& limit, bool bRowBar)
    {
        CRect moved(tracker);
        if (bRowBar)
        {
            // With limits of 2 and 202 and a grab offset of 3, a pointer at y 300 asks for 297 and
            // gets 202.
            const int top = std::clamp(static_cast<int>(point.y - m_ptTrackOffset.y),
                                       static_cast<int>(limit.top), static_cast<int>(limit.bottom));
            moved.OffsetRect(0, top - moved.top);
        }
        else
        {
            const int left =
                std::clamp(static_cast<int>(point.x - m_ptTrackOffset.x),
                           static_cast<int>(limit.left), static_cast<int>(limit.right));
            moved.OffsetRect(left - moved.left, 0);
        }
        if (moved != tracker)
        {
            OnInvertTracker(tracker);
            tracker = moved;
            OnInvertTracker(tracker);
        }
    };
    const bool bRowBar = m_htTrack >= vSplitterBar1 && m_htTrack <= vSplitterBar15;
    if (m_bTracking2)
    {
        follow(m_rectTracker, m_rectLimit, true);
        follow(m_rectTracker2, m_rectLimit2, false);
    }
    else
        follow(m_rectTracker, m_rectLimit, bRowBar);
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint)
{
    StopTracking(TRUE);
}

void CSplitterWnd::OnKeyDown(UINT nChar, UINT, UINT)
{
    if (m_bTracking && nChar == VK_ESCAPE)
        StopTracking(FALSE);
    else
        Default();
}

void CSplitterWnd::OnCancelMode()
{
    StopTracking(FALSE);
    Default();
}

// The release made by StopTracking itself arrives here with m_bTracking already FALSE, so an
// accepted drag is not taken for a cancelled one.
void CSplitterWnd::OnCaptureChanged(CWnd* pWnd)
{
    // Someone else took the mouse: the drag ends where it started.
    if (m_bTracking && pWnd != this)
        StopTracking(FALSE);
    Default();
}

// Passes on what CWnd leaves unhandled. Once sent to the parent, the command counts as handled,
// whatever the parent answered.
BOOL CSplitterWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    // The panes' commands belong to the frame around the splitter.
    CWnd* pParent = GetParent();
    if (pParent == nullptr)
        return FALSE;
    pParent->SendMessage(WM_COMMAND, wParam, lParam);
    return TRUE;
}

BOOL CSplitterWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (CWnd::OnNotify(wParam, lParam, pResult))
        return TRUE;
    // Unlike in OnCommand, the parent's answer goes back to the sender through *pResult, so
    // pResult must not be null here.
    CWnd* pParent = GetParent();
    if (pParent == nullptr)
        return FALSE;
    *pResult = pParent->SendMessage(WM_NOTIFY, wParam, lParam);
    return TRUE;
}
