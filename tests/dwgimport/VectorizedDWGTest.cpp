// The vectorized drawing on its own: what the count phases measure, what the
// fill phases write into the regions they laid out, and what reaches the 3D
// and 2D renderers.
#include "dwgimport/VectorizedDWG.h"
#include "tests/dwgimport/VectorizeTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace
{

CRenderMaterial Material(const char* key)
{
    CRenderMaterial material;
    material.SetName(key);
    return material;
}

// Runs the geometry through both 3D phases into one mesh.
template <typename Draw>
void Vectorize3D(VectorizedDWG& drawing, Draw draw)
{
    for (VectorizePhase phase : {kCount3D, kFill3D})
    {
        drawing.SetPhase(phase);
        drawing.SelectMaterialMesh(Material("0|"));
        draw(drawing);
    }
}

template <typename Draw>
void Vectorize2D(VectorizedDWG& drawing, COLORREF color, int weight, bool filled, Draw draw)
{
    for (VectorizePhase phase : {kCount2D, kFill2D})
    {
        drawing.SetPhase(phase);
        drawing.SelectLineSet(color, weight, filled);
        draw(drawing);
    }
}

const AcGePoint3d kTriangle[3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
const AcGePoint3d kOther[3] = {{0, 0, 1}, {0, 3, 1}, {3, 0, 1}};

TEST(VectorizedDWG, AnEmptyDrawingHasEmptyBoundsAndDrawsNothingButRestoresCulling)
{
    VectorizedDWG drawing;
    EXPECT_TRUE(drawing.GetBounds().IsEmpty());
    EXPECT_EQ(drawing.GetBounds().maxX, -DBL_MAX);
    EXPECT_EQ(drawing.GetBounds().minX, DBL_MAX);
    SetKeepingRenderer renderer;
    renderer.cullMode = 2;
    TestRenderServices services;
    drawing.Render(renderer, services, CMatrix::Identity());
    EXPECT_TRUE(renderer.sets.empty());
    EXPECT_EQ(renderer.cullMode, 2);
    EXPECT_EQ(renderer.CallNames(),
              (std::vector<std::string>{"SetCullFace", "PushMatrix", "MultMatrix", "PopMatrix",
                                        "SetCullFace"}));
}

TEST(VectorizedDWG, PolylinesAreCountedThenWrittenAsSegmentsAndGrowTheBoundsOnlyWhileCounted)
{
    VectorizedDWG drawing;
    const AcGePoint3d strip[3] = {{1, 1, 0}, {4, 1, 0}, {4, 5, 2}};
    Vectorize2D(drawing, RGB(255, 0, 0), 25, false,
                [&](VectorizedDWG& d) { d.AddPolyline(3, strip); });
    const LineSet2D& set = drawing.GetLineSets().begin()->second;
    EXPECT_EQ(set.lineVertexCount, 4u);
    EXPECT_EQ(set.linesWritten, 4u);
    EXPECT_EQ(set.SegmentEnds()[1].x, 4.0);
    EXPECT_EQ(set.SegmentEnds()[3].y, 5.0);
    const VectorizedBounds& b = drawing.GetBounds();
    EXPECT_EQ(b.minX, 1.0);
    EXPECT_EQ(b.maxX, 4.0);
    EXPECT_EQ(b.maxY, 5.0);
    EXPECT_EQ(b.maxZ, 2.0);
    // A point written while filling does not move the bounds.
    const AcGePoint3d distant[2] = {{100, 100, 0}, {200, 200, 0}};
    drawing.AddPolyline(2, distant);
    EXPECT_EQ(drawing.GetBounds().maxX, 4.0);
}

TEST(VectorizedDWG, AFillPassThatDrawsMoreThanItsCountDropsTheSurplus)
{
    VectorizedDWG drawing;
    const AcGePoint3d segment[2] = {{0, 0, 0}, {1, 0, 0}};
    drawing.SetPhase(kCount2D);
    drawing.SelectLineSet(0, 0, false);
    drawing.AddPolyline(2, segment);
    drawing.SetPhase(kFill2D);
    drawing.SelectLineSet(0, 0, false);
    for (int i = 0; i < 5; ++i)
        drawing.AddPolyline(2, segment);
    const LineSet2D& set = drawing.GetLineSets().begin()->second;
    EXPECT_EQ(set.linesWritten, 2u);
    EXPECT_EQ(set.size, 2u);
}

TEST(VectorizedDWG, AFillPassThatDrawsMoreTrianglesThanItsCountDropsTheSurplus)
{
    // Counted as one triangle, filled as a batch of three: the first is
    // written, a degenerate one in between is passed over, and the others
    // find no room.
    const AcGePoint3d points[5] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {5, 5, 0}, {7, 7, 0}};
    const std::uint32_t one[3] = {0, 1, 2};
    const std::uint32_t three[9] = {3, 3, 4, 0, 1, 2, 2, 1, 0};
    struct Region
    {
        const char* name;
        VectorizePhase count;
        bool filled;
    };
    for (const Region& region :
         {Region{"2D filled", kCount2D, true}, Region{"2D edges", kCount2D, false},
          Region{"3D", kCount3D, false}})
    {
        VectorizedDWG drawing;
        for (const VectorizePhase phase : {region.count, VectorizePhase(region.count + 1)})
        {
            drawing.SetPhase(phase);
            if (region.count == kCount3D)
                drawing.SelectMaterialMesh(Material("0|"));
            else
                drawing.SelectLineSet(0, 0, region.filled);
            if (phase == region.count)
                drawing.AddTriangles(points, one, 1, nullptr);
            else
                drawing.AddTriangles(points, three, 3, nullptr);
        }
        if (region.count == kCount3D)
        {
            const MaterialMesh& mesh = drawing.GetMeshes().begin()->second;
            EXPECT_EQ(mesh.trianglesWritten, 3u) << region.name;
            EXPECT_EQ(mesh.Positions()[1].x, 2.0f) << region.name;
            EXPECT_EQ(mesh.Normals()[0].z, 1.0f) << region.name;
            continue;
        }
        const LineSet2D& set = drawing.GetLineSets().begin()->second;
        if (region.filled)
        {
            EXPECT_EQ(set.trianglesWritten, 3u) << region.name;
            EXPECT_EQ(set.Corners()[2].y, 2.0) << region.name;
        }
        else
        {
            EXPECT_EQ(set.linesWritten, 6u) << region.name;
            EXPECT_EQ(set.SegmentEnds()[3].x, 0.0) << region.name;
            EXPECT_EQ(set.SegmentEnds()[3].y, 2.0) << region.name;
        }
    }
}

TEST(VectorizedDWG, ADegenerateTriangleAddsNothingInAnyPhase)
{
    VectorizedDWG drawing;
    const AcGePoint3d flat[3] = {{5, 5, 0}, {5, 5, 0}, {9, 9, 0}};
    Vectorize2D(drawing, 0, 0, true,
                [&](VectorizedDWG& d) { d.AddTriangle(flat, 0, 1, 2, nullptr, nullptr); });
    Vectorize3D(drawing, [&](VectorizedDWG& d) { d.AddTriangle(flat, 2, 0, 1, nullptr, nullptr); });
    EXPECT_EQ(drawing.GetLineSets().begin()->second.size, 0u);
    EXPECT_EQ(drawing.GetMeshes().begin()->second.size, 0u);
    EXPECT_TRUE(drawing.GetBounds().IsEmpty());
}

TEST(VectorizedDWG, UnfilledTrianglesBecomeTheirThreeEdgesAndFilledOnesTheirCorners)
{
    VectorizedDWG drawing;
    Vectorize2D(drawing, 1, 0, false,
                [&](VectorizedDWG& d) { d.AddTriangle(kTriangle, 0, 1, 2, nullptr, nullptr); });
    Vectorize2D(drawing, 2, 0, true,
                [&](VectorizedDWG& d) { d.AddTriangle(kTriangle, 0, 1, 2, nullptr, nullptr); });
    const LineSet2D& edges = drawing.GetLineSets().at({1, 0});
    EXPECT_EQ(edges.lineVertexCount, 6u);
    EXPECT_EQ(edges.triangleVertexCount, 0u);
    EXPECT_EQ(edges.SegmentEnds()[5].x, 0.0); // the closing edge ends at p0
    const LineSet2D& filled = drawing.GetLineSets().at({2, 0});
    EXPECT_EQ(filled.triangleVertexCount, 3u);
    EXPECT_EQ(filled.trianglesWritten, 3u);
    EXPECT_EQ(filled.Corners()[1].x, 2.0);
}

TEST(VectorizedDWG, MeshesHoldPositionsThenOneNormalPerVertexThenLineEnds)
{
    VectorizedDWG drawing;
    const AcGePoint3d line[2] = {{0, 0, 0}, {0, 0, 7}};
    Vectorize3D(drawing,
                [&](VectorizedDWG& d)
                {
                    d.AddTriangle(kTriangle, 0, 1, 2, nullptr, nullptr);
                    d.AddPolyline(2, line);
                });
    const MaterialMesh& mesh = drawing.GetMeshes().begin()->second;
    EXPECT_EQ(mesh.size, 2 * 3 + 2u);
    EXPECT_EQ(mesh.Positions()[1].x, 2.0f);
    // The face normal of a counterclockwise triangle in the XY plane.
    EXPECT_EQ(mesh.Normals()[2].z, 1.0f);
    EXPECT_EQ(mesh.LineEnds()[1].z, 7.0f);

    SetKeepingRenderer renderer;
    TestRenderServices services;
    drawing.Render(renderer, services, CMatrix::Identity());
    ASSERT_EQ(renderer.sets.size(), 2u);
    EXPECT_EQ(renderer.sets[0].type, PrimitiveType::Triangles);
    EXPECT_EQ(renderer.sets[0].vertexCount, 3);
    EXPECT_EQ(renderer.sets[0].normals.size(), 3u);
    EXPECT_TRUE(renderer.sets[0].texCoords.empty());
    EXPECT_TRUE(renderer.sets[0].indicesSequential);
    EXPECT_EQ(renderer.sets[0].materialKey, "0|");
    EXPECT_EQ(renderer.sets[1].type, PrimitiveType::Lines);
    EXPECT_EQ(renderer.sets[1].positions[1][2], 7.0f);
    EXPECT_TRUE(renderer.sets[1].normals.empty());
}

TEST(VectorizedDWG, TextureCoordinatesOfAMixedMeshLineUpWithTheirVertices)
{
    // The untextured triangle comes first: its vertices keep (0, 0), and the
    // textured one's pairs sit at its own vertices.
    VectorizedDWG drawing;
    const std::array<double, 2> uv[3] = {{0.1, 0.2}, {0.3, 0.4}, {0.5, 0.6}};
    Vectorize3D(drawing,
                [&](VectorizedDWG& d)
                {
                    d.AddTriangle(kTriangle, 0, 1, 2, nullptr, nullptr);
                    d.AddTriangle(kOther, 0, 1, 2, nullptr, uv);
                });
    SetKeepingRenderer renderer;
    TestRenderServices services;
    drawing.Render(renderer, services, CMatrix::Identity());
    ASSERT_FALSE(renderer.sets.empty());
    const DrawnSet& triangles = renderer.sets[0];
    ASSERT_EQ(triangles.texCoords.size(), 6u);
    EXPECT_EQ(triangles.texCoords[0][0], 0.0f);
    EXPECT_EQ(triangles.positions[3][2], 1.0f);
    EXPECT_FLOAT_EQ(triangles.texCoords[3][0], 0.1f);
    EXPECT_FLOAT_EQ(triangles.texCoords[5][1], 0.6f);
}

TEST(VectorizedDWG, GivenNormalsAreTakenAtTheTrianglesIndices)
{
    VectorizedDWG drawing;
    const AcGeVector3d normals[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
    Vectorize3D(drawing,
                [&](VectorizedDWG& d) { d.AddTriangle(kTriangle, 2, 0, 1, normals, nullptr); });
    const MaterialMesh& mesh = drawing.GetMeshes().begin()->second;
    EXPECT_EQ(mesh.Normals()[0].z, -1.0f);
    EXPECT_EQ(mesh.Normals()[1].x, 1.0f);
}

TEST(VectorizedDWG, LineSetsDrawInTheirColourAndWeightUnderThePlacement)
{
    VectorizedDWG drawing;
    const AcGePoint3d segment[2] = {{0, 0, 0}, {10, 0, 0}};
    for (VectorizePhase phase : {kCount2D, kFill2D})
    {
        drawing.SetPhase(phase);
        drawing.SelectLineSet(RGB(0, 0, 255), 25, false);
        drawing.AddPolyline(2, segment);
        drawing.SelectLineSet(RGB(0, 255, 0), 0, true);
        drawing.AddTriangle(kTriangle, 0, 1, 2, nullptr, nullptr);
    }
    SegmentKeepingRenderer renderer;
    TestRenderServices services;
    services.placement = CMatrix::Translation(5, 5);
    drawing.Render2D(renderer, services);
    ASSERT_EQ(renderer.drawn.size(), 2u);
    // Ordered by colour: green before blue.
    EXPECT_EQ(renderer.drawn[0].color, RGB(0, 255, 0));
    EXPECT_EQ(renderer.drawn[0].corners.size(), 3u);
    EXPECT_EQ(renderer.drawn[1].color, RGB(0, 0, 255));
    EXPECT_DOUBLE_EQ(renderer.drawn[1].inches, 25.0 / 2540.0);
    EXPECT_EQ(renderer.drawn[1].ends[1].x, 10.0);
    const auto names = renderer.CallNames();
    EXPECT_EQ(names.front(), "PushMatrix");
    EXPECT_EQ(names[1], "MultiplyTransform");
    EXPECT_EQ(names.back(), "PopMatrix");

    const COLORREF grey = RGB(127, 127, 127);
    services.overrideColor = &grey;
    SegmentKeepingRenderer overridden;
    drawing.Render2D(overridden, services);
    for (const DrawnSegments& drawn : overridden.drawn)
        EXPECT_EQ(drawn.color, grey);
}

TEST(VectorizedDWG, CollectMaterialsListsEveryMeshMaterialByItsKey)
{
    VectorizedDWG drawing;
    for (VectorizePhase phase : {kCount3D, kFill3D})
    {
        drawing.SetPhase(phase);
        drawing.SelectMaterialMesh(Material("Walls|Oak"));
        drawing.SelectMaterialMesh(Material("0||0000FF"));
    }
    std::map<CString, CRenderMaterial> materials;
    drawing.CollectMaterials(materials);
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(materials.count("Walls|Oak"), 1u);
    EXPECT_EQ(materials.count("0||0000FF"), 1u);
}

TEST(VectorizedDWG, TheSharedIndexArrayCountsUpAndOnlyGrows)
{
    const std::vector<std::int32_t>& indices = SharedIndexArray(1000);
    ASSERT_GE(indices.size(), 1000u);
    for (std::size_t i = 0; i < 1000; ++i)
        ASSERT_EQ(indices[i], static_cast<std::int32_t>(i));
    const std::size_t size = indices.size();
    EXPECT_EQ(SharedIndexArray(10).size(), size);
}

TEST(VectorizedBuffer, AssignGivesZerosWhereverTheStorageComesFrom)
{
    // Sizes below and above the one at which the clearing is shared among
    // threads; storage just let go, full of ones, is the likeliest to be
    // handed out again.
    for (const std::size_t count : {std::size_t{1}, std::size_t{1000}, std::size_t{3} << 20})
    {
        {
            std::vector<Float3> used(count, Float3{1.0f, 1.0f, 1.0f});
        }
        VectorizedBuffer<Float3> buffer;
        buffer.Assign(count);
        ASSERT_EQ(buffer.size(), count);
        std::size_t nonZero = 0;
        for (std::size_t i = 0; i < count; ++i)
            nonZero += buffer.data()[i].x != 0.0f || buffer.data()[i].y != 0.0f ||
                       buffer.data()[i].z != 0.0f;
        EXPECT_EQ(nonZero, 0u) << count;
    }
    VectorizedBuffer<Double2> empty;
    empty.Assign(4);
    empty.Assign(0);
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_EQ(empty.data(), nullptr);
}

} // namespace
