#pragma once
// The sections a printout is made of, over the main frame's views: the 3D
// view and the overall layout (the 2D plan), each with a header, a footer
// and the frame, and the parts order list, whose pages carry the bill of
// materials' own header and so only a footer and the frame. Their factories take the main frame's
// view of their kind. CMainFramePrintSections is the print dialog's source of sections: it knows
// which views the main frame has and which one it shows.

#include "print/PrintSectionSource.h"
#include "print/ProxyPrintView.h"

#include <memory>

class C2DView;
class C3DOfficeView;
class CBOMView;

class CPrint2DView : public CProxyPrintView<C2DView>
{
public:
    explicit CPrint2DView(C2DView* pView);
    // Over the main frame's plan view; null without one.
    [[nodiscard]] static std::unique_ptr<CPrint2DView> Create();
};

class CPrint3DView : public CProxyPrintView<C3DOfficeView>
{
public:
    explicit CPrint3DView(C3DOfficeView* pView);
    // Over the main frame's 3D view; null without one.
    [[nodiscard]] static std::unique_ptr<CPrint3DView> Create();
};

class CPrintBOMView : public CProxyPrintView<CBOMView>
{
public:
    // Its content is kept inside the drawing rectangle, off the footer.
    explicit CPrintBOMView(CBOMView* pView);
    // Over the main frame's product-order view; null without one.
    [[nodiscard]] static std::unique_ptr<CPrintBOMView> Create();
};

class CMainFramePrintSections : public IPrintSectionSource
{
public:
    // The parts order list is there when the product-order view has a bill
    // of materials once it read what it needs.
    [[nodiscard]] bool IsAvailable(EPrintSection section) override;
    [[nodiscard]] bool IsCurrent(EPrintSection section) override;
    [[nodiscard]] std::unique_ptr<IPrintView> CreateSection(EPrintSection section) override;
};
