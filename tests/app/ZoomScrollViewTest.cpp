// The 2D zoom-and-scroll view on a real window: wheel zoom, window zoom
// with the band, the scroll bars, the 3D mouse, panning with the middle
// button, the controller's share of the input, and a frame through the
// real GDI renderer.

#include "app/ZoomScrollView.h"

#include "app/ControllerViewBridge.h"
#include "render2d/GDI2DRenderer.h"
#include "render2d/OpenGL2DRenderer.h"
#include "tests/app/ControllerTestSupport.h"
#include "tests/app/ViewTestSupport.h"
#include "tests/support/RecordingRenderer2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

using Strings = std::vector<std::string>;

namespace
{

// A world of 2 by 2 units, so that one pixel of the full view is worth less than the 0.01 minimum
// of a band with Shift: 2 units over 240 pixels are about 0.0083 each. Over 100 units a pixel
// would be about 0.42 and that minimum could not show.
constexpr CRegion2 kSmallLimits{CRange{2.0, 0.0}, CRange{2.0, 0.0}};

double WidthOf(const CRange& range)
{
    return range.largest - range.smallest;
}

double CentreOf(const CRange& range)
{
    return (range.largest + range.smallest) / 2.0;
}

// The window lies on the limits, within a rounding error.
::testing::AssertionResult InsideLimits(const C2DViewport& viewport)
{
    // Compares with the viewport's own extents, not with the limits handed to Start, and a failure
    // prints the window so that the message shows which side ran out.
    const CRegion2& w = viewport.m_worldWindow;
    const CRegion2& e = viewport.m_extents;
    constexpr double kSlack = 1e-9;
    if (w.x.smallest >= e.x.smallest - kSlack && w.x.largest <= e.x.largest + kSlack &&
        w.y.smallest >= e.y.smallest - kSlack && w.y.largest <= e.y.largest + kSlack)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "window x " << w.x.smallest << ".." << w.x.largest
                                         << " y " << w.y.smallest << ".." << w.y.largest;
}

// A zoom view on recording renderers, over the limits given, after its
// initial update.
class ZoomViewTest : public ::testing::Test
{
protected:
    // May be called again within a test: each call replaces the host, and with it the view, its
    // viewport and its renderer. Limits and factory are set before the initial update because a
    // recording renderer has to exist right after it. A failed ASSERT here returns from Start, not
    // from the test that called it.
    void Start(const CRegion2& limits = CRegion2{CRange{100.0, 0.0}, CRange{100.0, 0.0}})
    {
        host = std::make_unique<ViewHost<TestZoomView>>();
        ASSERT_NE(host->View(), nullptr);
        View().limits = limits;
        View().SetRendererFactory(MakeFactory<I2DRenderer>([] { return new RecordingRenderer2D; }));
        host->InitialUpdate();
        ASSERT_NE(Recorder(), nullptr);
        // As the main frame does once a document is open.
        View().ZoomAll();
    }

    // The first star gives the host, the second its view, so Start must have run before any of
    // these helpers is used.
    [[nodiscard]] TestZoomView& View() const { return **host; }
    [[nodiscard]] HWND Handle() const { return host->ViewHandle(); }
    [[nodiscard]] RecordingRenderer2D* Recorder() const
    {
        // Null when the view has no renderer or one of another type, which Start turns into a
        // failure.
        return dynamic_cast<RecordingRenderer2D*>(View().GetRenderer());
    }
    [[nodiscard]] const C2DViewport& Viewport() const { return View().GetViewport(); }
    [[nodiscard]] double Zoom() const { return Viewport().GetZoomPercent(); }
    [[nodiscard]] CPoint2 WorldAt(int x, int y) const
    {
        return Viewport().DeviceToWorld(CPoint(x, y));
    }

    // SendMessage returns only after the window has handled the message, so a test can check the
    // result on its next line without pumping a queue.
    LRESULT Send(UINT message, WPARAM wParam, int x, int y) const
    {
        return ::SendMessageA(Handle(), message, wParam, MAKELPARAM(x, y));
    }
    // The position is sent as 0, so the point a zoom holds in place has to come from the last
    // mouse move; tests send WM_MOUSEMOVE first. The cast to WORD keeps the 16 bits of a negative
    // delta in the upper half of wParam.
    LRESULT Wheel(short delta, bool bShift) const
    {
        return ::SendMessageA(Handle(), WM_MOUSEWHEEL,
                              MAKEWPARAM(bShift ? MK_SHIFT : 0, static_cast<WORD>(delta)), 0);
    }
    // Speaks for the bar as a scroll bar control does: the message goes to the parent, here the
    // view, and lParam carries the bar's handle. The position half of wParam stays 0, as the line
    // and end codes used here carry no position.
    void Scroll(UINT message, UINT code) const
    {
        const CScrollBar& bar =
            message == WM_HSCROLL ? View().m_horzScrollBar : View().m_vertScrollBar;
        ::SendMessageA(Handle(), message, MAKEWPARAM(code, 0),
                       reinterpret_cast<LPARAM>(bar.GetSafeHwnd()));
    }

    std::unique_ptr<ViewHost<TestZoomView>> host;
};

struct WheelCase
{
    const char* name;
    int startZoom;
    // Each entry is sent as a wheel message of its own, in this order.
    std::vector<short> deltas;
    bool bShift;
    int expectedZoom;
    // The step in force after the last delta: 120 at first, 60 once a delta of 60 has come.
    int expectedStep;
};

} // namespace

TEST_F(ZoomViewTest, WheelZoomsInStepsUpToItsLimit)
{
    // Each whole step multiplies or divides the zoom by 1.1 and the result is a whole percentage:
    // -240 is two steps, 1000 to 909 to 826. After a delta of 60 the step is 60, so the 120 that
    // follows counts twice: 1000, 1100, 1210, 1331. A delta of 200 holds one step of 120 and the
    // other 80 are lost. From 35000 a step would give 38500, which is cut to 36000 unless Shift is
    // down.
    const WheelCase cases[] = {
        {"two notches back zoom out twice", 1000, {-240}, false, 826, 120},
        {"a finer wheel sets the step", 1000, {60}, false, 1100, 60},
        {"the finer step stays", 1000, {60, 120}, false, 1331, 60},
        {"a part of a step is dropped", 1000, {200}, false, 1100, 120},
        {"no further than the limit", 35000, {120}, false, 36000, 120},
        {"Shift lifts the limit", 35000, {120}, true, 38500, 120},
        {"the limit with Shift", 3500000, {120}, true, 3600000, 120},
        {"not below the whole drawing", 100, {-120}, false, 100, 120},
    };
    for (const WheelCase& c : cases)
    {
        // A fresh view for each case, because a wheel step lowered to 60 would otherwise carry
        // over into the next one.
        Start();
        ASSERT_EQ(View().SetZoom(c.startZoom, true), c.startZoom) << c.name;
        Send(WM_MOUSEMOVE, 0, kViewWidth / 2, kViewHeight / 2);
        for (short delta : c.deltas)
            EXPECT_EQ(Wheel(delta, c.bShift), TRUE) << c.name;
        EXPECT_NEAR(Zoom(), c.expectedZoom, 1e-6 * c.expectedZoom) << c.name;
        EXPECT_EQ(View().GetWheelStep(), c.expectedStep) << c.name;
    }
}

TEST_F(ZoomViewTest, WheelKeepsThePointUnderTheMouse)
{
    Start();
    View().SetZoom(1000, true);
    for (const CPoint mouse : {CPoint(100, 80), CPoint(220, 170)})
    {
        Send(WM_MOUSEMOVE, 0, mouse.x, mouse.y);
        // Taken once per mouse position, before the three turns, so that any drift of the point
        // adds up and shows.
        const CPoint2 anchor = WorldAt(mouse.x, mouse.y);
        for (short delta : {120, 240, -120})
        {
            Wheel(delta, false);
            const CPoint2 now = WorldAt(mouse.x, mouse.y);
            // Read again after each turn, since a pixel covers less of the world the closer the
            // view is: the tolerance is one pixel at the new zoom.
            const double pixel = Viewport().DeviceLengthToWorld(1.0);
            EXPECT_NEAR(now.x, anchor.x, pixel) << delta;
            EXPECT_NEAR(now.y, anchor.y, pixel) << delta;
        }
    }
    EXPECT_TRUE(InsideLimits(Viewport()));
}

TEST_F(ZoomViewTest, BandBecomesTheWindowAndKeepsAMinimumSize)
{
    struct BandCase
    {
        const char* name;
        CPoint press;
        CPoint release;
        // Key flags sent with the button's release only; the press and the move carry just
        // MK_LBUTTON, so Shift counts at the moment the band is finished.
        UINT flags;
        // 0: the window stays as it was; else the size of its smaller side.
        double expectedSmallerSide;
    };
    // The tiny bands lie at the middle of the view, where a window grown to a smaller side of 1.0
    // runs from about 0.5 to 1.5 and still fits in the 2 units. The last one is dragged up and to
    // the left, so a band must work from either corner.
    const BandCase cases[] = {
        {"no width keeps the window", {100, 50}, {100, 150}, 0, 0.0},
        {"no height keeps the window", {50, 100}, {250, 100}, MK_SHIFT, 0.0},
        {"a tiny band with Shift", {160, 120}, {161, 121}, MK_SHIFT, 0.01},
        {"a tiny band without", {161, 121}, {160, 120}, 0, 1.0},
    };
    for (const BandCase& c : cases)
    {
        Start(kSmallLimits);
        // A copy, because Viewport() refers to the view's live viewport. The corners are converted
        // here too, before the release changes the mapping from pixels to the world.
        const CRegion2 before = Viewport().m_worldWindow;
        const CPoint2 pressed = WorldAt(c.press.x, c.press.y);
        const CPoint2 released = WorldAt(c.release.x, c.release.y);
        const CPoint2 bandCentre((pressed.x + released.x) / 2, (pressed.y + released.y) / 2);

        EXPECT_TRUE(View().ToggleZoomWindowMode()) << c.name;
        Send(WM_LBUTTONDOWN, MK_LBUTTON, c.press.x, c.press.y);
        EXPECT_EQ(::GetCapture(), Handle()) << c.name;
        Send(WM_MOUSEMOVE, MK_LBUTTON, c.release.x, c.release.y);
        Send(WM_LBUTTONUP, c.flags, c.release.x, c.release.y);

        // Checked for bands without width or height as well: they leave the window alone but still
        // end the mode, clear the band and give up the capture.
        EXPECT_FALSE(View().IsZoomWindowMode()) << c.name << ": one band per mode";
        EXPECT_TRUE(View().GetZoomBand().IsRectEmpty()) << c.name;
        EXPECT_NE(::GetCapture(), Handle()) << c.name;
        const CRegion2& window = Viewport().m_worldWindow;
        if (c.expectedSmallerSide == 0.0)
        {
            // Exact equality, as the window must not have been recomputed at all.
            EXPECT_EQ(window, before) << c.name;
            continue;
        }
        const double smaller = std::min(WidthOf(window.x), WidthOf(window.y));
        EXPECT_NEAR(smaller, c.expectedSmallerSide, 1e-9) << c.name;
        // Grown about the band's centre.
        EXPECT_NEAR(CentreOf(window.x), bandCentre.x, 1e-9) << c.name;
        EXPECT_NEAR(CentreOf(window.y), bandCentre.y, 1e-9) << c.name;
        EXPECT_TRUE(InsideLimits(Viewport())) << c.name;
    }
}

TEST_F(ZoomViewTest, BandIsDrawnDottedInsideTheClientAreaUntilTheFocusGoes)
{
    Start();
    ::SetFocus(Handle());
    View().ToggleZoomWindowMode();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 50, 50);
    // The pointer is at x 400, beyond the 320 pixels of the view, and above the press. The band
    // therefore stops at the right edge and is turned so that its top is 10 and its bottom 50.
    Send(WM_MOUSEMOVE, MK_LBUTTON, kViewWidth + 80, 10);
    EXPECT_EQ(View().GetZoomBand(), CRect(50, 10, kViewWidth, 50));

    RecordingRenderer2D& recorder = *Recorder();
    // Drops what was recorded so far, so that the search below sees the calls of this one repaint.
    recorder.Clear();
    host->Repaint();
    const Strings& calls = recorder.calls;
    // The band is recognised by the last argument of its FillRect, recorded as -2. Comparing rfind
    // at position 0 with 0 tests for a prefix.
    const auto band = std::find_if(calls.begin(), calls.end(),
                                   [](const std::string& call) {
                                       return call.rfind("FillRect(", 0) == 0 &&
                                              call.find(", -2)") != std::string::npos;
                                   });
    ASSERT_NE(band, calls.end());
    // Each search ends at the band, so getting the band back means not found: style, width and pen
    // must have been set before the fill, not merely somewhere in the frame.
    EXPECT_NE(std::find(calls.begin(), band, "SetLineStyle(2)"), band);
    EXPECT_NE(std::find(calls.begin(), band, "SetLineWidth(1)"), band);
    EXPECT_NE(std::find(calls.begin(), band, "SetPenColor(0x000000)"), band);
    // Pen, width and style are the frame's own again afterwards.
    EXPECT_EQ(recorder.lineStyle, LineStyle::Solid);
    EXPECT_EQ(recorder.penColor, View().fill);

    // Losing the focus drops band, mode and capture.
    ::SetFocus(host->Parent());
    EXPECT_TRUE(View().GetZoomBand().IsRectEmpty());
    EXPECT_FALSE(View().IsZoomWindowMode());
    EXPECT_NE(::GetCapture(), Handle());
    const CRegion2 before = Viewport().m_worldWindow;
    // The button comes up after the mode is gone, as it would when the user lets go later; the
    // release must not be taken for the end of a band.
    Send(WM_LBUTTONUP, 0, 200, 200);
    EXPECT_EQ(Viewport().m_worldWindow, before) << "no zoom after the mode ended";
}

TEST_F(ZoomViewTest, ScrollBarsAppearWhenZoomedAndStopAtTheirEnds)
{
    Start();
    EXPECT_FALSE(::IsWindowVisible(View().m_horzScrollBar.GetSafeHwnd()));
    EXPECT_FALSE(::IsWindowVisible(View().m_vertScrollBar.GetSafeHwnd()));
    View().SetZoom(400, true);
    ASSERT_TRUE(::IsWindowVisible(View().m_horzScrollBar.GetSafeHwnd()));
    ASSERT_TRUE(::IsWindowVisible(View().m_vertScrollBar.GetSafeHwnd()));

    struct ScrollCase
    {
        const char* name;
        UINT message;
        // Code that jumps to one end of the bar. SB_TOP and SB_BOTTOM have the same values as
        // SB_LEFT and SB_RIGHT, and the line codes match likewise, so one table serves both bars.
        UINT toEnd;
        UINT beyond;
        // True for the end with the greatest position, which is the right or the bottom edge.
        bool bToLimit;
    };
    const ScrollCase cases[] = {
        {"right", WM_HSCROLL, SB_BOTTOM, SB_LINEDOWN, true},
        {"left", WM_HSCROLL, SB_TOP, SB_LINEUP, false},
        {"bottom", WM_VSCROLL, SB_BOTTOM, SB_LINEDOWN, true},
        {"top", WM_VSCROLL, SB_TOP, SB_LINEUP, false},
    };
    for (const ScrollCase& c : cases)
    {
        CScrollBar& bar = c.message == WM_HSCROLL ? View().m_horzScrollBar : View().m_vertScrollBar;
        SCROLLINFO info{};
        bar.GetScrollInfo(&info, SIF_ALL);
        // GetScrollLimit allows for the page size, so it is the greatest position the thumb can
        // reach, while nMax lies beyond it by the page less one.
        const int end = c.bToLimit ? bar.GetScrollLimit() : info.nMin;

        // The bar's end shows the drawing's edge.
        Scroll(c.message, c.toEnd);
        EXPECT_EQ(bar.GetScrollPos(), end) << c.name;
        const CRegion2 atEnd = Viewport().m_worldWindow;
        const CRegion2& limits = Viewport().m_extents;
        // Bar positions are whole numbers, so the edge is expected within a pixel only.
        const double pixel = Viewport().DeviceLengthToWorld(1.0);
        if (c.message == WM_HSCROLL)
            EXPECT_NEAR(c.bToLimit ? atEnd.x.largest : atEnd.x.smallest,
                        c.bToLimit ? limits.x.largest : limits.x.smallest, pixel)
                << c.name;
        else
            EXPECT_NEAR(c.bToLimit ? atEnd.y.smallest : atEnd.y.largest,
                        c.bToLimit ? limits.y.smallest : limits.y.largest, pixel)
                << c.name;

        // Lines beyond it move neither bar nor window.
        for (int i = 0; i < 3; ++i)
            Scroll(c.message, c.beyond);
        EXPECT_EQ(bar.GetScrollPos(), end) << c.name;
        EXPECT_TRUE(InsideLimits(Viewport())) << c.name;
        EXPECT_EQ(Viewport().m_worldWindow, atEnd) << c.name;
    }

    // Zoom all takes the bars away again.
    View().ToggleZoomWindowMode();
    View().ZoomAll();
    EXPECT_NEAR(Zoom(), 100.0, 1e-9);
    EXPECT_FALSE(View().IsZoomWindowMode());
    EXPECT_FALSE(::IsWindowVisible(View().m_horzScrollBar.GetSafeHwnd()));
    EXPECT_FALSE(::IsWindowVisible(View().m_vertScrollBar.GetSafeHwnd()));
}

TEST_F(ZoomViewTest, SpaceMousePansAndZoomsWithinItsRange)
{
    struct MotionCase
    {
        const char* name;
        int startZoom;
        long tx, ty, tz;
        double expectedZoom;
        // Pixels the window moves right and up.
        int right, up;
    };
    // A ty of -100 raises the zoom by a factor of 1.3, from 500 to 650; from 999000 that would
    // pass 1000000 and is cut there. Sideways, tx and tz are divided by three and the fraction is
    // dropped towards zero: 31 gives 10 pixels and -32 gives -10, where rounding would give -11.
    const MotionCase cases[] = {
        {"a hard push gives the whole drawing", 500, 0, 1000, 0, 100.0, 0, 0},
        {"pulling zooms in", 500, 0, -100, 0, 650.0, 0, 0},
        {"no closer than the limit", 999000, 0, -100, 0, 1000000.0, 0, 0},
        {"a third of the sideways motion pans", 500, 31, 0, -32, 500.0, 10, -10},
    };
    for (const MotionCase& c : cases)
    {
        Start();
        View().SetZoom(c.startZoom, true);
        const CRegion2 before = Viewport().m_worldWindow;
        // World size of a pixel along each axis, taken before the motion so that the pan can be
        // expected in pixels.
        const CPoint2 pixel = Viewport().DeviceSizeToWorld(1, 1);
        View().OnSpaceMouseMotion(c.tx, c.ty, c.tz, 0, 0, 0);
        EXPECT_NEAR(Zoom(), c.expectedZoom, 1e-6 * c.expectedZoom) << c.name;
        // Only a motion that leaves the zoom alone can be checked as a shift; otherwise the
        // window's corner also moves because its size changes.
        if (c.expectedZoom == c.startZoom)
        {
            const CRegion2& after = Viewport().m_worldWindow;
            EXPECT_NEAR(after.x.smallest - before.x.smallest, c.right * pixel.x, 1e-9) << c.name;
            EXPECT_NEAR(after.y.smallest - before.y.smallest, c.up * pixel.y, 1e-9) << c.name;
        }
    }

    // Its button shows everything.
    View().SetZoom(800, true);
    View().OnSpaceMouseButton();
    EXPECT_NEAR(Zoom(), 100.0, 1e-9);
}

TEST_F(ZoomViewTest, MiddleButtonDragsTheDrawingPastTheController)
{
    Start();
    View().SetZoom(400, true);
    CallLog log;
    RecordingController controller(log);
    EXPECT_TRUE(View().SetController(&controller));
    // Forgets what attaching the controller has logged, so that the log can be expected to stay
    // empty during the drag.
    log.clear();

    Send(WM_MBUTTONDOWN, MK_MBUTTON, 100, 100);
    // The world point under the press must be under the pointer again after the move. At 400
    // percent there is room for a shift of 30 and 20 pixels before the limits stop it.
    const CPoint2 grabbed = WorldAt(100, 100);
    EXPECT_EQ(::GetCapture(), Handle());
    Send(WM_MOUSEMOVE, MK_MBUTTON, 130, 120);
    const CPoint2 now = WorldAt(130, 120);
    EXPECT_NEAR(now.x, grabbed.x, 1e-9);
    EXPECT_NEAR(now.y, grabbed.y, 1e-9);
    EXPECT_TRUE(InsideLimits(Viewport()));
    Send(WM_MBUTTONUP, 0, 130, 120);
    EXPECT_NE(::GetCapture(), Handle());
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(log.empty()) << log.front();

    // Moves go to the controller again once the button is up.
    Send(WM_MOUSEMOVE, 0, 140, 125);
    EXPECT_EQ(log, CallLog{"OnMouseMove(0, 140, 125)"});
    // The controller is a local and is gone before the fixture destroys the view, so it has to be
    // detached first.
    EXPECT_TRUE(View().SetController(nullptr));
}

TEST_F(ZoomViewTest, ControllerTakesClicksDragsAndKeysButNotTheWheel)
{
    Start();
    CallLog log;
    RecordingController controller(log);
    // The controller claims to have dealt with the wheel, which makes the zoom below prove that
    // the view does not leave the wheel to it.
    controller.wheelHandled = true;
    EXPECT_TRUE(View().SetController(&controller));

    Send(WM_LBUTTONDOWN, MK_LBUTTON, 10, 20);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 30, 40);
    Send(WM_LBUTTONUP, 0, 30, 40);
    const double zoomBefore = Zoom();
    EXPECT_EQ(Wheel(WHEEL_DELTA, false), TRUE);
    ::SendMessageA(Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
    ::SendMessageA(Handle(), WM_CHAR, 'x', 1);

    // Keeps the input calls and leaves out others, such as those made on attaching. Any further
    // call starting with OnMouse would pass the filter and fail the comparison.
    Strings input;
    for (const std::string& line : log)
        if (line.rfind("OnLButton", 0) == 0 || line.rfind("OnMouse", 0) == 0 ||
            line.rfind("OnKey", 0) == 0 || line.rfind("OnChar", 0) == 0)
            input.push_back(line);
    // The key message was sent with an lParam of 1, which splits into repeat count 1 and flags 0;
    // 27 is VK_ESCAPE and 120 is 'x'.
    EXPECT_EQ(input,
              (Strings{"OnLButtonDown(1, 10, 20)", "OnMouseMove(1, 30, 40)",
                       "OnLButtonUp(0, 30, 40)", "OnKeyDown(27, 1, 0)", "OnChar(120, 1, 0)"}));
    EXPECT_GT(Zoom(), zoomBefore) << "the view zoomed with the wheel itself";
    EXPECT_EQ(::GetFocus(), Handle());
    EXPECT_TRUE(View().SetController(nullptr));
}

TEST_F(ZoomViewTest, BridgeConvertsBetweenPixelsAndTheWorld)
{
    Start();
    View().SetZoom(250, true);
    ControllerViewBridge& bridge = View();

    // Both values are passed in either direction, and the direction decides which one is read and
    // which is written. The way back must give the same whole pixel in spite of the rounding
    // errors of the doubles between.
    CPoint device(75, 140);
    CPoint2 world;
    bridge.ConvertPoint(ConvertDirection::DeviceToWorld, device, world);
    CPoint back;
    bridge.ConvertPoint(ConvertDirection::WorldToDevice, back, world);
    EXPECT_EQ(back, device);

    int pixels = 48;
    double length = 0.0;
    bridge.ConvertLength(ConvertDirection::DeviceToWorld, pixels, length);
    int pixelsBack = 0;
    bridge.ConvertLength(ConvertDirection::WorldToDevice, pixelsBack, length);
    EXPECT_EQ(pixelsBack, 48);

    // World y grows upwards: the box's top is its largest y.
    CRect rect(20, 30, 120, 90);
    CRegion2 box;
    bridge.ConvertRect(ConvertDirection::DeviceToWorld, rect, box);
    EXPECT_LT(box.x.smallest, box.x.largest);
    EXPECT_LT(box.y.smallest, box.y.largest);
    CRect rectBack;
    bridge.ConvertRect(ConvertDirection::WorldToDevice, rectBack, box);
    EXPECT_EQ(rectBack, rect);

    // Other directions convert nothing.
    CPoint untouched(1, 2);
    CPoint2 untouchedWorld(3, 4);
    bridge.ConvertPoint(7, untouched, untouchedWorld);
    EXPECT_EQ(untouched, CPoint(1, 2));
    EXPECT_EQ(untouchedWorld, CPoint2(3, 4));
}

// Both of the program's 2D renderers show the frame on the window.
struct RealRendererCase
{
    const char* name;
    // A plain function pointer, to which the lambdas below convert because they capture nothing.
    // PrintTo lets a failure name the case instead of dumping its bytes.
    I2DRenderer* (*make)();
    friend void PrintTo(const RealRendererCase& c, std::ostream* os) { *os << c.name; }
};

class ZoomViewFrameTest : public ::testing::TestWithParam<RealRendererCase>
{
};

TEST_P(ZoomViewFrameTest, RealRendererPaintsTheDrawing)
{
    ViewHost<TestZoomView> host;
    ASSERT_NE(host.View(), nullptr);
    host->SetRendererFactory(MakeFactory<I2DRenderer>(GetParam().make));
    host.InitialUpdate();
    ASSERT_NE(host->GetRenderer(), nullptr);
    host->fill = RGB(0, 160, 0);
    // Frames may have been drawn before this point, so the repaint is judged by the difference:
    // exactly one finished frame.
    const int framesBefore = host->framesEnded;
    host.Repaint();
    EXPECT_EQ(host->framesEnded, framesBefore + 1);

    const ClientPicture picture(host.ViewHandle());
    picture.Save(std::string("zoom_view_square_") + GetParam().name);
    const C2DViewport& viewport = host->GetViewport();
    // With limits of 0 to 100 the square covers 25 to 75 on each axis, so (50, 50) lies in it and
    // (10, 10) outside.
    const CPoint inside = viewport.WorldToDevice(CPoint2(50, 50));
    const CPoint outside = viewport.WorldToDevice(CPoint2(10, 10));
    EXPECT_TRUE(IsNear(picture.At(inside.x, inside.y), RGB(0, 160, 0)));
    EXPECT_FALSE(IsNear(picture.At(outside.x, outside.y), RGB(0, 160, 0)));

    // Zoomed in on the square's middle, it fills the view.
    EXPECT_FALSE(IsNear(picture.At(5, 5), RGB(0, 160, 0)));
    // At 400 percent the view shows a quarter of the whole each way, around the middle and well
    // within the square, so even the pixel near the corner takes the fill colour. A second picture
    // is needed because each one keeps the pixels of its own moment.
    host->SetZoom(400, true);
    host.Repaint();
    EXPECT_TRUE(IsNear(ClientPicture(host.ViewHandle()).At(5, 5), RGB(0, 160, 0)));
}

// The last argument names each test after its case, so the names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Renderers, ZoomViewFrameTest,
    ::testing::Values(RealRendererCase{"gdi", []() -> I2DRenderer* { return new X2DGDIRenderer; }},
                      RealRendererCase{"opengl",
                                       []() -> I2DRenderer* { return new OpenGL2DRenderer; }}),
    [](const auto& info) { return std::string(info.param.name); });
