/*
 * Checks the renderer interface's colour and shadow helpers, and the recording renderer that
 * stands in for a real one in tests. Calls are logged as text, so a test draws something and
 * compares the log, in full or by call name. A small scene that draws one point makes a render
 * pass visible in that log and notes the flags in force while it runs.
 */
#include "render/IRenderer.h"

#include "foundation/Point3.h"
#include "render/IScene.h"
#include "tests/support/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Lines = std::vector<std::string>;

// Draws one point per render, so that a pass shows up in the log.
class PointScene : public IScene
{
public:
    // The value becomes the point's x, so the log tells which value a pass was given. Asking for
    // the flags adds a log entry of its own.
    void Render(IRenderer& renderer, int value) override
    {
        renderer.LoadName(7);
        renderer.DrawPoint(CPoint3(value, 0, 0));
        flagsSeen.push_back(renderer.GetRenderFlags());
    }
    void GetBounds(CPoint3& minimum, CPoint3& maximum) override {}

    std::vector<int> flagsSeen;
};

} // namespace

// 51 / 255 gives 0.2 and 102 / 255 gives 0.4. The clear colour takes no alpha argument and is set
// with alpha 1.
TEST(IRenderer, ColorRefDividesEachByteBy255)
{
    RecordingRenderer renderer;
    renderer.SetColorRef(RGB(255, 0, 51), 0.25f);
    renderer.SetClearColorRef(RGB(0, 255, 102));
    EXPECT_EQ(renderer.calls, (Lines{"SetColor(1, 0, 0.2, 0.25)", "SetClearColor(0, 1, 0.4, 1)"}));
}

TEST(IRenderer, RenderWithShadowsJustRendersTheScene)
{
    RecordingRenderer renderer;
    PointScene scene;
    renderer.RenderWithShadows(scene, 5);
    EXPECT_EQ(renderer.CallNames(),
              (Lines{"RenderWithShadows", "LoadName", "DrawPoint", "GetRenderFlags"}));
    EXPECT_EQ(renderer.calls[2], "DrawPoint((5 0 0))");
}

TEST(RecordingRenderer, PickRendersTheSceneInPickModeAndSortsTheHits)
{
    RecordingRenderer renderer;
    renderer.renderFlags = RenderFlag::Smooth | RenderFlag::Lighting;
    renderer.pickHits = {{1, 900, 950}, {2, 100, 300}, {3, 500, 510}};
    PointScene scene;

    // The stale entry 99 must be gone afterwards, since PickAll replaces the list. The hits come
    // back ordered by their second number: 100, 500, 900.
    std::vector<XHitTestRecord> hits{{99, 0, 0}};
    EXPECT_TRUE(renderer.PickAll(10, 20, scene, hits));
    EXPECT_EQ(hits, (std::vector<XHitTestRecord>{{2, 100, 300}, {3, 500, 510}, {1, 900, 950}}));
    // The flags 0x03 gain the bit 0x08 for the pass and are back at 0x03 after it.
    EXPECT_EQ(scene.flagsSeen, (std::vector<int>{0x0B}));
    EXPECT_EQ(renderer.renderFlags, 0x03);
    EXPECT_EQ(renderer.calls[2], "DrawPoint((0 0 0))");

    EXPECT_EQ(renderer.PickNearest(10, 20, scene), 2u);
    renderer.pickHits.clear();
    EXPECT_EQ(renderer.PickNearest(10, 20, scene), 0u);
    EXPECT_FALSE(renderer.PickAll(10, 20, scene, hits));
    EXPECT_TRUE(hits.empty());
}

TEST(RecordingRenderer, LogsArraysFlagsAndMissingArguments)
{
    const CPoint3 points[] = {{0, 0, 0}, {1.5, -2, 0.25}, {3, 0, 1}};
    const double colors[] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The visibility bytes are logged run together, as 101.
    const BYTE visible[] = {1, 0, 1};
    RecordingRenderer renderer;
    renderer.DrawPolyline(3, points, colors, true, visible);
    renderer.DrawPolygon(3, points, nullptr, nullptr);
    renderer.SetClipBox(nullptr);
    renderer.SetMaterial(nullptr);
    EXPECT_EQ(renderer.calls,
              (Lines{"DrawPolyline(3, [(0 0 0), (1.5 -2 0.25), (3 0 1)], [1, 0, 0, 0, 1, 0, 0, 0, "
                     "1], true, 101)",
                     "DrawPolygon(3, [(0 0 0), (1.5 -2 0.25), (3 0 1)], null, null)",
                     "SetClipBox(null)", "SetMaterial(null)"}));
}

TEST(RecordingRenderer, StateQueriesSeeWhatWasSet)
{
    RecordingRenderer renderer;
    // SetCullFace returns the mode it replaces, which is why the second call answers Back.
    EXPECT_EQ(renderer.SetCullFace(CullMode::Back), CullMode::None);
    EXPECT_EQ(renderer.SetCullFace(CullMode::None), CullMode::Back);
    renderer.SetRenderFlags(RenderFlag::Outline);
    EXPECT_EQ(renderer.GetRenderFlags(), RenderFlag::Outline);

    CMatrix moved;
    moved.SetIdentity();
    moved[12] = 4;
    renderer.PushMatrix();
    renderer.LoadMatrix(moved);
    CMatrix seen;
    renderer.GetCurrentMatrix(seen);
    EXPECT_EQ(seen[12], 4);
    // Popping brings back the matrix saved by PushMatrix, whose element 12 is 0, not the loaded 4.
    renderer.PopMatrix();
    renderer.GetCurrentMatrix(seen);
    EXPECT_EQ(seen[12], 0);
}
