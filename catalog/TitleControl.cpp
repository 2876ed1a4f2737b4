#include "catalog/TitleControl.h"

CTitleControl::CTitleControl(int controlId)
    : m_label(std::make_unique<CStaticButton>()), m_fontStyle(std::make_unique<CFontStyle>()),
      m_menuButton(std::make_unique<CPopupMenuButton>()), m_controlId(controlId)
{
    m_fontStyle->SetHeight(15);
    m_fontStyle->SetBold(true);
    m_fontStyle->SetFaceName("Arial");
}

CTitleControl::~CTitleControl()
{
    if (m_menuButton->GetSafeHwnd() != nullptr)
        m_menuButton->DestroyWindow();
    if (m_label->GetSafeHwnd() != nullptr)
        m_label->DestroyWindow();
}

bool CTitleControl::Create(const CString& text, const RECT& rect, CWnd* pParent)
{
    m_rect = rect;
    (void)m_label->Create(text, WS_CHILD | WS_VISIBLE | SS_CENTERIMAGE | SS_NOTIFY | SS_NOPREFIX,
                          rect, pParent, static_cast<UINT>(m_controlId));
    m_label->SetText(text);
    m_label->SetFontStyle(m_fontStyle.get());
    const RECT buttonRect{rect.right - kMenuButtonWidth, rect.top, rect.right, rect.bottom};
    (void)m_menuButton->Create("v", WS_CHILD, buttonRect, pParent, static_cast<UINT>(m_controlId));
    m_menuButton->SetTitle(text);
    return true;
}

void CTitleControl::AddMenuItem(const CString& text)
{
    if (m_menuButton->GetItemCount() == 0)
    {
        m_menuButton->ShowWindow(SW_SHOW);
        m_rect.right -= kMenuButtonWidth;
        if (m_label->GetSafeHwnd() != nullptr)
            m_label->MoveWindow(m_rect.left, m_rect.top, m_rect.right - m_rect.left,
                                m_rect.bottom - m_rect.top);
    }
    m_menuButton->AddItem(text);
}

void CTitleControl::SetBkColor(COLORREF colour)
{
    m_fontStyle->SetBrushColor(colour);
}

void CTitleControl::SetTextColor(COLORREF colour)
{
    m_fontStyle->SetTextColor(colour);
}
