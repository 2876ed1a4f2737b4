#include "app/KstView.h"

#include "framework/FrameWnd.h"
#include "resources/resource.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CKstView, CFormView)

CKstView::CKstView() : CFormView(IDD_KSTVIEW) {}

CKstView::~CKstView() = default;

void CKstView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->RecalcLayout();
    ResizeParentToFit();
}

void CKstView::ResizeParentToFit()
{
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame == nullptr || m_hWnd == nullptr)
        return;
    const SIZE units = GetTemplateSize();
    RECT form{0, 0, units.cx, units.cy};
    if (!::MapDialogRect(m_hWnd, &form))
        return;
    CRect client;
    GetClientRect(&client);
    const int shrinkX = std::max<int>(0, client.Width() - (form.right - form.left));
    const int shrinkY = std::max<int>(0, client.Height() - (form.bottom - form.top));
    if (shrinkX == 0 && shrinkY == 0)
        return;
    CRect frame;
    pFrame->GetWindowRect(&frame);
    pFrame->SetWindowPos(nullptr, 0, 0, frame.Width() - shrinkX, frame.Height() - shrinkY,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
