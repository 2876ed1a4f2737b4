#include "app/GraphicsView.h"

#include "app/Controller.h"
#include "framework/DC.h"
#include "framework/GdiObjects.h"
#include "render/IScene.h"

IMPLEMENT_DYNCREATE(CGraphicsView, CView)

namespace
{
constexpr UINT kOverlayId = 0xFFFF;
}

CGraphicsView::CGraphicsView() : m_overlay(this) {}

CGraphicsView::~CGraphicsView() = default;

const CMessageMap* CGraphicsView::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_SIZE, &CGraphicsView::OnSize>(),
        CMsgEntry::On<WM_DESTROY, &CGraphicsView::OnDestroy>(),
    };
    static const CMessageMap map{RenderView<CView, IRenderer>::GetMessageMap(), entries};
    return &map;
}

void CGraphicsView::SetScene(IScene* pScene)
{
    m_pScene = pScene;
}

IScene* CGraphicsView::TakeScene()
{
    IScene* pScene = m_pScene;
    m_pScene = nullptr;
    return pScene;
}

IScene* CGraphicsView::GetScene()
{
    return m_pScene;
}

bool CGraphicsView::SetController(CController* pController)
{
    const bool bEnabled = RenderView<CView, IRenderer>::SetController(pController);
    UpdateOverlay();
    return bEnabled;
}

void CGraphicsView::OnInitialUpdate()
{
    if (m_overlay.GetSafeHwnd() == nullptr)
    {
        CRect client;
        GetClientRect(&client);
        if (m_overlay.Create("", WS_CHILD | WS_VISIBLE, client, this, kOverlayId))
            m_overlay.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0,
                                   SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    }
    RenderView<CView, IRenderer>::OnInitialUpdate();
}

void CGraphicsView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    RenderView<CView, IRenderer>::OnPrepareDC(pDC, pInfo);
    if (m_overlay.GetSafeHwnd() == nullptr)
        return;
    m_overlay.ShowWindow(SW_SHOW);
    m_overlay.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_overlay.Invalidate();
}

void CGraphicsView::Draw(IRenderer& renderer, int flags)
{
    renderer.ApplyViewAndLights();
    if (m_pScene != nullptr)
        m_pScene->Render(renderer, flags);
}

void CGraphicsView::DrawOverlay(IRenderer& renderer)
{
    if (m_pController == nullptr)
        return;
    if (m_overlay.GetSafeHwnd() != nullptr)
        m_overlay.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    m_pController->Draw3D(renderer);
}

void CGraphicsView::UpdateOverlay()
{
    if (m_overlay.GetSafeHwnd() == nullptr)
        return;
    if (m_pController == nullptr)
    {
        m_overlay.ShowWindow(SW_HIDE);
        return;
    }
    CRect client;
    GetClientRect(&client);
    m_overlay.MoveWindow(&client);
    CRgn* pRegion = m_pController->GetOverlayRegion();
    if (pRegion != nullptr && pRegion->m_hObject != nullptr)
    {
        // An opaque overlay in the region's shape; the window owns the region
        // from here on.
        m_overlay.ModifyStyleEx(WS_EX_TRANSPARENT, 0);
        ::SetWindowRgn(m_overlay.GetSafeHwnd(), static_cast<HRGN>(pRegion->Detach()), TRUE);
        m_overlay.ShowWindow(SW_SHOW);
    }
    else
    {
        m_overlay.ModifyStyleEx(0, WS_EX_TRANSPARENT);
        ::SetWindowRgn(m_overlay.GetSafeHwnd(), nullptr, TRUE);
        m_overlay.ShowWindow(SW_HIDE);
    }
}

void CGraphicsView::OnSize(UINT nType, int cx, int cy)
{
    RenderView<CView, IRenderer>::OnSize(nType, cx, cy);
    UpdateOverlay();
}

void CGraphicsView::OnDestroy()
{
    if (m_overlay.GetSafeHwnd() != nullptr)
        m_overlay.DestroyWindow();
    RenderView<CView, IRenderer>::OnDestroy();
}
