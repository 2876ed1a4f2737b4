#include "render/GLGlyphBuilder.h"

#include "framework/Handles.h"
#include "render/GLGlyphSet.h"
#include "render/GLTexture.h"
#include "render/Image.h"

#include <GL/glew.h>

#include <memory>

namespace
{

// The cell height GDI draws texture glyphs at; the quad scales it to a line.
constexpr LONG kBitmapCellHeight = 16;

// Codes beyond the 8-bit range only come from wide text; the ANSI forms
// would read them as two bytes of the code page and find another glyph.
BOOL UseFontOutlines(HDC dc, unsigned code, GLuint list, GLYPHMETRICSFLOAT* metrics)
{
    if (code > 0xFF)
        return ::wglUseFontOutlinesW(dc, code, 1, list, 0.0f, 0.0f, WGL_FONT_POLYGONS, metrics);
    return ::wglUseFontOutlinesA(dc, code, 1, list, 0.0f, 0.0f, WGL_FONT_POLYGONS, metrics);
}

BOOL CharABCWidths(HDC dc, unsigned code, ABCFLOAT& widths)
{
    if (code > 0xFF)
        return ::GetCharABCWidthsFloatW(dc, code, code, &widths);
    return ::GetCharABCWidthsFloatA(dc, code, code, &widths);
}

int DrawOneCharacter(HDC dc, char c, RECT& box, UINT format)
{
    return ::DrawTextA(dc, &c, 1, &box, format);
}

int DrawOneCharacter(HDC dc, wchar_t c, RECT& box, UINT format)
{
    return ::DrawTextW(dc, &c, 1, &box, format);
}

void BuildOutlineGlyph(XGLGlyph& glyph, unsigned code, HDC dc)
{
    // Without a list the outlines would be drawn at once instead of being
    // compiled; the glyph then stays unmeasured and empty.
    if (glyph.displayList == 0)
        return;
    static_cast<void>(UseFontOutlines(dc, code, glyph.displayList, glyph.metrics.get()));
}

// The quad showing the texture a line high and an advance wide.
void CompileTextureQuad(GLuint list, XGLTexture& texture, double advance)
{
    glNewList(list, GL_COMPILE);
    BindTexture(texture);
    glBegin(GL_TRIANGLE_FAN);
    glTexCoord2d(0.0, 1.0);
    glVertex2d(0.0, 0.0);
    glTexCoord2d(1.0, 1.0);
    glVertex2d(advance, 0.0);
    glTexCoord2d(1.0, 0.0);
    glVertex2d(advance, 1.0);
    glTexCoord2d(0.0, 0.0);
    glVertex2d(0.0, 1.0);
    glEnd();
    UnbindTexture2D();
    glTranslated(advance, 0.0, 0.0);
    glEndList();
}

// A character GDI could not draw keeps its place in the line.
void CompileAdvanceOnly(GLuint list, double advance)
{
    glNewList(list, GL_COMPILE);
    glTranslated(advance, 0.0, 0.0);
    glEndList();
}

// GDI draws the character white on black into a width x height cell; the
// texture is white with that picture as its opacity. Null when the cell
// cannot be made.
template <typename Char>
std::shared_ptr<XGLTexture> MakeGlyphTexture(Char c, HDC memory, HDC screen, int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    kst::UniqueGdiObject<HBITMAP> bitmap(::CreateCompatibleBitmap(screen, width, height));
    XImage image;
    if (!bitmap || !image.CreateDIB(width, height, 24, BI_RGB, nullptr, 0))
        return nullptr;
    {
        kst::GdiSelection bitmapSelection(memory, bitmap.get());
        ::PatBlt(memory, 0, 0, width, height, BLACKNESS);
        ::SetBkColor(memory, RGB(0, 0, 0));
        ::SetTextColor(memory, RGB(255, 255, 255));
        RECT box{0, 0, width, height};
        DrawOneCharacter(memory, c, box, DT_NOCLIP | DT_EXPANDTABS);
        XImageDC imageDC(image);
        if (!imageDC.get() || !::BitBlt(imageDC, 0, 0, width, height, memory, 0, 0, SRCCOPY))
            return nullptr;
    }
    auto texture = std::make_shared<XGLTexture>("", GL_NEAREST, GL_LINEAR_MIPMAP_NEAREST, true);
    if (!texture->LoadOpacityOnly(RGB(255, 255, 255), &image))
        return nullptr;
    return texture;
}

template <typename Char>
void BuildTextureGlyph(XGLGlyph& glyph, Char c, const TEXTMETRICA& setMetrics, HDC dc)
{
    const unsigned code = GlyphCode(c);
    const kst::UniqueWindowDC screen = kst::UniqueWindowDC::Screen();
    kst::UniqueMemoryDC memory(::CreateCompatibleDC(screen.get()));
    if (!memory)
        return;
    LOGFONTA logFont{};
    ::GetObjectA(::GetCurrentObject(dc, OBJ_FONT), sizeof logFont, &logFont);
    logFont.lfHeight = kBitmapCellHeight;
    kst::UniqueGdiObject<HFONT> font(::CreateFontIndirectA(&logFont));
    if (!font)
        return;
    kst::GdiSelection fontSelection(memory.get(), font.get());

    RECT cell{0, 0, 0, 0};
    DrawOneCharacter(memory.get(), c, cell, DT_CALCRECT | DT_EXPANDTABS);
    const int width = cell.right - cell.left;
    const int height = cell.bottom - cell.top;
    if (height <= 0)
        return;
    ABCFLOAT widths{};
    static_cast<void>(CharABCWidths(memory.get(), code, widths));

    GLYPHMETRICSFLOAT& metrics = *glyph.metrics;
    const float h = static_cast<float>(height);
    metrics.gmfBlackBoxX = widths.abcfB / h;
    metrics.gmfBlackBoxY = static_cast<float>(setMetrics.tmHeight) / h;
    metrics.gmfCellIncX = static_cast<float>(width) / h;
    metrics.gmfCellIncY = 1.0f;
    metrics.gmfptGlyphOrigin.x = widths.abcfA / h;
    metrics.gmfptGlyphOrigin.y = static_cast<float>(setMetrics.tmInternalLeading) / h;

    if (glyph.displayList == 0)
        return;
    glyph.texture = MakeGlyphTexture(c, memory.get(), screen.get(), width, height);
    if (glyph.texture)
        CompileTextureQuad(glyph.displayList, *glyph.texture, metrics.gmfCellIncX);
    else
        CompileAdvanceOnly(glyph.displayList, metrics.gmfCellIncX);
}

template <typename Char>
void BuildGlyphsOf(std::basic_string_view<Char> text, XGLGlyphSet& glyphs, HDC dc)
{
    for (const Char c : text)
    {
        XGLGlyph& glyph = glyphs.GetGlyph(GlyphCode(c));
        if (glyph.metrics)
            continue;
        glyph.metrics = std::make_shared<GLYPHMETRICSFLOAT>();
        if (glyphs.IsTrueType())
            BuildOutlineGlyph(glyph, GlyphCode(c), dc);
        else
            BuildTextureGlyph(glyph, c, glyphs.GetTextMetrics(), dc);
    }
}

} // namespace

void BuildGlyphs(std::string_view text, XGLGlyphSet& glyphs, HDC dc)
{
    BuildGlyphsOf(text, glyphs, dc);
}

void BuildGlyphs(std::wstring_view text, XGLGlyphSet& glyphs, HDC dc)
{
    BuildGlyphsOf(text, glyphs, dc);
}
