#pragma once
// CCatDialog: the form view a catalog dialog control embeds in the catalog
// view. A derived class names its dialog template; the form takes the
// control's text and background colours.

#include "framework/FormView.h"
#include "framework/Handles.h"

#include <vector>

class CCatDialogControl;

class CCatDialog : public CFormView
{
    DECLARE_DYNCREATE(CCatDialog)

public:
    CCatDialog();

    // With the child style plus WS_TABSTOP (WS_CHILD, WS_VISIBLE, WS_BORDER
    // and WS_TABSTOP when none is given); without a caption or client edge
    // unless the style asks for them.
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Creates the form as a visible child of the parent and fills it; false
    // when it could not be made (the object is gone then).
    virtual bool CreateView(CWnd* pParent);
    virtual void OnControlOK() {}
    virtual void OnControlResize() {}
    virtual void OnCancelCommand() {}
    virtual void OnOKCommand() {}

    // Rewrites the font size of a dialog template made for the screen's
    // pixelsPerInchY so that its text keeps the pixels it has at 96 pixels
    // per inch: size * 96 / pixelsPerInchY, at least 1. A template without
    // a font is left as it is. False when the bytes end before the font
    // size (nothing is changed then).
    [[nodiscard]] static bool RescaleTemplateFont(std::vector<BYTE>& bytes, int pixelsPerInchY);

    // The form's own height in pixels: its template's, in the form's font.
    [[nodiscard]] int GetFormHeight() const;

    void SetTextColor(COLORREF colour) noexcept { m_textColor = colour; }
    void SetBkColor(COLORREF colour);
    [[nodiscard]] COLORREF GetTextColor() const noexcept { return m_textColor; }
    [[nodiscard]] COLORREF GetBkColor() const noexcept { return m_bkColor; }
    void SetControl(CCatDialogControl* pControl) noexcept { m_pControl = pControl; }
    [[nodiscard]] CCatDialogControl* GetControl() const noexcept { return m_pControl; }

protected:
    explicit CCatDialog(LPCTSTR templateName);

    [[nodiscard]] const CMessageMap* GetMessageMap() const override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    // The control that embeds the form no longer points at it.
    void PostNcDestroy() override;

private:
    COLORREF m_textColor = 0;
    COLORREF m_bkColor = 0xFFFFFF;
    CCatDialogControl* m_pControl = nullptr;
    kst::UniqueGdiObject<HBRUSH> m_bkBrush;
    CWnd* m_pParent = nullptr;
};
