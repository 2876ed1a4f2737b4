/*
 * Binds the pane to its dialog template and makes it creatable by class name.
 */
#include "app/CatalogBomMenu.h"

#include "resources/PaneIds.h"

IMPLEMENT_DYNCREATE(CCatalogBomMenu, CWhitePaneView)

CCatalogBomMenu::CCatalogBomMenu() noexcept : CWhitePaneView(IDD_CATALOG_BOM_MENU) {}
