/*
 * Keeps a scroll position over content larger than the client area and turns scroll bar and wheel
 * messages into moves of that position. The handlers work out a target and pass it to
 * ScrollToPosition, which clamps it, moves the bars and shifts the pixels. UpdateBars does the
 * same clamping when the sizes or the window change. OnPrepareDC offsets drawing by m_position, so
 * both paths must leave it between 0 and total minus client.
 */
#include "framework/ScrollView.h"

#include "framework/DC.h"
#include "framework/MessageMap.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CScrollView, CView)

const CMessageMap* CScrollView::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_SIZE, &CScrollView::OnSize>(),
        CMsgEntry::On<WM_VSCROLL, &CScrollView::OnVScroll>(),
        CMsgEntry::On<WM_HSCROLL, &CScrollView::OnHScroll>(),
        CMsgEntry::On<WM_MOUSEWHEEL, &CScrollView::OnMouseWheel>(),
    };
    static const CMessageMap map{CView::GetMessageMap(), entries};
    return &map;
}

void CScrollView::SetScrollSizes(int, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine)
{
    m_totalSize = CSize(std::max(0L, sizeTotal.cx), std::max(0L, sizeTotal.cy));
    // By default a total height of 1000 gives a page of 100 and a line of 10. A total of 50 gives
    // a page of 5 and a line of 1, since a line step of 0 would make the arrows do nothing.
    m_pageSize = CSize(sizePage.cx > 0 ? sizePage.cx : m_totalSize.cx / 10,
                       sizePage.cy > 0 ? sizePage.cy : m_totalSize.cy / 10);
    m_lineSize = CSize(sizeLine.cx > 0 ? sizeLine.cx : std::max(1L, m_pageSize.cx / 10),
                       sizeLine.cy > 0 ? sizeLine.cy : std::max(1L, m_pageSize.cy / 10));
    // Without a window the sizes are only stored; OnSize sets the bars later.
    if (GetSafeHwnd() != nullptr)
        UpdateBars();
}

CSize CScrollView::ClientSize() const
{
    RECT client{};
    ::GetClientRect(GetSafeHwnd(), &client);
    return CSize(client.right - client.left, client.bottom - client.top);
}

void CScrollView::UpdateBars()
{
    const CSize client = ClientSize();
    const LONG maxX = std::max(0L, m_totalSize.cx - client.cx);
    const LONG maxY = std::max(0L, m_totalSize.cy - client.cy);
    // A window that grows can leave the position past the new end: with a total of 1000 and a
    // client height going from 300 to 400, position 700 becomes 600.
    const CPoint old = m_position;
    m_position.x = std::clamp(m_position.x, 0L, maxX);
    m_position.y = std::clamp(m_position.y, 0L, maxY);

    SCROLLINFO info{sizeof(info)};
    info.fMask = SIF_PAGE | SIF_RANGE | SIF_POS;
    info.nMin = 0;
    // nMax is the last pixel, not the size: Windows lets the thumb go to nMax - nPage + 1, so 999
    // with a page of 300 ends at 700, the same limit as total minus client.
    info.nMax = static_cast<int>(m_totalSize.cx) - 1;
    info.nPage = static_cast<UINT>(std::max(0L, client.cx));
    info.nPos = static_cast<int>(m_position.x);
    ::SetScrollInfo(GetSafeHwnd(), SB_HORZ, &info, TRUE);
    info.nMax = static_cast<int>(m_totalSize.cy) - 1;
    info.nPage = static_cast<UINT>(std::max(0L, client.cy));
    info.nPos = static_cast<int>(m_position.y);
    ::SetScrollInfo(GetSafeHwnd(), SB_VERT, &info, TRUE);
    if (old.x != m_position.x || old.y != m_position.y)
    {
        // Children placed at content positions follow the clamped position.
        if (m_bScrollChildren)
            ::ScrollWindowEx(GetSafeHwnd(), static_cast<int>(old.x - m_position.x),
                             static_cast<int>(old.y - m_position.y), nullptr, nullptr, nullptr,
                             nullptr, SW_SCROLLCHILDREN);
        ::InvalidateRect(GetSafeHwnd(), nullptr, TRUE);
    }
}

void CScrollView::ScrollToPosition(POINT pt)
{
    const CSize client = ClientSize();
    const LONG x = std::clamp(pt.x, 0L, std::max(0L, m_totalSize.cx - client.cx));
    const LONG y = std::clamp(pt.y, 0L, std::max(0L, m_totalSize.cy - client.cy));
    if (x == m_position.x && y == m_position.y)
        return;
    // Going from 100 to 130 gives -30: the pixels move up as the position grows. m_position is set
    // before UpdateWindow paints, since OnPrepareDC reads it.
    const int dx = static_cast<int>(m_position.x - x);
    const int dy = static_cast<int>(m_position.y - y);
    m_position = CPoint(x, y);
    ::SetScrollPos(GetSafeHwnd(), SB_HORZ, static_cast<int>(x), TRUE);
    ::SetScrollPos(GetSafeHwnd(), SB_VERT, static_cast<int>(y), TRUE);
    ::ScrollWindowEx(GetSafeHwnd(), dx, dy, nullptr, nullptr, nullptr, nullptr,
                     SW_INVALIDATE | SW_ERASE | (m_bScrollChildren ? SW_SCROLLCHILDREN : 0));
    ::UpdateWindow(GetSafeHwnd());
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    CView::OnPrepareDC(pDC, pInfo);
    if (pDC == nullptr || pDC->IsPrinting())
        return;
    (void)pDC->SetMapMode(MM_TEXT);
    (void)pDC->SetViewportOrg(-static_cast<int>(m_position.x), -static_cast<int>(m_position.y));
}

void CScrollView::OnSize(UINT, int, int)
{
    Default();
    UpdateBars();
}

void CScrollView::Scroll(int nBar, UINT nSBCode, UINT nPos)
{
    const bool bVertical = nBar == SB_VERT;
    LONG pos = bVertical ? m_position.y : m_position.x;
    const LONG page = bVertical ? ClientSize().cy : ClientSize().cx;
    const LONG line = bVertical ? m_lineSize.cy : m_lineSize.cx;
    const LONG total = bVertical ? m_totalSize.cy : m_totalSize.cx;
    // The targets may lie outside the range, as that of SB_BOTTOM does; ScrollToPosition clamps
    // them.
    switch (nSBCode)
    {
    case SB_TOP:
        pos = 0;
        break;
    case SB_BOTTOM:
        pos = total;
        break;
    case SB_LINEUP:
        pos -= line;
        break;
    case SB_LINEDOWN:
        pos += line;
        break;
    case SB_PAGEUP:
        pos -= page;
        break;
    case SB_PAGEDOWN:
        pos += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        pos = static_cast<LONG>(nPos);
        break;
    default:
        return;
    }
    ScrollToPosition(bVertical ? CPoint(m_position.x, pos) : CPoint(pos, m_position.y));
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, HWND)
{
    Scroll(SB_VERT, nSBCode, nPos);
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, HWND)
{
    Scroll(SB_HORZ, nSBCode, nPos);
}

BOOL CScrollView::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // Three lines per notch, as the system's default.
    const LONG step = std::max(1L, m_lineSize.cy) * 3 * zDelta / WHEEL_DELTA;
    // With a line of 20, a full notch of 120 gives 60 pixels and a delta of 30 gives 15; a
    // positive delta scrolls towards the top.
    ScrollToPosition(CPoint(m_position.x, m_position.y - step));
    return TRUE;
}
