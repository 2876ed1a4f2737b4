#pragma once
// CCatMenu: one page of a catalog, read from an XML document: the menu
// element's attributes and one control per child element, laid out in rows
// of a fixed-width panel, kept by command id, and given windows in a
// catalog view on demand.

#include "catalog/FlowLayout.h"
#include "catalog/XmlDom.h"
#include "foundation/FilePath.h"
#include "framework/Object.h"
#include "framework/String.h"

#include <xercesc/sax/InputSource.hpp>

#include <map>
#include <memory>
#include <vector>

class CCatalogModel;
class CCatControl;
class CCatSubmenuControl;
class CStringArray;
class CWnd;

class CCatMenu : public CObject
{
    DECLARE_DYNCREATE(CCatMenu)

public:
    // The menu-wide actions of the attribute "special".
    enum Special
    {
        specialNone = 0,
        specialGlobalMain = 1,
        specialGlobalPline = 2,
        specialApplyMain = 3,
        specialApplyPline = 4,
    };

    // A submenu button and the menu it opens, loaded when first opened.
    struct SubmenuRecord
    {
        CCatSubmenuControl* control = nullptr;
        std::shared_ptr<CCatMenu> menu;
    };

    CCatMenu() = default;
    ~CCatMenu() override;

    // The document's source: a file source for the file, else a memory
    // source over the text, else none.
    [[nodiscard]] virtual std::unique_ptr<xercesc::InputSource> LoadXml();
    virtual void OnDocumentLoaded(const DOM_Document& document);
    [[nodiscard]] virtual CString GetName() const { return m_name; }
    [[nodiscard]] virtual COLORREF GetTitleBkColor() const { return m_titleBkColor; }
    virtual void InitChild(CCatMenu& child);
    // The first call creates every control's windows in the view; later
    // calls show them.
    virtual void CreateWindows(CWnd* pParent);
    // Whether the node was the menu element, whose content was read.
    virtual bool ReadMenuAttributes(const DOM_Node& node);
    virtual void ReadControls(FlowLayout& layout, const DOM_Node& node);
    virtual void FinishLayout(FlowLayout& layout);
    [[nodiscard]] virtual bool AcceptControl(const std::shared_ptr<CCatControl>& control);
    // The record's menu made, loaded and kept in the record; empty when it
    // cannot be made or loaded.
    virtual std::shared_ptr<CCatMenu> CreateSubmenu(SubmenuRecord& record);

    // Whether the document was parsed and its element read; a menu without
    // a source loads as an empty menu.
    bool Load();
    void ShowControls(bool show);
    void AddControl(const std::shared_ptr<CCatControl>& control);
    [[nodiscard]] std::shared_ptr<CCatControl> GetControl(int id) const;
    void SelectControl(const std::shared_ptr<CCatControl>& control);
    // The selected control back to normal.
    void ClearSelection();
    // A temporarily modal control shown selected for half a second, while
    // the main window's messages go on being dispatched.
    void FlashControl(const std::shared_ptr<CCatControl>& control);
    // The menu that the submenu button of the id opens, loaded on first use.
    [[nodiscard]] std::shared_ptr<CCatMenu> GetSubmenu(int id);
    // The same for the button whose name equals the name, regardless of case.
    [[nodiscard]] std::shared_ptr<CCatMenu> GetSubmenuByName(const CString& name);
    // Appends the submenu buttons' names in document order; their count.
    int GetSubmenuNames(CStringArray& names) const;
    // Reads the menu again from its source; a menu on its model's stack is
    // then shown again, with its new controls. Whether the load succeeded.
    bool Reload();

    void SetFile(const CFilePath& file) { m_file = file; }
    [[nodiscard]] const CFilePath& GetFile() const noexcept { return m_file; }
    void SetXmlText(const CString& text) { m_xmlText = text; }
    void SetMenuData(const CString& data) { m_menuData = data; }
    [[nodiscard]] const CString& GetMenuData() const noexcept { return m_menuData; }
    [[nodiscard]] CCatMenu* GetParent() const noexcept { return m_pParent; }
    [[nodiscard]] const CString& GetTitle() const noexcept { return m_title; }
    [[nodiscard]] const std::vector<std::shared_ptr<SubmenuRecord>>& GetSubmenus() const noexcept
    {
        return m_submenus;
    }
    void SetModel(CCatalogModel* pModel) noexcept { m_pModel = pModel; }
    [[nodiscard]] CCatalogModel* GetModel() const noexcept { return m_pModel; }
    [[nodiscard]] const std::vector<std::shared_ptr<CCatControl>>& GetControls() const noexcept
    {
        return m_controls;
    }
    [[nodiscard]] int GetHeight() const noexcept { return m_height; }
    [[nodiscard]] COLORREF GetTextColor() const noexcept { return m_textColor; }
    [[nodiscard]] COLORREF GetTitleColor() const noexcept { return m_titleColor; }
    [[nodiscard]] COLORREF GetBackgroundColor() const noexcept { return m_backgroundColor; }
    [[nodiscard]] const CString& GetCommand() const noexcept { return m_command; }
    [[nodiscard]] int GetSpecial() const noexcept { return m_special; }
    [[nodiscard]] int GetDepth() const noexcept { return m_depth; }
    void SetDepth(int depth) noexcept { m_depth = depth; }
    [[nodiscard]] const std::shared_ptr<CCatControl>& GetSelected() const noexcept
    {
        return m_selected;
    }

protected:
    // Reads one child element as a control and places it.
    void ReadControlElement(FlowLayout& layout, const DOM_Element& element);
    void ReadDocument(const DOM_Document& document, bool& bLoaded);
    // Drops every control, submenu and window of the menu.
    void Clear();

    std::vector<std::shared_ptr<CCatControl>> m_controls;
    std::map<int, std::shared_ptr<CCatControl>> m_controlsById;
    std::vector<std::shared_ptr<SubmenuRecord>> m_submenus;
    CCatalogModel* m_pModel = nullptr;
    CCatMenu* m_pParent = nullptr;
    CString m_title;
    CFilePath m_file;
    CString m_xmlText;
    bool m_windowsCreated = false;
    std::shared_ptr<CCatControl> m_selected;
    int m_depth = 0;
    int m_height = 0;
    CString m_name;
    COLORREF m_textColor = 0;
    COLORREF m_titleColor = 0;
    COLORREF m_titleBkColor = 0xFFFFFF;
    COLORREF m_backgroundColor = 0;
    CString m_pline;
    CString m_circ;
    CString m_command;
    int m_special = specialNone;
    CString m_elementName = "menu";
    CString m_menuData;
};
