#include "app/WhitePaneView.h"

#include "framework/DC.h"

IMPLEMENT_DYNAMIC(CWhitePaneView, CPaneView)

CWhitePaneView::CWhitePaneView(UINT nIDTemplate) noexcept : CPaneView(nIDTemplate) {}

const CMessageMap* CWhitePaneView::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_CTLCOLOR, &CWhitePaneView::OnCtlColor>(),
    };
    static const CMessageMap map{CPaneView::GetMessageMap(), entries};
    return &map;
}

HBRUSH CWhitePaneView::OnCtlColor(CDC* pDC, CWnd*, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_EDIT)
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    return static_cast<HBRUSH>(::GetCurrentObject(pDC->GetSafeHdc(), OBJ_BRUSH));
}
