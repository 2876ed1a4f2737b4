#pragma once
// CCatalogBomMenu: the side menu of the product order, an empty white pane.

#include "app/WhitePaneView.h"

class CCatalogBomMenu : public CWhitePaneView
{
    DECLARE_DYNCREATE(CCatalogBomMenu)

public:
    CCatalogBomMenu() noexcept;
};
