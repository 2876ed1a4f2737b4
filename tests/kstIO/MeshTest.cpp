// CMesh: its stored forms (schemas 1, 2 and 3 and the legacy form of old
// documents) written byte by byte, its extents, the stretched vertex and
// texture positions of chosen cases worked out by hand, and the checks that
// keep every access inside the mesh's arrays, drawing included.
#include "kstIO/Mesh.h"

#include "framework/Archive.h"
#include "kstIO/Delta.h"
#include "kstIO/StoredClasses.h"
#include "render/PrimitiveSet.h"
#include "render/RenderMaterial.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/ThrowsInvalidArg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace
{

using kst::testdoc::ThrowsInvalidArg;

using Bytes = std::vector<std::uint8_t>;
using kst::testdoc::ArchiveFailure;
using kst::testdoc::ByteWriter;
using kst::testdoc::LoadWith;

template <class T, class A>
std::vector<T> Values(const CArray<T, A>& array)
{
    return std::vector<T>(array.GetData(), array.GetData() + array.GetSize());
}

template <class Array, class T>
void Set(Array& array, std::initializer_list<T> values)
{
    array.RemoveAll();
    for (const T& value : values)
        array.Add(value);
}

// The vertex floats of the fixture: (0.1, 0, 0), (2, 1, 0), (-1, 3, 4).
constexpr double kVertices[] = {0.1, 0, 0, 2, 1, 0, -1, 3, 4};

// A mesh body in a schema: one stretch plane along x with bit 0, three
// vertices, one end plane and one scalar (schema 3), normals up, texture
// corners, a point, a line and a triangle.
Bytes MeshBody(int schema)
{
    ByteWriter b;
    b.Count(5).F64(1).F64(0).F64(0).F64(7).F64(8);
    b.Count(1).I32(0);
    b.Count(3).U32(1).U32(0).U32(1);
    b.Count(3).U32(0).U32(0).U32(1);
    if (schema >= 3)
    {
        b.Count(4).F64(0).F64(0).F64(1).F64(5);
        b.Count(1).I32(9);
        b.Count(5).F64(0).F64(1).F64(0).F64(0).F64(100);
        b.Count(1).I32(3);
    }
    const double normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    const double tex[] = {0, 0, 1, 0, 0, 1};
    const auto array = [&](const double* values, std::size_t count)
    {
        b.Count(count);
        for (std::size_t i = 0; i < count; ++i)
        {
            if (schema < 2)
                b.F64(values[i]);
            else
                b.F32(static_cast<float>(values[i]));
        }
    };
    array(kVertices, 9);
    array(normals, 9);
    array(tex, 6);
    b.Count(1).U32(2);
    b.Count(2).U32(0).U32(1);
    b.Count(3).U32(0).U32(1).U32(2);
    b.Count(0);
    b.Count(0);
    return b.Take();
}

Bytes MeshRecord(int schema, const Bytes& body)
{
    ByteWriter b;
    b.ClassRecord(static_cast<std::uint16_t>(schema), "CMesh").Bytes(body);
    return b.Take();
}

class MeshTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterStoredClasses(); }

    static std::unique_ptr<CMesh> Load(const Bytes& bytes)
    {
        std::unique_ptr<CMesh> mesh;
        LoadWith(bytes, [&](CArchive& ar)
                 { mesh.reset(static_cast<CMesh*>(ar.ReadObject(RUNTIME_CLASS(CMesh)))); });
        return mesh;
    }
};

void ExpectFixtureArrays(const CMesh& mesh)
{
    EXPECT_EQ(Values(mesh.m_CSPlanes), (std::vector<double>{1, 0, 0, 7, 8}));
    EXPECT_EQ(Values(mesh.m_CSPlanesTV), (std::vector<int>{0}));
    EXPECT_EQ(Values(mesh.m_SideMasks), (std::vector<DWORD>{1, 0, 1}));
    EXPECT_EQ(Values(mesh.m_FixedMasks), (std::vector<DWORD>{0, 0, 1}));
    EXPECT_EQ(Values(mesh.m_Vertices), (std::vector<float>{0.1f, 0, 0, 2, 1, 0, -1, 3, 4}));
    EXPECT_EQ(Values(mesh.m_Normals), (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(Values(mesh.m_TexCoords), (std::vector<float>{0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(Values(mesh.m_PointIndices), (std::vector<UINT>{2}));
    EXPECT_EQ(Values(mesh.m_LineIndices), (std::vector<UINT>{0, 1}));
    EXPECT_EQ(Values(mesh.m_TriangleIndices), (std::vector<UINT>{0, 1, 2}));
    EXPECT_TRUE(mesh.m_QuadIndices.IsEmpty());
    EXPECT_TRUE(mesh.m_VertexRanges.IsEmpty());
    EXPECT_EQ(mesh.GetVertexCount(), 3);
    // The point comes first: vertex 2 starts every extreme; vertex 0 then
    // has the smallest y and z, vertex 1 the largest x (a tie keeps the
    // earlier vertex).
    EXPECT_EQ(mesh.GetExtremeVertices(), (std::array<int, 6>{2, 0, 0, 1, 2, 2}));
    const CRegion3 extents = mesh.GetExtents();
    EXPECT_EQ(extents.x, CRange(2, -1));
    EXPECT_EQ(extents.y, CRange(3, 0));
    EXPECT_EQ(extents.z, CRange(4, 0));
}

TEST_F(MeshTest, SchemaThreeReadsEndPlanesScalarsAndFloatVertices)
{
    const std::unique_ptr<CMesh> mesh = Load(MeshRecord(3, MeshBody(3)));
    ASSERT_NE(mesh, nullptr);
    ExpectFixtureArrays(*mesh);
    EXPECT_EQ(Values(mesh->m_EPlanes), (std::vector<double>{0, 0, 1, 5}));
    EXPECT_EQ(Values(mesh->m_EPlanesTV), (std::vector<int>{9}));
    EXPECT_EQ(Values(mesh->m_Scalars), (std::vector<double>{0, 1, 0, 0, 100}));
    EXPECT_EQ(Values(mesh->m_ScalarsTV), (std::vector<int>{3}));
    EXPECT_EQ(mesh->getEPlaneInfo(0), (CMesh::EndPlaneInfo{0, 0, 1, 5}));
    EXPECT_EQ(mesh->getScalarInfo(0), (CMesh::ScalarInfo{0, 1, 0, 0, 100}));
    EXPECT_EQ(mesh->getSPlaneInfo(0), (CMesh::PlaneInfo{1, 0, 0, 7, 8}));
}

TEST_F(MeshTest, SchemaTwoHasFloatVerticesAndNoEndPlanesOrScalars)
{
    const std::unique_ptr<CMesh> mesh = Load(MeshRecord(2, MeshBody(2)));
    ASSERT_NE(mesh, nullptr);
    ExpectFixtureArrays(*mesh);
    EXPECT_TRUE(mesh->m_EPlanes.IsEmpty());
    EXPECT_TRUE(mesh->m_ScalarsTV.IsEmpty());
    EXPECT_EQ(mesh->GetScalarCount(), 0);
}

TEST_F(MeshTest, SchemaOneNarrowsItsDoubleVertices)
{
    const std::unique_ptr<CMesh> mesh = Load(MeshRecord(1, MeshBody(1)));
    ASSERT_NE(mesh, nullptr);
    ExpectFixtureArrays(*mesh);
    EXPECT_TRUE(mesh->m_EPlanesTV.IsEmpty());
    EXPECT_TRUE(mesh->m_Scalars.IsEmpty());
}

TEST_F(MeshTest, StoringWritesTheCurrentSchemaField_ByField)
{
    const std::unique_ptr<CMesh> mesh = Load(MeshRecord(3, MeshBody(3)));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(kst::testdoc::StoreWith([&](CArchive& ar) { mesh->Serialize(ar); }), MeshBody(3));
    // An old mesh is written in the current form.
    const std::unique_ptr<CMesh> old = Load(MeshRecord(1, MeshBody(1)));
    ASSERT_NE(old, nullptr);
    old->m_EPlanes.Add(0);
    old->m_EPlanes.Add(0);
    old->m_EPlanes.Add(1);
    old->m_EPlanes.Add(5);
    old->m_EPlanesTV.Add(9);
    Set(old->m_Scalars, {0.0, 1.0, 0.0, 0.0, 100.0});
    old->m_ScalarsTV.Add(3);
    EXPECT_EQ(kst::testdoc::StoreWith([&](CArchive& ar) { old->Serialize(ar); }), MeshBody(3));
}

TEST_F(MeshTest, LegacyFormHasNoExtents)
{
    ByteWriter b;
    b.U16(0x1234);
    b.Count(5).F64(1).F64(0).F64(0).F64(7).F64(8);
    b.Count(1).I32(0);
    b.Count(3).U32(1).U32(0).U32(1);
    b.Count(3).U32(0).U32(0).U32(1);
    b.Count(9);
    for (double value : kVertices)
        b.F64(value);
    b.Count(0).Count(2).F64(0.5).F64(0.25);
    b.Count(1).U32(2).Count(2).U32(0).U32(1).Count(3).U32(0).U32(1).U32(2).Count(0);
    CMesh mesh;
    LoadWith(b.Data(), [&](CArchive& ar) { mesh.ReadLegacy(ar); });
    EXPECT_EQ(Values(mesh.m_Vertices), (std::vector<float>{0.1f, 0, 0, 2, 1, 0, -1, 3, 4}));
    EXPECT_EQ(Values(mesh.m_TexCoords), (std::vector<float>{0.5f, 0.25f}));
    EXPECT_EQ(Values(mesh.m_TriangleIndices), (std::vector<UINT>{0, 1, 2}));
    EXPECT_EQ(mesh.GetVertexCount(), 3);
    EXPECT_EQ(mesh.GetExtremeVertices(), (std::array<int, 6>{-1, -1, -1, -1, -1, -1}));
    EXPECT_TRUE(mesh.GetExtents().IsEmpty());
}

TEST_F(MeshTest, VertexRangesWidenTheExtents)
{
    CMesh mesh;
    Set(mesh.m_Vertices, {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 5.0f, -5.0f, 9.0f});
    mesh.m_PointIndices.Add(0);
    mesh.m_VertexRanges.Add(1);
    mesh.m_VertexRanges.Add(2);
    mesh.ComputeExtents();
    EXPECT_EQ(mesh.GetExtremeVertices(), (std::array<int, 6>{0, 2, 0, 2, 1, 2}));
    const CRegion3 extents = mesh.GetExtents();
    EXPECT_EQ(extents.x, CRange(5, 0));
    EXPECT_EQ(extents.y, CRange(1, -5));
    EXPECT_EQ(extents.z, CRange(9, 0));
}

TEST_F(MeshTest, IndexOutsideTheVerticesIsADamagedDocument)
{
    // The triangle's last corner is vertex 3 of three.
    Bytes body = MeshBody(3);
    ByteWriter tail;
    tail.Count(3).U32(0).U32(1).U32(2).Count(0).Count(0);
    ByteWriter bad;
    bad.Count(3).U32(0).U32(1).U32(3).Count(0).Count(0);
    body.resize(body.size() - tail.Size());
    body.insert(body.end(), bad.Data().begin(), bad.Data().end());
    EXPECT_EQ(ArchiveFailure([&] { (void)Load(MeshRecord(3, body)); }),
              CArchiveException::badIndex);

    // A vertex range beyond the last vertex.
    Bytes ranged = MeshBody(3);
    ranged.resize(ranged.size() - 2);
    ByteWriter range;
    range.Count(2).U32(2).U32(2);
    ranged.insert(ranged.end(), range.Data().begin(), range.Data().end());
    EXPECT_EQ(ArchiveFailure([&] { (void)Load(MeshRecord(3, ranged)); }),
              CArchiveException::badIndex);
}

TEST_F(MeshTest, ArrayCountBeyondTheBytesFailsBeforeAnythingIsMade)
{
    ByteWriter b;
    b.ClassRecord(3, "CMesh").Count(0x7FFFFFFF).F64(1);
    EXPECT_EQ(ArchiveFailure([&] { (void)Load(b.Data()); }), CArchiveException::endOfFile);

    // The same for the double vertices of schema 1.
    ByteWriter wide;
    wide.ClassRecord(1, "CMesh").Count(0).Count(0).Count(0).Count(0).Count(0x10000000).F64(1);
    EXPECT_EQ(ArchiveFailure([&] { (void)Load(wide.Data()); }), CArchiveException::endOfFile);
}

TEST_F(MeshTest, UnknownSchemaIsRefused)
{
    EXPECT_EQ(ArchiveFailure([&] { (void)Load(MeshRecord(4, MeshBody(3))); }),
              CArchiveException::badSchema);
}

// The text that AssertionFailed throws for a failed check.
std::string AssertionText(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const CString& text)
    {
        return text.GetString();
    }
    return {};
}

TEST_F(MeshTest, PlaneAndScalarIndicesAreChecked)
{
    CMesh mesh;
    Set(mesh.m_CSPlanes, {1.0, 0.0, 0.0, 0.0, 0.0});
    Set(mesh.m_CSPlanesTV, {0, 1});
    EXPECT_EQ(AssertionText([&] { (void)mesh.getSPlaneInfo(2); }),
              "kstIO\\mesh(62): Assertion Failed: getSPlaneInfo: idx >= m_CSPlanesTV.GetSize()\n");
    EXPECT_EQ(AssertionText([&] { (void)mesh.getScalarInfo(0); }),
              "kstIO\\mesh(99): Assertion Failed: getScalarInfo: idx >= m_ScalarsTV.GetSize()\n");
    EXPECT_EQ(AssertionText([&] { (void)mesh.getEPlaneInfo(0); }),
              "kstIO\\mesh(80): Assertion Failed: getEPlaneInfo: idx >= m_EPlanesTV.GetSize()\n");
    // The second plane has a bit number but no values.
    EXPECT_TRUE(ThrowsInvalidArg([&] { (void)mesh.getSPlaneInfo(1); }));
}

// Three vertices (0, 0, 0), (1, 1, 1), (2, 2, 2) and one plane along x with
// bit 0: the first on its positive side, the second on its negative side,
// the third fixed.
std::unique_ptr<CMesh> OnePlaneMesh()
{
    auto owned = std::make_unique<CMesh>();
    CMesh& mesh = *owned;
    Set(mesh.m_CSPlanes, {1.0, 0.0, 0.0, 0.0, 0.0});
    Set(mesh.m_CSPlanesTV, {0});
    Set(mesh.m_SideMasks, {DWORD{1}, DWORD{0}, DWORD{1}});
    Set(mesh.m_FixedMasks, {DWORD{0}, DWORD{0}, DWORD{1}});
    Set(mesh.m_Vertices, {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 2.0f, 2.0f, 2.0f});
    Set(mesh.m_TexCoords, {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f});
    mesh.UpdateVertexCount();
    return owned;
}

std::vector<float> Stretched(const CMesh& mesh, std::vector<double> amounts,
                             std::vector<double> scalars = {})
{
    CArray<float, float> out;
    mesh.GetStretchedCoords(static_cast<int>(amounts.size()), amounts, out,
                            static_cast<int>(scalars.size()), scalars);
    return Values(out);
}

TEST_F(MeshTest, NoAmountsLeaveTheVerticesAndTextureAsTheyAre)
{
    const auto owned = OnePlaneMesh();
    const CMesh& mesh = *owned;
    EXPECT_EQ(Stretched(mesh, {0.0}), Values(mesh.m_Vertices));
    EXPECT_EQ(Stretched(mesh, {}), Values(mesh.m_Vertices));
    CArray<float, float> tex;
    const std::vector<double> zero{0.0};
    mesh.GetStretchedTexCoords(1, zero, tex);
    EXPECT_EQ(Values(tex), Values(mesh.m_TexCoords));
    mesh.GetStretchedTexCoords(0, {}, tex);
    EXPECT_EQ(Values(tex), Values(mesh.m_TexCoords));
}

TEST_F(MeshTest, OnePlaneMovesEachSideByHalfTheAmount)
{
    // Amount 10: +5 in x on the positive side, -5 on the negative side, the
    // fixed vertex stays.
    EXPECT_EQ(Stretched(*OnePlaneMesh(), {10.0}), (std::vector<float>{5, 0, 0, -4, 1, 1, 2, 2, 2}));
}

TEST_F(MeshTest, TwoPlanesAddUpPerSideAndFixedMask)
{
    CMesh mesh;
    // Both along y; the second plane's bit number 33 is bit 1.
    Set(mesh.m_CSPlanes, {0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0});
    Set(mesh.m_CSPlanesTV, {0, 33});
    Set(mesh.m_SideMasks, {DWORD{3}, DWORD{1}, DWORD{0}, DWORD{2}, DWORD{3}, DWORD{3}});
    Set(mesh.m_FixedMasks, {DWORD{0}, DWORD{0}, DWORD{0}, DWORD{0}, DWORD{2}, DWORD{0}});
    mesh.m_Vertices.SetSize(18);
    mesh.UpdateVertexCount();
    // Amounts 4 and 6 move by 2 and 3: +2+3, +2-3, -2-3, -2+3; the fifth
    // vertex is fixed for the second plane: +2; the sixth shares the first's
    // masks and its sum.
    EXPECT_EQ(Stretched(mesh, {4.0, 6.0}),
              (std::vector<float>{0, 5, 0, 0, -1, 0, 0, -5, 0, 0, 1, 0, 0, 2, 0, 0, 5, 0}));
}

TEST_F(MeshTest, ScalarsScaleAboutTheirOriginBeforeTheStretch)
{
    CMesh mesh;
    Set(mesh.m_Scalars, {0.0, 1.0, 0.0, 0.0, 100.0});
    Set(mesh.m_ScalarsTV, {0});
    Set(mesh.m_Vertices, {2.0f, 5.0f, 7.0f});
    Set(mesh.m_SideMasks, {DWORD{0}});
    Set(mesh.m_FixedMasks, {DWORD{0}});
    mesh.UpdateVertexCount();
    // 150 of 100: x = 2 x 1.5 = 3; y and z have no factor.
    EXPECT_EQ(Stretched(mesh, {}, {150.0}), (std::vector<float>{3, 5, 7}));
    // A ratio of 0.005 is below 0.01 and changes nothing.
    EXPECT_EQ(Stretched(mesh, {}, {0.5}), (std::vector<float>{2, 5, 7}));

    // Origin 1 for x and y, ratio 2: (2 - 1) x 2 + 1 = 3, (5 - 1) x 2 + 1 = 9;
    // then a second scalar triples x about 0, working on the 3: 9.
    Set(mesh.m_Scalars, {1.0, 1.0, 1.0, 0.0, 100.0, 0.0, 3.0, 0.0, 0.0, 1.0});
    Set(mesh.m_ScalarsTV, {0, 1});
    EXPECT_EQ(Stretched(mesh, {}, {200.0, 1.0}), (std::vector<float>{9, 9, 7}));

    // With a plane as well: scaled to 3, then moved by +5.
    Set(mesh.m_Scalars, {0.0, 1.0, 0.0, 0.0, 100.0});
    Set(mesh.m_ScalarsTV, {0});
    Set(mesh.m_CSPlanes, {1.0, 0.0, 0.0, 0.0, 0.0});
    Set(mesh.m_CSPlanesTV, {0});
    Set(mesh.m_SideMasks, {DWORD{1}});
    EXPECT_EQ(Stretched(mesh, {10.0}, {150.0}), (std::vector<float>{8, 5, 7}));

    // The same through a delta: the plane's amount, then the scalar's value.
    CDelta delta;
    delta.Add(10.0);
    delta.Add(150.0);
    CArray<float, float> out;
    mesh.GetStretchedCoords(delta, out);
    EXPECT_EQ(Values(out), (std::vector<float>{8, 5, 7}));
}

TEST_F(MeshTest, StretchChecksItsAmountsPlanesAndMasks)
{
    const auto owned = OnePlaneMesh();
    const CMesh& mesh = *owned;
    CArray<float, float> out;
    // Fewer amounts than planes asked for.
    const std::vector<double> one{1.0};
    EXPECT_TRUE(ThrowsInvalidArg([&] { mesh.GetStretchedCoords(2, one, out, 0, {}); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { mesh.GetStretchedCoords(1, one, out, 1, {}); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { mesh.GetStretchedTexCoords(2, one, out); }));
    // A delta with fewer values than the mesh's planes and scalars.
    CDelta empty;
    EXPECT_TRUE(ThrowsInvalidArg([&] { mesh.GetStretchedCoords(empty, out); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { mesh.GetStretchedTexCoords(empty, out); }));

    // More planes than the mesh has: the suite's own checks.
    const std::vector<double> two{0.0, 5.0};
    EXPECT_EQ(AssertionText([&] { mesh.GetStretchedCoords(2, two, out, 0, {}); })
                  .rfind("kstIO\\mesh(62)", 0),
              0u);
    const std::vector<double> zeros{0.0, 0.0};
    EXPECT_EQ(AssertionText([&] { mesh.GetStretchedCoords(2, zeros, out, 0, {}); }),
              "kstIO\\mesh(246): Assertion Failed: GetStretchedCoords: a >= "
              "m_CSPlanesTV.GetSize()\n");

    // A vertex without its fixed mask.
    const auto shortOwned = OnePlaneMesh();
    CMesh& short_ = *shortOwned;
    short_.m_FixedMasks.SetSize(1);
    const std::vector<double> ten{10.0};
    EXPECT_TRUE(ThrowsInvalidArg([&] { short_.GetStretchedCoords(1, ten, out, 0, {}); }));
}

// One triangle in the plane z = 0, (0, 0), (10, 0), (0, 10), with texture
// corners (0, 0), (1, 0), (0, 1), and a plane along x with bit 0 whose
// positive side holds the second corner.
std::unique_ptr<CMesh> FlatTriangle()
{
    auto owned = std::make_unique<CMesh>();
    CMesh& mesh = *owned;
    Set(mesh.m_CSPlanes, {1.0, 0.0, 0.0, 0.0, 0.0});
    Set(mesh.m_CSPlanesTV, {0});
    Set(mesh.m_SideMasks, {DWORD{0}, DWORD{1}, DWORD{0}});
    Set(mesh.m_FixedMasks, {DWORD{0}, DWORD{0}, DWORD{0}});
    Set(mesh.m_Vertices, {0.0f, 0.0f, 0.0f, 10.0f, 0.0f, 0.0f, 0.0f, 10.0f, 0.0f});
    Set(mesh.m_TexCoords, {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f});
    Set(mesh.m_TriangleIndices, {DWORD{0}, DWORD{1}, DWORD{2}});
    mesh.UpdateVertexCount();
    return owned;
}

std::vector<float> StretchedTex(const CMesh& mesh, std::vector<double> amounts)
{
    CArray<float, float> out;
    mesh.GetStretchedTexCoords(static_cast<int>(amounts.size()), amounts, out);
    return Values(out);
}

TEST_F(MeshTest, TextureOfATriangleAlongTheStretchShiftsWithItsCorners)
{
    // The line through corner 0 along x meets the edge from corner 1 to
    // corner 2 at corner 1 (Y = 0): texture direction T1 - T0 = (1, 0),
    // model vector P0 - P1 points against x, so the direction turns to
    // (-1, 0); amount 4 gives the shift (-2, 0), added on the negative side
    // and taken off on the positive side.
    EXPECT_EQ(StretchedTex(*FlatTriangle(), {4.0}), (std::vector<float>{-2, 0, 3, 0, -2, 1}));

    // A fixed corner keeps its texture position.
    const auto fixedOwned = FlatTriangle();
    CMesh& fixed = *fixedOwned;
    fixed.m_FixedMasks[2] = 1;
    EXPECT_EQ(StretchedTex(fixed, {4.0}), (std::vector<float>{-2, 0, 3, 0, 0, 1}));
}

TEST_F(MeshTest, TextureOfAnEdgeParallelToTheStretchUsesThatEdge)
{
    // (0, 0), (0, 10), (10, 10): the edge from corner 1 to corner 2 runs
    // along x, so the first pass is parallel: texture direction T2 - T1 =
    // (1, 0), model vector P1 - P2 against x, so (-1, 0) and the shift
    // (-2, 0); corner 2 is on the positive side.
    const auto meshOwned = FlatTriangle();
    CMesh& mesh = *meshOwned;
    Set(mesh.m_Vertices, {0.0f, 0.0f, 0.0f, 0.0f, 10.0f, 0.0f, 10.0f, 10.0f, 0.0f});
    Set(mesh.m_TexCoords, {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f});
    Set(mesh.m_SideMasks, {DWORD{0}, DWORD{0}, DWORD{1}});
    EXPECT_EQ(StretchedTex(mesh, {4.0}), (std::vector<float>{-2, 0, -2, 1, 3, 1}));
}

TEST_F(MeshTest, TextureOfATriangleFacingTheStretchStaysAndChecksItsArrays)
{
    // The triangle in the plane x = 0 faces along the stretch.
    const auto facingOwned = FlatTriangle();
    CMesh& facing = *facingOwned;
    Set(facing.m_Vertices, {0.0f, 0.0f, 0.0f, 0.0f, 10.0f, 0.0f, 0.0f, 0.0f, 10.0f});
    EXPECT_EQ(StretchedTex(facing, {4.0}), Values(facing.m_TexCoords));

    const auto noPlanesOwned = FlatTriangle();
    CMesh& noPlanes = *noPlanesOwned;
    noPlanes.m_CSPlanes.RemoveAll();
    EXPECT_EQ(AssertionText([&] { (void)StretchedTex(noPlanes, {4.0}); }),
              "kstIO\\mesh(390): Assertion Failed: Bad number of splice planes\n\n");

    const auto outsideOwned = FlatTriangle();
    CMesh& outside = *outsideOwned;
    outside.m_TriangleIndices[2] = 3;
    EXPECT_TRUE(ThrowsInvalidArg([&] { (void)StretchedTex(outside, {4.0}); }));
    const auto shortTextureOwned = FlatTriangle();
    CMesh& shortTexture = *shortTextureOwned;
    shortTexture.m_TexCoords.SetSize(4);
    EXPECT_TRUE(ThrowsInvalidArg([&] { (void)StretchedTex(shortTexture, {4.0}); }));
}

// Keeps what each DrawPrimitiveSet was given.
class SetCapture : public RecordingRenderer
{
public:
    struct Drawn
    {
        std::uint32_t type;
        std::vector<std::int32_t> indices;
        const float* vertices;
        const CRenderMaterial* material;
    };

    void DrawPrimitiveSet(const XPrimitiveSet& set) override
    {
        drawn.push_back({set.primitiveType,
                         std::vector<std::int32_t>(set.indices, set.indices + set.indexCount),
                         set.vertices, set.material});
        RecordingRenderer::DrawPrimitiveSet(set);
    }

    std::vector<Drawn> drawn;
};

// Four vertices with normals and texture coordinates, and one array of each
// kind of primitive.
std::unique_ptr<CMesh> DrawableMesh()
{
    auto owned = std::make_unique<CMesh>();
    CMesh& mesh = *owned;
    mesh.m_Vertices.SetSize(12);
    mesh.m_Normals.SetSize(12);
    mesh.m_TexCoords.SetSize(8);
    Set(mesh.m_SideMasks, {DWORD{0}, DWORD{0}, DWORD{0}, DWORD{0}});
    mesh.UpdateVertexCount();
    Set(mesh.m_PointIndices, {DWORD{3}});
    Set(mesh.m_LineIndices, {DWORD{0}, DWORD{1}});
    Set(mesh.m_TriangleIndices, {DWORD{0}, DWORD{1}, DWORD{2}});
    Set(mesh.m_QuadIndices, {DWORD{0}, DWORD{1}, DWORD{2}, DWORD{3}});
    return owned;
}

XPrimitiveSet SetOver(const CMesh& mesh)
{
    XPrimitiveSet set;
    const int count = mesh.GetVertexCount();
    set.Init(PrimitiveType::Triangles, 0, nullptr, 3 * count, mesh.m_Vertices.GetData(),
             static_cast<std::uint32_t>(3 * count), mesh.m_Normals.GetData(),
             static_cast<std::uint32_t>(2 * count), mesh.m_TexCoords.GetData(), 2, false, 0);
    return set;
}

TEST_F(MeshTest, DrawSendsPointsLinesTrianglesAndQuadsInThisOrder)
{
    const auto owned = DrawableMesh();
    const CMesh& mesh = *owned;
    XPrimitiveSet set = SetOver(mesh);
    const CRenderMaterial material;
    set.material = &material;
    SetCapture renderer;
    EXPECT_EQ(mesh.Draw(renderer, set), nullptr);
    ASSERT_EQ(renderer.drawn.size(), 4u);
    EXPECT_EQ(renderer.drawn[0].type, PrimitiveType::Points);
    EXPECT_EQ(renderer.drawn[0].indices, (std::vector<std::int32_t>{3}));
    EXPECT_EQ(renderer.drawn[1].type, PrimitiveType::Lines);
    EXPECT_EQ(renderer.drawn[1].indices, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(renderer.drawn[2].type, PrimitiveType::Triangles);
    EXPECT_EQ(renderer.drawn[2].indices, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(renderer.drawn[3].type, PrimitiveType::Quads);
    EXPECT_EQ(renderer.drawn[3].indices, (std::vector<std::int32_t>{0, 1, 2, 3}));
    for (const auto& drawn : renderer.drawn)
    {
        EXPECT_EQ(drawn.vertices, mesh.m_Vertices.GetData());
        EXPECT_EQ(drawn.material, &material);
    }

    // Empty arrays are left out.
    const auto trianglesOnlyOwned = DrawableMesh();
    CMesh& trianglesOnly = *trianglesOnlyOwned;
    trianglesOnly.m_PointIndices.RemoveAll();
    trianglesOnly.m_LineIndices.RemoveAll();
    trianglesOnly.m_QuadIndices.RemoveAll();
    SetCapture second;
    XPrimitiveSet secondSet = SetOver(trianglesOnly);
    EXPECT_EQ(trianglesOnly.Draw(second, secondSet), nullptr);
    ASSERT_EQ(second.drawn.size(), 1u);
    EXPECT_EQ(second.drawn[0].type, PrimitiveType::Triangles);
}

TEST_F(MeshTest, DrawReportsASetItsIndicesWouldLeaveAndDrawsNothing)
{
    const auto owned = DrawableMesh();
    const CMesh& mesh = *owned;
    const auto faultOf = [&](auto change)
    {
        XPrimitiveSet set = SetOver(mesh);
        change(set);
        SetCapture renderer;
        const char* fault = mesh.Draw(renderer, set);
        if (fault != nullptr)
        {
            EXPECT_TRUE(renderer.calls.empty());
        }
        return fault;
    };
    // Three vertices for indices up to 3.
    EXPECT_NE(faultOf([](XPrimitiveSet& set) { set.vertexValueCount = 9; }), nullptr);
    // Normals and texture coordinates for three vertices only.
    EXPECT_NE(faultOf([](XPrimitiveSet& set) { set.normalValueCount = 9; }), nullptr);
    EXPECT_NE(faultOf([](XPrimitiveSet& set) { set.texValueCount = 6; }), nullptr);
    // More values than the mesh's arrays hold.
    EXPECT_NE(faultOf([](XPrimitiveSet& set) { set.vertexValueCount = 15; }), nullptr);
    EXPECT_NE(faultOf([](XPrimitiveSet& set) { set.texValueCount = 10; }), nullptr);
    // No vertices at all.
    EXPECT_NE(faultOf([](XPrimitiveSet& set) { set.vertices = nullptr; }), nullptr);
    // A mesh without normals or texture coordinates draws.
    EXPECT_EQ(faultOf(
                  [](XPrimitiveSet& set)
                  {
                      set.normals = nullptr;
                      set.texCoords = nullptr;
                  }),
              nullptr);
}

TEST_F(MeshTest, DrawOfAMeshBuiltWithAnIndexOutsideItsVerticesDrawsNothing)
{
    const auto meshOwned = DrawableMesh();
    CMesh& mesh = *meshOwned;
    mesh.m_QuadIndices[3] = 4;
    XPrimitiveSet set = SetOver(mesh);
    SetCapture renderer;
    EXPECT_NE(mesh.Draw(renderer, set), nullptr);
    EXPECT_TRUE(renderer.drawn.empty());
}

TEST_F(MeshTest, AfterADrawAShorterCoordinateSetIsCheckedAgainstTheKeptIndices)
{
    const auto owned = DrawableMesh();
    const CMesh& mesh = *owned;
    {
        XPrimitiveSet set = SetOver(mesh);
        SetCapture renderer;
        ASSERT_EQ(mesh.Draw(renderer, set), nullptr);
        EXPECT_EQ(renderer.drawn.size(), 4u);
    }
    // A stretched copy of three vertices only, for indices up to 3.
    const std::vector<float> shortVertices(9, 0.0f);
    const std::vector<float> shortTexCoords(6, 0.0f);
    XPrimitiveSet shorter = SetOver(mesh);
    shorter.vertices = shortVertices.data();
    shorter.vertexValueCount = 9;
    shorter.texCoords = shortTexCoords.data();
    shorter.texValueCount = 6;
    SetCapture second;
    EXPECT_NE(mesh.Draw(second, shorter), nullptr);
    EXPECT_TRUE(second.drawn.empty());

    // The mesh's own arrays draw again.
    XPrimitiveSet full = SetOver(mesh);
    SetCapture third;
    EXPECT_EQ(mesh.Draw(third, full), nullptr);
    EXPECT_EQ(third.drawn.size(), 4u);
}

TEST_F(MeshTest, ChangedIndexArraysAreLookedThroughAgain)
{
    const auto owned = DrawableMesh();
    CMesh& mesh = *owned;
    {
        XPrimitiveSet set = SetOver(mesh);
        SetCapture renderer;
        ASSERT_EQ(mesh.Draw(renderer, set), nullptr);
    }
    // A longer array, at another address or with another size.
    mesh.m_TriangleIndices.Add(4u);
    {
        XPrimitiveSet set = SetOver(mesh);
        SetCapture renderer;
        EXPECT_NE(mesh.Draw(renderer, set), nullptr);
        EXPECT_TRUE(renderer.drawn.empty());
    }
    mesh.m_TriangleIndices.RemoveAt(mesh.m_TriangleIndices.GetSize() - 1);
    {
        XPrimitiveSet set = SetOver(mesh);
        SetCapture renderer;
        EXPECT_EQ(mesh.Draw(renderer, set), nullptr);
    }
    // Changed in place, told.
    mesh.m_LineIndices[1] = 7;
    mesh.IndicesChanged();
    {
        XPrimitiveSet set = SetOver(mesh);
        SetCapture renderer;
        EXPECT_NE(mesh.Draw(renderer, set), nullptr);
    }
    std::uint32_t largest = 0;
    ASSERT_TRUE(mesh.GetLargestIndex(largest));
    EXPECT_EQ(largest, 7u);
    mesh.m_LineIndices[1] = 1;
    mesh.IndicesChanged();
    ASSERT_TRUE(mesh.GetLargestIndex(largest));
    EXPECT_EQ(largest, 3u);

    const CMesh empty;
    EXPECT_FALSE(empty.GetLargestIndex(largest));
}

} // namespace

namespace
{

// The buffer objects each drawn set names for its indices.
class IndexBufferCapture : public RecordingRenderer
{
public:
    struct Named
    {
        XGLBufferObject* buffer;
        const void* source;
        std::size_t bytes;
        const std::int32_t* indices;
    };

    void DrawPrimitiveSet(const XPrimitiveSet& set) override
    {
        named.push_back({set.indexBuffer,
                         set.indexBuffer ? set.indexBuffer->GetSourceData() : nullptr,
                         set.indexBuffer ? set.indexBuffer->GetSourceBytes() : 0, set.indices});
        RecordingRenderer::DrawPrimitiveSet(set);
    }

    std::vector<Named> named;
};

} // namespace

TEST_F(MeshTest, EachIndexArrayIsDrawnWithABufferObjectNamingIt)
{
    const auto owned = DrawableMesh();
    const CMesh& mesh = *owned;
    XPrimitiveSet set = SetOver(mesh);
    const CRenderMaterial material;
    set.material = &material;
    IndexBufferCapture renderer;
    ASSERT_EQ(mesh.Draw(renderer, set), nullptr);
    ASSERT_EQ(renderer.named.size(), 4u);
    const CUIntArray* arrays[] = {&mesh.m_PointIndices, &mesh.m_LineIndices,
                                  &mesh.m_TriangleIndices, &mesh.m_QuadIndices};
    for (std::size_t i = 0; i < 4; ++i)
    {
        const IndexBufferCapture::Named& named = renderer.named[i];
        ASSERT_NE(named.buffer, nullptr) << i;
        EXPECT_EQ(named.source, arrays[i]->GetData()) << i;
        EXPECT_EQ(named.bytes, arrays[i]->GetSize() * sizeof(UINT)) << i;
        EXPECT_EQ(static_cast<const void*>(named.indices), arrays[i]->GetData()) << i;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(named.buffer, renderer.named[j].buffer) << "one buffer per array";
    }
    // The set goes back to its caller naming no index buffer of the mesh.
    EXPECT_EQ(set.indexBuffer, nullptr);

    // The mesh's own arrays are named by its buffers as they are now.
    EXPECT_EQ(mesh.GetVertexBuffer().GetSourceData(), mesh.m_Vertices.GetData());
    EXPECT_EQ(mesh.GetVertexBuffer().GetSourceBytes(), 12 * sizeof(float));
    EXPECT_EQ(mesh.GetNormalBuffer().GetSourceData(), mesh.m_Normals.GetData());
    EXPECT_EQ(mesh.GetTexCoordBuffer().GetSourceBytes(), 8 * sizeof(float));
    EXPECT_NE(&mesh.GetVertexBuffer(), &mesh.GetNormalBuffer());
}
