#pragma once
// CCatalogPane: the upper right pane of the main window. It holds the side
// menu of the shown view (3D, 2D or product order) over its whole client
// area.

#include "app/PaneView.h"

class CCatalogPane : public CPaneView
{
    DECLARE_DYNCREATE(CCatalogPane)

public:
    CCatalogPane() noexcept;

    void OnInitialUpdate() override;
    // The menu fills the pane.
    void Layout() override;
};
