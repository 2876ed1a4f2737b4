// Line segments taken from metafiles recorded with MoveToEx/LineTo.

#include "render2d/MetafileSegments.h"
#include "framework/Handles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

struct Line
{
    int x0, y0, x1, y1;
};

kst::UniqueEnhMetaFile Record(const std::vector<Line>& lines)
{
    kst::UniqueEnhMetaFileDC dc(::CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr));
    for (const Line& l : lines)
    {
        ::MoveToEx(dc.get(), l.x0, l.y0, nullptr);
        ::LineTo(dc.get(), l.x1, l.y1);
    }
    // Shapes other than lines add no segments.
    ::Rectangle(dc.get(), 2, 2, 4, 4);
    return kst::FinishEnhMetaFile(dc);
}

// The expected points: centred on the box of all ends, y turned up, then
// each axis scaled to the wanted size unless its extent is 0.
std::vector<CPoint3> Expected(const std::vector<Line>& lines, double wantW, double wantH)
{
    double minX = lines[0].x0, maxX = minX, minY = lines[0].y0, maxY = minY;
    for (const Line& l : lines)
        for (auto [x, y] : {std::pair{l.x0, l.y0}, std::pair{l.x1, l.y1}})
        {
            minX = std::min<double>(minX, x);
            maxX = std::max<double>(maxX, x);
            minY = std::min<double>(minY, y);
            maxY = std::max<double>(maxY, y);
        }
    const double w = maxX - minX, h = maxY - minY;
    const double sx = w == 0 ? 1 : wantW / w, sy = h == 0 ? 1 : wantH / h;
    std::vector<CPoint3> points;
    for (const Line& l : lines)
        for (auto [x, y] : {std::pair{l.x0, l.y0}, std::pair{l.x1, l.y1}})
            points.emplace_back((x - (minX + maxX) / 2) * sx, -(y - (minY + maxY) / 2) * sy, 1.0);
    return points;
}

void ExpectPoints(const std::vector<CPoint3>& actual, const std::vector<CPoint3>& expected,
                  const char* name)
{
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << name << " point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << name << " point " << i;
        EXPECT_EQ(actual[i].z, 1.0) << name << " point " << i;
        EXPECT_FALSE(std::isnan(actual[i].x) || std::isnan(actual[i].y)) << name;
    }
}

TEST(MetafileSegmentsTest, TwoHorizontalLinesCentredAndScaled)
{
    const std::vector<Line> lines{{0, 0, 10, 0}, {0, 10, 10, 10}};
    kst::UniqueEnhMetaFile metafile = Record(lines);
    ASSERT_EQ(CountMetafileSegments(metafile.get()), 4);

    std::vector<CPoint3> points(4);
    int count = 4;
    ExtractMetafileSegmentsForward(metafile.get(), {0, 10}, {10, 0}, count, points.data());
    EXPECT_EQ(count, 4);
    ExpectPoints(points, {{-5, 5, 1}, {5, 5, 1}, {-5, -5, 1}, {5, -5, 1}}, "unscaled");

    count = 4;
    ExtractMetafileSegmentsForward(metafile.get(), {0, 10}, {20, 0}, count, points.data());
    EXPECT_EQ(count, 4);
    ExpectPoints(points, {{-10, 5, 1}, {10, 5, 1}, {-10, -5, 1}, {10, -5, 1}}, "twice as wide");
}

TEST(MetafileSegmentsTest, DrawingsOfOneDirectionAndOffCentre)
{
    const struct
    {
        const char* name;
        std::vector<Line> lines;
        CPoint2 a, b;
    } cases[] = {
        {"only horizontal", {{0, 5, 40, 5}, {10, 5, 30, 5}}, {0, 3}, {80, 0}},
        {"only vertical", {{7, 0, 7, 20}, {7, 30, 7, 50}}, {0, 100}, {4, 0}},
        {"off centre, mixed", {{100, 200, 140, 200}, {100, 200, 100, 260}}, {0, 30}, {20, 0}},
    };
    for (const auto& c : cases)
    {
        kst::UniqueEnhMetaFile metafile = Record(c.lines);
        const int capacity = CountMetafileSegments(metafile.get());
        ASSERT_EQ(capacity, static_cast<int>(c.lines.size() * 2)) << c.name;
        std::vector<CPoint3> points(static_cast<size_t>(capacity));
        int count = capacity;
        ExtractMetafileSegmentsForward(metafile.get(), c.a, c.b, count, points.data());
        EXPECT_EQ(count, capacity) << c.name;
        ExpectPoints(points, Expected(c.lines, c.b.x - c.a.x, c.a.y - c.b.y), c.name);
    }
}

TEST(MetafileSegmentsTest, SmallerArrayGetsOnlyWhatFitsAndScalingTouchesNothingElse)
{
    const std::vector<Line> lines{{0, 0, 10, 0}, {0, 10, 10, 10}, {0, 20, 10, 20}};
    kst::UniqueEnhMetaFile metafile = Record(lines);
    const CPoint3 untouched{123, 456, 789};
    std::vector<CPoint3> points(6, untouched);
    int count = 2;
    ExtractMetafileSegmentsForward(metafile.get(), {0, 40}, {20, 0}, count, points.data());
    EXPECT_EQ(count, 2);
    std::vector<CPoint3> expected = Expected(lines, 20, 40);
    expected.resize(2);
    ExpectPoints({points[0], points[1]}, expected, "first line");
    for (size_t i = 2; i < points.size(); ++i)
        EXPECT_EQ(points[i], untouched) << i;

    // A count larger than the drawing writes only the drawing's points.
    count = 6;
    points.assign(8, untouched);
    ExtractMetafileSegmentsForward(metafile.get(), {0, 40}, {20, 0}, count, points.data());
    EXPECT_EQ(count, 6);
    EXPECT_EQ(points[6], untouched);
    EXPECT_EQ(points[7], untouched);
}

TEST(MetafileSegmentsTest, NoLinesGiveNothing)
{
    kst::UniqueEnhMetaFile metafile = Record({});
    EXPECT_EQ(CountMetafileSegments(metafile.get()), 0);
    CPoint3 point{1, 2, 3};
    int count = 1;
    ExtractMetafileSegmentsForward(metafile.get(), {0, 1}, {1, 0}, count, &point);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(point, (CPoint3{1, 2, 3}));
}

} // namespace
