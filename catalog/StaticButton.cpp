/*
 * Shows one of four bitmaps in a static control, chosen by the button's state. The setters change
 * the state or the bitmaps and then call Refresh, which hands the control whatever GetShownBitmap
 * picks. Its own press and release handlers replace the label's, so those two leave the cursor
 * alone, while mouse moves still go to the label's handler. The tooltip is fed from
 * PreTranslateMessage.
 */
#include "catalog/StaticButton.h"

#include "render2d/ButtonImages.h"

#include <commctrl.h>

IMPLEMENT_DYNAMIC(CStaticButton, CSimpleLabel)

CStaticButton::~CStaticButton()
{
    if (m_tooltip && m_tooltip->GetSafeHwnd() != nullptr)
        m_tooltip->DestroyWindow();
}

const CMessageMap* CStaticButton::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_LBUTTONDOWN, &CStaticButton::OnButtonDown>(),
        CMsgEntry::On<WM_LBUTTONUP, &CStaticButton::OnButtonUp>(),
    };
    static const CMessageMap map{CSimpleLabel::GetMessageMap(), entries};
    return &map;
}

BOOL CStaticButton::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* pParent, UINT id)
{
    if (!CSimpleLabel::Create(text, style, rect, pParent, id))
        return FALSE;
    auto tooltip = std::make_shared<CToolTipCtrl>();
    // A tooltip that cannot be made does not fail the button: m_tooltip stays empty and the
    // tooltip methods do nothing.
    if (tooltip->Create(this, WS_POPUP | TTS_ALWAYSTIP | TTS_CLOSE) && tooltip->AddTool(this, ""))
    {
        tooltip->SetMaxTipWidth(150);
        tooltip->SetDelayTime(TTDT_AUTOMATIC, 100);
        tooltip->SetDelayTime(TTDT_AUTOPOP, 5000);
        m_tooltip = std::move(tooltip);
    }
    return TRUE;
}

void CStaticButton::LetGo(kst::UniqueGdiObject<HBITMAP>& bitmap)
{
    (void)bitmap.release();
}

void CStaticButton::SetImages(HBITMAP normal, HBITMAP disabled, HBITMAP pressed, HBITMAP highlight,
                              bool deleteOld)
{
    // The flag concerns only the old bitmaps: false gives them up undeleted, for an owner
    // elsewhere, while true lets the resets below delete them. The button owns the new ones either
    // way.
    if (!deleteOld)
    {
        LetGo(m_normal);
        LetGo(m_disabled);
        LetGo(m_pressed);
        LetGo(m_highlight);
    }
    m_normal.reset(normal);
    m_disabled.reset(disabled);
    m_pressed.reset(pressed);
    m_highlight.reset(highlight);
    m_highlighted = false;
    Refresh();
}

void CStaticButton::SetDisabledBitmap(kst::UniqueGdiObject<HBITMAP> bitmap)
{
    m_disabled = std::move(bitmap);
    Refresh();
}

void CStaticButton::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    CSimpleLabel::SetEnabled(enabled);
    Refresh();
}

void CStaticButton::SetPressed(bool pressed)
{
    m_isPressed = pressed;
    Refresh();
}

HBITMAP CStaticButton::GetShownBitmap() const
{
    // A state without a bitmap of its own falls through to the next: a button both disabled and
    // pressed, with no disabled bitmap, shows the pressed one.
    if (m_highlighted && m_highlight)
        return m_highlight.get();
    if (!m_enabled && m_disabled)
        return m_disabled.get();
    if (m_isPressed && m_pressed)
        return m_pressed.get();
    return m_normal.get();
}

HBITMAP CStaticButton::SetHighlight(bool highlight)
{
    // Made from the normal bitmap on first need and kept until SetImages replaces it. If that
    // fails, m_highlighted stays false and the bitmap for the other states is shown.
    if (highlight && !m_highlight && m_normal)
    {
        kst::UniqueGdiObject<HBITMAP> made;
        if (UpdateDisabledImage(m_normal.get(), made))
            m_highlight = std::move(made);
    }
    m_highlighted = highlight && m_highlight;
    Refresh();
    return GetShownBitmap();
}

void CStaticButton::Refresh()
{
    if (m_hWnd != nullptr)
        ::SendMessageA(m_hWnd, STM_SETIMAGE, IMAGE_BITMAP,
                       reinterpret_cast<LPARAM>(GetShownBitmap()));
}

void CStaticButton::SetTooltipText(const CString& text)
{
    if (!m_tooltip)
        return;
    m_tooltip->Activate(TRUE);
    // A text that is cut ends up as 1020 characters and three dots, 1023 in all.
    const CString shown = text.GetLength() > kMaxTooltip ? text.Left(1020) + "..." : text;
    m_tooltip->UpdateTipText(shown, this);
}

CString CStaticButton::GetTooltipText()
{
    CString text;
    if (m_tooltip)
        m_tooltip->GetText(text, this);
    return text;
}

BOOL CStaticButton::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip only gets to see the message, which then goes on its usual way.
    if (m_tooltip && m_tooltip->GetSafeHwnd() != nullptr)
        m_tooltip->RelayEvent(pMsg);
    return CSimpleLabel::PreTranslateMessage(pMsg);
}

void CStaticButton::OnButtonDown(UINT, CPoint)
{
    Default();
}

void CStaticButton::OnButtonUp(UINT, CPoint)
{
    Default();
    NotifyRelease();
}
