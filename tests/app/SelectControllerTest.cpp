// The rubber band of the selection controller on a real plan view: the
// capture it holds, the band kept inside the client area, the ways a
// gesture is abandoned, tracking past a release, the dotted outline and the
// repainted area, and a controller without a window or outliving its view.

#include "app/SelectController.h"

#include "app/PlanView.h"
#include "kstIO/ShapePrim2d.h"
#include "kstIO/ViewCluster.h"
#include "kstIO/Wksurf.h"
#include "tests/app/ControllerTestSupport.h"
#include "tests/app/ViewTestSupport.h"
#include "tests/support/RecordingRenderer2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using Strings = std::vector<std::string>;

namespace
{

// A plan of one desk at (60..180, 60..120) on a 480 by 360 floor that fills
// the view, with a selection controller of the test's own installed.
class SelectControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        layout.SetFloorExtents(0, 0, 480, 360);
        CViewCluster* desk = layout.GetOrCreateCluster(1);
        const std::vector<CPoint2> square{{60, 60}, {180, 60}, {180, 120}, {60, 120}};
        desk->GetBucket(RGB(200, 40, 40), 0)->AddTail(std::make_unique<CPoly2d>(square));
        desk->GetSelectionBucket()->AddTail(std::make_unique<CPoly2d>(square));
        layout.MakeClusterExtents();
        // The host is made only after the layout is complete, and the assertion stops the setup
        // when no view came of it, because the lines below dereference the view.
        host = std::make_unique<ViewHost<C2DView>>();
        ASSERT_NE(host->View(), nullptr);
        View().SetWorkSurface(&layout);
        // The factory has to make a RecordingRenderer2D: the outline test casts the view's own
        // renderer to that type to read its calls, and a cast to a reference throws on another
        // type.
        View().SetRendererFactory(MakeFactory<I2DRenderer>([] { return new RecordingRenderer2D; }));
        host->InitialUpdate();
        View().ZoomAll();
        ASSERT_TRUE(View().SetController(&controller));
    }
    // The view goes first, while the controller and the layout it was given by plain pointer are
    // still alive.
    void TearDown() override { host.reset(); }

    // The first star opens the unique_ptr, the second is the ViewHost's own operator that yields
    // the view.
    [[nodiscard]] C2DView& View() const { return **host; }
    [[nodiscard]] HWND Handle() const { return host->ViewHandle(); }
    void Send(UINT message, WPARAM flags, int x, int y) const
    {
        ::SendMessageA(Handle(), message, flags, MAKELPARAM(x, y));
    }
    // A band over the whole desk, from below its left end to above its
    // right end.
    void DragOverTheDesk() const
    {
        // Both ends are set in floor units and converted, so the band encloses the desk at
        // whatever zoom the view has: (40, 40) to (200, 140) leaves 20 units on every side of
        // (60..180, 60..120).
        const C2DViewport& viewport = View().GetViewport();
        const CPoint from = viewport.WorldToDevice(CPoint2(40, 40));
        const CPoint to = viewport.WorldToDevice(CPoint2(200, 140));
        Send(WM_LBUTTONDOWN, MK_LBUTTON, from.x, from.y);
        // The window passes on only moves to a new place.
        Send(WM_MOUSEMOVE, MK_LBUTTON, from.x + 1, from.y + 1);
        Send(WM_MOUSEMOVE, MK_LBUTTON, to.x, to.y);
    }
    [[nodiscard]] bool AnySelected() const
    {
        CWksurf::ItemIdList ids;
        layout.GetSelectedItemIds(ids);
        return !ids.IsEmpty();
    }
    // The bounding box of what is waiting to be repainted. Reading it validates nothing, so
    // invalidations add up until a test calls ValidateRect, and two separate areas come back as
    // one box around both.
    [[nodiscard]] CRect UpdateRect() const
    {
        CRect update;
        ::GetUpdateRect(Handle(), &update, FALSE);
        return update;
    }

    XKSTSelectController controller;
    CWksurf layout;
    // Declared last so that it is also destroyed first, before the layout and controller it refers
    // to.
    std::unique_ptr<ViewHost<C2DView>> host;
};

TEST_F(SelectControllerTest, BandFollowsTheMouseInsideTheClientAreaUntilTheRelease)
{
    struct Case
    {
        const char* name;
        CPoint to;
        CRect expected;
    };
    // Every band starts at (50, 50). The expected rectangle is ordered and clipped: a move to
    // (400, -30) stops at x = kViewWidth and y = 0, and as the end now lies above the start, the
    // top is 0 and the bottom 50.
    const Case cases[] = {
        {"down and right", {80, 120}, {50, 50, 80, 120}},
        {"up and left", {10, 20}, {10, 20, 50, 50}},
        {"out past the right and the top", {400, -30}, {50, 0, kViewWidth, 50}},
        {"out past the left and the bottom", {-10, 300}, {0, 50, 50, kViewHeight}},
    };
    for (const Case& c : cases)
    {
        // The same controller serves all the cases, so a gesture that left anything behind would
        // upset the next one.
        Send(WM_LBUTTONDOWN, MK_LBUTTON, 50, 50);
        EXPECT_TRUE(controller.IsDragging()) << c.name;
        EXPECT_EQ(::GetCapture(), Handle()) << c.name;
        // A press alone sets the starting corner but gives no band yet; only a move does.
        EXPECT_TRUE(controller.GetDragRect().IsRectEmpty()) << c.name;
        Send(WM_MOUSEMOVE, MK_LBUTTON, c.to.x, c.to.y);
        EXPECT_EQ(controller.GetDragRect(), c.expected) << c.name;
        Send(WM_LBUTTONUP, 0, c.to.x, c.to.y);
        EXPECT_FALSE(controller.IsDragging()) << c.name;
        EXPECT_NE(::GetCapture(), Handle()) << c.name;
        EXPECT_TRUE(controller.GetDragRect().IsRectEmpty()) << c.name;
        // Without a button held the band stays away.
        Send(WM_MOUSEMOVE, 0, 100, 100);
        EXPECT_TRUE(controller.GetDragRect().IsRectEmpty()) << c.name;
    }
}

TEST_F(SelectControllerTest, AbandonedGesturesDropBandAndCaptureAndSelectNothing)
{
    CallLog log;
    RecordingController other(log);
    struct Case
    {
        const char* name;
        std::function<void()> abandon;
    };
    const Case cases[] = {
        {"right button", [&] { Send(WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 100, 100); }},
        {"focus lost", [&] { ::SetFocus(host->Parent()); }},
        {"cancelled", [&] { View().CancelControllerAction(); }},
        {"another controller", [&] { (void)View().SetController(&other); }},
    };
    for (const Case& c : cases)
    {
        // Installed anew for each case, because a case may have put another controller in its
        // place.
        ASSERT_TRUE(View().SetController(&controller)) << c.name;
        // The band covers the desk, so a release wrongly taken as a selection would have something
        // to select and the check below would notice.
        DragOverTheDesk();
        ASSERT_FALSE(controller.GetDragRect().IsRectEmpty()) << c.name;
        // The press must have given the view the focus, or the "focus lost" case would have
        // nothing to take away.
        ASSERT_EQ(::GetFocus(), Handle()) << c.name;
        c.abandon();
        EXPECT_TRUE(controller.GetDragRect().IsRectEmpty()) << c.name;
        EXPECT_FALSE(controller.IsDragging()) << c.name;
        EXPECT_NE(::GetCapture(), Handle()) << c.name;
        // The release that follows is no selection.
        controller.OnLButtonUp(0, 200, 200);
        // The release above went straight to the controller: sent through the window, it would
        // reach the other controller after the last case.
        EXPECT_FALSE(AnySelected()) << c.name;
    }
    // The last case left the local controller installed. Putting the fixture's back keeps the view
    // from holding a pointer to an object that ends with this test.
    EXPECT_TRUE(View().SetController(&controller));
}

TEST_F(SelectControllerTest, KeepTrackingHoldsTheCaptureForOneMoreRelease)
{
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 50, 50);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 90, 90);
    // Asked for during the drag, this changes what the coming release does: the band and the
    // dragging state go, but the capture and the starting corner stay.
    controller.KeepTracking();
    Send(WM_LBUTTONUP, 0, 90, 90);
    EXPECT_EQ(::GetCapture(), Handle()) << "the first release keeps tracking";
    EXPECT_FALSE(controller.IsDragging());
    EXPECT_TRUE(controller.GetDragRect().IsRectEmpty());
    Send(WM_MOUSEMOVE, 0, 120, 70);
    // No button is held and no new press came, yet the band still starts at the first press, (50,
    // 50).
    EXPECT_EQ(controller.GetDragRect(), CRect(50, 50, 120, 70)) << "the band still follows";

    Send(WM_LBUTTONUP, 0, 120, 70);
    EXPECT_NE(::GetCapture(), Handle());
    EXPECT_TRUE(controller.GetDragRect().IsRectEmpty());
    Send(WM_MOUSEMOVE, 0, 130, 80);
    EXPECT_TRUE(controller.GetDragRect().IsRectEmpty()) << "back to idle";
}

TEST_F(SelectControllerTest, BandIsOutlinedDottedBlackOnATransparentBackground)
{
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 50, 50);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 150, 110);
    // World y grows upwards and device y downwards, so the top left pixel corner becomes the
    // smallest x with the largest y, as the expected call has it.
    const CRegion2 box = View().GetViewport().DeviceRectToWorld(CRect(50, 50, 150, 110));
    const std::string outline = CallLine("FillRect")
                                    .Arg(CPoint2(box.x.smallest, box.y.largest))
                                    .Arg(CPoint2(box.x.largest, box.y.smallest))
                                    .Arg(FillStyle::Hollow)
                                    .Str();

    RecordingRenderer2D renderer;
    // Pen, line style and background get values that differ from those the outline uses, so a
    // state that is not put back shows up.
    renderer.penColor = RGB(1, 2, 3);
    renderer.lineStyle = LineStyle::Dash;
    renderer.bkMode = OPAQUE;
    controller.Draw2D(renderer);
    // Three settings, the outline, then the three old values again. A COLORREF keeps red in its
    // lowest byte, so RGB(1, 2, 3) reads 0x030201; background modes 1 and 2 are TRANSPARENT and
    // OPAQUE.
    EXPECT_EQ(renderer.calls,
              (Strings{"SetLineStyle(2)", "SetPenColor(0x000000)", "SetBkMode(1)", outline,
                       "SetLineStyle(1)", "SetPenColor(0x030201)", "SetBkMode(2)"}));
    EXPECT_EQ(renderer.penColor, RGB(1, 2, 3));
    EXPECT_EQ(renderer.lineStyle, LineStyle::Dash);
    EXPECT_EQ(renderer.bkMode, OPAQUE);

    // The view draws it over the plan.
    auto& recorder = dynamic_cast<RecordingRenderer2D&>(*View().GetRenderer());
    // Cleared so that the search below sees only the calls of this one repaint.
    recorder.Clear();
    host->Repaint();
    const Strings& calls = recorder.calls;
    const auto drawn = std::find(calls.begin(), calls.end(), outline);
    ASSERT_NE(drawn, calls.end());
    // The search ends at the outline and returns that position when it finds nothing, so this
    // fails unless the red pen was set earlier in the same paint.
    EXPECT_NE(std::find(calls.begin(), drawn, "SetPenColor(0x0000FF)"), drawn)
        << "after the floor's edge";

    Send(WM_LBUTTONUP, 0, 150, 110);
    renderer.Clear();
    controller.Draw2D(renderer);
    EXPECT_TRUE(renderer.calls.empty()) << "no band, no outline";
}

TEST_F(SelectControllerTest, TheAreaAroundTheBandIsRepaintedWhenItChanges)
{
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 50, 50);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 100, 100);
    ::ValidateRect(Handle(), nullptr);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 80, 120);
    // The old band and the new one, each a pixel larger.
    EXPECT_EQ(UpdateRect(), CRect(49, 49, 101, 121));

    ::ValidateRect(Handle(), nullptr);
    controller.SetDragRect(CRect(200, 150, 210, 160));
    // The replaced band, (50, 50, 80, 120), still counts: its grown top left corner joins the
    // grown bottom right corner of the new one.
    EXPECT_EQ(UpdateRect(), CRect(49, 49, 211, 161));
    EXPECT_EQ(controller.GetDragRect(), CRect(200, 150, 210, 160));

    ::ValidateRect(Handle(), nullptr);
    Send(WM_RBUTTONDOWN, MK_RBUTTON, 80, 120);
    EXPECT_EQ(UpdateRect(), CRect(199, 149, 211, 161)) << "only the dropped band";
}

TEST(SelectControllerWindowTest, WithoutAWindowEverythingIsIgnored)
{
    CWnd notCreated;
    ControllerViewBridge bridge(&notCreated);
    // Two ways to have no window: no bridge at all, and a bridge to a CWnd without a handle. The
    // cast gives both list entries one type, which the loop's braced list needs.
    for (ControllerViewBridge* pBridge : {static_cast<ControllerViewBridge*>(nullptr), &bridge})
    {
        XKSTSelectController controller;
        controller.SetBridge(pBridge);
        controller.OnLButtonDown(MK_LBUTTON, 10, 10);
        EXPECT_FALSE(controller.IsDragging());
        EXPECT_EQ(::GetCapture(), nullptr);
        controller.SetDragRect(CRect(10, 10, 50, 50));
        // With no gesture under way, the rectangle set from outside is not taken over either.
        EXPECT_TRUE(controller.GetDragRect().IsRectEmpty());
        controller.OnMouseMove(MK_LBUTTON, 60, 60);
        controller.OnLButtonUp(0, 60, 60);
        controller.OnRButtonDown(0, 60, 60);
        controller.Cancel();
        RecordingRenderer2D renderer;
        controller.Draw2D(renderer);
        EXPECT_TRUE(renderer.calls.empty());
    }
}

TEST(SelectControllerWindowTest, TheSharedControllerOutlivesItsViews)
{
    XKSTSelectController* shared = CreateSelectController();
    ASSERT_NE(shared, nullptr);
    // Repeated calls hand out the same object, which the test therefore does not delete.
    EXPECT_EQ(CreateSelectController(), shared);
    CWksurf layout;
    // The second round shows that the controller works with a new view after the first was
    // destroyed in the middle of a drag.
    for (int round = 0; round < 2; ++round)
    {
        {
            // The inner scope destroys the host while the button still counts as held; the checks
            // after it run with no view left.
            ViewHost<C2DView> host;
            ASSERT_NE(host.View(), nullptr);
            host->SetWorkSurface(&layout);
            host->SetRendererFactory(
                MakeFactory<I2DRenderer>([] { return new RecordingRenderer2D; }));
            host.InitialUpdate();
            ASSERT_TRUE(host->SetController(shared)) << round;
            ::SendMessageA(host.ViewHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
            ::SendMessageA(host.ViewHandle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 70));
            EXPECT_TRUE(shared->IsDragging()) << round;
        }
        // The view took the gesture along and left no way back to itself.
        EXPECT_FALSE(shared->IsDragging()) << round;
        EXPECT_TRUE(shared->GetDragRect().IsRectEmpty()) << round;
        // A press without a view must be ignored, as it would otherwise reach for the destroyed
        // window.
        shared->OnLButtonDown(MK_LBUTTON, 10, 10);
        EXPECT_FALSE(shared->IsDragging()) << round;
        EXPECT_EQ(::GetCapture(), nullptr) << round;
    }
}

} // namespace
