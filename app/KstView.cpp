#include "app/KstView.h"

#include "framework/Dialog.h"
#include "framework/FrameWnd.h"
#include "resources/resource.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNCREATE(CKstView, CFormView)

namespace
{

// The form's size in dialog units as its template states it; both zero when
// the template is missing.
SIZE TemplateSize(LPCTSTR lpszTemplateName)
{
    const auto* pTemplate =
        reinterpret_cast<const BYTE*>(kst::detail::FindDialogTemplate(lpszTemplateName));
    if (pTemplate == nullptr)
        return SIZE{0, 0};
    WORD version = 0;
    WORD signature = 0;
    std::memcpy(&version, pTemplate, sizeof version);
    std::memcpy(&signature, pTemplate + sizeof version, sizeof signature);
    // An extended template starts with version 1 and signature 0xFFFF, then
    // help id, extended style, style, item count and the position; a plain
    // one with style, extended style, item count and the position.
    const bool bExtended = version == 1 && signature == 0xFFFF;
    const std::size_t offset =
        bExtended ? 2 * sizeof(WORD) + 3 * sizeof(DWORD) + sizeof(WORD) + 2 * sizeof(short)
                  : 2 * sizeof(DWORD) + sizeof(WORD) + 2 * sizeof(short);
    short cx = 0;
    short cy = 0;
    std::memcpy(&cx, pTemplate + offset, sizeof cx);
    std::memcpy(&cy, pTemplate + offset + sizeof cx, sizeof cy);
    return SIZE{cx, cy};
}

} // namespace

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
    const SIZE units = TemplateSize(m_lpszTemplateName);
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
