// The sample office drawn by the OpenGL renderer with its opaque blocks
// merged (buffer objects on) looks as it does drawn block by block (buffer
// objects off), lit and textured, in every variant and after the selection
// changes. Needs a display.
#include "dwgimport/DWGModule.h"
#include "dwgimport/DwgImportClasses.h"
#include "foundation/Point3.h"
#include "kstIO/FloorAndWallVariant.h"
#include "kstIO/KestrinFileIO.h"
#include "kstIO/LncRef.h"
#include "kstIO/StoredClasses.h"
#include "kstIO/ViewCluster.h"
#include "kstIO/Wksurf.h"
#include "render/Light.h"
#include "render/OpenGLRenderer.h"
#include "render/RenderCamera.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/PrivateSampleCopy.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

// The window's client area, the viewport and the read-back share this side, so one frame is 192 *
// 192 * 4 = 147456 bytes.
constexpr int kSize = 192;

class WksurfMergedFrameTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterStoredClasses();
        // The sample's plan holds imported AutoCAD drawings.
        XDWGModule::GetInstance().StartRealDwg();
        RegisterDwgImportClasses();
    }

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
        // layout, window and renderer being ready.
        ASSERT_NE(std::getenv("DISPLAY"), nullptr)
            << "OpenGL needs an X display: run the tests through scripts/test";
        // The variant is kept outside the layout, so it is put in a known state before there is a
        // document to draw.
        SetFloorAndWallVariant(nullptr, kFloorAndWallTransparent);
        CKestrinFileIO file{CString(kst::testdoc::PrivateSampleCopy(KST_SAMPLE_DOCUMENT).c_str())};
        // The plan is read first; Read3D then works on the layout that the plan has filled.
        file.ReadPlanView(layout);
        file.Read3D(layout, nullptr);

        ASSERT_NE(window.Window(), nullptr);
        // The wanted size is that of the client area. AdjustWindowRect adds the borders around it
        // and can make left and top negative, hence the differences below.
        RECT frame{0, 0, kSize, kSize};
        ::AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
        ::SetWindowPos(window.Window(), nullptr, 0, 0, frame.right - frame.left,
                       frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
        ::ShowWindow(window.Window(), SW_SHOWNOACTIVATE);
        ASSERT_TRUE(renderer.SetupGraphics(window.Window(), nullptr, false, false));
        renderer.SetViewport(0, 0, kSize, kSize);

        // The whole floor from the front and above.
        const CWksurf::FloorRect& floor = layout.GetFloorRect();
        const CPoint3 centre((floor.x1 + floor.x2) / 2, (floor.y1 + floor.y2) / 2, 0.0);
        // The larger side of the floor, whichever way round its corners are stored. Camera
        // position and clip planes are multiples of it, so the view fits a floor of any size.
        const double extent =
            std::max(std::abs(floor.x2 - floor.x1), std::abs(floor.y2 - floor.y1));
        camera =
            XRenderCamera(CPoint3(centre.x + 0.2 * extent, centre.y - 0.8 * extent, 0.7 * extent),
                          centre, 45.0f, 1.0f);
        // The camera stands about 1.08 extents from the centre (the root of 0.04 + 0.64 + 0.49),
        // and a floor corner is at most 0.71 extents from it. The floor thus lies between the
        // planes at 0.05 and 4 extents.
        camera.SetClipPlanes(static_cast<float>(extent * 0.05), static_cast<float>(extent * 4));
        light->position = CPoint3(-1.0, -3.0, 2.0);
        light->ambient[0] = light->ambient[1] = light->ambient[2] = 0.2;
    }

    // The variant would outlive this test's layout and change what the next test draws.
    void TearDown() override { SetFloorAndWallVariant(nullptr, kFloorAndWallTransparent); }

    // Draws the layout once and returns its RGBA pixels. Apart from the buffer object switch, each
    // call sets the same camera, light and flags, so two frames differ only by that switch or by
    // what the test did to the layout.
    std::vector<unsigned char> Frame(bool merged)
    {
        renderer.SetBufferObjectsEnabled(merged);
        std::vector<unsigned char> pixels(4 * static_cast<std::size_t>(kSize) * kSize);
        renderer.BeginFrame({});
        renderer.SetCamera(&camera);
        renderer.SetLight(0, light);
        renderer.SetAmbientLight(0.1f, 0.1f, 0.1f, 1.0f);
        renderer.SetRenderFlags(RenderFlag::Smooth | RenderFlag::Lighting | RenderFlag::Texturing);
        renderer.ApplyViewAndLights();
        // Without this check a renderer that fell back to drawing block by block would compare two
        // equal frames and the test would prove nothing.
        EXPECT_EQ(renderer.DrawsSetsFromBufferObjects(), merged);
        layout.Render3D(renderer);
        // The pixels are read inside the callback because the contents of a back buffer are
        // undefined once it has been swapped.
        renderer.EndFrame(
            [&]
            {
                glFinish();
                // Rows are packed without padding, to match the size of the vector for any kSize.
                glPixelStorei(GL_PACK_ALIGNMENT, 1);
                glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            });
        return pixels;
    }

    // Pixels that differ between two frames.
    static int Differences(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
    {
        int count = 0;
        // Steps by whole pixels and compares red, green and blue; alpha is left out. The bound on
        // i + 3 ends the loop at the shorter vector, so a difference in length is not counted.
        for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
            if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2])
                ++count;
        return count;
    }

    // The merged frame, checked against the frame drawn block by block.
    std::vector<unsigned char> ExpectSameFrames(const char* what)
    {
        const std::vector<unsigned char> byBlock = Frame(false);
        const std::vector<unsigned char> merged = Frame(true);
        // EXPECT rather than ASSERT, since a function that returns a value cannot use the fatal
        // form. The merged frame is returned so that a test can compare it with a later state.
        EXPECT_EQ(Differences(byBlock, merged), 0) << what;
        return merged;
    }

    CWksurf layout;
    kst::testdoc::GLTestWindow window{kSize, kSize};
    // Declared before the renderer, which holds its address: members are destroyed in reverse
    // order, so the cache and the window outlive the renderer.
    XGLTextureCache textures{nullptr};
    COpenGLRenderer renderer{&textures, true};
    XRenderCamera camera;
    std::shared_ptr<CLight> light = std::make_shared<CLight>();
};

TEST_F(WksurfMergedFrameTest, TheOfficeLooksTheSameMergedInEveryVariant)
{
    const std::vector<unsigned char> transparent = ExpectSameFrames("transparent variant");
    SetFloorAndWallVariant(&layout, kFloorAndWallSolid);
    const std::vector<unsigned char> solid = ExpectSameFrames("solid variant");
    // The marked cabinet is a ghost in one, itself in the other.
    EXPECT_GT(Differences(transparent, solid), 0);
    SetFloorAndWallVariant(&layout, kFloorAndWallFlat);
    const std::vector<unsigned char> flat = ExpectSameFrames("flat variant");
    // Equal frames within one variant mean little if the variant never reached the picture, so
    // neighbouring variants must also differ.
    EXPECT_GT(Differences(solid, flat), 0);
}

TEST_F(WksurfMergedFrameTest, AfterTheSelectionChangesTheMergedFrameShowsIt)
{
    const std::vector<unsigned char> everything = ExpectSameFrames("everything");
    // The first workstation alone, in show-selected mode.
    int first = -1;
    // Looks for an unmarked cluster that has link references. If there is none, first stays -1 and
    // the assertion below ends the test.
    for (int i = 0; i < layout.GetClusterCount(); ++i)
        if (layout.GetCluster(i)->GetLinkRefCount() > 0 && !layout.GetCluster(i)->IsMarked())
        {
            first = i;
            break;
        }
    ASSERT_GE(first, 0);
    const CRegion2& box = layout.GetClusterExtents(first);
    ASSERT_FALSE(box.IsEmpty());
    layout.SelectByRect(box);
    ASSERT_TRUE(layout.IsShowSelectedMode());
    const std::vector<unsigned char> selected = ExpectSameFrames("one workstation");
    EXPECT_GT(Differences(everything, selected), 0);

    layout.DisplayAll();
    const std::vector<unsigned char> again = ExpectSameFrames("everything again");
    // Compared with the very first merged frame, so anything left over from the selection would
    // show.
    EXPECT_EQ(Differences(everything, again), 0);
}

TEST_F(WksurfMergedFrameTest, TurnedItemsLookTheSameMerged)
{
    const std::vector<unsigned char> straight = ExpectSameFrames("as stored");
    // Every link turned about its own place, by a different angle each.
    double angleStep = 23.0;
    for (int i = 0; i < layout.GetClusterCount(); ++i)
    {
        CViewCluster& cluster = *layout.GetCluster(i);
        for (int l = 0; l < cluster.GetLinkRefCount(); ++l)
        {
            CLncRef& ref = *cluster.GetLinkRef(l);
            double x = 0, y = 0, z = 0, angle = 0;
            ref.GetPlacement(x, y, z, angle);
            // The place is written back unchanged and only the angle grows: by 23 for the first
            // link, 54 for the second, 85 for the third. The merged frame drawn before this must
            // not be reused for the new angles.
            ref.SetPlacement(x, y, z, angle + angleStep);
            angleStep += 31.0;
        }
    }
    const std::vector<unsigned char> turned = ExpectSameFrames("turned");
    EXPECT_GT(Differences(straight, turned), 0);
}

} // namespace
