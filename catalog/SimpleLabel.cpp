/*
 * Draws a static text in the font, colours and brush of a shared style, which CtlColor puts into
 * the device context when the colour message is reflected back from the parent. The mouse handlers
 * let the default handling run first, then set the cursor; a release also notifies the parent.
 * They need the SS_NOTIFY style, as a static control without it lets the mouse through to its
 * parent.
 */
#include "catalog/SimpleLabel.h"

#include "framework/DC.h"
#include "render/FontStyle.h"
#include "render/FontStyleManager.h"

IMPLEMENT_DYNAMIC(CSimpleLabel, CStatic)

CSimpleLabel::CSimpleLabel(int fontStyleIndex)
    : m_pFontStyle(&CFontStyleManager::GetInstance().GetStyle(fontStyleIndex)),
      m_handCursor(::LoadCursor(nullptr, IDC_HAND)), m_noCursor(::LoadCursor(nullptr, IDC_NO))
{
}

const CMessageMap* CSimpleLabel::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::Reflect<WM_CTLCOLOR, &CSimpleLabel::CtlColor>(),
        CMsgEntry::On<WM_ERASEBKGND, &CSimpleLabel::OnEraseBkgnd>(),
        CMsgEntry::On<WM_MOUSEMOVE, &CSimpleLabel::OnMouseMove>(),
        CMsgEntry::On<WM_LBUTTONDOWN, &CSimpleLabel::OnLButtonDown>(),
        CMsgEntry::On<WM_LBUTTONUP, &CSimpleLabel::OnLButtonUp>(),
    };
    static const CMessageMap map{CStatic::GetMessageMap(), entries};
    return &map;
}

void CSimpleLabel::SetEnabled(bool enabled)
{
    // Only the choice of cursor depends on the flag here; the window itself is not disabled.
    m_enabled = enabled;
}

void CSimpleLabel::SetText(const CString& text)
{
    // Kept even before the window exists, but passed on only to an existing one.
    m_text = text;
    if (m_hWnd != nullptr)
        SetWindowText(text);
}

HBRUSH CSimpleLabel::CtlColor(CDC* pDC, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_STATIC || m_pFontStyle == nullptr)
        return nullptr;
    ::SelectObject(pDC->GetSafeHdc(), m_pFontStyle->GetFont());
    ::SetTextColor(pDC->GetSafeHdc(), m_pFontStyle->GetTextColor());
    ::SetBkMode(pDC->GetSafeHdc(), TRANSPARENT);
    // A style given a colour (a title's) fills with it; any other leaves
    // the catalog's background under the text (its hollow brush).
    const HBRUSH fill = m_pFontStyle->HasBrushColor() ? m_pFontStyle->GetFillBrush() : nullptr;
    return fill != nullptr ? fill : m_pFontStyle->GetBackgroundBrush();
}

BOOL CSimpleLabel::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, so that the brush from CtlColor alone decides what lies
    // under the text.
    return TRUE;
}

void CSimpleLabel::UpdateCursor() const
{
    ::SetCursor(m_enabled ? m_handCursor : m_noCursor);
}

void CSimpleLabel::OnMouseMove(UINT, CPoint)
{
    Default();
    UpdateCursor();
}

void CSimpleLabel::OnLButtonDown(UINT, CPoint)
{
    Default();
    UpdateCursor();
}

void CSimpleLabel::OnLButtonUp(UINT, CPoint)
{
    Default();
    UpdateCursor();
    NotifyRelease();
}

void CSimpleLabel::NotifyRelease()
{
    // The parent's handler runs to its end before SendMessageA returns, so the callers do this
    // last.
    const HWND parent = ::GetParent(m_hWnd);
    if (parent != nullptr)
        ::SendMessageA(parent, WM_COMMAND,
                       MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), kReleasedCode),
                       reinterpret_cast<LPARAM>(m_hWnd));
}
