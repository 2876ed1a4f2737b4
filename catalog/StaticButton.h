#pragma once
// CStaticButton: a catalog label that shows one of four bitmaps (normal,
// pressed, disabled, highlighted) and has a tooltip. The bitmaps are the
// button's own and go with it.

#include "catalog/SimpleLabel.h"
#include "framework/Handles.h"
#include "framework/ToolTipCtrl.h"

#include <array>
#include <memory>

class CStaticButton : public CSimpleLabel
{
    DECLARE_DYNAMIC(CStaticButton)

public:
    // The factors of a faded (disabled) copy of the button's bitmap.
    static constexpr std::array<double, 4> kFadeFactors{0.5, 0.75, 0.75, 0.75};
    // Longer tooltip texts are cut to their first 1020 characters and "...".
    static constexpr int kMaxTooltip = 1023;

    CStaticButton() : CSimpleLabel(0) {}
    ~CStaticButton() override;

    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* pParent, UINT id) override;

    // The four bitmaps, owned from here on; with deleteOld the previous ones
    // are deleted, else they are let go to whoever else owns them.
    void SetImages(HBITMAP normal, HBITMAP disabled, HBITMAP pressed, HBITMAP highlight,
                   bool deleteOld);
    void SetEnabled(bool enabled);
    void SetPressed(bool pressed);
    // The highlight bitmap (made on first use: the normal one under the "not
    // allowed" sign) or the usual one; the bitmap now shown.
    HBITMAP SetHighlight(bool highlight);
    void SetTooltipText(const CString& text);
    [[nodiscard]] CString GetTooltipText();

    [[nodiscard]] HBITMAP GetNormalBitmap() const noexcept { return m_normal.get(); }
    [[nodiscard]] HBITMAP GetDisabledBitmap() const noexcept { return m_disabled.get(); }
    [[nodiscard]] HBITMAP GetPressedBitmap() const noexcept { return m_pressed.get(); }
    [[nodiscard]] HBITMAP GetShownBitmap() const;
    [[nodiscard]] bool IsPressed() const noexcept { return m_isPressed; }
    [[nodiscard]] bool HasTooltip() const noexcept { return m_tooltip != nullptr; }
    void SetDisabledBitmap(kst::UniqueGdiObject<HBITMAP> bitmap);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    [[nodiscard]] const CMessageMap* GetMessageMap() const override;
    void OnButtonDown(UINT flags, CPoint point);
    void OnButtonUp(UINT flags, CPoint point);
    void Refresh();

private:
    // Handles given up without deleting them: their owner keeps them.
    static void LetGo(kst::UniqueGdiObject<HBITMAP>& bitmap);

    kst::UniqueGdiObject<HBITMAP> m_normal;
    kst::UniqueGdiObject<HBITMAP> m_highlight;
    kst::UniqueGdiObject<HBITMAP> m_pressed;
    kst::UniqueGdiObject<HBITMAP> m_disabled;
    bool m_isPressed = false;
    bool m_highlighted = false;
    std::shared_ptr<CToolTipCtrl> m_tooltip;
};
