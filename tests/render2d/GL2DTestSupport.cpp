#include "tests/render2d/GL2DTestSupport.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gl2dtest
{
void RequireDisplay()
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr)
        << "OpenGL needs an X display: run the tests through scripts/test, which starts Xvfb";
}

CRegion2 Box(double minX, double maxX, double minY, double maxY)
{
    return CRegion2{CRange{maxX, minX}, CRange{maxY, minY}};
}

Pixels::Pixels(int width, int height, std::vector<unsigned> rgb)
    : m_width(width), m_height(height), m_rgb(std::move(rgb))
{
}

unsigned Pixels::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0xFFFFFFFFu;
    // GL's rows run bottom-up.
    return m_rgb[static_cast<std::size_t>(m_height - 1 - y) * m_width + x];
}

int Pixels::Count(unsigned rgb) const
{
    return static_cast<int>(std::count(m_rgb.begin(), m_rgb.end(), rgb));
}

int Pixels::CountInRow(int y, unsigned rgb) const
{
    int count = 0;
    for (int x = 0; x < m_width; ++x)
        count += At(x, y) == rgb;
    return count;
}

int Pixels::CountInColumn(int x, unsigned rgb) const
{
    int count = 0;
    for (int y = 0; y < m_height; ++y)
        count += At(x, y) == rgb;
    return count;
}

RendererFixture::RendererFixture(int width, int height, const CRegion2& world)
    : m_width(width), m_height(height), m_world(world), m_window(width, height, WS_POPUP)
{
    if (!m_window.Window() || !m_renderer.SetupGraphics(m_window.Window(), nullptr, false, false))
        return;
    m_renderer.SetViewport(0, 0, width, height);
    m_renderer.SetWorldWindow(world);
    m_ready = true;
}

Pixels RendererFixture::Draw(const std::function<void(OpenGL2DRenderer&)>& drawing)
{
    Pixels pixels;
    m_renderer.BeginFrame({});
    drawing(m_renderer);
    m_renderer.EndFrame(
        [&]
        {
            glFinish();
            std::vector<unsigned char> rgba(static_cast<std::size_t>(m_width) * m_height * 4);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadBuffer(GL_BACK);
            glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            std::vector<unsigned> rgb(static_cast<std::size_t>(m_width) * m_height);
            for (std::size_t i = 0; i < rgb.size(); ++i)
                rgb[i] = (unsigned{rgba[4 * i]} << 16) | (unsigned{rgba[4 * i + 1]} << 8) |
                         rgba[4 * i + 2];
            pixels = Pixels(m_width, m_height, std::move(rgb));
            m_stencil.assign(static_cast<std::size_t>(m_width) * m_height, 0xFF);
            glReadPixels(0, 0, m_width, m_height, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE,
                         m_stencil.data());
        });
    return pixels;
}

std::vector<FeedbackPrimitive>
RendererFixture::Feedback(const std::function<void(OpenGL2DRenderer&)>& drawing)
{
    std::vector<GLfloat> buffer(1 << 16);
    m_renderer.BeginFrame({});
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_2D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    drawing(m_renderer);
    const GLint count = glRenderMode(GL_RENDER);
    m_renderer.EndFrame({});

    std::vector<FeedbackPrimitive> primitives;
    GLint i = 0;
    auto vertex = [&]
    {
        const CPoint2 v(buffer[i], buffer[i + 1]);
        i += 2;
        return v;
    };
    while (i < count)
    {
        const auto token = static_cast<GLint>(buffer[i++]);
        switch (token)
        {
        case GL_LINE_TOKEN:
        case GL_LINE_RESET_TOKEN:
        {
            FeedbackPrimitive line{true, {}};
            line.vertices.push_back(vertex());
            line.vertices.push_back(vertex());
            primitives.push_back(line);
            break;
        }
        case GL_POLYGON_TOKEN:
        {
            const auto n = static_cast<int>(buffer[i++]);
            FeedbackPrimitive polygon{false, {}};
            for (int k = 0; k < n; ++k)
                polygon.vertices.push_back(vertex());
            primitives.push_back(polygon);
            break;
        }
        case GL_POINT_TOKEN:
        case GL_BITMAP_TOKEN:
        case GL_DRAW_PIXEL_TOKEN:
        case GL_COPY_PIXEL_TOKEN:
            i += 2;
            break;
        case GL_PASS_THROUGH_TOKEN:
            i += 1;
            break;
        default:
            ADD_FAILURE() << "unknown feedback token " << token;
            return primitives;
        }
    }
    return primitives;
}

POINT RendererFixture::PixelOf(double x, double y) const
{
    const double fx = (x - m_world.x.smallest) / (m_world.x.largest - m_world.x.smallest);
    const double fy = (m_world.y.largest - y) / (m_world.y.largest - m_world.y.smallest);
    return POINT{static_cast<LONG>(std::floor(fx * m_width)),
                 static_cast<LONG>(std::floor(fy * m_height))};
}

} // namespace gl2dtest
