/*
 * Keeps a camera's eye, target and up vector consistent while it is orbited, panned, zoomed and
 * rolled within limits. Each movement works from the current eye and target, computes a candidate
 * position and pulls it back where a limit is passed. Orbit turns the eye offset and the up vector
 * together, because the elevation is measured from the up vector. The home target, set along with
 * the target but not moved by navigation, is the fixed centre for the pan limit.
 */
#include "render/RenderCamera.h"

#include "foundation/GeometryArchive.h"
#include "foundation/Matrix.h"
#include "framework/Archive.h"

#include <cmath>
#include <numbers>

// Schema 2 is the form written now; being versionable lets Serialize accept schema 1 and convert
// it.
IMPLEMENT_SERIAL(XRenderCamera, CObject, VERSIONABLE_SCHEMA | 2)

namespace
{

constexpr CPoint3 kWorldUp{0.0, 0.0, 1.0};
constexpr double kFullTurn = 360.0;
constexpr double kTolerance = 1e-9;
// The closest the eye comes to the target, in the single precision the
// distance limits are kept in.
constexpr double kClosestDistance = static_cast<double>(0.1f);
// The first stored form kept the eye at this fraction of the distance the
// views now use.
constexpr double kFirstSchemaZoom = -0.8;

constexpr double ToRadians(double degrees) noexcept
{
    return degrees * std::numbers::pi / 180.0;
}

constexpr double ToDegrees(double radians) noexcept
{
    return radians * 180.0 / std::numbers::pi;
}

// The nearest multiple of 1e-10, halves rounded away from 0.
double SnapAngle(double degrees) noexcept
{
    constexpr double kQuantum = 1e-10;
    const double scaled = degrees / kQuantum;
    // The constant slightly above one half lets a value that the division left just short of a
    // half still round away from 0.
    return std::trunc(degrees >= 0.0 ? scaled + 0.500000001 : scaled - 0.500000001) * kQuantum;
}

CPoint3 Normalized(CPoint3 v) noexcept
{
    v.Normalize();
    return v;
}

// v turned about the unit axis; a zero axis names no rotation, so v stays.
CPoint3 Rotated(CPoint3 v, const CPoint3& axis, double degrees) noexcept
{
    if (axis == CPoint3())
        return v;
    CMatrix rotation;
    rotation.SetAxisRotation(axis, degrees);
    return v.Transform(rotation);
}

// A wrapped range such as 300 to 60 excludes only what lies between its ends: 180 is outside,
// while 330 and 10 are inside.
bool IsOutside(double angle, double lower, double upper) noexcept
{
    if (lower <= upper)
        return angle < lower || angle > upper;
    return angle < lower && angle > upper;
}

// Normalising 360 would give 0 and collapse the unrestricted range 0 to 360 into a single angle.
// Other values do wrap, so -90 is stored as 270.
float StoredLimit(float degrees) noexcept
{
    if (std::fabs(std::fabs(static_cast<double>(degrees)) - kFullTurn) <= kTolerance)
        return degrees;
    return static_cast<float>(NormalizeAngle(degrees));
}

} // namespace

double NormalizeAngle(double degrees) noexcept
{
    // fmod keeps the sign of its argument, so -30 stays -30 here and becomes 330 below.
    double angle = SnapAngle(std::fmod(degrees, kFullTurn));
    if (angle < 0.0)
        angle += kFullTurn;
    // A value just below a full turn can snap up to it.
    if (angle >= kFullTurn)
        angle -= kFullTurn;
    return angle;
}

double AngleDistance(double a, double b) noexcept
{
    // For 350 and 10 the difference is 340, which is more than half a turn and so becomes 20.
    const double distance = std::fabs(SnapAngle(std::fmod(a - b, kFullTurn)));
    return distance > 180.000000001 ? kFullTurn - distance : distance;
}

CPoint3 ComputeUpVector(const CPoint3& direction, double roll) noexcept
{
    const CPoint3 d = Normalized(direction);
    CPoint3 reference = kWorldUp;
    // Within about 8 degrees of vertical the cross product with +Z grows too short to give a
    // steady side vector, so the y axis stands in. Looking straight down, this yields an up vector
    // of +Y.
    if (d.z > 0.99 && d.z < 1.01)
        reference = CPoint3(0.0, -1.0, 0.0);
    else if (d.z > -1.01 && d.z < -0.99)
        reference = CPoint3(0.0, 1.0, 0.0);
    const CPoint3 side = Normalized(d.Cross(reference));
    return Rotated(side.Cross(d), d, roll);
}

XRenderCamera::XRenderCamera() noexcept = default;

XRenderCamera::XRenderCamera(const CPoint3& eye, const CPoint3& target, float fieldOfView,
                             float aspect) noexcept
    : m_eye(eye), m_target(target), m_homeEye(eye), m_homeTarget(target),
      m_up(ComputeUpVector(target - eye, 0.0)), m_aspect(aspect), m_fieldOfView(fieldOfView)
{
}

XRenderCamera::XRenderCamera(const XRenderCamera& other) noexcept : CObject(), CSchemaCache()
{
    *this = other;
}

XRenderCamera& XRenderCamera::operator=(const XRenderCamera& other) noexcept
{
    // The base classes are left out on purpose, so the schema cache is not copied. The copy
    // constructor relies on this list too: a new field must be added here or copies will miss it.
    m_eye = other.m_eye;
    m_target = other.m_target;
    m_homeEye = other.m_homeEye;
    m_homeTarget = other.m_homeTarget;
    m_roll = other.m_roll;
    m_up = other.m_up;
    m_aspect = other.m_aspect;
    m_fieldOfView = other.m_fieldOfView;
    m_near = other.m_near;
    m_far = other.m_far;
    m_minDistance = other.m_minDistance;
    m_maxDistance = other.m_maxDistance;
    m_panLimit = other.m_panLimit;
    m_azimuthMin = other.m_azimuthMin;
    m_azimuthMax = other.m_azimuthMax;
    m_elevationMin = other.m_elevationMin;
    m_elevationMax = other.m_elevationMax;
    m_rotationMin = other.m_rotationMin;
    m_rotationMax = other.m_rotationMax;
    return *this;
}

void XRenderCamera::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        // The order of the fields is the file format and must match the reading line below.
        ar << m_aspect << m_fieldOfView << m_eye << m_target << m_up << m_roll;
        return;
    }
    const int schema = GetSchemaVersion(ar);
    ar >> m_aspect >> m_fieldOfView >> m_eye >> m_target >> m_up >> m_roll;
    // Zooming by a negative amount backs the eye away: a stored distance of 5 becomes 5 + 4 = 9,
    // unless this camera's own distance limits stop it earlier.
    if (schema == 1)
    {
        // Where the eye ends within the distance limits does not matter here.
        static_cast<void>(Zoom(kFirstSchemaZoom * (m_eye - m_target).Length()));
    }
}

void XRenderCamera::SetEye(const CPoint3& eye) noexcept
{
    m_eye = m_homeEye = eye;
    // This replaces any vector given to SetUp, so a custom up vector has to be set after the eye
    // and target.
    m_up = ComputeUpVector(m_target - m_eye, m_roll);
}

void XRenderCamera::SetTarget(const CPoint3& target) noexcept
{
    m_target = m_homeTarget = target;
    m_up = ComputeUpVector(m_target - m_eye, m_roll);
}

void XRenderCamera::SetHorizontalFieldOfView(float degrees) noexcept
{
    // The tangent is half the view's width at distance 1, and dividing it by the aspect gives half
    // the height. A horizontal 90 degrees at aspect 2 gives 2 * atan(0.5), about 53.13 degrees
    // vertically.
    const double halfWidth = std::tan(ToRadians(degrees) / 2.0);
    m_fieldOfView = static_cast<float>(ToDegrees(2.0 * std::atan(halfWidth / m_aspect)));
}

float XRenderCamera::GetHorizontalFieldOfView() const noexcept
{
    const double halfHeight = std::tan(ToRadians(m_fieldOfView) / 2.0);
    return static_cast<float>(ToDegrees(2.0 * std::atan(halfHeight * m_aspect)));
}

void XRenderCamera::SetAzimuthLimits(float lower, float upper) noexcept
{
    m_azimuthMin = StoredLimit(lower);
    m_azimuthMax = StoredLimit(upper);
}

void XRenderCamera::SetElevationLimits(float lower, float upper) noexcept
{
    // Limits of -60 and 80 are stored as 300 and 80, which IsOutside then reads as a range
    // wrapping through 0.
    m_elevationMin = StoredLimit(lower);
    m_elevationMax = StoredLimit(upper);
}

void XRenderCamera::SetRotationLimits(float lower, float upper) noexcept
{
    m_rotationMin = StoredLimit(lower);
    m_rotationMax = StoredLimit(upper);
}

CPoint3 XRenderCamera::ViewDirection() const noexcept
{
    return Normalized(m_target - m_eye);
}

// Without roll, the up vector leans away from +Z by as much as the eye has risen, so their angle
// is the elevation. That angle cannot tell above from below, so an eye 30 degrees below the target
// is reported as 330.
double XRenderCamera::ElevationOf(const CPoint3& o, const CPoint3& w) const noexcept
{
    CPoint3 reference = kWorldUp;
    bool below = false;
    // A vertical offset has no horizontal part to roll the reference about, so plain +Z is used.
    if (o.IsParallelTo(kWorldUp))
    {
        below = o.z < kTolerance;
    }
    else
    {
        // The world's up as it looks from the eye's side of the target with
        // the camera rolled.
        const CPoint3 horizontal = Normalized(CPoint3(o.x, o.y, 0.0));
        reference = Rotated(kWorldUp, horizontal, m_roll);
        below = o.Dot(reference) <= kTolerance;
    }
    const double elevation = w.AngleDegreesTo(reference);
    return below ? NormalizeAngle(-elevation) : elevation;
}

void XRenderCamera::ClampElevation(CPoint3& o, CPoint3& w, const CPoint3& axis) const noexcept
{
    const double elevation = ElevationOf(o, w);
    if (!IsOutside(elevation, m_elevationMin, m_elevationMax))
        return;
    const double toLower = AngleDistance(elevation, m_elevationMin);
    const double toUpper = AngleDistance(elevation, m_elevationMax);
    // The signs rely on a positive turn about the axis lowering the elevation. With limits 10 to
    // 80, an elevation of 85 is turned by +5 and one of 4 by -6.
    const double correction = toUpper > toLower ? -toLower : toUpper;
    if (std::fabs(correction) <= kTolerance)
        return;
    o = Rotated(o, axis, correction);
    w = Rotated(w, axis, correction);
}

void XRenderCamera::ClampAzimuth(CPoint3& o, CPoint3& w) const noexcept
{
    double azimuth = ToDegrees(std::atan2(o.y, o.x));
    // atan2 answers from -180 to 180, while the stored limits run from 0 to 360.
    if (azimuth < 0.0)
        azimuth += kFullTurn;
    if (!IsOutside(azimuth, m_azimuthMin, m_azimuthMax))
        return;
    const double nearer =
        AngleDistance(azimuth, m_azimuthMax) > AngleDistance(azimuth, m_azimuthMin) ? m_azimuthMin
                                                                                    : m_azimuthMax;
    // The difference need not be the short way round, but it ends at the same place: with limits 0
    // to 90, an azimuth of 350 is turned by -350, which equals +10.
    const double correction = nearer - azimuth;
    if (std::fabs(correction) <= kTolerance)
        return;
    o = Rotated(o, kWorldUp, correction);
    w = Rotated(w, kWorldUp, correction);
}

double XRenderCamera::ClampRoll(double degrees) const noexcept
{
    // With limits 300 to 60, a roll of 100 is 160 from the lower limit and 40 from the upper, so
    // it becomes 60.
    if (!IsOutside(degrees, m_rotationMin, m_rotationMax))
        return degrees;
    return AngleDistance(degrees, m_rotationMin) < AngleDistance(degrees, m_rotationMax)
               ? m_rotationMin
               : m_rotationMax;
}

void XRenderCamera::Orbit(double verticalDegrees, double horizontalDegrees) noexcept
{
    CPoint3 offset = m_eye - m_target;
    // The camera's right vector. SetUp takes any vector, so it is made unit
    // length here for the rotation.
    const CPoint3 right = Normalized(ViewDirection().Cross(m_up));
    // The length does not affect the angles measured from this vector, and it is made unit length
    // again before it is stored.
    CPoint3 up = m_up * offset.Length();

    // Offset and up vector must take the same turns, or the up vector would no longer fit the view
    // direction and the elevation read from it would be wrong.
    offset = Rotated(offset, right, verticalDegrees);
    up = Rotated(up, right, verticalDegrees);
    ClampElevation(offset, up, right);

    // Straight above or below the target a turn about +Z has no azimuth to
    // act on.
    if (!offset.IsParallelTo(kWorldUp))
    {
        offset = Rotated(offset, kWorldUp, horizontalDegrees);
        up = Rotated(up, kWorldUp, horizontalDegrees);
        ClampAzimuth(offset, up);
    }
    // Only the eye and up vector are written back; the target, the home points and the roll stay
    // as they were.
    m_eye = m_target + offset;
    m_up = Normalized(up);
}

void XRenderCamera::Pan(double sideways, double upwards) noexcept
{
    const CPoint3 offset = ViewDirection().Cross(m_up) * sideways + m_up * upwards;
    const CPoint3 target = m_target + offset;
    const CPoint3 eye = m_eye + offset;
    if ((target - m_homeTarget).Length() <= m_panLimit)
    {
        m_target = target;
        m_eye = eye;
        return;
    }
    // Stop on the limit sphere; the eye keeps its place relative to the target.
    const CPoint3 limited =
        m_homeTarget + Normalized(target - m_homeTarget) * static_cast<double>(m_panLimit);
    // The eye gives back the same excess as the target. With a limit of 10 and the target 8 from
    // home, a pan of 5 straight outwards reaches 13, is cut by 3, and moves both by 2.
    m_eye = eye + (limited - target);
    m_target = limited;
}

bool XRenderCamera::Zoom(double amount) noexcept
{
    const CPoint3 direction = ViewDirection();
    CPoint3 eye = m_eye + direction * amount;
    // An eye moved past the target counts as at the closest distance.
    double distance = (eye - m_target).Length();
    // Past the target the plain distance grows again and would hide the crossing. From 5 away, an
    // amount of 8 lands 3 beyond, where the negative dot product reveals it.
    if ((m_target - eye).Dot(direction) < -kTolerance)
        distance = kClosestDistance;
    // Taken from the eye before it moves, so a limited eye is put back on its original side.
    const CPoint3 back = Normalized(m_eye - m_target);
    if (m_minDistance + kTolerance > distance)
        eye = m_target + back * static_cast<double>(m_minDistance);
    if (distance > m_maxDistance)
        eye = m_target + back * static_cast<double>(m_maxDistance);
    m_eye = eye;
    // The test is against 0.1, not the minimum distance, so a camera held at a minimum of 2 still
    // gets true.
    return (m_eye - m_target).Length() > kClosestDistance + kTolerance;
}

void XRenderCamera::MoveForward(double amount) noexcept
{
    // Equal steps keep the distance and view direction. The home target stays behind, so a later
    // Pan measures its limit from the old centre.
    const CPoint3 step = ViewDirection() * amount;
    m_eye += step;
    m_target += step;
}

void XRenderCamera::SetRotation(double degrees) noexcept
{
    const double roll = ClampRoll(degrees);
    const double previous = m_roll;
    m_roll = static_cast<float>(NormalizeAngle(roll));
    // The change is taken before normalising. With limits 300 to 60, going from 350 to 370 stores
    // 10 but turns the up vector by 20, not by -340.
    m_up = Rotated(m_up, ViewDirection(), roll - previous);
}

float XRenderCamera::GetDepth(const CPoint3& point) const noexcept
{
    // Only the part along the view direction counts, and it is negative behind the eye. For the
    // default camera at (0, -5, 0), the point (3, 2, 0) has depth 7.
    return static_cast<float>((point - m_eye).Dot(ViewDirection()));
}
