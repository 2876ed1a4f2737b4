/*
 * Stretches the pane's child window over the whole client area, and leaves things alone while no
 * child window exists.
 */
#include "app/CatalogPane.h"

#include "resources/PaneIds.h"

IMPLEMENT_DYNCREATE(CCatalogPane, CPaneView)

CCatalogPane::CCatalogPane() noexcept : CPaneView(IDD_CATALOG_PANE) {}

void CCatalogPane::OnInitialUpdate()
{
    CPaneView::OnInitialUpdate();
    LayOutFirstTime();
}

void CCatalogPane::Layout()
{
    if (m_pChild == nullptr || m_pChild->GetSafeHwnd() == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    m_pChild->MoveWindow(0, 0, client.Width(), client.Height());
}
