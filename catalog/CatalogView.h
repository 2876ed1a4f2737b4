#pragma once
// CCatalogView: the scroll view that shows the controls of the catalog
// model's current menu and hands their commands to them.

#include "catalog/CatalogObserverT.h"
#include "framework/ScrollView.h"

#include <memory>

class CCatMenu;

class CCatalogView : public CCatalogObserver<CScrollView>
{
    DECLARE_DYNCREATE(CCatalogView)

public:
    // The window class the view registers and is created with.
    static constexpr const char* kClassName = "DNM Catalog View";

    CCatalogView();

    void OnMenuShown(const std::shared_ptr<CCatMenu>& menu, bool newMenu) override;
    void OnModelChanged(int what, int detail) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    [[nodiscard]] const std::shared_ptr<CCatMenu>& GetMenu() const noexcept { return m_menu; }
    [[nodiscard]] int GetScrollHeight() const noexcept { return GetTotalSize().cy; }
    [[nodiscard]] int GetScrollY() const noexcept { return GetScrollPosition().y; }

protected:
    [[nodiscard]] const CMessageMap* GetMessageMap() const override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    int OnMouseActivate(CWnd* pDesktopWnd, UINT hitTest, UINT message);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

private:
    // The height the view scrolls over, the menu's; nothing across.
    void SetScrollHeight(int height);

    std::shared_ptr<CCatMenu> m_menu;
};
