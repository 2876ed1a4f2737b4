// MESH: its base vertices, faces, edges, creases and overrides read from a
// file written from the DXF reference and written back group for group,
// and its faces drawn as a shell: the base faces at level 0, above it the
// faces Catmull-Clark smoothing makes, checked against points worked out by
// hand from the smoothing rules.

#include "acad/AcDbDatabase.h"
#include "acad/AcDbEntities.h"
#include "tests/acad/DxfSnippets.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/RecordingWorldDraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// A unit square pyramid: four base vertices and its apex, the base and four
// sides, its eight edges and their creases, and one sub-entity whose colour
// is overridden.
std::string Mesh(const std::string& faces = " 93\n21\n 90\n4\n 90\n0\n 90\n1\n 90\n2\n 90\n3\n"
                                            " 90\n3\n 90\n0\n 90\n1\n 90\n4\n 90\n3\n 90\n1\n"
                                            " 90\n2\n 90\n4\n 90\n3\n 90\n2\n 90\n3\n 90\n4\n"
                                            " 90\n3\n 90\n3\n 90\n0\n 90\n4\n",
                 const std::string& apex = " 10\n0.5\n 20\n0.5\n 30\n1.0\n")
{
    return "  0\nMESH\n  5\nA0\n330\n1F\n100\nAcDbEntity\n  8\n0\n100\nAcDbSubDMesh\n"
           " 71\n2\n 72\n0\n 91\n0\n 92\n5\n"
           " 10\n0.0\n 20\n0.0\n 30\n0.0\n 10\n1.0\n 20\n0.0\n 30\n0.0\n"
           " 10\n1.0\n 20\n1.0\n 30\n0.0\n 10\n0.0\n 20\n1.0\n 30\n0.0\n" +
           apex + faces +
           " 94\n8\n 90\n0\n 90\n1\n 90\n1\n 90\n2\n 90\n2\n 90\n3\n 90\n3\n 90\n0\n"
           " 90\n0\n 90\n4\n 90\n1\n 90\n4\n 90\n2\n 90\n4\n 90\n3\n 90\n4\n"
           " 95\n8\n140\n0.0\n140\n0.0\n140\n0.0\n140\n0.0\n140\n1.5\n140\n1.5\n140\n1.5\n140\n1."
           "5\n"
           " 90\n1\n 91\n2\n 92\n1\n 90\n0\n 62\n3\n";
}

struct Drawing
{
    explicit Drawing(const std::string& text) : text(text) { status = db.dxfInFromMemory(text); }
    AcDbSubDMesh* Mesh() { return AcDbSubDMesh::cast(db.getAcDbObjectId(0xA0).object()); }
    void Draw()
    {
        draw.drawContext.drawingDatabase = &db;
        ASSERT_NE(Mesh(), nullptr);
        Mesh()->setAttributes(&draw.traits);
        EXPECT_TRUE(Mesh()->worldDraw(&draw));
    }

    std::string text;
    AcDbDatabase db{false, false};
    Acad::ErrorStatus status;
    RecordingWorldDraw draw;
};

// The cube of corners (+-1, +-1, +-1), its faces turned outwards, its twelve
// edges with one crease value, smoothed by the level.
std::string Cube(int level, double crease)
{
    const int corners[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                               {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                              {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    std::string text = "  0\nMESH\n  5\nA0\n330\n1F\n100\nAcDbEntity\n  8\n0\n100\nAcDbSubDMesh\n"
                       " 71\n2\n 72\n0\n 91\n" +
                       std::to_string(level) + "\n 92\n8\n";
    for (const auto& c : corners)
        text += " 10\n" + std::to_string(c[0]) + "\n 20\n" + std::to_string(c[1]) + "\n 30\n" +
                std::to_string(c[2]) + "\n";
    text += " 93\n30\n";
    for (const auto& f : faces)
    {
        text += " 90\n4\n";
        for (int i : f)
            text += " 90\n" + std::to_string(i) + "\n";
    }
    text += " 94\n12\n";
    for (const auto& e : edges)
        text += " 90\n" + std::to_string(e[0]) + "\n 90\n" + std::to_string(e[1]) + "\n";
    text += " 95\n12\n";
    for (int i = 0; i < 12; ++i)
        text += "140\n" + std::to_string(crease) + "\n";
    return text;
}

bool Near(const AcGePoint3d& a, const AcGePoint3d& b)
{
    return std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9 && std::abs(a.z - b.z) < 1e-9;
}

// The points of (x, y, z) under every change of sign and order of the
// coordinates.
std::vector<AcGePoint3d> Symmetric(double x, double y, double z)
{
    std::vector<AcGePoint3d> points;
    double c[3] = {x, y, z};
    std::sort(c, c + 3);
    do
        for (int signs = 0; signs < 8; ++signs)
        {
            const AcGePoint3d p(signs & 1 ? -c[0] : c[0], signs & 2 ? -c[1] : c[1],
                                signs & 4 ? -c[2] : c[2]);
            if (std::none_of(points.begin(), points.end(),
                             [&](const AcGePoint3d& q) { return Near(p, q); }))
                points.push_back(p);
        }
    while (std::next_permutation(c, c + 3));
    return points;
}

double Furthest(const AcGePoint3d& p)
{
    return std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z)});
}

TEST(AcDbSubDMesh, VerticesFacesEdgesCreasesAndOverridesAreTypedAndWrittenBack)
{
    Drawing d(DxfDrawing("AC1027", Mesh()));
    ASSERT_EQ(d.status, Acad::eOk);
    AcDbSubDMesh* m = d.Mesh();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->version(), 2);
    EXPECT_FALSE(m->blendCrease());
    EXPECT_EQ(m->subdivLevel(), 0);
    ASSERT_EQ(m->vertices().size(), 5u);
    EXPECT_EQ(m->vertices()[4], AcGePoint3d(0.5, 0.5, 1));
    EXPECT_EQ(m->faceArray().size(), 21u);
    EXPECT_EQ(m->numOfFaces(), 5);
    EXPECT_EQ(m->edgeArray().size(), 16u);
    EXPECT_EQ(m->edgeArray()[15], 4);
    EXPECT_EQ(m->creases(), (std::vector<double>{0, 0, 0, 0, 1.5, 1.5, 1.5, 1.5}));
    EXPECT_EQ(m->numOverrides(), 1);
    EXPECT_EQ(GroupLines(m->overrideGroups()),
              (std::vector<std::string>{"91 2", "92 1", "90 0", "62 3"}));
    EXPECT_EQ(BodyLines(WrittenObjectGroups(d.db, "A0", AcDb::kDHL_1027)),
              BodyLines(ObjectGroupsIn(d.text, "A0")));
}

TEST(AcDbSubDMesh, DrawsItsBaseFacesAsAShellFilledInShadedViews)
{
    Drawing d(DxfDrawing("AC1027", Mesh()));
    ASSERT_EQ(d.status, Acad::eOk);
    d.Draw();
    auto shells = d.draw.recorder.ofKind(RecordedPrimitive::Shell);
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_EQ(shells[0].faceList, d.Mesh()->faceArray());
    EXPECT_EQ(shells[0].points, d.Mesh()->vertices());
    EXPECT_EQ(shells[0].fillType, kAcGiFillNever) << "standard display shows the edges";

    d.draw.recorder.primitives.clear();
    d.draw.regeneration = kAcGiShadedDisplay;
    d.Draw();
    shells = d.draw.recorder.ofKind(RecordedPrimitive::Shell);
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_EQ(shells[0].fillType, kAcGiFillAlways);
    EXPECT_EQ(d.draw.traits.fillType(), kAcGiFillNever) << "the fill type is set back";
}

TEST(AcDbSubDMesh, FacesTheShellCannotTakeAreLeftOut)
{
    struct Case
    {
        const char* name;
        std::string faces;
        std::vector<std::int32_t> drawn;
    };
    const Case cases[] = {
        {"an index past the vertices",
         " 93\n8\n 90\n3\n 90\n0\n 90\n1\n 90\n9\n 90\n3\n 90\n0\n 90\n1\n 90\n4\n",
         {3, 0, 1, 4}},
        {"a count past the list", " 93\n5\n 90\n3\n 90\n0\n 90\n1\n 90\n4\n 90\n7\n", {3, 0, 1, 4}},
        {"a face of two vertices",
         " 93\n7\n 90\n2\n 90\n0\n 90\n1\n 90\n3\n 90\n0\n 90\n1\n"
         " 90\n4\n",
         {3, 0, 1, 4}},
        {"a negative count", " 93\n4\n 90\n-3\n 90\n0\n 90\n1\n 90\n4\n", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Drawing d(DxfDrawing("AC1027", Mesh(c.faces)));
        ASSERT_EQ(d.status, Acad::eOk);
        d.Draw();
        const auto shells = d.draw.recorder.ofKind(RecordedPrimitive::Shell);
        if (c.drawn.empty())
        {
            EXPECT_TRUE(shells.empty());
            continue;
        }
        ASSERT_EQ(shells.size(), 1u);
        EXPECT_EQ(shells[0].faceList, c.drawn);
    }
}

TEST(AcDbSubDMesh, AVertexThatIsNotFiniteDrawsNothing)
{
    Drawing d(DxfDrawing("AC1027", Mesh({}, " 10\n0.5\n 20\ninf\n 30\n1.0\n")));
    ASSERT_EQ(d.status, Acad::eOk);
    ASSERT_EQ(d.Mesh()->vertices().size(), 5u);
    d.Draw();
    EXPECT_TRUE(d.draw.recorder.primitives.empty());
}
TEST(AcDbSubDMeshSmoothing, ACubeSmoothedOnceHasTheCatmullClarkPoints)
{
    Drawing d(DxfDrawing("AC1027", Cube(1, 0)));
    ASSERT_EQ(d.status, Acad::eOk);
    d.Draw();
    const auto shells = d.draw.recorder.ofKind(RecordedPrimitive::Shell);
    ASSERT_EQ(shells.size(), 1u);
    const std::vector<AcGePoint3d>& points = shells[0].points;
    // A corner goes to (Q + 2R + (n - 3)S) / n with n = 3: the mean of the
    // face centres (1/3 each) plus twice the mean of the edge middles (2/3
    // each), over three; an edge to the mean of its ends and its faces'
    // centres; a face to its centre.
    std::vector<AcGePoint3d> expected = Symmetric(5.0 / 9, 5.0 / 9, 5.0 / 9);
    const auto edgePoints = Symmetric(0.75, 0.75, 0);
    const auto facePoints = Symmetric(1, 0, 0);
    ASSERT_EQ(expected.size() + edgePoints.size() + facePoints.size(), 26u);
    expected.insert(expected.end(), edgePoints.begin(), edgePoints.end());
    expected.insert(expected.end(), facePoints.begin(), facePoints.end());
    ASSERT_EQ(points.size(), 26u);
    for (const AcGePoint3d& p : expected)
        EXPECT_EQ(std::count_if(points.begin(), points.end(),
                                [&](const AcGePoint3d& q) { return Near(p, q); }),
                  1)
            << p.x << " " << p.y << " " << p.z;

    // Twenty-four quadrilaterals, each of one corner's point, two edges'
    // and one face's, turned outwards as the cube's faces are.
    const std::vector<std::int32_t>& faces = shells[0].faceList;
    ASSERT_EQ(faces.size(), 24u * 5);
    for (std::size_t at = 0; at < faces.size(); at += 5)
    {
        ASSERT_EQ(faces[at], 4);
        int corners = 0, edges = 0, centres = 0;
        AcGeVector3d centroid;
        for (int i = 1; i <= 4; ++i)
        {
            const AcGePoint3d& p = points.at(static_cast<std::size_t>(faces[at + i]));
            centroid += p - AcGePoint3d::kOrigin;
            const auto is = [&](const std::vector<AcGePoint3d>& set) {
                return std::any_of(set.begin(), set.end(),
                                   [&](const auto& q) { return Near(p, q); });
            };
            corners += std::abs(std::abs(p.x) - 5.0 / 9) < 1e-9 ? 1 : 0;
            edges += is(edgePoints) ? 1 : 0;
            centres += is(facePoints) ? 1 : 0;
        }
        EXPECT_EQ(corners, 1);
        EXPECT_EQ(edges, 2);
        EXPECT_EQ(centres, 1);
        const AcGePoint3d& a = points[static_cast<std::size_t>(faces[at + 1])];
        const AcGePoint3d& b = points[static_cast<std::size_t>(faces[at + 2])];
        const AcGePoint3d& c = points[static_cast<std::size_t>(faces[at + 3])];
        EXPECT_GT((b - a).crossProduct(c - b).dotProduct(centroid), 0) << "face " << at / 5;
    }
}

TEST(AcDbSubDMeshSmoothing, CreasesKeepTheCubesCornersForAsManyLevelsAsTheyHold)
{
    struct Case
    {
        const char* name;
        int level;
        double crease;
        bool cornersStay;
    };
    const Case cases[] = {
        {"smooth", 2, 0, false},
        {"always sharp", 2, -1, true},
        {"sharp for one level, smoothed at the second", 2, 1, false},
        {"sharp for two levels", 2, 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Drawing d(DxfDrawing("AC1027", Cube(c.level, c.crease)));
        ASSERT_EQ(d.status, Acad::eOk);
        d.Draw();
        const auto shells = d.draw.recorder.ofKind(RecordedPrimitive::Shell);
        ASSERT_EQ(shells.size(), 1u);
        const std::vector<AcGePoint3d>& points = shells[0].points;
        EXPECT_EQ(shells[0].faceList.size(), 96u * 5) << "each level makes four of a face";
        const bool corner =
            std::any_of(points.begin(), points.end(),
                        [](const AcGePoint3d& p) { return Near(p, AcGePoint3d(1, 1, 1)); });
        EXPECT_EQ(corner, c.cornersStay);
        // Sharp edges at every level keep every point on the cube's faces.
        const bool onFaces =
            std::all_of(points.begin(), points.end(),
                        [](const AcGePoint3d& p) { return std::abs(Furthest(p) - 1) < 1e-9; });
        EXPECT_EQ(onFaces, c.cornersStay);
    }
}

TEST(AcDbSubDMeshSmoothing, ACreaseOfHalfALevelBlendsTheSharpAndTheSmoothRules)
{
    // Halfway between the smooth points of the cube (corners 5/9, edges
    // (3/4, 3/4, 0)) and the sharp ones (corners staying, edges at their
    // middles): corners at 7/9, edges at (7/8, 7/8, 0).
    Drawing d(DxfDrawing("AC1027", Cube(1, 0.5)));
    ASSERT_EQ(d.status, Acad::eOk);
    d.Draw();
    const auto shells = d.draw.recorder.ofKind(RecordedPrimitive::Shell);
    ASSERT_EQ(shells.size(), 1u);
    const std::vector<AcGePoint3d>& points = shells[0].points;
    std::vector<AcGePoint3d> expected = Symmetric(7.0 / 9, 7.0 / 9, 7.0 / 9);
    for (const auto& set : {Symmetric(0.875, 0.875, 0), Symmetric(1, 0, 0)})
        expected.insert(expected.end(), set.begin(), set.end());
    ASSERT_EQ(points.size(), expected.size());
    for (const AcGePoint3d& p : expected)
        EXPECT_EQ(std::count_if(points.begin(), points.end(),
                                [&](const AcGePoint3d& q) { return Near(p, q); }),
                  1)
            << p.x << " " << p.y << " " << p.z;
}

TEST(AcDbSubDMeshSmoothing, OpenEdgesAndCreasesOfMoreThanOneLevelStaySharp)
{
    // The pyramid without its base, smoothed once: the base's edges are
    // open and the sides' creases (1.5) hold at the first level, so every
    // edge's point is its middle, and every corner has three or four sharp
    // edges and stays; the triangles' points are their centroids.
    std::string text = Mesh(" 93\n16\n 90\n3\n 90\n0\n 90\n1\n 90\n4\n 90\n3\n 90\n1\n"
                            " 90\n2\n 90\n4\n 90\n3\n 90\n2\n 90\n3\n 90\n4\n"
                            " 90\n3\n 90\n3\n 90\n0\n 90\n4\n");
    text.replace(text.find(" 91\n0\n"), 7, " 91\n1\n");
    Drawing d(DxfDrawing("AC1027", text));
    ASSERT_EQ(d.status, Acad::eOk);
    ASSERT_EQ(d.Mesh()->subdivLevel(), 1);
    d.Draw();
    const auto shells = d.draw.recorder.ofKind(RecordedPrimitive::Shell);
    ASSERT_EQ(shells.size(), 1u);
    const std::vector<AcGePoint3d> expected = {{0, 0, 0},
                                               {1, 0, 0},
                                               {1, 1, 0},
                                               {0, 1, 0},
                                               {0.5, 0.5, 1},
                                               {0.5, 0, 0},
                                               {1, 0.5, 0},
                                               {0.5, 1, 0},
                                               {0, 0.5, 0},
                                               {0.25, 0.25, 0.5},
                                               {0.75, 0.25, 0.5},
                                               {0.75, 0.75, 0.5},
                                               {0.25, 0.75, 0.5},
                                               {0.5, 1.0 / 6, 1.0 / 3},
                                               {5.0 / 6, 0.5, 1.0 / 3},
                                               {0.5, 5.0 / 6, 1.0 / 3},
                                               {1.0 / 6, 0.5, 1.0 / 3}};
    const std::vector<AcGePoint3d>& points = shells[0].points;
    EXPECT_EQ(points.size(), expected.size());
    for (const AcGePoint3d& p : expected)
        EXPECT_EQ(std::count_if(points.begin(), points.end(),
                                [&](const AcGePoint3d& q) { return Near(p, q); }),
                  1)
            << p.x << " " << p.y << " " << p.z;
    EXPECT_EQ(shells[0].faceList.size(), 12u * 5);
}

TEST(AcDbSubDMeshSmoothing, ALevelPastTheBoundDrawsTheBaseFaces)
{
    // Twelve levels would make 24 * 4^11 faces.
    Drawing d(DxfDrawing("AC1027", Cube(12, 0)));
    ASSERT_EQ(d.status, Acad::eOk);
    EXPECT_EQ(d.Mesh()->subdivLevel(), 12);
    const std::string said = "MESH A0: smoothing level 12 makes more than 1000000 faces";
    const std::size_t before = kst::testdoc::CountOccurrences(kst::testdoc::ReadErrorLog(), said);
    d.Draw();
    EXPECT_EQ(kst::testdoc::CountOccurrences(kst::testdoc::ReadErrorLog(), said), before + 1)
        << "the log says so";
    const auto shells = d.draw.recorder.ofKind(RecordedPrimitive::Shell);
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_EQ(shells[0].points, d.Mesh()->vertices());
    EXPECT_EQ(shells[0].faceList, d.Mesh()->faceArray());
}
} // namespace
