#include "acad/AcGiTextEngine.h"

#include "acad/AcGiGlyphFont.h"
#include "acad/AcGiTextCodes.h"
#include "acad/AcGiTextStyle.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr std::size_t kMaxFonts = 8;

struct PlacedGlyph
{
    const AcGiGlyph* glyph;
    AcGeVector3d at; // the pen, in font units
};

struct TextLine
{
    AcGePoint3d from, to; // font units
};

// A text laid out in font units: its glyphs at their pen positions, its
// lines, and where the pen ends.
struct TextLayout
{
    std::vector<PlacedGlyph> glyphs;
    std::vector<TextLine> lines;
    AcGePoint3d end;
};

std::vector<AcGiTextCharacter> Decode(AcGiGlyphFont& font, const AcGiTextStyle& style,
                                      std::wstring_view text, bool raw)
{
    auto characters = acgiDecodeTextCodes(text, raw, style.isUnderlined(), style.isOverlined());
    for (AcGiTextCharacter& c : characters)
        if (c.character == kAcGiDiameterSign && !font.hasGlyph(kAcGiDiameterSign))
            c.character = kAcGiDiameterStandIn;
    return characters;
}

// Horizontal text advances by each glyph's advance times the tracking, and
// its underlines and overlines run under and over the characters that have
// them, from the pen before the first to the pen after the last. Vertical
// text stacks its glyphs, each centred on the y axis, one line height apart
// below the origin; it has no lines.
TextLayout LayOut(AcGiGlyphFont& font, const std::vector<AcGiTextCharacter>& characters,
                  double tracking, bool vertical, bool struckThrough)
{
    TextLayout layout;
    layout.glyphs.reserve(characters.size());
    if (!std::isfinite(tracking) || tracking <= 0)
        tracking = 1.0;
    const double lineHeight = font.ascent() - font.descent();
    const double overline = font.ascent() - font.underlinePosition();
    AcGeVector3d pen{0, vertical ? -font.ascent() : 0, 0};
    double underFrom = 0, overFrom = 0;
    bool under = false, over = false;
    auto line = [&](double from, double to, double y)
    {
        if (to > from)
            layout.lines.push_back({{from, y, 0}, {to, y, 0}});
    };
    for (const AcGiTextCharacter& c : characters)
    {
        const AcGiGlyph& glyph = font.glyph(c.character);
        if (!glyph.exists)
            continue;
        if (vertical)
        {
            layout.glyphs.push_back({&glyph, {pen.x - glyph.advanceX / 2, pen.y, 0}});
            pen.y -= lineHeight * tracking;
            continue;
        }
        if (c.underlined != under)
        {
            if (under)
                line(underFrom, pen.x, font.underlinePosition());
            under = c.underlined;
            underFrom = pen.x;
        }
        if (c.overlined != over)
        {
            if (over)
                line(overFrom, pen.x, overline);
            over = c.overlined;
            overFrom = pen.x;
        }
        layout.glyphs.push_back({&glyph, pen});
        pen.x += glyph.advanceX * tracking;
        pen.y += glyph.advanceY;
    }
    if (!vertical)
    {
        if (under)
            line(underFrom, pen.x, font.underlinePosition());
        if (over)
            line(overFrom, pen.x, overline);
        if (struckThrough)
            line(0, pen.x, font.strikeoutPosition());
    }
    layout.end = {pen.x, vertical ? pen.y + lineHeight * tracking : pen.y, 0};
    return layout;
}

// Hands the laid-out text to the polyline callback in the text's frame: the
// outline of each glyph, then the lines.
void EmitOutlines(const TextLayout& layout, double ascent, double deviation, void* userData,
                  AcGiTextEngine::PolylineCallback polylines)
{
    const double scale = 1.0 / ascent;
    const double tolerance = deviation * ascent;
    std::vector<AcGePoint3d> points;
    std::vector<int> counts;
    for (const PlacedGlyph& placed : layout.glyphs)
    {
        if (placed.glyph->contours.empty())
            continue;
        points.clear();
        counts.clear();
        AcGeVector3d offset{placed.at.x * scale, placed.at.y * scale, 0};
        for (const AcGiOutlineContour& contour : placed.glyph->contours)
        {
            std::size_t before = points.size();
            acgiFlattenContour(contour, tolerance, scale, offset, points);
            counts.push_back(static_cast<int>(points.size() - before));
        }
        polylines(static_cast<int>(counts.size()), counts.data(), points.data(), userData);
    }
    if (layout.lines.empty())
        return;
    points.clear();
    counts.clear();
    for (const TextLine& l : layout.lines)
    {
        points.push_back({l.from.x * scale, l.from.y * scale, 0});
        points.push_back({l.to.x * scale, l.to.y * scale, 0});
        counts.push_back(2);
    }
    polylines(static_cast<int>(counts.size()), counts.data(), points.data(), userData);
}

struct Box
{
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -std::numeric_limits<double>::infinity(), maxY = maxX;
    void add(double x, double y) noexcept
    {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    [[nodiscard]] bool empty() const noexcept { return minX > maxX; }
};

AcGiFontDescription DescriptionOf(const AcGiTextStyle& style)
{
    AcGiFontDescription d;
    static_cast<void>(style.font(d.typeface, d.bold, d.italic, d.charset, d.pitchAndFamily));
    if (d.typeface.empty())
        d = {AcGiTextEngine::kShxStandIn, false, false, DEFAULT_CHARSET, VARIABLE_PITCH | FF_SWISS};
    return d;
}
} // namespace

std::shared_ptr<AcGiTextEngine> AcGiTextEngine::create()
{
    return std::shared_ptr<AcGiTextEngine>(new AcGiTextEngine());
}

AcGiTextEngine::AcGiTextEngine() = default;

AcGiTextEngine::~AcGiTextEngine() = default;

std::shared_ptr<AcGiGlyphFont> AcGiTextEngine::FontOf(const AcGiTextStyle& style)
{
    AcGiFontDescription description = DescriptionOf(style);
    auto found = std::find_if(m_fonts.begin(), m_fonts.end(),
                              [&](const auto& f) { return f->description() == description; });
    if (found != m_fonts.end())
        std::rotate(m_fonts.begin(), found, found + 1);
    else
    {
        if (m_fonts.size() >= kMaxFonts)
            m_fonts.pop_back();
        m_fonts.insert(m_fonts.begin(), std::make_shared<AcGiGlyphFont>(std::move(description)));
    }
    return m_fonts.front();
}

Acad::ErrorStatus AcGiTextEngine::tessellate(const AcGiTextStyle& style, const wchar_t* text,
                                             int length, bool raw, void* userData,
                                             TrueTypeCallback trueType, PolylineCallback polylines)
{
    if (text == nullptr)
        return Acad::eInvalidInput;
    std::wstring typeface;
    bool bold = false, italic = false;
    int charset = 0, pitchAndFamily = 0;
    static_cast<void>(style.font(typeface, bold, italic, charset, pitchAndFamily));
    if (typeface.empty() || trueType == nullptr)
        return tessellate(style, text, length, raw, 0.0, userData, polylines);
    std::shared_ptr<AcGiGlyphFont> held = FontOf(style);
    AcGiGlyphFont& font = *held;
    auto characters = Decode(font, style, acgiTextOf(text, length), raw);
    if (characters.empty())
        return Acad::eOk;
    std::wstring run;
    run.reserve(characters.size());
    for (const AcGiTextCharacter& c : characters)
        run.push_back(c.character);
    trueType(run.data(), static_cast<int>(run.size()), userData);
    // The caller places the run's glyphs by their own advances: the lines
    // follow those, without the tracking. A text of no lines is done.
    const bool lined =
        style.isStrikethrough() ||
        std::any_of(characters.begin(), characters.end(),
                    [](const AcGiTextCharacter& c) { return c.underlined || c.overlined; });
    if (!polylines || !lined)
        return Acad::eOk;
    TextLayout layout = LayOut(font, characters, 1.0, style.isVertical(), style.isStrikethrough());
    layout.glyphs.clear();
    EmitOutlines(layout, font.ascent(), kDefaultDeviation, userData, polylines);
    return Acad::eOk;
}

Acad::ErrorStatus AcGiTextEngine::tessellate(const AcGiTextStyle& style, const wchar_t* text,
                                             int length, bool raw, double deviation, void* userData,
                                             PolylineCallback polylines)
{
    if (text == nullptr)
        return Acad::eInvalidInput;
    if (polylines == nullptr)
        return Acad::eOk;
    std::shared_ptr<AcGiGlyphFont> held = FontOf(style);
    AcGiGlyphFont& font = *held;
    auto characters = Decode(font, style, acgiTextOf(text, length), raw);
    TextLayout layout = LayOut(font, characters, style.trackingPercent(), style.isVertical(),
                               style.isStrikethrough());
    if (!(deviation > 0) || !std::isfinite(deviation))
        deviation = kDefaultDeviation;
    EmitOutlines(layout, font.ascent(), deviation, userData, polylines);
    return Acad::eOk;
}

Acad::ErrorStatus AcGiTextEngine::extents(const AcGiTextStyle& style, const wchar_t* text,
                                          int length, bool raw, bool penups, AcGePoint3d& minPoint,
                                          AcGePoint3d& maxPoint)
{
    minPoint = maxPoint = AcGePoint3d::kOrigin;
    const double size = style.textSize(), width = style.xScale();
    const double slant = std::sin(style.obliquingAngle());
    if (text == nullptr || !std::isfinite(size) || !std::isfinite(width) || !std::isfinite(slant))
        return Acad::eInvalidInput;
    std::shared_ptr<AcGiGlyphFont> held = FontOf(style);
    AcGiGlyphFont& font = *held;
    auto characters = Decode(font, style, acgiTextOf(text, length), raw);
    TextLayout layout = LayOut(font, characters, style.trackingPercent(), style.isVertical(),
                               style.isStrikethrough());
    const double scale = 1.0 / font.ascent();
    // The style's frame: x scaled by size and width factor, y by size, and x
    // leaning by the sine of the obliquing angle per unit of height, as text
    // is drawn. Each glyph's outline is flattened in font units once, for
    // every later text, as far as the font keeps them.
    Box styled;
    auto add = [&](const AcGePoint3d& p)
    { styled.add(p.x * size * width + p.y * size * slant, p.y * size); };
    const double tolerance = kDefaultDeviation * font.ascent();
    for (const PlacedGlyph& placed : layout.glyphs)
    {
        // As acgiFlattenContour places its points at the scale and offset.
        const AcGeVector3d offset{placed.at.x * scale, placed.at.y * scale, 0};
        for (const AcGePoint3d& p : font.flattened(*placed.glyph, tolerance))
            add({p.x * scale + offset.x, p.y * scale + offset.y, offset.z});
    }
    for (const TextLine& l : layout.lines)
    {
        add({l.from.x * scale, l.from.y * scale, 0});
        add({l.to.x * scale, l.to.y * scale, 0});
    }
    if (penups)
    {
        add(AcGePoint3d::kOrigin);
        add({layout.end.x * scale, layout.end.y * scale, 0});
    }
    if (styled.empty())
        return Acad::eOk;
    minPoint = {styled.minX, styled.minY, 0};
    maxPoint = {styled.maxX, styled.maxY, 0};
    return Acad::eOk;
}
