#pragma once
// CCatSubmenuControl: a catalog button that opens another menu, read from a
// file beside its own menu's file, on the catalog model's stack.

#include "catalog/CatButtonControl.h"

class CCatMenu;

class CCatSubmenuControl : public CCatButtonControl
{
    DECLARE_DYNCREATE(CCatSubmenuControl)

public:
    [[nodiscard]] std::shared_ptr<CCatControl> Clone() const override;
    [[nodiscard]] bool ReadFromXml(const DOM_Element& element, FlowLayout& layout) override;
    void Execute() override;

    // A new menu for this button with its file and menu data set; empty when
    // the menu class is not a registered menu class or the menu name would
    // leave the catalog's folder.
    [[nodiscard]] std::shared_ptr<CCatMenu> CreateMenu() const;

    [[nodiscard]] const CString& GetMenuName() const noexcept { return m_menuName; }
    [[nodiscard]] const CString& GetMenuClass() const noexcept { return m_menuClass; }
    [[nodiscard]] const CString& GetMenuData() const noexcept { return m_menuData; }

    // Whether a menu name stays inside the folder it is joined to: relative,
    // without a drive, and with no ".." step.
    [[nodiscard]] static bool IsInsideFolder(const CString& menuName);

private:
    CString m_menuName;
    CString m_menuClass;
    CString m_menuData;
};
