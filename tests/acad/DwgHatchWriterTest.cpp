#include "DwgWrittenObject.h"

#include <gtest/gtest.h>

namespace
{
using G = DxfGroup;

void Add(std::vector<DxfGroup>& g, std::initializer_list<DxfGroup> groups)
{
    g.insert(g.end(), groups.begin(), groups.end());
}

void Point2(std::vector<DxfGroup>& g, int code, double x, double y)
{
    Add(g, {G::Real(code, x), G::Real(code + 10, y)});
}

// The hatch's start: elevation, normal, pattern name, fill and paths.
std::vector<DxfGroup> Start(const char* pattern, bool solid, int paths)
{
    std::vector<DxfGroup> g = {G::Text(100, "AcDbHatch")};
    Add(g, {G::Real(10, 0), G::Real(20, 0), G::Real(30, 1.5), G::Real(210, 0), G::Real(220, 0),
            G::Real(230, 1), G::Text(2, pattern), G::Int(70, solid), G::Int(71, 1),
            G::Int(91, paths)});
    return g;
}

// A path of every edge kind, with two boundary objects.
void EdgePath(std::vector<DxfGroup>& g)
{
    Add(g, {G::Int(92, 1), G::Int(93, 4)});
    Add(g, {G::Int(72, 1)});
    Point2(g, 10, 0, 0);
    Point2(g, 11, 10, 0);
    Add(g, {G::Int(72, 2)});
    Point2(g, 10, 10, 5);
    Add(g, {G::Real(40, 5), G::Real(50, 270), G::Real(51, 90), G::Int(73, 1)});
    Add(g, {G::Int(72, 3)});
    Point2(g, 10, 5, 10);
    Point2(g, 11, 5, 0);
    Add(g, {G::Real(40, 0.5), G::Real(50, 0), G::Real(51, 180), G::Int(73, 0)});
    Add(g,
        {G::Int(72, 4), G::Int(94, 3), G::Int(73, 1), G::Int(74, 0), G::Int(95, 8), G::Int(96, 4)});
    for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0})
        Add(g, {G::Real(40, k)});
    const double controls[][3] = {{0, 10, 1}, {-2, 7, 0.5}, {-2, 3, 0.5}, {0, 0, 1}};
    for (const auto& c : controls)
    {
        Point2(g, 10, c[0], c[1]);
        Add(g, {G::Real(42, c[2])});
    }
    Add(g, {G::Int(97, 2), G::Text(330, "50"), G::Text(330, "51")});
}

// A closed polyline path with bulges.
void PolylinePath(std::vector<DxfGroup>& g, std::int32_t flags)
{
    Add(g, {G::Int(92, flags), G::Int(72, 1), G::Int(73, 1), G::Int(93, 3)});
    const double vertices[][3] = {{2, 2, 0}, {4, 2, 0.5}, {3, 4, -0.25}};
    for (const auto& v : vertices)
    {
        Point2(g, 10, v[0], v[1]);
        Add(g, {G::Real(42, v[2])});
    }
    Add(g, {G::Int(97, 0)});
}

// Two pattern lines, the second dashed.
void PatternLines(std::vector<DxfGroup>& g)
{
    Add(g, {G::Real(52, 45), G::Real(41, 2), G::Int(77, 1), G::Int(78, 2)});
    Add(g, {G::Real(53, 45), G::Real(43, 0), G::Real(44, 0), G::Real(45, -0.0883883476),
            G::Real(46, 0.0883883476), G::Int(79, 0)});
    Add(g, {G::Real(53, 135), G::Real(43, 0.1), G::Real(44, 0.2), G::Real(45, 0.5),
            G::Real(46, 0.6), G::Int(79, 2), G::Real(49, 0.25), G::Real(49, -0.125)});
}

// Every edge kind, a polyline, a pattern with a dashed line, the pixel size
// its path asks for, and seed points.
TEST(DwgHatchWriter, EveryEdgeKindAndAPatternReadBack)
{
    std::vector<DxfGroup> own = Start("ANSI31", false, 2);
    EdgePath(own);
    PolylinePath(own, 2 | 4);
    Add(own, {G::Int(75, 1), G::Int(76, 1)});
    PatternLines(own);
    Add(own, {G::Real(47, 0.05), G::Int(98, 2)});
    Point2(own, 10, 3, 4);
    Point2(own, 10, 1, 1);
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        const DwgObjectRecord back = DwgWriteAndRead(DwgTestEntity("HATCH", own), version);
        EXPECT_EQ(back.type, 0x4E);
        EXPECT_EQ(DwgGroupsDifference(own, DwgOwnGroups(back)), "");
        // The same as a class's type.
        EXPECT_EQ(DwgGroupsDifference(own, DwgOwnGroups(DwgWriteAndRead(DwgTestEntity("HATCH", own),
                                                                        version, 510))),
                  "");
    }
}

// Its class leaves out the pattern's angle, scale and doubling at their
// defaults; a spline's weights may follow all its control points.
TEST(DwgHatchWriter, DefaultsWhereGroupsAreLeftOut)
{
    std::vector<DxfGroup> given = Start("NET", false, 1);
    Add(given, {G::Int(92, 1), G::Int(93, 1), G::Int(72, 4), G::Int(94, 2), G::Int(73, 1),
                G::Int(74, 0), G::Int(95, 6), G::Int(96, 3)});
    for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0})
        Add(given, {G::Real(40, k)});
    for (double x : {0.0, 1.0, 2.0})
        Point2(given, 10, x, x * x);
    Add(given, {G::Real(42, 1), G::Real(42, 0.7), G::Real(42, 1), G::Int(97, 0), G::Int(75, 0),
                G::Int(76, 1), G::Int(78, 0), G::Int(98, 0)});

    std::vector<DxfGroup> expected = Start("NET", false, 1);
    Add(expected, {G::Int(92, 1), G::Int(93, 1), G::Int(72, 4), G::Int(94, 2), G::Int(73, 1),
                   G::Int(74, 0), G::Int(95, 6), G::Int(96, 3)});
    for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0})
        Add(expected, {G::Real(40, k)});
    const double weights[] = {1, 0.7, 1};
    for (int i = 0; i < 3; ++i)
    {
        Point2(expected, 10, i, i * i);
        Add(expected, {G::Real(42, weights[i])});
    }
    Add(expected, {G::Int(97, 0), G::Int(75, 0), G::Int(76, 1), G::Real(52, 0), G::Real(41, 1),
                   G::Int(77, 0), G::Int(78, 0), G::Int(98, 0)});
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        EXPECT_EQ(DwgGroupsDifference(expected, DwgOwnGroups(DwgWriteAndRead(
                                                    DwgTestEntity("HATCH", given), version))),
                  "");
    }
}

// A polyline path as a class may write it: the closed flag first and the
// bulges only where they are not 0.
TEST(DwgHatchWriter, PolylinePathWithBulgesLeftOut)
{
    std::vector<DxfGroup> given = Start("SOLID", true, 1);
    Add(given, {G::Int(92, 2), G::Int(73, 1), G::Int(72, 1), G::Int(93, 3)});
    Point2(given, 10, 0, 0);
    Point2(given, 10, 4, 0);
    Add(given, {G::Real(42, 0.5)});
    Point2(given, 10, 2, 3);
    Add(given, {G::Int(97, 0), G::Int(75, 0), G::Int(76, 1), G::Int(98, 0)});

    std::vector<DxfGroup> expected = Start("SOLID", true, 1);
    Add(expected, {G::Int(92, 2), G::Int(72, 1), G::Int(73, 1), G::Int(93, 3)});
    const double vertices[][3] = {{0, 0, 0}, {4, 0, 0.5}, {2, 3, 0}};
    for (const auto& v : vertices)
    {
        Point2(expected, 10, v[0], v[1]);
        Add(expected, {G::Real(42, v[2])});
    }
    Add(expected, {G::Int(97, 0), G::Int(75, 0), G::Int(76, 1), G::Int(98, 0)});
    EXPECT_EQ(DwgGroupsDifference(expected, DwgOwnGroups(DwgWriteAndRead(
                                                DwgTestEntity("HATCH", given), AcDb::kDHL_1015))),
              "");
}

// From R2004 a gradient fill with its colours (each with the index a DXF
// file gives beside it: red is 1, blue 5); before, the file has none.
TEST(DwgHatchWriter, GradientReadsBackFromR2004)
{
    std::vector<DxfGroup> own = Start("SOLID", true, 1);
    PolylinePath(own, 1 | 2);
    Add(own, {G::Int(75, 0), G::Int(76, 1), G::Int(98, 0)});
    const std::vector<DxfGroup> plain = own;
    Add(own,
        {G::Int(450, 1), G::Int(451, 0), G::Int(452, 0), G::Int(453, 2), G::Real(460, 0.5),
         G::Real(461, 0.25), G::Real(462, 1), G::Real(463, 0), G::Int(63, 1), G::Int(421, 0xFF0000),
         G::Real(463, 1), G::Int(63, 5), G::Int(421, 0x0000FF), G::Text(470, "CYLINDER")});
    EXPECT_EQ(DwgGroupsDifference(
                  own, DwgOwnGroups(DwgWriteAndRead(DwgTestEntity("HATCH", own), AcDb::kDHL_1018))),
              "");
    EXPECT_EQ(DwgGroupsDifference(plain, DwgOwnGroups(DwgWriteAndRead(DwgTestEntity("HATCH", own),
                                                                      AcDb::kDHL_1015))),
              "");
}

TEST(DwgHatchWriter, EdgeOfAnUnknownTypeFails)
{
    std::vector<DxfGroup> own = Start("SOLID", true, 1);
    Add(own, {G::Int(92, 1), G::Int(93, 1), G::Int(72, 9), G::Int(97, 0)});
    EXPECT_THROW((void)DwgWriteAndRead(DwgTestEntity("HATCH", own), AcDb::kDHL_1015),
                 std::invalid_argument);
}
} // namespace
