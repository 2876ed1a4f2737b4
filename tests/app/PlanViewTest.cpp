// The plan view on a real window over a layout built here: its world limits,
// the order of a frame's drawing, the grid levels and the "ShowGrid"
// setting, the picture through the real GDI renderer, printing fitted to
// the page, and the release of its controller.

#include "app/PlanView.h"

#include "app/SelectController.h"
#include "foundation/ProgramSettings.h"
#include "framework/DC.h"
#include "framework/Handles.h"
#include "framework/String.h"
#include "framework/WinApp.h"
#include "kstIO/Drawing.h"
#include "kstIO/ShapePrim2d.h"
#include "kstIO/ViewCluster.h"
#include "kstIO/Wksurf.h"
#include "render2d/GDI2DRenderer.h"
#include "resources/resource.h"
#include "tests/app/ControllerTestSupport.h"
#include "tests/app/ViewTestSupport.h"
#include "tests/support/DibCanvas.h"
#include "tests/support/RecordingRenderer2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using Strings = std::vector<std::string>;

namespace
{

// Serves as a marker too: the tests look for this colour in the recorded calls and in the picture
// to find the desks.
constexpr COLORREF kDeskColor = RGB(200, 40, 40);

// The larger bound comes first on both axes, in the order CRange takes its arguments: Box(480, 0,
// 240, 0) is the floor from (0, 0) to (480, 240).
CRegion2 Box(double xLargest, double xSmallest, double yLargest, double ySmallest)
{
    return {CRange(xLargest, xSmallest), CRange(yLargest, ySmallest)};
}

std::unique_ptr<CPoly2d> Square(double x0, double y0, double x1, double y1)
{
    return std::make_unique<CPoly2d>(std::vector<CPoint2>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// A desk drawn filled and picked by its square.
void AddDesk(CWksurf& layout, int id, double x0, double y0, double x1, double y1)
{
    // The colour bucket is what gets drawn and the selection bucket is what a pick tests, so a
    // desk needs its shape in both. Each gets a square of its own, since the pointer is handed
    // over.
    CViewCluster* cluster = layout.GetOrCreateCluster(id);
    cluster->GetBucket(kDeskColor, 0)->AddTail(Square(x0, y0, x1, y1));
    cluster->GetSelectionBucket()->AddTail(Square(x0, y0, x1, y1));
}

// The lines a recorder logged from the first one starting with from.
Strings From(const Strings& calls, const std::string& from)
{
    // rfind with position 0 can match only at the start of the line, which makes it a test for a
    // prefix.
    const auto first =
        std::find_if(calls.begin(), calls.end(),
                     [&](const std::string& call) { return call.rfind(from, 0) == 0; });
    // Without a match the range is empty, and so is the result.
    return Strings(first, calls.end());
}

// What the recorder drew in the pen colour until the pen changed: the
// DrawLine and DrawPoint lines after each SetPenColor(color).
Strings DrawnIn(const Strings& calls, COLORREF color)
{
    const std::string pen = CallLine("SetPenColor").Color(color).Str();
    Strings drawn;
    bool inColor = false;
    for (const std::string& call : calls)
    {
        // Each pen change decides anew whether the following lines count. After the wanted pen, a
        // DrawLine and another pen, a second DrawLine is no longer collected. Other calls in
        // between, such as fills, neither count nor end the colour.
        if (call.rfind("SetPenColor(", 0) == 0)
            inColor = call == pen;
        else if (inColor && (call.rfind("DrawLine(", 0) == 0 || call.rfind("DrawPoint(", 0) == 0))
            drawn.push_back(call);
    }
    return drawn;
}

// Expected lines are built with CallLine, as the recorder's are compared as text and the numbers
// have to be formatted alike.
std::string Line(double x0, double y0, double x1, double y1)
{
    return CallLine("DrawLine").Arg(CPoint2(x0, y0)).Arg(CPoint2(x1, y1)).Str();
}

std::string Point(double x, double y)
{
    return CallLine("DrawPoint").Arg(CPoint2(x, y)).Str();
}

// The corners are the low x with the high y, then the high x with the low y: for the floor of 480
// by 240 these are (0, 240) and (480, 0).
std::string Fill(const CRegion2& box, int style)
{
    return CallLine("FillRect")
        .Arg(CPoint2(box.x.smallest, box.y.largest))
        .Arg(CPoint2(box.x.largest, box.y.smallest))
        .Arg(style)
        .Str();
}

// A plan view on its own window over a layout of the test's, with a
// recording renderer unless a test asks for another.
class PlanViewTest : public ::testing::Test
{
protected:
    // The floor's corners as the layout stores them: (x1, y1) and (x2, y2).
    void Start(double x1, double y1, double x2, double y2, bool bRealRenderer = false)
    {
        // The old view holds a plain pointer to the old layout, so it has to go before the layout
        // is replaced. This lets a test call Start once for each of its cases.
        host.reset();
        layout = std::make_unique<CWksurf>();
        layout->SetFloorExtents(x1, y1, x2, y2);
        AddDesk(*layout, 1, 60, 60, 180, 120);
        AddDesk(*layout, 2, 240, 60, 360, 120);
        // Comes after the desks, because the extents are worked out from the shapes the clusters
        // hold by then.
        layout->MakeClusterExtents();
        host = std::make_unique<ViewHost<C2DView>>();
        ASSERT_NE(host->View(), nullptr);
        // Layout and renderer factory are set before the initial update, after which the renderer
        // has to exist.
        View().SetWorkSurface(layout.get());
        if (bRealRenderer)
            View().SetRendererFactory(MakeFactory<I2DRenderer>([] { return new X2DGDIRenderer; }));
        else
            View().SetRendererFactory(
                MakeFactory<I2DRenderer>([] { return new RecordingRenderer2D; }));
        host->InitialUpdate();
        ASSERT_NE(View().GetRenderer(), nullptr);
        // Comes last, as fitting the floor needs both the layout and the size of the window.
        View().ZoomAll();
    }

    [[nodiscard]] C2DView& View() const { return **host; }
    [[nodiscard]] const C2DViewport& Viewport() const { return View().GetViewport(); }
    [[nodiscard]] RecordingRenderer2D& Recorder() const
    {
        // The cast to a reference throws when the view has another renderer, so Recorder and Frame
        // do not work after a Start with the real one.
        return dynamic_cast<RecordingRenderer2D&>(*View().GetRenderer());
    }
    // One frame, logged from its start.
    [[nodiscard]] Strings Frame() const
    {
        // The log is emptied first, so what Start and earlier frames drew does not get into the
        // result, which is a copy.
        Recorder().Clear();
        host->Repaint();
        return Recorder().calls;
    }

    // Declared before the host and so destroyed after it, as the view still points to the layout
    // until it goes.
    std::unique_ptr<CWksurf> layout;
    std::unique_ptr<ViewHost<C2DView>> host;
};

TEST_F(PlanViewTest, WorldLimitsAreTheFloorWhicheverWayItIsStored)
{
    struct Case
    {
        const char* name;
        double x1, y1, x2, y2;
    };
    const Case cases[] = {
        {"stored low to high", 0, 0, 480, 240},
        {"stored high to low", 480, 240, 0, 0},
        {"mixed", 0, 240, 480, 0},
    };
    const CRegion2 floor = Box(480, 0, 240, 0);
    for (const Case& c : cases)
    {
        Start(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(View().GetWorldLimits(), floor) << c.name;
        // Zoom all shows the whole floor and the floor's centre in the middle.
        EXPECT_EQ(Viewport().m_extents, floor) << c.name;
        const CRegion2& window = Viewport().m_worldWindow;
        // The window may be larger than the floor where the shapes of floor and view differ, so it
        // only has to contain the floor. The small tolerance allows for rounding.
        EXPECT_LE(window.x.smallest, 0.0 + 1e-9) << c.name;
        EXPECT_GE(window.x.largest, 480.0 - 1e-9) << c.name;
        EXPECT_LE(window.y.smallest, 0.0 + 1e-9) << c.name;
        EXPECT_GE(window.y.largest, 240.0 - 1e-9) << c.name;
        // The centre may be off by as much as one pixel, here turned into world units.
        const double pixel = Viewport().DeviceLengthToWorld(1.0);
        EXPECT_NEAR((window.x.largest + window.x.smallest) / 2, 240.0, pixel) << c.name;
        EXPECT_NEAR((window.y.largest + window.y.smallest) / 2, 120.0, pixel) << c.name;
    }

    // Showing only the selected items changes what the 3D view and the
    // printout show; the plan keeps its whole floor.
    layout->SelectByPick(CPoint2(100, 90));
    ASSERT_TRUE(layout->IsShowSelectedMode());
    // Picking desk 1 has to shrink the display extents first; if they still equalled the floor,
    // the last check could not tell the two apart.
    ASSERT_NE(layout->GetDisplayExtents(), floor);
    View().ZoomAll();
    EXPECT_EQ(Viewport().m_extents, floor);
}

TEST_F(PlanViewTest, FrameFillsBackgroundAndFloorDrawsItemsThenTheFloorEdge)
{
    Start(0, 0, 480, 240);
    // With the grid off, nothing stands between the white floor and the desks.
    View().SetShowGrid(false);
    const Strings calls = Frame();
    const COLORREF background = ::GetSysColor(COLOR_SCROLLBAR);
    const CRegion2 floor = Box(480, 0, 240, 0);
    const CRegion2 visible = Viewport().DeviceRectToWorld(CRect(0, 0, kViewWidth, kViewHeight));

    Strings frame = From(calls, "SetPenColor(");
    // Seven calls are compared below, and an eighth shows that something follows. Without this
    // check the range of seven could run past the end.
    ASSERT_GE(frame.size(), 8u);
    // The background colour fills the visible area and then the floor's rectangle, before the
    // floor is filled once more in white.
    const Strings expectedStart{
        CallLine("SetPenColor").Color(background).Str(),
        CallLine("SetFillColor").Color(background).Str(),
        Fill(visible, FillStyle::Solid),
        Fill(floor, FillStyle::Solid),
        "SetPenColor(0xFFFFFF)",
        "SetFillColor(0xFFFFFF)",
        Fill(floor, FillStyle::Solid),
    };
    EXPECT_EQ(Strings(frame.begin(), frame.begin() + expectedStart.size()), expectedStart);

    // The desks come next, each in its colour, and the red edge after them.
    const auto edge = std::find(frame.begin(), frame.end(), Fill(floor, FillStyle::Hollow));
    ASSERT_NE(edge, frame.end());
    // The two calls before the edge are read next, so they have to exist.
    ASSERT_GE(edge - frame.begin(), 2);
    // A COLORREF keeps red in its lowest byte, so 0x0000FF is red and not blue.
    EXPECT_EQ(*(edge - 2), "SetPenColor(0x0000FF)");
    EXPECT_EQ(*(edge - 1), "SetFillColor(0x0000FF)");
    const std::string desk = CallLine("SetPenColor").Color(kDeskColor).Str();
    const auto firstDesk = std::find(frame.begin(), frame.end(), desk);
    // Also fails when no desk was drawn, because the search then gives the end, which lies behind
    // the edge.
    EXPECT_LT(firstDesk, edge);
    EXPECT_GE(firstDesk - frame.begin(), static_cast<long>(expectedStart.size()));
    EXPECT_EQ(std::count_if(frame.begin(), edge,
                            [](const std::string& call)
                            { return call.rfind("DrawPolygon(", 0) == 0; }),
              2);
    // Without the grid the frame has no lines or points of its own.
    EXPECT_TRUE(DrawnIn(calls, C2DView::kFineGridColor).empty());
    EXPECT_TRUE(DrawnIn(calls, C2DView::kGridPointColor).empty());
}

TEST_F(PlanViewTest, WithoutALayoutOnlyTheBackgroundIsDrawn)
{
    Start(0, 0, 480, 240);
    View().SetWorkSurface(nullptr);
    EXPECT_TRUE(View().GetWorldLimits().IsEmpty());
    const Strings frame = From(Frame(), "SetPenColor(");
    // A frame with a layout also fills the white floor and draws the hollow edge. Without one just
    // the two background fills are left, and the red pen of the edge is not set.
    EXPECT_EQ(std::count_if(frame.begin(), frame.end(),
                            [](const std::string& call)
                            { return call.rfind("FillRect(", 0) == 0; }),
              2);
    EXPECT_EQ(std::find(frame.begin(), frame.end(), "SetPenColor(0x0000FF)"), frame.end());
}

TEST_F(PlanViewTest, GridLinesAndPointsFollowTheFloor)
{
    struct Case
    {
        const char* name;
        double x1, y1, x2, y2;
        Strings fine;
        Strings coarse;
        std::string firstPoint;
        std::string lastPoint;
        std::size_t points;
    };
    // Fine lines stand 60 apart, coarse ones 300 and points 12. Lines count from 0, first upwards
    // and then downwards, upright ones before level ones. Points count from the low corner: from
    // -130 the first is at -118 and the last at 122, since 134 is outside. That makes 21 across
    // and 11 up.
    const Case cases[] = {
        {"around the origin",
         -130,
         -70,
         130,
         70,
         {Line(0, -70, 0, 70), Line(60, -70, 60, 70), Line(120, -70, 120, 70),
          Line(-60, -70, -60, 70), Line(-120, -70, -120, 70), Line(-130, 0, 130, 0),
          Line(-130, 60, 130, 60), Line(-130, -60, 130, -60)},
         {Line(0, -70, 0, 70), Line(-130, 0, 130, 0)},
         Point(-118, -58),
         Point(122, 62),
         21 * 11},
        {"points count from the floor's low corner",
         7,
         7,
         100,
         70,
         // Lines stay at multiples of their spacing.
         {Line(0, 7, 0, 70), Line(60, 7, 60, 70), Line(7, 0, 100, 0), Line(7, 60, 100, 60)},
         {Line(0, 7, 0, 70), Line(7, 0, 100, 0)},
         Point(19, 19),
         Point(91, 67),
         7 * 5},
        {"a line on the floor's edge is left out",
         0,
         0,
         120,
         60,
         {Line(0, 0, 0, 60), Line(60, 0, 60, 60), Line(0, 0, 120, 0)},
         {Line(0, 0, 0, 60), Line(0, 0, 120, 0)},
         Point(12, 12),
         Point(108, 48),
         9 * 4},
    };
    for (const Case& c : cases)
    {
        Start(c.x1, c.y1, c.x2, c.y2);
        ASSERT_TRUE(View().m_bShowGrid) << c.name << ": the grid shows by default";
        const Strings calls = Frame();
        EXPECT_EQ(DrawnIn(calls, C2DView::kFineGridColor), c.fine) << c.name;
        EXPECT_EQ(DrawnIn(calls, C2DView::kCoarseGridColor), c.coarse) << c.name;
        const Strings points = DrawnIn(calls, C2DView::kGridPointColor);
        // Stops here when the count is wrong, as front() and back() below need at least one entry.
        ASSERT_EQ(points.size(), c.points) << c.name;
        EXPECT_EQ(points.front(), c.firstPoint) << c.name;
        EXPECT_EQ(points.back(), c.lastPoint) << c.name;
        // The grid lies on the floor, under the items.
        const Strings afterItems = From(calls, CallLine("SetPenColor").Color(kDeskColor).Str());
        // From the first desk on no fine line may follow, which puts the grid below the items.
        EXPECT_TRUE(DrawnIn(afterItems, C2DView::kFineGridColor).empty()) << c.name;
    }
}

TEST_F(PlanViewTest, EachGridLevelNeedsMoreThanFivePixels)
{
    struct Case
    {
        const char* name;
        double floorWidth;
        int zoom;
        bool bFine;
        bool bCoarse;
        bool bPoints;
    };
    // The view is 320 pixels wide, so the whole floor puts 320 / width
    // pixels on a unit.
    const Case cases[] = {
        {"60 units are 3.2 pixels", 6000, 100, false, true, false},
        {"zoomed in twice, 60 units are 6.4", 6000, 200, true, true, false},
        {"12 units are 6.4 pixels", 6000, 1000, true, true, true},
        {"300 units are 1.6 pixels", 60000, 100, false, false, false},
        {"a small floor shows every level", 480, 100, true, true, true},
    };
    // At a width of 6000 a unit is 0.053 pixels, so 300 units are 16 pixels, 60 are 3.2 and 12 are
    // 0.64: only the coarse lines pass. Zoom 1000 makes everything ten times larger, and the
    // points reach 6.4. At a width of 480 the points already have 8 pixels.
    for (const Case& c : cases)
    {
        // The depth is three quarters of the width, the shape of the view, so the width alone
        // settles the scale.
        Start(0, 0, c.floorWidth, c.floorWidth * 3 / 4);
        View().SetZoom(c.zoom, true);
        const Strings calls = Frame();
        EXPECT_EQ(!DrawnIn(calls, C2DView::kFineGridColor).empty(), c.bFine) << c.name;
        EXPECT_EQ(!DrawnIn(calls, C2DView::kCoarseGridColor).empty(), c.bCoarse) << c.name;
        EXPECT_EQ(!DrawnIn(calls, C2DView::kGridPointColor).empty(), c.bPoints) << c.name;
    }
}

TEST_F(PlanViewTest, TheSettingDecidesWhetherANewViewShowsTheGrid)
{
    constexpr char kKey[] = "Software\\KestrinPlanViewTests";
    struct Case
    {
        const char* name;
        // A negative number leaves the value out of the registry, which tests the default.
        int stored;
        bool bExpected;
    };
    const Case cases[] = {
        {"no value shows it", -1, true},
        {"0 hides it", 0, false},
        {"1 shows it", 1, true},
    };
    for (const Case& c : cases)
    {
        // Each case gets an application object of its own, with a registry key kept apart for
        // these tests. The key is deleted before use, so values left by an interrupted run do not
        // count.
        CWinApp app("Kestrin");
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kKey);
        app.SetRegistryKey("KestrinPlanViewTests");
        if (c.stored >= 0)
            ShowGridSetting.Set(c.stored != 0);
        // The value has to be stored before the view is made, because a new view takes the setting
        // over at its start. After that the key can go: the checks below ask the view and not the
        // registry.
        Start(0, 0, 480, 240);
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kKey);
        EXPECT_EQ(View().m_bShowGrid, c.bExpected) << c.name;
        EXPECT_EQ(DrawnIn(Frame(), C2DView::kFineGridColor).empty(), !c.bExpected) << c.name;
        // The view goes before the application object does, which ends with this round of the
        // loop.
        host.reset();
    }
}

TEST_F(PlanViewTest, FloorDrawingIsAFadedGroupUnderTheGrid)
{
    Start(0, 0, 480, 240);
    // A metafile recorded in memory, without a file name, with one rectangle as its content.
    kst::UniqueEnhMetaFileDC recording(::CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr));
    ::Rectangle(recording.get(), 0, 0, 100, 50);
    // The drawing takes the metafile over.
    layout->SetFloorDrawing(std::make_unique<IDrawing>(kst::FinishEnhMetaFile(recording).release(),
                                                       400.0, 0.0, 200.0, 0.0));

    const Strings frame = From(Frame(), "SetPenColor(");
    const auto begin = std::find(frame.begin(), frame.end(), "BeginGroup(62)");
    ASSERT_NE(begin, frame.end());
    // Searched from the group's beginning, so that it is the end belonging to it. The metafile
    // then has to lie between the two.
    const auto end = std::find(begin, frame.end(), "EndGroup()");
    ASSERT_NE(end, frame.end());
    EXPECT_NE(std::find_if(begin, end,
                           [](const std::string& call)
                           { return call.rfind("DrawMetafile(", 0) == 0; }),
              end);
    // Over the white floor, under the grid.
    EXPECT_LT(std::find(frame.begin(), frame.end(), "SetFillColor(0xFFFFFF)"), begin);
    EXPECT_GT(std::find(frame.begin(), frame.end(),
                        CallLine("SetPenColor").Color(C2DView::kFineGridColor).Str()),
              end);

    CString name;
    ASSERT_TRUE(name.LoadString(IDS_IMPORTED_FLOOR));
    EXPECT_EQ(name.str(), "Imported Floor");
}

TEST_F(PlanViewTest, RealRendererPaintsFloorGridDesksAndEdge)
{
    // A floor twice as wide as deep leaves background above and below it.
    Start(0, 0, 480, 240, true);
    host->Repaint();
    // Copies the window's pixels once, and the checks below read from that copy.
    const ClientPicture picture(host->ViewHandle());
    picture.Save("plan_view");
    const auto at = [&](double x, double y)
    {
        const CPoint p = Viewport().WorldToDevice(CPoint2(x, y));
        return picture.At(p.x, p.y);
    };
    // Whether the colour shows within a pixel of the world point.
    const auto shows = [&](double x, double y, COLORREF color)
    {
        const CPoint p = Viewport().WorldToDevice(CPoint2(x, y));
        // A thin line may land a pixel aside when its position is rounded, so the nine pixels
        // around the point are searched. Filled areas need no such room and are read at the exact
        // pixel.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (IsNear(picture.At(p.x + dx, p.y + dy), color, 4))
                    return true;
        return false;
    };
    EXPECT_TRUE(IsNear(at(120, 90), kDeskColor));
    EXPECT_TRUE(IsNear(at(300, 90), kDeskColor));
    // Chosen between the grid's marks: 450 and 150 are multiples of neither 12 nor 60, so plain
    // floor shows there.
    EXPECT_TRUE(IsNear(at(450, 150), RGB(255, 255, 255)));
    // The floor of 480 units across 320 pixels is 160 pixels deep, which leaves bands of about 40
    // above and below. Five pixels from the top is well inside the upper one.
    EXPECT_TRUE(IsNear(picture.At(kViewWidth / 2, 5), ::GetSysColor(COLOR_SCROLLBAR)));
    // 240 is a multiple of 60 but not of 300, so just a fine line runs here. At 300 both kinds
    // fall together, and the coarse colour has to be the one that shows.
    EXPECT_TRUE(shows(240, 150, C2DView::kFineGridColor));
    EXPECT_TRUE(shows(300, 150, C2DView::kCoarseGridColor));
    EXPECT_TRUE(shows(240, 240, C2DView::kFloorEdgeColor));
    EXPECT_TRUE(shows(240, 0, C2DView::kFloorEdgeColor));

    // Hiding the grid leaves plain floor there.
    View().SetShowGrid(false);
    host->Repaint();
    const ClientPicture plain(host->ViewHandle());
    // The spot where the coarse line was found before; now it and its neighbours to both sides
    // have to be white.
    const CPoint line = Viewport().WorldToDevice(CPoint2(300, 150));
    for (int dx = -1; dx <= 1; ++dx)
        EXPECT_TRUE(IsNear(plain.At(line.x + dx, line.y), RGB(255, 255, 255))) << dx;
}

TEST(PlanViewPrintTest, WindowFitsThePageWithMarginAndMinimumScale)
{
    struct Case
    {
        const char* name;
        CRegion2 extents;
        double pageWidth;
        double pageHeight;
        CRegion2 expected;
    };
    // The larger need of the two directions sets one scale for both, never finer than 24 units an
    // inch, and 5 percent is added. An extent of 1000 on 8 inches gives 1050 across and 1312.5
    // down, centred on 50: 706.25 to -606.25. The small extents take 8 * 24 * 1.05, or 201.6
    // across.
    const Case cases[] = {
        {"wide extents set the width", Box(1000, 0, 100, 0), 8, 10,
         Box(1025, -25, 706.25, -606.25)},
        {"small extents print 24 units an inch", Box(10, 0, 1, 0), 8, 10,
         Box(105.8, -95.8, 126.5, -125.5)},
        {"tall extents set the height", Box(10, 0, 1000, 0), 8, 10, Box(425, -415, 1025, -25)},
        {"centred on extents away from the origin", Box(620, 20, 300, 0), 10, 5,
         Box(635, 5, 307.5, -7.5)},
    };
    for (const Case& c : cases)
    {
        const CRegion2 window = C2DView::PrintWindow(c.extents, c.pageWidth, c.pageHeight);
        // Compared with a tolerance, since the added margin is not exact in binary.
        EXPECT_NEAR(window.x.largest, c.expected.x.largest, 1e-9) << c.name;
        EXPECT_NEAR(window.x.smallest, c.expected.x.smallest, 1e-9) << c.name;
        EXPECT_NEAR(window.y.largest, c.expected.y.largest, 1e-9) << c.name;
        EXPECT_NEAR(window.y.smallest, c.expected.y.smallest, 1e-9) << c.name;
    }
    // Nothing to fit, or no page: the extents as they are.
    EXPECT_TRUE(C2DView::PrintWindow(CRegion2(), 8, 10).IsEmpty());
    // A page without width gives no scale to work with, so the extents come back unchanged.
    EXPECT_EQ(C2DView::PrintWindow(Box(1, 0, 1, 0), 0, 10), Box(1, 0, 1, 0));
}

// What a memory DC of the screen answers for the device capability.
int MemoryDCCaps(int index)
{
    // The DC lives just for this one question, and its owner deletes it on return.
    const kst::UniqueMemoryDC dc(::CreateCompatibleDC(nullptr));
    return ::GetDeviceCaps(dc.get(), index);
}

// A white bitmap standing for a printer page: the printable area and
// resolution are the memory DC's own.
class PrintPage : public kst::testdoc::DibCanvas
{
public:
    // The bitmap is as large as the area the memory DC reports for itself, so a print fitted to
    // the DC's answers fills the bitmap exactly.
    PrintPage()
        : DibCanvas(MemoryDCCaps(HORZRES), MemoryDCCaps(VERTRES)), width(Width()), height(Height())
    {
        // Set by hand, as no print job runs here.
        dc.m_bPrinting = TRUE;
    }

    // Where the print of the extents puts a world point.
    [[nodiscard]] CPoint Map(const CRegion2& extents, double x, double y) const
    {
        // Repeats the mapping of a print, so a test can ask for the pixel of a world point. The
        // page size in inches is pixels over pixels per inch: 1920 at 96 is 20 inches. The cast to
        // double keeps fractions such as 1080 / 96 = 11.25.
        C2DViewport viewport;
        viewport.m_deviceRect = CRegion2{CRange(width, 0.0), CRange(height, 0.0)};
        viewport.m_worldWindow =
            C2DView::PrintWindow(extents, static_cast<double>(width) / dc.GetDeviceCaps(LOGPIXELSX),
                                 static_cast<double>(height) / dc.GetDeviceCaps(LOGPIXELSY));
        return viewport.WorldToDevice(CPoint2(x, y));
    }

    const int width;
    const int height;
};

TEST_F(PlanViewTest, PrintShowsTheItemsInBlackWithoutFloorGridOrEdge)
{
    Start(0, 0, 480, 240);
    {
        // The inner block frees the first page's bitmap before the second one is made.
        PrintPage page;
        ASSERT_GT(page.width, 0);
        View().OnPrint(&page.dc, nullptr);
        const CRegion2 floor = Box(480, 0, 240, 0);
        // The desks come out black on paper, not in their own colour.
        EXPECT_TRUE(IsNear(page.At(page.Map(floor, 120, 90)), RGB(0, 0, 0)));
        EXPECT_TRUE(IsNear(page.At(page.Map(floor, 300, 90)), RGB(0, 0, 0)));
        // The coarse grid line at 300 passes here on the screen, and the next point checks the
        // floor's edge. On paper both have to stay white.
        EXPECT_TRUE(IsNear(page.At(page.Map(floor, 300, 153)), RGB(255, 255, 255)));
        EXPECT_TRUE(IsNear(page.At(page.Map(floor, 240, 240)), RGB(255, 255, 255)));
        EXPECT_TRUE(IsNear(page.At(page.Map(floor, 420, 200)), RGB(255, 255, 255)));
    }

    // Showing the selection prints it alone, fitted to the page.
    layout->SelectByPick(CPoint2(300, 90));
    ASSERT_TRUE(layout->IsShowSelectedMode());
    PrintPage page;
    View().OnPrint(&page.dc, nullptr);
    // The extents of desk 2, the picked one, now take the floor's place in the mapping.
    const CRegion2 selection = Box(360, 240, 120, 60);
    // The print is centred on its extents, so the middle of the page is the middle of the desk.
    EXPECT_TRUE(IsNear(page.At(CPoint(page.width / 2, page.height / 2)), RGB(0, 0, 0)));
    EXPECT_TRUE(IsNear(page.At(page.Map(selection, 245, 65)), RGB(0, 0, 0)));
    // This lies inside desk 1, which a print of the whole floor would have shown in black.
    EXPECT_TRUE(IsNear(page.At(page.Map(selection, 175, 90)), RGB(255, 255, 255)))
        << "the unselected desk is left out";
}

TEST_F(PlanViewTest, ReleasingASetControllerGivesTheMenuItsTurn)
{
    Start(0, 0, 480, 240);
    int released = 0;
    // As the 2D menu does when it leaves note mode.
    View().SetControllerReleasedHandler(
        [&]
        {
            // The handler puts a new controller in from within the release, and the release must
            // leave that one in place.
            ++released;
            (void)View().SetController(CreateSelectController());
        });
    // Declared before the controller that writes into it, so it also outlives it.
    CallLog log;
    RecordingController note(log);
    ASSERT_TRUE(View().SetController(&note));
    EXPECT_TRUE(View().ReleaseController());
    EXPECT_EQ(released, 1);
    // CreateSelectController gives the same controller each time, so comparing with a fresh call
    // is enough.
    EXPECT_EQ(View().GetController(), CreateSelectController());
    EXPECT_NE(std::find(log.begin(), log.end(), "Deactivate"), log.end());

    // Only a release that had a controller to release.
    View().ControllerViewBridge::ReleaseController();
    // The qualified call above goes past the view's own release and leaves it without a controller
    // and without telling the handler. Releasing again still succeeds, but with nothing to let go
    // the handler is not called and the count stays at 1.
    EXPECT_TRUE(View().ReleaseController());
    EXPECT_EQ(released, 1);
    // The handler refers to a local variable of this test, so it is taken out before that variable
    // goes.
    View().SetControllerReleasedHandler({});
}

} // namespace
