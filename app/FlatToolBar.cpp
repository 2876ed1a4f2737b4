/*
 * Makes a flat tool bar that behaves differently inside a rebar and directly in a frame.
 * m_bInReBar selects the path: in a rebar, erasing and the non-client messages go to the control's
 * default handling, otherwise to the base class. The flag is set at creation and checked again
 * before each position change. Outside a rebar, the changing handler records the old rectangle and
 * the changed handler uses it to repaint what the bar uncovered.
 */
#include "app/FlatToolBar.h"

#include <commctrl.h>

IMPLEMENT_DYNAMIC(CFlatToolBar, CFixMFCToolBar)

const CMessageMap* CFlatToolBar::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_NCCREATE, &CFlatToolBar::OnNcCreate>(),
        CMsgEntry::On<WM_ERASEBKGND, &CFlatToolBar::OnEraseBkgnd>(),
        CMsgEntry::On<WM_NCCALCSIZE, &CFlatToolBar::OnNcCalcSize>(),
        CMsgEntry::On<WM_NCPAINT, &CFlatToolBar::OnNcPaint>(),
        CMsgEntry::On<WM_WINDOWPOSCHANGING, &CFlatToolBar::OnWindowPosChanging>(),
        CMsgEntry::On<WM_WINDOWPOSCHANGED, &CFlatToolBar::OnWindowPosChanged>(),
    };
    static const CMessageMap map{CFixMFCToolBar::GetMessageMap(), entries};
    return &map;
}

BOOL CFlatToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders,
                            UINT nID)
{
    return CFixMFCToolBar::CreateEx(pParentWnd, dwCtrlStyle | TBSTYLE_FLAT, dwStyle, rcBorders,
                                    nID);
}

BOOL CFlatToolBar::IsReBar(HWND hWndParent)
{
    char name[32] = {};
    // A failed name query counts as no rebar. The comparison ignores case.
    return hWndParent != nullptr &&
           ::GetClassNameA(hWndParent, name, static_cast<int>(sizeof name)) > 0 &&
           ::lstrcmpiA(name, REBARCLASSNAMEA) == 0;
}

BOOL CFlatToolBar::OnNcCreate(LPCREATESTRUCT lpcs)
{
    // Settled before the default handling, because the first WM_NCCALCSIZE of the creation already
    // depends on it.
    m_bInReBar = IsReBar(lpcs->hwndParent);
    return static_cast<BOOL>(Default());
}

BOOL CFlatToolBar::OnEraseBkgnd(CDC* pDC)
{
    if (m_bInReBar)
        return static_cast<BOOL>(Default());
    return CFixMFCToolBar::OnEraseBkgnd(pDC);
}

LRESULT CFlatToolBar::OnNcCalcSize(WPARAM wParam, LPARAM lParam)
{
    if (m_bInReBar)
        return Default();
    return CFixMFCToolBar::OnNcCalcSize(wParam, lParam);
}

void CFlatToolBar::OnNcPaint()
{
    if (m_bInReBar)
        Default();
    else
        CFixMFCToolBar::OnNcPaint();
}

void CFlatToolBar::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    // A bar made in its frame is moved into the rebar's band afterwards:
    // from then on the rebar draws it, and its edges go.
    const BOOL bInReBar = IsReBar(::GetParent(m_hWnd));
    if (bInReBar != m_bInReBar)
    {
        m_bInReBar = bInReBar;
        // Forces a new WM_NCCALCSIZE even when the size stays the same, so the edges are
        // recomputed under the new flag.
        lpwndpos->flags |= SWP_FRAMECHANGED;
    }
    if (!m_bInReBar)
    {
        // Taken now, while the window is still at its old place, and converted to the parent's
        // client coordinates, which RepaintUncovered expects.
        GetWindowRect(&m_rcOldWindow);
        if (HWND hWndParent = ::GetParent(m_hWnd))
            ::MapWindowPoints(nullptr, hWndParent, reinterpret_cast<POINT*>(&m_rcOldWindow), 2);
    }
    Default();
}

void CFlatToolBar::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    Default();
    if (m_bInReBar)
        return;
    // Both flags together mean the bar neither moved nor changed size, as when it is only shown or
    // reordered, so nothing was uncovered.
    if ((lpwndpos->flags & SWP_NOMOVE) != 0 && (lpwndpos->flags & SWP_NOSIZE) != 0)
        return;
    RepaintUncovered(m_rcOldWindow);
    RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void CFlatToolBar::RepaintUncovered(const CRect& rcOld)
{
    const HWND hWndParent = ::GetParent(m_hWnd);
    if (hWndParent == nullptr || rcOld.IsRectEmpty())
        return;
    ::InvalidateRect(hWndParent, &rcOld, TRUE);
    for (HWND hWnd = ::GetWindow(hWndParent, GW_CHILD); hWnd != nullptr;
         hWnd = ::GetWindow(hWnd, GW_HWNDNEXT))
    {
        // The bar itself is left out; OnWindowPosChanged redraws it afterwards.
        if (hWnd == m_hWnd || !::IsWindowVisible(hWnd))
            continue;
        CRect rcSibling;
        ::GetWindowRect(hWnd, &rcSibling);
        ::MapWindowPoints(nullptr, hWndParent, reinterpret_cast<POINT*>(&rcSibling), 2);
        CRect rcCommon;
        // The intersection serves only as a test: a sibling that overlaps the old rectangle is
        // repainted whole, frame included.
        if (rcCommon.IntersectRect(&rcSibling, &rcOld))
            ::RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    }
}
