/*
 * Holds the stack of open menus, bottom menu first, and tells the observers which menu is on show.
 * Push and PopTo change the stack, and both go through Activate when asked to, which notifies the
 * observers and then runs the menu's command. Navigate combines them: it finds a menu by title,
 * pops back and pushes the chosen submenu.
 */
#include "catalog/CatalogModel.h"

#include "catalog/CatMenu.h"
#include "catalog/CatalogObserver.h"
#include "catalog/CommandTable.h"

#include <algorithm>

namespace
{

// How far a navigation follows submenus named like the title: a menu
// document whose submenu names the document itself would go on for ever.
constexpr int kMaxNavigationDepth = 32;

} // namespace

CCatalogModel::~CCatalogModel()
{
    // A copy: an observer that forgets the model may leave the list.
    const std::vector<ICatalogObserver*> observers = m_observers;
    for (ICatalogObserver* const pObserver : observers)
        pObserver->OnModelChanged(ICatalogObserver::changeModelGone, 0);
}

std::shared_ptr<CCatMenu> CCatalogModel::CreateMenu()
{
    return std::make_shared<CCatMenu>();
}

void CCatalogModel::NotifyMenuShown(const std::shared_ptr<CCatMenu>& menu, bool newMenu)
{
    // A copy, since an observer may add or remove observers while it is being called.
    const std::vector<ICatalogObserver*> observers = m_observers;
    for (ICatalogObserver* const pObserver : observers)
        pObserver->OnMenuShown(menu, newMenu);
}

void CCatalogModel::AddObserver(ICatalogObserver* pObserver)
{
    // Null and repeated observers are ignored, so each one is notified once per event.
    if (pObserver == nullptr ||
        std::find(m_observers.begin(), m_observers.end(), pObserver) != m_observers.end())
        return;
    m_observers.push_back(pObserver);
    pObserver->SetModel(this);
}

void CCatalogModel::RemoveObserver(ICatalogObserver* pObserver)
{
    std::erase(m_observers, pObserver);
}

bool CCatalogModel::IsInStack(const CCatMenu* pMenu) const
{
    return std::any_of(m_stack.begin(), m_stack.end(),
                       [pMenu](const auto& menu) { return menu.get() == pMenu; });
}

void CCatalogModel::Push(const std::shared_ptr<CCatMenu>& menu, bool activate)
{
    if (!menu)
        return;
    // Taken before the push, so the depth equals the menu's index in the stack: 0 for the bottom
    // one.
    menu->SetDepth(static_cast<int>(m_stack.size()));
    m_stack.push_back(menu);
    if (activate)
        Activate(menu);
}

void CCatalogModel::PopTo(const CCatMenu* pMenu, bool activate)
{
    // The bottom menu is never popped. A pMenu that is not on the stack therefore leaves just that
    // one.
    while (m_stack.size() > 1 && m_stack.back().get() != pMenu)
    {
        // Holds the menu past pop_back, which may drop the last other reference, so ClearSelection
        // still has an object.
        const std::shared_ptr<CCatMenu> top = m_stack.back();
        m_stack.pop_back();
        top->ClearSelection();
    }
    if (activate && !m_stack.empty())
        Activate(m_stack.back());
}

void CCatalogModel::Activate(const std::shared_ptr<CCatMenu>& menu)
{
    NotifyMenuShown(menu, true);
    (void)CCommandTable::GetInstance().Execute(menu->GetCommand());
}

bool CCatalogModel::Navigate(const CString& title, const CString& item)
{
    std::shared_ptr<CCatMenu> menu;
    for (const auto& candidate : m_stack)
    {
        const CString name = candidate->GetName();
        // A name may be indented by one space per level: at depth 2, "  Doors" also matches the
        // title "Doors".
        if (name == title || name == CString(' ', candidate->GetDepth()) + title)
        {
            menu = candidate;
            break;
        }
    }
    if (!menu)
        return false;
    std::shared_ptr<CCatMenu> reached = menu;
    std::shared_ptr<CCatMenu> found = reached->GetSubmenuByName(item);
    // If the menu lacks the item, the search goes down through submenus that bear the title
    // themselves, until one has the item, none follows or the depth limit is reached. An empty
    // item skips this.
    for (int depth = 0; !found && !item.IsEmpty() && depth < kMaxNavigationDepth; ++depth)
    {
        const std::shared_ptr<CCatMenu> next = reached->GetSubmenuByName(title);
        if (!next)
            break;
        reached = next;
        found = reached->GetSubmenuByName(item);
    }
    PopTo(reached.get(), true);
    if (found)
        Push(found, true);
    return true;
}

const CFilePath& CCatalogModel::GetImageFolder()
{
    // Built on the first call and kept, so later calls return the same object.
    if (!m_imageFolder)
        m_imageFolder.emplace(GetBaseFolder(), "image");
    return *m_imageFolder;
}
