#include "acad/AcGiLinetypeEngine.h"

#include "acad/AcGiContext.h"
#include "acad/AcGiGeometry.h"
#include "acad/AcGiLinetypePattern.h"
#include "acad/AcGiLinetypePatterns.h"
#include "acad/AcGiTextStyle.h"
#include "acad/AcGiTraits.h"
#include "acad/AcGiWorldDraw.h"

#include <cmath>
#include <span>

namespace
{
AcGeVector3d Sub(const AcGePoint3d& a, const AcGePoint3d& b) noexcept
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// Without overflow for coordinates near the largest doubles.
double Length(const AcGeVector3d& v) noexcept
{
    return std::hypot(v.x, v.y, v.z);
}

AcGeVector3d Scaled(const AcGeVector3d& v, double s) noexcept
{
    return {v.x * s, v.y * s, v.z * s};
}

AcGePoint3d Plus(const AcGePoint3d& p, const AcGeVector3d& v) noexcept
{
    return {p.x + v.x, p.y + v.y, p.z + v.z};
}

AcGeVector3d Cross(const AcGeVector3d& a, const AcGeVector3d& b) noexcept
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Dot(const AcGeVector3d& a, const AcGeVector3d& b) noexcept
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The vector turned by the angle about the unit axis (Rodrigues' rule).
AcGeVector3d Rotated(const AcGeVector3d& v, const AcGeVector3d& axis, double angle) noexcept
{
    double c = std::cos(angle), s = std::sin(angle);
    AcGeVector3d k = Cross(axis, v);
    double d = Dot(axis, v) * (1 - c);
    return {v.x * c + k.x * s + axis.x * d, v.y * c + k.y * s + axis.y * d,
            v.z * c + k.z * s + axis.z * d};
}

// Lays one pattern along one run of points and draws its dashes and texts.
class PatternWalker
{
public:
    PatternWalker(std::span<const AcGePoint3d> path, AcGiWorldGeometry& geometry,
                  const AcGiLinetypePattern& pattern, double scale, const AcGeVector3d& normal,
                  bool dashesOnly)
        : m_path(path), m_geometry(geometry), m_pattern(pattern), m_scale(scale), m_normal(normal),
          m_dashesOnly(dashesOnly)
    {
        m_plane =
            Length(normal) > 1e-12 ? Scaled(normal, 1 / Length(normal)) : AcGeVector3d::kZAxis;
        m_along.reserve(path.size());
        double total = 0;
        m_along.push_back(0);
        for (std::size_t i = 1; i < path.size(); ++i)
            m_along.push_back(total += Length(Sub(path[i], path[i - 1])));
        m_total = total;
    }

    // Draws the run: whole when it is too short for one repetition or the
    // pattern has no gaps to show.
    void Draw()
    {
        const auto& dashes = m_pattern.dashes;
        double period = m_pattern.length() * m_scale;
        bool anyGap = false, anyDash = false, anyText = false;
        for (const auto& d : dashes)
        {
            anyGap |= d.length <= 0;
            anyDash |= d.length >= 0;
            anyText |= d.isText() && !m_dashesOnly;
        }
        if (!std::isfinite(m_total) || !(period > 0) || !std::isfinite(m_total / period) ||
            m_total < period || !anyDash || (!anyGap && !anyText))
        {
            DrawWhole(0);
            return;
        }
        m_dot = AcGiLinetypeEngine::kDotLength * period;
        if (dashes.front().length >= 0)
            DrawAligned(period);
        else
            DrawFromStart();
    }

private:
    // The run from the distance to its end.
    void DrawWhole(double from)
    {
        if (from <= 0)
        {
            m_geometry.polyline(static_cast<std::uint32_t>(m_path.size()), m_path.data(),
                                &m_normal);
            return;
        }
        DrawPiece(from, m_total);
    }

    // The first element begins and ends the run, half of it and half of
    // what whole repetitions leave over at either end.
    void DrawAligned(double period)
    {
        const auto& dashes = m_pattern.dashes;
        double first = dashes.front().length * m_scale;
        double repetitions = std::floor(m_total / period);
        // Rounding of a huge count of repetitions may leave a little less
        // than nothing, or more than a repetition: then nothing is left over.
        double leftover = m_total - repetitions * period;
        if (!(leftover >= 0 && leftover < period))
            leftover = 0;
        double end = first / 2 + leftover / 2;
        double at = 0;
        if (!Element(0, at, end))
            return;
        for (double r = 0; r < repetitions; ++r)
        {
            for (std::size_t i = 1; i < dashes.size(); ++i)
                if (!Element(i, at, std::fabs(dashes[i].length) * m_scale))
                    return;
            if (r + 1 < repetitions && !Element(0, at, first))
                return;
        }
        Element(0, at, m_total - at);
    }

    // A pattern that starts with a space cannot begin with a dash: it is
    // laid from the run's start as it is.
    void DrawFromStart()
    {
        const auto& dashes = m_pattern.dashes;
        double at = 0;
        for (std::size_t i = 0; at < m_total; i = (i + 1) % dashes.size())
            if (!Element(i, at, std::fabs(dashes[i].length) * m_scale))
                return;
    }

    // Draws element i of the length from at and moves at past it; false when
    // the dash budget is spent (and the rest of the run drawn whole).
    bool Element(std::size_t i, double& at, double length)
    {
        const auto& dash = m_pattern.dashes[i];
        double from = at;
        double to = std::fmin(at + std::fmax(length, 0.0), m_total);
        at = to;
        if (dash.length >= 0)
        {
            if (m_drawn == AcGiLinetypeEngine::kMaxDashesPerPolyline)
            {
                DrawWhole(from);
                return false;
            }
            ++m_drawn;
            if (to - from < m_dot)
            {
                to = std::fmin(from + m_dot, m_total);
                from = std::fmax(0.0, to - m_dot);
            }
            DrawPiece(from, to);
        }
        if (dash.isText() && !m_dashesOnly && !dash.text.empty())
            DrawText(dash, at);
        return true;
    }

    // Finds the segment a distance along the run falls on, from the last one
    // found: the walk goes forwards, but for a dot moved back from the end.
    std::size_t SegmentAt(double distance)
    {
        while (m_segment > 0 && m_along[m_segment] > distance)
            --m_segment;
        while (m_segment + 2 < m_path.size() && m_along[m_segment + 1] <= distance)
            ++m_segment;
        return m_segment;
    }

    AcGePoint3d PointAt(std::size_t segment, double distance) const
    {
        double length = m_along[segment + 1] - m_along[segment];
        double t = length > 0 ? (distance - m_along[segment]) / length : 0;
        AcGeVector3d step = Sub(m_path[segment + 1], m_path[segment]);
        return Plus(m_path[segment], Scaled(step, t));
    }

    void DrawPiece(double from, double to)
    {
        m_piece.clear();
        std::size_t s = SegmentAt(from);
        m_piece.push_back(PointAt(s, from));
        for (std::size_t v = s + 1; v + 1 < m_path.size() && m_along[v] < to; ++v)
            if (m_along[v] > from)
                m_piece.push_back(m_path[v]);
        m_piece.push_back(PointAt(SegmentAt(to), to));
        m_geometry.polyline(static_cast<std::uint32_t>(m_piece.size()), m_piece.data(), &m_normal);
    }

    // The text sits at the end of its element, moved by its offsets along
    // and across the line, turned from the line's direction (or from the x
    // axis of the plane for an absolute rotation).
    void DrawText(const AcGiLinetypeDash& dash, double at)
    {
        std::size_t s = SegmentAt(at);
        AcGeVector3d along = Sub(m_path[s + 1], m_path[s]);
        double length = Length(along);
        if (!(length > 0))
            return;
        along = Scaled(along, 1 / length);
        AcGeVector3d across = Cross(m_plane, along);
        AcGePoint3d position = Plus(Plus(PointAt(s, at), Scaled(along, dash.xOffset * m_scale)),
                                    Scaled(across, dash.yOffset * m_scale));
        AcGeMatrix3d frame = AcGeMatrix3d::planeToWorld(m_plane);
        AcGeVector3d planeX{frame.entry[0][0], frame.entry[1][0], frame.entry[2][0]};
        AcGeVector3d base =
            (dash.complexType & AcGiLinetypeDash::kAbsoluteRotation) ? planeX : along;
        AcGeVector3d direction = Rotated(base, m_plane, dash.rotation);
        if ((dash.complexType & AcGiLinetypeDash::kUpright) && Dot(direction, planeX) < -1e-9)
            direction = Scaled(direction, -1);
        AcGiTextStyle style;
        if (fromAcDbTextStyle(style, dash.styleId) != Acad::eOk)
            style.setFileName(L"txt.shx");
        style.setTextSize(style.textSize() * dash.scale * m_scale);
        m_geometry.text(position, m_plane, direction, dash.text.c_str(), -1, false, style);
    }

    std::span<const AcGePoint3d> m_path;
    AcGiWorldGeometry& m_geometry;
    const AcGiLinetypePattern& m_pattern;
    double m_scale;
    AcGeVector3d m_normal;
    AcGeVector3d m_plane;
    bool m_dashesOnly;
    std::vector<double> m_along;
    double m_total = 0;
    double m_dot = 0;
    std::size_t m_segment = 0;
    std::size_t m_drawn = 0;
    std::vector<AcGePoint3d> m_piece;
};
// The linetype's pattern for the traits' layer: the context's kept one when
// it keeps them, else read into own; null when it cannot be read.
const AcGiLinetypePattern* PatternOf(AcGiWorldDraw& worldDraw, AcDbObjectId linetypeId,
                                     AcGiLinetypePattern& own)
{
    const AcDbObjectId layerId = worldDraw.subEntityTraits().layerId();
    AcGiContext* context = worldDraw.context();
    if (AcGiLinetypePatterns* patterns = context ? context->linetypePatterns() : nullptr)
    {
        const AcGiLinetypePatterns::Entry& entry = patterns->read(linetypeId, layerId);
        return entry.status == Acad::eOk ? &entry.pattern : nullptr;
    }
    return acgiReadLinetypePattern(linetypeId, layerId, own) == Acad::eOk ? &own : nullptr;
}
} // namespace

Acad::ErrorStatus AcGiLinetypeEngine::tessellate(bool closed, bool continuousPattern,
                                                 std::uint32_t count, const AcGePoint3d* points,
                                                 AcGiWorldDraw* worldDraw, AcDbObjectId linetypeId,
                                                 double linetypeScale, const AcGeVector3d& normal,
                                                 bool dashesOnly)
{
    if (worldDraw == nullptr || (points == nullptr && count > 0))
        return Acad::eInvalidInput;
    AcGiWorldGeometry* geometry = worldDraw->geometry();
    if (geometry == nullptr)
        return Acad::eInvalidInput;
    AcGiLinetypePattern own;
    const AcGiLinetypePattern* read = nullptr;
    bool dashed = count >= 2 && std::isfinite(linetypeScale) && linetypeScale > 0 &&
                  (read = PatternOf(*worldDraw, linetypeId, own)) != nullptr &&
                  !read->dashes.empty();
    bool closing = closed && count > 2 && !(points[0] == points[count - 1]);
    // Most lines are continuous: they go through as they are, uncopied.
    if (!dashed && !closing)
    {
        geometry->polyline(count, points, &normal);
        return Acad::eOk;
    }
    std::vector<AcGePoint3d> closedPath;
    std::span<const AcGePoint3d> path(points, count);
    if (closing)
    {
        closedPath.assign(points, points + count);
        closedPath.push_back(points[0]);
        path = closedPath;
    }
    if (!dashed)
    {
        geometry->polyline(static_cast<std::uint32_t>(path.size()), path.data(), &normal);
        return Acad::eOk;
    }
    AcGiContext* context = worldDraw->context();
    double scale = linetypeScale * acgiGlobalLinetypeScale(context ? context->database() : nullptr);
    if (continuousPattern)
    {
        PatternWalker(path, *geometry, *read, scale, normal, dashesOnly).Draw();
        return Acad::eOk;
    }
    for (std::size_t i = 0; i + 1 < path.size(); ++i)
        PatternWalker(path.subspan(i, 2), *geometry, *read, scale, normal, dashesOnly).Draw();
    return Acad::eOk;
}
