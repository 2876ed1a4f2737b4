#pragma once
// A GDI font with the text colour and the brushes that labels draw with.

#include "framework/Handles.h"

#include <windows.h>

class CFontStyle
{
public:
    // The longest face name the font description can hold, without its zero.
    static constexpr int kMaxFaceLength = LF_FACESIZE - 1;

    CFontStyle();
    CFontStyle(const CFontStyle&) = delete;
    CFontStyle& operator=(const CFontStyle&) = delete;
    virtual ~CFontStyle();

    [[nodiscard]] COLORREF GetTextColor() const noexcept { return m_textColor; }
    [[nodiscard]] const LOGFONTA& GetLogFont() const noexcept { return m_logFont; }
    // Stock brush: controls that ask for their background get this.
    [[nodiscard]] HBRUSH GetBackgroundBrush() const noexcept { return m_backgroundBrush; }
    [[nodiscard]] HBRUSH GetFillBrush() const noexcept { return m_fillBrush.get(); }
    // Whether the fill brush has a colour given by SetBrushColor, not only
    // the button face it starts with.
    [[nodiscard]] bool HasBrushColor() const noexcept { return m_hasBrushColor; }
    // Null when GDI could not make the font from the description.
    [[nodiscard]] HFONT GetFont() const noexcept { return m_font.get(); }

    // Each setter replaces the old GDI object at once: handles taken before
    // are no longer valid.
    void SetBrushColor(COLORREF color);
    void SetTextColor(COLORREF color) noexcept { m_textColor = color; }
    void SetBold(bool bold);
    void SetItalic(bool italic);
    // Names longer than kMaxFaceLength are cut to fit.
    void SetFaceName(LPCSTR faceName);
    // A character height in logical units (stored negated in the description).
    void SetHeight(int height);

private:
    void RecreateFont();

    COLORREF m_textColor;
    LOGFONTA m_logFont{};
    HBRUSH m_backgroundBrush;
    kst::UniqueGdiObject<HBRUSH> m_fillBrush;
    bool m_hasBrushColor = false;
    kst::UniqueGdiObject<HFONT> m_font;
};
