/*
 * Draws frames with a real renderer on a window and brings them back as pictures of 0xRRGGBB
 * values that tests can compare. The Direct3D window first switches multisampling off in the
 * shared probe results, then sizes itself and sets the renderer up. DrawFrame runs the caller's
 * drawing between BeginFrame and EndFrame and reads the pixels inside EndFrame's callback.
 * MakeTarget puts Direct3D and OpenGL behind one interface, so the same test can run on both.
 * Setup failures are not thrown, so callers ask Ready() first.
 */
#include "tests/render/D3DTestSupport.h"

#include "render/D3DRuntime.h"
#include "tests/render/GLTestSupport.h"

#include <GL/glew.h>

#include <algorithm>

namespace d3dtest
{

Picture::Picture(int width, int height)
    : m_width(width), m_height(height), m_rgb(static_cast<std::size_t>(width) * height, 0u)
{
}

unsigned Picture::At(int x, int y) const
{
    // The answer for a point outside has its top byte set, so it never equals a 24-bit colour from
    // ReadBack.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0xFFFFFFFFu;
    return m_rgb[static_cast<std::size_t>(y) * m_width + x];
}

void Picture::Set(int x, int y, unsigned rgb)
{
    if (x >= 0 && y >= 0 && x < m_width && y < m_height)
        m_rgb[static_cast<std::size_t>(y) * m_width + x] = rgb;
}

int Picture::Count(unsigned rgb) const
{
    return static_cast<int>(std::count(m_rgb.begin(), m_rgb.end(), rgb));
}

// Changes the process-wide probe results, so it has to run before SetupGraphics and affects
// renderers set up later too.
void UseReadableBackBuffers()
{
    if (!IsDirect3DAvailable())
        return;
    XD3DProbeResults& probe = D3DProbeResults();
    if (probe.onscreenMultisample == D3DMULTISAMPLE_NONE &&
        probe.defaultPresentParameters.MultiSampleType == D3DMULTISAMPLE_NONE)
        return;
    probe.onscreenMultisample = D3DMULTISAMPLE_NONE;
    probe.offscreenMultisample = D3DMULTISAMPLE_NONE;
    probe.defaultPresentParameters.MultiSampleType = D3DMULTISAMPLE_NONE;
}

D3DRendererOnWindow::D3DRendererOnWindow(int width, int height, bool sorting)
    : window(width, height), renderer(&textures, sorting), m_width(width), m_height(height)
{
    // Each early return leaves the object built but not ready.
    if (!window.Window())
        return;
    UseReadableBackBuffers();
    // The frame is grown by borders and caption so that the client area, not the whole window,
    // measures width x height.
    RECT frame{0, 0, width, height};
    ::AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    ::SetWindowPos(window.Window(), nullptr, 0, 0, frame.right - frame.left,
                   frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(window.Window(), SW_SHOWNOACTIVATE);
    if (!renderer.SetupGraphics(window.Window(), nullptr, false, false) || !renderer.GetDevice())
        return;
    renderer.SetViewport(0, 0, width, height);
    m_ready = renderer.HasSwapChain();
}

Picture ReadBack(IRenderer& renderer, int width, int height)
{
    // Rows are padded to a multiple of four bytes: a width of 33 needs 99 bytes and gets (99 + 3)
    // & ~3 = 100.
    const unsigned stride = (3u * static_cast<unsigned>(width) + 3u) & ~3u;
    std::vector<BYTE> bytes(static_cast<std::size_t>(stride) * height, 0);
    renderer.ReadPixels(bytes.data(), static_cast<unsigned>(width), static_cast<unsigned>(height),
                        stride, 0, 0);
    Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const BYTE* p = bytes.data() + static_cast<std::size_t>(y) * stride + 3 * x;
            // The bytes lie in the order blue, green, red, so p[2] moves to the top of 0xRRGGBB.
            picture.Set(x, y, unsigned{p[2]} << 16 | unsigned{p[1]} << 8 | p[0]);
        }
    return picture;
}

Picture DrawFrame(D3DRendererOnWindow& target, const std::function<void()>& draw)
{
    Picture picture;
    target.renderer.BeginFrame({});
    if (draw)
        draw();
    // The pixels are fetched in the callback, before EndFrame returns. If it is never called, the
    // picture stays default-made.
    target.renderer.EndFrame(
        [&] { picture = ReadBack(target.renderer, target.Width(), target.Height()); });
    return picture;
}

namespace
{

class Direct3DTarget : public RendererTarget
{
public:
    explicit Direct3DTarget(bool sorting) : m_target(64, 64, sorting) {}
    bool Ready() const override { return m_target.Ready(); }
    IRenderer& Renderer() override { return m_target.renderer; }
    Picture Frame(const std::function<void()>& draw) override { return DrawFrame(m_target, draw); }

private:
    D3DRendererOnWindow m_target;
};

class OpenGLTarget : public RendererTarget
{
public:
    explicit OpenGLTarget(bool sorting) : m_target(64, 64, sorting) {}
    bool Ready() const override { return m_target.Ready(); }
    IRenderer& Renderer() override { return m_target.renderer; }
    Picture Frame(const std::function<void()>& draw) override
    {
        // The OpenGL helper has a picture type of its own, copied pixel by pixel so both targets
        // return the same type.
        const gltest::FramePicture frame = gltest::DrawFrame(m_target, draw);
        Picture picture(frame.Width(), frame.Height());
        for (int y = 0; y < frame.Height(); ++y)
            for (int x = 0; x < frame.Width(); ++x)
                picture.Set(x, y, frame.At(x, y));
        return picture;
    }

private:
    gltest::RendererOnWindow m_target;
};

} // namespace

std::unique_ptr<RendererTarget> MakeTarget(const std::string& kind, bool sorting)
{
    // Any name other than exactly "Direct3D" gives the OpenGL target, a misspelt one included.
    if (kind == "Direct3D")
        return std::make_unique<Direct3DTarget>(sorting);
    return std::make_unique<OpenGLTarget>(sorting);
}

} // namespace d3dtest
