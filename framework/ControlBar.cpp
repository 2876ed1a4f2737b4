/*
 * Gives a bar its place in the frame, its non-client edges and its command routing. For
 * WM_SIZEPARENT the bar measures itself, cuts its strip off the shared layout rectangle and leaves
 * the rest to the bars asked after it. CalcInsideRect serves both the measuring and WM_NCCALCSIZE,
 * so the room asked for is the room later taken from the client area. DrawBorders must paint edges
 * of the same width that CalcInsideRect reserves.
 */
#include "framework/ControlBar.h"

#include "framework/DC.h"
#include "framework/FrameWnd.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

const CMessageMap* CControlBar::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_SIZEPARENT, &CControlBar::OnSizeParent>(),
        CMsgEntry::On<WM_IDLEUPDATECMDUI, &CControlBar::OnIdleUpdateCmdUI>(),
        CMsgEntry::On<WM_NCCALCSIZE, &CControlBar::OnNcCalcSize>(),
        CMsgEntry::On<WM_NCPAINT, &CControlBar::OnNcPaint>(),
        CMsgEntry::On<WM_ERASEBKGND, &CControlBar::OnEraseBkgnd>(),
    };
    static const CMessageMap map{CWnd::GetMessageMap(), entries};
    return &map;
}

void CControlBar::SetBarStyle(DWORD dwStyle)
{
    // Bits outside CBRS_ALL are dropped before the comparison, so they cannot cause a needless
    // frame change.
    dwStyle &= CBRS_ALL;
    if (m_dwStyle == dwStyle)
        return;
    m_dwStyle = dwStyle;
    // The drawn edges live in the non-client area.
    if (m_hWnd != nullptr)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void CControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom)
{
    m_cxLeftBorder = cxLeft;
    m_cyTopBorder = cyTop;
    m_cxRightBorder = cxRight;
    m_cyBottomBorder = cyBottom;
    // Before the window exists the values are just stored; afterwards SWP_FRAMECHANGED makes
    // Windows send WM_NCCALCSIZE, which applies them.
    if (m_hWnd != nullptr)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void CControlBar::SetBorders(LPCRECT lpBorders)
{
    SetBorders(lpBorders->left, lpBorders->top, lpBorders->right, lpBorders->bottom);
}

CRect CControlBar::GetBorders() const
{
    // The rectangle is only a carrier for four margins; its width and height mean nothing.
    return CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder);
}

int CControlBar::GetCount() const
{
    return m_nCount;
}

void CControlBar::EnableDocking(DWORD dwDockStyle)
{
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
}

BOOL CControlBar::IsVisible() const
{
    return m_hWnd != nullptr && (GetStyle() & WS_VISIBLE) != 0;
}

CFrameWnd* CControlBar::GetDockingFrame() const
{
    return GetParentFrame();
}

int CControlBar::EdgeWidth() noexcept
{
    // Room for the shadow line and the highlight line that DrawBorders paints on an edge; change
    // the two together.
    return 2 * ::GetSystemMetrics(SM_CXBORDER);
}

BOOL CControlBar::IsHorzBar() const
{
    if ((m_dwStyle & CBRS_ORIENT_HORZ) != 0)
        return TRUE;
    if ((m_dwStyle & CBRS_ORIENT_VERT) != 0)
        return FALSE;
    CRect rect;
    if (m_hWnd != nullptr)
        GetWindowRect(&rect);
    // A square window counts as horizontal, and so does a bar without a window, whose rectangle is
    // empty.
    return rect.Width() >= rect.Height();
}

void CControlBar::CalcInsideRect(CRect& rect, BOOL bHorz) const
{
    // The drawn edges belong to fixed sides of the window and do not turn with the bar, unlike the
    // borders below.
    const int edge = EdgeWidth();
    if ((m_dwStyle & CBRS_BORDER_LEFT) != 0)
        rect.left += edge;
    if ((m_dwStyle & CBRS_BORDER_TOP) != 0)
        rect.top += edge;
    if ((m_dwStyle & CBRS_BORDER_RIGHT) != 0)
        rect.right -= edge;
    if ((m_dwStyle & CBRS_BORDER_BOTTOM) != 0)
        rect.bottom -= edge;

    // The borders are along and across the bar, whichever way it lies.
    if (bHorz)
    {
        rect.left += m_cxLeftBorder;
        rect.top += m_cyTopBorder;
        rect.right -= m_cxRightBorder;
        rect.bottom -= m_cyBottomBorder;
    }
    else
    {
        // The borders turn with the bar: with the defaults 6 along and 1 across, a vertical bar
        // loses 1 at the left and right and 6 at the top and bottom.
        rect.left += m_cyTopBorder;
        rect.top += m_cxLeftBorder;
        rect.right -= m_cyBottomBorder;
        rect.bottom -= m_cxRightBorder;
    }
}

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // An empty inside: what is left negative is the room the borders take.
    CRect inside;
    CalcInsideRect(inside, bHorz);
    // With CBRS_TOP, an edge of 2 and the default borders, the inside becomes left 6, top 1, right
    // -6, bottom -3, which gives a size of 12 by 4.
    CSize size(-inside.Width(), -inside.Height());
    if (bStretch)
    {
        // Larger than a real edge on purpose; OnSizeParent cuts it down to the space available.
        if (bHorz)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    return size;
}

CSize CControlBar::CalcDynamicLayout(int, DWORD dwMode)
{
    return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    auto* lpLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    // A hidden bar, or one without an alignment, leaves the layout rectangle untouched and so
    // takes no room.
    if (lpLayout == nullptr || !IsVisible() || (m_dwStyle & CBRS_ALIGN_ANY) == 0)
        return 0;

    CRect rect(lpLayout->rect);
    const CSize available = rect.Size();
    const BOOL bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    DWORD dwMode = lpLayout->bStretch ? LM_STRETCH : 0;
    dwMode |= bHorz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK;
    // -1 means that no particular length is asked for.
    CSize size = CalcDynamicLayout(-1, dwMode);
    // The inner max keeps the upper limit from going below 0 when the layout rectangle is already
    // used up; std::clamp requires its limits in order.
    size.cx = std::clamp(static_cast<int>(size.cx), 0, std::max(0, static_cast<int>(available.cx)));
    size.cy = std::clamp(static_cast<int>(size.cy), 0, std::max(0, static_cast<int>(available.cy)));

    if (bHorz)
    {
        // Stacked bars add up their thickness, while across them only the longest one counts.
        lpLayout->sizeTotal.cy += size.cy;
        lpLayout->sizeTotal.cx = std::max(lpLayout->sizeTotal.cx, size.cx);
        if ((m_dwStyle & CBRS_ALIGN_TOP) != 0)
            lpLayout->rect.top += size.cy;
        else
        {
            // A bottom bar is measured from the far edge: with a bottom of 600 and a height of 20
            // it starts at 580, and 580 becomes the bottom for the next bar.
            rect.top = rect.bottom - size.cy;
            lpLayout->rect.bottom -= size.cy;
        }
    }
    else
    {
        lpLayout->sizeTotal.cx += size.cx;
        lpLayout->sizeTotal.cy = std::max(lpLayout->sizeTotal.cy, size.cy);
        if ((m_dwStyle & CBRS_ALIGN_LEFT) != 0)
            lpLayout->rect.left += size.cx;
        else
        {
            rect.left = rect.right - size.cx;
            lpLayout->rect.right -= size.cx;
        }
    }
    // Uses the clamped size, so a bar that does not stretch stays shorter than its edge.
    rect.right = rect.left + size.cx;
    rect.bottom = rect.top + size.cy;
    AfxRepositionWindow(lpLayout, m_hWnd, &rect);
    return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    if (!IsVisible())
        return 0;
    // The owner decides when it is a frame; otherwise (a child bar, or one
    // in a rebar) the frame around the bar.
    CFrameWnd* pTarget = dynamic_cast<CFrameWnd*>(GetOwner());
    if (pTarget == nullptr)
        pTarget = GetParentFrame();
    // wParam carries the choice whether items without a handler are disabled.
    if (pTarget != nullptr)
        OnUpdateCmdUI(pTarget, static_cast<BOOL>(wParam));
    return 0;
}

LRESULT CControlBar::OnNcCalcSize(WPARAM, LPARAM lParam)
{
    // The control's own procedure goes first; the edges and borders are then taken from the
    // rectangle it leaves.
    const LRESULT result = Default();
    // Both forms of the message start with the proposed client rectangle.
    auto* pRect = reinterpret_cast<RECT*>(lParam);
    if (pRect == nullptr)
        return result;
    CRect rect(*pRect);
    CalcInsideRect(rect, IsHorzBar());
    // A bar squeezed below its borders keeps an empty client area.
    rect.right = std::max(rect.right, rect.left);
    // Otherwise a bar 2 high with borders of 1 and an edge of 2 would get a client bottom above
    // its top.
    rect.bottom = std::max(rect.bottom, rect.top);
    *pRect = rect;
    return result;
}

void CControlBar::OnNcPaint()
{
    Default();

    CRect window;
    GetWindowRect(&window);
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    // A window DC has its origin at the window's corner, so both rectangles are moved there. The
    // client goes first, because moving the window rectangle sets the offset used here to zero.
    client.OffsetRect(-window.left, -window.top);
    window.OffsetRect(-window.left, -window.top);

    CWindowDC dc(this);
    // Keeps the fill below off the client area, which the control paints itself.
    dc.ExcludeClipRect(&client);
    DrawBorders(&dc, window);
    // DrawBorders has shrunk the rectangle to inside the edges, so this fills only the free
    // borders and leaves the etched lines alone.
    dc.FillSolidRect(&window, ::GetSysColor(COLOR_BTNFACE));
}

void CControlBar::DrawBorders(CDC* pDC, CRect& rect)
{
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const int line = ::GetSystemMetrics(SM_CXBORDER);
    // Each edge is etched: a shadow line and a highlight line.
    if ((m_dwStyle & CBRS_BORDER_TOP) != 0)
    {
        // Each side shrinks rect before the next is drawn, so the left and right edges run between
        // the top and bottom ones instead of crossing them.
        pDC->FillSolidRect(rect.left, rect.top, rect.Width(), line, shadow);
        pDC->FillSolidRect(rect.left, rect.top + line, rect.Width(), line, highlight);
        rect.top += 2 * line;
    }
    if ((m_dwStyle & CBRS_BORDER_BOTTOM) != 0)
    {
        // With a line of 1 and a bottom of 30, the shadow lies at 28, the highlight at 29, and the
        // bottom becomes 28.
        pDC->FillSolidRect(rect.left, rect.bottom - 2 * line, rect.Width(), line, shadow);
        pDC->FillSolidRect(rect.left, rect.bottom - line, rect.Width(), line, highlight);
        rect.bottom -= 2 * line;
    }
    if ((m_dwStyle & CBRS_BORDER_LEFT) != 0)
    {
        pDC->FillSolidRect(rect.left, rect.top, line, rect.Height(), shadow);
        pDC->FillSolidRect(rect.left + line, rect.top, line, rect.Height(), highlight);
        rect.left += 2 * line;
    }
    if ((m_dwStyle & CBRS_BORDER_RIGHT) != 0)
    {
        pDC->FillSolidRect(rect.right - 2 * line, rect.top, line, rect.Height(), shadow);
        pDC->FillSolidRect(rect.right - line, rect.top, line, rect.Height(), highlight);
        rect.right -= 2 * line;
    }
}

BOOL CControlBar::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    // TRUE tells Windows that the background is done, so no class brush is painted over it.
    return TRUE;
}

BOOL CControlBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    // A child bar has no owner of its own: its parent stands for it.
    CWnd* pOwner = GetOwner();
    if (pOwner == nullptr)
        pOwner = GetParent();
    // Sending the command back to the bar itself would bring it here again without end.
    if (pOwner == nullptr || pOwner == this)
        return FALSE;
    pOwner->SendMessage(WM_COMMAND, wParam, lParam);
    // The command counts as handled once passed on, whatever the owner answers.
    return TRUE;
}

void CControlBar::RecalcFrameLayout() const
{
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->RecalcLayout();
}
