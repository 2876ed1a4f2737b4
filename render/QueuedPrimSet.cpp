#include "render/QueuedPrimSet.h"

#include "foundation/Point3.h"
#include "foundation/Region.h"
#include "render/IRenderer.h"

#include <array>
#include <cfloat>

namespace
{

constexpr double kTolerance = 1e-9;
constexpr int kSampleCount = 9;

// The eight corners, then the centre, in the same order for every box so
// that the i-th points of two boxes can be paired.
std::array<CPoint3, kSampleCount> SamplePoints(const CRegion3& box)
{
    std::array<CPoint3, kSampleCount> points;
    for (int corner = 0; corner < 8; ++corner)
    {
        points[corner] = CPoint3((corner & 1) ? box.x.largest : box.x.smallest,
                                 (corner & 2) ? box.y.largest : box.y.smallest,
                                 (corner & 4) ? box.z.largest : box.z.smallest);
    }
    points[8] = CPoint3((box.x.largest + box.x.smallest) / 2, (box.y.largest + box.y.smallest) / 2,
                        (box.z.largest + box.z.smallest) / 2);
    return points;
}

CPoint3 Transformed(CPoint3 point, const CMatrix& m) noexcept
{
    return point.Transform(m);
}

CPoint3 UnitFromTo(const CPoint3& from, const CPoint3& to) noexcept
{
    CPoint3 direction = to - from;
    direction.Normalize();
    return direction;
}

// The viewer of a set in its model space: the origin of the transform's space
// and the unit direction towards -z there.
struct Viewer
{
    explicit Viewer(const XQueuedPrimSet& queued)
        : eye(Transformed(CPoint3(), queued.inverse)),
          view(UnitFromTo(eye, Transformed(CPoint3(0, 0, -1), queued.inverse)))
    {
    }

    [[nodiscard]] bool Sees(const CPoint3& point) const noexcept
    {
        return point.Dot(view) - eye.Dot(view) > kTolerance;
    }

    CPoint3 eye;
    CPoint3 view;
};

} // namespace

XQueuedPrimSet::XQueuedPrimSet(const CMatrix& captured, const XPrimitiveSet& primitiveSet,
                               const CPoint3* eyePoint, const CPoint3* targetPoint,
                               float depthNearValue, float depthFarValue)
    : transform(captured), set(primitiveSet), eye(eyePoint), target(targetPoint), distance(DBL_MAX),
      depthNear(depthNearValue), depthFar(depthFarValue)
{
    inverse.SetIdentity();
    if (!HasBounds())
        return;
    // A singular transform keeps the identity, so the set is still measured.
    (void)transform.Invert(inverse);
    if (eye == nullptr)
        return;
    const CPoint3 localEye = Transformed(*eye, inverse);
    CPoint3 nearest = localEye;
    set.bounds->ClampPoint(nearest);
    const CPoint3 offset = nearest - localEye;
    distance = offset.Dot(offset);
}

bool XQueuedPrimSet::HasBounds() const noexcept
{
    return set.bounds != nullptr && !set.bounds->IsEmpty();
}

XQueuedPrimSet::EQPSLocation XQueuedPrimSet::Locate(const XQueuedPrimSet& a,
                                                    const XQueuedPrimSet& b)
{
    if (b.depthNear + kTolerance > a.depthFar)
        return qpsAInFront;
    if (!a.HasBounds() || !b.HasBounds())
        return qpsUndecided;

    const CRegion3& boxA = *a.set.bounds;
    const CRegion3& boxB = *b.set.bounds;
    const auto samplesA = SamplePoints(boxA);
    const auto samplesB = SamplePoints(boxB);
    const Viewer viewerA(a);
    const Viewer viewerB(b);

    CMatrix aToB;
    a.transform.Multiply(b.inverse, aToB);
    CMatrix bToA;
    b.transform.Multiply(a.inverse, bToA);

    int votesA = 0;
    int votesB = 0;
    for (int i = 0; i < kSampleCount; ++i)
    {
        const CPoint3 pointA = Transformed(samplesA[i], aToB);
        const CPoint3 pointB = Transformed(samplesB[i], bToA);
        // A point of one box that sees the other box behind it, looking away
        // from the viewer, is in front of it; one that sees it towards the
        // viewer is behind it.
        if (viewerB.Sees(pointA))
        {
            const CPoint3 direction = UnitFromTo(viewerB.eye, pointA);
            if (boxB.IntersectRay(pointA, direction, nullptr, nullptr))
                ++votesA;
            else if (boxB.IntersectRay(pointA, -direction, nullptr, nullptr))
                ++votesB;
        }
        if (viewerA.Sees(pointB))
        {
            const CPoint3 direction = UnitFromTo(viewerA.eye, pointB);
            if (boxA.IntersectRay(pointB, direction, nullptr, nullptr))
                ++votesB;
            else if (boxA.IntersectRay(pointB, -direction, nullptr, nullptr))
                ++votesA;
        }
    }
    if (votesB > votesA)
        return qpsBInFront;
    if (votesA > votesB)
        return qpsAInFront;
    return qpsUndecided;
}

void XQueuedPrimSet::Draw(IRenderer& renderer) const
{
    renderer.PushMatrix();
    renderer.LoadMatrix(transform);
    renderer.SetDepthRange(depthNear, depthFar);
    renderer.DrawPrimitiveSetNow(set);
    renderer.PopMatrix();
}
