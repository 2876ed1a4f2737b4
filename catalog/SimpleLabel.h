#pragma once
// CSimpleLabel: a static text of the catalog in a shared font style, with a
// hand cursor while it can be used, that tells its parent when it is
// clicked (WM_COMMAND with code 57 on the button's release).

#include "framework/Controls.h"
#include "framework/String.h"

#include <windows.h>

class CDC;
class CFontStyle;

class CSimpleLabel : public CStatic
{
    DECLARE_DYNAMIC(CSimpleLabel)

public:
    // The notification code a label and a static button send on a release.
    static constexpr WORD kReleasedCode = 57;

    explicit CSimpleLabel(int fontStyleIndex = 0);

    void SetEnabled(bool enabled);
    [[nodiscard]] bool IsEnabled() const noexcept { return m_enabled; }
    void SetFontStyle(CFontStyle* pStyle) noexcept { m_pFontStyle = pStyle; }
    [[nodiscard]] CFontStyle* GetFontStyle() const noexcept { return m_pFontStyle; }
    void SetText(const CString& text);
    [[nodiscard]] const CString& GetText() const noexcept { return m_text; }

protected:
    [[nodiscard]] const CMessageMap* GetMessageMap() const override;
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);

    void UpdateCursor() const;
    void NotifyRelease();

    CString m_text;
    CFontStyle* m_pFontStyle = nullptr;
    HCURSOR m_handCursor = nullptr;
    HCURSOR m_noCursor = nullptr;
    bool m_enabled = true;
};
