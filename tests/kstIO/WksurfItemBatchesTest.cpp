// The layout's opaque blocks merged into a few sets for a renderer that keeps
// them on the graphics card: placed as the renderer would place each block,
// one set per material and treatment, and made again whenever the model,
// the variant, the marked state, the selection, show-selected mode or the
// link references change.
#include "kstIO/Wksurf.h"

#include "foundation/Matrix.h"
#include "kstIO/Delta.h"
#include "kstIO/FloorAndWallVariant.h"
#include "kstIO/LncRef.h"
#include "kstIO/Mesh.h"
#include "kstIO/ShapePrim2d.h"
#include "render/GLBufferObject.h"
#include "render/PrimitiveSet.h"
#include "render/RenderMaterial.h"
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

// What a drawn set held, copied while it was drawn.
struct DrawnSet
{
    std::uint32_t type = 0;
    std::vector<std::int32_t> indices;
    std::vector<float> vertices;
    std::vector<float> normals;
    std::vector<float> texCoords;
    // Points to the material that the set named; tests compare it by address with Lookup, so
    // replacing a material under the same name can be told apart.
    const CRenderMaterial* material = nullptr;
    // True when each buffer object given with the set has that set's own array as its source. It
    // is worked out during the draw, from the addresses then in use.
    bool buffersNameTheArrays = false;
};

// A renderer that says it keeps sets on the graphics card, and copies every
// set it is given.
class MergingRenderer : public RecordingRenderer
{
public:
    // The layout's merging depends on this answer: with false, each block is drawn as a set of its
    // own.
    bool DrawsSetsFromBufferObjects() override { return merging; }

    void DrawPrimitiveSet(const XPrimitiveSet& set) override
    {
        DrawnSet drawn;
        drawn.type = set.primitiveType;
        drawn.indices.assign(set.indices, set.indices + set.indexCount);
        drawn.vertices.assign(set.vertices, set.vertices + set.vertexValueCount);
        // Normals and texture coordinates are optional. A null array leaves the copy empty, which
        // is how tests see that a set had none.
        if (set.normals)
            drawn.normals.assign(set.normals, set.normals + set.normalValueCount);
        if (set.texCoords)
            drawn.texCoords.assign(set.texCoords, set.texCoords + set.texValueCount);
        drawn.material = set.material;
        // Compares addresses, not contents: a buffer made from an equal copy of the array does not
        // count.
        const auto names = [](const XGLBufferObject* buffer, const void* data)
        { return buffer != nullptr && buffer->GetSourceData() == data; };
        // Vertices and indices must have a buffer; normals and texture coordinates need one only
        // when the set has them.
        drawn.buffersNameTheArrays = names(set.vertexBuffer, set.vertices) &&
                                     names(set.indexBuffer, set.indices) &&
                                     (!set.normals || names(set.normalBuffer, set.normals)) &&
                                     (!set.texCoords || names(set.texCoordBuffer, set.texCoords));
        sets.push_back(std::move(drawn));
        RecordingRenderer::DrawPrimitiveSet(set);
    }

    // Empties the copied sets together with the recorded calls, so that both describe the same
    // frame. The merging switch is left as it is.
    void Clear()
    {
        RecordingRenderer::Clear();
        sets.clear();
    }

    bool merging = true;
    std::vector<DrawnSet> sets;
};

// Cuts each call at its first bracket and keeps the listed names in the order drawn, repeats
// included.
std::vector<std::string> Names(const std::vector<std::string>& calls,
                               std::initializer_list<const char*> kept)
{
    std::vector<std::string> names;
    for (const std::string& call : calls)
    {
        const std::string name = call.substr(0, call.find('('));
        if (std::find(kept.begin(), kept.end(), name) != kept.end())
            names.push_back(name);
    }
    return names;
}

void ExpectPoints(const std::vector<float>& values, std::initializer_list<float> expected)
{
    // A failed ASSERT leaves only this function, not the test. It must come first, since the loop
    // reads values by the index of the expected ones.
    ASSERT_EQ(values.size(), expected.size());
    std::size_t i = 0;
    for (float value : expected)
    {
        EXPECT_NEAR(values[i], value, 1e-5) << "value " << i;
        ++i;
    }
}

// A model with mesh "tri", materials "red", "green" (opaque) and "glass"
// (transparent), delta "wide" (+2 along x) and transform 0 a translation by
// (0, 0, 7).
class WksurfItemBatchesTest : public LayoutTestModel<MergingRenderer>
{
protected:
    // An item with a plan square (x, y)-(x + 20, y + 20) to be picked by.
    CViewCluster* AddPickableItem(int id, double x, double y)
    {
        CViewCluster* cluster = AddItem(id, {CCmtBlock("red", "-1", "tri", -1)}, x, y);
        // The square is in layout coordinates, so it has to repeat the item's x and y by hand.
        const std::vector<CPoint2> square{{x, y}, {x + 20, y}, {x + 20, y + 20}, {x, y + 20}};
        cluster->GetBucket(RGB(255, 0, 0), 0)->AddTail(std::make_unique<CPoly2d>(square));
        // Picking uses the selection bucket, while the ordinary bucket gives the cluster its
        // extents; the square goes into both.
        cluster->GetSelectionBucket()->AddTail(std::make_unique<CPoly2d>(square));
        return cluster;
    }

    // Draws one frame, pass 0 for opaque blocks and pass 1 for blended ones. The result refers to
    // the renderer's own list, which the next Frame call clears and refills, so a reference kept
    // from an earlier call then shows the new frame.
    const std::vector<DrawnSet>& Frame(int pass = 0)
    {
        renderer.Clear();
        layout.Draw3DItems(renderer, pass);
        return renderer.sets;
    }
};

TEST_F(WksurfItemBatchesTest, BlocksOfOneMaterialAreOneSetPlacedAsEachBlockWouldBe)
{
    // Moved to (10, 20, 30), turned a quarter about z, raised 7 by its
    // transform; the other item only moved, and stretched.
    AddItem(1, {CCmtBlock("red", "-1", "tri", 0)}, 10.0, 20.0, 30.0, 90.0);
    // The delta of 2 is shared between both ends: x 0 becomes -1 and x 1 becomes 2, and the move
    // by 100 gives 99 and 102. For item 1, corner (1, 0, 0) is raised to z 7, turned to (0, 1, 7)
    // and moved to (10, 21, 37).
    AddItem(2, {CCmtBlock("red", "wide", "tri", -1)}, 100.0, 0.0, 0.0, 0.0);
    const auto& sets = Frame();
    ASSERT_EQ(sets.size(), 1u);
    const DrawnSet& set = sets[0];
    EXPECT_EQ(set.type, PrimitiveType::Triangles);
    EXPECT_EQ(set.material, Lookup("red"));
    // The second block's indices 0, 1, 2 are shifted by the three vertices before them.
    EXPECT_EQ(set.indices, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
    ExpectPoints(set.vertices, {10, 20, 37, 10, 21, 37, 9, 20, 37, 99, 0, 0, 102, 0, 0, 99, 1, 0});
    ExpectPoints(set.normals, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1});
    // Two values for each of the six vertices.
    EXPECT_EQ(set.texCoords.size(), 12u);
    EXPECT_TRUE(set.buffersNameTheArrays);

    // Nothing of them in the blended pass.
    EXPECT_TRUE(Frame(1).empty());

    // A renderer that reads the arrays on every draw gets each block alone.
    renderer.merging = false;
    EXPECT_EQ(Frame().size(), 2u);
}

TEST_F(WksurfItemBatchesTest, AQuarterTurnTurnsTheNormalsAndAScaleKeepsThemUpright)
{
    CMesh* wall = TriangleMesh();
    // Facing +x.
    Set(wall->m_Normals, {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f});
    model->AddMesh("wall", wall);
    // Transform 1 stretches x by 4.
    auto* stretch = new CMatrix;
    // Must come before the 4 is written, or it would overwrite it.
    stretch->SetIdentity();
    (*stretch)[0] = 4.0;
    // The fixture has already added transform 0, so this one gets index 1, the number the second
    // item's block names.
    model->AddTransform(stretch);
    AddItem(1, {CCmtBlock("red", "-1", "wall", -1)}, 0.0, 0.0, 0.0, 90.0);
    AddItem(2, {CCmtBlock("green", "-1", "wall", 1)});
    const auto& sets = Frame();
    // Two sets because the materials differ; a different transform alone does not split a set.
    ASSERT_EQ(sets.size(), 2u);
    // Turned to face +y.
    ExpectPoints(sets[0].normals, {0, 1, 0, 0, 1, 0, 0, 1, 0});
    // Stretched along x, the normal still along x (shorter: the renderer
    // makes normals unit length).
    ASSERT_EQ(sets[1].normals.size(), 9u);
    // Only the direction is checked, since the stretch changes the normal's length.
    EXPECT_GT(sets[1].normals[0], 0.0f);
    EXPECT_NEAR(sets[1].normals[1], 0.0f, 1e-6);
    EXPECT_NEAR(sets[1].normals[2], 0.0f, 1e-6);
    ExpectPoints(sets[1].vertices, {0, 0, 0, 4, 0, 0, 0, 1, 0});
}

TEST_F(WksurfItemBatchesTest, EachMaterialHasItsSetAndBlendedBlocksAreDrawnAloneInTheirPass)
{
    AddItem(1, {CCmtBlock("red", "-1", "tri", -1), CCmtBlock("glass", "-1", "tri", -1),
                CCmtBlock("green", "-1", "tri", -1)});
    // Names the materials in the opposite order to item 1. The sets still come in the order in
    // which materials first appear, red before green, each with two triangles, so six indices.
    AddItem(2, {CCmtBlock("green", "-1", "tri", -1), CCmtBlock("red", "-1", "tri", -1)});
    const auto& opaque = Frame();
    ASSERT_EQ(opaque.size(), 2u);
    EXPECT_EQ(opaque[0].material, Lookup("red"));
    EXPECT_EQ(opaque[0].indices.size(), 6u);
    EXPECT_EQ(opaque[1].material, Lookup("green"));
    EXPECT_EQ(opaque[1].indices.size(), 6u);

    // This call refills the list that opaque refers to, so opaque must not be read from here on.
    const auto& blended = Frame(1);
    ASSERT_EQ(blended.size(), 1u);
    EXPECT_EQ(blended[0].material, Lookup("glass"));
    // Drawn as a block of its own, blended.
    EXPECT_EQ(blended[0].indices, (std::vector<std::int32_t>{0, 1, 2}));
    // The blending must be set before the draw, and there must be exactly one draw.
    const auto calls = Names(renderer.calls, {"SetBlendFunc", "DrawPrimitiveSet"});
    EXPECT_EQ(calls, (std::vector<std::string>{"SetBlendFunc", "DrawPrimitiveSet"}));
}

TEST_F(WksurfItemBatchesTest, TheSetsFollowTheSelectionInShowSelectedMode)
{
    // The pick squares cover x 10 to 30 and x 100 to 120, both with y 20 to 40, so each pick below
    // falls into exactly one.
    AddPickableItem(1, 10, 20);
    AddPickableItem(2, 100, 20);
    layout.MakeClusterExtents();
    ASSERT_EQ(Frame().size(), 1u);
    EXPECT_EQ(renderer.sets[0].indices.size(), 6u);

    // (20, 30) lies in the first square. The first pick also switches to show-selected mode,
    // leaving only that item's triangle.
    layout.SelectByPick(CPoint2(20, 30));
    ASSERT_TRUE(layout.IsShowSelectedMode());
    ASSERT_EQ(Frame().size(), 1u);
    ExpectPoints(renderer.sets[0].vertices, {10, 20, 0, 11, 20, 0, 10, 21, 0});

    // Picking the other item too shows both again.
    layout.SelectByPick(CPoint2(110, 30));
    ASSERT_EQ(Frame().size(), 1u);
    EXPECT_EQ(renderer.sets[0].indices.size(), 6u);

    // Only the second one.
    layout.SelectByPick(CPoint2(20, 30));
    ASSERT_EQ(Frame().size(), 1u);
    ExpectPoints(renderer.sets[0].vertices, {100, 20, 0, 101, 20, 0, 100, 21, 0});

    // Everything, then the remembered selection again.
    layout.DisplayAll();
    ASSERT_FALSE(layout.IsShowSelectedMode());
    ASSERT_EQ(Frame().size(), 1u);
    EXPECT_EQ(renderer.sets[0].indices.size(), 6u);
    layout.DisplaySelectedParts();
    ASSERT_TRUE(layout.IsShowSelectedMode());
    ASSERT_EQ(Frame().size(), 1u);
    // DisplayAll kept the selection of the second item alone: one triangle, three indices.
    EXPECT_EQ(renderer.sets[0].indices.size(), 3u);
}

TEST_F(WksurfItemBatchesTest, TheSetsFollowTheVariantAndTheMarkedState)
{
    CViewCluster* marked = AddItem(1, {CCmtBlock("red", "-1", "tri", -1)});
    marked->SetMarked(true);
    AddItem(2, {CCmtBlock("red", "-1", "tri", -1)}, 50.0);
    // Both flags start switched on, so that a flag the flat variant turns off, and its return,
    // show up in the calls.
    renderer.renderFlags = RenderFlag::Lighting | RenderFlag::Texturing;

    // Transparent: the marked item is a ghost, drawn blended on its own.
    ASSERT_EQ(Frame().size(), 1u);
    ExpectPoints(renderer.sets[0].vertices, {50, 0, 0, 51, 0, 0, 50, 1, 0});
    ASSERT_EQ(Frame(1).size(), 1u);
    // The ghost is drawn with a different material, found under the block's material name with
    // "_COLOR" added.
    EXPECT_EQ(renderer.sets[0].material, Lookup("red_COLOR"));

    // Solid: both in one set with their own material.
    SetFloorAndWallVariant(&layout, kFloorAndWallSolid);
    ASSERT_EQ(Frame().size(), 1u);
    EXPECT_EQ(renderer.sets[0].indices.size(), 6u);
    EXPECT_EQ(renderer.sets[0].material, Lookup("red"));
    EXPECT_TRUE(Frame(1).empty());

    // Flat: the marked item apart, unlit and squashed.
    SetFloorAndWallVariant(&layout, kFloorAndWallFlat);
    ASSERT_EQ(Frame().size(), 2u);
    // The vertices stay as they are in the mesh: the squashing is done by the Scale call around
    // the draw and is not worked into the set.
    ExpectPoints(renderer.sets[0].vertices, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    ExpectPoints(renderer.sets[1].vertices, {50, 0, 0, 51, 0, 0, 50, 1, 0});
    const auto calls = Names(
        renderer.calls, {"PushMatrix", "Scale", "SetRenderFlags", "DrawPrimitiveSet", "PopMatrix"});
    // The marked set is enclosed by the matrix and the flag changes, and both are undone before
    // the unmarked set is drawn, so it keeps its height and its lighting.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"PushMatrix", "Scale", "SetRenderFlags", "DrawPrimitiveSet",
                                        "SetRenderFlags", "PopMatrix", "DrawPrimitiveSet"}));
    // Names drops the arguments, so this keeps the whole text of the scale and flag calls for the
    // checks below.
    const auto flags = [&]
    {
        std::vector<std::string> kept;
        for (const std::string& call : renderer.calls)
            if (call.rfind("SetRenderFlags", 0) == 0 || call.rfind("Scale", 0) == 0)
                kept.push_back(call);
        return kept;
    }();
    ASSERT_EQ(flags.size(), 3u);
    // Only z is scaled, by 0.001: a height of 1000 would become 1.
    EXPECT_EQ(flags[0], CallLine("Scale").Arg(1.0f).Arg(1.0f).Arg(0.001f).Str());
    EXPECT_EQ(flags[1], CallLine("SetRenderFlags").Arg(RenderFlag::Texturing).Str());
    EXPECT_EQ(flags[2],
              CallLine("SetRenderFlags").Arg(RenderFlag::Lighting | RenderFlag::Texturing).Str());

    // No longer marked: one set again.
    marked->SetMarked(false);
    // The variant is still flat, but with no marked item there is nothing to set apart.
    ASSERT_EQ(Frame().size(), 1u);
    EXPECT_EQ(renderer.sets[0].indices.size(), 6u);
}

TEST_F(WksurfItemBatchesTest, AReferenceAddedOrMovedAfterAFrameIsInTheNextOne)
{
    AddItem(1, {CCmtBlock("red", "-1", "tri", -1)});
    ASSERT_EQ(Frame().size(), 1u);
    EXPECT_EQ(renderer.sets[0].indices.size(), 3u);

    // The same id again adds a second reference to the existing cluster, not a second cluster; it
    // is reached below as GetLinkRef(1).
    AddItem(1, {CCmtBlock("red", "-1", "tri", -1)}, 5.0);
    ASSERT_EQ(Frame().size(), 1u);
    EXPECT_EQ(renderer.sets[0].indices.size(), 6u);

    // Moves the reference directly, with no call on the layout, which must still notice. The x of
    // 5 is replaced by 0 and y becomes 8.
    layout.GetCluster(0)->GetLinkRef(1)->SetPlacement(0.0, 8.0, 0.0, 0.0);
    ASSERT_EQ(Frame().size(), 1u);
    ExpectPoints(renderer.sets[0].vertices, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 8, 0, 1, 8, 0, 0, 9, 0});

    // A material given again under its name is drawn, not the one it
    // replaced.
    model->AddMaterial("red", Material(0.5f, 0.5f, 0.5f));
    ASSERT_EQ(Frame().size(), 1u);
    // Lookup runs after the replacement, so it gives the new material; a set still holding the old
    // pointer would fail here.
    EXPECT_EQ(renderer.sets[0].material, Lookup("red"));

    // A new model: its meshes.
    auto other = std::make_unique<CMinimal3DDrawInfo>(true);
    CMesh* bigger = TriangleMesh();
    Set(bigger->m_Vertices, {0.0f, 0.0f, 0.0f, 3.0f, 0.0f, 0.0f, 0.0f, 3.0f, 0.0f});
    other->AddMesh("tri", bigger);
    other->AddMaterial("red", Material(1.0f, 0.0f, 0.0f));
    // Taken before the move below empties other. The fixture's pointer has to follow the model
    // that the layout now holds, so that Lookup finds the new materials.
    model = other.get();
    layout.Set3DModel(std::move(other));
    ASSERT_EQ(Frame().size(), 1u);
    // The references outlive the change of model: the second triangle, now with sides of 3, still
    // stands at y 8 and reaches y 11.
    ExpectPoints(renderer.sets[0].vertices,
                 {0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 8, 0, 3, 8, 0, 0, 11, 0});
    EXPECT_EQ(renderer.sets[0].material, Lookup("red"));
}

TEST_F(WksurfItemBatchesTest, DamagedBlocksAreLoggedOnceAndTheOthersMerged)
{
    // The log may already hold entries, so its earlier length is cut off below and only new text
    // is counted.
    const std::string before = kstiotest::ReadErrorLog();
    CMesh* broken = TriangleMesh();
    // The mesh has three vertices, so index 9 points past their end.
    Set(broken->m_TriangleIndices, {0u, 1u, 9u});
    model->AddMesh("broken", broken);
    AddItem(11, {CCmtBlock("red", "-1", "broken", -1), CCmtBlock("red", "-1", "tri", -1)});
    AddItem(12, {CCmtBlock("red", "-1", "missing", -1), CCmtBlock("red", "-1", "tri", -1)});
    for (int frame = 0; frame < 2; ++frame)
    {
        ASSERT_EQ(Frame().size(), 1u);
        // The two sound blocks, one from each item, are still merged: a damaged block drops out
        // alone, not its whole item.
        EXPECT_EQ(renderer.sets[0].indices.size(), 6u);
    }
    // Made again after a change: still logged once.
    layout.GetCluster(0)->SetMarked(true);
    ASSERT_EQ(Frame().size(), 1u);
    const std::string log = kstiotest::ReadErrorLog().substr(before.size());
    EXPECT_EQ(kstiotest::CountOccurrences(log, "item 11, mesh \"broken\""), 1u) << log;
    EXPECT_EQ(kstiotest::CountOccurrences(log, "item 12, mesh \"missing\""), 1u) << log;
}

TEST_F(WksurfItemBatchesTest, AMeshOfSeveralKindsGivesASetForEachKind)
{
    CMesh* mixed = TriangleMesh();
    Set(mixed->m_LineIndices, {0u, 1u});
    // The mesh has only three vertices, so the quad uses the first one twice.
    Set(mixed->m_QuadIndices, {0u, 1u, 2u, 0u});
    model->AddMesh("mixed", mixed);
    AddItem(1, {CCmtBlock("red", "-1", "mixed", -1)});
    AddItem(2, {CCmtBlock("red", "-1", "mixed", -1)}, 10.0);
    const auto& sets = Frame();
    // One set for each kind of primitive, not for each item: lines, then triangles, then quads,
    // each holding both items.
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[0].type, PrimitiveType::Lines);
    EXPECT_EQ(sets[0].indices, (std::vector<std::int32_t>{0, 1, 3, 4}));
    EXPECT_EQ(sets[1].type, PrimitiveType::Triangles);
    EXPECT_EQ(sets[1].indices, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(sets[2].type, PrimitiveType::Quads);
    // The second item's corners 0, 1, 2, 0 are shifted by its three preceding vertices to 3, 4, 5,
    // 3.
    EXPECT_EQ(sets[2].indices, (std::vector<std::int32_t>{0, 1, 2, 0, 3, 4, 5, 3}));
}

TEST_F(WksurfItemBatchesTest, WithoutTextureCoordinatesTexturingIsOffForTheirSet)
{
    CMesh* bare = TriangleMesh();
    bare->m_TexCoords.RemoveAll();
    model->AddMesh("bare", bare);
    // Both blocks have the same material and differ only in having texture coordinates, which is
    // enough to keep them in separate sets.
    AddItem(1, {CCmtBlock("red", "-1", "bare", -1), CCmtBlock("red", "-1", "tri", -1)});
    renderer.renderFlags = RenderFlag::Lighting | RenderFlag::Texturing;
    const auto& sets = Frame();
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_TRUE(sets[0].texCoords.empty());
    EXPECT_EQ(sets[1].texCoords.size(), 6u);
    std::vector<std::string> flags;
    // Flag calls keep their arguments while draws shrink to "draw", so the list shows which flags
    // hold at each draw.
    for (const std::string& call : renderer.calls)
        if (call.rfind("SetRenderFlags", 0) == 0 || call.rfind("DrawPrimitiveSet", 0) == 0)
            flags.push_back(call.substr(0, call.find('(')) == "DrawPrimitiveSet" ? "draw" : call);
    // Texturing goes off before the set without coordinates and comes back before the next one;
    // lighting stays on throughout.
    EXPECT_EQ(
        flags,
        (std::vector<std::string>{
            CallLine("SetRenderFlags").Arg(RenderFlag::Lighting).Str(), "draw",
            CallLine("SetRenderFlags").Arg(RenderFlag::Lighting | RenderFlag::Texturing).Str(),
            "draw"}));
}

} // namespace
