// Primitive sets, the transparency queue, picking, lights and materials of
// the OpenGL renderer.

#include "render/OpenGLRenderer.h"

#include "render/Light.h"
#include "render/HitTestRecord.h"
#include "render/OptimizedCommandInfo.h"
#include "render/PrimitiveSet.h"
#include "render/RenderMaterial.h"
#include "render/RenderOptimizedCommand.h"
#include "tests/render/GLTestSupport.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// Pixels read back from a frame compare as packed values with red in the high byte and blue in the
// low byte, so a material of (1, 0, 0) must read exactly 0xFF0000.
constexpr unsigned kRed = 0xFF0000u;
constexpr unsigned kBlue = 0x0000FFu;
constexpr unsigned kBlack = 0x000000u;

// One unit equals one pixel because the test windows are 64 by 64. Vertex 16 therefore lies at
// pixel 16, and the middle of the square is read at (32, 32).
void PixelOrtho(IRenderer& renderer)
{
    renderer.SetOrtho(0.0f, 64.0f, 0.0f, 64.0f);
}

// The square 16..48 in pixel units at depth z, as four vertices, with
// normals towards the viewer and texture coordinates 0..1.
struct SquareArrays
{
    // Four vertices give 12 vertex values, 12 normal values and 8 texture values. The highest
    // usable index is 3, which the tests of bad sets rely on.
    explicit SquareArrays(float z = 0.0f)
        : vertices{16, 16, z, 48, 16, z, 48, 48, z, 16, 48, z},
          normals{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, texCoords{0, 0, 1, 0, 1, 1, 0, 1}
    {
    }
    std::vector<float> vertices;
    std::vector<float> normals;
    std::vector<float> texCoords;
};

// The set points at the caller's index vector, which must outlive it.
XPrimitiveSet MakeSet(std::uint32_t type, const std::vector<std::int32_t>& indices,
                      const SquareArrays& arrays, const CRenderMaterial* material)
{
    // The counts handed over are numbers of single values, not of vertices: 12 for the square's
    // positions rather than 4. The 2 is the number of texture values per vertex.
    XPrimitiveSet set;
    set.Init(type, static_cast<std::int32_t>(indices.size()), indices.data(),
             static_cast<std::int32_t>(arrays.vertices.size()), arrays.vertices.data(),
             static_cast<std::uint32_t>(arrays.normals.size()), arrays.normals.data(),
             static_cast<std::uint32_t>(arrays.texCoords.size()), arrays.texCoords.data(), 2, false,
             0);
    // The set holds a plain pointer and does not own the material. The caller's material has to
    // live until the frame is finished, since a transparent set may be drawn only at its end.
    set.material = material;
    return set;
}

// Holds one 64 by 64 window and its renderer for the length of a test. The third constructor
// argument turns on the sorting of transparent sets; the transparency test builds a second window
// with it off to compare.
class OpenGLRendererSetsTest : public ::testing::Test
{
protected:
    // The fixture's members are built before SetUp runs, so the window has already been attempted
    // here. A fatal failure in SetUp keeps the test body from running on a renderer that is not
    // ready.
    void SetUp() override
    {
        gltest::RequireDisplay();
        ASSERT_TRUE(target.Ready()) << gltest::ReadErrorLog();
    }

    gltest::RendererOnWindow target{64, 64, true};
    // Bound to a part of target, so it has to stay declared after it: members are initialised in
    // the order of declaration.
    COpenGLRenderer& renderer = target.renderer;
};

} // namespace

// Draws the same square through each type and probes the middle, the bottom edge and the number of
// red pixels, which together tell filled shapes, outlines and dots apart.
TEST_F(OpenGLRendererSetsTest, EachSetTypeDrawsItsPrimitives)
{
    const SquareArrays square;
    CRenderMaterial material(1.0f, 0.0f, 0.0f, 1.0f);
    struct Case
    {
        const char* name;
        std::uint32_t type;
        std::vector<std::int32_t> indices;
        bool centre;       // the square's middle
        bool bottomEdge;   // on the edge from vertex 0 to 1
        int minimumPixels; // red pixels at least
    };
    // A filled square covers 32 x 32 = 1024 pixels, so 1000 leaves a little room at the edges. The
    // strip needs the order 0, 1, 3, 2: its triangles 0-1-3 and 1-3-2 fill the square, while 0, 1,
    // 2, 3 would leave a quarter of it empty. The lines join 0-1 and 2-3, about 32 pixels each,
    // and miss the middle.
    const Case cases[] = {
        {"triangles", PrimitiveType::Triangles, {0, 1, 2, 0, 2, 3}, true, true, 1000},
        {"quads", PrimitiveType::Quads, {0, 1, 2, 3}, true, true, 1000},
        {"strip", PrimitiveType::TriangleStrip, {0, 1, 3, 2}, true, true, 1000},
        {"fan", PrimitiveType::TriangleFan, {0, 1, 2, 3}, true, true, 1000},
        {"lines", PrimitiveType::Lines, {0, 1, 2, 3}, false, true, 30},
        {"points", PrimitiveType::Points, {0, 1, 2, 3}, false, false, 1},
        // An unknown type applies the material and arrays and draws nothing.
        {"type 6", 6, {0, 1, 2, 0, 2, 3}, false, false, 0},
    };
    for (const Case& c : cases)
    {
        const XPrimitiveSet set = MakeSet(c.type, c.indices, square, &material);
        const gltest::FramePicture picture =
            gltest::DrawFrame(target,
                              [&]
                              {
                                  renderer.SetRenderFlags(0);
                                  // With culling off, the winding of the triangles cannot decide
                                  // whether a type shows.
                                  renderer.SetCullFace(CullMode::None);
                                  PixelOrtho(renderer);
                                  renderer.DrawPrimitiveSet(set);
                              });
        // Comparing two booleans checks both directions: where the case says false, the pixel must
        // not be red.
        EXPECT_EQ(picture.At(32, 32) == kRed, c.centre) << c.name;
        EXPECT_EQ(picture.At(32, 16) == kRed, c.bottomEdge) << c.name;
        EXPECT_GE(picture.Count(kRed), c.minimumPixels) << c.name;
        if (c.minimumPixels == 0)
        {
            // The lower bound of 0 above holds for whatever is drawn, so an exact count is needed
            // to show that nothing was.
            EXPECT_EQ(picture.Count(kRed), 0) << c.name;
        }
    }
}

// The override works through the set's own material, which is why the test looks at the material
// after drawing: a shared material must not stay red for later sets. It does come back rounded,
// however.
TEST_F(OpenGLRendererSetsTest, ColourOverrideDrawsInItsColourAndPutsTheMaterialBack)
{
    const SquareArrays square;
    CRenderMaterial material(0.3f, 0.6f, 0.9f, 1.0f);
    const std::vector<std::int32_t> indices = {0, 1, 2, 3};
    XPrimitiveSet set = MakeSet(PrimitiveType::Quads, indices, square, &material);
    // The override is a flag plus a value; the material itself is left at its own colour here, so
    // red pixels can come only from the override.
    set.overrideColor = true;
    set.overrideColorValue = RGB(255, 0, 0);

    const gltest::FramePicture picture = gltest::DrawFrame(target,
                                                           [&]
                                                           {
                                                               renderer.SetRenderFlags(0);
                                                               PixelOrtho(renderer);
                                                               renderer.DrawPrimitiveSetNow(set);
                                                           });
    EXPECT_EQ(picture.At(32, 32), kRed);
    // The diffuse colour comes back in whole bytes.
    EXPECT_DOUBLE_EQ(material.GetDiffuse().r, static_cast<int>(0.3f * 255.0 + 0.5) / 255.0);
    // 0.6f x 255 + 0.5 is about 153.5, which truncates to 153, and 153 / 255 is 0.6 again. Red is
    // less lucky: 0.3f gives 77, so it returns as about 0.302.
    EXPECT_DOUBLE_EQ(material.GetDiffuse().g, static_cast<int>(0.6f * 255.0 + 0.5) / 255.0);
    // 0.9f is stored slightly below 0.9, so the sum is just under 230 and truncates to 229.
    // Writing 0.9 without the f in the expectation would give 230 and fail.
    EXPECT_DOUBLE_EQ(material.GetDiffuse().b, static_cast<int>(0.9f * 255.0 + 0.5) / 255.0);
}

// Each case starts from a valid set and spoils a single field, so the logged reason can be tied to
// that field. A bad set must draw nothing and leave exactly one error record.
TEST_F(OpenGLRendererSetsTest, SetWhoseIndicesLeaveItsArraysIsSkippedAndLogged)
{
    const SquareArrays square;
    CRenderMaterial material(1.0f, 0.0f, 0.0f, 1.0f);
    const std::vector<std::int32_t> good = {0, 1, 2, 0, 2, 3};
    // Index 4 would read vertex values 12 to 14 of an array that ends at 11.
    const std::vector<std::int32_t> pastEnd = {0, 1, 2, 0, 2, 4};
    const std::vector<std::int32_t> negative = {0, 1, 2, 0, 2, -1};
    struct Case
    {
        const char* name;
        int flags;
        // Applied to a fresh copy of the good set. The lambdas that swap the indices store a
        // pointer into the vectors above, which outlive the loop.
        std::function<void(XPrimitiveSet&)> spoil;
        const char* reason;
    };
    // The short counts each miss by the least that matters to index 3. Nine vertex values hold
    // vertices 0 to 2; the third normal value of vertex 3 is the twelfth, so 11 is one short; its
    // second texture value is the eighth, so 7 is one short. Normals and texture coordinates are
    // checked with the flag that makes them take part.
    const Case cases[] = {
        {"index past the vertices", 0, [&](XPrimitiveSet& s) { s.indices = pastEnd.data(); },
         "an index past the vertices"},
        {"negative index", 0, [&](XPrimitiveSet& s) { s.indices = negative.data(); },
         "an index past the vertices"},
        {"vertex count short of an index", 0, [](XPrimitiveSet& s) { s.vertexValueCount = 9; },
         "an index past the vertices"},
        {"normals short, lighting on", RenderFlag::Lighting,
         [](XPrimitiveSet& s) { s.normalValueCount = 11; }, "an index past the normals"},
        {"texture coordinates short, texturing on", RenderFlag::Texturing,
         [](XPrimitiveSet& s) { s.texValueCount = 7; }, "an index past the texture coordinates"},
        {"texture coordinates of size 5", RenderFlag::Texturing,
         [](XPrimitiveSet& s) { s.texCoordSize = 5; }, "texture coordinate size outside 1 to 4"},
        {"no index array", 0, [](XPrimitiveSet& s) { s.indices = nullptr; }, "no index array"},
        {"negative index count", 0, [](XPrimitiveSet& s) { s.indexCount = -6; },
         "negative index count"},
        {"no vertex array", 0, [](XPrimitiveSet& s) { s.vertices = nullptr; }, "no vertex array"},
    };
    for (const Case& c : cases)
    {
        XPrimitiveSet bad = MakeSet(PrimitiveType::Triangles, good, square, &material);
        c.spoil(bad);
        // Made anew for each case, since the count below must not include records from an earlier
        // one.
        const gltest::LogWatch log;
        const gltest::FramePicture picture = gltest::DrawFrame(target,
                                                               [&]
                                                               {
                                                                   renderer.SetRenderFlags(c.flags);
                                                                   PixelOrtho(renderer);
                                                                   renderer.DrawPrimitiveSet(bad);
                                                               });
        EXPECT_EQ(picture.Count(kRed), 0) << c.name;
        const std::string text = log.Text();
        std::size_t records = 0;
        // Counts the records by searching again from one character past the last match. Two bad
        // indices or a repeated check must not turn one skipped set into several records.
        for (std::size_t at = text.find("| error   | DrawPrimitiveSet: "); at != std::string::npos;
             at = text.find("| error   | DrawPrimitiveSet: ", at + 1))
            ++records;
        EXPECT_EQ(records, 1u) << c.name << "\n" << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << c.name << "\n" << text;
    }

    // Arrays that do not take part in the draw are not held against the set:
    // short normals with lighting off, lines with short texture coordinates.
    XPrimitiveSet unlit = MakeSet(PrimitiveType::Triangles, good, square, &material);
    // Three values cover vertex 0 alone, although the triangles use vertices 0 to 3.
    unlit.normalValueCount = 3;
    const std::vector<std::int32_t> lineIndices = {0, 1, 1, 2};
    XPrimitiveSet lines = MakeSet(PrimitiveType::Lines, lineIndices, square, &material);
    // Two values cover vertex 0 alone, although the lines reach vertex 2.
    lines.texValueCount = 2;
    for (const XPrimitiveSet* set : {&unlit, &lines})
    {
        const gltest::LogWatch log;
        const gltest::FramePicture picture = gltest::DrawFrame(
            target,
            [&]
            {
                // The lines are drawn with texturing on, the harder case: their short coordinates
                // must be ignored because of the set's type, not because the flag is off.
                renderer.SetRenderFlags(set == &unlit ? 0 : RenderFlag::Texturing);
                PixelOrtho(renderer);
                renderer.DrawPrimitiveSet(*set);
            });
        EXPECT_GT(picture.Count(kRed), 0);
        EXPECT_EQ(log.Text().find("DrawPrimitiveSet: "), std::string::npos) << log.Text();
    }
}

TEST_F(OpenGLRendererSetsTest, MergedRunWhoseIndicesLeaveItsTableIsSkippedAndLogged)
{
    // One table of a merged cache object: a square, and a run after it that
    // names a vertex the table does not have.
    auto* table = new OptimizedCommandInfo;
    // AddVertex returns the index of the new vertex, and SetNormal then gives that vertex its
    // normal, so both arrays grow in step.
    for (const CPoint3& p :
         {CPoint3(16, 16, 0), CPoint3(48, 16, 0), CPoint3(48, 48, 0), CPoint3(16, 48, 0)})
        table->SetNormal(CPoint3(0, 0, 1), table->AddVertex(p));
    // Entries 0 to 5 are the square's two triangles. Entries 6 to 8 are the second run, whose last
    // index 7 exceeds the highest vertex, 3.
    for (std::uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u, 0u, 1u, 7u})
        table->AddIndex(index);
    const int material = table->FindOrAddMaterial(CRenderMaterial(1.0f, 0.0f, 0.0f, 1.0f));
    // Both commands share the table and differ in their range: 6 indices from entry 0 here, 3
    // indices from entry 6 below. No delete follows, as the table lives until its last holder
    // goes.
    XRenderOptimizedCommand square(table, material, 0, 6, PrimitiveType::Triangles, true, false);
    XRenderOptimizedCommand broken(table, material, 6, 3, PrimitiveType::Triangles, true, false);

    const gltest::LogWatch log;
    const gltest::FramePicture picture = gltest::DrawFrame(target,
                                                           [&]
                                                           {
                                                               renderer.SetRenderFlags(0);
                                                               PixelOrtho(renderer);
                                                               // The broken run goes first, so the red middle also
                                                               // proves that skipping it does not stop the run that
                                                               // follows.
                                                               broken.Execute(&renderer);
                                                               square.Execute(&renderer);
                                                           });
    EXPECT_EQ(picture.At(32, 32), kRed);
    const std::string text = log.Text();
    // The message counts the run's 3 indices, not the table's 9, and the 12 values of the whole
    // vertex table.
    EXPECT_NE(text.find("| error   | DrawPrimitiveSet: set of 3 indices over 12 vertex values "
                        "skipped: an index past the vertices."),
              std::string::npos)
        << text;
}

TEST_F(OpenGLRendererSetsTest, TransparentSetsWaitForTheEndOfTheFrameWhenSorting)
{
    // A translucent blue set in front, drawn before an opaque red square
    // behind it. Held back, it is blended over the red at the end; drawn at
    // once it leaves the depth buffer open and the red covers it.
    const SquareArrays front(0.5f);
    // Half opaque, so the result is an even mix of the glass and what lies behind it.
    CRenderMaterial glass(0.0f, 0.0f, 1.0f, 0.5f);
    glass.SetTransparent(true);
    const std::vector<std::int32_t> indices = {0, 1, 2, 3};
    const XPrimitiveSet set = MakeSet(PrimitiveType::Quads, indices, front, &glass);
    CRenderMaterial opaque(1.0f, 0.0f, 0.0f, 1.0f);
    const SquareArrays back(-0.5f);
    const XPrimitiveSet behind = MakeSet(PrimitiveType::Quads, indices, back, &opaque);

    // Draws one scene on a given renderer and returns its middle pixel. The front set is submitted
    // first on purpose: submitted last, it would blend over the red even without being held back.
    const auto frame = [&](gltest::RendererOnWindow& on, int flags)
    {
        return gltest::DrawFrame(on,
                                 [&]
                                 {
                                     on.renderer.SetRenderFlags(flags);
                                     PixelOrtho(on.renderer);
                                     on.renderer.EnableAlpha(true);
                                     on.renderer.DrawPrimitiveSet(set);
                                     on.renderer.DrawPrimitiveSet(behind);
                                 })
            .At(32, 32);
    };
    // Half of blue plus half of red gives (0.5, 0, 0.5). A difference of 2 per channel is allowed
    // for rounding.
    const unsigned blended = gltest::PackRGB(0.5, 0.0, 0.5);
    EXPECT_TRUE(gltest::IsNearRGB(frame(target, RenderFlag::Texturing), blended, 2));
    // Without texturing nothing is held back.
    EXPECT_EQ(frame(target, 0), kRed);

    // Same scene and flags, but with sorting off in the constructor. Together with the frame above
    // this shows that holding back takes both the sorting and the texturing flag.
    gltest::RendererOnWindow unsorted(64, 64, false);
    ASSERT_TRUE(unsorted.Ready());
    EXPECT_EQ(frame(unsorted, RenderFlag::Texturing), kRed);
}

namespace
{

// Squares at three depths overlapping at (32, 32), named 1 (farthest), 2 and
// 3 (nearest), drawn in the order given.
void DrawNamedSquares(IRenderer& renderer, const std::vector<unsigned>& order)
{
    renderer.SetOrtho(0.0f, 64.0f, 0.0f, 64.0f);
    for (unsigned name : order)
    {
        // Names 1, 2 and 3 get depths -0.6, -0.2 and 0.2, the larger being nearer. The name must
        // be at least 1, because the subtraction is unsigned and would wrap for 0.
        const double z = -0.6 + 0.4 * (name - 1);
        // Name 1 spans 4 to 60, name 2 spans 8 to 56 and name 3 spans 12 to 52, so points near the
        // border lie in fewer squares.
        const double inset = 4.0 * name;
        // OpenGL accepts no name change between glBegin and glEnd, so the name is loaded before
        // the quads are begun. Outside selection mode it has no effect, which lets the same
        // function draw visible squares.
        renderer.LoadName(name);
        renderer.BeginQuads();
        const CPoint3 corners[4] = {{inset, inset, z},
                                    {64 - inset, inset, z},
                                    {64 - inset, 64 - inset, z},
                                    {inset, 64 - inset, z}};
        renderer.DrawQuad(corners, nullptr, nullptr);
        renderer.EndQuads();
    }
}

} // namespace

// The order of drawing is varied to show that the result is sorted by depth and does not follow
// the order of submission.
TEST_F(OpenGLRendererSetsTest, PickingReturnsTheNamesUnderThePointNearestFirst)
{
    // Picking here runs outside DrawFrame, so the test makes the context current itself.
    renderer.MakeCurrent();
    struct Case
    {
        const char* name;
        std::vector<unsigned> order;
        int x, y; // window position, y from the top
        std::vector<unsigned> names;
    };
    // Window y runs down while the projection's y runs up. The point (10, 54) is thus at about y =
    // 10, inside the squares starting at 4 and 8 but outside the one starting at 12.
    const Case cases[] = {
        {"all three, drawn far to near", {1, 2, 3}, 32, 32, {3, 2, 1}},
        {"all three, drawn near to far", {3, 1, 2}, 32, 32, {3, 2, 1}},
        // Near the window's top edge only the largest, farthest square.
        {"edge", {1, 2, 3}, 32, 5, {1}},
        {"two of them", {1, 2, 3}, 10, 54, {2, 1}},
        {"outside", {2, 3}, 2, 2, {}},
    };
    for (const Case& c : cases)
    {
        gltest::FunctionScene scene([&](IRenderer& r) { DrawNamedSquares(r, c.order); });
        // The stale record 99 checks that PickAll replaces the contents of the vector, also when
        // nothing is hit.
        std::vector<XHitTestRecord> hits{{99, 0, 0}};
        const bool hit = renderer.PickAll(c.x, c.y, scene, hits);
        EXPECT_EQ(hit, !c.names.empty()) << c.name;
        std::vector<unsigned> names;
        for (const XHitTestRecord& record : hits)
            names.push_back(record.name);
        EXPECT_EQ(names, c.names) << c.name;
        for (std::size_t i = 1; i < hits.size(); ++i)
            EXPECT_LE(hits[i - 1].minDepth, hits[i].minDepth) << c.name;
        // Zero stands for no hit, so a scene cannot use it as a name and still tell the two apart.
        EXPECT_EQ(renderer.PickNearest(c.x, c.y, scene), c.names.empty() ? 0u : c.names.front())
            << c.name;
    }
    // The flags in force before come back.
    EXPECT_EQ(renderer.GetRenderFlags(), 39);
}

// Covers two limits of selection: one hit that carries several names, and more hits than the
// buffer can take.
TEST_F(OpenGLRendererSetsTest, PickingGivesARecordPerNameOnTheStackAndNoneOnOverflow)
{
    renderer.MakeCurrent();
    gltest::FunctionScene stacked(
        [](IRenderer& r)
        {
            r.SetOrtho(0.0f, 64.0f, 0.0f, 64.0f);
            r.LoadName(7);
            // LoadName replaces the top of the name stack and glPushName adds to it, so the quad
            // is drawn with 7, 8 and 9 in force. OpenGL reports that as a single hit, which
            // PickAll splits into a record per name.
            glPushName(8);
            glPushName(9);
            const CPoint3 corners[4] = {{0, 0, 0}, {64, 0, 0}, {64, 64, 0}, {0, 64, 0}};
            r.BeginQuads();
            r.DrawQuad(corners, nullptr, nullptr);
            r.EndQuads();
            glPopName();
            glPopName();
        });
    std::vector<XHitTestRecord> hits;
    ASSERT_TRUE(renderer.PickAll(20, 20, stacked, hits));
    ASSERT_EQ(hits.size(), 3u);
    // The depths are equal, so the order is that of the stack from bottom to top.
    EXPECT_EQ(hits[0].name, 7u);
    EXPECT_EQ(hits[1].name, 8u);
    EXPECT_EQ(hits[2].name, 9u);
    for (const XHitTestRecord& record : hits)
    {
        EXPECT_EQ(record.minDepth, hits[0].minDepth);
        EXPECT_EQ(record.maxDepth, hits[0].maxDepth);
    }

    // Forty hits of four values each do not fit the 128 of the buffer.
    gltest::FunctionScene crowded(
        [](IRenderer& r)
        {
            r.SetOrtho(0.0f, 64.0f, 0.0f, 64.0f);
            const CPoint3 corners[4] = {{0, 0, 0}, {64, 0, 0}, {64, 64, 0}, {0, 64, 0}};
            // Changing the name after a quad closes its hit, so 40 names give 40 hits. Each takes
            // a name count, two depths and one name: 160 values in all, where 32 hits would just
            // fit.
            for (unsigned name = 1; name <= 40; ++name)
            {
                r.LoadName(name);
                r.BeginQuads();
                r.DrawQuad(corners, nullptr, nullptr);
                r.EndQuads();
            }
        });
    // The vector still holds the three records from above, so the empty check shows that an
    // overflow clears it instead of returning old or partial hits.
    EXPECT_FALSE(renderer.PickAll(20, 20, crowded, hits));
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(renderer.PickNearest(20, 20, crowded), 0u);
}

// Lighting follows both the installed lights and the render flags. The test reads the state back
// from OpenGL, not from the renderer.
TEST_F(OpenGLRendererSetsTest, LightingStaysOnWhileAnyLightIsInstalled)
{
    renderer.MakeCurrent();
    const auto lightingOn = [] { return glIsEnabled(GL_LIGHTING) == GL_TRUE; };
    auto light = std::make_shared<CLight>();
    // A different component is set in each colour, so that a mix-up of ambient, diffuse and
    // specular would show.
    light->ambient[0] = 0.25;
    light->diffuse[1] = 0.5;
    light->specular[2] = 0.75;

    renderer.SetLight(2, light);
    EXPECT_TRUE(lightingOn());
    GLfloat colour[4] = {};
    glGetLightfv(GL_LIGHT2, GL_AMBIENT, colour);
    EXPECT_FLOAT_EQ(colour[0], 0.25f);
    EXPECT_FLOAT_EQ(colour[3], 1.0f);
    glGetLightfv(GL_LIGHT2, GL_DIFFUSE, colour);
    EXPECT_FLOAT_EQ(colour[1], 0.5f);
    glGetLightfv(GL_LIGHT2, GL_SPECULAR, colour);
    EXPECT_FLOAT_EQ(colour[2], 0.75f);

    // Clearing a slot that was empty anyway must not switch lighting off while slot 2 is in use.
    renderer.SetLight(0, nullptr);
    EXPECT_TRUE(lightingOn());
    EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
    renderer.SetLight(2, nullptr);
    EXPECT_FALSE(lightingOn());
    EXPECT_FALSE(glIsEnabled(GL_LIGHT2));

    // Slots outside the renderer's lights are no slots.
    renderer.SetLight(-1, light);
    // Slots count from 0, so the light count itself is the first index past the end.
    renderer.SetLight(renderer.GetLightCount(), light);
    EXPECT_FALSE(lightingOn());

    // The flags decide again, and with the light gone they find none.
    renderer.SetLight(1, light);
    // Without the lighting flag, lighting goes off although light 1 is still installed.
    renderer.SetRenderFlags(RenderFlag::Smooth);
    EXPECT_FALSE(lightingOn());
    renderer.SetRenderFlags(RenderFlag::Smooth | RenderFlag::Lighting);
    EXPECT_TRUE(lightingOn());
    renderer.SetLight(1, nullptr);
    renderer.SetRenderFlags(RenderFlag::Smooth | RenderFlag::Lighting);
    EXPECT_FALSE(lightingOn());

    renderer.SetAmbientLight(0.1f, 0.2f, 0.3f, 0.4f);
    float r = 0, g = 0, b = 0, a = 0;
    renderer.GetAmbientLight(&r, &g, &b, &a);
    EXPECT_FLOAT_EQ(r, 0.1f);
    EXPECT_FLOAT_EQ(b, 0.3f);
    EXPECT_FLOAT_EQ(a, 0.4f);
    GLfloat model[4] = {};
    // The ambient colour must reach OpenGL's light model too, not just the value the getter
    // returns.
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, model);
    EXPECT_FLOAT_EQ(model[1], 0.2f);
}

TEST_F(OpenGLRendererSetsTest, MaterialsSetTheirHighlightAndGlow)
{
    renderer.MakeCurrent();
    renderer.SetRenderFlags(RenderFlag::Smooth | RenderFlag::Lighting);
    // Starts at -1, which is no valid shininess, so a query that fails cannot pass for a result.
    const auto shininess = []
    {
        GLfloat value = -1.0f;
        glGetMaterialfv(GL_FRONT, GL_SHININESS, &value);
        return value;
    };

    CRenderMaterial shiny(0.5f, 0.5f, 0.5f, 1.0f);
    shiny.SetSpecular(1.0, 0.5, 0.25);
    // Above OpenGL's limit of 128, where glMaterial would reject the value, so the renderer has to
    // clamp it.
    shiny.SetShininess(200.0);
    shiny.SetEmission(0.1, 0.2, 0.3);
    renderer.SetMaterial(&shiny);
    EXPECT_FLOAT_EQ(shininess(), 128.0f);
    GLfloat colour[4] = {};
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, colour);
    EXPECT_FLOAT_EQ(colour[1], 0.5f);
    // Read from the back face, while the highlight was read from the front: the material applies
    // to both sides.
    glGetMaterialfv(GL_BACK, GL_EMISSION, colour);
    EXPECT_FLOAT_EQ(colour[2], 0.3f);

    // A black highlight leaves the shininess in force; emission follows.
    CRenderMaterial matte(0.5f, 0.5f, 0.5f, 1.0f);
    matte.SetShininess(10.0);
    renderer.SetMaterial(&matte);
    EXPECT_FLOAT_EQ(shininess(), 128.0f);
    glGetMaterialfv(GL_FRONT, GL_EMISSION, colour);
    EXPECT_FLOAT_EQ(colour[2], 0.0f);

    // With a highlight that is not black, the shininess is written again, and 40 is below the
    // limit, so it arrives unchanged.
    shiny.SetShininess(40.0);
    renderer.SetMaterial(&shiny);
    EXPECT_FLOAT_EQ(shininess(), 40.0f);
    // No material: nothing shines or glows.
    renderer.SetMaterial(nullptr);
    EXPECT_FLOAT_EQ(shininess(), 0.0f);
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, colour);
    EXPECT_FLOAT_EQ(colour[0], 0.0f);
}

// An exception thrown by the scene must pass through PickAll, yet selection mode and the changed
// flags have to be undone on the way out.
TEST_F(OpenGLRendererSetsTest, SceneFailingWhilePickingLeavesTheRendererDrawing)
{
    renderer.MakeCurrent();
    gltest::FunctionScene failing(
        [](IRenderer& r)
        {
            // Drawing before the throw means that the failure comes with selection under way and a
            // hit already made.
            DrawNamedSquares(r, {1});
            throw std::runtime_error("scene failed");
        });
    std::vector<XHitTestRecord> hits;
    EXPECT_THROW(renderer.PickAll(32, 32, failing, hits), std::runtime_error);
    // If the mode stayed at selection, later frames would produce no pixels at all.
    GLint mode = 0;
    glGetIntegerv(GL_RENDER_MODE, &mode);
    EXPECT_EQ(mode, GL_RENDER);
    EXPECT_EQ(renderer.GetRenderFlags(), 39);

    const gltest::FramePicture picture = gltest::DrawFrame(target,
                                                           [&]
                                                           {
                                                               // With no material set, the red comes from SetColor,
                                                               // and the picture shows that drawing works after the
                                                               // failed pick.
                                                               renderer.SetMaterial(nullptr);
                                                               renderer.SetColor(1, 0, 0, 1);
                                                               DrawNamedSquares(renderer, {1});
                                                           });
    EXPECT_EQ(picture.At(32, 32), kRed);
}
