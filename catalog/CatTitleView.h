#pragma once
// CCatTitleView: the strip above the catalog view with one title per menu
// of the model's stack, each with a drop-down of that menu's submenus. A
// title click goes back to its menu; a drop-down entry opens that submenu.

#include "catalog/CatalogObserverT.h"
#include "framework/View.h"

#include <memory>
#include <vector>

class CCatMenu;
class CPopupMenuButton;
class CTitleControl;

class CCatTitleView : public CCatalogObserver<CView>
{
    DECLARE_DYNCREATE(CCatTitleView)

public:
    static constexpr int kTitleHeight = 17;
    static constexpr UINT kTitleId = 5;
    static constexpr UINT kNavigateMessage = WM_APP + 0x5C;

    // A menu of the stack and its title strip.
    struct MenuWithTitleControl
    {
        std::shared_ptr<CCatMenu> menu;
        std::shared_ptr<CTitleControl> title;
    };

    CCatTitleView();
    ~CCatTitleView() override;

    // The titles become those of the model's stack.
    void OnMenuShown(const std::shared_ptr<CCatMenu>& menu, bool newMenu) override;
    void OnDraw(CDC* pDC) override;

    void AddTitle(const std::shared_ptr<CCatMenu>& menu);
    void RemoveLastTitle();
    void RemoveAllTitles();
    // The id of "WM_CATALOG_RESIZE_SPLITTERS", sent to the parent whenever
    // the number of titles changes.
    [[nodiscard]] virtual UINT GetResizeMessage() const;
    // A drop-down entry (2000 to 2500) of the last drop-down button used.
    void OnTitleMenuCommand(UINT id);

    void SetFocusWindow(CWnd* pWnd) noexcept { m_pFocusWindow = pWnd; }
    [[nodiscard]] int GetTitlesHeight() const noexcept { return m_titlesHeight; }
    [[nodiscard]] const std::vector<MenuWithTitleControl>& GetTitles() const noexcept
    {
        return m_titles;
    }

protected:
    [[nodiscard]] const CMessageMap* GetMessageMap() const override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The navigation of a title click, run once the title's own click
    // handling is over: the navigation may destroy that title.
    LRESULT OnNavigatePending(WPARAM wParam, LPARAM lParam);

private:
    void SendResize();
    void FocusAfterNavigation();

    int m_titlesHeight = 0;
    CPopupMenuButton* m_pLastMenuButton = nullptr;
    CWnd* m_pFocusWindow = nullptr;
    std::vector<MenuWithTitleControl> m_titles;
    CString m_pendingTitle;
    bool m_navigationPending = false;
};

// The id of the registered message "WM_CATALOG_RESIZE_SPLITTERS".
[[nodiscard]] UINT CatalogResizeSplittersMessage();
