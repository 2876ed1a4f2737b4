/*
 * Implements the button that opens another menu. Reading the element only stores the menu's name,
 * class and data; no menu is made then. A click goes through Execute to the owning menu's
 * GetSubmenu, and the result is pushed on the model's stack. CreateMenu turns the stored strings
 * into a menu object with its file set, but does not load it.
 */
#include "catalog/CatSubmenuControl.h"

#include "catalog/CatMenu.h"
#include "catalog/CatalogModel.h"
#include "catalog/IdList.h"
#include "catalog/XMLUtil.h"
#include "framework/CreateObjectAs.h"
#include "log/ErrorLog.h"

IMPLEMENT_DYNCREATE(CCatSubmenuControl, CCatButtonControl)

std::shared_ptr<CCatControl> CCatSubmenuControl::Clone() const
{
    auto control = std::make_shared<CCatSubmenuControl>();
    // Each clone needs an id of its own, because Execute finds its submenu by that id.
    control->SetId(CIdList::GetInstance().Allocate());
    return control;
}

bool CCatSubmenuControl::ReadFromXml(const DOM_Element& element, FlowLayout& layout)
{
    const auto read = [&](const char* name, CString& field)
    {
        const CString value = CXMLUtil::GetAttribute(element, name);
        // A missing or empty attribute leaves the field as it was.
        if (!value.IsEmpty())
            field = value;
    };
    read("menuname", m_menuName);
    read("menuclass", m_menuClass);
    read("menudata", m_menuData);
    return ReadButton(element, layout);
}

void CCatSubmenuControl::Execute()
{
    if (m_pMenu == nullptr)
        return;
    const std::shared_ptr<CCatMenu> submenu = m_pMenu->GetSubmenu(m_id);
    CCatalogModel* const pModel = m_pMenu->GetModel();
    // A submenu that could not be had, or a menu without a model, makes the click do nothing.
    if (submenu && pModel != nullptr)
        pModel->Push(submenu, true);
}

// Accepts "sub\doors.xml"; refuses "\doors.xml", "C:doors.xml" and "sub/../doors.xml". An empty
// name is refused too.
bool CCatSubmenuControl::IsInsideFolder(const CString& menuName)
{
    if (menuName.IsEmpty() || menuName[0] == '\\' || menuName[0] == '/' || menuName.Find(':') >= 0)
        return false;
    int start = 0;
    // The "<=" lets a name ending in a separator yield one last empty step, which passes.
    while (start <= menuName.GetLength())
    {
        int end = start;
        while (end < menuName.GetLength() && menuName[end] != '\\' && menuName[end] != '/')
            ++end;
        // Windows drops trailing dots and spaces of a step, so any step of
        // dots alone past one counts as going up.
        CString step = menuName.Mid(start, end - start);
        step.Trim();
        if (step.GetLength() >= 2 && step.SpanIncluding(".") == step)
            return false;
        start = end + 1;
    }
    return true;
}

std::shared_ptr<CCatMenu> CCatSubmenuControl::CreateMenu() const
{
    // Checked before anything is created, so a refused name leaves only a log entry.
    if (!IsInsideFolder(m_menuName))
    {
        (void)CErrorLog::GetInstance().LogError("The menu \"" + m_menuName +
                                                "\" is not inside the catalog's folder");
        return nullptr;
    }
    std::shared_ptr<CCatMenu> menu;
    if (m_menuClass.IsEmpty())
    {
        // The model comes first, so that a derived model can supply its own kind of menu; without
        // one a plain CCatMenu serves.
        CCatalogModel* const pModel = m_pMenu != nullptr ? m_pMenu->GetModel() : nullptr;
        menu = pModel != nullptr ? pModel->CreateMenu() : std::make_shared<CCatMenu>();
    }
    else
    {
        // Only a menu class makes a menu, whatever the document names.
        menu = CreateObjectAs<CCatMenu>(CRuntimeClass::FromName(m_menuClass));
    }
    if (!menu)
        return nullptr;
    const CString folder = m_pMenu != nullptr ? m_pMenu->GetFile().GetDirectory() : CString();
    // The name is relative to the owning menu's directory; when that is empty, the name is used
    // alone.
    menu->SetFile(folder.IsEmpty() ? CFilePath(static_cast<LPCSTR>(m_menuName))
                                   : CFilePath(CFilePath(folder, ""), m_menuName));
    menu->SetMenuData(m_menuData);
    return menu;
}
