/*
 * Hosts one child window in a form view and scrolls the form when its contents need more room than
 * the client area. A size change passes through in a fixed order: the child is resized, the scroll
 * bars and position are brought up to date, and then Layout runs, so Layout can rely on the
 * current scroll position and override the child's place. Scroll messages and bar updates both end
 * in ScrollTo, which keeps the stored position, the bar and the controls in step.
 */
#include "app/PaneView.h"

#include "framework/Controls.h"
#include "framework/FrameWnd.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPaneView, CFormView)

CPaneView::CPaneView(UINT nIDTemplate) noexcept : CFormView(nIDTemplate) {}

const CMessageMap* CPaneView::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_SIZE, &CPaneView::OnSize>(),
        CMsgEntry::On<WM_MOUSEACTIVATE, &CPaneView::OnMouseActivate>(),
        CMsgEntry::On<WM_HSCROLL, &CPaneView::OnHScroll>(),
        CMsgEntry::On<WM_VSCROLL, &CPaneView::OnVScroll>(),
    };
    static const CMessageMap map{CFormView::GetMessageMap(), entries};
    return &map;
}

void CPaneView::SetChild(CWnd* pChild)
{
    if (pChild == m_pChild)
        return;
    // A child whose window is already destroyed is only forgotten, as there is nothing left to
    // hide or move.
    if (m_pChild != nullptr && m_pChild->GetSafeHwnd() != nullptr)
    {
        // Hidden before it changes parent, so that it does not appear in the frame for a moment.
        m_pChild->ShowWindow(SW_HIDE);
        // The main frame keeps the windows no pane shows.
        m_pChild->SetParent(GetTopLevelFrame());
    }
    m_pChild = pChild;
    if (m_pChild != nullptr && m_pChild->GetSafeHwnd() != nullptr)
    {
        m_pChild->SetParent(this);
        m_pChild->ShowWindow(SW_SHOW);
    }
    if (m_bLaidOut)
        Layout();
}

void CPaneView::ShowChild()
{
    // Tests the child's own style bit, so a hidden pane or frame around it does not count as the
    // child being hidden.
    if (m_pChild != nullptr && m_pChild->GetSafeHwnd() != nullptr &&
        (m_pChild->GetStyle() & WS_VISIBLE) == 0)
        m_pChild->ShowWindow(SW_SHOW);
}

void CPaneView::OnSize(UINT, int cx, int cy)
{
    if (m_pChild != nullptr && m_pChild->GetSafeHwnd() != nullptr)
        m_pChild->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Default();
    UpdateScrollBars();
    if (m_bLaidOut)
        Layout();
}

int CPaneView::OnMouseActivate(CWnd*, UINT, UINT)
{
    // Takes the default window procedure's answer instead of calling the base view's handler, so
    // the frame's active view stays as it is.
    return static_cast<int>(Default());
}

void CPaneView::LayOutFirstTime()
{
    m_bLaidOut = true;
    Layout();
}

void CPaneView::SetScrollSizes(CSize total)
{
    m_totalSize = CSize(std::max<LONG>(total.cx, 0), std::max<LONG>(total.cy, 0));
    UpdateScrollBars();
}

void CPaneView::UpdateScrollBars()
{
    // ShowScrollBar can send WM_SIZE, which comes back here through OnSize; the flag stops that
    // inner call while the outer rounds finish the work.
    if (m_hWnd == nullptr || m_bUpdatingBars)
        return;
    m_bUpdatingBars = true;
    // A bar that shows takes room from the other direction, so a second
    // round settles what the first one changed.
    for (int round = 0; round < 2; ++round)
    {
        CRect client;
        GetClientRect(&client);
        const struct
        {
            int nBar;
            LONG total;
            LONG page;
        } bars[] = {{SB_HORZ, m_totalSize.cx, client.Width()},
                    {SB_VERT, m_totalSize.cy, client.Height()}};
        for (const auto& bar : bars)
        {
            const bool bScrolls = bar.total > bar.page && bar.page > 0;
            SCROLLINFO info{};
            info.cbSize = sizeof(info);
            info.fMask = SIF_RANGE | SIF_PAGE;
            info.nMin = 0;
            // The last position a bar reaches is nMax - nPage + 1. A total of 500 with a page of
            // 200 gives nMax 499 and a limit of 300, so a position of 350 is pulled back to 300.
            info.nMax = bScrolls ? bar.total - 1 : 0;
            info.nPage = bScrolls ? static_cast<UINT>(bar.page) : 0;
            ::SetScrollInfo(m_hWnd, bar.nBar, &info, TRUE);
            ::ShowScrollBar(m_hWnd, bar.nBar, bScrolls);
            // What is left to see keeps the contents in view.
            const LONG limit = bScrolls ? bar.total - bar.page : 0;
            const LONG current = bar.nBar == SB_HORZ ? m_scrollPos.x : m_scrollPos.y;
            ScrollTo(bar.nBar, std::clamp<LONG>(current, 0, limit));
        }
    }
    m_bUpdatingBars = false;
}

void CPaneView::ScrollTo(int nBar, int nPos)
{
    LONG& current = nBar == SB_HORZ ? m_scrollPos.x : m_scrollPos.y;
    // Old minus new, the way the contents move: going from 100 to 140 gives -40, which shifts the
    // controls up or left by 40.
    const int nDelta = current - nPos;
    current = nPos;
    ::SetScrollPos(m_hWnd, nBar, nPos, TRUE);
    if (nDelta == 0)
        return;
    // The controls move with the contents.
    ::ScrollWindowEx(m_hWnd, nBar == SB_HORZ ? nDelta : 0, nBar == SB_VERT ? nDelta : 0, nullptr,
                     nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

void CPaneView::OnScroll(int nBar, UINT nSBCode)
{
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    // A page of 0 is what UpdateScrollBars sets for a bar that is not needed, so there is nothing
    // to scroll.
    if (!::GetScrollInfo(m_hWnd, nBar, &info) || info.nPage == 0)
        return;
    constexpr int kLine = 16;
    const int nPage = static_cast<int>(info.nPage);
    int nPos = info.nPos;
    switch (nSBCode)
    {
    case SB_LINEUP:
        nPos -= kLine;
        break;
    case SB_LINEDOWN:
        nPos += kLine;
        break;
    case SB_PAGEUP:
        nPos -= nPage;
        break;
    case SB_PAGEDOWN:
        nPos += nPage;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // The position from the scroll info has 32 bits, while the one in the message has only 16.
        nPos = info.nTrackPos;
        break;
    case SB_TOP:
        nPos = info.nMin;
        break;
    case SB_BOTTOM:
        // Lies beyond the last valid position; the clamp below brings it back, in the example of
        // 500 and 200 from 499 to 300.
        nPos = info.nMax;
        break;
    default:
        return;
    }
    ScrollTo(nBar, std::clamp(nPos, 0, std::max(0, info.nMax - nPage + 1)));
}

void CPaneView::OnHScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar)
{
    // A scroll bar control inside the form sends the same message with its own pointer; only the
    // pane's own bar has null here.
    if (pScrollBar == nullptr)
        OnScroll(SB_HORZ, nSBCode);
}

void CPaneView::OnVScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar)
{
    if (pScrollBar == nullptr)
        OnScroll(SB_VERT, nSBCode);
}
