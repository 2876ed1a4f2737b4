#pragma once
// Shared pieces of the OpenGL tests: a real display is required (these tests
// fail without one rather than pass), bitmaps to bind renderers to, a
// renderer base with a recording initial state and a fixture with its context
// current, and the error log of this test process.

#include "foundation/Point3.h"
#include "render/IScene.h"
#include "render/OpenGLRenderer.h"
#include "render/OpenGLRendererBase.h"
#include "tests/support/CameraProjection.h"
#include "tests/support/DibCanvas.h"
#include "tests/support/GLTestWindow.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace gltest
{

// Fails the calling test when there is no X display to render on.
void RequireDisplay();

// A DIB section of width x height (24 or 32 bits a pixel), its rows
// bottom-up as GL's, selected into a memory DC of the screen: a bitmap
// target to render into. DC() or Bitmap() is null when the system could not
// make it.
class BitmapTarget
{
public:
    BitmapTarget(int width, int height, int bitCount = 24);

    [[nodiscard]] HDC DC() const noexcept { return m_canvas.DC(); }
    [[nodiscard]] HBITMAP Bitmap() const noexcept { return m_canvas.Bitmap(); }
    // 0xRRGGBB of a pixel; x from the left, y from the bottom.
    [[nodiscard]] unsigned At(int x, int y) const;

private:
    kst::testdoc::DibCanvas m_canvas;
};

// A renderer base whose initial GL state records where it ran.
class TestRenderer : public OpenGLRendererBase
{
public:
    void InitGLState() override
    {
        ++initCount;
        initContext = ::wglGetCurrentContext();
    }

    int initCount = 0;
    HGLRC initContext = nullptr;
};

// A renderer bound to a window of its own, its context current.
class CurrentContextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RequireDisplay();
        ASSERT_TRUE(renderer.SetupPixelFormat(window.Window(), window.DC(), false, false, 0));
    }

    kst::testdoc::GLTestWindow window;
    TestRenderer renderer;
};

// What the error log gained after the watch was made.
class LogWatch
{
public:
    LogWatch();
    [[nodiscard]] std::string Text() const;
    [[nodiscard]] bool HasInfo(const std::string& message) const;
    [[nodiscard]] bool HasError(const std::string& message) const;
    // Any record, of any level, whose message starts with the text.
    [[nodiscard]] bool HasRecordStarting(const std::string& start) const;

private:
    std::size_t m_start = 0;
    // The log's last bytes when the watch was made, to find its place again
    // once the log has trimmed its front.
    std::string m_tail;
};

[[nodiscard]] std::string ReadErrorLog();

// The colour of one pixel of the current read buffer, as 0xRRGGBB.
[[nodiscard]] unsigned ReadPixelRGB(int x, int y);

// The 3D renderer's tests.

// A COpenGLRenderer set up on a shown window of its own, the viewport over
// the whole window, with a texture cache of its own. Check Ready() first.
class RendererOnWindow
{
public:
    explicit RendererOnWindow(int width = 64, int height = 64, bool sorting = false);
    RendererOnWindow(const RendererOnWindow&) = delete;
    RendererOnWindow& operator=(const RendererOnWindow&) = delete;

    [[nodiscard]] bool Ready() const noexcept { return m_ready; }
    [[nodiscard]] int Width() const noexcept { return m_width; }
    [[nodiscard]] int Height() const noexcept { return m_height; }

    XGLTextureCache textures{nullptr};
    kst::testdoc::GLTestWindow window;
    COpenGLRenderer renderer;

private:
    int m_width;
    int m_height;
    bool m_ready = false;
};

// The colour buffer of one frame, read before the frame is presented.
class FramePicture
{
public:
    FramePicture() = default;
    // Reads width x height pixels from the current read buffer.
    FramePicture(int width, int height);
    // 0xRRGGBB; x from the left, y from the bottom.
    [[nodiscard]] unsigned At(int x, int y) const;
    [[nodiscard]] int Width() const noexcept { return m_width; }
    [[nodiscard]] int Height() const noexcept { return m_height; }
    // How many pixels have exactly this colour.
    [[nodiscard]] int Count(unsigned rgb) const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<unsigned char> m_rgba;
};

// One frame of the renderer: BeginFrame, draw, then the picture as it is
// when EndFrame has drawn the held-back transparent sets, before it is
// presented.
[[nodiscard]] FramePicture DrawFrame(RendererOnWindow& target, const std::function<void()>& draw);

// A scene that runs a function.
class FunctionScene : public IScene
{
public:
    explicit FunctionScene(std::function<void(IRenderer&)> render) : m_render(std::move(render)) {}
    void Render(IRenderer& renderer, int) override { m_render(renderer); }
    void GetBounds(CPoint3&, CPoint3&) override {}

private:
    std::function<void(IRenderer&)> m_render;
};

// 0xRRGGBB of components in 0..1, each clamped and rounded to a byte.
[[nodiscard]] unsigned PackRGB(double r, double g, double b);
// Every component of the two colours within tolerance of each other.
[[nodiscard]] bool IsNearRGB(unsigned actual, unsigned expected, int tolerance);
[[nodiscard]] std::string RGBText(unsigned rgb);

// Where a world point lands in a window under a perspective camera.
using kst::testdoc::ProjectThroughCamera;
using kst::testdoc::WindowPosition;

} // namespace gltest
