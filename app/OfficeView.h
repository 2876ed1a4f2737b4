#pragma once
// C3DOfficeView: the 3D office of the main frame's scene. It measures the
// office from its layout: the display extents (the selection while only the
// selection is shown, else the floor), grown by the floor drawing, with the
// drawing's heights or the office's fixed height range. A view that has a
// scene but no layout yet frames the scene's own bounds.
//
// Its renderer is made when the view is, by the program's 3D renderer
// factory; its logo is the picture in data resource 47.

#include "app/OfficeAbstractView.h"
#include "render/Image.h"

#include <memory>

class CWksurf;

class C3DOfficeView : public C3DOfficeAbstractView
{
    DECLARE_DYNCREATE(C3DOfficeView)

public:
    // The data resource that holds the logo picture.
    static constexpr UINT kLogoResource = 47;
    // The logo is a third of the view's width, left-aligned.
    static constexpr int kLogoDivisor = 3;

    C3DOfficeView();
    ~C3DOfficeView() override;

    // The base's initial update; the first one leaves the view hidden until
    // its pane shows it.
    void OnInitialUpdate() override;

    void GetPlanExtents(CRegion2& extents) override;
    [[nodiscard]] double GetPlanSpan() override;
    void GetOfficeBox(CRegion3& box) override;
    void GetSceneBox(CRegion3& box) override;

    // The layout whose office the view shows (the scene's; not owned); null
    // while there is none.
    void SetLayout(const CWksurf* pLayout) noexcept { m_pLayout = pLayout; }
    [[nodiscard]] const CWksurf* GetLayout() const noexcept { return m_pLayout; }

private:
    // The scene's own bounds, empty without a scene.
    [[nodiscard]] CRegion3 SceneBounds();

    const CWksurf* m_pLayout = nullptr;
    // Holds the logo's bitmap for as long as the view shows it.
    std::unique_ptr<XImage> m_logo;
};
