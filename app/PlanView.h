#pragma once
// C2DView: the floor plan. It shows the layout's floor on a grey
// background, the imported floor drawing faded, a grid of three spacings
// that each appear once they are wide enough on the screen, the items with
// their selection, and the floor's red edge; input goes to the current
// controller, normally the selection controller. A printed plan shows the
// floor drawing and the items only, fitted to the page.
//
// The layout is the one given to SetWorkSurface (the main frame's), or else
// the document's; without one only the background is drawn.

#include "app/ZoomScrollView.h"
#include "foundation/Region.h"
#include "render/I2DRenderer.h"

#include <windows.h>

#include <functional>

class CDC;
class CWksurf;
struct CPrintInfo;

class C2DView : public XControllableZoomScrollView
{
    DECLARE_DYNCREATE(C2DView)

public:
    // The grid levels: spacing in world units and pen colour. A level is
    // drawn only when its spacing is more than kGridMinimumPixels wide.
    static constexpr double kFineGridSpacing = 60.0;
    static constexpr COLORREF kFineGridColor = RGB(220, 220, 220);
    static constexpr double kCoarseGridSpacing = 300.0;
    static constexpr COLORREF kCoarseGridColor = RGB(180, 180, 180);
    static constexpr double kGridPointSpacing = 12.0;
    static constexpr COLORREF kGridPointColor = RGB(100, 100, 100);
    static constexpr int kGridMinimumPixels = 5;
    static constexpr COLORREF kFloorColor = RGB(255, 255, 255);
    static constexpr COLORREF kFloorEdgeColor = RGB(255, 0, 0);
    // The imported floor drawing is drawn this opaque over the floor.
    static constexpr double kFloorDrawingOpacity = 0.5;
    // A printed inch shows at least this many world units.
    static constexpr double kMinimumUnitsPerPrintedInch = 24.0;
    static constexpr double kPrintMargin = 1.05;

    C2DView();
    ~C2DView() override;

    [[nodiscard]] CWksurf* GetWorkSurface() const;
    // Not owned; null goes back to the document's layout.
    void SetWorkSurface(CWksurf* pLayout) noexcept { m_pWorkSurface = pLayout; }

    // The layout's floor; empty without a layout.
    [[nodiscard]] CRegion2 GetWorldLimits() override;
    void Draw(I2DRenderer& renderer, int flags) override;
    // The floor drawing and the items, fitted to the page's printable area.
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    // Releases as the bridge does; when a controller was set, the handler
    // runs after, which is how the 2D menu leaves note mode and gives the
    // view its selection controller again.
    bool ReleaseController() override;
    void SetControllerReleasedHandler(std::function<void()> handler)
    {
        m_onControllerReleased = std::move(handler);
    }

    // Shows or hides the grid and repaints.
    void SetShowGrid(bool bShow);

    // The world window a print shows on a page of that size in inches: the
    // extents centred, in the page's proportions, with the margin and the
    // minimum scale.
    [[nodiscard]] static CRegion2 PrintWindow(const CRegion2& extents, double pageWidth,
                                              double pageHeight) noexcept;

    // Read from the "ShowGrid" setting when the view is made.
    bool m_bShowGrid;

protected:
    [[nodiscard]] const CMessageMap* GetMessageMap() const override;

    // The current controller lets go of the view while its window still
    // exists, so that a gesture in progress ends with it.
    void OnDestroy();

private:
    // The controller may outlive the view: it forgets the view as its bridge.
    void LetGoOfController();
    void DrawFloorDrawing(I2DRenderer& renderer, CWksurf& layout);
    void DrawGrid(I2DRenderer& renderer, const CRegion2& floor);
    // Whether spacing world units along x are wide enough on the screen.
    [[nodiscard]] bool IsWideEnough(double spacing) const noexcept;

    // Not owned.
    CWksurf* m_pWorkSurface = nullptr;
    std::function<void()> m_onControllerReleased;
};
