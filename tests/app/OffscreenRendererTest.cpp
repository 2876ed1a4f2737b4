// Pictures of the 3D view drawn off-screen: with the real OpenGL renderer
// into a p-buffer (the view's own renderer), their size, background and
// lighting, the view's renderer as it was afterwards; and with a recording
// renderer the fallbacks when off-screen drawing cannot be set up.

#include "app/OffscreenRenderer.h"

#include "app/PresentationView.h"
#include "framework/DC.h"
#include "framework/Exception.h"
#include "log/ErrorLog.h"
#include "render/Image.h"
#include "tests/app/SceneViewTest.h"
#include "tests/app/ViewTestSupport.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/MessageBoxWatcher.h"
#include "tests/support/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using kst::testdoc::CountOccurrences;
using kst::testdoc::MessageBoxWatcher;
using kst::testdoc::ReadErrorLog;

namespace
{

// A grey square facing the eye of a new view (which looks from (0, -10, 0)
// at the origin), covering the middle of the picture.
class SquareScene : public IScene
{
public:
    float grey = 0.5f;
    int renders = 0;

    void Render(IRenderer& renderer, int) override
    {
        ++renders;
        renderer.SetMaterial(nullptr);
        renderer.SetColor(grey, grey, grey, 1.0f);
        const double h = 2.0;
        const CPoint3 corners[4] = {{-h, 0.0, -h}, {h, 0.0, -h}, {h, 0.0, h}, {-h, 0.0, h}};
        const CPoint3 normals[4] = {{0, -1, 0}, {0, -1, 0}, {0, -1, 0}, {0, -1, 0}};
        renderer.BeginQuads();
        renderer.DrawQuad(corners, normals, nullptr);
        renderer.EndQuads();
    }
    void GetBounds(CPoint3& a, CPoint3& b) override
    {
        a = CPoint3(-2, -1, -2);
        b = CPoint3(2, 1, 2);
    }
};

// Pixel (x, y) of a 24-bit image, y from the top.
COLORREF ImagePixel(const XImageBase& image, int x, int y)
{
    const BYTE* p = image.GetRow(y) + 3 * x;
    return RGB(p[2], p[1], p[0]);
}

bool IsUndrawn(const XImageBase& image)
{
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (ImagePixel(image, x, y) != 0)
                return false;
    return true;
}

// One picture and the DC that holds it; the DC goes first.
struct Picture
{
    XImage image;
    CDC dc;
};

// The lit grey of the square: grey x (ambient + diffuse of the light behind
// the viewer), as 0..255.
int LitGrey(double grey, double ambient, double diffuse)
{
    return static_cast<int>(std::min(1.0, grey * (ambient + diffuse)) * 255.0 + 0.5);
}

class OffscreenPictureTest : public SceneViewTest<FrameHookView<CQXR3DView>, SquareScene>
{
protected:
    void SetUp() override
    {
        SceneViewTest::SetUp();
        if (!HasFatalFailure())
            host->ResetLights();
    }
};

} // namespace

// The view's own renderer, switched to an off-screen buffer, draws each
// picture: the scene in its lit (or, plain, unlit) grey over the background,
// the camera on the picture's proportions, and the view's renderer as it was
// afterwards.
TEST_F(OffscreenPictureTest, DrawsTheSceneIntoThePictureWithTheViewRenderer)
{
    // A darker light than the default, so that lit and unlit differ.
    host->SetLighting(CPoint3(0, 0, 0), CPoint3(0.2, 0.2, 0.2), CPoint3(0.2, 0.2, 0.2));
    const int lit = LitGrey(scene.grey, 0.2, 0.2);
    const int unlit = static_cast<int>(scene.grey * 255.0 + 0.5);
    const COLORREF red = RGB(200, 0, 0);
    struct Case
    {
        const char* name;
        const COLORREF* background;
        bool plain;
        COLORREF corner;
        int centre;
    };
    const Case cases[] = {
        {"no background", nullptr, false, RGB(255, 255, 255), lit},
        {"background", &red, false, red, lit},
        {"plain", &red, true, RGB(255, 255, 255), unlit},
    };
    IRenderer& viewRenderer = *host->GetRenderer();
    viewRenderer.SetRenderFlags(CQXR3DView::kFullRenderFlags);
    for (const Case& c : cases)
    {
        Picture picture;
        int width = 200;
        int height = 150;
        host->RenderToImage(picture.dc, picture.image, width, height, false, c.background, false,
                            false, c.plain);
        ASSERT_EQ(picture.image.GetWidth(), 200) << c.name;
        ASSERT_EQ(picture.image.GetHeight(), 150) << c.name;
        EXPECT_EQ(picture.image.GetBitsPerPixel(), 24) << c.name;
        EXPECT_EQ(::GetCurrentObject(picture.dc.GetSafeHdc(), OBJ_BITMAP),
                  picture.image.GetBitmap())
            << c.name << ": the picture stays selected";
        const COLORREF centre = ImagePixel(picture.image, 100, 75);
        EXPECT_TRUE(IsNear(centre, RGB(c.centre, c.centre, c.centre), 6))
            << c.name << ": " << ColourText(centre) << ", expected " << c.centre;
        for (const POINT corner : {POINT{2, 2}, POINT{197, 147}})
        {
            const COLORREF pixel = ImagePixel(picture.image, corner.x, corner.y);
            EXPECT_TRUE(IsNear(pixel, c.corner, 2)) << c.name << ": " << ColourText(pixel);
        }
        // The camera takes the picture's proportions, keeping its horizontal
        // field of view of 45 degrees: the square's half side of 2 against
        // half the picture's height at the target.
        int top = 0;
        while (top < 75 && IsNear(ImagePixel(picture.image, 100, top), c.corner, 2))
            ++top;
        const double halfHeight =
            10.0 * std::tan(22.5 * 3.14159265358979 / 180.0) / (200.0 / 150.0);
        EXPECT_NEAR(top, 75 - 75 * 2.0 / halfHeight, 2.0) << c.name;

        // The view's renderer is as it was: its flags, and its window
        // pictures at the client size in the view's background.
        EXPECT_EQ(viewRenderer.GetRenderFlags(), CQXR3DView::kFullRenderFlags) << c.name;
        EXPECT_FALSE(viewRenderer.IsOffscreen()) << c.name;
        host->SetBackgroundColor(RGB(0, 0, 255));
        GLint viewport[4] = {};
        COLORREF windowCorner = CLR_INVALID;
        host->afterFrame = [&]
        {
            glGetIntegerv(GL_VIEWPORT, viewport);
            glFinish();
            GLubyte rgba[4] = {};
            glReadPixels(kViewWidth - 2, kViewHeight - 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
            windowCorner = RGB(rgba[0], rgba[1], rgba[2]);
        };
        scene.renders = 0;
        host.Repaint();
        host.Repaint();
        host->afterFrame = nullptr;
        EXPECT_EQ(scene.renders, 2) << c.name;
        EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4),
                  (std::vector<GLint>{0, 0, kViewWidth, kViewHeight}))
            << c.name;
        EXPECT_TRUE(IsNear(windowCorner, RGB(0, 0, 255), 2))
            << c.name << ": " << ColourText(windowCorner);
    }
}

TEST_F(OffscreenPictureTest, KeepingTheAspectShrinksThePictureToTheClientProportions)
{
    struct Case
    {
        const char* name;
        int clientWidth;
        int clientHeight;
        SIZE asked;
        SIZE fitted;
    };
    const Case cases[] = {
        {"wide client, height follows", 320, 240, {400, 400}, {400, 300}},
        {"wide client, width shrinks", 320, 240, {800, 300}, {400, 300}},
        {"tall client, width follows", 240, 320, {400, 400}, {300, 400}},
        {"tall client, height shrinks", 240, 320, {300, 800}, {300, 400}},
        {"square client", 200, 200, {300, 100}, {100, 100}},
        {"empty client keeps the size", 0, 240, {300, 100}, {300, 100}},
    };
    for (const Case& c : cases)
    {
        ::MoveWindow(host.ViewHandle(), 0, 0, c.clientWidth, c.clientHeight, FALSE);
        int width = c.asked.cx;
        int height = c.asked.cy;
        host->FitToClientAspect(width, height);
        EXPECT_EQ(width, c.fitted.cx) << c.name;
        EXPECT_EQ(height, c.fitted.cy) << c.name;
    }

    // The picture is made at the fitted size.
    ::MoveWindow(host.ViewHandle(), 0, 0, kViewWidth, kViewHeight, FALSE);
    Picture picture;
    int width = 160;
    int height = 160;
    host->RenderToImage(picture.dc, picture.image, width, height, false, nullptr, true, true,
                        false);
    EXPECT_EQ(width, 160);
    EXPECT_EQ(height, 120);
    EXPECT_EQ(picture.image.GetWidth(), 160);
    EXPECT_EQ(picture.image.GetHeight(), 120);
}

TEST(OffscreenPictureWithoutRendererTest, LeavesThePictureUndrawn)
{
    ViewHost<CQXR3DView> host;
    ASSERT_NE(host.View(), nullptr);
    host->SetRendererFactory(MakeFactory<IRenderer>([]() -> IRenderer* { return nullptr; }));
    host.InitialUpdate();
    ASSERT_EQ(host->GetRenderer(), nullptr);
    Picture picture;
    int width = 40;
    int height = 30;
    host->RenderToImage(picture.dc, picture.image, width, height, false, nullptr, false, true,
                        false);
    ASSERT_EQ(picture.image.GetWidth(), 40);
    ASSERT_EQ(picture.image.GetHeight(), 30);
    EXPECT_TRUE(IsUndrawn(picture.image));
}

namespace
{

// The view's renderer as a recorder whose off-screen set-up throws when
// asked to, and whose compatible renderers set up as told; each compatible
// renderer's calls land in secondCalls when it goes.
class OffscreenRecorder : public RecordingRenderer
{
public:
    bool throwOffscreen = false;
    bool secondSetsUp = true;
    std::vector<std::string> secondCalls;

    bool SetupOffscreen(HWND window, int width, int height) override
    {
        const bool result = RecordingRenderer::SetupOffscreen(window, width, height);
        if (throwOffscreen)
            AfxThrowNotSupportedException();
        return result;
    }
    IRenderer* CreateCompatibleRenderer() override
    {
        Log(CallLine("CreateCompatibleRenderer"));
        auto* pSecond = new Second(secondCalls);
        pSecond->setupResult = secondSetsUp;
        return pSecond;
    }

private:
    class Second : public RecordingRenderer
    {
    public:
        explicit Second(std::vector<std::string>& out) : m_out(out) {}
        ~Second() override { m_out = calls; }

    private:
        std::vector<std::string>& m_out;
    };
};

bool Has(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

TEST(OffscreenPictureFallbackTest, ASecondRendererDrawsWhenTheViewRendererCannot)
{
    struct Case
    {
        const char* name;
        bool software;
        bool bitmapRendering;
        bool offscreenResult;
        bool throwOffscreen;
        bool secondSetsUp;
        // Which renderer draws the scene: 0 none, 1 the view's, 2 a second.
        int drawer;
        bool logsOffscreenError;
        bool tellsUser;
    };
    const Case cases[] = {
        {"off-screen buffer", false, true, true, false, true, 1, false, false},
        {"software drawing into the bitmap", true, true, true, false, true, 2, false, false},
        {"software asked, no bitmap drawing", true, false, true, false, true, 1, false, false},
        {"off-screen buffer refused", false, true, false, false, true, 2, false, false},
        {"off-screen set-up throws", false, true, true, true, true, 2, true, false},
        {"second renderer cannot be set up", true, true, true, false, false, 0, false, true},
    };
    const std::string offscreenError =
        "OffscreenRenderer(): Error while calling m_originalRenderer.SetupOffscreen().";
    const std::string setupError =
        "OffscreenRenderer(): Error while calling m_renderer->SetupGraphics().";
    for (const Case& c : cases)
    {
        auto* pRecorder = new OffscreenRecorder;
        pRecorder->supportsBitmapRendering = c.bitmapRendering;
        pRecorder->throwOffscreen = c.throwOffscreen;
        pRecorder->secondSetsUp = c.secondSetsUp;
        pRecorder->renderFlags = 0x27;
        pRecorder->ambient[0] = 0.25f;
        SquareScene scene;
        ViewHost<CQXR3DView> host;
        ASSERT_NE(host.View(), nullptr);
        host->SetRendererFactory(MakeFactory<IRenderer>([pRecorder] { return pRecorder; }));
        host->SetScene(&scene);
        host.InitialUpdate();
        ASSERT_EQ(host->GetRenderer(), pRecorder) << c.name;
        pRecorder->setupResult = c.offscreenResult;
        pRecorder->Clear();
        scene.renders = 0;

        // What the case logs comes after its own line; the log trims its
        // oldest lines as it grows, so no offset into it would do.
        const std::string start = std::string("offscreen fallback case: ") + c.name;
        CErrorLog::GetInstance().LogInfo(start.c_str());
        MessageBoxWatcher boxes;
        Picture picture;
        int width = 64;
        int height = 48;
        host->RenderToImage(picture.dc, picture.image, width, height, true, nullptr, false,
                            c.software, false);
        const std::vector<std::string> viewNames = pRecorder->CallNames();
        std::vector<std::string> secondNames;
        for (const std::string& call : pRecorder->secondCalls)
            secondNames.push_back(call.substr(0, call.find('(')));

        EXPECT_EQ(scene.renders, c.drawer == 0 ? 0 : 1) << c.name;
        EXPECT_EQ(Has(viewNames, "ReadPixels"), c.drawer == 1) << c.name;
        EXPECT_EQ(Has(viewNames, "ReleaseOffscreen"), c.drawer == 1) << c.name;
        EXPECT_EQ(Has(viewNames, "CreateCompatibleRenderer"), c.drawer != 1) << c.name;
        EXPECT_EQ(Has(secondNames, "BeginFrame"), c.drawer == 2) << c.name;
        EXPECT_EQ(Has(secondNames, "EndFrame"), c.drawer == 2) << c.name;
        if (c.drawer == 2)
        {
            // Bound to the picture's DC as a bitmap target, drawn at its
            // size with the view's lights and ambient light, and in fast
            // mode without smoothing, lighting or textures.
            const std::vector<std::string>& calls = pRecorder->secondCalls;
            ASSERT_FALSE(calls.empty()) << c.name;
            EXPECT_EQ(calls.front().substr(0, calls.front().find('(')), "SetupGraphics") << c.name;
            EXPECT_NE(calls.front().find(c.software ? "true, true)" : "true, false)"),
                      std::string::npos)
                << c.name << ": " << calls.front();
            EXPECT_TRUE(Has(calls, "SetViewport(0, 0, 64, 48)")) << c.name;
            EXPECT_EQ(std::count(secondNames.begin(), secondNames.end(), "SetLight"), 4) << c.name;
            EXPECT_TRUE(Has(calls, "SetRenderFlags(0)")) << c.name;
            // The view's renderer gets its window viewport back.
            EXPECT_TRUE(Has(pRecorder->calls, "SetViewport(0, 0, " + std::to_string(kViewWidth) +
                                                  ", " + std::to_string(kViewHeight) + ")"))
                << c.name;
        }
        EXPECT_EQ(pRecorder->renderFlags, 0x27) << c.name << ": the view's flags are back";
        const std::string wholeLog = ReadErrorLog();
        const std::size_t startAt = wholeLog.rfind(start);
        ASSERT_NE(startAt, std::string::npos) << c.name;
        const std::string newLog = wholeLog.substr(startAt);
        EXPECT_EQ(CountOccurrences(newLog, offscreenError), c.logsOffscreenError ? 1u : 0u)
            << c.name;
        EXPECT_EQ(CountOccurrences(newLog, setupError), c.tellsUser ? 1u : 0u) << c.name;
        const std::vector<std::string> texts = boxes.Texts();
        if (c.tellsUser)
            EXPECT_EQ(texts, std::vector<std::string>{GraphicsMessage(
                                 OffscreenRenderer::kSetupFailedMessage)})
                << c.name;
        else
            EXPECT_TRUE(texts.empty()) << c.name;
        EXPECT_EQ(host->TakeScene(), &scene);
    }
}
