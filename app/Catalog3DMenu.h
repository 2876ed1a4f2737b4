#pragma once
// CCatalog3DMenu: the side menu of the 3D office: the navigation buttons
// (held down, they move the camera), the camera reset, all or only the
// selected items, and the display mode of floor and walls.

#include "app/Label.h"
#include "app/StickyButton.h"
#include "app/WhitePaneView.h"
#include "framework/BitmapButton.h"

#include <windows.h>

class CDataExchange;
class CWksurf;

class CCatalog3DMenu : public CWhitePaneView
{
    DECLARE_DYNCREATE(CCatalog3DMenu)

public:
    static constexpr COLORREF kLabelBackground = RGB(255, 255, 255);
    static constexpr COLORREF kLabelText = RGB(0, 0, 0);
    static constexpr COLORREF kHeadingText = RGB(0, 51, 204);
    // The floor and wall display modes of the three floor buttons.
    enum FloorMode : int
    {
        floorTransparent = 0,
        floorSolid = 1,
        floorFlat = 2,
    };

    CCatalog3DMenu() noexcept;

    void OnInitialUpdate() override;
    void Layout() override;

    // The program's floor-and-wall variant, which the floor buttons set.
    [[nodiscard]] int GetFloorMode() const noexcept;

protected:
    [[nodiscard]] const CCommandMap* GetCommandMap() const override;
    void DoDataExchange(CDataExchange* pDX) override;

    void OnDisplayAll();
    void OnDisplayPartial();
    void OnFloorMode(UINT nID);
    void OnReset();

    [[nodiscard]] CWksurf* GetLayout() const;
    void RedrawOffice() const;

    CStickyButton m_up{CStickyButton::directionUp};
    CStickyButton m_down{CStickyButton::directionDown};
    CStickyButton m_left{CStickyButton::directionLeft};
    CStickyButton m_right{CStickyButton::directionRight};
    CStickyButton m_zoomIn{CStickyButton::directionZoomIn};
    CStickyButton m_zoomOut{CStickyButton::directionZoomOut};
    CBitmapButton m_reset;
    CBitmapButton m_displayAll;
    CBitmapButton m_displayPartial;
    CBitmapButton m_floorTransparent;
    CBitmapButton m_floorSolid;
    CBitmapButton m_floorFlat;
    CLabel m_displayAllLabel;
    CLabel m_displayPartialLabel;
    CLabel m_floorHeading;
    CLabel m_floorTransparentLabel;
    CLabel m_floorSolidLabel;
    CLabel m_floorFlatLabel;
    bool m_bInitialised = false;
};
