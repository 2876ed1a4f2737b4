/*
 * Checks how OpenGL pixel formats are scored and how the best one is picked for a device context.
 * The scoring test feeds hand-built descriptors to ScorePixelFormat and needs neither window nor
 * driver. The selection tests run SelectPixelFormat on real device contexts and judge its choice
 * by asking the driver about the returned index. One of them scores the driver's own formats again
 * with ScorePixelFormat, so the expected winner is computed rather than fixed. The multisample
 * argument goes both ways: a request before the call, the outcome after it.
 */
#include "render/GLPixelFormat.h"

#include "framework/Handles.h"
#include "render/GLCapabilities.h"
#include "tests/render/GLTestSupport.h"

#include <GL/glew.h>
#include <GL/wglew.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

PIXELFORMATDESCRIPTOR Format(DWORD flags, int colorBits, int depthBits, int stencilBits = 0,
                             BYTE pixelType = PFD_TYPE_RGBA)
{
    // Zero initialisation matters: the fields not set below, such as the alpha and accumulation
    // bits, must not carry stray values into a score.
    PIXELFORMATDESCRIPTOR format{};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = flags;
    format.iPixelType = pixelType;
    format.cColorBits = static_cast<BYTE>(colorBits);
    format.cDepthBits = static_cast<BYTE>(depthBits);
    format.cStencilBits = static_cast<BYTE>(stencilBits);
    return format;
}

constexpr DWORD kWindow = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
constexpr DWORD kDouble = kWindow | PFD_DOUBLEBUFFER;
// PFD_GENERIC_FORMAT alone marks GDI's software implementation; with PFD_GENERIC_ACCELERATED
// beside it the format is partly accelerated. The cases named hardware leave both bits out.
constexpr DWORD kGeneric = PFD_GENERIC_FORMAT;
constexpr DWORD kPartly = PFD_GENERIC_FORMAT | PFD_GENERIC_ACCELERATED;
constexpr DWORD kBitmap = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL | PFD_SUPPORT_GDI;

// Differences between rows show what a feature is worth: going from depth 24 to 32 adds 0x408
// (0xF8CA to 0xFCD2), losing the double buffer on screen costs 0x2000 (0xF8CA to 0xD8CA), and a
// software format gains 0x1000 when software is wanted (0xE848 to 0xF848). After a change to the
// weights these sums have to be worked out again.
TEST(ScorePixelFormatTest, RanksFormatsByTheirFeatures)
{
    struct Case
    {
        const char* what;
        PIXELFORMATDESCRIPTOR format;
        int colorBits;
        bool offscreen;
        bool software;
        int minimumStencil;
        // Zero stands for a format that must not be chosen.
        unsigned expected;
    };
    // Sums of the score table, worked out by hand.
    const Case cases[] = {
        {"hardware, double, depth 24", Format(kDouble, 32, 24), 32, false, false, 0, 0xF8CA},
        {"hardware, double, depth 32", Format(kDouble, 32, 32), 32, false, false, 0, 0xFCD2},
        {"hardware, double, depth 16", Format(kDouble, 32, 16), 32, false, false, 0, 0xF8C6},
        {"partly accelerated", Format(kDouble | kPartly, 32, 24), 32, false, false, 0, 0xF8C8},
        {"software when hardware wanted", Format(kDouble | kGeneric, 32, 24), 32, false, false, 0,
         0xE848},
        {"software wanted, depth 32", Format(kDouble | kGeneric, 32, 32), 32, false, true, 0,
         0xFC50},
        {"software wanted, depth 24", Format(kDouble | kGeneric, 32, 24), 32, false, true, 0,
         0xF848},
        {"single-buffered on screen", Format(kWindow, 32, 24), 32, false, false, 0, 0xD8CA},
        {"bitmap off screen", Format(kBitmap | kGeneric, 24, 32, 8), 24, true, false, 0, 0xEC51},
        {"window and bitmap on screen", Format(kWindow | kBitmap | kGeneric, 32, 24), 32, false,
         false, 0, 0xC849},
        {"16 colour bits", Format(kDouble, 16, 16), 16, false, false, 0, 0xF886},
        {"stencil above the minimum", Format(kDouble, 32, 24, 8), 32, false, false, 8, 0xF8CA},
        // Not acceptable.
        {"no OpenGL", Format(kDouble & ~PFD_SUPPORT_OPENGL, 32, 24), 32, false, false, 0, 0},
        {"bitmap only, on screen", Format(kBitmap, 32, 24), 32, false, false, 0, 0},
        {"window only, off screen", Format(kWindow, 24, 24), 24, true, false, 0, 0},
        {"hardware when software wanted", Format(kDouble, 32, 24), 32, false, true, 0, 0},
        {"partly accelerated when software wanted", Format(kDouble | kPartly, 32, 24), 32, false,
         true, 0, 0},
        {"depth 8", Format(kDouble, 32, 8), 32, false, false, 0, 0},
        {"colour index", Format(kDouble, 32, 24, 0, PFD_TYPE_COLORINDEX), 32, false, false, 0, 0},
        {"other colour depth", Format(kDouble, 24, 24), 32, false, false, 0, 0},
        {"stencil below the minimum", Format(kDouble, 32, 24, 0), 32, false, false, 8, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(
            ScorePixelFormat(c.format, c.colorBits, c.offscreen, c.software, c.minimumStencil),
            c.expected)
            << c.what;
    }
}

// Selection on the device contexts of this machine's driver.
class SelectPixelFormatTest : public ::testing::Test
{
protected:
    // A fatal failure here, also one recorded inside RequireDisplay, keeps gtest from running the
    // test body.
    void SetUp() override
    {
        gltest::RequireDisplay();
        ASSERT_TRUE(GetGLCapabilities().IsGlewReady());
        ASSERT_NE(window.DC(), nullptr);
        // The wanted colour depth is the screen's own, since a format of another depth scores 0.
        colorBits = ::GetDeviceCaps(kst::UniqueWindowDC::Screen().get(), BITSPIXEL);
    }

    // ASSERT macros cannot be used in a function that returns a value, so a failed query is
    // recorded and the test goes on.
    static PIXELFORMATDESCRIPTOR Describe(HDC dc, int format)
    {
        PIXELFORMATDESCRIPTOR descriptor{};
        EXPECT_NE(::DescribePixelFormat(dc, format, sizeof descriptor, &descriptor), 0) << format;
        return descriptor;
    }

    // WGL_ARB_pixel_format attributes of a format; -1 when unreadable.
    static int Attribute(HDC dc, int format, int attribute)
    {
        int value = -1;
        // Layer plane 0 is the main plane; the count of 1 lets two single ints stand in for the
        // arrays the call expects.
        if (!wglGetPixelFormatAttribivARB(dc, format, 0, 1, &attribute, &value))
            return -1;
        return value;
    }

    kst::testdoc::GLTestWindow window;
    int colorBits = 0;
};

// Checks the winner against a full scan: no format may score higher, and one with a lower index
// must score strictly less.
TEST_F(SelectPixelFormatTest, TakesTheBestScoreAtTheLowestIndex)
{
    const gltest::LogWatch log;
    bool multisample = false;
    const int chosen = SelectPixelFormat(window.DC(), colorBits, false, false, multisample, 0);
    ASSERT_GT(chosen, 0);
    EXPECT_FALSE(multisample);

    // With a null descriptor the call just returns the highest format index, which is also the
    // number of formats because indices start at 1.
    const int count = ::DescribePixelFormat(window.DC(), 1, sizeof(PIXELFORMATDESCRIPTOR), nullptr);
    EXPECT_TRUE(log.HasInfo(std::to_string(count) + " OpenGL pixel formats found."));
    const unsigned best =
        ScorePixelFormat(Describe(window.DC(), chosen), colorBits, false, false, 0);
    for (int i = 1; i <= count; ++i)
    {
        const unsigned score =
            ScorePixelFormat(Describe(window.DC(), i), colorBits, false, false, 0);
        EXPECT_LE(score, best) << "format " << i;
        if (i < chosen)
        {
            EXPECT_LT(score, best) << "a tie must go to the lower index, format " << i;
        }
    }
    const PIXELFORMATDESCRIPTOR descriptor = Describe(window.DC(), chosen);
    EXPECT_TRUE(descriptor.dwFlags & PFD_DOUBLEBUFFER);
    EXPECT_FALSE(descriptor.dwFlags & PFD_GENERIC_FORMAT);
    // Follows from the weights: depth 32 outscores 24 and 16, provided the driver offers such a
    // format.
    EXPECT_EQ(descriptor.cDepthBits, 32);
}

TEST_F(SelectPixelFormatTest, FindsTheFourTimesMultisampledTwin)
{
    ASSERT_TRUE(GetGLCapabilities().IsMultisampleSupported());
    bool single = false;
    // The same request without multisampling gives the index to compare with. It needs a flag of
    // its own, as the argument also carries the result.
    const int plain = SelectPixelFormat(window.DC(), colorBits, false, false, single, 0);
    bool multisample = true;
    const int chosen = SelectPixelFormat(window.DC(), colorBits, false, false, multisample, 0);

    EXPECT_TRUE(multisample);
    EXPECT_NE(chosen, plain);
    EXPECT_EQ(Attribute(window.DC(), chosen, WGL_SAMPLE_BUFFERS_ARB), 1);
    EXPECT_EQ(Attribute(window.DC(), chosen, WGL_SAMPLES_ARB), 4);
    EXPECT_EQ(Attribute(window.DC(), chosen, WGL_ACCELERATION_ARB), WGL_FULL_ACCELERATION_ARB);
    const PIXELFORMATDESCRIPTOR twin = Describe(window.DC(), chosen);
    const PIXELFORMATDESCRIPTOR base = Describe(window.DC(), plain);
    EXPECT_EQ(twin.cDepthBits, base.cDepthBits);
    EXPECT_EQ(twin.dwFlags & PFD_DOUBLEBUFFER, base.dwFlags & PFD_DOUBLEBUFFER);
}

// Where no multisampled twin exists the single-sample choice stands and the
// flag says so: bitmaps and software formats have none on this driver.
TEST_F(SelectPixelFormatTest, KeepsTheSingleSampleChoiceWithoutATwin)
{
    // A bitmap target: a DIB section in a memory DC.
    {
        const gltest::BitmapTarget target(8, 8);
        ASSERT_NE(target.DC(), nullptr);
        ASSERT_NE(target.Bitmap(), nullptr);
        HDC memory = target.DC();
        // Made just before the call, so that the search covers the records of this selection and
        // not older ones.
        const gltest::LogWatch log;
        bool multisample = true;
        const int chosen = SelectPixelFormat(memory, colorBits, true, false, multisample, 0);
        EXPECT_TRUE(log.HasInfo("Desired PixelFormat is for offscreen use."));
        EXPECT_FALSE(multisample);
        const PIXELFORMATDESCRIPTOR descriptor = Describe(memory, chosen);
        EXPECT_TRUE(descriptor.dwFlags & PFD_DRAW_TO_BITMAP);
        EXPECT_EQ(descriptor.cColorBits, 24);
        EXPECT_EQ(descriptor.cDepthBits, 32);
    }

    // A software request must stay software, multisampled or not.
    bool multisample = true;
    const int chosen = SelectPixelFormat(window.DC(), colorBits, false, true, multisample, 0);
    // A flag left true would promise the caller samples that the chosen format does not have.
    EXPECT_FALSE(multisample);
    const PIXELFORMATDESCRIPTOR descriptor = Describe(window.DC(), chosen);
    EXPECT_TRUE(descriptor.dwFlags & PFD_GENERIC_FORMAT);
    EXPECT_FALSE(descriptor.dwFlags & PFD_GENERIC_ACCELERATED);
}

// A minimum of 200 stencil bits rules the driver's formats out, since too few stencil bits score
// 0. The result is then index 1, not 0 or a negative number.
TEST_F(SelectPixelFormatTest, FallsBackToFormatOneWhenNothingIsAcceptable)
{
    bool multisample = false;
    EXPECT_EQ(SelectPixelFormat(window.DC(), colorBits, false, false, multisample, 200), 1);
}

} // namespace
