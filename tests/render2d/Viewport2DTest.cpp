// The world-to-device mapping, zoom and pan of C2DViewport. Expected values
// are worked out by hand from the mapping rules on small round numbers.

#include "render2d/Viewport2D.h"
#include "framework/Handles.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace
{

// x from minX to maxX, y from minY to maxY.
CRegion2 Box(double minX, double maxX, double minY, double maxY)
{
    return CRegion2{CRange{maxX, minX}, CRange{maxY, minY}};
}

void ExpectRegion(const CRegion2& expected, const CRegion2& actual)
{
    EXPECT_NEAR(expected.x.smallest, actual.x.smallest, 1e-9);
    EXPECT_NEAR(expected.x.largest, actual.x.largest, 1e-9);
    EXPECT_NEAR(expected.y.smallest, actual.y.smallest, 1e-9);
    EXPECT_NEAR(expected.y.largest, actual.y.largest, 1e-9);
}

// Square pixels, so that results do not depend on the test machine's screen.
C2DViewport MakeViewport(const CRegion2& device, const CRegion2& extents, const CRegion2& window)
{
    C2DViewport v;
    v.m_mmPerPixelX = 1.0;
    v.m_mmPerPixelY = 1.0;
    v.m_deviceRect = device;
    v.m_extents = extents;
    v.m_worldWindow = window;
    return v;
}

const CRegion2 kSquare = Box(0, 100, 0, 100);

TEST(Viewport2DTest, NewViewportShowsItsDefaultExtentsInAHundredPixels)
{
    C2DViewport v;
    ExpectRegion(Box(0, 100, 0, 100), v.m_deviceRect);
    double s = v.m_mmPerPixelX / v.m_mmPerPixelY;
    ExpectRegion(Box(-50, 50, -50 * s, 50 * s), v.m_extents);
    ExpectRegion(v.m_extents, v.m_worldWindow);

    double mmX = ::GetDeviceCaps(kst::UniqueWindowDC::Screen().get(), HORZSIZE);
    if (mmX > 0.0)
        EXPECT_NEAR(mmX / ::GetSystemMetrics(SM_CXSCREEN), v.m_mmPerPixelX, 1e-12);
    else
        EXPECT_EQ(1.0, v.m_mmPerPixelX);
}

struct PointCase
{
    CRegion2 device;
    CPoint2 world;
    CPoint pixel;
};

TEST(Viewport2DTest, PointsMapBothWaysWithDeviceYDownwards)
{
    // Window 100 x 50 world units on 200 x 100 pixels: two pixels a unit.
    const CRegion2 window = Box(0, 100, 0, 50);
    const PointCase cases[] = {
        {Box(0, 200, 0, 100), {25, 10}, {50, 80}},  {Box(0, 200, 0, 100), {0, 0}, {0, 100}},
        {Box(0, 200, 0, 100), {100, 50}, {200, 0}}, {Box(10, 210, 20, 120), {25, 10}, {60, 100}},
        {Box(10, 210, 20, 120), {-5, 60}, {0, 0}},
    };
    for (const PointCase& c : cases)
    {
        C2DViewport v = MakeViewport(c.device, kSquare, window);
        CPoint pixel = v.WorldToDevice(c.world);
        EXPECT_EQ(c.pixel.x, pixel.x) << c.world.x << "," << c.world.y;
        EXPECT_EQ(c.pixel.y, pixel.y) << c.world.x << "," << c.world.y;
        CPoint2 back = v.DeviceToWorld(c.pixel);
        EXPECT_NEAR(c.world.x, back.x, 1e-9);
        EXPECT_NEAR(c.world.y, back.y, 1e-9);
    }
}

TEST(Viewport2DTest, SizesTruncateWhilePointsRound)
{
    C2DViewport v = MakeViewport(Box(0, 200, 0, 100), kSquare, Box(0, 100, 0, 50));
    // 1.45 units is 2.9 pixels.
    CSize size = v.WorldSizeToDevice(1.45, 1.45);
    EXPECT_EQ(2, size.cx);
    EXPECT_EQ(2, size.cy);
    EXPECT_EQ(3, v.WorldToDevice(CPoint2(1.45, 0)).x);
    EXPECT_EQ(1, v.WorldToDevice(CPoint2(0.25, 0)).x); // 0.5 rounds up
    EXPECT_EQ(0, v.WorldToDevice(CPoint2(0.2, 0)).x);

    EXPECT_DOUBLE_EQ(6.0, v.WorldLengthToDevice(3.0));
    EXPECT_DOUBLE_EQ(3.0, v.DeviceLengthToWorld(6.0));
    CPoint2 world = v.DeviceSizeToWorld(4, 10);
    EXPECT_DOUBLE_EQ(2.0, world.x);
    EXPECT_DOUBLE_EQ(5.0, world.y);
}

TEST(Viewport2DTest, RectanglesMapWithTopLeftFromTheWorldsTopLeft)
{
    C2DViewport v = MakeViewport(Box(0, 200, 0, 100), Box(-10, 10, 0, 20), Box(0, 100, 0, 50));
    CRect rect = v.WorldRectToDevice(Box(10, 20, 5, 15));
    EXPECT_EQ(CRect(20, 70, 40, 90), rect);
    ExpectRegion(Box(10, 20, 5, 15), v.DeviceRectToWorld(CRect(20, 70, 40, 90)));
    // Corners given the other way round come back ordered.
    ExpectRegion(Box(10, 20, 5, 15), v.DeviceRectToWorld(CRect(40, 90, 20, 70)));
    EXPECT_EQ(CRect(-20, 60, 20, 100), v.GetExtentsInDevice());
}

struct ZoomAllCase
{
    double deviceW, deviceH, mmX, mmY;
    CRegion2 window;
};

TEST(Viewport2DTest, ZoomAllFitsTheExtentsToTheDeviceShape)
{
    const ZoomAllCase cases[] = {
        {100, 100, 1, 1, Box(0, 100, 0, 100)},
        {200, 100, 1, 1, Box(-50, 150, 0, 100)},
        {100, 200, 1, 1, Box(0, 100, -50, 150)},
        // Pixels twice as wide as tall.
        {100, 100, 2, 1, Box(-50, 150, -50, 150)},
    };
    for (const ZoomAllCase& c : cases)
    {
        C2DViewport v =
            MakeViewport(Box(0, c.deviceW, 0, c.deviceH), Box(0, 1, 0, 1), Box(0, 1, 0, 1));
        v.m_mmPerPixelX = c.mmX;
        v.m_mmPerPixelY = c.mmY;
        v.SetExtents(kSquare);
        ExpectRegion(kSquare, v.m_extents);
        ExpectRegion(c.window, v.m_worldWindow);
    }
}

TEST(Viewport2DTest, ZoomPercentNeverBelowAHundred)
{
    const struct
    {
        CRegion2 window;
        double percent;
    } cases[] = {
        {Box(-50, 150, -50, 150), 100}, {kSquare, 100},
        {Box(25, 75, 25, 75), 200},     {Box(25, 75, 0, 100), 200}, // the smaller ratio counts
        {Box(40, 65, 40, 65), 400},
    };
    for (const auto& c : cases)
    {
        C2DViewport v = MakeViewport(kSquare, kSquare, c.window);
        EXPECT_DOUBLE_EQ(c.percent, v.GetZoomPercent());
    }
    EXPECT_DOUBLE_EQ(100.0, C2DViewport::ZoomFactorToPercent(2.0));
    EXPECT_DOUBLE_EQ(100.0, C2DViewport::ZoomFactorToPercent(1.0));
    EXPECT_DOUBLE_EQ(400.0, C2DViewport::ZoomFactorToPercent(0.25));
}

TEST(Viewport2DTest, SetZoomPercentZoomsAboutTheWindowCentre)
{
    const struct
    {
        CRegion2 start;
        double percent;
        double result;
        CRegion2 window;
    } cases[] = {
        {kSquare, 200, 200, Box(25, 75, 25, 75)},
        {Box(0, 50, 50, 100), 400, 400, Box(12.5, 37.5, 62.5, 87.5)},
        // Below a hundred falls back to zoom-all, then one pixel more at the
        // right and the bottom as the window matches the extents.
        {Box(25, 75, 25, 75), 50, 100, Box(0, 101, -1, 100)},
        // Zooming out near an edge pulls the window back onto the drawing.
        {Box(0, 25, 75, 100), 200, 200, Box(0, 50, 50, 100)},
    };
    for (const auto& c : cases)
    {
        C2DViewport v = MakeViewport(kSquare, kSquare, c.start);
        EXPECT_DOUBLE_EQ(c.result, v.SetZoomPercent(c.percent));
        ExpectRegion(c.window, v.m_worldWindow);
    }
}

TEST(Viewport2DTest, ZoomByEndsAtZoomAllOnceTheWindowCoversTheExtents)
{
    const struct
    {
        CRegion2 start;
        double factor;
        CRegion2 window;
    } cases[] = {
        {Box(25, 75, 25, 75), 0.5, Box(37.5, 62.5, 37.5, 62.5)},
        {Box(25, 75, 25, 75), 1.5, Box(12.5, 87.5, 12.5, 87.5)},
        {Box(20, 80, 20, 80), 2, kSquare},
    };
    for (const auto& c : cases)
    {
        C2DViewport v = MakeViewport(kSquare, kSquare, c.start);
        v.ZoomBy(c.factor);
        ExpectRegion(c.window, v.m_worldWindow);
    }
}

TEST(Viewport2DTest, PanStaysOnTheDrawing)
{
    const struct
    {
        CRegion2 start;
        double dx, dy;
        CRegion2 window;
    } cases[] = {
        {Box(25, 75, 25, 75), 10, -5, Box(35, 85, 20, 70)},
        {Box(25, 75, 25, 75), 40, 0, Box(50, 100, 25, 75)},
        {Box(25, 75, 25, 75), -40, -40, Box(0, 50, 0, 50)},
        {Box(25, 75, 25, 75), 0, 40, Box(25, 75, 50, 100)},
        // The whole drawing is visible with room to spare: nothing moves.
        {Box(-50, 150, -50, 150), 10, 10, Box(-50, 150, -50, 150)},
        // Exactly the drawing: centred again, plus a pixel right and below.
        {kSquare, 10, 0, Box(0, 101, -1, 100)},
    };
    for (const auto& c : cases)
    {
        C2DViewport v = MakeViewport(kSquare, kSquare, c.start);
        v.Pan(c.dx, c.dy);
        ExpectRegion(c.window, v.m_worldWindow);
    }
}

TEST(Viewport2DTest, SnapToExtentEdgeMovesOneAxis)
{
    const struct
    {
        CRegion2 start;
        int edge;
        CRegion2 window;
    } cases[] = {
        {Box(25, 75, 25, 75), 0, Box(0, 50, 25, 75)},
        {Box(25, 75, 25, 75), 1, Box(50, 100, 25, 75)},
        {Box(25, 75, 25, 75), 2, Box(25, 75, 50, 100)},
        {Box(25, 75, 25, 75), 3, Box(25, 75, 0, 50)},
        {Box(25, 75, 25, 75), 4, Box(25, 75, 25, 75)},
        {Box(-50, 150, -50, 150), 0, Box(-50, 150, -50, 150)},
    };
    for (const auto& c : cases)
    {
        C2DViewport v = MakeViewport(kSquare, kSquare, c.start);
        v.SnapToExtentEdge(c.edge);
        ExpectRegion(c.window, v.m_worldWindow);
    }
}

TEST(Viewport2DTest, ZoomToDeviceRectKeepsTheWindowAspect)
{
    const struct
    {
        int left, top, right, bottom;
        CRegion2 window;
    } cases[] = {
        {20, 30, 40, 70, Box(10, 50, 30, 70)},   // widened
        {40, 70, 20, 30, Box(10, 50, 30, 70)},   // corners swapped
        {20, 40, 80, 60, Box(20, 80, 20, 80)},   // heightened
        {-10, -10, 10, 10, Box(0, 20, 80, 100)}, // pulled onto the drawing
        {10, 10, 10, 50, kSquare},               // no width: ignored
        {10, 10, 50, 10, kSquare},               // no height: ignored
    };
    for (const auto& c : cases)
    {
        C2DViewport v = MakeViewport(kSquare, kSquare, kSquare);
        v.ZoomToDeviceRect(c.left, c.top, c.right, c.bottom);
        ExpectRegion(c.window, v.m_worldWindow);
    }
}

TEST(Viewport2DTest, SetDeviceRectKeepsTheZoomPercent)
{
    C2DViewport v = MakeViewport(kSquare, kSquare, Box(25, 75, 25, 75));
    v.SetDeviceRect(Box(0, 200, 0, 100));
    ExpectRegion(Box(0, 200, 0, 100), v.m_deviceRect);
    // Widened to the new shape, then half a unit (one pixel) added at the
    // right as the window is exactly as wide as the drawing.
    ExpectRegion(Box(0, 100.5, 25, 75), v.m_worldWindow);
    EXPECT_DOUBLE_EQ(200.0, v.GetZoomPercent());

    for (const CRegion2& tooSmall : {Box(0, 0.5, 0, 100), Box(0, 100, 10, 10)})
    {
        v.SetDeviceRect(tooSmall);
        ExpectRegion(Box(0, 200, 0, 100), v.m_deviceRect);
        ExpectRegion(Box(0, 100.5, 25, 75), v.m_worldWindow);
    }
}

TEST(Viewport2DTest, DegenerateExtentsKeepThePreviousMapping)
{
    const CRegion2 cases[] = {
        CRegion2{},                    // empty
        Box(10, 10, 0, 50),            // no width
        Box(0, 50, 5, 5),              // no height
        Box(50, 0, 0, 50),             // inverted
        Box(-DBL_MAX, DBL_MAX, 0, 50), // width overflows
    };
    for (const CRegion2& extents : cases)
    {
        C2DViewport v = MakeViewport(kSquare, kSquare, Box(25, 75, 25, 75));
        v.SetExtents(extents);
        ExpectRegion(kSquare, v.m_extents);
        ExpectRegion(Box(25, 75, 25, 75), v.m_worldWindow);
        EXPECT_EQ(50, v.WorldToDevice(CPoint2(50, 50)).x);

        v.m_extents = extents;
        v.ZoomAll();
        ExpectRegion(Box(25, 75, 25, 75), v.m_worldWindow);
    }
}

TEST(Viewport2DTest, ZoomsOfZeroOrLessKeepThePreviousMapping)
{
    for (double zoom : {0.0, -50.0})
    {
        C2DViewport v = MakeViewport(kSquare, kSquare, Box(25, 75, 25, 75));
        EXPECT_DOUBLE_EQ(200.0, v.SetZoomPercent(zoom));
        ExpectRegion(Box(25, 75, 25, 75), v.m_worldWindow);
        v.ZoomBy(zoom);
        ExpectRegion(Box(25, 75, 25, 75), v.m_worldWindow);
    }
}

} // namespace
