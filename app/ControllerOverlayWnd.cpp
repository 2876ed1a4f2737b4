/*
 * Lets a view's controller draw flat feedback over the 3D picture: Create makes the static control
 * transparent, erasing is reported as done without touching a pixel, and every paint asks the view
 * afresh for its controller, which then draws through a GDI renderer.
 */
#include "app/ControllerOverlayWnd.h"

#include "app/Controller.h"
#include "app/GraphicsView.h"
#include "app/NonBufferedRenderer.h"
#include "framework/DC.h"

CControllerOverlayWnd::CControllerOverlayWnd(CGraphicsView* pView) noexcept : m_pView(pView) {}

const CMessageMap* CControllerOverlayWnd::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_ERASEBKGND, &CControllerOverlayWnd::OnEraseBkgnd>(),
        CMsgEntry::On<WM_PAINT, &CControllerOverlayWnd::OnPaint>(),
    };
    static const CMessageMap map{CStatic::GetMessageMap(), entries};
    return &map;
}

BOOL CControllerOverlayWnd::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect,
                                   CWnd* pParentWnd, UINT nID)
{
    if (!CStatic::Create(lpszText, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    ModifyStyleEx(0, WS_EX_TRANSPARENT);
    CClientDC dc(this);
    dc.SetBkMode(TRANSPARENT);
    return TRUE;
}

BOOL CControllerOverlayWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CControllerOverlayWnd::OnPaint()
{
    // Constructed before the controller is looked up: it validates the update region, and without
    // that an overlay with no controller would be sent WM_PAINT again and again.
    CPaintDC dc(this);
    CController* pController = m_pView != nullptr ? m_pView->GetController() : nullptr;
    if (pController == nullptr)
        return;
    NonBufferendRenderer renderer(m_hWnd, &dc);
    pController->Draw2D(renderer);
    renderer.EndFrame({});
}
