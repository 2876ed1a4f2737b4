#include "acad/AcDbMTextDraw.h"

#include "acad/AcGiContext.h"
#include "acad/AcGiDrawTextEngine.h"
#include "acad/AcGiGeometry.h"
#include "acad/AcGiTextEngine.h"
#include "acad/AcGiTraits.h"
#include "acad/AcGiWorldDraw.h"
#include "acad/DxfText.h"

#include <cmath>
#include <string>

AcGiTextStyle MTextPieceStyle(const AcGiTextStyle& base, const AcDbMTextFormat& format)
{
    AcGiTextStyle style = base;
    style.setTextSize(format.height);
    style.setXScale(format.widthFactor);
    style.setObliquingAngle(format.oblique);
    style.setTrackingPercent(format.tracking);
    style.setUnderlined(format.underlined);
    style.setOverlined(format.overlined);
    style.setStrikethrough(format.struckThrough);
    style.setBackward(false);
    style.setUpsideDown(false);
    if (format.fontSet)
    {
        style.setStyleName(L"");
        style.setFileName(format.fontFile.c_str());
        style.setBigFontFileName(L"");
        static_cast<void>(style.setFont(format.typeface.c_str(), format.bold, format.italic,
                                        format.charset, format.pitchAndFamily));
    }
    return style;
}

template <typename Measure>
double AcDbMTextEngineMeasure::KeptOrTaken(Kept& kept, const AcDbMTextFormat& format,
                                           Measure measure)
{
    if (!kept.taken || !(kept.format == format))
    {
        kept.value = measure();
        kept.format = format;
        kept.taken = true;
    }
    return kept.value;
}

double AcDbMTextEngineMeasure::advance(const AcDbMTextFormat& format, std::wstring_view text)
{
    if (text.empty())
        return 0;
    const auto kept = m_advances.try_emplace(std::wstring(text)).first;
    return KeptOrTaken(kept->second, format,
                       [&]
                       {
                           AcGePoint3d lo, hi;
                           if (m_engine.extents(MTextPieceStyle(m_base, format),
                                                kept->first.c_str(), -1, false, true, lo,
                                                hi) != Acad::eOk)
                               return 0.0;
                           return hi.x;
                       });
}

double AcDbMTextEngineMeasure::descent(const AcDbMTextFormat& format)
{
    return KeptOrTaken(m_descent, format,
                       [&]
                       {
                           AcGePoint3d lo, hi;
                           if (m_engine.extents(MTextPieceStyle(m_base, format), L"g", -1, false,
                                                false, lo, hi) != Acad::eOk)
                               return 0.0;
                           return -lo.y;
                       });
}

std::shared_ptr<const AcDbMTextLaidOut>
LaidOutMText(AcGiWorldDraw& worldDraw, const AcDbMTextLayoutKey& key, const AcGiTextStyle& base)
{
    const auto layOut = [&]
    {
        const AcGiDrawTextEngine engine(worldDraw);
        AcDbMTextEngineMeasure measure(*engine, base);
        return LayOutMText(ParseMTextContents(Utf8ToWide(key.contents), key.initial), key.settings,
                           measure);
    };
    AcGiContext* context = worldDraw.context();
    if (AcDbMTextLayoutCache* cache = context ? context->mtextLayouts() : nullptr)
        return cache->laidOut(key, layOut);
    return std::make_shared<const AcDbMTextLaidOut>(layOut());
}

bool DrawMTextLaidOut(AcGiWorldDraw& worldDraw, const AcDbMTextLaidOut& laidOut,
                      const AcGiTextStyle& base, const AcDbMTextFrame& frame)
{
    AcGiWorldGeometry* geometry = worldDraw.geometry();
    if (geometry == nullptr)
        return false;
    AcGiSubEntityTraits& traits = worldDraw.subEntityTraits();
    const AcCmColor own = traits.trueColor();
    auto at = [&](const AcGePoint3d& p)
    { return frame.origin + frame.xAxis * p.x + frame.yAxis * p.y; };
    auto finite = [](const AcGePoint3d& p)
    { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); };
    auto colour = [&](const AcDbMTextFormat& format)
    { traits.setTrueColor(format.colorSet ? format.color : own); };
    bool drawn = false;
    // Made again only when the format changes: most runs share theirs.
    AcGiTextStyle style;
    const AcDbMTextFormat* styled = nullptr;
    for (const AcDbMTextLaidOut::Run& run : laidOut.runs)
    {
        const AcGePoint3d position = at(run.position);
        if (run.text.empty() || !finite(position))
            continue;
        colour(run.format);
        if (!styled || !(*styled == run.format))
        {
            style = MTextPieceStyle(base, run.format);
            styled = &run.format;
        }
        geometry->text(position, frame.normal, frame.xAxis, run.text.c_str(),
                       static_cast<std::int32_t>(run.text.size()), false, style);
        drawn = true;
    }
    for (const AcDbMTextLaidOut::Bar& bar : laidOut.bars)
    {
        const AcGePoint3d points[2] = {at(bar.from), at(bar.to)};
        if (!finite(points[0]) || !finite(points[1]))
            continue;
        colour(bar.format);
        geometry->polyline(2, points, &frame.normal);
        drawn = true;
    }
    traits.setTrueColor(own);
    return drawn;
}
