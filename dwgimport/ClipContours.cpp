#include "dwgimport/ClipContours.h"

#include "dwgimport/ClipPolygon.h"
#include "dwgimport/GreinerHormannClipper.h"
#include "dwgimport/PolylineClipper.h"

#include <cmath>
#include <utility>

namespace
{

using Contour = std::vector<AcGePoint3d>;

enum class Shape
{
    kClosed,
    kOpen
};

bool IsFinite(const AcGePoint3d& p) noexcept
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The boundary's polygon in clip space, z 0; empty when it has a point that
// is not finite.
Contour BoundaryPolygon(const AcGiClipBoundary& boundary)
{
    const Contour& points = boundary.m_aptPoints;
    for (const AcGePoint3d& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return {};
    if (points.size() == 2)
    {
        const double x0 = points[0].x, y0 = points[0].y, x1 = points[1].x, y1 = points[1].y;
        return {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    }
    Contour polygon;
    for (const AcGePoint3d& p : points)
        polygon.push_back({p.x, p.y, 0});
    return polygon;
}

// Model coordinates of now to the boundary's clip space: back to the world,
// into the model coordinates of the push, to the world of the block
// reference as it was when the clip was made, and into clip space.
bool ToClipSpace(const ClipStackEntry& entry, const AcGeMatrix3d& modelToWorld,
                 AcGeMatrix3d& result)
{
    AcGeMatrix3d blockAtClip;
    if (!entry.boundary->m_xInverseBlockRefXForm.inverse(blockAtClip))
        return false;
    result = entry.boundary->m_xToClipSpace * blockAtClip;
    if (entry.modelToWorld != modelToWorld)
    {
        AcGeMatrix3d worldToPushed;
        if (!entry.modelToWorld.inverse(worldToPushed))
            return false;
        result = result * worldToPushed * modelToWorld;
    }
    return true;
}

// The depth of the contour's plane over a point of the x-y plane: the plane
// of Newell's normal through the contour's centre, which any three points of
// a planar contour give, collinear ones included. A contour seen edge on (or
// not a plane at all) takes its mean depth.
ClipDepth DepthOf(const Contour& points)
{
    AcGeVector3d normal;
    AcGePoint3d centre;
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        const AcGePoint3d& a = points[i];
        const AcGePoint3d& b = points[(i + 1) % n];
        normal.x += (a.y - b.y) * (a.z + b.z);
        normal.y += (a.z - b.z) * (a.x + b.x);
        normal.z += (a.x - b.x) * (a.y + b.y);
        centre.x += a.x / static_cast<double>(n);
        centre.y += a.y / static_cast<double>(n);
        centre.z += a.z / static_cast<double>(n);
    }
    if (!(std::fabs(normal.z) > 1e-9 * normal.length()))
        return [z = centre.z](double, double) { return z; };
    return [normal, centre](double x, double y)
    { return centre.z - (normal.x * (x - centre.x) + normal.y * (y - centre.y)) / normal.z; };
}

ContourList ClipByBoundary(const ContourList& contours, const ClipStackEntry& entry,
                           const AcGeMatrix3d& modelToWorld, Shape shape)
{
    if (!entry.boundary)
        return contours;
    const ClipPolygon polygon(BoundaryPolygon(*entry.boundary));
    AcGeMatrix3d toClip, fromClip;
    if (polygon.Size() < 3 || !ToClipSpace(entry, modelToWorld, toClip) ||
        !toClip.inverse(fromClip))
        return contours;

    ContourList result;
    for (const Contour& contour : contours)
    {
        if (contour.size() < 2)
            continue;
        Contour mapped;
        mapped.reserve(contour.size());
        for (const AcGePoint3d& p : contour)
            mapped.push_back(toClip * p);
        bool finite = true;
        for (const AcGePoint3d& p : mapped)
            finite = finite && IsFinite(p);
        if (!finite)
            continue;
        ContourList pieces =
            shape == Shape::kOpen || mapped.size() == 2
                ? ClipOpenPolyline(mapped, polygon, entry.inverted)
                : ClipContourGreinerHormann(mapped, polygon, entry.inverted, DepthOf(mapped));
        for (Contour& piece : pieces)
        {
            for (AcGePoint3d& p : piece)
                p = fromClip * p;
            result.push_back(std::move(piece));
        }
    }
    return result;
}

ContourList ClipByStack(ContourList contours, const ClipStack& clipStack,
                        const AcGeMatrix3d& modelToWorld, Shape shape)
{
    // Innermost first: the stack lists it last. Read in place: every
    // clipped line would copy the stack's blocks.
    for (auto entry = clipStack.rbegin(); entry != clipStack.rend() && !contours.empty(); ++entry)
        contours = ClipByBoundary(contours, *entry, modelToWorld, shape);
    return contours;
}

} // namespace

ContourList ClipContoursByBoundaries(ContourList contours, const ClipStack& clipStack,
                                     const AcGeMatrix3d& modelToWorld)
{
    return ClipByStack(std::move(contours), clipStack, modelToWorld, Shape::kClosed);
}

ContourList ClipPolylineByBoundaries(std::vector<AcGePoint3d> polyline, const ClipStack& clipStack,
                                     const AcGeMatrix3d& modelToWorld)
{
    if (polyline.size() < 2)
        return {};
    ContourList contours;
    contours.push_back(std::move(polyline));
    return ClipByStack(std::move(contours), clipStack, modelToWorld, Shape::kOpen);
}
