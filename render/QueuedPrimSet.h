#pragma once
// XQueuedPrimSet: a transparent primitive set held back until the end of the
// frame, with what is needed to draw it then and to order it against the
// other held-back sets.
//
// The copied set still points at its caller's arrays and material, and the
// eye and target at the renderer's camera: all must outlive the frame.

#include "foundation/Matrix.h"
#include "render/PrimitiveSet.h"

#include <cstdint>

class CPoint3;
class IRenderer;

class XQueuedPrimSet
{
public:
    // The answer of the in-front test for sets A and B.
    enum EQPSLocation : std::uint8_t
    {
        qpsNotComputed = 0,
        qpsAInFront = 1,
        qpsBInFront = 2,
        qpsUndecided = 3,
    };

    // Captures the set as the renderer has it now. With bounds that are not
    // empty, the distance is the squared distance from the eye, taken into
    // the set's model space, to the nearest point of the bounds (0 inside);
    // otherwise the distance is DBL_MAX and the inverse the identity. A null
    // eye also leaves the distance at DBL_MAX.
    XQueuedPrimSet(const CMatrix& transform, const XPrimitiveSet& primitiveSet, const CPoint3* eye,
                   const CPoint3* target, float depthNearValue, float depthFarValue);

    // Bounds that are there and not empty.
    [[nodiscard]] bool HasBounds() const noexcept;

    // Which of a and b is in front. A whose depth range lies wholly before
    // b's is in front; otherwise both need bounds, and nine sample points of
    // each box vote by casting rays from the viewer through the other box.
    [[nodiscard]] static EQPSLocation Locate(const XQueuedPrimSet& a, const XQueuedPrimSet& b);

    // Draws the set in its captured transform and depth range. The depth
    // range stays as set afterwards.
    void Draw(IRenderer& renderer) const;

    CMatrix transform;
    CMatrix inverse;
    XPrimitiveSet set;
    const CPoint3* eye = nullptr;
    const CPoint3* target = nullptr;
    double distance = 0.0;
    float depthNear = 0.0f;
    float depthFar = 1.0f;
};
