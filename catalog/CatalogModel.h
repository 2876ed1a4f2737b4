#pragma once
// CCatalogModel: the stack of open catalog menus (the top one is shown) and
// the observers that show it. A submenu is pushed, a title click pops back
// to its menu. The host derives it and names its base folder.

#include "foundation/FilePath.h"
#include "framework/String.h"

#include <memory>
#include <optional>
#include <vector>

class CCatMenu;
class ICatalogObserver;

class CCatalogModel
{
public:
    CCatalogModel() = default;
    CCatalogModel(const CCatalogModel&) = delete;
    CCatalogModel& operator=(const CCatalogModel&) = delete;
    // Tells the observers that the model is gone.
    virtual ~CCatalogModel();

    // A new, empty menu for a submenu button that names no menu class.
    [[nodiscard]] virtual std::shared_ptr<CCatMenu> CreateMenu();
    // The folder under which the catalog's files live.
    [[nodiscard]] virtual CFilePath GetBaseFolder() const = 0;
    // Tells every observer that the menu is now shown.
    virtual void NotifyMenuShown(const std::shared_ptr<CCatMenu>& menu, bool newMenu);

    // The observer also learns of the model (SetModel).
    void AddObserver(ICatalogObserver* pObserver);
    void RemoveObserver(ICatalogObserver* pObserver);

    [[nodiscard]] bool IsInStack(const CCatMenu* pMenu) const;
    // With a menu: its depth becomes the stack's size, it goes on top and,
    // with activate, is shown.
    void Push(const std::shared_ptr<CCatMenu>& menu, bool activate);
    // Removes menus from the top until the menu (or only one menu) is left,
    // each putting its selection back; with activate the top is shown.
    void PopTo(const CCatMenu* pMenu, bool activate);
    // Shows the menu and runs its command.
    void Activate(const std::shared_ptr<CCatMenu>& menu);
    // Goes to the menu of the stack with the title and, when the item names
    // one of its submenus, opens it; whether a menu had the title.
    bool Navigate(const CString& title, const CString& item);
    // The folder of the control images: "image" under the base folder.
    [[nodiscard]] const CFilePath& GetImageFolder();

    [[nodiscard]] const std::vector<std::shared_ptr<CCatMenu>>& GetStack() const noexcept
    {
        return m_stack;
    }
    [[nodiscard]] const std::vector<ICatalogObserver*>& GetObservers() const noexcept
    {
        return m_observers;
    }

private:
    std::vector<ICatalogObserver*> m_observers;
    std::vector<std::shared_ptr<CCatMenu>> m_stack;
    std::optional<CFilePath> m_imageFolder;
};
