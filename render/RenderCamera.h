#pragma once
// XRenderCamera: the perspective camera of the 3D views - an eye looking at a
// target, with an up vector turned by a roll angle, a vertical field of view,
// an aspect ratio and clipping distances - and the limits that keep the views'
// orbit, pan, zoom and roll inside the office. A renderer takes its projection
// from the field of view, aspect and clipping distances and its view from eye,
// target and up.
//
// Angles are in degrees. The world's up axis is +Z. An angle range whose lower
// limit is above its upper limit wraps through 0 (300..60).

#include "foundation/Point3.h"
#include "framework/Object.h"
#include "framework/SchemaCache.h"

#include <cfloat>

// x brought into [0, 360), first snapped to a multiple of 1e-10 so that
// rounding noise does not turn 0 into a value just below 360.
[[nodiscard]] double NormalizeAngle(double degrees) noexcept;
// The angle between two directions, in [0, 180].
[[nodiscard]] double AngleDistance(double a, double b) noexcept;
// The unit up vector of a camera looking along direction, turned about it by
// roll. A view straight up or down takes its up from the y axis.
[[nodiscard]] CPoint3 ComputeUpVector(const CPoint3& direction, double roll) noexcept;

class XRenderCamera : public CObject, public CSchemaCache
{
    DECLARE_SERIAL(XRenderCamera)

public:
    // Looks from (0, -5, 0) at the origin, up +Z, field of view 45, aspect 1.
    XRenderCamera() noexcept;
    XRenderCamera(const CPoint3& eye, const CPoint3& target, float fieldOfView,
                  float aspect) noexcept;
    // Copies the camera, not the schema of its last load: a copy has not been
    // read from anything.
    XRenderCamera(const XRenderCamera& other) noexcept;
    XRenderCamera& operator=(const XRenderCamera& other) noexcept;

    // Aspect, field of view, eye, target, up and roll. A camera read from a
    // first-schema archive, whose eye sat nearer, is moved back to 1.8 times its
    // stored distance. The home points, clipping distances and limits are not
    // stored: a loaded camera keeps its own.
    void Serialize(CArchive& ar) override;

    // Each also becomes the home point (the centre of the pan limit), and the
    // up vector is recomputed for the current roll.
    void SetEye(const CPoint3& eye) noexcept;
    void SetTarget(const CPoint3& target) noexcept;
    // Taken as given, not normalised.
    void SetUp(const CPoint3& up) noexcept { m_up = up; }

    void SetAspectRatio(float aspect) noexcept { m_aspect = aspect; }
    void SetFieldOfView(float degrees) noexcept { m_fieldOfView = degrees; }
    // The near and far clipping distances; the 3D views fit them to the scene.
    void SetClipPlanes(float nearPlane, float farPlane) noexcept
    {
        m_near = nearPlane;
        m_far = farPlane;
    }
    // Sets the vertical field of view that gives this horizontal one at the
    // current aspect.
    void SetHorizontalFieldOfView(float degrees) noexcept;
    [[nodiscard]] float GetHorizontalFieldOfView() const noexcept;

    void SetPanLimit(float limit) noexcept { m_panLimit = limit; }
    void SetDistanceLimits(float minimum, float maximum) noexcept
    {
        m_minDistance = minimum;
        m_maxDistance = maximum;
    }
    // A limit of a full turn (+-360) is kept as it is; any other is normalised.
    void SetAzimuthLimits(float lower, float upper) noexcept;
    void SetElevationLimits(float lower, float upper) noexcept;
    void SetRotationLimits(float lower, float upper) noexcept;

    // Turns the eye about the target: vertically about the camera's right
    // vector, then horizontally about +Z, each kept inside its limits. The
    // horizontal turn is skipped when the eye ends straight above or below
    // the target.
    void Orbit(double verticalDegrees, double horizontalDegrees) noexcept;
    // Moves eye and target together along the camera's right and up vectors,
    // keeping the target within the pan limit of the home target.
    void Pan(double sideways, double upwards) noexcept;
    // Moves the eye towards the target (away for a negative amount), kept
    // within the distance limits and on the side it came from. False once the
    // eye is at the closest distance, 0.1.
    [[nodiscard]] bool Zoom(double amount) noexcept;
    // Moves eye and target together along the view direction.
    void MoveForward(double amount) noexcept;
    // Rolls to the angle (kept inside the roll limits), turning the up vector
    // about the view direction by the change.
    void SetRotation(double degrees) noexcept;
    void Rotate(double deltaDegrees) noexcept { SetRotation(m_roll + deltaDegrees); }

    // The signed distance of the point in front of the eye.
    [[nodiscard]] float GetDepth(const CPoint3& point) const noexcept;

    [[nodiscard]] const CPoint3& GetEye() const noexcept { return m_eye; }
    [[nodiscard]] const CPoint3& GetTarget() const noexcept { return m_target; }
    [[nodiscard]] const CPoint3& GetHomeEye() const noexcept { return m_homeEye; }
    [[nodiscard]] const CPoint3& GetHomeTarget() const noexcept { return m_homeTarget; }
    [[nodiscard]] const CPoint3& GetUp() const noexcept { return m_up; }
    [[nodiscard]] float GetRotation() const noexcept { return m_roll; }
    [[nodiscard]] float GetAspectRatio() const noexcept { return m_aspect; }
    [[nodiscard]] float GetFieldOfView() const noexcept { return m_fieldOfView; }
    [[nodiscard]] float GetNear() const noexcept { return m_near; }
    [[nodiscard]] float GetFar() const noexcept { return m_far; }
    [[nodiscard]] float GetMinDistance() const noexcept { return m_minDistance; }
    [[nodiscard]] float GetMaxDistance() const noexcept { return m_maxDistance; }
    [[nodiscard]] float GetPanLimit() const noexcept { return m_panLimit; }
    [[nodiscard]] float GetAzimuthMin() const noexcept { return m_azimuthMin; }
    [[nodiscard]] float GetAzimuthMax() const noexcept { return m_azimuthMax; }
    [[nodiscard]] float GetElevationMin() const noexcept { return m_elevationMin; }
    [[nodiscard]] float GetElevationMax() const noexcept { return m_elevationMax; }
    [[nodiscard]] float GetRotationMin() const noexcept { return m_rotationMin; }
    [[nodiscard]] float GetRotationMax() const noexcept { return m_rotationMax; }

private:
    // The elevation of the eye offset o whose up vector is w.
    [[nodiscard]] double ElevationOf(const CPoint3& o, const CPoint3& w) const noexcept;
    // Turn o and w back inside the elevation limits about axis, and inside
    // the azimuth limits about +Z.
    void ClampElevation(CPoint3& o, CPoint3& w, const CPoint3& axis) const noexcept;
    void ClampAzimuth(CPoint3& o, CPoint3& w) const noexcept;
    [[nodiscard]] double ClampRoll(double degrees) const noexcept;
    [[nodiscard]] CPoint3 ViewDirection() const noexcept;

    CPoint3 m_eye{0.0, -5.0, 0.0};
    CPoint3 m_target{0.0, 0.0, 0.0};
    CPoint3 m_homeEye{0.0, -5.0, 0.0};
    CPoint3 m_homeTarget{0.0, 0.0, 0.0};
    // 0 <= roll < 360.
    float m_roll = 0.0f;
    CPoint3 m_up{0.0, 0.0, 1.0};
    float m_aspect = 1.0f;
    // Vertical.
    float m_fieldOfView = 45.0f;
    float m_near = 1.0f;
    float m_far = 100.0f;
    float m_minDistance = 0.1f;
    float m_maxDistance = FLT_MAX;
    float m_panLimit = FLT_MAX;
    float m_azimuthMin = 0.0f;
    float m_azimuthMax = 360.0f;
    float m_elevationMin = 0.0f;
    float m_elevationMax = 360.0f;
    float m_rotationMin = 0.0f;
    float m_rotationMax = 360.0f;
};
