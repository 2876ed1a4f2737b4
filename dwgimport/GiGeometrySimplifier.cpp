#include "dwgimport/GiGeometrySimplifier.h"

#include "acad/AcDbBlockReference.h"
#include "acad/AcDbDatabase.h"
#include "acad/AcDbSymbolTableRecord.h"
#include "acad/AcGiDrawable.h"
#include "acad/AcGiLinetypeEngine.h"
#include "acad/AcGiTraits.h"
#include "acad/AcGiViewport.h"
#include "acad/AcGiWorldDraw.h"
#include "dwgimport/DwgDbHelpers.h"
#include "dwgimport/GiContextForDbDatabase.h"
#include "dwgimport/GlyphCache.h"
#include "dwgimport/PointTransform.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <limits>
#include <numbers>

namespace
{
bool IsFinite(const AcGePoint3d& p) noexcept
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool IsFinite(const AcGeVector3d& v) noexcept
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The frame of object coordinates of the normal (the arbitrary-axis rule).
AcGeMatrix3d PlaneFrame(const AcGeVector3d& normal)
{
    constexpr double kLimit = 1.0 / 64.0;
    const AcGeVector3d xAxis = (std::fabs(normal.x) < kLimit && std::fabs(normal.y) < kLimit
                                    ? AcGeVector3d::kYAxis.crossProduct(normal)
                                    : AcGeVector3d::kZAxis.crossProduct(normal))
                                   .normal();
    const AcGeVector3d yAxis = normal.crossProduct(xAxis).normal();
    AcGeMatrix3d frame;
    frame.setCoordSystem(AcGePoint3d::kOrigin, xAxis, yAxis, normal);
    return frame;
}

// The centre of the circle through three points of the plane of the
// normal: where the perpendicular bisectors of the first two chords meet.
AcGePoint3d CircleCentre(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c,
                         const AcGeVector3d& normal)
{
    const AcGePoint3d m1 = a + (b - a) * 0.5;
    const AcGePoint3d m2 = b + (c - b) * 0.5;
    const AcGeVector3d d1 = (b - a).crossProduct(normal);
    const AcGeVector3d d2 = (c - b).crossProduct(normal);
    // Closest points of m1 + s d1 and m2 + t d2.
    const AcGeVector3d w = m1 - m2;
    const double aa = d1.dotProduct(d1), bb = d1.dotProduct(d2), cc = d2.dotProduct(d2);
    const double dd = d1.dotProduct(w), ee = d2.dotProduct(w);
    const double denominator = aa * cc - bb * bb;
    const double s = (bb * ee - cc * dd) / denominator;
    const double t = (aa * ee - bb * dd) / denominator;
    const AcGePoint3d p1 = m1 + d1 * s, p2 = m2 + d2 * t;
    return p1 + (p2 - p1) * 0.5;
}
} // namespace

GiGeometrySimplifier::GiGeometrySimplifier()
{
    // Deeper than blocks in blocks with text in them usually go.
    m_transforms.reserve(32);
    m_transforms.push_back(AcGeMatrix3d::kIdentity);
}

GiGeometrySimplifier::~GiGeometrySimplifier() = default;

GlyphCache& GiGeometrySimplifier::Glyphs()
{
    // Drawings are vectorized on the UI thread only, one after the other.
    static GlyphCache cache;
    return cache;
}

void GiGeometrySimplifier::SetContext(AcGiContext* context)
{
    m_context = context;
    m_dbContext = dynamic_cast<GiContextForDbDatabase*>(context);
}

void GiGeometrySimplifier::SetTraits(AcGiSubEntityTraits* traits) noexcept
{
    m_traits = traits;
    m_drawableTraits = dynamic_cast<AcGiDrawableTraits*>(traits);
}

void GiGeometrySimplifier::OnTraitsChanged()
{
    AcDbObjectId material;
    if (m_context)
        material = m_context->byBlockMaterialId();
    else if (m_traits)
        material = m_traits->materialId();
    SetMaterial(material);
}

// Model transforms.

void GiGeometrySimplifier::PushTop(const AcGeMatrix3d& matrix)
{
    m_transforms.push_back(matrix);
    m_transformedValid = false;
}

void GiGeometrySimplifier::getModelToWorldTransform(AcGeMatrix3d& matrix) const
{
    matrix = m_transforms.back();
}

void GiGeometrySimplifier::getWorldToModelTransform(AcGeMatrix3d& matrix) const
{
    matrix = m_transforms.back().inverse();
}

bool GiGeometrySimplifier::pushModelTransform(const AcGeVector3d& normal)
{
    PushTop(m_transforms.back() * PlaneFrame(normal));
    return true;
}

bool GiGeometrySimplifier::pushModelTransform(const AcGeMatrix3d& matrix)
{
    PushTop(m_transforms.back() * matrix);
    return true;
}

bool GiGeometrySimplifier::popModelTransform()
{
    // The bottom identity stays: a pop more than was pushed leaves the
    // stack at the world.
    if (m_transforms.size() > 1)
        m_transforms.pop_back();
    m_transformedValid = false;
    return true;
}

AcGeMatrix3d GiGeometrySimplifier::pushPositionTransform(AcGiPositionTransformBehavior,
                                                         const AcGePoint3d&)
{
    PushTop(m_transforms.back());
    return AcGeMatrix3d::kIdentity;
}

AcGeMatrix3d GiGeometrySimplifier::pushScaleTransform(AcGiScaleTransformBehavior,
                                                      const AcGePoint3d&)
{
    PushTop(m_transforms.back());
    return AcGeMatrix3d::kIdentity;
}

AcGeMatrix3d GiGeometrySimplifier::pushOrientationTransform(AcGiOrientationTransformBehavior)
{
    PushTop(m_transforms.back());
    return AcGeMatrix3d::kIdentity;
}

// Current vertices.

void GiGeometrySimplifier::SetCurrentVertices(const AcGePoint3d* points, std::uint32_t count,
                                              const AcGiVertexData* vertexData)
{
    m_currentVertices = points;
    m_currentVertexCount = points ? count : 0;
    m_currentVertexData = vertexData;
    m_transformedValid = false;
}

const AcGePoint3d* GiGeometrySimplifier::GetTransformedVertices()
{
    // Only a top other than the identity fills the cache.
    if (m_transformedValid)
        return m_transformed.data();
    const AcGeMatrix3d& top = m_transforms.back();
    if (m_currentVertexCount == 0 || top.isEqualTo(AcGeMatrix3d::kIdentity))
        return m_currentVertices;
    // Grown only: every point it holds for these vertices is written below.
    if (m_transformed.size() < m_currentVertexCount)
        m_transformed.resize(m_currentVertexCount);
    static_cast<void>(
        TransformPoints(top, m_currentVertices, m_currentVertexCount, m_transformed.data()));
    m_transformedValid = true;
    return m_transformed.data();
}

bool GiGeometrySimplifier::ProvesFinite(const AcGeMatrix3d& matrix, double extent) noexcept
{
    if (!(extent >= 0.0) || !std::isfinite(extent))
        return false;
    double largest = 0.0;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
        {
            const double entry = std::fabs(matrix.entry[row][column]);
            if (!std::isfinite(entry))
                return false;
            largest = std::max(largest, entry);
        }
    // A coordinate is three products of an entry and a coordinate of at
    // most the extent, and a fourth entry: far below the largest double
    // when the bound is, rounding and all.
    return largest * std::max(extent, 1.0) < std::numeric_limits<double>::max() / 8;
}

// Outputs.

void GiGeometrySimplifier::EmitLineStrip(std::uint32_t count, const AcGePoint3d* points)
{
    const AcGeMatrix3d& top = m_transforms.back();
    const bool identity = top.isEqualTo(AcGeMatrix3d::kIdentity);
    std::vector<AcGePoint3d>& run = m_strip;
    run.clear();
    bool copied = !identity;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const AcGePoint3d p = identity ? points[i] : top * points[i];
        if (IsFinite(p))
        {
            run.push_back(p);
            continue;
        }
        copied = true;
        if (run.size() >= 2)
            OutputLineStrip(static_cast<std::uint32_t>(run.size()), run.data());
        run.clear();
    }
    if (!copied)
        OutputLineStrip(count, points);
    else if (run.size() >= 2)
        OutputLineStrip(static_cast<std::uint32_t>(run.size()), run.data());
}

void GiGeometrySimplifier::EmitTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c,
                                        const AcGeVector3d* normals)
{
    const AcGePoint3d* world = GetTransformedVertices();
    if (!world || a >= m_currentVertexCount || b >= m_currentVertexCount ||
        c >= m_currentVertexCount)
        return;
    if (!IsFinite(world[a]) || !IsFinite(world[b]) || !IsFinite(world[c]))
        return;
    const std::uint32_t indices[3] = {a, b, c};
    OutputTriangle(indices, normals);
}

void GiGeometrySimplifier::OutputPolyline(std::uint32_t count, const AcGePoint3d* points,
                                          const AcGeVector3d& normal)
{
    if (count < 2 || !points)
        return;
    if (Clipping())
    {
        OutputClippedPolyline(points, count, normal);
        return;
    }
    if (!m_linetypeNormal && m_worldDraw && m_traits)
    {
        // While the engine cuts the polyline into dashes, the dashes it
        // draws come back here and go out as they are, extruded along the
        // polyline's normal.
        m_linetypeNormal = &normal;
        struct Cutting
        {
            const AcGeVector3d*& normal;
            ~Cutting() { normal = nullptr; }
        } const cutting{m_linetypeNormal};
        static_cast<void>(AcGiLinetypeEngine().tessellate(
            false, true, count, points, m_worldDraw, m_traits->lineTypeId(),
            m_traits->lineTypeScale(), normal, false));
        return;
    }
    const AcGeVector3d& extrusion = m_linetypeNormal ? *m_linetypeNormal : normal;
    if (m_traits && m_traits->thickness() != 0 && extrusion.length() > 1e-9 &&
        std::isfinite(m_traits->thickness()))
        ExtrudePolyline(count, points, extrusion);
    else
        EmitLineStrip(count, points);
}

void GiGeometrySimplifier::ExtrudePolyline(std::uint32_t count, const AcGePoint3d* points,
                                           const AcGeVector3d& normal)
{
    const AcGeVector3d offset = normal * m_traits->thickness();
    std::vector<AcGePoint3d> walls;
    walls.reserve(2 * static_cast<std::size_t>(count));
    for (std::uint32_t i = 0; i < count; ++i)
    {
        walls.push_back(points[i]);
        walls.push_back(points[i] + offset);
    }
    const auto size = static_cast<std::uint32_t>(walls.size());
    if (ShouldFill(normal))
    {
        SetCurrentVertices(walls.data(), size, nullptr);
        for (std::uint32_t k = 0; k + 2 < size; k += 2)
        {
            EmitTriangle(k, k + 3, k + 2, nullptr);
            EmitTriangle(k, k + 1, k + 3, nullptr);
        }
        SetCurrentVertices(nullptr, 0, nullptr);
        return;
    }
    for (std::uint32_t k = 0; k + 2 < size; k += 2)
    {
        const AcGePoint3d outline[5] = {walls[k], walls[k + 1], walls[k + 3], walls[k + 2],
                                        walls[k]};
        EmitLineStrip(5, outline);
    }
}

bool GiGeometrySimplifier::ShouldFill(const AcGeVector3d& normal) const
{
    if (!m_worldDraw || m_worldDraw->regenType() != kAcGiStandardDisplay)
        return true;
    const AcDbDatabase* database = m_context ? m_context->database() : nullptr;
    if (database && !database->fillmode())
        return false;
    const AcGeVector3d view =
        m_viewportDraw ? m_viewportDraw->viewport().viewDir() : AcGeVector3d::kZAxis;
    return normal.isParallelTo(view);
}

// Arcs.

std::uint32_t GiGeometrySimplifier::GetArcSegmentCount(const AcGePoint3d& point, double radius,
                                                       double sweep) const
{
    if (!(radius > 0) || !std::isfinite(radius) || !std::isfinite(sweep))
        return 0;
    double d = m_worldDraw ? m_worldDraw->deviation(kAcGiMaxDevForCircle, point) : 1e-9;
    if (!(d > 1e-9))
        d = 1e-9;
    if (d > radius)
        d = radius;
    const double a = std::acos((radius - d) / radius);
    if (!(a > 0))
        return 0;
    const double e = std::fabs(sweep / a);
    if (!std::isfinite(e) || e >= kMaxArcSegments / 2)
        return kMaxArcSegments;
    return 2 * static_cast<std::uint32_t>(e + 0.999999999);
}

void GiGeometrySimplifier::ArcOutline(const AcGePoint3d& center, const AcGeVector3d& normal,
                                      const AcGeVector3d& start, double sweep, AcGiArcType type,
                                      std::uint32_t segments)
{
    std::vector<AcGePoint3d> points;
    points.reserve(segments + 3);
    if (type == kAcGiArcSector || type == kAcGiArcChord)
    {
        points.push_back(center + AcGeVector3d(start).rotateBy(sweep, normal));
        if (type == kAcGiArcSector)
            points.push_back(center);
    }
    const float step = static_cast<float>(sweep) / static_cast<float>(segments);
    for (std::uint32_t i = 0; i <= segments; ++i)
    {
        const float angle = static_cast<float>(i) * step;
        points.push_back(center + AcGeVector3d(start).rotateBy(angle, normal));
    }
    const auto count = static_cast<std::uint32_t>(points.size());
    if (type == kAcGiArcSimple)
        OutputPolyline(count, points.data(), normal);
    else if (m_traits && m_traits->fillType() == kAcGiFillNever)
        OutputPolyline(count, points.data(), normal);
    else
        polygon(count, points.data());
}

bool GiGeometrySimplifier::circularArc(const AcGePoint3d& center, double radius,
                                       const AcGeVector3d& normal, const AcGeVector3d& startVector,
                                       double sweepAngle, AcGiArcType arcType)
{
    if (!IsFinite(center) || !IsFinite(normal) || !IsFinite(startVector) ||
        normal.length() <= AcGeContext::gTol.equalVector())
        return false;
    const AcGeVector3d start = startVector.normal() * radius;
    if (start.length() <= AcGeContext::gTol.equalVector())
        return false;
    const std::uint32_t segments = GetArcSegmentCount(center + start, radius, sweepAngle);
    if (segments == 0)
        return false;
    ArcOutline(center, normal, start, sweepAngle, arcType, segments);
    return false;
}

bool GiGeometrySimplifier::circle(const AcGePoint3d& center, double radius,
                                  const AcGeVector3d& normal)
{
    if (!IsFinite(normal))
        return false;
    return circularArc(center, radius, normal, normal.perpVector() * radius, 2 * std::numbers::pi,
                       kAcGiArcSimple);
}

bool GiGeometrySimplifier::circle(const AcGePoint3d& first, const AcGePoint3d& second,
                                  const AcGePoint3d& third)
{
    const AcGeVector3d normal = (third - first).crossProduct(second - first).normal();
    // Three points on a line, or two of them equal, make no circle.
    if (normal.length() <= AcGeContext::gTol.equalVector() || !IsFinite(normal))
        return false;
    const AcGePoint3d centre = CircleCentre(first, second, third, normal);
    if (!IsFinite(centre))
        return false;
    return circularArc(centre, centre.distanceTo(first), normal, first - centre,
                       2 * std::numbers::pi, kAcGiArcSimple);
}

bool GiGeometrySimplifier::circularArc(const AcGePoint3d& start, const AcGePoint3d& point,
                                       const AcGePoint3d& end, AcGiArcType arcType)
{
    const AcGeVector3d normal = (point - start).crossProduct(end - point).normal();
    if (normal.length() <= AcGeContext::gTol.equalVector() || !IsFinite(normal))
    {
        // Points on a line: the arc is as straight as they are.
        const AcGePoint3d line[3] = {start, point, end};
        return polyline(3, line);
    }
    const AcGePoint3d centre = CircleCentre(start, point, end, normal);
    if (!IsFinite(centre))
        return false;
    const double sweep = (start - centre).angleTo(end - centre, normal);
    return circularArc(centre, centre.distanceTo(start), normal, start - centre, sweep, arcType);
}

// Polylines and polygons.

bool GiGeometrySimplifier::polyline(std::uint32_t count, const AcGePoint3d* points,
                                    const AcGeVector3d* normal, std::intptr_t)
{
    if (!points)
        return false;
    if (count > 2 || (count == 2 && !points[0].isEqualTo(points[1])))
        OutputPolyline(count, points, normal ? *normal : AcGeVector3d::kZAxis);
    return false;
}

bool GiGeometrySimplifier::polyline(const AcGiPolyline& line)
{
    return polyline(line.points(), line.vertexList(), line.normal(), line.baseSubEntMarker());
}

bool GiGeometrySimplifier::polyPolyline(std::uint32_t count, const AcGiPolyline* polylines)
{
    if (!polylines)
        return false;
    for (std::uint32_t i = 0; i < count; ++i)
        static_cast<void>(polyline(polylines[i]));
    return false;
}

bool GiGeometrySimplifier::polygon(std::uint32_t count, const AcGePoint3d* points)
{
    if (!points || count == 0)
        return false;
    if (m_traits && m_traits->fillType() == kAcGiFillAlways)
    {
        GiContourList contours;
        contours.emplace_back(points, points + count);
        FillContours(std::move(contours));
        return false;
    }
    const AcGeVector3d none;
    if (count < 3 || points[0].isEqualTo(points[count - 1]))
    {
        OutputPolyline(count, points, none);
        return false;
    }
    std::vector<AcGePoint3d> closed(points, points + count);
    closed.push_back(points[0]);
    OutputPolyline(count + 1, closed.data(), none);
    return false;
}

bool GiGeometrySimplifier::polyPolygon(
    std::uint32_t polygonCount, const std::uint32_t* positionCounts, const AcGePoint3d* positions,
    const std::uint32_t* pointCounts, const AcGePoint3d* points, const AcCmColor* outlineColors,
    const int*, const AcCmColor* fillColors, const AcCmTransparency* fillOpacities)
{
    if (!positionCounts || !pointCounts || !points || !positions || !m_traits)
        return false;
    const AcCmColor rememberedColor =
        m_context ? m_context->effectiveColor() : m_traits->trueColor();
    const AcCmTransparency rememberedTransparency = m_traits->transparency();
    std::size_t position = 0, point = 0;
    for (std::uint32_t k = 0; k < polygonCount; ++k)
    {
        if (fillColors)
            m_traits->setTrueColor(fillColors[k]);
        if (fillOpacities)
            m_traits->setTransparency(fillOpacities[k]);
        OnTraitsChanged();
        const bool outline =
            outlineColors && !(outlineColors[k] ==
                               (m_context ? m_context->effectiveColor() : m_traits->trueColor()));
        for (std::uint32_t p = 0; p < positionCounts[k]; ++p)
        {
            static_cast<void>(pushPositionTransform(kAcGiWorldPosition, positions[position + p]));
            static_cast<void>(polygon(pointCounts[k], points + point));
            if (outline)
            {
                const AcCmColor before = m_traits->trueColor();
                m_traits->setTrueColor(outlineColors[k]);
                OnTraitsChanged();
                static_cast<void>(polyline(pointCounts[k], points + point));
                m_traits->setTrueColor(before);
                OnTraitsChanged();
            }
            static_cast<void>(popModelTransform());
        }
        position += positionCounts[k];
        point += pointCounts[k];
    }
    if (fillColors)
    {
        m_traits->setTrueColor(rememberedColor);
        OnTraitsChanged();
    }
    if (fillOpacities)
    {
        m_traits->setTransparency(rememberedTransparency);
        OnTraitsChanged();
    }
    return false;
}

bool GiGeometrySimplifier::mesh(std::uint32_t rows, std::uint32_t columns,
                                const AcGePoint3d* vertices, const AcGiEdgeData* edgeData,
                                const AcGiFaceData* faceData, const AcGiVertexData* vertexData,
                                bool)
{
    Mesh(rows, columns, vertices, edgeData, faceData, vertexData);
    return false;
}

bool GiGeometrySimplifier::shell(std::uint32_t vertexCount, const AcGePoint3d* vertices,
                                 std::uint32_t faceListSize, const std::int32_t* faceList,
                                 const AcGiEdgeData* edgeData, const AcGiFaceData* faceData,
                                 const AcGiVertexData* vertexData, bool)
{
    Shell(vertexCount, vertices, faceListSize, faceList, edgeData, faceData, vertexData);
    return false;
}

bool GiGeometrySimplifier::text(const AcGePoint3d&, const AcGeVector3d&, const AcGeVector3d&,
                                double, double, double, const wchar_t*)
{
    return false;
}

bool GiGeometrySimplifier::text(const AcGePoint3d& position, const AcGeVector3d& normal,
                                const AcGeVector3d& direction, const wchar_t* message,
                                std::int32_t length, bool raw, const AcGiTextStyle& textStyle)
{
    if (!message)
        return false;
    if (length == -1)
        length = static_cast<std::int32_t>(std::wcslen(message));
    Text(position, normal, direction, message, length, raw ? 1 : 0, textStyle, 0);
    return false;
}

bool GiGeometrySimplifier::pline(const AcDbPolyline& polyline, std::uint32_t, std::uint32_t)
{
    DrawPline(polyline);
    return false;
}

bool GiGeometrySimplifier::worldLine(const AcGePoint3d points[2])
{
    if (!points)
        return false;
    AcGeMatrix3d toModel;
    getWorldToModelTransform(toModel);
    const AcGePoint3d model[2] = {toModel * points[0], toModel * points[1]};
    return polyline(2, model, nullptr, -1);
}

bool GiGeometrySimplifier::polypoint(std::uint32_t count, const AcGePoint3d* points,
                                     const AcGeVector3d* normals,
                                     const std::intptr_t* subEntMarkers)
{
    if (!points)
        return false;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const AcGePoint3d twice[2] = {points[i], points[i]};
        if (polyline(2, twice, normals ? &normals[i] : nullptr,
                     subEntMarkers ? subEntMarkers[i] : -1))
            return true;
    }
    return false;
}

void GiGeometrySimplifier::setExtents(AcGePoint3d* newExtents)
{
    if (!newExtents)
        return;
    m_extents[0] = newExtents[0];
    m_extents[1] = newExtents[1];
}
