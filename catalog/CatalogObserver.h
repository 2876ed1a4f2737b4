#pragma once
// ICatalogObserver: what a catalog model tells the views that show it.

#include <memory>

class CCatalogModel;
class CCatMenu;

class ICatalogObserver
{
public:
    // What OnModelChanged reports: 0 the model is going away, 1 its menus
    // were dropped.
    enum Change
    {
        changeModelGone = 0,
        changeMenusDropped = 1,
    };

    virtual ~ICatalogObserver() = default;
    [[nodiscard]] virtual CCatalogModel* GetModel() const = 0;
    virtual void SetModel(CCatalogModel* pModel) = 0;
    // The menu is now the one shown; with newMenu the previous one gives way.
    virtual void OnMenuShown(const std::shared_ptr<CCatMenu>& menu, bool newMenu) = 0;
    virtual void OnModelChanged(int what, int detail) = 0;
};
