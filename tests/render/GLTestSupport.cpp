/*
 * Implements the helpers the OpenGL tests share: reading back pixels, watching the error log, and
 * setting up a renderer on a window. Colours leave these helpers as 0xRRGGBB with y counted from
 * the bottom, whether they come from a bitmap or from GL, so tests can compare them directly. A
 * LogWatch remembers where the log ended when it was made and later searches what was added since.
 * The pixel readers work on whatever context is current, so one must be current before they are
 * called.
 */
#include "tests/render/GLTestSupport.h"

#include "tests/support/PrivateTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace gltest
{
namespace
{

// The error log these tests read back is this process's own.
[[maybe_unused]] testing::Environment* const g_tempFolder =
    testing::AddGlobalTestEnvironment(new kst::testdoc::PrivateTempFolder("kst-render-tests"));

// Asks for the folder on every call instead of caching it, so the path follows the temporary
// folder in force at that moment. GetTempPathA ends its result with a backslash.
std::string LogPath()
{
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    return std::string(temp) + "errorlog.err";
}

} // namespace

void RequireDisplay()
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr)
        << "OpenGL needs an X display: run the tests through scripts/test, which starts Xvfb";
}

BitmapTarget::BitmapTarget(int width, int height, int bitCount)
    : m_canvas(width, height, kst::testdoc::DibFormat{bitCount, kst::testdoc::DibRows::BottomUp})
{
}

unsigned BitmapTarget::At(int x, int y) const
{
    // The canvas counts rows from the top, so y is flipped: with a height of 8, y 0 reads row 7.
    const COLORREF colour = m_canvas.At(x, m_canvas.Height() - 1 - y);
    // A COLORREF keeps red in its low byte, so the components are reordered: RGB(1, 2, 3) becomes
    // 0x010203.
    return (unsigned{GetRValue(colour)} << 16) | (unsigned{GetGValue(colour)} << 8) |
           GetBValue(colour);
}

std::string ReadErrorLog()
{
    // Binary mode keeps the CR LF that HasInfo and HasError search for and makes offsets true byte
    // counts. A file that cannot be opened reads as empty.
    std::ifstream in(LogPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

LogWatch::LogWatch()
{
    const std::string all = ReadErrorLog();
    m_start = all.size();
    // For a log of 2000 bytes this keeps bytes 1488 to 1999; one shorter than 512 is kept whole.
    m_tail = all.substr(all.size() - std::min<std::size_t>(all.size(), 512));
}

std::string LogWatch::Text() const
{
    const std::string all = ReadErrorLog();
    // The offset still holds if the remembered bytes end exactly there. The subtraction cannot
    // wrap, because the tail is never longer than m_start, and the size test keeps substr within
    // the text.
    if (all.size() >= m_start && all.compare(m_start - m_tail.size(), m_tail.size(), m_tail) == 0)
        return all.substr(m_start);
    // The log trims itself from the front when it grows large: what came
    // after the watch follows the log's end as it was then.
    if (!m_tail.empty())
    {
        const std::size_t at = all.rfind(m_tail);
        if (at != std::string::npos)
            return all.substr(at + m_tail.size());
    }
    return all;
}

bool LogWatch::HasInfo(const std::string& message) const
{
    return Text().find("| info    | " + message + "\r\n") != std::string::npos;
}

// The prefix and the line end together make this a match of the whole message, not of a part.
bool LogWatch::HasError(const std::string& message) const
{
    return Text().find("| error   | " + message + "\r\n") != std::string::npos;
}

bool LogWatch::HasRecordStarting(const std::string& start) const
{
    const std::string text = Text();
    return text.find("| info    | " + start) != std::string::npos ||
           text.find("| error   | " + start) != std::string::npos;
}

unsigned ReadPixelRGB(int x, int y)
{
    unsigned char rgba[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return (unsigned{rgba[0]} << 16) | (unsigned{rgba[1]} << 8) | rgba[2];
}

} // namespace gltest

// ---------------------------------------------------------------------------
// The 3D renderer's tests.

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gltest
{

// The renderer takes the address of textures, which is declared before it and so is built earlier
// and destroyed later. Each early return leaves Ready() false.
RendererOnWindow::RendererOnWindow(int width, int height, bool sorting)
    : window(width, height), renderer(&textures, sorting), m_width(width), m_height(height)
{
    if (!window.Window())
        return;
    // The client area is the drawing surface: make it the size asked for.
    RECT frame{0, 0, width, height};
    ::AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    ::SetWindowPos(window.Window(), nullptr, 0, 0, frame.right - frame.left,
                   frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(window.Window(), SW_SHOWNOACTIVATE);
    // The views' way: the window alone, the renderer takes its DC.
    if (!renderer.SetupGraphics(window.Window(), nullptr, false, false))
        return;
    renderer.SetViewport(0, 0, width, height);
    m_ready = true;
}

FramePicture::FramePicture(int width, int height)
    : m_width(width), m_height(height), m_rgba(4 * static_cast<std::size_t>(width) * height)
{
    // Rows must be packed without gaps, because At() computes offsets from the width alone.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, m_rgba.data());
}

unsigned FramePicture::At(int x, int y) const
{
    // The value for a point outside has bits above the 24 of a colour, so it equals no real pixel.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0xFFFFFFFFu;
    const unsigned char* p = m_rgba.data() + 4 * (static_cast<std::size_t>(y) * m_width + x);
    return (unsigned{p[0]} << 16) | (unsigned{p[1]} << 8) | p[2];
}

int FramePicture::Count(unsigned rgb) const
{
    int count = 0;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            count += At(x, y) == rgb ? 1 : 0;
    return count;
}

FramePicture DrawFrame(RendererOnWindow& target, const std::function<void()>& draw)
{
    // Filled by the callback given to EndFrame; it stays empty, 0 by 0, if the callback does not
    // run.
    FramePicture picture;
    target.renderer.BeginFrame({});
    if (draw)
        draw();
    target.renderer.EndFrame(
        [&]
        {
            glFinish();
            picture = FramePicture(target.Width(), target.Height());
        });
    return picture;
}

unsigned PackRGB(double r, double g, double b)
{
    // Rounds halves up: 0.5 becomes 127.5 and then 128, so PackRGB(1, 0.5, 0) is 0xFF8000.
    const auto byte = [](double c)
    { return static_cast<unsigned>(std::lround(std::clamp(c, 0.0, 1.0) * 255.0)); };
    return (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

bool IsNearRGB(unsigned actual, unsigned expected, int tolerance)
{
    for (int shift : {16, 8, 0})
    {
        // Signed values, so that the difference may go below zero. A difference equal to the
        // tolerance still passes.
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
            return false;
    }
    return true;
}

std::string RGBText(unsigned rgb)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", rgb);
    return text;
}

} // namespace gltest
