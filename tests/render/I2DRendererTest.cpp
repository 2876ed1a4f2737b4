#include "render/I2DRenderer.h"

#include "tests/support/RecordingRenderer2D.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using Lines = std::vector<std::string>;

// The calls logged after the first one, which is the default operation itself.
Lines CallsMade(const RecordingRenderer2D& renderer)
{
    return Lines(renderer.calls.begin() + 1, renderer.calls.end());
}

} // namespace

TEST(RoundToPixel, RoundsHalvesAwayFromZeroWithAMargin)
{
    const struct
    {
        double value;
        int expected;
    } cases[] = {
        {0.0, 0},          {2.5, 3},   {-2.5, -3},        {1.5, 2},         {-0.5, -1},
        {0.49, 0},         {-0.49, 0}, {0.4999999989, 1}, {0.499999998, 0}, {-0.4999999989, -1},
        {-0.499999998, 0}, {1e-12, 0}, {-1e-12, 0},       {7.2, 7},         {-7.7, -8},
        {1919.5, 1920},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundToPixel(c.value), c.expected) << c.value;
}

TEST(I2DRendererDefaults, RunWithContextRunsTheCallable)
{
    RecordingRenderer2D renderer;
    EXPECT_EQ(renderer.RunWithContext([] { return 42; }), 42);
    EXPECT_THROW(renderer.RunWithContext(std::function<int()>()), std::bad_function_call);
}

TEST(I2DRendererDefaults, ThickLineIsTheOutlineOfARectangleAroundTheSegment)
{
    const struct
    {
        CPoint2 a, b;
        int width;
        std::string rect;
    } cases[] = {
        // Straight down is 270 degrees, never -90.
        {{0, 0}, {0, -1}, 2, "DrawRotatedRect((0 -0.5), 1, 2, 270, -2)"},
        {{0, 0}, {4, 0}, 3, "DrawRotatedRect((2 0), 4, 3, 0, -2)"},
        {{2, 2}, {2, 6}, 1, "DrawRotatedRect((2 4), 4, 1, 90, -2)"},
        {{0, 0}, {-2, 0}, 1, "DrawRotatedRect((-1 0), 2, 1, 180, -2)"},
        {{0, 0}, {1, -1}, 1, "DrawRotatedRect((0.5 -0.5), 1.4142135623730951, 1, 315, -2)"},
        {{1, 1}, {0, 0}, 1, "DrawRotatedRect((0.5 0.5), 1.4142135623730951, 1, 225, -2)"},
    };
    for (const auto& c : cases)
    {
        RecordingRenderer2D renderer;
        renderer.DrawThickLine(c.a, c.b, c.width);
        EXPECT_EQ(CallsMade(renderer), Lines{c.rect});
    }
}

TEST(I2DRendererDefaults, IndexedSegmentsSkipPairsOfOneIndex)
{
    const CPoint2 points[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    const int pairs[] = {0, 1, 2, 2, 3, 0};
    RecordingRenderer2D renderer;
    renderer.DrawIndexedSegments(points, pairs, 3);
    EXPECT_EQ(CallsMade(renderer), (Lines{"DrawLine((0 0), (1 0))", "DrawLine((3 0), (0 0))"}));
}

TEST(I2DRendererDefaults, SegmentsAreSeparateLines)
{
    const CPoint2 points[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
    RecordingRenderer2D renderer;
    renderer.DrawSegments(points, 3);
    EXPECT_EQ(CallsMade(renderer), (Lines{"DrawLine((0 0), (1 1))", "DrawLine((2 2), (3 3))",
                                          "DrawLine((4 4), (5 5))"}));

    RecordingRenderer2D none;
    none.DrawSegments(points, 0);
    EXPECT_TRUE(CallsMade(none).empty());
}

TEST(I2DRendererDefaults, TrianglesAreClosedPolygonsInTheGivenStyle)
{
    const CPoint2 points[] = {{0, 0}, {1, 0}, {0, 1}, {5, 5}, {6, 5}, {5, 6}};
    RecordingRenderer2D renderer;
    renderer.DrawTriangles(points, 2, FillStyle::HatchCross);
    EXPECT_EQ(CallsMade(renderer), (Lines{"DrawPolygon([(0 0), (1 0), (0 1)], 3, true, 4)",
                                          "DrawPolygon([(5 5), (6 5), (5 6)], 3, true, 4)"}));
}

TEST(I2DRendererDefaults, PolyPolygonGathersEachPolygonThroughTheIndexList)
{
    const CPoint2 points[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {9, 9}};
    // A triangle, an empty polygon, then a segment; the index position runs
    // on from polygon to polygon.
    const int indices[] = {3, 2, 1, 4, 0};
    const int counts[] = {3, 0, 2};

    RecordingRenderer2D defaults;
    defaults.DrawPolyPolygon(points, indices, counts, 3, 5, nullptr, nullptr);
    EXPECT_EQ(CallsMade(defaults),
              (Lines{"DrawPolygon([(0 1), (1 1), (1 0)], 3, true, -2)",
                     "DrawPolygon([], 0, true, -2)", "DrawPolygon([(9 9), (0 0)], 2, true, -2)"}));

    const bool closed[] = {false, true, true};
    const char fills[] = {0, 0, 1};
    RecordingRenderer2D flagged;
    flagged.DrawPolyPolygon(points, indices, counts, 3, 5, closed, fills);
    EXPECT_EQ(CallsMade(flagged),
              (Lines{"DrawPolygon([(0 1), (1 1), (1 0)], 3, false, -2)",
                     "DrawPolygon([], 0, true, -2)", "DrawPolygon([(9 9), (0 0)], 2, true, -3)"}));
}

TEST(I2DRendererDefaults, PolyPolygonHandlesPolygonsBeyondTheStackBudget)
{
    // 63 points still fit the stack budget; 64 and a caller whose total falls
    // short of the longest polygon need the heap.
    for (const auto& [count, total] : {std::pair{63, 63}, {64, 64}, {300, 300}, {80, 10}})
    {
        std::vector<CPoint2> points;
        std::vector<int> indices;
        for (int i = 0; i < count; ++i)
        {
            points.emplace_back(i, -i);
            indices.push_back(count - 1 - i);
        }
        RecordingRenderer2D renderer;
        renderer.DrawPolyPolygon(points.data(), indices.data(), &count, 1, total, nullptr, nullptr);
        ASSERT_EQ(renderer.calls.size(), 2u) << count;
        std::vector<CPoint2> expected(points.rbegin(), points.rend());
        EXPECT_EQ(renderer.calls[1], CallLine("DrawPolygon")
                                         .Points(expected.data(), count)
                                         .Arg(count)
                                         .Arg(true)
                                         .Arg(-2)
                                         .Str())
            << count;
    }
}
