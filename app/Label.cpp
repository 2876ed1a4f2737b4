#include "app/Label.h"

#include "framework/DC.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CLabel, CStatic)

CLabel::CLabel()
{
    UseSystemColors();
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(m_lf), &m_lf);
    m_font.CreateFontIndirect(&m_lf);
}

CLabel::~CLabel() = default;

const CMessageMap* CLabel::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::Reflect<WM_CTLCOLOR, &CLabel::CtlColor>(),
        CMsgEntry::On<WM_SYSCOLORCHANGE, &CLabel::OnSysColorChange>(),
    };
    static const CMessageMap map{CStatic::GetMessageMap(), entries};
    return &map;
}

void CLabel::UseSystemColors()
{
    m_crText = ::GetSysColor(COLOR_WINDOWTEXT);
    m_crBk = ::GetSysColor(COLOR_BTNFACE);
    m_hBkBrush.reset(::CreateSolidBrush(m_crBk));
}

CLabel& CLabel::SetBkColor(COLORREF crBk)
{
    m_crBk = crBk;
    m_hBkBrush.reset(::CreateSolidBrush(crBk));
    if (m_hWnd != nullptr)
        Invalidate();
    return *this;
}

CLabel& CLabel::SetTextColor(COLORREF crText)
{
    m_crText = crText;
    if (m_hWnd != nullptr)
        Invalidate();
    return *this;
}

CLabel& CLabel::SetFontBold(BOOL bBold)
{
    m_lf.lfWeight = bBold ? FW_BOLD : FW_NORMAL;
    return ApplyFont();
}

CLabel& CLabel::SetFontName(LPCTSTR lpszFaceName)
{
    ::lstrcpynA(m_lf.lfFaceName, lpszFaceName != nullptr ? lpszFaceName : "",
                static_cast<int>(sizeof(m_lf.lfFaceName)));
    return ApplyFont();
}

CLabel& CLabel::SetFontSize(int nSize)
{
    m_lf.lfHeight = -nSize;
    return ApplyFont();
}

CLabel& CLabel::SetSunken(BOOL bSunken)
{
    if (m_hWnd != nullptr)
        ModifyStyleEx(bSunken ? 0 : WS_EX_STATICEDGE, bSunken ? WS_EX_STATICEDGE : 0,
                      SWP_FRAMECHANGED);
    return *this;
}

CLabel& CLabel::ApplyFont()
{
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&m_lf);
    // The static draws with its window's font, which it selects after
    // asking for its colours: the label's font has to be the window's too.
    if (m_hWnd != nullptr)
        SetFont(&m_font);
    return *this;
}

HBRUSH CLabel::CtlColor(CDC* pDC, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_STATIC)
        return nullptr;
    pDC->SelectObject(&m_font);
    pDC->SetTextColor(m_crText);
    pDC->SetBkMode(TRANSPARENT);
    return m_hBkBrush.get();
}

void CLabel::OnSysColorChange()
{
    UseSystemColors();
    if (m_hWnd != nullptr)
        Invalidate();
    Default();
}
