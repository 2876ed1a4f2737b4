#pragma once
// CCatDialogControl: a catalog control that embeds a form view, made by the
// class name its element gives, across the catalog view's width.

#include "catalog/CatControl.h"

class CCatDialog;

class CCatDialogControl : public CCatControl
{
    DECLARE_DYNCREATE(CCatDialogControl)

public:
    ~CCatDialogControl() override;

    [[nodiscard]] std::shared_ptr<CCatControl> Clone() const override;
    [[nodiscard]] bool ReadFromXml(const DOM_Element& element, FlowLayout& layout) override;
    // A class that is not a registered form of the catalog makes no form;
    // the control stays an empty space of its size.
    [[nodiscard]] bool CreateWindows(CWnd* pParent) override;
    void Show(bool show) override;
    void OnOK() override;
    void OnResize() override;

    // The form's window went first.
    void ForgetView(const CCatDialog* pView) noexcept;

    [[nodiscard]] CCatDialog* GetView() const noexcept { return m_pView; }
    [[nodiscard]] const CString& GetClassName() const noexcept { return m_className; }
    [[nodiscard]] COLORREF GetColor() const noexcept { return m_color; }
    [[nodiscard]] COLORREF GetBgColor() const noexcept { return m_bgColor; }
    [[nodiscard]] int GetVerticalOffset() const noexcept { return m_verticalOffset; }

private:
    CString m_className;
    COLORREF m_color = 0;
    COLORREF m_bgColor = 0xFFFFFF;
    CCatDialog* m_pView = nullptr;
    int m_verticalOffset = 0;
};
