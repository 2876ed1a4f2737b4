// HATCH and MPOLYGON: their loops, pattern lines, seed points and gradient
// read from files written from the DXF reference's group codes and written
// back group for group, and what they draw: solid fills and islands, curves
// of their boundaries, pattern lines cut by the style's contours into their
// dashes, and the limits that keep a damaged or too dense hatch bounded.

#include "acad/AcDbDatabase.h"
#include "acad/AcDbEntities.h"
#include "acad/AcDbHatchPatternFills.h"
#include "acad/DxfGroupsFiler.h"
#include "tests/acad/DxfSnippets.h"
#include "tests/support/RecordingWorldDraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The files give angles in degrees and the edges hold them in radians.
constexpr double kDegree = std::numbers::pi / 180.0;

// A solid, associative hatch at elevation 2 of two loops: a polyline with a
// bulge made from the line 50, and a chain of a line, a circular arc, an
// elliptical arc and a rational spline with its fit data (release 2010);
// a seed point and a two-colour gradient.
const std::string kHatch =
    "  0\nHATCH\n  5\n60\n330\n1F\n100\nAcDbEntity\n  8\n0\n100\nAcDbHatch\n"
    " 10\n0.0\n 20\n0.0\n 30\n2.0\n  2\nSOLID\n 70\n1\n 71\n1\n 91\n2\n"
    " 92\n3\n 72\n1\n 73\n1\n 93\n3\n 10\n0.0\n 20\n0.0\n 42\n0.0\n 10\n4.0\n 20\n0.0\n"
    " 42\n1.0\n 10\n4.0\n 20\n4.0\n 42\n0.0\n 97\n1\n330\n50\n"
    " 92\n16\n 93\n4\n 72\n1\n 10\n1.0\n 20\n1.0\n 11\n2.0\n 21\n1.0\n"
    " 72\n2\n 10\n2.0\n 20\n1.5\n 40\n0.5\n 50\n270.0\n 51\n90.0\n 73\n1\n"
    " 72\n3\n 10\n1.5\n 20\n2.0\n 11\n0.5\n 21\n0.0\n 40\n0.5\n 50\n0.0\n 51\n180.0\n 73\n0\n"
    " 72\n4\n 94\n2\n 73\n1\n 74\n0\n 95\n6\n 96\n3\n 40\n0.0\n 40\n0.0\n 40\n0.0\n"
    " 40\n1.0\n 40\n1.0\n 40\n1.0\n 10\n1.0\n 20\n2.0\n 42\n1.0\n 10\n0.5\n 20\n1.5\n"
    " 42\n0.5\n 10\n1.0\n 20\n1.0\n 42\n1.0\n 97\n2\n 11\n1.0\n 21\n2.0\n 11\n1.0\n 21\n1.0\n"
    " 12\n-1.0\n 22\n0.0\n 13\n1.0\n 23\n0.0\n 97\n0\n"
    " 75\n0\n 76\n1\n 98\n1\n 10\n1.5\n 20\n1.5\n"
    "450\n1\n451\n0\n460\n0.5\n461\n0.25\n452\n0\n462\n0.0\n453\n2\n"
    "463\n0.0\n 63\n5\n421\n255\n463\n1.0\n 63\n2\n421\n16776960\n470\nLINEAR\n";
const std::string kLine = "  0\nLINE\n  5\n50\n330\n1F\n100\nAcDbEntity\n  8\n0\n100\nAcDbLine\n"
                          " 10\n4.0\n 20\n0.0\n 30\n0.0\n 11\n4.0\n 21\n4.0\n 31\n0.0\n";

// A database read from a DXF text, with the text beside it so that a test can compare what is
// written back with what was read.
struct Drawing
{
    // The status is stored, not checked, so that each test can stop on it with an ASSERT of its
    // own. In the body, text is the parameter; db has been made by then, as members are
    // initialised before the body runs.
    explicit Drawing(const std::string& text) : text(text) { status = db.dxfInFromMemory(text); }

    // The object of a handle as a T. The cast gives null for an object of another class, which is
    // why the tests check the pointer before using it. The database keeps the object, so the
    // pointer is good only as long as the Drawing.
    template <typename T>
    T* Object(std::uint64_t handle)
    {
        return T::cast(db.getAcDbObjectId(handle).object());
    }

    std::string text;
    AcDbDatabase db{false, false};
    Acad::ErrorStatus status;
};

TEST(AcDbHatch, LoopsOfEveryKindPatternSeedsAndGradientAreTyped)
{
    // The line stands before the hatch in the text because the hatch's first loop names it, handle
    // 50, as its source.
    Drawing d(DxfDrawing("AC1024", kLine + kHatch));
    ASSERT_EQ(d.status, Acad::eOk);
    auto* h = d.Object<AcDbHatch>(0x60);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->elevation(), 2.0);
    EXPECT_TRUE(h->isSolidFill());
    EXPECT_TRUE(h->associative());
    EXPECT_EQ(h->hatchStyle(), AcDbHatch::kNormal);
    EXPECT_EQ(h->patternType(), AcDbHatch::kPreDefined);
    ASSERT_EQ(h->numLoops(), 2);

    // Filled by getLoopAt, which serves polyline loops only; a loop of edges is read through
    // loopAt instead.
    std::int32_t type = 0;
    std::vector<AcGePoint3d> vertices;
    std::vector<double> bulges;
    ASSERT_EQ(h->getLoopAt(0, type, vertices, bulges), Acad::eOk);
    EXPECT_EQ(type, AcDbHatchLoop::kExternal | AcDbHatchLoop::kPolyline);
    EXPECT_EQ(vertices, (std::vector<AcGePoint3d>{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}));
    EXPECT_EQ(bulges, (std::vector<double>{0.0, 1.0, 0.0}));
    EXPECT_TRUE(h->loopAt(0).hasBulge);
    EXPECT_TRUE(h->loopAt(0).closed);
    // The second loop's type 16 lacks the polyline bit, so there are no vertices and bulges to
    // give.
    EXPECT_EQ(h->getLoopAt(1, type, vertices, bulges), Acad::eInvalidInput)
        << "the second loop is one of edges";

    const AcDbHatchLoop& edges = h->loopAt(1);
    EXPECT_EQ(edges.type, AcDbHatchLoop::kOutermost);
    ASSERT_EQ(edges.edges.size(), 4u);
    const AcDbHatchEdge& line = edges.edges[0];
    EXPECT_EQ(line.type, AcDbHatchEdge::kLine);
    EXPECT_EQ(line.start, AcGePoint3d(1, 1, 0));
    EXPECT_EQ(line.end, AcGePoint3d(2, 1, 0));
    const AcDbHatchEdge& arc = edges.edges[1];
    EXPECT_EQ(arc.type, AcDbHatchEdge::kCirArc);
    EXPECT_EQ(arc.center, AcGePoint3d(2, 1.5, 0));
    EXPECT_EQ(arc.radius, 0.5);
    // Filed as 270 and 90 degrees with the counter-clockwise flag set: the arc passes through 0 on
    // its way, so the end angle is the smaller one and stays so.
    EXPECT_DOUBLE_EQ(arc.startAngle, 270 * kDegree);
    EXPECT_DOUBLE_EQ(arc.endAngle, 90 * kDegree);
    EXPECT_TRUE(arc.isCounterClockwise);
    const AcDbHatchEdge& ellipse = edges.edges[2];
    EXPECT_EQ(ellipse.type, AcDbHatchEdge::kEllArc);
    EXPECT_EQ(ellipse.center, AcGePoint3d(1.5, 2, 0));
    EXPECT_EQ(ellipse.majorAxis, AcGeVector3d(0.5, 0, 0));
    EXPECT_EQ(ellipse.minorRatio, 0.5);
    EXPECT_DOUBLE_EQ(ellipse.endAngle, std::numbers::pi);
    // The angles 0 and 180 are kept as filed, although the edge is clockwise; the mirroring such
    // an edge needs is left to drawing.
    EXPECT_FALSE(ellipse.isCounterClockwise);
    const AcDbHatchEdge& spline = edges.edges[3];
    EXPECT_EQ(spline.type, AcDbHatchEdge::kSpline);
    EXPECT_EQ(spline.degree, 2);
    EXPECT_TRUE(spline.rational);
    EXPECT_FALSE(spline.periodic);
    // Six knots for three control points of degree 2: points + degree + 1.
    EXPECT_EQ(spline.knots, (std::vector<double>{0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(spline.controlPoints,
              (std::vector<AcGePoint3d>{{1, 2, 0}, {0.5, 1.5, 0}, {1, 1, 0}}));
    EXPECT_EQ(spline.weights, (std::vector<double>{1, 0.5, 1}));
    EXPECT_TRUE(spline.hasFitData);
    EXPECT_EQ(spline.fitPoints, (std::vector<AcGePoint3d>{{1, 2, 0}, {1, 1, 0}}));
    EXPECT_TRUE(spline.hasStartTangent);
    EXPECT_EQ(spline.startTangent, AcGeVector3d(-1, 0, 0));
    EXPECT_EQ(spline.endTangent, AcGeVector3d(1, 0, 0));
    // Each loop has its own source list: the handle 50 behind the first loop's 97 must not turn up
    // here, where the count is 0.
    EXPECT_TRUE(edges.sourceHandles.empty());

    AcDbObjectIdArray sources;
    ASSERT_EQ(h->getAssocObjIds(sources), Acad::eOk);
    // Taken over all loops, this gives the one line, since only the first loop names a source.
    EXPECT_EQ(sources, AcDbObjectIdArray{d.db.getAcDbObjectId(0x50)});

    ASSERT_EQ(h->numSeedPoints(), 1);
    EXPECT_EQ(h->getSeedPointAt(0), AcGePoint3d(1.5, 1.5, 0));
    // A solid fill files no angle, scale or definition lines, so the seed points follow directly
    // behind the pattern type.
    EXPECT_EQ(h->numPatternDefinitions(), 0);

    EXPECT_TRUE(h->isGradient());
    EXPECT_EQ(h->hatchObjectType(), AcDbHatch::kGradientObject);
    const AcDbHatchGradient& g = h->gradient();
    EXPECT_EQ(g.angle, 0.5);
    EXPECT_EQ(g.shift, 0.25);
    EXPECT_EQ(g.name, "LINEAR");
    ASSERT_EQ(g.colors.size(), 2u);
    EXPECT_EQ(g.colors[0].colorIndex, 5);
    EXPECT_EQ(g.colors[0].trueColor, 255);
    EXPECT_EQ(g.colors[1].value, 1.0);
    // 16776960 in the file is 0xFFFF00: red and green full, no blue.
    EXPECT_EQ(g.colors[1].trueColor, 0xFFFF00);
}

// Written for the same release as it was read from, so that no group is added or left out on
// account of the version. The text holds all four edge kinds, the fit data and the gradient, which
// makes this the check that nothing read is lost.
TEST(AcDbHatch, IsWrittenBackGroupForGroup)
{
    Drawing d(DxfDrawing("AC1024", kLine + kHatch));
    ASSERT_EQ(d.status, Acad::eOk);
    EXPECT_EQ(BodyLines(WrittenObjectGroups(d.db, "60", AcDb::kDHL_1024)),
              BodyLines(ObjectGroupsIn(d.text, "60")));
}

TEST(AcDbHatch, APatternFillWritesItsAngleScaleAndLinesAndNoGradientBeforeRelease2004)
{
    // Without bulges (72 is 0) a vertex is just its 10 and 20, with no 42 behind it. The group 47,
    // the pixel size, stands between the last definition line and the seed points.
    const std::string hatch =
        "  0\nHATCH\n  5\n61\n330\n1F\n100\nAcDbEntity\n  8\n0\n100\nAcDbHatch\n"
        " 10\n0.0\n 20\n0.0\n 30\n0.0\n  2\nANSI31\n 70\n0\n 71\n0\n 91\n1\n"
        " 92\n7\n 72\n0\n 73\n1\n 93\n3\n 10\n0.0\n 20\n0.0\n 10\n1.0\n 20\n0.0\n"
        " 10\n1.0\n 20\n1.0\n 97\n0\n 75\n1\n 76\n1\n 52\n0.0\n 41\n1.0\n 77\n0\n 78\n1\n"
        " 53\n45.0\n 43\n0.0\n 44\n0.0\n 45\n-0.0883883476\n 46\n0.0883883476\n 79\n2\n"
        " 49\n0.25\n 49\n-0.125\n 47\n0.5\n 98\n1\n 10\n0.5\n 20\n0.25\n";
    Drawing d(DxfDrawing("AC1015", hatch));
    ASSERT_EQ(d.status, Acad::eOk);
    auto* h = d.Object<AcDbHatch>(0x61);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->hatchStyle(), AcDbHatch::kOuter);
    EXPECT_EQ(h->pixelSize(), 0.5);
    ASSERT_EQ(h->numPatternDefinitions(), 1);
    double angle, baseX, baseY, offsetX, offsetY;
    std::vector<double> dashes;
    ASSERT_EQ(h->getPatternDefinitionAt(0, angle, baseX, baseY, offsetX, offsetY, dashes),
              Acad::eOk);
    // 45 degrees in the file. The offset (-0.0883883476, 0.0883883476) lies square to that
    // direction and is 0.125 long, so the lines are 0.125 apart.
    EXPECT_DOUBLE_EQ(angle, std::numbers::pi / 4);
    EXPECT_EQ(offsetY, 0.0883883476);
    EXPECT_EQ(dashes, (std::vector<double>{0.25, -0.125}));
    // The file has no group 450, and its absence is remembered, so that none is written below.
    EXPECT_FALSE(h->gradient().present);
    EXPECT_EQ(BodyLines(WrittenObjectGroups(d.db, "61", AcDb::kDHL_1015)),
              BodyLines(ObjectGroupsIn(d.text, "61")));
}

// A 97 behind a loop's last spline is the spline's fit count from release
// 2010 on, the loop's source count before; what follows tells them apart.
TEST(AcDbHatch, ASplinesFitCountIsToldFromTheLoopsSourceCount)
{
    // One ending of the loop, as the groups behind the spline's last control point, and what is to
    // be read from it.
    struct Case
    {
        const char* name;
        // Starts at the first 97 and runs to the end of the loop; the hatch style, 75, follows
        // directly.
        std::string afterSpline;
        bool hasFitData;
        std::size_t fitPoints;
        std::size_t sources;
    };
    // In the first case 97 is followed by a handle, so it counts sources. In the second a further
    // 97 follows, so the first one is a fit count of 0. In the last a lone 97 of 0 is followed by
    // 75, so it is the loop's source count and the spline has no fit data at all.
    const Case cases[] = {
        {"no fit data, one source", " 97\n1\n330\n50\n", false, 0, 1},
        {"no fit points, one source", " 97\n0\n 97\n1\n330\n50\n", true, 0, 1},
        {"fit points and tangents",
         " 97\n2\n 11\n0.0\n 21\n0.0\n 11\n1.0\n 21\n0.0\n"
         " 12\n1.0\n 22\n0.0\n 13\n1.0\n 23\n0.0\n 97\n0\n",
         true, 2, 0},
        {"no fit data, no sources", " 97\n0\n", false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The spline is the loop's last edge, since only there do the two meanings of 97 meet. It
        // is a straight line of degree 1: two control points and 2 + 1 + 1 = 4 knots, running back
        // along the line edge before it.
        const std::string hatch =
            kLine +
            "  0\nHATCH\n  5\n62\n330\n1F\n100\nAcDbEntity\n  8\n0\n100\nAcDbHatch\n"
            " 10\n0.0\n 20\n0.0\n 30\n0.0\n  2\nSOLID\n 70\n1\n 71\n1\n 91\n1\n"
            " 92\n0\n 93\n2\n 72\n1\n 10\n1.0\n 20\n0.0\n 11\n0.0\n 21\n0.0\n"
            " 72\n4\n 94\n1\n 73\n0\n 74\n0\n 95\n4\n 96\n2\n 40\n0.0\n 40\n0.0\n"
            " 40\n1.0\n 40\n1.0\n 10\n0.0\n 20\n0.0\n 10\n1.0\n 20\n0.0\n" +
            c.afterSpline + " 75\n0\n 76\n1\n 98\n0\n";
        Drawing d(DxfDrawing("AC1024", hatch));
        ASSERT_EQ(d.status, Acad::eOk);
        auto* h = d.Object<AcDbHatch>(0x62);
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(h->numLoops(), 1);
        const AcDbHatchLoop& loop = h->loopAt(0);
        ASSERT_EQ(loop.edges.size(), 2u);
        EXPECT_EQ(loop.edges[1].hasFitData, c.hasFitData);
        EXPECT_EQ(loop.edges[1].fitPoints.size(), c.fitPoints);
        EXPECT_EQ(loop.sourceHandles.size(), c.sources);
        // A 97 taken for the wrong count would shift the reading of all that follows, and the
        // style is the first field to show it.
        EXPECT_EQ(h->hatchStyle(), AcDbHatch::kNormal) << "the fields behind the loops";
        // hasFitData has to survive until writing: a spline that came without a fit count goes
        // back without one, and one that came with a count of 0 goes back with it.
        EXPECT_EQ(BodyLines(WrittenObjectGroups(d.db, "62", AcDb::kDHL_1024)),
                  BodyLines(ObjectGroupsIn(d.text, "62")));
    }
}

TEST(AcDbMPolygon, FilesItsLoopsUnderItsOwnPart)
{
    // Here 70 is the version and 71 the solid fill, where a HATCH has the solid fill at 70 and the
    // associative flag at 71. In a loop the closed flag 73 stands before the bulge flag 72, and
    // there is neither a style (75) nor a seed point count (98).
    const std::string polygon =
        "  0\nMPOLYGON\n  5\n63\n330\n1F\n100\nAcDbEntity\n  8\n0\n100\nAcDbMPolygon\n"
        " 70\n1\n 10\n0.0\n 20\n0.0\n 30\n1.0\n  2\nSOLID\n 71\n1\n 91\n1\n"
        " 92\n3\n 73\n1\n 72\n0\n 93\n3\n 10\n0.0\n 20\n0.0\n 10\n4.0\n 20\n0.0\n"
        " 10\n4.0\n 20\n4.0\n 97\n0\n 76\n1\n 63\n3\n 11\n0.5\n 21\n0.25\n 99\n1\n"
        "450\n0\n451\n0\n460\n0.0\n461\n0.0\n452\n0\n462\n0.0\n453\n0\n470\n\n";
    Drawing d(DxfDrawing("AC1024", polygon));
    ASSERT_EQ(d.status, Acad::eOk);
    auto* p = d.Object<AcDbMPolygon>(0x63);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->version(), 1);
    EXPECT_EQ(p->elevation(), 1.0);
    EXPECT_TRUE(p->isSolidFill());
    EXPECT_EQ(p->patternColorIndex(), 3);
    EXPECT_EQ(p->offsetVector(), AcGePoint3d(0.5, 0.25, 0));
    ASSERT_EQ(p->numMPolygonLoops(), 1);
    EXPECT_EQ(p->loopAt(0).vertices.size(), 3u);
    // Present means that the gradient's groups were in the file, not that the fill is one: 450 is
    // 0 here, and the groups still have to be written back.
    EXPECT_TRUE(p->hatchData().gradient.present);
    EXPECT_EQ(BodyLines(WrittenObjectGroups(d.db, "63", AcDb::kDHL_1024)),
              BodyLines(ObjectGroupsIn(d.text, "63")));
}

// A hatch or polygon made in memory from its groups (its part's groups, no
// markers), drawn into a recording world draw.
class HatchDrawing : public ::testing::Test
{
protected:
    // The recorder adds to its list and does not start anew, so a test that draws twice clears the
    // primitives in between. The reference returned is to that same list and changes with the next
    // drawing. A failed reading or drawing is reported from here by the EXPECTs.
    template <typename T = AcDbHatch>
    const std::vector<RecordedPrimitive>& Draw(const std::string& groups)
    {
        auto entity = std::make_unique<T>();
        EXPECT_EQ(ReadDxfGroupsInto(*entity, DxfGroupsOf(groups), &db), Acad::eOk);
        // The traits are set from the entity before it draws, so its own colour is in force when
        // it changes them for a fill and sets them back.
        entity->setAttributes(&draw.traits);
        EXPECT_TRUE(entity->worldDraw(&draw));
        // Kept past the call so that a test can draw the same entity again through another world
        // draw.
        drawn = std::move(entity);
        return draw.recorder.primitives;
    }
    // A copy, which stays as it is when the list is cleared or drawn into again.
    std::vector<RecordedPrimitive> Of(RecordedPrimitive::Kind kind) const
    {
        return draw.recorder.ofKind(kind);
    }

    // The order matters at the end: members go in reverse, so the entity goes before the world
    // draw and the database it was read with.
    AcDbDatabase db;
    RecordingWorldDraw draw;
    std::unique_ptr<AcDbEntity> drawn;
};

// A real as a DXF value, to every digit.
std::string Real(double value)
{
    // Seventeen significant digits bring any double back unchanged. A value that is not finite
    // comes out as nan or inf, which the test of such values relies on. The longest result, with
    // sign, point and exponent, is well within 40 characters.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// A polyline loop of the points (x y pairs), closed.
std::string PolylineLoop(const std::vector<double>& xy, int type = 3)
{
    // Type 3 is external (1) and polyline (2). The vertices carry no bulges, and the loop names no
    // sources.
    std::string text = " 92\n" + std::to_string(type) + "\n 72\n0\n 73\n1\n 93\n" +
                       std::to_string(xy.size() / 2) + "\n";
    // Steps by pairs; an odd number at the end is left out here as it is in the count above.
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2)
        text += " 10\n" + Real(xy[i]) + "\n 20\n" + Real(xy[i + 1]) + "\n";
    return text + " 97\n0\n";
}

// Counter-clockwise from (x0, y0), which is the order the tests expect the points back in.
std::string Square(double x0, double y0, double x1, double y1)
{
    return PolylineLoop({x0, y0, x1, y0, x1, y1, x0, y1});
}

// A solid hatch of the given loops in the normal style. The head goes in front of the pattern
// name, which is where a file has the elevation (10, 20, 30) and the normal (210, 220, 230).
std::string SolidHatch(const std::vector<std::string>& loops, const std::string& head = {})
{
    std::string text =
        head + "  2\nSOLID\n 70\n1\n 71\n0\n 91\n" + std::to_string(loops.size()) + "\n";
    for (const std::string& loop : loops)
        text += loop;
    return text + " 75\n0\n 76\n1\n 98\n0\n";
}

// A pattern hatch with one definition line per entry of lines: angle in
// degrees, base x y, offset x y, then the dashes.
std::string PatternHatch(const std::vector<std::string>& loops,
                         const std::vector<std::vector<double>>& lines, int style = 0)
{
    // The loop count in 91 is taken from the list itself, so it agrees with the loops that follow
    // it.
    std::string text = "  2\nUSER\n 70\n0\n 71\n0\n 91\n" + std::to_string(loops.size()) + "\n";
    for (const std::string& loop : loops)
        text += loop;
    text +=
        " 75\n" + std::to_string(style) + "\n 76\n0\n 78\n" + std::to_string(lines.size()) + "\n";
    for (const std::vector<double>& l : lines)
    {
        // An entry needs at least five numbers: size() - 5 is unsigned and would wrap for fewer.
        // {0, 0, 0, 0.5, 1, 1, -1} is angle 0, base (0, 0), offset (0.5, 1) and 7 - 5 = 2 dashes,
        // 1 and -1.
        text += " 53\n" + Real(l[0]) + "\n 43\n" + Real(l[1]) + "\n 44\n" + Real(l[2]) + "\n 45\n" +
                Real(l[3]) + "\n 46\n" + Real(l[4]) + "\n 79\n" + std::to_string(l.size() - 5) +
                "\n";
        for (std::size_t i = 5; i < l.size(); ++i)
            text += " 49\n" + Real(l[i]) + "\n";
    }
    return text + " 98\n0\n";
}

// The segments a pattern drew, each as its two ends, sorted.
std::vector<std::pair<AcGePoint3d, AcGePoint3d>>
Segments(const std::vector<RecordedPrimitive>& polylines)
{
    std::vector<std::pair<AcGePoint3d, AcGePoint3d>> out;
    // A polyline of more than two points is a boundary's outline and is left out, so a test that
    // finds no segments may still have an outline drawn.
    for (const RecordedPrimitive& p : polylines)
        if (p.worldPoints.size() == 2)
            out.emplace_back(p.worldPoints[0], p.worldPoints[1]);
    // Sorted by height, then from left to right, so that the tests don't depend on the order in
    // which the lines are drawn. The two ends of a segment are not swapped: they stay in the order
    // drawn.
    auto key = [](const auto& s) { return std::tuple(s.first.y, s.first.x, s.second.x); };
    std::sort(out.begin(), out.end(),
              [&](const auto& a, const auto& b) { return key(a) < key(b); });
    return out;
}

void ExpectNear(const AcGePoint3d& got, const AcGePoint3d& want, double tolerance = 1e-9)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

TEST_F(HatchDrawing, ASolidLoopIsOneFilledPolygonAtTheElevation)
{
    Draw(SolidHatch({Square(0, 0, 4, 4)}, " 10\n0.0\n 20\n0.0\n 30\n2.0\n"));
    const auto polygons = Of(RecordedPrimitive::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    // The fill type is recorded with the primitive, so it shows the traits as they were at that
    // moment, before they are set back.
    EXPECT_EQ(polygons[0].fillType, kAcGiFillAlways);
    EXPECT_EQ(polygons[0].worldPoints,
              (std::vector<AcGePoint3d>{{0, 0, 2}, {4, 0, 2}, {4, 4, 2}, {0, 4, 2}}));
    EXPECT_EQ(draw.traits.fillType(), kAcGiFillNever) << "the fill type is set back";
    // No outline comes with the fill, unlike an MPolygon's.
    EXPECT_EQ(draw.recorder.primitives.size(), 1u);
}

TEST_F(HatchDrawing, ItsLoopsLieInItsObjectPlane)
{
    // The normal -Z: by the arbitrary axis rule its X axis is -X and its Y
    // axis Y, so (x, y, elevation) lies at (-x, y, -elevation).
    Draw(SolidHatch({Square(0, 0, 4, 4)},
                    " 10\n0.0\n 20\n0.0\n 30\n2.0\n210\n0.0\n220\n0.0\n230\n-1.0\n"));
    const auto polygons = Of(RecordedPrimitive::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    // The corner (4, 0) at elevation 2 becomes (-4, 0, -2), and so on round the square.
    const std::vector<AcGePoint3d> want{{0, 0, -2}, {-4, 0, -2}, {-4, 4, -2}, {0, 4, -2}};
    ASSERT_EQ(polygons[0].worldPoints.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        ExpectNear(polygons[0].worldPoints[i], want[i]);
}

TEST_F(HatchDrawing, IslandsAreHolesOfOneFilledShellFace)
{
    Draw(SolidHatch({Square(0, 0, 10, 10), Square(2, 2, 4, 4)}));
    const auto shells = Of(RecordedPrimitive::Shell);
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_EQ(shells[0].fillType, kAcGiFillAlways);
    // A face is its vertex count and then its indices; a negative count is a hole in the face
    // before it. So 4 with 0 to 3 is the outer square, and -4 with 4 to 7 the island, whose points
    // run on behind the outer ones in the same list.
    EXPECT_EQ(shells[0].faceList, (std::vector<std::int32_t>{4, 0, 1, 2, 3, -4, 4, 5, 6, 7}));
    // Index 5 is the island's second corner, 5 - 4 = 1.
    EXPECT_EQ(shells[0].points[5], AcGePoint3d(4, 2, 0));
    EXPECT_TRUE(Of(RecordedPrimitive::Polygon).empty());
}

TEST_F(HatchDrawing, WithFillModeOffAStandardViewShowsTheOutlinesAndAShadedOneTheFill)
{
    // The mode belongs to the drawing, and the hatch only learns of it through the context, so the
    // context has to be given the database as well.
    db.setHeaderVariable("$FILLMODE", {DxfGroup::Int(70, 0)});
    ASSERT_FALSE(db.fillmode());
    draw.drawContext.drawingDatabase = &db;
    Draw(SolidHatch({Square(0, 0, 10, 10), Square(2, 2, 4, 4)}));
    EXPECT_TRUE(Of(RecordedPrimitive::Shell).empty());
    const auto outlines = Of(RecordedPrimitive::Polyline);
    ASSERT_EQ(outlines.size(), 2u);
    // An outline is an open polyline, so its first point is repeated at the end: five points for a
    // square, where the filled polygon has four.
    EXPECT_EQ(outlines[1].worldPoints,
              (std::vector<AcGePoint3d>{{2, 2, 0}, {4, 2, 0}, {4, 4, 0}, {2, 4, 0}, {2, 2, 0}}));

    // The two outlines would otherwise still be in the list when the shaded view is looked at.
    draw.recorder.primitives.clear();
    // Fill mode is still off; only the kind of regeneration has changed. Without an island the
    // fill is a plain polygon and not a shell.
    draw.regeneration = kAcGiShadedDisplay;
    Draw(SolidHatch({Square(0, 0, 10, 10)}));
    EXPECT_EQ(Of(RecordedPrimitive::Polygon).size(), 1u);
}

TEST_F(HatchDrawing, BulgesAreArcsWithinTheDeviation)
{
    // Two bulges of 1: half circles below and above the diameter from
    // (0, 0) to (2, 0), the circle about (1, 0) of radius 1.
    Draw(SolidHatch({" 92\n3\n 72\n1\n 73\n1\n 93\n2\n 10\n0.0\n 20\n0.0\n 42\n1.0\n"
                     " 10\n2.0\n 20\n0.0\n 42\n1.0\n 97\n0\n"}));
    const auto polygons = Of(RecordedPrimitive::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    const std::vector<AcGePoint3d>& points = polygons[0].worldPoints;
    // The file has two vertices only, so the points beyond them come from cutting the arcs into
    // chords.
    ASSERT_GT(points.size(), 8u);
    double low = 0, high = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const AcGePoint3d& p = points[i];
        // Wraps round, so that the chord closing the polygon is checked like the others.
        const AcGePoint3d& q = points[(i + 1) % points.size()];
        EXPECT_NEAR(std::hypot(p.x - 1, p.y), 1.0, 1e-9);
        const AcGePoint3d middle{(p.x + q.x) / 2, (p.y + q.y) / 2, 0};
        // A chord is farthest from its arc at its middle, where the gap is the radius less the
        // middle's distance from the centre: 1 - |middle - (1, 0)|. The 1e-12 allows for rounding.
        EXPECT_LE(1.0 - std::hypot(middle.x - 1, middle.y), draw.maximumDeviation + 1e-12);
        low = std::min(low, p.y);
        high = std::max(high, p.y);
    }
    // A positive bulge turns counter-clockwise from its start, so from (0, 0) to (2, 0) the arc
    // runs through (1, -1). The lowest sample need not fall on that point, hence the deviation as
    // tolerance.
    EXPECT_NEAR(low, -1.0, draw.maximumDeviation) << "the first half circle runs below";
    EXPECT_NEAR(high, 1.0, draw.maximumDeviation);
}

TEST_F(HatchDrawing, AClockwiseArcRunsFromItsMirroredStartToItsMirroredEnd)
{
    // The quarter disc of the first quadrant: a clockwise arc from 90 to 0
    // degrees, filed as 270 to 360, then lines back through the centre.
    Draw(SolidHatch({" 92\n0\n 93\n3\n"
                     " 72\n2\n 10\n0.0\n 20\n0.0\n 40\n1.0\n 50\n270.0\n 51\n360.0\n 73\n0\n"
                     " 72\n1\n 10\n1.0\n 20\n0.0\n 11\n0.0\n 21\n0.0\n"
                     " 72\n1\n 10\n0.0\n 20\n0.0\n 11\n0.0\n 21\n1.0\n 97\n0\n"}));
    const auto polygons = Of(RecordedPrimitive::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    const std::vector<AcGePoint3d>& points = polygons[0].worldPoints;
    // A clockwise edge's angles are filed mirrored, a standing for 360 - a: 270 is 90 and 360 is
    // 0. The arc therefore starts at (0, 1) and ends at (1, 0), where the line to the centre
    // begins.
    ExpectNear(points.front(), {0, 1, 0});
    for (const AcGePoint3d& p : points)
    {
        // Taken as filed, 270 to 360 would lie in the fourth quadrant, with y below 0.
        EXPECT_GE(p.x, -1e-9);
        EXPECT_GE(p.y, -1e-9);
        // Points on the axes belong to the two lines, the centre among them, and need not be on
        // the circle.
        if (p.x > 1e-9 && p.y > 1e-9)
            EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-9);
    }
}

TEST_F(HatchDrawing, AnEllipsesAnglesAreSeenFromItsCentre)
{
    // Half an ellipse of radii 2 and 1 from 45 to 135 degrees, closed by its
    // chord: its first point lies on the diagonal (a parameter of 45 degrees
    // would give (1.414, 0.707)).
    Draw(SolidHatch({" 92\n0\n 93\n2\n"
                     " 72\n3\n 10\n0.0\n 20\n0.0\n 11\n2.0\n 21\n0.0\n 40\n0.5\n 50\n45.0\n"
                     " 51\n135.0\n 73\n1\n 72\n1\n 10\n-0.8944271909999159\n"
                     " 20\n0.8944271909999159\n 11\n0.8944271909999159\n"
                     " 21\n0.8944271909999159\n 97\n0\n"}));
    const auto polygons = Of(RecordedPrimitive::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    const std::vector<AcGePoint3d>& points = polygons[0].worldPoints;
    // On the diagonal x = y, so x * x / 4 + x * x = 1 gives x * x = 0.8 and x = 0.894427.
    ExpectNear(points.front(), {0.8944271909999159, 0.8944271909999159, 0});
    // Holds for the chord as well, since its only points are its ends, and those are the ends of
    // the arc.
    for (const AcGePoint3d& p : points)
        EXPECT_NEAR(p.x * p.x / 4 + p.y * p.y, 1.0, 1e-9);
    // The arc has to go over the top at (0, 1), not round the lower side between the same two
    // ends.
    const auto top = std::max_element(points.begin(), points.end(),
                                      [](const auto& a, const auto& b) { return a.y < b.y; });
    EXPECT_NEAR(top->y, 1.0, draw.maximumDeviation);
}

TEST_F(HatchDrawing, ASplineEdgeIsItsNurbsCurve)
{
    // The rational quadratic quarter circle from (1, 0) to (0, 1), and lines
    // through the centre.
    Draw(SolidHatch({" 92\n0\n 93\n3\n"
                     " 72\n4\n 94\n2\n 73\n1\n 74\n0\n 95\n6\n 96\n3\n 40\n0.0\n 40\n0.0\n"
                     " 40\n0.0\n 40\n1.0\n 40\n1.0\n 40\n1.0\n 10\n1.0\n 20\n0.0\n 42\n1.0\n"
                     " 10\n1.0\n 20\n1.0\n 42\n0.7071067811865476\n 10\n0.0\n 20\n1.0\n"
                     " 42\n1.0\n 72\n1\n 10\n0.0\n 20\n1.0\n 11\n0.0\n 21\n0.0\n"
                     " 72\n1\n 10\n0.0\n 20\n0.0\n 11\n1.0\n 21\n0.0\n 97\n0\n"}));
    const auto polygons = Of(RecordedPrimitive::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    const std::vector<AcGePoint3d>& points = polygons[0].worldPoints;
    // The start, the end and the centre alone would be three points; more means that the curve
    // itself was sampled.
    ASSERT_GT(points.size(), 4u);
    ExpectNear(points.front(), {1, 0, 0});
    // This holds only if the weights are used. The middle weight is the cosine of 45 degrees,
    // which makes the curve an exact circle; with equal weights its middle would be (0.75, 0.75),
    // about 1.06 from the centre.
    for (const AcGePoint3d& p : points)
        if (p.x > 1e-9 && p.y > 1e-9)
            EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-9);
}

TEST_F(HatchDrawing, APatternLineFamilyIsCutByTheBoundary)
{
    // Horizontal lines one apart over the square from (0.5, 0.5) to (10.5,
    // 10.5): y = 1 to 10, each from x = 0.5 to 10.5.
    Draw(PatternHatch({Square(0.5, 0.5, 10.5, 10.5)}, {{0, 0, 0, 0, 1}}));
    const auto segments = Segments(Of(RecordedPrimitive::Polyline));
    ASSERT_EQ(segments.size(), 10u);
    for (std::size_t k = 0; k < segments.size(); ++k)
    {
        // The boundary lies half a unit off the lines, so none runs along an edge, and the heights
        // between 0.5 and 10.5 are exactly 1 to 10.
        const double y = double(k + 1);
        ExpectNear(segments[k].first, {0.5, y, 0});
        ExpectNear(segments[k].second, {10.5, y, 0});
    }
}

TEST_F(HatchDrawing, DiagonalLinesOfAnOffsetAcrossAndAlongAreAsFarApartAsItsAcrossPart)
{
    // 45 degrees, offset (-0.5, 0.5) + along (0.5, 0.5): 1/sqrt(2) apart
    // across; over the square of side 4 the lines reach from the corner
    // (4, 0) to the corner (0, 4): heights -4/sqrt2 < k/sqrt2 < 4/sqrt2.
    Draw(PatternHatch({Square(0, 0, 4, 4)}, {{45, 0, 0, 0, 1}}));
    const auto segments = Segments(Of(RecordedPrimitive::Polyline));
    // k from -3 to 3. The lines at k = -4 and k = 4 only touch a corner and have no length to
    // draw.
    ASSERT_EQ(segments.size(), 7u);
    for (const auto& [a, b] : segments)
    {
        EXPECT_NEAR(b.y - a.y, b.x - a.x, 1e-9) << "along 45 degrees";
        // The height at which the line meets x = 0, a whole number for a line of this family.
        const double k = a.y - a.x;
        EXPECT_NEAR(k, std::round(k), 1e-9) << "on y = x + k";
    }
}

TEST_F(HatchDrawing, DashesRepeatFromEachLinesOwnStart)
{
    // Dash 1, gap 1, along y = 1 and y = 2; the offset (0.5, 1) moves each
    // line's dashes on by 0.5.
    Draw(PatternHatch({Square(0, 0.5, 10, 2.5)}, {{0, 0, 0, 0.5, 1, 1, -1}}));
    const auto segments = Segments(Of(RecordedPrimitive::Polyline));
    std::vector<std::pair<AcGePoint3d, AcGePoint3d>> want;
    // On y = 1 the dashes start at 0.5, the line's own base after one offset: 0.5 to 1.5, 2.5 to
    // 3.5 and on to 8.5 to 9.5.
    for (int i = 0; i < 5; ++i)
        want.emplace_back(AcGePoint3d(0.5 + 2 * i, 1, 0), AcGePoint3d(1.5 + 2 * i, 1, 0));
    // A second offset brings the start to 1.0, so the last of the five, 9 to 10, ends just on the
    // boundary. Listed by line and then from left to right, as Segments sorts them.
    for (int i = 0; i < 5; ++i)
        want.emplace_back(AcGePoint3d(1.0 + 2 * i, 2, 0), AcGePoint3d(2.0 + 2 * i, 2, 0));
    ASSERT_EQ(segments.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
    {
        ExpectNear(segments[i].first, want[i].first);
        ExpectNear(segments[i].second, want[i].second);
    }
}

TEST_F(HatchDrawing, DotsArePoints)
{
    // A dot then a gap of 1 along y = 1 over x from 0.5 to 4.5.
    Draw(PatternHatch({Square(0.5, 0.5, 4.5, 1.5)}, {{0, 0, 0, 0, 1, 0, -1}}));
    // The dots are gathered into one primitive, not drawn as one each.
    const auto points = Of(RecordedPrimitive::Polypoint);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].worldPoints,
              (std::vector<AcGePoint3d>{{1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0}}));
    EXPECT_TRUE(Segments(Of(RecordedPrimitive::Polyline)).empty());
}

TEST_F(HatchDrawing, TheHatchStyleSaysWhichIslandsThePatternFills)
{
    // Squares of side 10, 6 and 2 about (5, 5); the line y = 5 crosses all.
    struct Case
    {
        int style;
        std::vector<std::pair<double, double>> spans;
    };
    // Normal fills every other region inwards: in at 0, out at 2, in again at 4. Outer fills only
    // the band between the first square and the second. Ignore sees the outermost square alone.
    const Case cases[] = {
        {AcDbHatch::kNormal, {{0, 2}, {4, 6}, {8, 10}}},
        {AcDbHatch::kOuter, {{0, 2}, {8, 10}}},
        {AcDbHatch::kIgnore, {{0, 10}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.style);
        draw.recorder.primitives.clear();
        // The base (0, 5) with an offset of 20 puts the neighbouring lines at -15 and 25, so a
        // single line crosses the squares.
        Draw(PatternHatch({Square(0, 0, 10, 10), Square(2, 2, 8, 8), Square(4, 4, 6, 6)},
                          {{0, 0, 5, 0, 20}}, c.style));
        const auto segments = Segments(Of(RecordedPrimitive::Polyline));
        ASSERT_EQ(segments.size(), c.spans.size());
        for (std::size_t i = 0; i < segments.size(); ++i)
        {
            ExpectNear(segments[i].first, {c.spans[i].first, 5, 0});
            ExpectNear(segments[i].second, {c.spans[i].second, 5, 0});
        }
    }
}

TEST_F(HatchDrawing, ATooDensePatternDrawsTheBoundaryOnly)
{
    // A height of 10 at a spacing of 1e-7 makes about 1e8 lines, so none is drawn and the outline
    // stands in for them.
    Draw(PatternHatch({Square(0, 0, 10, 10)}, {{0, 0, 0, 0, 1e-7}}));
    const auto polylines = Of(RecordedPrimitive::Polyline);
    ASSERT_EQ(polylines.size(), 1u);
    EXPECT_EQ(
        polylines[0].worldPoints,
        (std::vector<AcGePoint3d>{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}));
}

TEST_F(HatchDrawing, HugeCoordinatesStayBounded)
{
    // Lines one apart over a boundary 1e300 across: far too many; dashes of
    // 1e-300 over a boundary of 10: too many as well.
    Draw(PatternHatch({Square(-1e300, -1e300, 1e300, 1e300)}, {{0, 0, 0, 0, 1}}));
    // The one polyline is the boundary's outline, drawn in place of the pattern.
    EXPECT_EQ(Of(RecordedPrimitive::Polyline).size(), 1u);
    draw.recorder.primitives.clear();
    // A dash and a gap take 2e-300, so each line of length 10 would hold about 5e300 dashes,
    // although the lines themselves are few.
    Draw(PatternHatch({Square(0, 0, 10, 10)}, {{0, 0, 0, 0, 1, 1e-300, -1e-300}}));
    EXPECT_EQ(Of(RecordedPrimitive::Polyline).size(), 1u);
    // A boundary whose heights over the spacing pass the doubles' range on
    // both sides: its lines cannot be counted, and are too many.
    draw.recorder.primitives.clear();
    // 1e300 / 1e-10 is 1e310, beyond the largest double of about 1.8e308, so both heights become
    // infinite. The difference of two infinities is NaN, and a NaN is never greater than a limit.
    Draw(PatternHatch({Square(1e300, 1e300, 1.5e300, 1.5e300)}, {{0, 0, 0, 0, 1e-10}}));
    EXPECT_EQ(Of(RecordedPrimitive::Polyline).size(), 1u);
}

TEST_F(HatchDrawing, ManyDefinitionLinesOverABoundaryOfManyPointsDrawTheBoundary)
{
    // Each family looks at every point: 1,001 families over 200,000 points
    // is more work than a hatch may take.
    std::vector<double> circle;
    for (int i = 0; i < 200000; ++i)
    {
        const double a = 2 * std::numbers::pi * i / 200000;
        circle.push_back(std::cos(a));
        circle.push_back(std::sin(a));
    }
    // With an offset of 10 over a circle of radius 1, each family has only the one line through
    // the centre. It is therefore not the density that stops the pattern but the work of 1001 *
    // 200000, about 200 million looks at a point.
    const std::vector<std::vector<double>> lines(1001, std::vector<double>{0, 0, 0, 0, 10});
    Draw(PatternHatch({PolylineLoop(circle)}, lines));
    const auto polylines = Of(RecordedPrimitive::Polyline);
    ASSERT_EQ(polylines.size(), 1u);
    // The 200000 points and the first one again to close the outline.
    EXPECT_EQ(polylines[0].worldPoints.size(), 200001u);
}

TEST_F(HatchDrawing, ValuesThatAreNotFiniteDrawNothing)
{
    // One value in each place it can enter: a vertex, the elevation, an arc's radius and a pattern
    // line's angle.
    const std::string cases[] = {
        SolidHatch({PolylineLoop({0, 0, std::numeric_limits<double>::quiet_NaN(), 0, 1, 1})}),
        SolidHatch({Square(0, 0, 1, 1)}, " 10\n0.0\n 20\n0.0\n 30\ninf\n"),
        SolidHatch({" 92\n0\n 93\n1\n 72\n2\n 10\n0.0\n 20\n0.0\n 40\nnan\n 50\n0.0\n"
                    " 51\n90.0\n 73\n1\n 97\n0\n"}),
        PatternHatch({Square(0, 0, 1, 1)},
                     {{std::numeric_limits<double>::quiet_NaN(), 0, 0, 0, 1}}),
    };
    for (const std::string& hatch : cases)
    {
        SCOPED_TRACE(hatch);
        draw.recorder.primitives.clear();
        // Draw still expects the reading to succeed and worldDraw to return true: such a hatch is
        // accepted and simply shows nothing.
        Draw(hatch);
        // Nothing at all, so not even the outline that a pattern too dense falls back on.
        EXPECT_TRUE(draw.recorder.primitives.empty());
    }
}

TEST_F(HatchDrawing, AGradientFillsInItsFirstColourAndTheTraitsComeBack)
{
    // A colour different from both of the gradient's, so that the last check can tell whether it
    // was set back.
    AcCmColor entityColor;
    entityColor.setColorIndex(1);
    draw.traits.setTrueColor(entityColor);
    auto hatch = std::make_unique<AcDbHatch>();
    // The gradient's groups follow behind the seed point count, where SolidHatch ends. The colours
    // are 255, which is 0x0000FF or blue, and 16711680, which is 0xFF0000 or red.
    ASSERT_EQ(ReadDxfGroupsInto(*hatch,
                                DxfGroupsOf(SolidHatch({Square(0, 0, 1, 1)}) +
                                            "450\n1\n451\n0\n460\n0.0\n461\n0.0\n452\n0\n462\n"
                                            "0.0\n453\n2\n463\n0.0\n421\n255\n463\n1.0\n"
                                            "421\n16711680\n470\nLINEAR\n"),
                                &db),
              Acad::eOk);
    ASSERT_TRUE(hatch->isGradient());
    ASSERT_TRUE(hatch->worldDraw(&draw));
    const auto polygons = Of(RecordedPrimitive::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_TRUE(polygons[0].color.isByColor());
    // Blue full and no red: the fill is the first colour alone, not a mixture of the two.
    EXPECT_EQ(polygons[0].color.blue(), 255);
    EXPECT_EQ(polygons[0].color.red(), 0);
    EXPECT_EQ(draw.traits.trueColor(), entityColor);
}

TEST_F(HatchDrawing, AnMPolygonFillsInItsFillColourAndShowsItsBoundary)
{
    // Square files 72 before 73, the other way round from a written MPOLYGON, and the loop is read
    // all the same. The 63 near the end is the fill colour.
    Draw<AcDbMPolygon>(" 70\n1\n 10\n0.0\n 20\n0.0\n 30\n0.0\n  2\nSOLID\n 71\n1\n 91\n1\n" +
                       Square(0, 0, 2, 2) + " 76\n1\n 63\n3\n");
    const auto polygons = Of(RecordedPrimitive::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].color.colorIndex(), 3);
    const auto outlines = Of(RecordedPrimitive::Polyline);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0].worldPoints.size(), 5u);
    // The outline is drawn unfilled, apart from the polygon, so the fill type has to be off again
    // when it is drawn.
    EXPECT_EQ(outlines[0].fillType, kAcGiFillNever);
}
} // namespace

// The counts of a pattern's lines (78) and of a line's dashes (79) only make
// room: a count larger than what follows (a damaged file's 32767), smaller,
// or 0 gives the lines and dashes the file holds.
TEST(AcDbHatch, APatternHasTheLinesAndDashesItsFileHoldsWhateverItsCountsSay)
{
    // The counts are text so that they can be put into the file as they stand, the negative one
    // included.
    const struct
    {
        const char* name;
        const char* lines;
        const char* firstDashes;
        const char* secondDashes;
    } cases[] = {
        {"counts as given", "2", "2", "1"},
        {"counts far larger", "32767", "32767", "9999"},
        {"counts smaller", "1", "1", "0"},
        {"counts of nothing", "0", "0", "-3"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string hatch =
            "  0\nHATCH\n  5\n61\n330\n1F\n100\nAcDbEntity\n  8\n0\n100\nAcDbHatch\n"
            " 10\n0.0\n 20\n0.0\n 30\n0.0\n  2\nTWOLINES\n 70\n0\n 71\n0\n 91\n1\n"
            " 92\n7\n 72\n0\n 73\n1\n 93\n3\n 10\n0.0\n 20\n0.0\n 10\n1.0\n 20\n0.0\n"
            " 10\n1.0\n 20\n1.0\n 97\n0\n 75\n1\n 76\n1\n 52\n0.0\n 41\n1.0\n 77\n0\n 78\n" +
            std::string(c.lines) + "\n 53\n45.0\n 43\n0.0\n 44\n0.0\n 45\n-0.1\n 46\n0.1\n 79\n" +
            c.firstDashes +
            "\n 49\n0.25\n 49\n-0.125\n 53\n0.0\n 43\n0.5\n 44\n0.0\n 45\n0.0\n 46\n0.2\n 79\n" +
            c.secondDashes + "\n 49\n0.75\n 98\n1\n 10\n0.5\n 20\n0.25\n";
        Drawing d(DxfDrawing("AC1015", hatch));
        ASSERT_EQ(d.status, Acad::eOk);
        auto* h = d.Object<AcDbHatch>(0x61);
        ASSERT_NE(h, nullptr);
        // The two lines are told apart by the 53 that starts each of them, whatever 78 says.
        ASSERT_EQ(h->numPatternDefinitions(), 2);
        double angle, baseX, baseY, offsetX, offsetY;
        std::vector<double> dashes;
        ASSERT_EQ(h->getPatternDefinitionAt(0, angle, baseX, baseY, offsetX, offsetY, dashes),
                  Acad::eOk);
        EXPECT_EQ(offsetY, 0.1);
        // With a first count of 1, a reader that stopped there would lose the gap -0.125; with
        // 32767, one that went on would run into the next line's groups.
        EXPECT_EQ(dashes, (std::vector<double>{0.25, -0.125}));
        ASSERT_EQ(h->getPatternDefinitionAt(1, angle, baseX, baseY, offsetX, offsetY, dashes),
                  Acad::eOk);
        EXPECT_EQ(baseX, 0.5);
        EXPECT_EQ(offsetY, 0.2);
        EXPECT_EQ(dashes, (std::vector<double>{0.75}));
        // The seed point comes behind the last dash, so it is only found if reading the dashes
        // stopped at the right group.
        ASSERT_EQ(h->numSeedPoints(), 1);
        EXPECT_EQ(h->getSeedPointAt(0), AcGePoint3d(0.5, 0.25, 0));
    }
}

namespace
{
// A regeneration's context that keeps the hatch patterns it lays out, as
// the vectorizer's does for its four regenerations.
class PatternKeepingDraw : public RecordingWorldDraw
{
public:
    class Context : public RecordingContext
    {
    public:
        // Points into this context, so the layouts live as long as it does and are shared by every
        // drawing made through it.
        AcDbHatchPatternFills* hatchPatterns() override { return &patterns; }

        AcDbHatchPatternFills patterns;
    };

    // Stands in for the base's own context, so what a drawing needs to know, such as its database,
    // has to be set on keeping and not on drawContext.
    AcGiContext* context() override { return &keeping; }

    Context keeping;
};

// Compares the kinds and the world points in the order drawn; colours and fill types are not
// looked at. An ASSERT ends only this function, not the test that called it, but it keeps the
// indexing below within both lists.
void ExpectSameDrawn(const std::vector<RecordedPrimitive>& got,
                     const std::vector<RecordedPrimitive>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
    {
        EXPECT_EQ(got[i].kind, want[i].kind) << i;
        ASSERT_EQ(got[i].worldPoints.size(), want[i].worldPoints.size()) << i;
        for (std::size_t k = 0; k < got[i].worldPoints.size(); ++k)
        {
            const AcGePoint3d& a = got[i].worldPoints[k];
            const AcGePoint3d& b = want[i].worldPoints[k];
            // Exact, without a tolerance: a layout that is kept must give the very same numbers.
            // By == the two zeros count as equal.
            EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << i << " " << k;
        }
    }
}
} // namespace

// Drawn again and again through a context that keeps patterns, in either
// regeneration, a hatch draws as one laid out afresh, and a hatch with
// another boundary, style or pattern is laid out for itself.
TEST_F(HatchDrawing, APatternKeptByTheContextDrawsAsOneLaidOutAfresh)
{
    // The first family is dashes of 1 with a dot between the gaps, at 30 degrees; the second is
    // continuous lines at 120 degrees. So both the segments and the dots of a layout are drawn
    // from what was kept.
    const std::vector<std::vector<double>> dashesAndDots = {{30, 0, 0, 0.5, 1, 1, -0.5, 0, -0.5},
                                                            {120, 0.25, 0, 0, 0.75}};
    const std::string nested[] = {Square(0, 0, 10, 10), Square(2, 2, 8, 8), Square(4, 4, 6, 6)};
    const std::vector<std::pair<const char*, std::string>> hatches = {
        {"islands", PatternHatch({nested[0], nested[1], nested[2]}, dashesAndDots)},
        {"another boundary", PatternHatch({nested[0], Square(2, 2, 7, 8)}, dashesAndDots)},
        {"another style", PatternHatch({nested[0], nested[1], nested[2]}, dashesAndDots, 1)},
        {"another pattern", PatternHatch({nested[0]}, {{0, 0, 0, 0, 0.5}})},
    };
    // One for the whole test: the standard pass fills its cache and the shaded pass finds the same
    // four hatches in it.
    PatternKeepingDraw keeping;
    keeping.keeping.drawingDatabase = &db;
    for (const AcGiRegenType regeneration : {kAcGiStandardDisplay, kAcGiShadedDisplay})
        for (const auto& [name, groups] : hatches)
        {
            SCOPED_TRACE(name);
            draw.recorder.primitives.clear();
            draw.regeneration = regeneration;
            // A copy, taken before anything else is drawn, of what the fixture's own world draw
            // recorded.
            const std::vector<RecordedPrimitive> fresh = Draw(groups);
            // An empty recording on both sides would compare as equal and prove nothing.
            ASSERT_FALSE(Of(RecordedPrimitive::Polyline).empty());
            keeping.recorder.primitives.clear();
            keeping.regeneration = regeneration;
            // The same entity that was just drawn is drawn again, now with its colour and other
            // attributes set on the second world draw's traits.
            drawn->setAttributes(&keeping.traits);
            EXPECT_TRUE(drawn->worldDraw(&keeping));
            ExpectSameDrawn(keeping.recorder.primitives, fresh);
        }
    // Eight drawings, four layouts: the kind of regeneration makes no new one. The style does,
    // although laidOut is given only lines and contours, because it decides which contours are
    // handed over.
    EXPECT_EQ(keeping.keeping.patterns.size(), hatches.size());
}
