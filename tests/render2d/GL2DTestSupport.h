#pragma once
// What the OpenGL 2D renderer tests share: a window with a real GL context
// under the display, a renderer bound to it with a world window that the
// test chooses, and the pixels of a frame read back before it is shown.
//
// Pixels are addressed as the device addresses them: x to the right, y
// down from the top of the viewport.

#include "foundation/Point2.h"
#include "foundation/Region.h"
#include "render2d/OpenGL2DRenderer.h"
#include "tests/support/GLTestWindow.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <vector>

namespace gl2dtest
{

// Fails the calling test when there is no X display to render on.
void RequireDisplay();

// x from minX to maxX, y from minY to maxY.
[[nodiscard]] CRegion2 Box(double minX, double maxX, double minY, double maxY);

// The colours of one frame, 0xRRGGBB each.
class Pixels
{
public:
    Pixels() = default;
    Pixels(int width, int height, std::vector<unsigned> rgb);

    [[nodiscard]] unsigned At(int x, int y) const;
    [[nodiscard]] int Width() const noexcept { return m_width; }
    [[nodiscard]] int Height() const noexcept { return m_height; }
    // How many pixels have the colour.
    [[nodiscard]] int Count(unsigned rgb) const;
    // How many pixels of the row (or column) have the colour.
    [[nodiscard]] int CountInRow(int y, unsigned rgb) const;
    [[nodiscard]] int CountInColumn(int x, unsigned rgb) const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<unsigned> m_rgb;
};

// 0xRRGGBB of a COLORREF, as Pixels holds colours.
[[nodiscard]] constexpr unsigned Rgb(COLORREF color) noexcept
{
    return (unsigned{GetRValue(color)} << 16) | (unsigned{GetGValue(color)} << 8) |
           GetBValue(color);
}

inline constexpr unsigned kWhite = 0xFFFFFF;

// One line or polygon as GL reports it in feedback mode.
struct FeedbackPrimitive
{
    bool isLine = false;
    // Two for a line; the polygon's vertex count otherwise.
    std::vector<CPoint2> vertices;
};

// A renderer set up on a window of its own, its viewport the whole client
// area and its world window the one given.
class RendererFixture
{
public:
    RendererFixture(int width, int height, const CRegion2& world);

    [[nodiscard]] bool IsReady() const noexcept { return m_ready; }
    [[nodiscard]] OpenGL2DRenderer& Renderer() noexcept { return m_renderer; }
    void Show() { m_window.Show(); }

    // Runs one frame with the drawing and returns what it left in the back
    // buffer, read before the frame is shown.
    [[nodiscard]] Pixels Draw(const std::function<void(OpenGL2DRenderer&)>& drawing);
    // The vertices GL would rasterise for the drawing, in window
    // coordinates (y up), collected in feedback mode inside a frame.
    [[nodiscard]] std::vector<FeedbackPrimitive>
    Feedback(const std::function<void(OpenGL2DRenderer&)>& drawing);
    // The stencil values of the last frame's back buffer, read the same way.
    [[nodiscard]] const std::vector<unsigned char>& LastStencil() const noexcept
    {
        return m_stencil;
    }

    // The device pixel (column, row) that the world point falls in under
    // the fixture's own mapping: the world window stretched over the
    // viewport, max y at the top.
    [[nodiscard]] POINT PixelOf(double x, double y) const;

private:
    int m_width;
    int m_height;
    CRegion2 m_world;
    kst::testdoc::GLTestWindow m_window;
    OpenGL2DRenderer m_renderer;
    bool m_ready = false;
    std::vector<unsigned char> m_stencil;
};

// A renderer of 64 x 64 pixels over world 0..64 both ways: one unit per
// pixel, so that world x.5 is a pixel centre.
class UnitPixelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RequireDisplay();
        ASSERT_TRUE(fixture.IsReady());
    }

    // The colour of the pixel the world point falls in.
    [[nodiscard]] unsigned At(const Pixels& pixels, double x, double y) const
    {
        const POINT p = fixture.PixelOf(x, y);
        return pixels.At(p.x, p.y);
    }

    RendererFixture fixture{64, 64, Box(0, 64, 0, 64)};
};

} // namespace gl2dtest
