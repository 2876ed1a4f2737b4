/*
 * Connects the print dialog's sections to the main frame's views. Each Create looks its view up at
 * the time of the call and passes the raw pointer to the proxy base, so a missing view gives null
 * instead of an empty section. The three queries at the end switch on the same EPrintSection
 * values, and a value they don't handle yields false or null.
 */
#include "app/PrintSections.h"

#include "app/BOMView.h"
#include "app/MainFrame.h"
#include "app/OfficeView.h"
#include "app/PlanView.h"
#include "resources/PrintIds.h"

CPrint2DView::CPrint2DView(C2DView* pView)
    : CProxyPrintView<C2DView>(pView, IDS_PRINT_LAYOUT, true, true, false)
{
}

std::unique_ptr<CPrint2DView> CPrint2DView::Create()
{
    C2DView* pView = GetMain2DView();
    return pView != nullptr ? std::make_unique<CPrint2DView>(pView) : nullptr;
}

CPrint3DView::CPrint3DView(C3DOfficeView* pView)
    : CProxyPrintView<C3DOfficeView>(pView, IDS_PRINT_3D_VIEW, true, true, false)
{
}

std::unique_ptr<CPrint3DView> CPrint3DView::Create()
{
    C3DOfficeView* pView = GetMain3DView();
    return pView != nullptr ? std::make_unique<CPrint3DView>(pView) : nullptr;
}

// The flags false, true, true mean no header, a footer, and content kept inside the drawing
// rectangle; the other two sections pass true, true, false.
CPrintBOMView::CPrintBOMView(CBOMView* pView)
    : CProxyPrintView<CBOMView>(pView, IDS_PRINT_PARTS_ORDER, false, true, true)
{
}

std::unique_ptr<CPrintBOMView> CPrintBOMView::Create()
{
    CBOMView* pView = GetMainBOMView();
    return pView != nullptr ? std::make_unique<CPrintBOMView>(pView) : nullptr;
}

bool CMainFramePrintSections::IsAvailable(EPrintSection section)
{
    switch (section)
    {
    case EPrintSection::view3D:
        return GetMain3DView() != nullptr;
    case EPrintSection::layout2D:
        return GetMain2DView() != nullptr;
    case EPrintSection::partsOrder:
    {
        CBOMView* pView = GetMainBOMView();
        if (pView == nullptr)
            return false;
        // Must come before GetBOMData, or a view that has not read its data yet could be reported
        // as having no list.
        pView->EnsureData();
        return pView->GetBOMData() != nullptr;
    }
    default:
        return false;
    }
}

bool CMainFramePrintSections::IsCurrent(EPrintSection section)
{
    CMainFrame* pFrame = CMainFrame::GetMainFrame();
    if (pFrame == nullptr)
        return false;
    switch (section)
    {
    case EPrintSection::view3D:
        return pFrame->GetViewMode() == CMainFrame::modeOffice;
    case EPrintSection::layout2D:
        return pFrame->GetViewMode() == CMainFrame::modePlan;
    case EPrintSection::partsOrder:
        return pFrame->GetViewMode() == CMainFrame::modeProductOrder;
    default:
        return false;
    }
}

// Null for a missing view as well as for an unknown section. The parts order is created without
// testing for a bill of materials; only IsAvailable does that.
std::unique_ptr<IPrintView> CMainFramePrintSections::CreateSection(EPrintSection section)
{
    switch (section)
    {
    case EPrintSection::view3D:
        return CPrint3DView::Create();
    case EPrintSection::layout2D:
        return CPrint2DView::Create();
    case EPrintSection::partsOrder:
        return CPrintBOMView::Create();
    default:
        return nullptr;
    }
}
