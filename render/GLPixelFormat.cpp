/*
 * Chooses a pixel format for an OpenGL device context by walking the driver's list, scoring each
 * entry and keeping the best index. Hard requirements turn a score into 0; everything else adds
 * weighted bits, so a heavier property outweighs the lighter ones below it. The winner may then be
 * exchanged for a multisampled format of the same kind, found through the WGL entry point that the
 * capability probe has to load first. Nothing is set on the device context here: the caller gets
 * an index and the final multisample answer.
 */
#include "render/GLPixelFormat.h"

#include "framework/String.h"
#include "log/ErrorLog.h"
#include "render/GLBitmapSurface.h"
#include "render/GLCapabilities.h"

#include <GL/glew.h>
#include <GL/wglew.h>

#include <vector>

namespace
{

enum class Acceleration
{
    PureSoftware,
    Partial,
    FullHardware,
};

// PFD_GENERIC_ACCELERATED counts only together with PFD_GENERIC_FORMAT. Generic alone is GDI's
// software renderer, both flags mean a partly accelerated driver, and a format without the generic
// flag is taken as the vendor's full driver.
Acceleration AccelerationOf(const PIXELFORMATDESCRIPTOR& format)
{
    const bool generic = (format.dwFlags & PFD_GENERIC_FORMAT) != 0;
    const bool accelerated = (format.dwFlags & PFD_GENERIC_ACCELERATED) != 0;
    if (generic)
        return accelerated ? Acceleration::Partial : Acceleration::PureSoftware;
    return Acceleration::FullHardware;
}

// Asks the driver for one format with the attributes; 0 when it has none.
int ChooseWithAttributes(HDC dc, const std::vector<int>& attributes)
{
    int format = 0;
    UINT count = 0;
    // The call can succeed and still match nothing, so the count is tested as well as the result.
    if (!wglChoosePixelFormatARB(dc, attributes.data(), nullptr, 1, &format, &count) || count == 0)
        return 0;
    return format;
}

// The multisampled twin of format, 4 samples or else 2; 0 when the driver
// has neither.
int ChooseMultisampleTwin(HDC dc, int format, bool offscreen)
{
    PIXELFORMATDESCRIPTOR chosen{};
    if (!::DescribePixelFormat(dc, format, sizeof chosen, &chosen))
        return 0;

    // The twin keeps the chosen format's kind of acceleration and target: a
    // software request must not come back as a hardware format, nor a bitmap
    // target as a window format.
    int acceleration = WGL_FULL_ACCELERATION_ARB;
    switch (AccelerationOf(chosen))
    {
    case Acceleration::PureSoftware:
        acceleration = WGL_NO_ACCELERATION_ARB;
        break;
    case Acceleration::Partial:
        acceleration = WGL_GENERIC_ACCELERATION_ARB;
        break;
    case Acceleration::FullHardware:
        break;
    }

    // Built from what the driver reported for the chosen format, not from the caller's wishes, so
    // the twin stays close to the format that won the scoring.
    std::vector<int> attributes = {
        WGL_SUPPORT_OPENGL_ARB, (chosen.dwFlags & PFD_SUPPORT_OPENGL) ? 1 : 0,
        WGL_ACCELERATION_ARB,   acceleration,
        WGL_RED_BITS_ARB,       chosen.cRedBits,
        WGL_GREEN_BITS_ARB,     chosen.cGreenBits,
        WGL_BLUE_BITS_ARB,      chosen.cBlueBits,
        WGL_DEPTH_BITS_ARB,     chosen.cDepthBits,
        WGL_STENCIL_BITS_ARB,   chosen.cStencilBits,
        WGL_DOUBLE_BUFFER_ARB,  (chosen.dwFlags & PFD_DOUBLEBUFFER) ? 1 : 0,
    };
    if (offscreen)
        attributes.insert(attributes.end(), {WGL_DRAW_TO_BITMAP_ARB, 1});
    // The closing 0 ends the attribute list, so anything added has to go in before this line. The
    // sample count stands directly in front of it.
    attributes.insert(attributes.end(), {WGL_SAMPLE_BUFFERS_ARB, 1, WGL_SAMPLES_ARB, 4, 0});

    if (const int fourSamples = ChooseWithAttributes(dc, attributes))
        return fourSamples;
    // Second from the end is the value of WGL_SAMPLES_ARB; the rest of the list stays the same for
    // the retry with 2 samples.
    attributes[attributes.size() - 2] = 2;
    return ChooseWithAttributes(dc, attributes);
}

} // namespace

// Each early return is a requirement; past them the score starts at 0xC800. For a window, a
// double-buffered, fully accelerated format with 32 colour and 24 depth bits gets 0xF8CA. A
// software one with 32 depth bits gets 0xEC50 when software was not asked for, because it misses
// the 0x1000.
unsigned ScorePixelFormat(const PIXELFORMATDESCRIPTOR& format, int colorBits, bool offscreen,
                          bool software, int minimumStencil)
{
    const DWORD flags = format.dwFlags;
    const Acceleration acceleration = AccelerationOf(format);
    const bool accelerated = acceleration != Acceleration::PureSoftware;

    if (!(flags & PFD_SUPPORT_OPENGL))
        return 0;
    if (!offscreen && !(flags & PFD_DRAW_TO_WINDOW))
        return 0;
    if (offscreen && !(flags & PFD_DRAW_TO_BITMAP))
        return 0;
    // Partly accelerated formats are refused here too, not just full hardware ones.
    if (software && accelerated)
        return 0;
    if (format.cDepthBits <= 8)
        return 0;
    if (format.iPixelType == PFD_TYPE_COLORINDEX)
        return 0;
    if (format.cColorBits != colorBits)
        return 0;
    if (format.cStencilBits < minimumStencil)
        return 0;

    // The target's drawing flag and a depth buffer are certain by now.
    unsigned score = 0x8000 | 0x4000 | 0x0800;
    const bool doubleBuffered = (flags & PFD_DOUBLEBUFFER) != 0;
    // A window gains from double buffering, a bitmap from its absence. This is the heaviest of the
    // optional bonuses.
    if (offscreen ? !doubleBuffered : doubleBuffered)
        score += 0x2000;
    if (software || accelerated)
        score += 0x1000;
    if (accelerated)
        score += 0x0080;
    if (acceleration == Acceleration::FullHardware)
        score += 0x0002;
    if (format.cColorBits > 16)
        score += 0x0040;
    // Depths above 8 that are not listed, such as 12, remain acceptable but earn nothing. The
    // 32-bit bonus exceeds the colour, hardware and bitmap bonuses taken together.
    switch (format.cDepthBits)
    {
    case 32:
        score += 0x0410;
        break;
    case 24:
        score += 0x0008;
        break;
    case 16:
        score += 0x0004;
        break;
    default:
        break;
    }
    if (flags & PFD_DRAW_TO_BITMAP)
        score += 0x0001;
    return score;
}

int SelectPixelFormat(HDC dc, int colorBits, bool offscreen, bool software, bool& multisample,
                      int minimumStencil)
{
    CErrorLog& log = CErrorLog::GetInstance();

    // This descriptor only serves the ChoosePixelFormat call below, which is tested for zero. The
    // format itself is picked by the scoring loop.
    PIXELFORMATDESCRIPTOR wanted{};
    wanted.nSize = sizeof wanted;
    wanted.nVersion = 1;
    wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    wanted.iPixelType = PFD_TYPE_RGBA;
    wanted.cColorBits = 32;
    wanted.cDepthBits = 32;
    wanted.cStencilBits = static_cast<BYTE>(minimumStencil);
    if (offscreen)
    {
        log.LogInfo("Desired PixelFormat is for offscreen use.");
        wanted.dwFlags = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL;
        wanted.cColorBits = 24;
        colorBits = 24;
    }
    // A DIB section takes only formats of its own depth and channel order:
    // generic implementations list others too and then write the wrong bytes.
    XGLBitmapLayout layout;
    // The layout is filled in only when this is true, so later uses of it are guarded by
    // fitBitmap.
    const bool fitBitmap = offscreen && GetBitmapLayout(dc, layout);
    if (fitBitmap)
    {
        // The bitmap's own depth replaces the 24 set above: a 32-bit bitmap is scored against
        // formats with exactly 32 colour bits.
        wanted.cColorBits = static_cast<BYTE>(layout.bitCount);
        colorBits = layout.bitCount;
    }

    // With a null descriptor the call just returns the highest format index.
    const int count = ::DescribePixelFormat(dc, 1, sizeof(PIXELFORMATDESCRIPTOR), nullptr);
    if (::ChoosePixelFormat(dc, &wanted) == 0)
    {
        log.LogError("No OpenGL pixel formats found.");
        return 0;
    }
    CString found;
    found.Format("%d OpenGL pixel formats found.", count);
    log.LogInfo(found);

    // From the top down, so that a tie goes to the lower index; with nothing
    // acceptable the choice ends on format 1.
    int choice = 1;
    unsigned best = 0;
    for (int i = count; i >= 1; --i)
    {
        PIXELFORMATDESCRIPTOR format{};
        if (!::DescribePixelFormat(dc, i, sizeof format, &format))
            continue;
        if (fitBitmap && !FormatFitsBitmap(format, layout))
            continue;
        const unsigned score =
            ScorePixelFormat(format, colorBits, offscreen, software, minimumStencil);
        // While best is still 0, a refused format passes this test as well; once anything has
        // scored above 0, refused ones no longer can.
        if (score >= best)
        {
            best = score;
            choice = i;
        }
    }

    // Fetched before wglChoosePixelFormatARB is tested, since that pointer is null until the probe
    // has loaded it.
    const GLCapabilities& capabilities = GetGLCapabilities();
    if (multisample && capabilities.IsMultisampleSupported() && wglChoosePixelFormatARB)
    {
        // A missing twin is no failure: the scored choice stands and the caller learns that it has
        // no multisampling.
        if (const int twin = ChooseMultisampleTwin(dc, choice, offscreen))
            choice = twin;
        else
            multisample = false;
    }
    else
    {
        multisample = false;
    }
    return choice;
}
