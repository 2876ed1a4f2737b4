/*
 * Recomputes the pane sizes of a fixed splitter whenever its window is resized, and keeps the user
 * from dragging the bars. OnSize first stores the size of row or column 0 according to the layout
 * kind, then lets the base class lay out the panes from it. The mouse and cursor handlers bypass
 * the base class, whose versions would track the bars. PlacePane exchanges the window in a pane by
 * moving the pane's id.
 */
#include "app/DummySplitterWnd.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDummySplitterWnd, CSplitterWnd)

CDummySplitterWnd::CDummySplitterWnd(int nLayoutKind) noexcept : m_nLayoutKind(nLayoutKind)
{
    // Hair-line bars between sunken pane borders.
    m_cxSplitter = m_cySplitter = 1;
    m_cxBorderShare = m_cyBorderShare = 2;
    m_cxSplitterGap = m_cySplitterGap = 1;
    m_cxBorder = m_cyBorder = 2;
}

const CMessageMap* CDummySplitterWnd::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_SIZE, &CDummySplitterWnd::OnSize>(),
        CMsgEntry::On<WM_LBUTTONDOWN, &CDummySplitterWnd::OnLButtonDown>(),
        CMsgEntry::On<WM_MOUSEMOVE, &CDummySplitterWnd::OnMouseMove>(),
        CMsgEntry::On<WM_SETCURSOR, &CDummySplitterWnd::OnSetCursor>(),
    };
    static const CMessageMap map{CSplitterWnd::GetMessageMap(), entries};
    return &map;
}

void CDummySplitterWnd::ApplyLayoutRule(int cx, int cy)
{
    switch (m_nLayoutKind)
    {
    case layoutMain:
        if (!m_pColInfo.empty())
        {
            // With 2-pixel edges and a 17-pixel scroll bar, a width of 1000 leaves 1000 - 4 - 1 -
            // 17 - 256 = 722.
            int cxLeft = cx - 2 * ::GetSystemMetrics(SM_CXEDGE) - m_cxSplitterGap -
                         ::GetSystemMetrics(SM_CXVSCROLL) - kRightColumnWidth;
            if (cxLeft < 0)
                cxLeft = 1;
            SetColumnInfo(0, cxLeft, cxLeft);
        }
        break;
    case layoutQuarterBottom:
        if (!m_pColInfo.empty() && !m_pRowInfo.empty())
        {
            // At a height of 1000 the lower row gets 250 and the upper 750; at 600 a quarter is
            // only 150, so 190 and 410.
            const int cyTop = cy - std::max(static_cast<int>(0.25 * cy), kMinimumBottomHeight);
            int cyCur = 0;
            int cyMin = 0;
            // Read only to hand the row's minimum back unchanged.
            GetRowInfo(0, cyCur, cyMin);
            SetRowInfo(0, cyTop, cyMin);
        }
        break;
    case layoutHalves:
        if (!m_pColInfo.empty())
        {
            int cxCur = 0;
            int cxMin = 0;
            GetColumnInfo(0, cxCur, cxMin);
            SetColumnInfo(0, cx / 2, cxMin);
        }
        break;
    case layoutRightColumn:
        if (!m_pRowInfo.empty())
        {
            // The 190-pixel minimum takes over below a height of 514. The result also becomes the
            // upper row's minimum.
            const int cyTop = cy - std::max(static_cast<int>(0.37 * cy), kMinimumBottomHeight);
            SetRowInfo(0, cyTop, cyTop);
        }
        break;
    default:
        break;
    }
}

void CDummySplitterWnd::OnSize(UINT nType, int cx, int cy)
{
    // Must come first: the base class arranges the panes from the sizes stored here.
    ApplyLayoutRule(cx, cy);
    CSplitterWnd::OnSize(nType, cx, cy);
}

void CDummySplitterWnd::OnLButtonDown(UINT, CPoint) {}

void CDummySplitterWnd::OnMouseMove(UINT, CPoint)
{
    Default();
}

BOOL CDummySplitterWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    return static_cast<BOOL>(Default());
}

void CDummySplitterWnd::PlacePane(CWnd* pWnd, int row, int col)
{
    if (pWnd == nullptr || m_hWnd == nullptr)
        return;
    const int nID = IdFromRowCol(row, col);
    // A window that already holds the id is not hidden. Another one loses it before the new window
    // takes it, so the id never names two children.
    if (HWND hWndOld = ::GetDlgItem(m_hWnd, nID); hWndOld != nullptr && hWndOld != pWnd->m_hWnd)
    {
        ::ShowWindow(hWndOld, SW_HIDE);
        ::SetWindowLongPtrA(hWndOld, GWLP_ID, -1);
    }
    pWnd->SetParent(this);
    pWnd->SetDlgCtrlID(nID);
    pWnd->ShowWindow(SW_SHOW);
}
