#pragma once
// CLabel: a static text with a font and colours of its own: the view tabs,
// the annotation title and the captions of the side menus. The parent's
// colour message comes back to the label, which answers with its own text
// colour and background. A change of the system colours takes the label back
// to the system's colours.

#include "framework/Controls.h"
#include "framework/GdiObjects.h"
#include "framework/Handles.h"

#include <windows.h>

class CDC;

class CLabel : public CStatic
{
    DECLARE_DYNAMIC(CLabel)

public:
    CLabel();
    ~CLabel() override;

    // Each returns the label, so that changes chain.
    CLabel& SetBkColor(COLORREF crBk);
    CLabel& SetTextColor(COLORREF crText);
    CLabel& SetFontBold(BOOL bBold);
    // Face names of up to 31 characters; longer ones are cut.
    CLabel& SetFontName(LPCTSTR lpszFaceName);
    // Character height n in pixels.
    CLabel& SetFontSize(int nSize);
    // A static edge around the label, or none.
    CLabel& SetSunken(BOOL bSunken);
    // For callers that change several fields at once; ApplyFont makes the
    // font from it afterwards.
    [[nodiscard]] LOGFONT& GetLogFont() noexcept { return m_lf; }
    CLabel& ApplyFont();

    [[nodiscard]] COLORREF GetTextColor() const noexcept { return m_crText; }
    // The colour of the background brush.
    [[nodiscard]] COLORREF GetBkColor() const noexcept { return m_crBk; }
    [[nodiscard]] HBRUSH GetBkBrush() const noexcept { return m_hBkBrush.get(); }
    [[nodiscard]] CFont& GetFont() noexcept { return m_font; }

protected:
    [[nodiscard]] const CMessageMap* GetMessageMap() const override;

    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    void OnSysColorChange();

    COLORREF m_crText = 0;
    COLORREF m_crBk = 0;
    kst::UniqueGdiObject<HBRUSH> m_hBkBrush;
    LOGFONT m_lf{};
    CFont m_font;

private:
    void UseSystemColors();
};
