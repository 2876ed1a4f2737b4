// CGDIDraw: the scoped GDI renderer on a caller's DC and a 2D viewport.

#include "render2d/GDIDraw.h"
#include "render2d/Viewport2D.h"
#include "tests/support/DibCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// Checks the renderer that draws on a caller's DC for as long as the object lives. Each test
// builds a viewport, constructs the object on a DIB canvas and reads pixels or DC state back. The
// drawing tests end the object's scope before their final checks, because its destructor has to
// hand the DC back. A small subclass forces the parallel or the serial path, so both can be held
// to the same result.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

CRegion2 Box(double minX, double maxX, double minY, double maxY)
{
    return CRegion2{CRange{maxX, minX}, CRange{maxY, minY}};
}

C2DViewport MakeViewport(const CRegion2& device, const CRegion2& world)
{
    C2DViewport viewport;
    viewport.m_deviceRect = device;
    viewport.m_worldWindow = world;
    return viewport;
}

// Lets a test choose whether the point conversion runs in parallel.
class SwitchableGDIDraw : public CGDIDraw
{
public:
    SwitchableGDIDraw(CDC* dc, const C2DViewport* viewport, bool parallel) : CGDIDraw(dc, viewport)
    {
        // Replaces the callable the base class holds for this decision. The flag is captured by
        // copy because the parameter is gone once the constructor returns.
        m_isConcurrencyEnabled = [parallel] { return parallel; };
    }
};

TEST(CGDIDrawTest, ViewportCornersAreRoundedToWholePixels)
{
    // The bounds 0.4, 100.6, 0.6 and 50.4 are expected to act as 0, 100, 0 and 50: fractions are
    // dropped, so 100.6 gives 100 and not 101.
    kst::testdoc::DibCanvas canvas(120, 60);
    const C2DViewport viewport = MakeViewport(Box(0.4, 100.6, 0.6, 50.4), Box(0, 10, 0, 5));
    CGDIDraw draw(&canvas.dc, &viewport);
    // As SetViewport(0, 0, 100, 50).
    EXPECT_EQ(CPoint(0, 50), draw.WorldToDevicePoint({0, 0}));
    EXPECT_EQ(CPoint(100, 0), draw.WorldToDevicePoint({10, 5}));
    EXPECT_EQ(Box(0, 10, 0, 5), draw.GetWorldWindow());
}

TEST(CGDIDrawTest, DrawsStraightIntoTheDCAndGivesItsObjectsBack)
{
    kst::testdoc::DibCanvas canvas(100, 50);
    // Pen, brush and font are noted before the object exists, since each of them is replaced
    // inside the block.
    HGDIOBJ pen = ::GetCurrentObject(canvas.dc, OBJ_PEN);
    HGDIOBJ brush = ::GetCurrentObject(canvas.dc, OBJ_BRUSH);
    HGDIOBJ font = ::GetCurrentObject(canvas.dc, OBJ_FONT);
    const C2DViewport viewport = MakeViewport(Box(0, 100, 0, 50), Box(0, 100, 0, 50));
    {
        CGDIDraw draw(&canvas.dc, &viewport);
        EXPECT_EQ(&canvas.dc, draw.GetTargetDC());
        draw.SetPenColor(kRed);
        draw.SetFillColor(kRed);
        LOGFONTA unused{};
        draw.SetFontByName(unused, "Arial", 10, FW_BOLD);
        draw.DrawLine({10, 25}, {90, 25});
        // Visible at once: there is no off-screen copy.
        EXPECT_EQ(kRed, canvas.At(50, 25));
    }
    EXPECT_EQ(pen, ::GetCurrentObject(canvas.dc, OBJ_PEN));
    EXPECT_EQ(brush, ::GetCurrentObject(canvas.dc, OBJ_BRUSH));
    EXPECT_EQ(font, ::GetCurrentObject(canvas.dc, OBJ_FONT));
    // The DC belongs to the caller: it must still be a live memory DC after the object is gone.
    EXPECT_EQ(static_cast<DWORD>(OBJ_MEMDC), ::GetObjectType(canvas.dc));
}

TEST(CGDIDrawTest, SegmentsDrawTheSameInParallelAndInOrder)
{
    const C2DViewport viewport = MakeViewport(Box(0, 200, 0, 100), Box(0, 100, 0, 50));
    // 300 short strokes of a fan: far past the stack scratch.
    std::vector<CPoint2> points;
    // The last angle is 299 x 0.021 = 6.279, just short of a full turn. The strokes run from
    // radius 5 to 24 about (50, 25), so they stay inside the world window.
    for (int i = 0; i < 300; ++i)
    {
        const double a = i * 0.021;
        points.push_back({50 + 5 * std::cos(a), 25 + 5 * std::sin(a)});
        points.push_back({50 + 24 * std::cos(a), 25 + 24 * std::sin(a)});
    }

    std::vector<COLORREF> pictures[3];
    // Run 0 draws the segments serially, run 1 in parallel, and run 2 as separate lines, which
    // serves as the reference.
    for (int run = 0; run < 3; ++run)
    {
        kst::testdoc::DibCanvas canvas(200, 100);
        {
            SwitchableGDIDraw draw(&canvas.dc, &viewport, run == 1);
            draw.SetPenColor(kRed);
            if (run < 2)
            {
                // The count is in segments, two points each, so 300 covers all 600 points.
                draw.DrawSegments(points.data(), 300);
            }
            else
            {
                for (size_t i = 0; i < points.size(); i += 2)
                    draw.DrawLine(points[i], points[i + 1]);
            }
        }
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                pictures[run].push_back(canvas.At(x, y));
    }
    EXPECT_EQ(pictures[2], pictures[0]); // serial, as separate lines
    EXPECT_EQ(pictures[2], pictures[1]); // parallel
    // Three blank pictures would also be equal, so some red must be there.
    EXPECT_NE(std::count(pictures[0].begin(), pictures[0].end(), kRed), 0);
}

TEST(CGDIDrawTest, NoSegmentsDrawNothing)
{
    kst::testdoc::DibCanvas canvas(20, 20);
    const C2DViewport viewport = MakeViewport(Box(0, 20, 0, 20), Box(0, 20, 0, 20));
    {
        CGDIDraw draw(&canvas.dc, &viewport);
        // The points are real and would leave a visible line if the count of 0 were ignored.
        const CPoint2 points[2] = {{1, 1}, {10, 10}};
        draw.DrawSegments(points, 0);
    }
    EXPECT_EQ(0, canvas.CountOther(kWhite, CRect(0, 0, 20, 20)));
}

TEST(CGDIDrawTest, ForEachIndexVisitsEveryIndexOnce)
{
    kst::testdoc::DibCanvas canvas(4, 4);
    const C2DViewport viewport = MakeViewport(Box(0, 4, 0, 4), Box(0, 4, 0, 4));
    for (bool parallel : {false, true})
    {
        SwitchableGDIDraw draw(&canvas.dc, &viewport, parallel);
        // Longer than the range at both ends, so a visit outside it shows as well. Each index has
        // its own element, so parallel calls never write to the same one.
        std::vector<int> visits(5000, 0);
        // The end is exclusive: 10 to 4989 are visited, 4980 indexes in all.
        draw.ForEachIndex(10, 4990, [&](std::ptrdiff_t i) { ++visits[static_cast<size_t>(i)]; });
        for (size_t i = 0; i < visits.size(); ++i)
            ASSERT_EQ(i >= 10 && i < 4990 ? 1 : 0, visits[i]) << i;
    }
}

} // namespace
