// The GDI font of the OpenGL renderers' text: the renderer owns the font it
// makes, deletes it when another one replaces it and when the renderer goes,
// and never deletes a font it did not make.

#include "framework/Handles.h"
#include "render/OpenGLRendererBase.h"
#include "tests/render/GLTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// The process's GDI objects as the system counts them. Wine keeps no such
// count (it answers 0 every time), so there each font is also checked by
// whether it still exists.
DWORD GdiObjectCount()
{
    return ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
}

bool IsLiveFont(HGDIOBJ font)
{
    return ::GetObjectType(font) == OBJ_FONT;
}

HGDIOBJ SelectedFont(HDC dc)
{
    return ::GetCurrentObject(dc, OBJ_FONT);
}

// A font of the caller's own, as a view would select into its DC.
kst::UniqueGdiObject<HFONT> MakeCallerFont()
{
    return kst::UniqueGdiObject<HFONT>(::CreateFontA(
        -17, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Courier New"));
}

class OpenGLRendererBaseFontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gltest::RequireDisplay();
        callerFont = MakeCallerFont();
        ASSERT_TRUE(callerFont);
    }

    // A renderer bound to the window, its glyph set made for each point
    // size in turn; the font it made for each is appended to fonts.
    std::unique_ptr<gltest::TestRenderer>
    RendererWithFonts(const kst::testdoc::GLTestWindow& target, int firstSize, int count,
                      std::vector<HGDIOBJ>& fonts)
    {
        auto renderer = std::make_unique<gltest::TestRenderer>();
        EXPECT_TRUE(renderer->SetupPixelFormat(target.Window(), target.DC(), false, false, 0));
        for (int size = firstSize; size < firstSize + count; ++size)
        {
            renderer->SetFont("Arial", FW_NORMAL, size);
            EXPECT_NE(renderer->GetGlyphSet(), nullptr);
            fonts.push_back(SelectedFont(target.DC()));
        }
        return renderer;
    }

    kst::testdoc::GLTestWindow window;
    // Selected into the window's DC by hand, not through a GdiSelection: what
    // the DC holds around the renderer's own selections is what these tests
    // check, and a guard would put back a font the renderer has deleted. Each
    // test puts the stock font back before this font goes.
    kst::UniqueGdiObject<HFONT> callerFont;
};

TEST_F(OpenGLRendererBaseFontTest, EachReplacedFontIsDeletedAndTheLastOneGoesWithTheRenderer)
{
    // The first set-up of the process makes objects that stay for the run.
    {
        kst::testdoc::GLTestWindow warmUp;
        std::vector<HGDIOBJ> ignored;
        static_cast<void>(RendererWithFonts(warmUp, 30, 2, ignored));
    }

    const DWORD before = GdiObjectCount();
    std::vector<HGDIOBJ> fonts;
    auto renderer = RendererWithFonts(window, 8, 12, fonts);
    ASSERT_EQ(fonts.size(), 12u);
    for (size_t i = 0; i + 1 < fonts.size(); ++i)
        EXPECT_FALSE(IsLiveFont(fonts[i])) << "the font of request " << i << " was replaced";
    EXPECT_TRUE(IsLiveFont(fonts.back())) << "the current request's font is in use";

    renderer.reset();
    EXPECT_FALSE(IsLiveFont(fonts.back()));
    EXPECT_EQ(GdiObjectCount(), before);
}

TEST_F(OpenGLRendererBaseFontTest, TheFontTheDCHeldBeforeIsKeptAndComesBack)
{
    ::SelectObject(window.DC(), callerFont.get());
    std::vector<HGDIOBJ> fonts;
    auto renderer = RendererWithFonts(window, 9, 3, fonts);
    for (HGDIOBJ font : fonts)
        EXPECT_NE(font, callerFont.get());
    EXPECT_TRUE(IsLiveFont(callerFont.get())) << "the renderer deleted a font it did not make";

    renderer.reset();
    EXPECT_EQ(SelectedFont(window.DC()), callerFont.get());
    EXPECT_TRUE(IsLiveFont(callerFont.get()));
    ::SelectObject(window.DC(), ::GetStockObject(SYSTEM_FONT));
}

TEST_F(OpenGLRendererBaseFontTest, AFontSelectedOverTheRenderersStaysAndTheRenderersStillGoes)
{
    const DWORD before = GdiObjectCount();
    std::vector<HGDIOBJ> fonts;
    auto renderer = std::make_unique<gltest::TestRenderer>();
    ASSERT_TRUE(renderer->SetupPixelFormat(window.Window(), window.DC(), false, false, 0));
    for (int size = 10; size < 20; ++size)
    {
        renderer->SetFont("Arial", FW_BOLD, size);
        ASSERT_NE(renderer->GetGlyphSet(), nullptr);
        fonts.push_back(SelectedFont(window.DC()));
        // Someone else draws in the DC with a font of its own in between.
        ::SelectObject(window.DC(), callerFont.get());
        ASSERT_TRUE(IsLiveFont(callerFont.get())) << "at size " << size;
    }
    renderer.reset();

    for (size_t i = 0; i < fonts.size(); ++i)
        EXPECT_FALSE(IsLiveFont(fonts[i])) << "the renderer's font " << i << " leaked";
    EXPECT_EQ(SelectedFont(window.DC()), callerFont.get());
    ::SelectObject(window.DC(), ::GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(GdiObjectCount(), before);
}

TEST_F(OpenGLRendererBaseFontTest, BindingToAnotherDCTakesTheFontOutOfTheFirst)
{
    ::SelectObject(window.DC(), callerFont.get());
    std::vector<HGDIOBJ> fonts;
    auto renderer = RendererWithFonts(window, 12, 1, fonts);
    ASSERT_EQ(SelectedFont(window.DC()), fonts.front());

    kst::testdoc::GLTestWindow other;
    ASSERT_TRUE(renderer->SetupPixelFormat(other.Window(), other.DC(), false, false, 0));
    EXPECT_EQ(SelectedFont(window.DC()), callerFont.get());
    EXPECT_FALSE(IsLiveFont(fonts.front()));
    renderer.reset();
    EXPECT_TRUE(IsLiveFont(callerFont.get()));
    ::SelectObject(window.DC(), ::GetStockObject(SYSTEM_FONT));
}

} // namespace
