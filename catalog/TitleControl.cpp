/*
 * Builds a title strip from a label and a drop-down button that starts hidden, both children of
 * the caller's window. The label is handed a pointer to the strip's own font style, through which
 * later colour changes go. Create comes first; the first menu item then shows the button and
 * narrows the label to make room.
 */
#include "catalog/TitleControl.h"

#include "framework/ResourceHandle.h"
#include "resources/PaneIds.h"

namespace
{

// The program's drop-down icon at the small size, which fits the strip's
// height; shared, so never destroyed. Null when the resources lack it.
HICON DropDownIcon()
{
    return static_cast<HICON>(
        ::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_CATALOG_DROP_DOWN), IMAGE_ICON,
                     ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
}

} // namespace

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
    // The windows go while all members still exist: m_fontStyle is destroyed before m_label, which
    // was given a bare pointer to it.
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
    // The button overlies the label's right end: in a strip from 0 to 200 it takes 170 to 200. It
    // lacks WS_VISIBLE, so it stays hidden until an item is added.
    const RECT buttonRect{rect.right - kMenuButtonWidth, rect.top, rect.right, rect.bottom};
    (void)m_menuButton->Create("", WS_CHILD | BS_ICON, buttonRect, pParent,
                               static_cast<UINT>(m_controlId));
    m_menuButton->SetTitle(text);
    if (m_menuButton->GetSafeHwnd() != nullptr)
        m_menuButton->SendMessage(BM_SETIMAGE, IMAGE_ICON,
                                  reinterpret_cast<LPARAM>(DropDownIcon()));
    return true;
}

void CTitleControl::AddMenuItem(const CString& text)
{
    // Has to be asked before AddItem, as a count of zero marks the first item; otherwise the strip
    // would not be narrowed, or would be narrowed again with each item. From then on GetRect
    // leaves out the button.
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
