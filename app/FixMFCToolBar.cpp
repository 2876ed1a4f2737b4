#include "app/FixMFCToolBar.h"

#include "foundation/ModuleVersion.h"

IMPLEMENT_DYNAMIC(CFixMFCToolBar, CToolBar)

namespace
{

// The width the control gives a separator that has none of its own.
constexpr int kDefaultSeparatorWidth = 8;

// Libraries up to this version know neither flat nor transparent bars.
constexpr int kLastVersionWithoutFlatBars = 470;
constexpr int kFirstFlatVersion = 471;

bool IsSeparator(const TBBUTTON& button)
{
    return (button.fsStyle & TBSTYLE_SEP) != 0;
}

// How far a separator that ends a row reaches, from its item rectangle: no
// width, and the gap the control leaves below the row: up to 4.70 the item's
// height less 3, on 4.71 the item's height, on later libraries two thirds of
// the separator's width.
CSize WrappedSeparatorSize(CSize itemSize, int nComCtlVersion) noexcept
{
    if (nComCtlVersion <= kLastVersionWithoutFlatBars)
        return CSize(0, itemSize.cy - 3);
    if (nComCtlVersion == kFirstFlatVersion)
        return CSize(0, itemSize.cy);
    return CSize(0, itemSize.cx * 2 / 3);
}

} // namespace

int CFixMFCToolBar::GetComCtlVersion()
{
    static const int version = []
    {
        DLLVERSIONINFO info{};
        if (!CModuleVersion::GetDllVersion("comctl32.dll", info))
            return 0;
        return static_cast<int>(info.dwMajorVersion * 100 + info.dwMinorVersion);
    }();
    return version;
}

const CMessageMap* CFixMFCToolBar::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_SETFONT, &CFixMFCToolBar::OnSetFont>(),
        CMsgEntry::On<WM_SETTINGCHANGE, &CFixMFCToolBar::OnSettingChange>(),
        CMsgEntry::On<TB_SETBUTTONSIZE, &CFixMFCToolBar::OnSetButtonSize>(),
        CMsgEntry::On<TB_SETBITMAPSIZE, &CFixMFCToolBar::OnSetBitmapSize>(),
    };
    static const CMessageMap map{CToolBar::GetMessageMap(), entries};
    return &map;
}

void CFixMFCToolBar::SetBarStyle(DWORD dwStyle)
{
    if ((dwStyle & CBRS_ALL) == m_dwStyle)
        return;
    CToolBar::SetBarStyle(dwStyle);
    // The wrapping depends on the edge the bar is at.
    if (m_hWnd != nullptr)
        (void)CalcFixedLayout(FALSE, (m_dwStyle & CBRS_ORIENT_HORZ) != 0);
}

CSize CFixMFCToolBar::GetButtonSize(TBBUTTON* pData, int nIndex)
{
    const TBBUTTON& button = pData[nIndex];
    const bool bWrap = (button.fsState & TBSTATE_WRAP) != 0;
    CRect item;
    const bool bHasItem =
        m_hWnd != nullptr && GetToolBarCtrl().GetItemRect(nIndex, &item) && item.Width() > 0;

    if ((button.fsState & TBSTATE_HIDDEN) != 0)
    {
        if (!bWrap || m_bShowHiddenWrapped == 0)
            return CToolBar::GetButtonSize(pData, nIndex);
        return CSize(m_sizeButton.cx, m_sizeButton.cy);
    }
    if (IsSeparator(button) && bWrap)
    {
        CSize size = bHasItem ? item.Size() : CSize(0, m_sizeButton.cy);
        if (!bHasItem)
            size.cx = button.iBitmap > 0 ? button.iBitmap : kDefaultSeparatorWidth;
        return WrappedSeparatorSize(size, GetComCtlVersion());
    }
    // The control sizes buttons to their texts and its font, in both
    // directions.
    CSize size = CToolBar::GetButtonSize(pData, nIndex);
    if (bHasItem)
        size.cy = item.Height();
    return size;
}

LRESULT CFixMFCToolBar::DefaultWithFlatStyles()
{
    const MSG message = *GetCurrentMessage();
    DWORD dwAdded = 0;
    if (GetComCtlVersion() > kLastVersionWithoutFlatBars)
    {
        dwAdded = (TBSTYLE_FLAT | TBSTYLE_TRANSPARENT) & ~GetStyle();
        if (dwAdded != 0)
            ModifyStyle(0, dwAdded);
    }
    const LRESULT result = DefWindowProc(message.message, message.wParam, message.lParam);
    if (dwAdded != 0)
        ModifyStyle(dwAdded, 0);
    return result;
}

LRESULT CFixMFCToolBar::OnSetFont()
{
    return DefaultWithFlatStyles();
}

LRESULT CFixMFCToolBar::OnSettingChange()
{
    return DefaultWithFlatStyles();
}

LRESULT CFixMFCToolBar::OnSetButtonSize(WPARAM, LPARAM lParam)
{
    m_sizeButton = CSize(LOWORD(lParam), HIWORD(lParam));
    return DefaultWithFlatStyles();
}

LRESULT CFixMFCToolBar::OnSetBitmapSize(WPARAM, LPARAM lParam)
{
    m_sizeImage = CSize(LOWORD(lParam), HIWORD(lParam));
    return DefaultWithFlatStyles();
}
