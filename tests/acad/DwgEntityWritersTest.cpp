#include "DwgWrittenEntity.h"

#include "acad/AcDbDatabase.h"
#include "acad/AcDbObjectId.h"
#include "acad/AcDbPolylines.h"

#include <gtest/gtest.h>

#include <numbers>
#include <ostream>
#include <stdexcept>
#include <string>

namespace
{
using G = DxfGroup;

// The links a polyline or a reference with attributes keeps: its first and
// last follower up to R2000, every follower from R2004 on, and its SEQEND.
void SetFollowers(DwgObjectRecord& r)
{
    r.first = 0x31;
    r.last = 0x33;
    r.owned = {0x31, 0x32, 0x33};
    r.seqEnd = 0x34;
}

void ExpectFollowers(const DwgObjectRecord& back, AcDb::AcDbDwgVersion version)
{
    if (DwgR2004On(version))
    {
        EXPECT_EQ(back.owned, (std::vector<std::uint64_t>{0x31, 0x32, 0x33}));
    }
    else
    {
        EXPECT_EQ(back.first, 0x31u);
        EXPECT_EQ(back.last, 0x33u);
    }
    EXPECT_EQ(back.seqEnd, 0x34u);
}

// ---- Block references

struct ScaleCase
{
    const char* name;
    double x, y, z;
};

void PrintTo(const ScaleCase& c, std::ostream* os)
{
    *os << c.name;
}

class InsertScales : public testing::TestWithParam<ScaleCase>
{
};

// Each of R2000's scale forms (all one, x one, uniform, any) and the plain
// scales before it; with attributes and their links, rotated, in a plane of
// its own.
TEST_P(InsertScales, ReadBackWithAttributes)
{
    const ScaleCase& c = GetParam();
    DwgGroups own{G::Text(100, "AcDbBlockReference"), G::Int(66, 1)};
    DwgAddPoint(own, 10, 12.5, -3.25, 4);
    DwgAddGroups(own, {G::Real(41, c.x), G::Real(42, c.y), G::Real(43, c.z), G::Real(50, 30)});
    DwgAddPoint(own, 210, 0, 0.6, 0.8);
    DwgAddGroups(own, {G::Text(2, "1F")});
    DwgObjectRecord insert = DwgTestEntity("INSERT", own);
    insert.handleNames.push_back(2);
    SetFollowers(insert);
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        ExpectFollowers(DwgExpectReadsBack(insert, version, 7, own), version);
    }
}

INSTANTIATE_TEST_SUITE_P(
    DwgEntityWriters, InsertScales,
    testing::Values(ScaleCase{"unit", 1, 1, 1}, ScaleCase{"xOne", 1, 2, -3},
                    ScaleCase{"uniform", 2.5, 2.5, 2.5}, ScaleCase{"xAndYSame", 2, 2, 5},
                    ScaleCase{"zOnlyOff", 1, 1, 3}, ScaleCase{"yAndZSame", 2, 5, 5},
                    ScaleCase{"every", -2, 0.5, 7}),
    [](const testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

// A MINSERT's grid, and a reference its class writes without scales,
// rotation and attributes: scale one, no followers.
TEST(DwgEntityWriters, MInsertGridAndInsertDefaults)
{
    DwgGroups grid{G::Text(100, "AcDbMInsertBlock")};
    DwgAddPoint(grid, 10, 1, 2, 0);
    DwgAddGroups(grid, {G::Real(41, 2), G::Real(42, 3), G::Real(43, 1), G::Real(50, 0),
                        G::Int(70, 4), G::Int(71, 3), G::Real(44, 10.5), G::Real(45, 7.25)});
    DwgAddGroups(grid, {G::Text(2, "1F")});
    DwgObjectRecord minsert = DwgTestEntity("INSERT", grid);
    minsert.handleNames.push_back(2);

    DwgGroups sparse{G::Text(100, "AcDbBlockReference")};
    DwgAddPoint(sparse, 10, 5, 6, 7);
    DwgAddGroups(sparse, {G::Text(2, "1F")});
    DwgObjectRecord insert = DwgTestEntity("INSERT", sparse);
    insert.handleNames.push_back(2);
    DwgGroups expected{G::Text(100, "AcDbBlockReference")};
    DwgAddPoint(expected, 10, 5, 6, 7);
    DwgAddGroups(expected, {G::Real(41, 1), G::Real(42, 1), G::Real(43, 1), G::Real(50, 0)});
    DwgAddGroups(expected, {G::Text(2, "1F")});
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        (void)DwgExpectReadsBack(minsert, version, 8, grid);
        const DwgObjectRecord back = DwgExpectReadsBack(insert, version, 7, expected);
        EXPECT_EQ(back.seqEnd, 0u);
        EXPECT_TRUE(back.owned.empty());
    }
}

// ---- Polylines and their vertices

// A 2D polyline with widths, elevation, thickness and a plane of its own,
// and its vertices' widths (each form: none, one for both, each its own,
// only one) and bulges.
TEST(DwgEntityWriters, Polyline2dWithWidthsAndBulges)
{
    DwgGroups own{G::Text(100, "AcDb2dPolyline"), G::Int(66, 1), G::Real(39, 0.75)};
    DwgAddPoint(own, 10, 0, 0, 2.5);
    DwgAddGroups(own, {G::Int(70, 1 | 2), G::Real(40, 0.5), G::Real(41, 1.5), G::Int(75, 0)});
    DwgAddPoint(own, 210, 0.6, 0, 0.8);
    DwgObjectRecord polyline = DwgTestEntity("POLYLINE", own);
    SetFollowers(polyline);

    struct VertexCase
    {
        double start, end, bulge;
    };
    const VertexCase vertices[] = {
        {0, 0, 0}, {2, 2, 0.5}, {1, 3, -1}, {0, 4, 0.25}, {5, 0, 0},
    };
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        ExpectFollowers(DwgExpectReadsBack(polyline, version, 0x0F, own), version);
        for (const VertexCase& v : vertices)
        {
            SCOPED_TRACE(v.start);
            DwgGroups vertex{G::Text(100, "AcDbVertex"), G::Text(100, "AcDb2dVertex")};
            DwgAddPoint(vertex, 10, v.start, -v.end, 2.5);
            DwgAddGroups(vertex, {G::Real(40, v.start), G::Real(41, v.end), G::Real(42, v.bulge),
                                  G::Int(70, 8), G::Real(50, 45)});
            (void)DwgExpectReadsBack(DwgTestEntity("VERTEX", vertex), version, 0x0A, vertex);
        }
    }
}

// A vertex its class writes without widths has its polyline's default
// widths, which the file keeps on the vertex; one that gives its own, even
// 0, keeps them.
TEST(DwgEntityWriters, VertexWithoutWidthsTakesItsPolylinesDefaults)
{
    AcDbDatabase db(false, false);
    auto* polyline = new AcDb2dPolyline;
    polyline->setDefaultWidths(0.2, 0.1);
    AcDbObjectId id;
    ASSERT_EQ(db.addAcDbObject(id, polyline), Acad::eOk);
    struct WidthCase
    {
        DwgGroups given;
        double start, end;
    };
    const WidthCase cases[] = {
        {{}, 0.2, 0.1},
        {{G::Real(40, 0), G::Real(41, 0)}, 0, 0},
        {{G::Real(40, 0.5)}, 0.5, 0.1},
    };
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        for (const WidthCase& c : cases)
        {
            SCOPED_TRACE(c.given.size());
            DwgGroups own{G::Text(100, "AcDbVertex"), G::Text(100, "AcDb2dVertex")};
            DwgAddPoint(own, 10, 1, 2, 0);
            own.insert(own.end(), c.given.begin(), c.given.end());
            DwgObjectRecord vertex = DwgTestEntity("VERTEX", own);
            vertex.owner = id.handle();
            const DwgGroups back = DwgOwnGroups(DwgWriteAndRead(vertex, version, 0, &db));
            DwgGroups expected{G::Text(100, "AcDbVertex"), G::Text(100, "AcDb2dVertex")};
            DwgAddPoint(expected, 10, 1, 2, 0);
            DwgAddGroups(expected, {G::Real(40, c.start), G::Real(41, c.end), G::Real(42, 0),
                                    G::Int(70, 0), G::Real(50, 0)});
            EXPECT_EQ(DwgGroupsDifference(expected, back), "");
        }
    }
}

// A width below zero cannot be written: the file's negative start width
// stands for both widths.
TEST(DwgEntityWriters, NegativeVertexWidthIsRefused)
{
    DwgGroups vertex{G::Text(100, "AcDbVertex"), G::Text(100, "AcDb2dVertex")};
    DwgAddPoint(vertex, 10, 0, 0, 0);
    DwgAddGroups(vertex, {G::Real(40, -1), G::Real(41, -1)});
    EXPECT_THROW((void)DwgWriteAndRead(DwgTestEntity("VERTEX", vertex), AcDb::kDHL_1015),
                 std::invalid_argument);
}

struct EntityCase
{
    const char* name;
    const char* dxfName;
    int type;
    DwgGroups given;
    DwgGroups expected; // empty: as given
};

void PrintTo(const EntityCase& c, std::ostream* os)
{
    *os << c.name;
}

class EntitiesBuiltInCode : public testing::TestWithParam<EntityCase>
{
};

// Each entity, and every kind of polyline and vertex, reads back as its own
// type with its fields.
TEST_P(EntitiesBuiltInCode, ReadBackInEveryRelease)
{
    const EntityCase& c = GetParam();
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        (void)DwgExpectReadsBack(DwgTestEntity(c.dxfName, c.given), version, c.type,
                                 c.expected.empty() ? c.given : c.expected);
    }
}

DwgGroups WithPoint(DwgGroups g, int code, double x, double y, double z, DwgGroups tail)
{
    DwgAddPoint(g, code, x, y, z);
    g.insert(g.end(), tail.begin(), tail.end());
    return g;
}

INSTANTIATE_TEST_SUITE_P(
    DwgPolylineKinds, EntitiesBuiltInCode,
    testing::Values(
        EntityCase{"polyline3d", "POLYLINE", 0x10,
                   WithPoint({G::Text(100, "AcDb3dPolyline"), G::Int(66, 1)}, 10, 0, 0, 0,
                             {G::Int(70, 8 | 4 | 1), G::Int(75, 6)})},
        EntityCase{"polyfaceMesh", "POLYLINE", 0x1D,
                   WithPoint({G::Text(100, "AcDbPolyFaceMesh"), G::Int(66, 1)}, 10, 0, 0, 0,
                             {G::Int(70, 64), G::Int(71, 8), G::Int(72, 6)})},
        EntityCase{"polygonMesh", "POLYLINE", 0x1E,
                   WithPoint({G::Text(100, "AcDbPolygonMesh"), G::Int(66, 1)}, 10, 0, 0, 0,
                             {G::Int(70, 16 | 1), G::Int(75, 8), G::Int(71, 3), G::Int(72, 4),
                              G::Int(73, 6), G::Int(74, 7)})},
        EntityCase{"vertex3d", "VERTEX", 0x0B,
                   WithPoint({G::Text(100, "AcDbVertex"), G::Text(100, "AcDb3dPolylineVertex")}, 10,
                             1, 2, 3, {G::Int(70, 32)})},
        EntityCase{"meshVertex", "VERTEX", 0x0C,
                   WithPoint({G::Text(100, "AcDbVertex"), G::Text(100, "AcDbPolyFaceMeshVertex")},
                             10, 4, 5, 6, {G::Int(70, 64)})},
        EntityCase{"polyfaceVertex", "VERTEX", 0x0D,
                   WithPoint({G::Text(100, "AcDbVertex"), G::Text(100, "AcDbPolyFaceMeshVertex")},
                             10, -1, 0, 9, {G::Int(70, 128 | 64)})},
        EntityCase{"faceRecord", "VERTEX", 0x0E,
                   WithPoint({G::Text(100, "AcDbFaceRecord")}, 10, 0, 0, 0,
                             {G::Int(70, 128), G::Int(71, 1), G::Int(72, -2), G::Int(73, 3),
                              G::Int(74, 0)})}),
    [](const testing::TestParamInfo<EntityCase>& info) { return std::string(info.param.name); });

// A polygon mesh's vertex as a DXF file marks it has the mesh's type.
TEST(DwgEntityWriters, PolygonMeshVertexOfADxfFile)
{
    DwgGroups own{G::Text(100, "AcDbVertex"), G::Text(100, "AcDbPolygonMeshVertex")};
    DwgAddPoint(own, 10, 1, 1, 1);
    DwgAddGroups(own, {G::Int(70, 64)});
    const DwgObjectRecord back = DwgWriteAndRead(DwgTestEntity("VERTEX", own), AcDb::kDHL_1015);
    EXPECT_EQ(back.type, 0x0C);
}

// A light polyline as its class writes it: a constant width, elevation,
// thickness and normal given; widths and a bulge on some vertices only,
// which read back on every vertex up to the last that has them.
TEST(DwgEntityWriters, LwPolylineWithSparseWidthsAndBulges)
{
    DwgGroups given{G::Text(100, "AcDbPolyline"),
                    G::Int(90, 4),
                    G::Int(70, 1 | 128),
                    G::Real(43, 0.25),
                    G::Real(38, 3),
                    G::Real(39, -1),
                    G::Real(10, 0),
                    G::Real(20, 0),
                    G::Real(10, 10),
                    G::Real(20, 0),
                    G::Real(42, 1),
                    G::Real(10, 10),
                    G::Real(20, 10),
                    G::Real(40, 2),
                    G::Real(41, 0.5),
                    G::Real(10, 0),
                    G::Real(20, 10)};
    DwgAddPoint(given, 210, 0, 1, 0);
    DwgGroups expected{G::Text(100, "AcDbPolyline"),
                       G::Int(90, 4),
                       G::Int(70, 1 | 128),
                       G::Real(43, 0.25),
                       G::Real(38, 3),
                       G::Real(39, -1),
                       G::Real(10, 0),
                       G::Real(20, 0),
                       G::Real(40, 0),
                       G::Real(41, 0),
                       G::Real(42, 0),
                       G::Real(10, 10),
                       G::Real(20, 0),
                       G::Real(40, 0),
                       G::Real(41, 0),
                       G::Real(42, 1),
                       G::Real(10, 10),
                       G::Real(20, 10),
                       G::Real(40, 2),
                       G::Real(41, 0.5),
                       G::Real(10, 0),
                       G::Real(20, 10)};
    DwgAddPoint(expected, 210, 0, 1, 0);
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        (void)DwgExpectReadsBack(DwgTestEntity("LWPOLYLINE", given), version, 0x4D, expected);
    }
}

// ---- Curves and faces

INSTANTIATE_TEST_SUITE_P(
    DwgEntityWriters, EntitiesBuiltInCode,
    testing::Values(
        // Raised off the plane, with edges hidden, and flat with none.
        EntityCase{"faceHiddenEdges", "3DFACE", 0x1C,
                   DwgWithPoints({G::Text(100, "AcDbFace")},
                                 {{10, 0, 0, 5}, {11, 1, 0, 5}, {12, 1, 1, 6}, {13, 0, 1, 6}},
                                 {G::Int(70, 1 | 4)})},
        EntityCase{"faceFlat", "3DFACE", 0x1C,
                   DwgWithPoints({G::Text(100, "AcDbFace")},
                                 {{10, 2, 3, 0}, {11, 4, 3, 0}, {12, 4, 4, 0}, {13, 4, 4, 0}},
                                 {G::Int(70, 0)})},
        EntityCase{"trace", "TRACE", 0x20,
                   DwgWithPoints({G::Text(100, "AcDbTrace"), G::Real(39, 2)},
                                 {{10, 0, 0, 1}, {11, 1, 0, 1}, {12, 0, 1, 1}, {13, 1, 1, 1}})},
        EntityCase{
            "ellipseDefaults", "ELLIPSE", 0x23,
            DwgWithPoints({G::Text(100, "AcDbEllipse")}, {{10, 1, 2, 3}, {11, 4, 0, 0}}),
            DwgWithPoints({G::Text(100, "AcDbEllipse")}, {{10, 1, 2, 3}, {11, 4, 0, 0}},
                          {G::Real(40, 1), G::Real(41, 0), G::Real(42, 2 * std::numbers::pi)})},
        // By its fit points, with its tangents.
        EntityCase{
            "splineFitPoints", "SPLINE", 0x24,
            DwgWithPoints(
                {G::Text(100, "AcDbSpline"), G::Int(70, 8), G::Int(71, 3), G::Int(72, 0),
                 G::Int(73, 0), G::Int(74, 3), G::Real(42, 1e-7), G::Real(43, 1e-7),
                 G::Real(44, 0.001)},
                {{12, 1, 0, 0}, {13, 0, 1, 0}, {11, 0, 0, 0}, {11, 5, 5, 0}, {11, 10, 0, 0}})},
        // Rational, closed and periodic, of weights; not in one plane.
        EntityCase{"splineWeighted", "SPLINE", 0x24,
                   DwgGroups{G::Text(100, "AcDbSpline"),
                             G::Int(70, 1 | 2 | 4),
                             G::Int(71, 2),
                             G::Int(72, 7),
                             G::Int(73, 4),
                             G::Int(74, 0),
                             G::Real(42, 1e-9),
                             G::Real(43, 1e-8),
                             G::Real(44, 1e-10),
                             G::Real(40, 0),
                             G::Real(40, 0),
                             G::Real(40, 0),
                             G::Real(40, 0.5),
                             G::Real(40, 1),
                             G::Real(40, 1),
                             G::Real(40, 1),
                             G::Real(10, 0),
                             G::Real(20, 0),
                             G::Real(30, 0),
                             G::Real(41, 1),
                             G::Real(10, 1),
                             G::Real(20, 1),
                             G::Real(30, 1),
                             G::Real(41, 0.5),
                             G::Real(10, 2),
                             G::Real(20, 0),
                             G::Real(30, 3),
                             G::Real(41, 1),
                             G::Real(10, 0),
                             G::Real(20, 3),
                             G::Real(30, -2),
                             G::Real(41, 2)}}),
    [](const testing::TestParamInfo<EntityCase>& info) { return std::string(info.param.name); });

} // namespace
