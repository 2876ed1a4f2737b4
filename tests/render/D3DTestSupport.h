#pragma once
// Shared pieces of the Direct3D renderer's tests: a renderer on a shown
// window of its own, the picture of one frame read back through the
// renderer, and the OpenGL renderer behind the same interface, so that tests
// whose expectations both renderers share run as one table over both.

#include "render/D3D9Renderer.h"
#include "render/D3D9TextureCache.h"
#include "render/OpenGLRenderer.h"
#include "tests/support/GLTestWindow.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace d3dtest
{

// The picture of one frame: 0xRRGGBB, x from the left, y from the bottom.
class Picture
{
public:
    Picture() = default;
    Picture(int width, int height);
    [[nodiscard]] unsigned At(int x, int y) const;
    void Set(int x, int y, unsigned rgb);
    [[nodiscard]] int Width() const noexcept { return m_width; }
    [[nodiscard]] int Height() const noexcept { return m_height; }
    [[nodiscard]] int Count(unsigned rgb) const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<unsigned> m_rgb;
};

// The window read back through the device: a back buffer without
// multisampling, as the window's swap chain then has a lockable one.
void UseReadableBackBuffers();

// A CD3D9Renderer set up on a shown window of its own with the viewport over
// the whole window and a texture cache of its own. Check Ready() first.
class D3DRendererOnWindow
{
public:
    explicit D3DRendererOnWindow(int width = 64, int height = 64, bool sorting = false);
    D3DRendererOnWindow(const D3DRendererOnWindow&) = delete;
    D3DRendererOnWindow& operator=(const D3DRendererOnWindow&) = delete;

    [[nodiscard]] bool Ready() const noexcept { return m_ready; }
    [[nodiscard]] int Width() const noexcept { return m_width; }
    [[nodiscard]] int Height() const noexcept { return m_height; }

    XD3D9TextureCache textures{nullptr};
    kst::testdoc::GLTestWindow window;
    CD3D9Renderer renderer;

private:
    int m_width;
    int m_height;
    bool m_ready = false;
};

// The whole render target as the renderer reads it back (ReadPixels).
[[nodiscard]] Picture ReadBack(IRenderer& renderer, int width, int height);

// One frame: BeginFrame, draw, the picture when EndFrame has drawn the
// held-back sets, before it is presented.
[[nodiscard]] Picture DrawFrame(D3DRendererOnWindow& target, const std::function<void()>& draw);

// Either renderer on a window of 64 x 64, with one way to draw a frame.
class RendererTarget
{
public:
    virtual ~RendererTarget() = default;
    [[nodiscard]] virtual bool Ready() const = 0;
    [[nodiscard]] virtual IRenderer& Renderer() = 0;
    [[nodiscard]] virtual Picture Frame(const std::function<void()>& draw) = 0;
};

// "OpenGL" or "Direct3D"; sorting: whether transparent sets wait for the end
// of the frame.
[[nodiscard]] std::unique_ptr<RendererTarget> MakeTarget(const std::string& kind,
                                                         bool sorting = false);

} // namespace d3dtest
