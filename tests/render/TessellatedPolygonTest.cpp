// TessellatedPolygon over the GLU tessellator (no GL context needed): the
// triangles it records cover the outline exactly, every index names one of
// the caller's points, and degenerate or hostile input yields nothing.
#include "render/TessellatedPolygon.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

namespace
{

using Point = std::array<double, 3>;
using Triangle = std::array<int32_t, 3>;

// Sends points [first, first + n) as the current contour.
void FeedRange(TessellatedPolygon& polygon, int first, int n)
{
    for (int i = first; i < first + n; ++i)
        polygon.AddVertex(i);
}

TessellatedPolygon::Feeder OneContour(int n)
{
    return [n](TessellatedPolygon& polygon) { FeedRange(polygon, 0, n); };
}

// Expands the recorded primitives into triangles, failing on any index out
// of range or a primitive whose range does not follow the previous one.
std::vector<Triangle> Triangles(const TessellatedPolygon& polygon)
{
    std::vector<Triangle> triangles;
    const auto& indices = polygon.Indices();
    for (int32_t index : indices)
    {
        EXPECT_GE(index, 0);
        EXPECT_LT(index, polygon.PointCount());
    }
    int32_t next = 0;
    for (const auto& primitive : polygon.Primitives())
    {
        EXPECT_EQ(primitive.owner, &polygon);
        EXPECT_EQ(primitive.first, next);
        EXPECT_LE(primitive.first, primitive.end);
        EXPECT_LE(primitive.end, static_cast<int32_t>(indices.size()));
        next = primitive.end;
        const int32_t first = primitive.first;
        const int32_t n = primitive.end - first;
        switch (primitive.type)
        {
        case GL_TRIANGLES:
            EXPECT_EQ(n % 3, 0);
            for (int32_t i = 0; i + 2 < n; i += 3)
                triangles.push_back(
                    {indices[first + i], indices[first + i + 1], indices[first + i + 2]});
            break;
        case GL_TRIANGLE_FAN:
            for (int32_t i = 1; i + 1 < n; ++i)
                triangles.push_back({indices[first], indices[first + i], indices[first + i + 1]});
            break;
        case GL_TRIANGLE_STRIP:
            for (int32_t i = 0; i + 2 < n; ++i)
                triangles.push_back(
                    {indices[first + i], indices[first + i + 1], indices[first + i + 2]});
            break;
        default:
            ADD_FAILURE() << "unexpected primitive type " << primitive.type;
        }
    }
    EXPECT_EQ(next, static_cast<int32_t>(indices.size()));
    return triangles;
}

double Area(const std::vector<Point>& points, const Triangle& t)
{
    const Point& a = points[t[0]];
    const Point& b = points[t[1]];
    const Point& c = points[t[2]];
    return std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1])) / 2;
}

Point Centroid(const std::vector<Point>& points, const Triangle& t)
{
    Point c{};
    for (int32_t i : t)
        for (int axis = 0; axis < 3; ++axis)
            c[axis] += points[i][axis] / 3;
    return c;
}

double CoveredArea(const std::vector<Point>& points, const std::vector<Triangle>& triangles)
{
    double area = 0;
    for (const auto& t : triangles)
        area += Area(points, t);
    return area;
}

TEST(TessellatedPolygonTest, ConvexQuadIsCoveredByTriangles)
{
    const std::vector<Point> quad = {{{0, 0, 5}, {2, 0, 5}, {2, 1, 5}, {0, 1, 5}}};
    TessellatedPolygon polygon(quad[0].data(), 4, OneContour(4));

    const auto triangles = Triangles(polygon);
    EXPECT_EQ(triangles.size(), 2u);
    EXPECT_NEAR(CoveredArea(quad, triangles), 2.0, 1e-12);
}

TEST(TessellatedPolygonTest, ConcaveOutlineLeavesTheNotchUncovered)
{
    // An L: the 2 x 2 square without its top right unit square.
    const std::vector<Point> l = {
        {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}};
    TessellatedPolygon polygon(l[0].data(), 6, OneContour(6));

    const auto triangles = Triangles(polygon);
    ASSERT_FALSE(triangles.empty());
    EXPECT_NEAR(CoveredArea(l, triangles), 3.0, 1e-12);
    for (const auto& t : triangles)
    {
        const Point c = Centroid(l, t);
        EXPECT_TRUE(c[0] > 0 && c[0] < 2 && c[1] > 0 && c[1] < 2) << c[0] << "," << c[1];
        EXPECT_FALSE(c[0] > 1 && c[1] > 1) << "centroid in the notch: " << c[0] << "," << c[1];
    }
}

TEST(TessellatedPolygonTest, SecondContourCutsAHole)
{
    const std::vector<Point> points = {{{0, 0, 0},
                                        {4, 0, 0},
                                        {4, 4, 0},
                                        {0, 4, 0}, // outer
                                        {1, 1, 0},
                                        {3, 1, 0},
                                        {3, 3, 0},
                                        {1, 3, 0}}}; // hole
    TessellatedPolygon polygon(points[0].data(), 8,
                               [](TessellatedPolygon& p)
                               {
                                   FeedRange(p, 0, 4);
                                   p.NextContour();
                                   FeedRange(p, 4, 4);
                               });

    const auto triangles = Triangles(polygon);
    EXPECT_NEAR(CoveredArea(points, triangles), 16.0 - 4.0, 1e-12);
    for (const auto& t : triangles)
    {
        const Point c = Centroid(points, t);
        EXPECT_FALSE(c[0] > 1 && c[0] < 3 && c[1] > 1 && c[1] < 3)
            << "centroid in the hole: " << c[0] << "," << c[1];
    }
}

TEST(TessellatedPolygonTest, CallbacksFollowEachPrimitive)
{
    const std::vector<Point> l = {
        {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}};
    std::vector<int> begun;
    std::vector<const double*> vertices;
    int ended = 0;
    bool open = false;
    TessellatedPolygon polygon(
        l[0].data(), 6, OneContour(6),
        [&](int type)
        {
            EXPECT_FALSE(open);
            open = true;
            begun.push_back(type);
        },
        [&](const double* point)
        {
            EXPECT_TRUE(open);
            vertices.push_back(point);
        },
        [&]
        {
            EXPECT_TRUE(open);
            open = false;
            ++ended;
        });

    const auto& primitives = polygon.Primitives();
    ASSERT_FALSE(primitives.empty());
    ASSERT_EQ(begun.size(), primitives.size());
    EXPECT_EQ(ended, static_cast<int>(primitives.size()));
    for (std::size_t i = 0; i < primitives.size(); ++i)
        EXPECT_EQ(begun[i], primitives[i].type);
    ASSERT_EQ(vertices.size(), polygon.Indices().size());
    for (std::size_t i = 0; i < vertices.size(); ++i)
        EXPECT_EQ(vertices[i], l[polygon.Indices()[i]].data());
}

TEST(TessellatedPolygonTest, DegenerateOutlinesGiveNothing)
{
    const std::vector<Point> line = {{{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}}};
    for (int count : {0, 1, 2, 3, 4})
    {
        int calls = 0;
        TessellatedPolygon polygon(
            line[0].data(), count, OneContour(count), [&](int) { ++calls; },
            [&](const double*) { ++calls; }, [&] { ++calls; });
        EXPECT_TRUE(polygon.Primitives().empty()) << count << " points";
        EXPECT_TRUE(polygon.Indices().empty()) << count << " points";
        EXPECT_EQ(calls, 0) << count << " points";
    }
    // No points at all, and no feeder.
    TessellatedPolygon none(nullptr, 5, OneContour(5));
    EXPECT_TRUE(none.Primitives().empty());
    TessellatedPolygon unfed(line[0].data(), 4, nullptr);
    EXPECT_TRUE(unfed.Primitives().empty());
}

TEST(TessellatedPolygonTest, EveryIndexNamesAnInputPoint)
{
    // A bow tie crosses itself: the crossing takes the nearest input point.
    const std::vector<Point> bowTie = {{{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}};
    TessellatedPolygon crossing(bowTie[0].data(), 4, OneContour(4));
    EXPECT_FALSE(Triangles(crossing).empty());

    // Indices outside the points and non-finite points are never sent.
    const double nan = std::nan("");
    const std::vector<Point> quad = {
        {{0, 0, 0}, {2, 0, 0}, {nan, 1, 0}, {2, 1, 0}, {0, 1, 0}, {1e300, 0, 0}}};
    TessellatedPolygon hostile(quad[0].data(), 5,
                               [](TessellatedPolygon& p)
                               {
                                   for (int index : {-1, 0, 1, 2, 3, 5, 4, 1 << 30})
                                       p.AddVertex(index);
                               });
    const auto triangles = Triangles(hostile);
    EXPECT_NEAR(CoveredArea(quad, triangles), 2.0, 1e-12);
    for (int32_t index : hostile.Indices())
        EXPECT_TRUE(index == 0 || index == 1 || index == 3 || index == 4) << index;
}

TEST(TessellatedPolygonTest, ExceptionsPassOnWithoutLeavingTheTessellatorMidPolygon)
{
    const std::vector<Point> quad = {{{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}};
    EXPECT_THROW(TessellatedPolygon(quad[0].data(), 4,
                                    [](TessellatedPolygon& p)
                                    {
                                        p.AddVertex(0);
                                        throw std::runtime_error("feeder");
                                    }),
                 std::runtime_error);
    int vertexCalls = 0;
    EXPECT_THROW(TessellatedPolygon(quad[0].data(), 4, OneContour(4), {},
                                    [&](const double*)
                                    {
                                        ++vertexCalls;
                                        throw std::runtime_error("vertex");
                                    }),
                 std::runtime_error);
    EXPECT_EQ(vertexCalls, 1);
}

} // namespace
