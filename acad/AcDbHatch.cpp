#include "acad/AcDbHatch.h"

#include "acad/AcDbDatabase.h"
#include "acad/AcDbDxfFiler.h"
#include "acad/AcDbHatchContours.h"
#include "acad/AcDbHatchPatternFill.h"
#include "acad/AcDbHatchPatternFills.h"
#include "acad/AcGiContext.h"
#include "acad/AcGiGeometry.h"
#include "acad/AcGiTraits.h"
#include "acad/AcGiWorldDraw.h"

#include <cmath>
#include <memory>

#include <string_view>

namespace
{
enum Slot
{
    kLoopSlot,
    kPatternSlot,
    kSeedSlot,
    kGradientSlot,
};

bool IsPart(const AcDbDxfSubclass& part, std::string_view name) noexcept
{
    return std::string_view(part.name) == name;
}
} // namespace

AcDbHatch::AcDbHatch() : AcDbEntity("HATCH")
{
    applyDxfDefaults(1);
}

const AcDbDxfClass& AcDbHatch::dxfClass() const noexcept
{
    static constexpr AcDbDxfField kFields[] = {
        AcDbDxf::point<&AcDbHatch::m_elevation>(10),
        AcDbDxf::normal<&AcDbHatch::m_normal>(),
        AcDbDxf::string<&AcDbHatch::m_patternName>(2),
        AcDbDxf::int16<&AcDbHatch::m_solid>(70),
        AcDbDxf::int16<&AcDbHatch::m_associative>(71),
        AcDbDxf::repeated(kLoopSlot),
        AcDbDxf::int16<&AcDbHatch::m_style>(75),
        AcDbDxf::int16<&AcDbHatch::m_patternType>(76, 1),
        AcDbDxf::angle<&AcDbHatch::m_patternAngle>(52).optional(),
        AcDbDxf::real<&AcDbHatch::m_patternScale>(41, 1.0).optional(),
        AcDbDxf::int16<&AcDbHatch::m_patternDouble>(77).optional(),
        AcDbDxf::repeated(kPatternSlot),
        AcDbDxf::real<&AcDbHatch::m_pixelSize>(47).optional(),
        AcDbDxf::repeated(kSeedSlot),
        AcDbDxf::repeated(kGradientSlot),
    };
    static constexpr AcDbDxfSubclass kPart{"AcDbHatch", kFields};
    static const AcDbDxfClass kClass(entityClass(), kPart);
    return kClass;
}

bool AcDbHatch::dxfInRepeatedGroup(const AcDbDxfSubclass& part, DxfGroup& g)
{
    return IsPart(part, "AcDbHatch") && m_data.take(g);
}

bool AcDbHatch::dxfInNestedRun(const AcDbDxfSubclass& part) const noexcept
{
    return IsPart(part, "AcDbHatch") && m_data.inRun();
}

Acad::ErrorStatus AcDbHatch::dxfOutRepeatedGroups(const AcDbDxfSubclass&, int slot,
                                                  AcDbDxfFiler& filer) const
{
    switch (slot)
    {
    case kLoopSlot:
        return m_data.writeLoops(filer, false);
    case kPatternSlot:
        return m_data.writePattern(filer);
    case kSeedSlot:
        return m_data.writeSeeds(filer);
    case kGradientSlot:
        return m_data.writeGradient(filer);
    default:
        return Acad::eOk;
    }
}

bool AcDbHatch::dxfWrites(const AcDbDxfField& field, AcDbDxfFiler& filer) const
{
    const bool patternField = field.code == 52 || field.code == 41 || field.code == 77;
    if (patternField && !isSolidFill() && field.since <= filer.dwgVersion())
        return true;
    return AcDbEntity::dxfWrites(field, filer);
}

Acad::ErrorStatus AcDbHatch::getLoopAt(int index, std::int32_t& loopType,
                                       std::vector<AcGePoint3d>& vertices,
                                       std::vector<double>& bulges) const
{
    if (index < 0 || index >= numLoops() || !loopAt(index).isPolyline())
        return Acad::eInvalidInput;
    const AcDbHatchLoop& loop = loopAt(index);
    loopType = loop.type;
    vertices = loop.vertices;
    bulges = loop.bulges;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::getAssocObjIds(AcDbObjectIdArray& ids) const
{
    ids.clear();
    AcDbDatabase* db = database();
    if (!db)
        return Acad::eOk;
    for (const AcDbHatchLoop& loop : m_data.loops)
        for (std::uint64_t handle : loop.sourceHandles)
            if (AcDbObjectId id = db->getAcDbObjectId(handle); !id.isNull())
                ids.push_back(id);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::getPatternDefinitionAt(int index, double& angle, double& baseX,
                                                    double& baseY, double& offsetX, double& offsetY,
                                                    std::vector<double>& dashes) const
{
    if (index < 0 || index >= numPatternDefinitions())
        return Acad::eInvalidInput;
    const AcDbHatchPatternLine& line = m_data.patternLines[static_cast<std::size_t>(index)];
    angle = line.angle;
    baseX = line.base.x;
    baseY = line.base.y;
    offsetX = line.offset.x;
    offsetY = line.offset.y;
    dashes = line.dashes;
    return Acad::eOk;
}

AcDbMPolygon::AcDbMPolygon() : AcDbEntity("MPOLYGON")
{
    applyDxfDefaults(1);
}

const AcDbDxfClass& AcDbMPolygon::dxfClass() const noexcept
{
    static constexpr AcDbDxfField kFields[] = {
        AcDbDxf::int16<&AcDbMPolygon::m_version>(70, 1),
        AcDbDxf::point<&AcDbMPolygon::m_elevation>(10),
        AcDbDxf::normal<&AcDbMPolygon::m_normal>(),
        AcDbDxf::string<&AcDbMPolygon::m_patternName>(2),
        AcDbDxf::int16<&AcDbMPolygon::m_solid>(71),
        AcDbDxf::repeated(kLoopSlot),
        AcDbDxf::int16<&AcDbMPolygon::m_style>(75).optional(),
        AcDbDxf::int16<&AcDbMPolygon::m_patternType>(76, 1),
        AcDbDxf::angle<&AcDbMPolygon::m_patternAngle>(52).optional(),
        AcDbDxf::real<&AcDbMPolygon::m_patternScale>(41, 1.0).optional(),
        AcDbDxf::int16<&AcDbMPolygon::m_annotated>(73).optional(),
        AcDbDxf::int16<&AcDbMPolygon::m_patternDouble>(77).optional(),
        AcDbDxf::repeated(kPatternSlot),
        AcDbDxf::int16<&AcDbMPolygon::m_fillColor>(63, 256).optional(),
        AcDbDxf::point2d<&AcDbMPolygon::m_offset>(11).optional(),
        AcDbDxf::int32<&AcDbMPolygon::m_degenerateLoops>(99).optional(),
        AcDbDxf::repeated(kSeedSlot),
        AcDbDxf::repeated(kGradientSlot),
    };
    static constexpr AcDbDxfSubclass kPart{"AcDbMPolygon", kFields};
    static const AcDbDxfClass kClass(entityClass(), kPart);
    return kClass;
}

bool AcDbMPolygon::dxfInRepeatedGroup(const AcDbDxfSubclass& part, DxfGroup& g)
{
    return IsPart(part, "AcDbMPolygon") && m_data.take(g);
}

bool AcDbMPolygon::dxfInNestedRun(const AcDbDxfSubclass& part) const noexcept
{
    return IsPart(part, "AcDbMPolygon") && m_data.inRun();
}

Acad::ErrorStatus AcDbMPolygon::dxfOutRepeatedGroups(const AcDbDxfSubclass&, int slot,
                                                     AcDbDxfFiler& filer) const
{
    switch (slot)
    {
    case kLoopSlot:
        return m_data.writeLoops(filer, true);
    case kPatternSlot:
        return m_data.writePattern(filer);
    case kSeedSlot:
        // A polygon has seed points only when its file gave some.
        return m_data.seeds.empty() ? Acad::eOk : m_data.writeSeeds(filer);
    case kGradientSlot:
        return m_data.writeGradient(filer);
    default:
        return Acad::eOk;
    }
}

namespace
{
// What a hatch-like area draws.
struct Area
{
    const AcDbHatchData& data;
    double elevation;
    AcGeVector3d normal;
    int style;
    bool solid;
    // The fill's colour; null draws the fill in the entity's own.
    const AcCmColor* fillColor;
    // Whether the boundary shows whatever the fill (an MPOLYGON's).
    bool boundary;
};

bool IsFinite(const AcGeVector3d& v) noexcept
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Fills show in shaded views, and in standard display when FILLMODE is on.
bool FillsShow(AcGiWorldDraw& draw)
{
    if (draw.regenType() != kAcGiStandardDisplay)
        return true;
    AcGiContext* context = draw.context();
    AcDbDatabase* db = context ? context->database() : nullptr;
    return db == nullptr || db->fillmode();
}

std::vector<AcGePoint3d> AtElevation(const AcDbHatchContours::Contour& contour, double z)
{
    std::vector<AcGePoint3d> points;
    points.reserve(contour.size() + 1);
    for (const AcGePoint3d& p : contour)
        points.emplace_back(p.x, p.y, z);
    return points;
}

void DrawOutlines(AcGiWorldGeometry& g, const std::vector<AcDbHatchContours::Contour>& contours,
                  double z)
{
    for (const AcDbHatchContours::Contour& contour : contours)
    {
        std::vector<AcGePoint3d> points = AtElevation(contour, z);
        points.push_back(points.front());
        g.polyline(static_cast<std::uint32_t>(points.size()), points.data());
    }
}

// One contour is a polygon; more are one shell face with the others as its
// holes, so that the odd-even rule leaves the islands empty (a polygon
// fills each contour whole).
void DrawSolid(AcGiWorldGeometry& g, const std::vector<AcDbHatchContours::Contour>& contours,
               double z)
{
    if (contours.size() == 1)
    {
        const std::vector<AcGePoint3d> points = AtElevation(contours.front(), z);
        g.polygon(static_cast<std::uint32_t>(points.size()), points.data());
        return;
    }
    std::vector<AcGePoint3d> vertices;
    std::vector<std::int32_t> faces;
    for (const AcDbHatchContours::Contour& contour : contours)
    {
        const auto n = static_cast<std::int32_t>(contour.size());
        faces.push_back(faces.empty() ? n : -n);
        for (const AcGePoint3d& p : contour)
        {
            faces.push_back(static_cast<std::int32_t>(vertices.size()));
            vertices.emplace_back(p.x, p.y, z);
        }
    }
    g.shell(static_cast<std::uint32_t>(vertices.size()), vertices.data(),
            static_cast<std::uint32_t>(faces.size()), faces.data());
}

// The pattern laid over the contours, kept by the regeneration's context for
// the regenerations after it when it keeps hatch patterns.
std::shared_ptr<const AcDbHatchPatternFills::LaidOut>
LaidPattern(AcGiWorldDraw& draw, const std::vector<AcDbHatchPatternLine>& lines,
            const std::vector<AcDbHatchContours::Contour>& contours)
{
    AcGiContext* context = draw.context();
    if (AcDbHatchPatternFills* kept = context ? context->hatchPatterns() : nullptr)
        return kept->laidOut(lines, contours);
    AcDbHatchPatternFill fill;
    return std::make_shared<const AcDbHatchPatternFills::LaidOut>(
        AcDbHatchPatternFills::layOut(fill, lines, contours));
}

void DrawPattern(AcGiWorldGeometry& g, const AcDbHatchPatternFills::LaidOut& pattern, double z)
{
    const std::vector<AcGePoint3d>& ends = pattern.segments;
    for (std::size_t i = 0; i + 1 < ends.size(); i += 2)
    {
        const AcGePoint3d segment[2] = {{ends[i].x, ends[i].y, z},
                                        {ends[i + 1].x, ends[i + 1].y, z}};
        g.polyline(2, segment);
    }
    std::vector<AcGePoint3d> dots;
    dots.reserve(pattern.dots.size());
    for (const AcGePoint3d& p : pattern.dots)
        dots.emplace_back(p.x, p.y, z);
    if (!dots.empty())
        g.polypoint(static_cast<std::uint32_t>(dots.size()), dots.data());
}

void DrawArea(AcGiWorldDraw* draw, const Area& a)
{
    AcGiWorldGeometry* g = draw ? draw->geometry() : nullptr;
    if (!g || !std::isfinite(a.elevation) || !IsFinite(a.normal) || a.normal.isZeroLength())
        return;
    double deviation = draw->deviation(kAcGiMaxDevForCurve, AcGePoint3d::kOrigin);
    if (!(deviation > 0) || !std::isfinite(deviation))
        deviation = 0.01;
    AcDbHatchContours contours;
    if (!contours.build(a.data.loops, deviation) || contours.isEmpty())
        return;
    const std::vector<AcDbHatchContours::Contour> filled = contours.ofStyle(a.style);
    AcGiSubEntityTraits& traits = draw->subEntityTraits();
    const AcCmColor entityColor = traits.trueColor();
    const AcGiFillType entityFill = traits.fillType();
    g->pushModelTransform(a.normal);
    bool outlined = false;
    auto inFillColor = [&]
    {
        if (a.fillColor)
            traits.setTrueColor(*a.fillColor);
    };
    if (a.solid)
    {
        if (FillsShow(*draw))
        {
            inFillColor();
            traits.setFillType(kAcGiFillAlways);
            DrawSolid(*g, filled, a.elevation);
            traits.setFillType(entityFill);
        }
        else
        {
            DrawOutlines(*g, contours.contours(), a.elevation);
            outlined = true;
        }
    }
    else
    {
        const std::shared_ptr<const AcDbHatchPatternFills::LaidOut> pattern =
            a.data.patternLines.empty() ? nullptr : LaidPattern(*draw, a.data.patternLines, filled);
        if (!pattern || pattern->result == AcDbHatchPatternFill::Result::kTooDense)
        {
            DrawOutlines(*g, contours.contours(), a.elevation);
            outlined = true;
        }
        else
        {
            inFillColor();
            DrawPattern(*g, *pattern, a.elevation);
        }
    }
    traits.setTrueColor(entityColor);
    if (a.boundary && !outlined)
        DrawOutlines(*g, contours.contours(), a.elevation);
    g->popModelTransform();
}

// A gradient shows as a solid fill in its first colour.
bool FirstGradientColor(const AcDbHatchGradient& gradient, AcCmColor& color)
{
    if (gradient.colors.empty())
        return false;
    const AcDbHatchGradient::Color& first = gradient.colors.front();
    if (first.trueColor >= 0)
    {
        const auto rgb = static_cast<std::uint32_t>(first.trueColor);
        color.setRGB(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                     static_cast<std::uint8_t>(rgb));
        return true;
    }
    if (first.colorIndex >= 0)
    {
        color.setColorIndex(first.colorIndex);
        return true;
    }
    return false;
}
} // namespace

bool AcDbHatch::worldDraw(AcGiWorldDraw* draw)
{
    AcCmColor gradientColor;
    const bool gradient = isGradient();
    const bool colored = gradient && FirstGradientColor(m_data.gradient, gradientColor);
    DrawArea(draw, {m_data, elevation(), m_normal, hatchStyle(), isSolidFill() || gradient,
                    colored ? &gradientColor : nullptr, false});
    return true;
}

bool AcDbMPolygon::worldDraw(AcGiWorldDraw* draw)
{
    AcCmColor fill;
    fill.setColorIndex(m_fillColor);
    DrawArea(draw, {m_data, elevation(), m_normal, hatchStyle(), isSolidFill(), &fill, true});
    return true;
}
