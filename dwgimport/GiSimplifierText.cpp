// Text: placed in the model (frame, slant, size), split into runs by the
// kit's text engine; TrueType runs become glyph triangles, everything else
// comes back as outlines.
#include "dwgimport/GiGeometrySimplifier.h"

#include "acad/AcGiContext.h"
#include "acad/AcGiTextCodes.h"
#include "acad/AcGiTextEngine.h"
#include "acad/AcGiTextRuns.h"
#include "acad/AcGiTextStyle.h"
#include "acad/AcGiTextStyleRecords.h"
#include "acad/AcGiTraits.h"
#include "dwgimport/FontTessellator.h"
#include "dwgimport/GlyphCache.h"
#include "dwgimport/GlyphPlacer.h"

#include <algorithm>
#include <cmath>
#include <memory>

AcGiTextEngine& GiGeometrySimplifier::TextEngine()
{
    static const std::shared_ptr<AcGiTextEngine> engine = AcGiTextEngine::create();
    return *engine;
}

namespace
{
struct TextRun
{
    GiGeometrySimplifier* simplifier;
    const FontDescription* font;
    // Where the engine's calls are kept for the text's later draws; null
    // when they are not kept.
    AcGiTextRuns::Run* kept = nullptr;
};

void TrueTypeRun(const wchar_t* characters, int count, void* userData)
{
    auto* run = static_cast<TextRun*>(userData);
    if (!characters || count <= 0)
        return;
    if (run->kept)
        run->kept->calls.push_back({true, std::wstring(characters, count), {}, {}});
    // The run's glyphs come from the simplifier's cache: each character is
    // read and tessellated once, for every text after it.
    GlyphCache& cache = run->simplifier->Glyphs();
    CachedFont& font = cache.FontOf(*run->font);
    GlyphPlacer placer(*run->simplifier);
    for (int i = 0; i < count; ++i)
        if (const CachedGlyph* glyph = cache.GlyphOf(font, characters[i]))
            placer(*glyph, font.font.OutlineMetrics());
}

void Outlines(int polylineCount, const int* pointCounts, const AcGePoint3d* points, void* userData)
{
    auto* run = static_cast<TextRun*>(userData);
    if (!pointCounts || !points)
        return;
    if (run->kept)
    {
        AcGiTextRuns::Call call;
        call.counts.assign(pointCounts, pointCounts + std::max(polylineCount, 0));
        std::size_t total = 0;
        for (const int n : call.counts)
            total += n > 0 ? static_cast<std::size_t>(n) : 0;
        call.points.assign(points, points + total);
        run->kept->calls.push_back(std::move(call));
    }
    std::size_t at = 0;
    for (int k = 0; k < polylineCount; ++k)
    {
        if (pointCounts[k] <= 0)
            continue;
        static_cast<void>(run->simplifier->polyline(static_cast<std::uint32_t>(pointCounts[k]),
                                                    points + at, nullptr, -1));
        at += static_cast<std::size_t>(pointCounts[k]);
    }
}

// Gives the traits' fill type back, however the text ends.
class FillAlways
{
public:
    explicit FillAlways(GiGeometrySimplifier& simplifier)
        : m_simplifier(simplifier), m_before(simplifier.Traits()->fillType())
    {
        m_simplifier.Traits()->setFillType(kAcGiFillAlways);
        m_simplifier.OnTraitsChanged();
    }
    ~FillAlways()
    {
        m_simplifier.Traits()->setFillType(m_before);
        try
        {
            m_simplifier.OnTraitsChanged();
        }
        catch (...)
        {
        }
    }
    FillAlways(const FillAlways&) = delete;
    FillAlways& operator=(const FillAlways&) = delete;

private:
    GiGeometrySimplifier& m_simplifier;
    AcGiFillType m_before;
};

// Pops the model transform the text pushed, however it ends.
class PushedTransform
{
public:
    PushedTransform(GiGeometrySimplifier& simplifier, const AcGeMatrix3d& matrix)
        : m_simplifier(simplifier)
    {
        static_cast<void>(m_simplifier.pushModelTransform(matrix));
    }
    ~PushedTransform() { static_cast<void>(m_simplifier.popModelTransform()); }
    PushedTransform(const PushedTransform&) = delete;
    PushedTransform& operator=(const PushedTransform&) = delete;

private:
    GiGeometrySimplifier& m_simplifier;
};

bool Finite(const AcGeVector3d& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The text in the style's font, which it loads, through the engine; the
// engine's calls kept in kept when it is given.
void DrawText(GiGeometrySimplifier& simplifier, AcGiContext* context, const AcGiTextStyle& style,
              const wchar_t* message, std::int32_t length, bool raw, AcGiTextRuns::Run* kept)
{
    AcDbDatabase* database = context ? context->database() : nullptr;
    if (AcGiTextStyleRecords* records = context ? context->textStyleRecords() : nullptr)
        static_cast<void>(style.loadStyleRec(database, *records));
    else
        static_cast<void>(style.loadStyleRec(database));
    FontDescription font;
    if (style.font(font.typeface, font.bold, font.italic, font.charset, font.pitchAndFamily) !=
        Acad::eOk)
        font.typeface.clear();
    TextRun run{&simplifier, &font, kept};
    if (!font.typeface.empty())
        static_cast<void>(GiGeometrySimplifier::TextEngine().tessellate(
            style, message, length, raw, &run, TrueTypeRun, Outlines));
    else
        static_cast<void>(GiGeometrySimplifier::TextEngine().tessellate(style, message, length, raw,
                                                                        0.0, &run, Outlines));
    if (kept)
        kept->font = std::move(font);
}
} // namespace

void GiGeometrySimplifier::Text(const AcGePoint3d& position, const AcGeVector3d& normal,
                                const AcGeVector3d& direction, const wchar_t* message,
                                std::int32_t length, bool raw, const AcGiTextStyle& style, int)
{
    if (!message || length <= 0 || !m_traits)
        return;
    AcGeVector3d xAxis = direction.normal();
    AcGeVector3d yAxis = normal.crossProduct(direction).normal();
    // A direction along the normal, or none, gives the text no plane.
    if (xAxis.isZeroLength() || yAxis.isZeroLength() || !Finite(normal) || !Finite(xAxis))
        return;
    if (style.isBackward())
        xAxis = -xAxis;
    if (style.isUpsideDown())
        yAxis = -yAxis;
    AcGeMatrix3d frame, slant, size;
    frame.setCoordSystem(position, xAxis, yAxis, normal);
    slant.setCoordSystem(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                         AcGeVector3d(std::sin(style.obliquingAngle()), 1, 0),
                         AcGeVector3d::kZAxis);
    size.setCoordSystem(AcGePoint3d::kOrigin, AcGeVector3d(style.xScale() * style.textSize(), 0, 0),
                        AcGeVector3d(0, style.textSize(), 0), AcGeVector3d::kZAxis);

    const FillAlways fill(*this);
    const PushedTransform pushed(*this, frame * slant * size);
    AcGiTextRuns* runs = m_context ? m_context->textRuns() : nullptr;
    if (runs)
    {
        const AcGiTextRuns::KeyView key =
            AcGiTextRuns::viewOf(style, acgiTextOf(message, length), raw);
        // Held: a text drawn inside one of the calls may keep runs of its own.
        if (const std::shared_ptr<const AcGiTextRuns::Run> kept = runs->find(key))
        {
            TextRun run{this, &kept->font};
            for (const AcGiTextRuns::Call& call : kept->calls)
                if (call.trueType)
                    TrueTypeRun(call.characters.c_str(), static_cast<int>(call.characters.size()),
                                &run);
                else
                    Outlines(static_cast<int>(call.counts.size()), call.counts.data(),
                             call.points.data(), &run);
            return;
        }
        // Taken before the style loads its record.
        AcGiTextRuns::Key taken = AcGiTextRuns::owned(key);
        AcGiTextRuns::Run made;
        DrawText(*this, m_context, style, message, length, raw, &made);
        runs->keep(std::move(taken), std::move(made));
        return;
    }
    DrawText(*this, m_context, style, message, length, raw, nullptr);
}
