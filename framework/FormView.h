#pragma once
// CFormView: a view whose window is a child dialog made from a dialog
// template (which must have the child style), with the dialog's controls,
// keyboard navigation and data exchange. OnInitialUpdate fills the controls
// from the members.

#include "framework/View.h"

#include <windows.h>

class CFormView : public CView
{
    DECLARE_DYNAMIC(CFormView)

public:
    // The view takes the place of the template's own position and the id
    // nID; it joins the context's document as other views do.
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr) override;

    // Fills the controls (UpdateData(FALSE)).
    void OnInitialUpdate() override;
    // The frame's accelerators first, then the dialog's navigation keys.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The controls draw themselves.
    void OnDraw(CDC* pDC) override;

    // The form's size in dialog units as its template states it; both zero
    // when the template is missing.
    [[nodiscard]] SIZE GetTemplateSize() const;

    LPCTSTR m_lpszTemplateName = nullptr;

protected:
    explicit CFormView(UINT nIDTemplate) noexcept;
    explicit CFormView(LPCTSTR lpszTemplateName) noexcept;

    [[nodiscard]] const CMessageMap* GetMessageMap() const override;
    // Create with a template of the caller's instead of the named one (a
    // copy the caller has adjusted); it must stay valid during the call.
    BOOL CreateFromTemplate(LPCDLGTEMPLATE lpTemplate, DWORD dwStyle, const RECT& rect,
                            CWnd* pParentWnd, UINT nID, CCreateContext* pContext);
    // The creation context of Create, which a dialog cannot carry into
    // WM_CREATE itself.
    int OnCreate(LPCREATESTRUCT lpcs);

private:
    CCreateContext* m_pCreateContext = nullptr;
};
