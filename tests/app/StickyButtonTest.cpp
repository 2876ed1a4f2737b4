// The navigation buttons of the 3D menu in the main frame: held down with
// mouse messages they keep the 3D view moving (its navigation timer runs),
// and letting go, also away from the button, stops it.
#include "MainFrameTestSupport.h"

#include "app/Catalog3DMenu.h"
#include "app/OfficeView.h"
#include "app/StickyButton.h"
#include "resources/resource.h"

namespace
{

using namespace kst::frametest;

class StickyButtonTest : public MainFrameFixture
{
};

TEST_F(StickyButtonTest, AHeldButtonDrivesTheOfficeUntilItIsLetGo)
{
    OpenFrame();
    C3DOfficeView* pView = pFrame->Get3DView();
    const HWND hView = pView->GetSafeHwnd();
    struct Case
    {
        int nButton;
        int nDirection;
        // The 3D view's step while held, and the timer that drives it.
        int nHeldStep;
        UINT_PTR nTimer;
    };
    const Case cases[] = {
        {IDC_NAV_UP, CStickyButton::directionUp, 1, C3DOfficeAbstractView::kStepTimer},
        {IDC_NAV_DOWN, CStickyButton::directionDown, 2, C3DOfficeAbstractView::kStepTimer},
        {IDC_NAV_LEFT, CStickyButton::directionLeft, 3, C3DOfficeAbstractView::kStepTimer},
        {IDC_NAV_RIGHT, CStickyButton::directionRight, 4, C3DOfficeAbstractView::kStepTimer},
        {IDC_NAV_ZOOM_IN, CStickyButton::directionZoomIn, C3DOfficeAbstractView::stepNone,
         C3DOfficeAbstractView::kZoomInTimer},
        {IDC_NAV_ZOOM_OUT, CStickyButton::directionZoomOut, C3DOfficeAbstractView::stepNone,
         C3DOfficeAbstractView::kZoomOutTimer},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nButton);
        const HWND hButton = Control(pFrame->Get3DMenu(), c.nButton);
        auto* pButton = dynamic_cast<CStickyButton*>(CWnd::FromHandlePermanent(hButton));
        ASSERT_NE(pButton, nullptr);
        EXPECT_EQ(pButton->GetDirection(), c.nDirection);

        ::SendMessageA(hButton, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        EXPECT_EQ(::GetCapture(), hButton);
        EXPECT_EQ(pView->GetHeldDirection(), c.nHeldStep);
        // The timer runs: killing it here finds it.
        EXPECT_TRUE(::KillTimer(hView, c.nTimer));

        ::SendMessageA(hButton, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        // Released far outside the button, which holds the capture.
        ::SendMessageA(hButton, WM_LBUTTONUP, 0, MAKELPARAM(-200, -200));
        EXPECT_EQ(pView->GetHeldDirection(), C3DOfficeAbstractView::stepNone);
        EXPECT_FALSE(::KillTimer(hView, c.nTimer));
        EXPECT_NE(::GetCapture(), hButton);
        Pump();
    }
}

} // namespace
