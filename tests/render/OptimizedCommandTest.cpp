// Optimized commands and their shared table: stored forms of schemas 1 and 2,
// the flags derived for the first form, the conversion of its raw material
// records, drawing and colour overrides.

#include "foundation/Point3.h"
#include "render/OptimizedCommandInfo.h"
#include "render/RenderOptimizedCommand.h"
#include "render/RenderStateCommands.h"
#include "tests/render/MaterialLoggingRenderer.h"
#include "tests/render/RenderArchiveHelpers.h"
#include "tests/render/RenderFixtures.h"
#include "tests/support/ThrowsInvalidArg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using kst::rendertest::MaterialLoggingRenderer;
using kst::testdoc::ByteWriter;
using Calls = std::vector<std::string>;

// A table of one triangle with normals and no texture coordinates, drawn in
// translucent red.
OptimizedCommandInfo* RedTriangleTable()
{
    // The table is passed as a raw pointer to the commands, which share it and keep it until the
    // last of them goes, so the tests do not delete it.
    auto* table = new OptimizedCommandInfo;
    // Becomes material 0, the index the commands in the tests name.
    table->FindOrAddMaterial(CRenderMaterial(1.0f, 0.0f, 0.0f, 0.5f));
    const CPoint3 points[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (const CPoint3& point : points)
        table->SetNormal({0, 0, 1}, table->AddVertex(point));
    for (std::uint32_t vertex : {0u, 1u, 2u})
        table->AddIndex(vertex);
    return table;
}

// Appends the part of a stored table that follows its materials: vertices, normals, indices and
// texture coordinates, each as a count and its values. It returns the writer so that calls can be
// chained.
ByteWriter& TriangleArrays(ByteWriter& w, int normalFloats,
                           std::initializer_list<std::uint32_t> indices)
{
    w.Count(9);
    for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f})
        w.F32(v);
    w.Count(normalFloats);
    // Every third value is 1, so the normals are (0, 0, 1). A count of 6 instead of 9 leaves the
    // third vertex without one.
    for (int i = 0; i < normalFloats; ++i)
        w.F32(i % 3 == 2 ? 1.0f : 0.0f);
    w.Count(indices.size());
    for (std::uint32_t index : indices)
        w.U32(index);
    return w.Count(0);
}

// The expected log line for the whole triangle. Texture coordinates are null because the command
// is flagged as having none, even where its table holds some.
const char kRedTriangleDrawn[] =
    "DrawPrimitiveSet(0, [0, 1, 2], [0, 0, 0, 1, 0, 0, 0, 1, 0], [0, 0, 1, 0, 0, 1, 0, 0, 1], "
    "null, 2, false) material {diffuse 1 0 0, ambient 0.25 0 0, alpha 0.5}";

class OptimizedCommandTest : public ::testing::Test
{
protected:
    void SetUp() override { kst::rendertest::RegisterClassesOnce(); }

    // Uses a fresh renderer per call, so the lines returned belong to this one execution.
    static Calls Replay(IRenderCommand& command)
    {
        MaterialLoggingRenderer renderer;
        command.Execute(&renderer);
        return renderer.Lines();
    }
};

// The table is written inside the command's record, ahead of the command's own fields, and the
// comparison is byte for byte.
TEST_F(OptimizedCommandTest, StoresItsTableInFullThenItsRange)
{
    const XRenderOptimizedCommand command(RedTriangleTable(), 0, 0, 3, 0, true, false);
    ByteWriter w;
    w.ClassRecord(2, "XRenderOptimizedCommand");
    w.ClassRecord(2, "OptimizedCommandInfo").Count(1);
    kst::rendertest::PlainMaterialRecord(w, {1, 0, 0}, {0.25, 0, 0}, 0.5f);
    TriangleArrays(w, 9, {0, 1, 2});
    // Material index, first index, index count and set type, then one byte each for normals and
    // texture coordinates.
    w.I32(0).I32(0).I32(3).I32(0).U8(1).U8(0);
    EXPECT_EQ(kst::rendertest::StoreObject(&command), w.Data());
}

TEST_F(OptimizedCommandTest, LoadsSchema2AndDrawsItsRangeAsOnePrimitiveSet)
{
    ByteWriter w;
    w.ClassRecord(2, "XRenderOptimizedCommand");
    w.ClassRecord(2, "OptimizedCommandInfo").Count(1);
    kst::rendertest::PlainMaterialRecord(w, {1, 0, 0}, {0.25, 0, 0}, 0.5f);
    TriangleArrays(w, 9, {0, 1, 2});
    w.I32(0).I32(0).I32(3).I32(0).U8(1).U8(0);
    const auto command = kst::rendertest::LoadObject<XRenderOptimizedCommand>(w.Take());
    ASSERT_NE(command, nullptr);
    // Comparing the full list also shows that a single call was made for the range.
    EXPECT_EQ(Replay(*command), Calls{kRedTriangleDrawn});
    // The texture coordinates were grown to two per vertex on loading.
    EXPECT_EQ(command->GetTable()->GetTexCoords().size(), 6u);
}

// A command of the first stored form over a table whose normals cover the
// first normalFloats / 3 vertices.
std::vector<std::uint8_t> Schema1Command(int normalFloats, const kst::rendertest::OldMaterial& m)
{
    // Differs from schema 2 in the old material record and in ending after the set type: the two
    // flag bytes are absent and have to be derived on loading.
    ByteWriter w;
    w.ClassRecord(1, "XRenderOptimizedCommand");
    w.ClassRecord(1, "OptimizedCommandInfo").Count(1);
    kst::rendertest::OldMaterialRecord(w, m);
    TriangleArrays(w, normalFloats, {0, 1, 2});
    w.I32(0).I32(0).I32(3).I32(0);
    return w.Take();
}

TEST_F(OptimizedCommandTest, Schema1FlagsComeFromWhatTheTableCovers)
{
    const kst::rendertest::OldMaterial m;
    const auto covered = kst::rendertest::LoadObject<XRenderOptimizedCommand>(Schema1Command(9, m));
    ASSERT_NE(covered, nullptr);
    EXPECT_TRUE(covered->HasNormals());
    // Texture coordinates always cover every vertex once the table is read.
    EXPECT_TRUE(covered->HasTexCoords());

    // Six values cover two of the three vertices, and partial cover counts as no normals.
    const auto shortNormals =
        kst::rendertest::LoadObject<XRenderOptimizedCommand>(Schema1Command(6, m));
    ASSERT_NE(shortNormals, nullptr);
    EXPECT_FALSE(shortNormals->HasNormals());
    EXPECT_TRUE(shortNormals->HasTexCoords());
}

TEST_F(OptimizedCommandTest, RawMaterialRecordsCarryTheirColoursOverToWholeBytes)
{
    kst::rendertest::OldMaterial m;
    // Makes channel 1 something other than a colour value, so its 0x123456 must not be carried
    // over.
    m.channelKinds[1] = 0;
    m.channelColors[0] = 0x0000FF;
    m.channelColors[1] = 0x123456;
    m.channelColors[2] = 0x00FF00;
    m.diffuse = {0.5, 0.2, 1.0};
    m.ambient = {0.11, 0.0, 1.5};
    m.specular = {1.0, 1.0, 1.0};
    m.emission = {0.0, 0.004, 0.0};
    m.shininess = 30.0;
    m.alpha = 0.25f;
    m.colorTriple = {0.5, 0.5, 0.5};
    m.transparent = true;
    const auto command = kst::rendertest::LoadObject<XRenderOptimizedCommand>(Schema1Command(9, m));
    ASSERT_NE(command, nullptr);
    ASSERT_EQ(command->GetTable()->GetMaterialCount(), 1u);
    const CRenderMaterial& material = command->GetTable()->GetMaterial(0);

    // Each component x 255 + 0.5, truncated, low 8 bits, / 255.
    EXPECT_EQ(material.GetDiffuse(), (MaterialColor{128 / 255.0, 51 / 255.0, 1.0}));
    // 0.11 gives 28.55 and so 28. The out-of-range 1.5 gives 383, whose low 8 bits are 127: it
    // wraps and is not held at 255.
    EXPECT_EQ(material.GetAmbient(), (MaterialColor{28 / 255.0, 0.0, 127 / 255.0}));
    EXPECT_EQ(material.GetSpecular(), (MaterialColor{1.0, 1.0, 1.0}));
    EXPECT_EQ(material.GetEmission(), (MaterialColor{0.0, 1 / 255.0, 0.0}));
    EXPECT_EQ(material.GetColorTriple(), (MaterialColor{128 / 255.0, 128 / 255.0, 128 / 255.0}));
    // Shininess and alpha are not colours and come over without rounding to bytes.
    EXPECT_EQ(material.GetShininess(), 30.0);
    EXPECT_EQ(material.GetAlpha(), 0.25f);
    EXPECT_TRUE(material.IsTransparent());
    // Only colour-value channels are carried over.
    EXPECT_EQ(material.GetChannel(0).GetColor(), 0x0000FFu);
    EXPECT_EQ(material.GetChannel(1).GetColor(), 0u);
    EXPECT_EQ(material.GetChannel(2).GetColor(), 0x00FF00u);
}

TEST_F(OptimizedCommandTest, AnOverrideOfTheMaterialsOwnColourKeepsTheMaterial)
{
    XRenderOptimizedCommand command(RedTriangleTable(), 0, 0, 3, 0, true, false);
    XRenderColor red(RGB(255, 0, 0));
    // The command resolves to itself, and with an equal diffuse colour no second material is
    // added.
    EXPECT_EQ(command.ResolveOverride(&red), &command);
    EXPECT_EQ(command.GetMaterialIndex(), 0);
    EXPECT_EQ(command.GetTable()->GetMaterialCount(), 1u);
}

TEST_F(OptimizedCommandTest, AnotherOverrideColourSwitchesMaterialsAndRemovingItRestores)
{
    XRenderOptimizedCommand command(RedTriangleTable(), 0, 0, 3, 0, true, false);
    XRenderColor blue(RGB(0, 0, 255));
    command.ResolveOverride(&blue);
    // The blue material is appended to the shared table as index 1, while the recorded index 0 is
    // saved for the way back.
    EXPECT_EQ(command.GetMaterialIndex(), 1);
    EXPECT_EQ(command.GetSavedMaterialIndex(), 0);
    // The new material takes over the alpha of 0.5 from the recorded one, but its ambient is a
    // grey 0.25, not a tint of the blue.
    EXPECT_EQ(Replay(command), Calls{"DrawPrimitiveSet(0, [0, 1, 2], [0, 0, 0, 1, 0, 0, 0, 1, 0], "
                                     "[0, 0, 1, 0, 0, 1, 0, 0, 1], null, 2, false) material "
                                     "{diffuse 0 0 1, ambient 0.25 0.25 0.25, alpha 0.5}"});

    // The stored form keeps the recorded material.
    const auto stored = kst::rendertest::RoundTrip(command);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetMaterialIndex(), 0);

    // The same colour again finds the material made for it.
    XRenderColor blueAgain(RGB(0, 0, 255));
    // Looking up the existing material keeps the table at two entries, so repeated overrides do
    // not make it grow.
    command.ResolveOverride(&blueAgain);
    EXPECT_EQ(command.GetMaterialIndex(), 1);
    EXPECT_EQ(command.GetTable()->GetMaterialCount(), 2u);

    command.ResolveOverride(nullptr);
    EXPECT_EQ(command.GetMaterialIndex(), 0);
    EXPECT_EQ(Replay(command), Calls{kRedTriangleDrawn});
    EXPECT_EQ(kst::rendertest::RoundTrip(command)->GetMaterialIndex(), 0);
}

// The table has one material, so index 3 is invalid. Both drawing and resolving throw, and the
// empty call list shows that the check comes before anything reaches the renderer.
TEST_F(OptimizedCommandTest, AMaterialIndexOutsideTheTableIsAnInvalidArgument)
{
    XRenderOptimizedCommand command(RedTriangleTable(), 3, 0, 3, 0, true, false);
    MaterialLoggingRenderer renderer;
    using kst::testdoc::ThrowsInvalidArg;
    EXPECT_TRUE(ThrowsInvalidArg([&] { command.Execute(&renderer); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { command.ResolveOverride(nullptr); }));
    EXPECT_TRUE(renderer.calls.empty());
}

TEST_F(OptimizedCommandTest, ARangeOutsideTheTablesIndicesDrawsNothing)
{
    struct Case
    {
        int first;
        int count;
    };
    // With three indices, 1+3 and 3+1 both end at 4, one past the end; the other two have a
    // negative start or count. Unlike a bad material index, these are skipped without an
    // exception.
    for (const Case c : {Case{1, 3}, Case{3, 1}, Case{-1, 2}, Case{0, -1}})
    {
        XRenderOptimizedCommand command(RedTriangleTable(), 0, c.first, c.count, 0, true, false);
        EXPECT_TRUE(Replay(command).empty()) << c.first << "+" << c.count;
    }
    // A range that ends exactly at the last index is still valid.
    XRenderOptimizedCommand whole(RedTriangleTable(), 0, 0, 3, 0, true, false);
    EXPECT_EQ(Replay(whole), Calls{kRedTriangleDrawn});
}

TEST_F(OptimizedCommandTest, CommandsSharingATableStoreItOnceAndShareItAgainWhenLoaded)
{
    OptimizedCommandInfo* table = RedTriangleTable();
    const XRenderOptimizedCommand first(table, 0, 0, 3, 0, true, false);
    const XRenderOptimizedCommand second(table, 0, 1, 2, 2, false, false);
    // Both commands go through one archive, which writes an object once and refers back to it when
    // the same pointer comes again.
    const auto bytes = kst::rendertest::StoreWith([&](CArchive& ar) { ar << &first << &second; });
    std::unique_ptr<CObject> loadedFirst;
    std::unique_ptr<CObject> loadedSecond;
    // Both reads must use the same archive as well, since the second command finds its table
    // through what the first has loaded.
    kst::rendertest::LoadWith(bytes,
                              [&](CArchive& ar)
                              {
                                  loadedFirst.reset(ar.ReadObject(nullptr));
                                  loadedSecond.reset(ar.ReadObject(nullptr));
                              });
    const auto* a = dynamic_cast<XRenderOptimizedCommand*>(loadedFirst.get());
    const auto* b = dynamic_cast<XRenderOptimizedCommand*>(loadedSecond.get());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetTable(), b->GetTable());
    // The table stays until its last holder goes, whichever that is.
    loadedFirst.reset();
    EXPECT_EQ(b->GetTable()->GetIndices().size(), 3u);
}

} // namespace
