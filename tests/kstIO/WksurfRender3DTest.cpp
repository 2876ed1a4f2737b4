// The layout's 3D drawing: the floor, the floor-and-wall items, the items
// placed by their link references with their transforms, stretched
// coordinates and materials, the see-through and flat treatments of marked
// items, show-selected mode, and blocks that cannot be drawn.
#include "kstIO/Wksurf.h"

#include "foundation/Matrix.h"
#include "framework/Exception.h"
#include "kstIO/Coordset.h"
#include "kstIO/Delta.h"
#include "kstIO/Drawing.h"
#include "kstIO/FloorAndWallVariant.h"
#include "kstIO/LncRef.h"
#include "kstIO/Mesh.h"
#include "kstIO/ShapePrim2d.h"
#include "kstIO/WksurfScene.h"
#include "render/RenderMaterial.h"
#include "render/RenderTransformCommands.h"
#include "tests/kstIO/ErrorLogFile.h"
#include "tests/kstIO/LayoutTestModel.h"
#include "tests/support/CallLine.h"
#include "tests/support/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace layout_test;

// Keeps the recorded calls whose name, the text before the bracket, is in the list, in their
// recorded order. The whole name must match, so asking for "DrawQuad" does not bring in
// "DrawQuadColored".
std::vector<std::string> Matching(const std::vector<std::string>& calls,
                                  std::initializer_list<const char*> names)
{
    std::vector<std::string> kept;
    for (const std::string& call : calls)
    {
        const std::string name = call.substr(0, call.find('('));
        if (std::find(names.begin(), names.end(), name) != names.end())
            kept.push_back(call);
    }
    return kept;
}

// Reduces each call to its name, so that a test can check the order of calls first and the
// arguments of chosen calls by index afterwards.
std::vector<std::string> Names(const std::vector<std::string>& calls)
{
    std::vector<std::string> names;
    for (const std::string& call : calls)
        names.push_back(call.substr(0, call.find('(')));
    return names;
}

// Gives a pointer the same text as in a recorded call, which lets a test find a material inside a
// recorded primitive set.
std::string PointerText(const void* pointer)
{
    return CallLine::PointerText(pointer);
}

// The tests fill the layout through AddItem, draw it and then read renderer.calls. Calls pile up
// until Clear, so a test that looks at one pass alone clears the recorder before it.
class WksurfRender3DTest : public LayoutTestModel<RecordingRenderer>
{
protected:
    std::vector<std::string> PrimitiveSets() const
    {
        return Matching(renderer.calls, {"DrawPrimitiveSet"});
    }
};

TEST_F(WksurfRender3DTest, ABlockIsPlacedByItsReferenceAndItsTransformWithItsMaterial)
{
    AddItem(1, {CCmtBlock("red", "-1", "tri", 0)}, 10.0, 20.0, 30.0, 90.0);
    renderer.renderFlags = RenderFlag::Lighting | RenderFlag::Texturing;
    layout.Draw3DItems(renderer, 0);

    CMatrix transform;
    transform.SetIdentity();
    // In the layout OpenGL uses, element 14 is the z translation: the transform at index 0, which
    // the block names, moves it by 7 along z.
    transform[14] = 7.0;
    const auto calls =
        Matching(renderer.calls, {"EnableAlpha", "PushMatrix", "PopMatrix", "Translate", "Rotate",
                                  "MultMatrix", "DrawPrimitiveSet", "SetRenderFlags"});
    // Two nested pushes: the outer one holds the placement of the reference, the inner one the
    // block's own transform. The transform therefore acts in the item's turned and moved space.
    ASSERT_EQ(Names(calls),
              (std::vector<std::string>{"EnableAlpha", "PushMatrix", "Translate", "Rotate",
                                        "PushMatrix", "MultMatrix", "DrawPrimitiveSet",
                                        "SetRenderFlags", "PopMatrix", "PopMatrix"}));
    EXPECT_EQ(calls[0], CallLine("EnableAlpha").Arg(false).Str());
    EXPECT_EQ(calls[2], CallLine("Translate").Arg(10.0f).Arg(20.0f).Arg(30.0f).Str());
    EXPECT_EQ(calls[3], CallLine("Rotate").Arg(90.0f).Arg(0.0f).Arg(0.0f).Arg(1.0f).Str());
    EXPECT_EQ(calls[5], CallLine("MultMatrix").Arg(transform).Str());
    // The mesh's own vertices, normals and texture coordinates, drawn as
    // triangles with the red material.
    const std::string& set = calls[6];
    EXPECT_EQ(set, "DrawPrimitiveSet(0, [0, 1, 2], [0, 0, 0, 1, 0, 0, 0, 1, 0], "
                   "[0, 0, 1, 0, 0, 1, 0, 0, 1], [0, 0, 1, 0, 0, 1], 2, false, 0x000000, " +
                       PointerText(Lookup("red")) + ")");
    // The flags come back as they were.
    EXPECT_EQ(calls[7],
              CallLine("SetRenderFlags").Arg(RenderFlag::Lighting | RenderFlag::Texturing).Str());

    // Nothing opaque in the blended pass.
    renderer.Clear();
    layout.Draw3DItems(renderer, 1);
    // Pass 0 draws the opaque blocks and pass 1 the blended ones, so a red block must not turn up
    // a second time.
    EXPECT_TRUE(PrimitiveSets().empty());
}

TEST_F(WksurfRender3DTest, ATransparentMaterialIsDrawnInTheBlendedPassOnly)
{
    AddItem(1, {CCmtBlock("glass", "", "tri", 5)});
    layout.Draw3DItems(renderer, 0);
    EXPECT_TRUE(PrimitiveSets().empty());

    renderer.Clear();
    layout.Draw3DItems(renderer, 1);
    // MultMatrix is watched although none is expected: its absence from the names below shows that
    // an index without a transform leaves the matrix alone.
    const auto calls =
        Matching(renderer.calls, {"EnableAlpha", "SetBlendFunc", "MultMatrix", "DrawPrimitiveSet"});
    // No transform at index 5; blending on before the set.
    ASSERT_EQ(Names(calls), (std::vector<std::string>{"EnableAlpha", "EnableAlpha", "SetBlendFunc",
                                                      "DrawPrimitiveSet"}));
    EXPECT_EQ(calls[1], CallLine("EnableAlpha").Arg(true).Str());
    EXPECT_EQ(calls[2], CallLine("SetBlendFunc")
                            .Arg(BlendFactor::SourceAlpha)
                            .Arg(BlendFactor::OneMinusSourceAlpha)
                            .Str());
    EXPECT_NE(calls[3].find(PointerText(Lookup("glass"))), std::string::npos);
}

TEST_F(WksurfRender3DTest, WithoutTextureCoordinatesTexturingIsOffForTheBlock)
{
    CMesh* mesh = TriangleMesh();
    // Only the texture coordinates go; vertices, normals and indices remain, so the block can
    // still be drawn.
    mesh->m_TexCoords.RemoveAll();
    model->AddMesh("bare", mesh);
    AddItem(1, {CCmtBlock("red", "-1", "bare", 0)});
    renderer.renderFlags = RenderFlag::Lighting | RenderFlag::Texturing;
    layout.Draw3DItems(renderer, 0);
    const auto calls = Matching(renderer.calls, {"SetRenderFlags", "DrawPrimitiveSet"});
    // One more flag change than for a block with texture coordinates: texturing is taken out
    // before the set and the caller's flags are put back after it.
    ASSERT_EQ(Names(calls),
              (std::vector<std::string>{"SetRenderFlags", "DrawPrimitiveSet", "SetRenderFlags"}));
    EXPECT_EQ(calls[0], CallLine("SetRenderFlags").Arg(RenderFlag::Lighting).Str());
    EXPECT_EQ(calls[2],
              CallLine("SetRenderFlags").Arg(RenderFlag::Lighting | RenderFlag::Texturing).Str());
}

TEST_F(WksurfRender3DTest, AStretchedBlockDrawsTheStretchedCoordinatesAndTheirBox)
{
    AddItem(1, {CCmtBlock("red", "wide", "tri", 0)});
    layout.Draw3DItems(renderer, 0);
    const auto sets = PrimitiveSets();
    ASSERT_EQ(sets.size(), 1u);
    // +2 along x: the positive side moves by +1, the negative side by -1.
    EXPECT_NE(sets[0].find("[-1, 0, 0, 2, 0, 0, -1, 1, 0]"), std::string::npos) << sets[0];

    CMesh* mesh = nullptr;
    CDelta* delta = nullptr;
    ASSERT_TRUE(model->LookupMesh("tri", mesh));
    ASSERT_TRUE(model->LookupDelta("wide", delta));
    // Asks for the set by the same delta name, mesh and delta as the drawing did. Its box follows
    // the stretched vertices: x runs from -1 to 2 instead of 0 to 1, while y stays as it was.
    CCoordset* set = layout.GetStretchedCoordset("wide", *mesh, *delta);
    const CRegion3& box = set->GetExtents();
    EXPECT_EQ(box.x.smallest, -1.0);
    EXPECT_EQ(box.x.largest, 2.0);
    EXPECT_EQ(box.y.smallest, 0.0);
    EXPECT_EQ(box.y.largest, 1.0);
}

TEST_F(WksurfRender3DTest, ADeltaNamedMinusOneUsesTheMeshsOwnCoordinates)
{
    // A real delta is stored under this name. If the name were looked up like others, the vertices
    // would come out widened, so the unchanged coordinates show that it means no stretching.
    model->AddDelta("-1", Delta({2.0}));
    AddItem(1, {CCmtBlock("red", "-1", "tri", 0)});
    layout.Draw3DItems(renderer, 0);
    const auto sets = PrimitiveSets();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_NE(sets[0].find("[0, 0, 0, 1, 0, 0, 0, 1, 0]"), std::string::npos) << sets[0];
}

TEST_F(WksurfRender3DTest, BlocksOfOneMeshAndDeltaNameShareOneCoordinateSet)
{
    AddItem(1, {CCmtBlock("red", "wide", "tri", 0)});
    AddItem(2, {CCmtBlock("red", "wide", "tri", 0)});
    layout.Draw3DItems(renderer, 0);
    layout.Draw3DItems(renderer, 0);
    const auto sets = PrimitiveSets();
    // Two items drawn in two passes over the layout give four sets, and their recorded text must
    // agree to the last coordinate.
    ASSERT_EQ(sets.size(), 4u);
    for (const std::string& set : sets)
        EXPECT_EQ(set, sets[0]);

    CMesh* mesh = nullptr;
    CDelta* delta = nullptr;
    ASSERT_TRUE(model->LookupMesh("tri", mesh));
    ASSERT_TRUE(model->LookupDelta("wide", delta));
    CCoordset* first = layout.GetStretchedCoordset("wide", *mesh, *delta);
    // Asking again returns the same object, not an equal copy, so the stretched coordinates are
    // worked out once per mesh and delta name.
    EXPECT_EQ(layout.GetStretchedCoordset("wide", *mesh, *delta), first);
    // The set is the one that was drawn from: its arrays are those in the
    // primitive sets.
    EXPECT_NE(sets[0].find("[-1, 0, 0, 2, 0, 0, -1, 1, 0]"), std::string::npos);
    // Three vertices of three floats each. Element 3 is the x of the second vertex, moved from 1
    // to 2 by its half of the stretch.
    ASSERT_EQ(first->m_Vertices.GetSize(), 9);
    EXPECT_EQ(first->m_Vertices[3], 2.0f);
}

// A desk's top and legs are two meshes stretched by one delta: each is
// drawn from its own stretched vertices, never from the other's.
TEST_F(WksurfRender3DTest, MeshesSharingADeltaNameAreEachStretchedFromTheirOwnVertices)
{
    // A second mesh with four vertices at z = 3 where "tri" has three at z = 0. A coordinate set
    // shared by delta name alone would have the wrong height and no vertex for index 3.
    CMesh* longer = TriangleMesh();
    // Vertices 1 and 3, the ones at x = 1, are on the positive side and move to 2; vertices 0 and
    // 2 move from 0 to -1.
    Set(longer->m_SideMasks, {DWORD{0}, DWORD{1}, DWORD{0}, DWORD{1}});
    Set(longer->m_FixedMasks, {DWORD{0}, DWORD{0}, DWORD{0}, DWORD{0}});
    Set(longer->m_Vertices,
        {0.0f, 0.0f, 3.0f, 1.0f, 0.0f, 3.0f, 0.0f, 1.0f, 3.0f, 1.0f, 1.0f, 3.0f});
    Set(longer->m_Normals,
        {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f});
    Set(longer->m_TexCoords, {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f});
    Set(longer->m_TriangleIndices, {0u, 1u, 2u, 1u, 3u, 2u});
    // The arrays were replaced after TriangleMesh filled them, so the vertex count and the extents
    // have to be brought up to date before the mesh is used.
    longer->UpdateVertexCount();
    longer->ComputeExtents();
    model->AddMesh("top", longer);
    AddItem(1, {CCmtBlock("red", "wide", "tri", 0), CCmtBlock("red", "wide", "top", 0)});

    layout.Draw3DItems(renderer, 0);
    const auto sets = PrimitiveSets();
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_NE(sets[0].find("[-1, 0, 0, 2, 0, 0, -1, 1, 0]"), std::string::npos) << sets[0];
    EXPECT_NE(sets[1].find("[-1, 0, 3, 2, 0, 3, -1, 1, 3, 2, 1, 3]"), std::string::npos) << sets[1];
}

TEST_F(WksurfRender3DTest, ADamagedBlockIsSkippedAndLoggedOnceWhileTheOthersDraw)
{
    // The log may already hold text from other tests. Its length is noted here, and only what
    // comes after it is examined below.
    const std::string before = kstiotest::ReadErrorLog();
    CMesh* broken = TriangleMesh();
    // The mesh has vertices 0 to 2, so index 9 points past its end and the block must not be
    // drawn.
    Set(broken->m_TriangleIndices, {0u, 1u, 9u});
    model->AddMesh("broken", broken);
    // The three items pair up good and bad blocks: four of the six cannot be drawn, for a delta, a
    // mesh, a material and an index. A bad block must not take its neighbour in the same item with
    // it.
    AddItem(11, {CCmtBlock("red", "short", "tri", 0), CCmtBlock("red", "-1", "tri", 0)});
    AddItem(12, {CCmtBlock("red", "-1", "missing", 0), CCmtBlock("nomaterial", "-1", "tri", 0)});
    AddItem(13, {CCmtBlock("red", "-1", "broken", 0), CCmtBlock("glass", "-1", "tri", 0)});

    // Several frames, each with both passes, so that a block reported on every visit would show up
    // in the log more than once.
    for (int frame = 0; frame < 3; ++frame)
    {
        renderer.Clear();
        layout.Render3D(renderer);
        // The good opaque block of item 11 and the glass block of item 13.
        const auto sets = PrimitiveSets();
        ASSERT_EQ(sets.size(), 2u) << "frame " << frame;
        EXPECT_NE(sets[0].find(PointerText(Lookup("red"))), std::string::npos);
        EXPECT_NE(sets[1].find(PointerText(Lookup("glass"))), std::string::npos);
        // Every push has its pop.
        const auto names = Names(renderer.calls);
        // A block given up halfway must not leave its matrix on the stack, or the items after it
        // would be drawn in the wrong place.
        EXPECT_EQ(std::count(names.begin(), names.end(), "PushMatrix"),
                  std::count(names.begin(), names.end(), "PopMatrix"));
    }

    const std::string log = kstiotest::ReadErrorLog().substr(before.size());
    for (const char* part :
         {"item 11, mesh \"tri\" with delta \"short\"", "item 12, mesh \"missing\"",
          "material \"nomaterial\"", "item 13, mesh \"broken\""})
        EXPECT_EQ(kstiotest::CountOccurrences(log, part), 1u) << part << "\n" << log;
    // Four entries in all, one for each bad block. This also rules out extra entries that the
    // texts above would not match.
    EXPECT_EQ(kstiotest::CountOccurrences(log, "CWksurf::Draw3DItems"), 4u) << log;
}

TEST_F(WksurfRender3DTest, WithoutA3DModelTheBlocksAreSkipped)
{
    AddItem(1, {CCmtBlock("red", "-1", "tri", 0)});
    layout.Set3DModel(nullptr);
    // The test's own pointer is cleared along with the layout's, so that nothing later reaches for
    // a model the layout no longer has.
    model = nullptr;
    layout.Render3D(renderer);
    EXPECT_TRUE(PrimitiveSets().empty());
}

TEST_F(WksurfRender3DTest, MarkedItemsGetTheirGhostMaterialInTheTransparentVariant)
{
    AddItem(1, {CCmtBlock("red", "-1", "tri", 0)})->SetMarked(true);
    layout.Draw3DItems(renderer, 0);
    // The opaque pass draws nothing for the marked item, yet the lookup just below already finds
    // its ghost material.
    EXPECT_TRUE(PrimitiveSets().empty());
    CRenderMaterial* ghost = Lookup("red_COLOR");
    ASSERT_NE(ghost, nullptr);
    // The ghost is a separate material: it takes the diffuse colour of "red" but has alpha 0.25
    // and a white colour channel. The checks on "red" further down make sure the original stays
    // opaque, as unmarked items share it.
    EXPECT_EQ(ghost->GetAlpha(), 0.25f);
    EXPECT_TRUE(ghost->IsTransparent());
    EXPECT_EQ(ghost->GetDiffuse(), Lookup("red")->GetDiffuse());
    EXPECT_EQ(ghost->GetChannel(CRenderMaterial::kColorChannel).GetColor(), RGB(255, 255, 255));
    EXPECT_EQ(Lookup("red")->GetAlpha(), 1.0f);
    EXPECT_FALSE(Lookup("red")->IsTransparent());

    renderer.Clear();
    layout.Draw3DItems(renderer, 1);
    const auto sets = PrimitiveSets();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_NE(sets[0].find(PointerText(ghost)), std::string::npos);
    // Made once.
    const int materials = model->GetMaterialCount();
    layout.Render3D(renderer);
    EXPECT_EQ(model->GetMaterialCount(), materials);
    EXPECT_EQ(Lookup("red_COLOR"), ghost);

    // In the solid variant the item keeps its own material.
    SetFloorAndWallVariant(&layout, kFloorAndWallSolid);
    renderer.Clear();
    layout.Draw3DItems(renderer, 0);
    ASSERT_EQ(PrimitiveSets().size(), 1u);
    // The ghost still exists in the model at this point, so the choice of material depends on the
    // current variant and not on whether a ghost was made.
    EXPECT_NE(PrimitiveSets()[0].find(PointerText(Lookup("red"))), std::string::npos);
}

TEST_F(WksurfRender3DTest, TheFlatVariantSquashesMarkedItemsOnly)
{
    AddItem(1, {CCmtBlock("red", "-1", "tri", 0)})->SetMarked(true);
    AddItem(2, {CCmtBlock("red", "-1", "tri", 0)});
    SetFloorAndWallVariant(&layout, kFloorAndWallFlat);
    renderer.renderFlags = RenderFlag::Lighting | RenderFlag::Texturing;
    layout.Draw3DItems(renderer, 0);
    const auto calls = Matching(renderer.calls, {"Scale", "DrawPrimitiveSet", "SetRenderFlags"});
    // The first five calls belong to the marked item: lighting off, squash, draw and flags
    // restored. The unmarked item gives only the last two, with no Scale, so the squashing does
    // not leak into it.
    ASSERT_EQ(Names(calls), (std::vector<std::string>{"SetRenderFlags", "Scale", "DrawPrimitiveSet",
                                                      "SetRenderFlags", "SetRenderFlags",
                                                      "DrawPrimitiveSet", "SetRenderFlags"}));
    EXPECT_EQ(calls[0], CallLine("SetRenderFlags").Arg(RenderFlag::Texturing).Str());
    // Heights shrink to a thousandth, so 30 becomes 0.03. The factor is not zero, which would make
    // the matrix singular.
    EXPECT_EQ(calls[1], CallLine("Scale").Arg(1.0f).Arg(1.0f).Arg(0.001f).Str());
    // The marked item is drawn opaque with its own material, not ghosted.
    EXPECT_NE(calls[2].find(PointerText(Lookup("red"))), std::string::npos);
    // The flat variant does not even create a ghost, so the model gains no material that is not
    // drawn.
    EXPECT_EQ(Lookup("red_COLOR"), nullptr);
}

TEST_F(WksurfRender3DTest, TheFloorLiesUnderTheFloorRectanglePlusFive)
{
    layout.SetFloorExtents(0.0, 0.0, 100.0, 50.0);
    renderer.renderFlags = RenderFlag::Lighting;
    layout.DrawFloor(renderer, 0);
    const auto calls = Matching(renderer.calls, {"SetMaterial", "DrawQuad", "SetRenderFlags"});
    ASSERT_GE(calls.size(), 3u);
    // Lighting was the only flag set, so switching it off for the floor leaves 0.
    EXPECT_EQ(calls[0], CallLine("SetRenderFlags").Arg(0).Str());
    EXPECT_EQ(calls[1], CallLine("SetMaterial").Pointer(&layout.GetFloorMaterial()).Str());
    // The rectangle 0 to 100 by 0 to 50 grows by 5 on each side, to -5 to 105 by -5 to 55, and
    // lies half a unit below zero.
    const CPoint3 corners[4] = {CPoint3(-5, -5, -0.5), CPoint3(105, -5, -0.5),
                                CPoint3(105, 55, -0.5), CPoint3(-5, 55, -0.5)};
    // Texture coordinates are distances from the first corner: 100 + 5 + 5 = 110 along x and 50 +
    // 5 + 5 = 60 along y. The pattern thus keeps its scale whatever the size of the floor.
    const double tex[8] = {0, 0, 110, 0, 110, 60, 0, 60};
    EXPECT_EQ(calls[2], CallLine("DrawQuad")
                            .Points(corners, 4)
                            .Points(static_cast<const CPoint3*>(nullptr), 4)
                            .Values(tex, 8)
                            .Str());

    // The blended pass lays the floor colour at alpha 0.3 over it, the
    // corners the other way round.
    renderer.Clear();
    layout.GetFloorMaterial().SetDiffuse(0.5, 0.25, 1.0);
    layout.DrawFloor(renderer, 1);
    const auto overlay = Matching(renderer.calls, {"SetColor", "DrawQuadColored", "DrawQuad"});
    // The corners above run counterclockwise seen from above; reversing them makes the overlay run
    // clockwise.
    const CPoint3 reversed[4] = {corners[3], corners[2], corners[1], corners[0]};
    ASSERT_EQ(overlay.size(), 2u);
    EXPECT_EQ(overlay[0], CallLine("SetColor").Arg(0.5f).Arg(0.25f).Arg(1.0f).Arg(0.3f).Str());
    EXPECT_EQ(overlay[1], CallLine("DrawQuadColored")
                              .Points(reversed, 4)
                              .Values(static_cast<const double*>(nullptr), 12)
                              .Str());
}

TEST_F(WksurfRender3DTest, ShowSelectedDrawsTheSelectedItemOverItsExtentsPlusFive)
{
    CViewCluster* shown = AddItem(1, {CCmtBlock("red", "-1", "tri", 0)});
    // The item needs plan graphics too, because extents and picking work on the plan. The expected
    // floor below comes from this square, 10 to 30 by 20 to 40, and not from the small 3D
    // triangle.
    shown->GetBucket(RGB(255, 0, 0), 0)
        ->AddTail(std::make_unique<CPoly2d>(
            std::vector<CPoint2>{{10, 20}, {30, 20}, {30, 40}, {10, 40}}));
    shown->GetSelectionBucket()->AddTail(
        std::make_unique<CPoly2d>(std::vector<CPoint2>{{10, 20}, {30, 20}, {30, 40}, {10, 40}}));
    AddItem(2, {CCmtBlock("glass", "-1", "tri", 0)});
    // The extents must exist before the pick, which falls in the middle of the square and selects
    // item 1 only.
    layout.MakeClusterExtents();
    layout.SelectByPick(CPoint2(20, 30));
    ASSERT_TRUE(layout.IsShowSelectedMode());

    layout.Render3D(renderer);
    const auto sets = PrimitiveSets();
    // A full frame with both passes gives one set, so the glass item, which is not selected, is
    // missing from the blended pass as well.
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_NE(sets[0].find(PointerText(Lookup("red"))), std::string::npos);
    const auto quads = Matching(renderer.calls, {"DrawQuad"});
    ASSERT_EQ(quads.size(), 1u);
    // The square grown by 5 on each side: 5 to 35 by 15 to 45. The texture coordinates therefore
    // run to 20 + 10 = 30 both ways.
    const CPoint3 corners[4] = {CPoint3(5, 15, -0.5), CPoint3(35, 15, -0.5), CPoint3(35, 45, -0.5),
                                CPoint3(5, 45, -0.5)};
    const double tex[8] = {0, 0, 30, 0, 30, 30, 0, 30};
    EXPECT_EQ(quads[0], CallLine("DrawQuad")
                            .Points(corners, 4)
                            .Points(static_cast<const CPoint3*>(nullptr), 4)
                            .Values(tex, 8)
                            .Str());
}

TEST_F(WksurfRender3DTest, TheFrameDrawsBothPassesAndRestoresTheFlags)
{
    AddItem(1, {CCmtBlock("red", "-1", "tri", 0), CCmtBlock("glass", "-1", "tri", 0)});
    renderer.renderFlags = RenderFlag::Lighting | RenderFlag::Texturing;
    layout.Render3D(renderer);
    const auto calls =
        Matching(renderer.calls, {"DrawQuad", "DrawQuadColored", "DrawPrimitiveSet"});
    // Opaque floor, opaque block, blended floor, blended block: blending mixes with what is
    // already in the frame, so both opaque parts have to come first.
    ASSERT_EQ(Names(calls), (std::vector<std::string>{"DrawQuad", "DrawPrimitiveSet",
                                                      "DrawQuadColored", "DrawPrimitiveSet"}));
    EXPECT_NE(calls[1].find(PointerText(Lookup("red"))), std::string::npos);
    EXPECT_NE(calls[3].find(PointerText(Lookup("glass"))), std::string::npos);
    ASSERT_GE(renderer.calls.size(), 2u);
    // The frame ends by restoring the caller's flags and then letting go of the material, so
    // neither carries over into what is drawn next. The size check above keeps the index from
    // wrapping below zero.
    EXPECT_EQ(renderer.calls[renderer.calls.size() - 2],
              CallLine("SetRenderFlags").Arg(RenderFlag::Lighting | RenderFlag::Texturing).Str());
    EXPECT_EQ(renderer.calls.back(), CallLine("SetMaterial").Pointer(nullptr).Str());
}

// A floor drawing that marks where it renders itself with a point.
class MarkerDrawing : public IDrawing
{
public:
    void Render3D(IRenderer* pRenderer) override { pRenderer->DrawPoint(CPoint3(4, 4, 4)); }
};

// Lists whose replay says which one ran: a translation by (list, 0, 0).
void SetMarkedLists(CWksurf& layout)
{
    RCXCacheObject lists[3];
    // List 0 translates by 100, list 1 by 101 and list 2 by 102. Going by the cases in the test
    // below, they serve the solid, the transparent and the flat variant in that order.
    for (int i = 0; i < 3; ++i)
        lists[i]->AppendCommand(std::make_unique<XRenderTranslate>(100.0f + i, 0.0f, 0.0f));
    layout.SetFloorAndWallLists(lists[0], lists[1], lists[2], GetFloorAndWallVariant());
}

TEST_F(WksurfRender3DTest, EachVariantReplaysItsFloorAndWallListUnlitAtItsPlace)
{
    SetMarkedLists(layout);
    AddItem(1, {CCmtBlock("red", "-1", "tri", 0)});
    renderer.renderFlags = RenderFlag::Lighting;
    struct Case
    {
        int variant;
        // The x translation expected from the replay, which tells which of the three lists ran.
        float list;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        // Transparent: between the opaque and the blended pass.
        {kFloorAndWallTransparent,
         101.0f,
         {"DrawQuad", "DrawPrimitiveSet", "Translate", "DrawQuadColored"}},
        {kFloorAndWallSolid,
         100.0f,
         {"Translate", "DrawQuad", "DrawPrimitiveSet", "DrawQuadColored"}},
        {kFloorAndWallFlat,
         102.0f,
         {"Translate", "DrawQuad", "DrawPrimitiveSet", "DrawQuadColored"}},
    };
    for (const Case& c : cases)
    {
        SetFloorAndWallVariant(&layout, c.variant);
        renderer.Clear();
        layout.Render3D(renderer);
        // The flag changes are collected only to see which flags are in force when the list
        // starts; they are left out of the order that is compared.
        auto calls = Matching(renderer.calls, {"DrawQuad", "DrawQuadColored", "DrawPrimitiveSet",
                                               "Translate", "SetRenderFlags"});
        // Only the list's translation: the item's own is at 0, 0, 0.
        std::vector<std::string> order;
        std::string listFlags;
        for (std::size_t i = 0; i < calls.size(); ++i)
        {
            if (calls[i] == CallLine("Translate").Arg(0.0f).Arg(0.0f).Arg(0.0f).Str() ||
                Names({calls[i]})[0] == "SetRenderFlags")
                continue;
            order.push_back(Names({calls[i]})[0]);
            if (order.back() == "Translate")
            {
                EXPECT_EQ(calls[i], CallLine("Translate").Arg(c.list).Arg(0.0f).Arg(0.0f).Str());
                // The watched call just before the list's translation is the flag change that
                // applies to it. It must be 0, since lighting was the only flag set.
                listFlags = calls[i - 1];
            }
        }
        EXPECT_EQ(order, c.order) << "variant " << c.variant;
        EXPECT_EQ(listFlags, CallLine("SetRenderFlags").Arg(0).Str()) << "variant " << c.variant;
    }

    // Not in show-selected mode.
    SetFloorAndWallVariant(&layout, kFloorAndWallSolid);
    renderer.Clear();
    layout.DrawFloorAndWallItems(renderer);
    EXPECT_EQ(Matching(renderer.calls, {"Translate"}).size(), 1u);
}

TEST_F(WksurfRender3DTest, TheFloorDrawingIsBlendedInTheTransparentVariantAndSquashedInTheFlat)
{
    layout.SetFloorDrawing(std::make_unique<MarkerDrawing>());
    // The same calls are watched in both variants, so the two sequences below can be compared
    // directly: the flat one adds a second push around the Scale.
    const std::initializer_list<const char*> watched = {
        "EnableAlpha", "DrawPoint", "Scale", "SetClipBox", "PushMatrix", "PopMatrix", "Translate"};
    // In the transparent variant the drawing belongs to the blended pass, so the opaque pass must
    // leave it out.
    layout.DrawFloor(renderer, 0);
    EXPECT_TRUE(Matching(renderer.calls, {"DrawPoint"}).empty());
    renderer.Clear();
    layout.DrawFloor(renderer, 1);
    auto calls = Matching(renderer.calls, watched);
    ASSERT_GE(calls.size(), 8u);
    // The marker's point falls between two EnableAlpha calls, inside the matrix and the clip box
    // set for the drawing. The clip box is removed after the pop, so the overlay that follows is
    // not cut.
    EXPECT_EQ(Names(calls),
              (std::vector<std::string>{"PushMatrix", "Translate", "SetClipBox", "EnableAlpha",
                                        "DrawPoint", "EnableAlpha", "PopMatrix", "SetClipBox",
                                        "EnableAlpha", "EnableAlpha"}));
    EXPECT_EQ(calls[1], CallLine("Translate").Arg(0.0f).Arg(0.0f).Arg(1.0f).Str());
    EXPECT_EQ(calls[3], CallLine("EnableAlpha").Arg(true).Str());
    EXPECT_EQ(calls[7], CallLine("SetClipBox").Pointer(nullptr).Str());

    SetFloorAndWallVariant(&layout, kFloorAndWallFlat);
    renderer.Clear();
    // The passes change places in the flat variant: nothing in the blended pass, the drawing in
    // the opaque one.
    layout.DrawFloor(renderer, 1);
    EXPECT_TRUE(Matching(renderer.calls, {"DrawPoint"}).empty());
    renderer.Clear();
    layout.DrawFloor(renderer, 0);
    calls = Matching(renderer.calls, watched);
    EXPECT_EQ(Names(calls),
              (std::vector<std::string>{"PushMatrix", "Translate", "SetClipBox", "PushMatrix",
                                        "Scale", "EnableAlpha", "DrawPoint", "EnableAlpha",
                                        "PopMatrix", "PopMatrix", "SetClipBox"}));
    EXPECT_EQ(calls[4], CallLine("Scale").Arg(1.0f).Arg(1.0f).Arg(0.001f).Str());
    // Blending is off here because the drawing now belongs to the opaque pass; in the transparent
    // variant the same position in the sequence switched it on.
    EXPECT_EQ(calls[5], CallLine("EnableAlpha").Arg(false).Str());
}

TEST(CoordsetTest, TheBoxSpansTheExtremeVerticesAndChecksTheirIndices)
{
    CCoordset set;
    // Vertices are stored as a flat run of floats, so these three make one vertex at 1, 2, 3.
    set.m_Vertices.Add(1.0f);
    set.m_Vertices.Add(2.0f);
    set.m_Vertices.Add(3.0f);
    // Vertices alone do not give a box: it stays empty until the extreme vertices are named.
    EXPECT_TRUE(set.GetExtents().IsEmpty());
    // Six vertex numbers, one for each end of the box along the three axes. With vertex 0 in each
    // place the box shrinks to that point, so its largest z is 3.
    set.SetExtremeVertices({0, 0, 0, 0, 0, 0});
    EXPECT_EQ(set.GetExtents().z.largest, 3.0);
    CCoordset bad;
    bad.m_Vertices.Add(0.0f);
    bad.m_Vertices.Add(0.0f);
    bad.m_Vertices.Add(0.0f);
    // Index 1 is one past the only vertex. The call stands outside the try block because the index
    // is checked when the box is asked for, not when it is set.
    bad.SetExtremeVertices({0, 0, 0, 1, 0, 0});
    bool threw = false;
    try
    {
        (void)bad.GetExtents();
    }
    catch (CInvalidArgException* e)
    {
        // The exception is thrown as a pointer in the MFC manner, so whoever catches it has to
        // release it with Delete.
        e->Delete();
        threw = true;
    }
    EXPECT_TRUE(threw);
}

TEST(WksurfSceneTest, TheSceneDrawsItsModelAndNothingWithout)
{
    CWksurfScene scene;
    RecordingRenderer renderer;
    scene.Render(renderer, 0);
    EXPECT_TRUE(renderer.calls.empty());
    auto model = std::make_unique<CWksurf>();
    // The raw pointer is taken before the move, which leaves the unique_ptr empty, so that the
    // getter can be checked against it.
    CWksurf* kept = model.get();
    scene.SetWksurf(std::move(model));
    EXPECT_EQ(scene.GetWksurf(), kept);
    scene.Render(renderer, 3);
    const auto names = Names(renderer.calls);
    // One floor quad shows that a single call to Render draws the layout exactly once, even when
    // it holds no items.
    EXPECT_EQ(std::count(names.begin(), names.end(), "DrawQuad"), 1);
    // Passing null takes the model away again, and the getter must then give null instead of the
    // old address.
    scene.SetWksurf(nullptr);
    EXPECT_EQ(scene.GetWksurf(), nullptr);
}

} // namespace
