// XRenderCamera: construction, the angle arithmetic, limits, orbit, pan, zoom,
// roll and the stored form. Expected positions are worked out from the
// camera's geometry; the stored forms are written byte by byte.
#include "render/RenderCamera.h"

#include "framework/Archive.h"
#include "framework/MemFile.h"
#include "render/RenderClasses.h"

#include "tests/support/ArchiveBytes.h"
#include "tests/support/ByteWriter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace
{

using kst::testdoc::ByteWriter;

// Drives XRenderCamera through its public calls and compares eye, target, up vector and limits
// with values worked out by hand. Most checks run over tables: each row builds a fresh camera,
// applies its limits or set-up, makes one call and compares the outcome, so rows don't affect each
// other. The angle helpers come first, because the orbit and roll expectations rest on their
// wrapping and nearest-end rules. The stored-form tests share one set of field bytes, which is
// written, read under two schema numbers, fed straight to Serialize, and finally replaced by a
// record that is cut short.
constexpr double kTight = 1e-9;

// Takes degrees, as the camera's own angles do, and converts to the radians std::sin needs;
// Sin(30) is 0.5.
double Sin(double degrees)
{
    return std::sin(degrees * std::numbers::pi / 180.0);
}

double Cos(double degrees)
{
    return std::cos(degrees * std::numbers::pi / 180.0);
}

// Compares each axis on its own with a non-fatal check, so one failure reports every axis that is
// off and the test carries on.
void ExpectNear(const CPoint3& actual, const CPoint3& expected, double tolerance = kTight)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(RenderCameraTest, DefaultCamera)
{
    const XRenderCamera camera;
    EXPECT_EQ(camera.GetEye(), CPoint3(0, -5, 0));
    EXPECT_EQ(camera.GetTarget(), CPoint3(0, 0, 0));
    EXPECT_EQ(camera.GetHomeEye(), CPoint3(0, -5, 0));
    EXPECT_EQ(camera.GetHomeTarget(), CPoint3(0, 0, 0));
    EXPECT_EQ(camera.GetUp(), CPoint3(0, 0, 1));
    EXPECT_EQ(camera.GetRotation(), 0.0f);
    EXPECT_EQ(camera.GetAspectRatio(), 1.0f);
    EXPECT_EQ(camera.GetFieldOfView(), 45.0f);
    EXPECT_EQ(camera.GetNear(), 1.0f);
    EXPECT_EQ(camera.GetFar(), 100.0f);
    // The literal must be the float 0.1f: the double 0.1 differs from it by about 1.5e-9 and would
    // not compare equal.
    EXPECT_EQ(camera.GetMinDistance(), 0.1f);
    EXPECT_EQ(camera.GetMaxDistance(), FLT_MAX);
    EXPECT_EQ(camera.GetPanLimit(), FLT_MAX);
    EXPECT_EQ(camera.GetAzimuthMin(), 0.0f);
    EXPECT_EQ(camera.GetAzimuthMax(), 360.0f);
    EXPECT_EQ(camera.GetElevationMin(), 0.0f);
    EXPECT_EQ(camera.GetElevationMax(), 360.0f);
    EXPECT_EQ(camera.GetRotationMin(), 0.0f);
    EXPECT_EQ(camera.GetRotationMax(), 360.0f);
}

TEST(RenderCameraTest, ConstructedFromEyeAndTarget)
{
    const XRenderCamera camera(CPoint3(5, 1, 2), CPoint3(0, 1, 2), 60.0f, 1.5f);
    EXPECT_EQ(camera.GetEye(), CPoint3(5, 1, 2));
    EXPECT_EQ(camera.GetHomeEye(), CPoint3(5, 1, 2));
    EXPECT_EQ(camera.GetTarget(), CPoint3(0, 1, 2));
    EXPECT_EQ(camera.GetHomeTarget(), CPoint3(0, 1, 2));
    // The up vector is computed from the view direction (-5, 0, 0), so it gets a tolerance, while
    // the points handed to the constructor are compared exactly.
    ExpectNear(camera.GetUp(), CPoint3(0, 0, 1));
    EXPECT_EQ(camera.GetFieldOfView(), 60.0f);
    EXPECT_EQ(camera.GetAspectRatio(), 1.5f);
    EXPECT_EQ(camera.GetNear(), 1.0f);
    EXPECT_EQ(camera.GetFar(), 100.0f);

    XRenderCamera copy(camera);
    EXPECT_EQ(copy.GetEye(), camera.GetEye());
    EXPECT_EQ(copy.GetFieldOfView(), 60.0f);
    // The limit is changed on the copy before the assignment, so the 2.0 seen in the assigned
    // camera shows that assignment carries the limits as well as the view.
    copy.SetDistanceLimits(1.0f, 2.0f);
    XRenderCamera assigned;
    assigned = copy;
    EXPECT_EQ(assigned.GetTarget(), CPoint3(0, 1, 2));
    EXPECT_EQ(assigned.GetMaxDistance(), 2.0f);
}

// ComputeUpVector takes a view direction of any length and a roll in degrees. With no roll the
// result is the unit vector perpendicular to the direction that leans most towards +z. Rolling by
// 90 while looking along +y brings it to +x. A zero direction has no perpendicular to choose and
// gives a zero vector, whatever the roll.
TEST(RenderCameraTest, UpVectors)
{
    // Each component of a unit vector at 45 degrees, about 0.7071. For direction (0, 1, 1) the up
    // vector (0, -h, h) is perpendicular because -h + h is 0.
    const double h = std::sqrt(0.5);
    struct Case
    {
        CPoint3 direction;
        double roll;
        CPoint3 up;
    } cases[] = {
        {{0, 1, 0}, 0, {0, 0, 1}},
        {{0, 1, 0}, 90, {1, 0, 0}},
        {{0, 1, 0}, 180, {0, 0, -1}},
        {{3, 0, 0}, 0, {0, 0, 1}},
        {{0, 1, 1}, 0, {0, -h, h}},
        // Straight down or up, the up vector comes from the y axis.
        {{0, 0, -2}, 0, {0, 1, 0}},
        {{0, 0, 2}, 0, {0, -1, 0}},
        {{0, 0, 0}, 30, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.direction.x << "," << c.direction.y << ","
                                        << c.direction.z << " roll " << c.roll);
        ExpectNear(ComputeUpVector(c.direction, c.roll), c.up);
    }
}

// Normalising brings an angle into 0 up to but not including 360 and snaps it to steps of 1e-10:
// 10.00000000004 drops to 10 while 10.00000000006 rises to 10.0000000001. The distance between two
// angles is the shorter way round, so it never exceeds 180.
TEST(RenderCameraTest, AngleArithmetic)
{
    const struct
    {
        double angle, normalized;
    } normalizeCases[] = {
        {0, 0},
        {370, 10},
        {-30, 330},
        {720, 0},
        {-360, 0},
        {359.5, 359.5},
        {1e-11, 0},
        {-1e-11, 0},
        {10.00000000004, 10},
        {10.00000000006, 10.0000000001},
        // Snapping brings this up to a full turn, which is 0.
        {359.99999999999, 0},
    };
    // The tolerance of 1e-12 is finer than the 1e-10 step, so a value left unsnapped, such as
    // 4e-11 above 10, would fail.
    for (const auto& c : normalizeCases)
        EXPECT_NEAR(NormalizeAngle(c.angle), c.normalized, 1e-12) << c.angle;

    const struct
    {
        // Both angles are normalised before they are compared: -30 and 360 become 330 and 0, which
        // lie 30 apart.
        double a, b, distance;
    } distanceCases[] = {
        {10, 350, 20},  {350, 10, 20}, {0, 180, 180},  {90, 0, 90},
        {-30, 360, 30}, {720, 0, 0},   {200, 60, 140}, {200, 300, 100},
    };
    for (const auto& c : distanceCases)
        EXPECT_NEAR(AngleDistance(c.a, c.b), c.distance, 1e-12) << c.a << " to " << c.b;
}

// Bounds of exactly 360 or -360 are stored as given; other values are normalised, so 370 becomes
// 10, 720 becomes 0 and -60 becomes 300. Were 360 normalised too, the default range 0..360 would
// shrink to 0..0. A lower bound above the upper one, as in 300..60, is a range that runs through
// 0.
TEST(RenderCameraTest, AngleLimitsKeepAFullTurnAndNormaliseTheRest)
{
    const struct
    {
        float lower, upper, storedLower, storedUpper;
    } cases[] = {
        {0, 360, 0, 360},   {0, 370, 0, 10},    {-360, 720, -360, 0},
        {300, 60, 300, 60}, {-60, 60, 300, 60},
    };
    using Setter = void (XRenderCamera::*)(float, float);
    using Getter = float (XRenderCamera::*)() const;
    // Pointers to members let the same bounds run against the azimuth, elevation and rotation
    // pairs, which must all follow one storing rule.
    const struct
    {
        const char* name;
        Setter set;
        Getter lower, upper;
    } limits[] = {
        {"azimuth", &XRenderCamera::SetAzimuthLimits, &XRenderCamera::GetAzimuthMin,
         &XRenderCamera::GetAzimuthMax},
        {"elevation", &XRenderCamera::SetElevationLimits, &XRenderCamera::GetElevationMin,
         &XRenderCamera::GetElevationMax},
        {"rotation", &XRenderCamera::SetRotationLimits, &XRenderCamera::GetRotationMin,
         &XRenderCamera::GetRotationMax},
    };
    for (const auto& limit : limits)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << limit.name << " " << c.lower << ".." << c.upper);
            // A new camera for every pair, so bounds kept from an earlier row can't make a later
            // one pass.
            XRenderCamera camera;
            (camera.*limit.set)(c.lower, c.upper);
            EXPECT_FLOAT_EQ((camera.*limit.lower)(), c.storedLower);
            EXPECT_FLOAT_EQ((camera.*limit.upper)(), c.storedUpper);
        }
    }
}

// The camera reports its field of view as the vertical angle. A horizontal angle is converted by
// dividing the tangent of its half by the aspect ratio: 90 degrees at aspect 2 gives tan 45 / 2 =
// 0.5, so the vertical angle is 2 atan 0.5, about 53.13 degrees.
TEST(RenderCameraTest, HorizontalFieldOfView)
{
    const double deg = 180.0 / std::numbers::pi;
    const struct
    {
        float aspect, horizontal;
        double vertical;
    } cases[] = {
        {1.0f, 60.0f, 60.0},
        {2.0f, 90.0f, 2.0 * std::atan(0.5) * deg},
        {0.5f, 90.0f, 2.0 * std::atan(2.0) * deg},
    };
    for (const auto& c : cases)
    {
        XRenderCamera camera;
        // The aspect ratio goes in before the horizontal angle, because the conversion to the
        // vertical one depends on it.
        camera.SetAspectRatio(c.aspect);
        camera.SetHorizontalFieldOfView(c.horizontal);
        EXPECT_NEAR(camera.GetFieldOfView(), c.vertical, 1e-4) << c.aspect;
    }
    // Setting and reading back must cancel out for wide and tall views alike. The tolerance of
    // 1e-4 leaves room for the angles being floats.
    for (float aspect : {0.75f, 1.0f, 1.3333f, 2.5f})
    {
        for (float horizontal : {30.0f, 75.0f, 120.0f})
        {
            XRenderCamera camera;
            camera.SetAspectRatio(aspect);
            camera.SetHorizontalFieldOfView(horizontal);
            EXPECT_NEAR(camera.GetHorizontalFieldOfView(), horizontal, 1e-4)
                << aspect << " " << horizontal;
        }
    }
}

TEST(RenderCameraTest, EyeAndTargetSetTheHomePointsAndTheUpVector)
{
    const double h = std::sqrt(0.5);
    XRenderCamera camera;
    // The view now runs along (0, 5, -5), half downwards, so the up vector tips forward to (0, h,
    // h).
    camera.SetTarget(CPoint3(0, 0, -5));
    EXPECT_EQ(camera.GetHomeTarget(), CPoint3(0, 0, -5));
    ExpectNear(camera.GetUp(), CPoint3(0, h, h));

    XRenderCamera rolled;
    // The roll is set before the eye moves, which shows that SetEye recomputes the up vector with
    // the roll still in force.
    rolled.SetRotation(90);
    rolled.SetEye(CPoint3(5, 0, 0));
    EXPECT_EQ(rolled.GetEye(), CPoint3(5, 0, 0));
    EXPECT_EQ(rolled.GetHomeEye(), CPoint3(5, 0, 0));
    // Looking along -x, rolled a quarter turn.
    ExpectNear(rolled.GetUp(), CPoint3(0, 1, 0));

    // SetUp keeps the vector as given: a length of 2 is not scaled to 1.
    rolled.SetUp(CPoint3(0, 0, 2));
    EXPECT_EQ(rolled.GetUp(), CPoint3(0, 0, 2));
}

// A positive amount moves the eye towards the target and a negative one moves it away; the target
// stays put.
struct ZoomCase
{
    const char* name;
    CPoint3 eye;
    float minDistance, maxDistance;
    double amount;
    CPoint3 expectedEye;
    // False in the rows where the move would end nearer than 0.1 to the target or beyond it. Being
    // stopped by a minimum of 2 or a maximum of 10 still counts as success.
    bool expectedResult;
};

TEST(RenderCameraTest, Zoom)
{
    // The float 0.1f widened to double is about 0.1000000015. Writing 0.1 here would miss it by
    // 1.5e-9, more than the default tolerance of 1e-9.
    const double closest = static_cast<double>(0.1f);
    const ZoomCase cases[] = {
        {"in", {0, -5, 0}, 0.1f, FLT_MAX, 2, {0, -3, 0}, true},
        {"in off the axes", {3, 4, 0}, 0.1f, FLT_MAX, 2.5, {1.5, 2, 0}, true},
        {"past the target", {0, -5, 0}, 0.1f, FLT_MAX, 7, {0, -closest, 0}, false},
        {"onto the target", {0, -5, 0}, 0.1f, FLT_MAX, 5, {0, -closest, 0}, false},
        {"just short of the closest distance",
         {0, -5, 0},
         0.1f,
         FLT_MAX,
         4.95,
         {0, -closest, 0},
         false},
        {"inside the minimum distance", {0, -5, 0}, 2.0f, FLT_MAX, 4, {0, -2, 0}, true},
        {"out beyond the maximum distance", {0, -9, 0}, 0.1f, 10.0f, -5, {0, -10, 0}, true},
        {"out within the maximum distance", {0, -9, 0}, 0.1f, 10.0f, -0.5, {0, -9.5, 0}, true},
    };
    for (const ZoomCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        XRenderCamera camera(c.eye, CPoint3(0, 0, 0), 45.0f, 1.0f);
        // Each starting eye already lies within its row's limits, at 5 or 9 from the target, so
        // any stop seen afterwards is the work of Zoom.
        camera.SetDistanceLimits(c.minDistance, c.maxDistance);
        EXPECT_EQ(camera.Zoom(c.amount), c.expectedResult);
        ExpectNear(camera.GetEye(), c.expectedEye);
        EXPECT_EQ(camera.GetTarget(), CPoint3(0, 0, 0));
    }
}

TEST(RenderCameraTest, MoveForwardAndDepth)
{
    XRenderCamera camera;
    // Depth is measured from the eye along the view direction: from y = -5 to y = 5 is 10. The
    // sideways and upward parts of the next point don't count, and being 2 behind the eye makes it
    // negative.
    EXPECT_FLOAT_EQ(camera.GetDepth(CPoint3(0, 5, 0)), 10.0f);
    EXPECT_FLOAT_EQ(camera.GetDepth(CPoint3(3, -7, 1)), -2.0f);

    // Eye and target move together, so their distance of 5 is kept. The home points stay where
    // they were, unlike after SetEye or SetTarget.
    camera.MoveForward(2);
    ExpectNear(camera.GetEye(), CPoint3(0, -3, 0));
    ExpectNear(camera.GetTarget(), CPoint3(0, 2, 0));
    EXPECT_EQ(camera.GetHomeTarget(), CPoint3(0, 0, 0));
    EXPECT_EQ(camera.GetHomeEye(), CPoint3(0, -5, 0));
}

// The limit is a radius about the home target, applied to the combined sideways and upward offset
// and not to each part. An offset of (3, 4) has length 5, so a limit of 5 just allows it, while a
// limit of 1 scales it to (0.6, 0.8).
struct PanCase
{
    const char* name;
    CPoint3 eye, target;
    float limit;
    double sideways, upwards;
    CPoint3 expectedEye, expectedTarget;
};

TEST(RenderCameraTest, Pan)
{
    const PanCase cases[] = {
        {"free", {0, -5, 0}, {0, 0, 0}, FLT_MAX, 2, 3, {2, -5, 3}, {2, 0, 3}},
        {"onto the limit", {0, -5, 0}, {0, 0, 0}, 5.0f, 3, 4, {3, -5, 4}, {3, 0, 4}},
        {"stopped on the limit", {0, -5, 0}, {0, 0, 0}, 1.0f, 3, 4, {0.6, -5, 0.8}, {0.6, 0, 0.8}},
        {"limit about a home target off the origin",
         {10, -5, 0},
         {10, 0, 0},
         2.0f,
         0,
         5,
         {10, -5, 2},
         {10, 0, 2}},
        // Looking along -x the camera's right is +y.
        {"sideways looking along -x", {5, 0, 0}, {0, 0, 0}, FLT_MAX, 1, 0, {5, 1, 0}, {0, 1, 0}},
    };
    for (const PanCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        XRenderCamera camera(c.eye, c.target, 45.0f, 1.0f);
        camera.SetPanLimit(c.limit);
        camera.Pan(c.sideways, c.upwards);
        ExpectNear(camera.GetEye(), c.expectedEye);
        ExpectNear(camera.GetTarget(), c.expectedTarget);
        // Panning must leave the home target alone, since it is the centre the limit is measured
        // from.
        EXPECT_EQ(camera.GetHomeTarget(), c.target);
    }

    // The limit stays centred on the home target, not on where the last pan
    // stopped.
    XRenderCamera camera(CPoint3(10, -5, 0), CPoint3(10, 0, 0), 45.0f, 1.0f);
    camera.SetPanLimit(2.0f);
    camera.Pan(0, 5);
    // The first pan stopped at z = 2, so this one asks for -2, exactly 2 below the home target.
    // Measured from the last stop, the limit would have halted it at z = 0.
    camera.Pan(0, -4);
    ExpectNear(camera.GetTarget(), CPoint3(10, 0, -2));
    ExpectNear(camera.GetEye(), CPoint3(10, -5, -2));
}

// Angles are in degrees. Azimuth 0 puts the eye on the +x side of the target and 90 on the +y
// side, so the default eye at (0, -5, 0) has azimuth 270 and a horizontal turn of 90 brings it to
// +x.
struct OrbitCase
{
    const char* name;
    // May be empty, in which case the default camera is used as it is.
    std::function<void(XRenderCamera&)> setUp;
    double vertical, horizontal;
    CPoint3 expectedEye, expectedUp;
};

// Orbit adds the angles to the eye's present position and then brings each one into its limits,
// moving to whichever end is nearer round the circle. Against 300..60, azimuth 90 is 30 from 60
// and 150 from 300, so it stops at 60; azimuth 250 is 50 from 300 and stops there.
TEST(RenderCameraTest, Orbit)
{
    const auto fromPositiveX = [](XRenderCamera& c) { c.SetEye(CPoint3(5, 0, 0)); };
    const auto wrappedAzimuth = [](XRenderCamera& c)
    {
        c.SetEye(CPoint3(5, 0, 0));
        c.SetAzimuthLimits(300, 60);
    };
    const OrbitCase cases[] = {
        {"a quarter turn about +Z", nullptr, 0, 90, {5, 0, 0}, {0, 0, 1}},
        // A negative vertical angle lifts the eye and tips the up vector back.
        {"up by 30", nullptr, -30, 0, {0, -5 * Cos(30), 5 * Sin(30)}, {0, Sin(30), Cos(30)}},
        {"up by 30 and round by 90",
         nullptr,
         -30,
         90,
         {5 * Cos(30), 0, 5 * Sin(30)},
         {-Sin(30), 0, Cos(30)}},
        // Straight above the target: the horizontal turn of the same call is
        // skipped, so up stays +y instead of turning by 30.
        {"straight down the Z axis", nullptr, -90, 30, {0, 0, 5}, {0, 1, 0}},
        {"above the upper elevation limit",
         [](XRenderCamera& c) { c.SetElevationLimits(0, 80); },
         -85,
         0,
         {0, -5 * Cos(80), 5 * Sin(80)},
         {0, Sin(80), Cos(80)}},
        {"over the top, past the upper elevation limit",
         [](XRenderCamera& c)
         {
             c.SetElevationLimits(0, 80);
             // Brings the eye exactly to the limit, so the row's further 20 would carry it to 100,
             // over the top. It has to come back to 80 on the same side.
             c.Orbit(-80, 0);
         },
         -20,
         0,
         {0, -5 * Cos(80), 5 * Sin(80)},
         {0, Sin(80), Cos(80)}},
        {"below the lower elevation limit",
         [](XRenderCamera& c)
         {
             // Elevation -30 counts as 330, which is 30 from the lower limit 0 and 110 from 80, so
             // it goes to 0. The row's turn is zero, which shows that Orbit applies the limits
             // even without any movement.
             c.SetEye(CPoint3(0, -5 * Cos(30), -5 * Sin(30)));
             c.SetElevationLimits(0, 80);
         },
         0,
         0,
         {0, -5, 0},
         {0, 0, 1}},
        {"inside a wrapped azimuth range",
         wrappedAzimuth,
         0,
         30,
         {5 * Cos(30), 5 * Sin(30), 0},
         {0, 0, 1}},
        {"azimuth 90 against 300..60",
         wrappedAzimuth,
         0,
         90,
         {5 * Cos(60), 5 * Sin(60), 0},
         {0, 0, 1}},
        {"azimuth 250 against 300..60",
         wrappedAzimuth,
         0,
         250,
         {5 * Cos(300), 5 * Sin(300), 0},
         {0, 0, 1}},
        {"azimuth 270 against 0..45, nearer 0",
         [](XRenderCamera& c) { c.SetAzimuthLimits(0, 45); },
         0,
         0,
         {5, 0, 0},
         {0, 0, 1}},
        // The up vector turns with the eye.
        {"rolled a quarter turn",
         [](XRenderCamera& c) { c.SetRotation(90); },
         0,
         90,
         {5, 0, 0},
         {0, 1, 0}},
        {"about an off-origin target",
         [](XRenderCamera& c)
         {
             // The eye is placed 5 from the moved target along -y, so the quarter turn must end 5
             // along +x from it, at (6, 2, 3), and not circle the origin.
             c.SetTarget(CPoint3(1, 2, 3));
             c.SetEye(CPoint3(1, -3, 3));
         },
         0,
         90,
         {6, 2, 3},
         {0, 0, 1}},
        {"round from +x", fromPositiveX, 0, -90, {0, -5, 0}, {0, 0, 1}},
    };
    for (const OrbitCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        XRenderCamera camera;
        // Calling an empty std::function throws, so rows without a set-up are skipped here.
        if (c.setUp)
            c.setUp(camera);
        // Taken after the set-up, because one row moves the target; Orbit itself must not.
        const CPoint3 target = camera.GetTarget();
        camera.Orbit(c.vertical, c.horizontal);
        ExpectNear(camera.GetEye(), c.expectedEye, 1e-6);
        ExpectNear(camera.GetUp(), c.expectedUp, 1e-6);
        EXPECT_EQ(camera.GetTarget(), target);
        // The up vector has to stay a unit vector as it turns with the eye.
        EXPECT_NEAR(camera.GetUp().Length(), 1.0, kTight);
    }
}

// An absolute roll goes through SetRotation and a relative one through Rotate, as the flag
// selects. A roll outside the range goes to the nearer end: 200 against 300..60 is 100 from 300
// and 140 from 60, so it becomes 300.
struct RollCase
{
    const char* name;
    float lower, upper;
    double startRoll;
    bool rotate;
    double degrees;
    float expectedRoll;
};

TEST(RenderCameraTest, Roll)
{
    const RollCase cases[] = {
        // Clamped to 360 of the default 0..360: roll 0, after a full turn.
        {"below the default range", 0, 360, 0, false, -30, 0},
        {"turned back", 0, 360, 10, true, -5, 5},
        {"past a full turn", 0, 360, 10, false, 370, 0},
        {"a quarter turn", 0, 360, 0, false, 90, 90},
        {"above a plain range", 0, 45, 0, false, 60, 45},
        {"outside a wrapped range, nearer its lower end", 300, 60, 0, false, 200, 300},
        {"inside a wrapped range", 300, 60, 0, false, -30, 330},
    };
    for (const RollCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        XRenderCamera camera;
        // The limits go in before the first roll, since they act at the moment a roll is set.
        camera.SetRotationLimits(c.lower, c.upper);
        camera.SetRotation(c.startRoll);
        if (c.rotate)
            camera.Rotate(c.degrees);
        else
            camera.SetRotation(c.degrees);
        EXPECT_FLOAT_EQ(camera.GetRotation(), c.expectedRoll);
        // Looking along +y, the roll turns up from +z towards +x.
        ExpectNear(camera.GetUp(), CPoint3(Sin(c.expectedRoll), 0, Cos(c.expectedRoll)), 1e-6);
    }
}

// The camera's record: aspect, field of view (floats), eye, target and up
// (three doubles each), roll (float).
ByteWriter& CameraFields(ByteWriter& w)
{
    // Eye (3, -4, 2) and target (0, 0, 2) are 5 apart, a length the schema 1 tests scale. The
    // fields take 8 + 72 + 4 = 84 bytes.
    return w.F32(1.5f)
        .F32(60.0f)
        .F64(3)
        .F64(-4)
        .F64(2)
        .F64(0)
        .F64(0)
        .F64(2)
        .F64(0)
        .F64(0)
        .F64(1)
        .F32(15.0f);
}

// The field bytes are the same for any schema; just the number in the class record differs, so a
// difference in what is read comes from the schema alone.
std::vector<BYTE> StoredCameraObject(std::uint16_t schema)
{
    ByteWriter w;
    w.ClassRecord(schema, "XRenderCamera");
    return CameraFields(w).Take();
}

// Takes the bytes by value to have a writable buffer that outlives the file and archive using it.
// The caller owns the camera returned and checks it for null.
std::unique_ptr<XRenderCamera> ReadCameraObject(std::vector<BYTE> bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    CObject* object = ar.ReadObject(RUNTIME_CLASS(XRenderCamera));
    EXPECT_EQ(file.GetPosition(), bytes.size()) << "the whole record is read";
    return std::unique_ptr<XRenderCamera>(static_cast<XRenderCamera*>(object));
}

class RenderCameraStoredTest : public testing::Test
{
protected:
    // Runs once before the first test of the suite, so the classes are registered before any
    // record naming XRenderCamera is read.
    static void SetUpTestSuite() { RegisterRenderClasses(); }
};

TEST_F(RenderCameraStoredTest, WritesTheCurrentSchema)
{
    XRenderCamera camera(CPoint3(3, -4, 2), CPoint3(0, 0, 2), 60.0f, 1.5f);
    camera.SetRotation(15);
    // Setting the roll turned the up vector away from +z. This puts (0, 0, 1) back to match the
    // record, where up and roll are separate fields; in the other order the roll would overwrite
    // it.
    camera.SetUp(CPoint3(0, 0, 1));

    const std::vector<BYTE> stored =
        kst::testdoc::StoreWith([&](CArchive& ar) { ar.WriteObject(&camera); });
    EXPECT_EQ(stored, StoredCameraObject(2));
}

TEST_F(RenderCameraStoredTest, ReadsEverySchema)
{
    const struct
    {
        std::uint16_t schema;
        CPoint3 eye;
    } cases[] = {
        {2, {3, -4, 2}},
        // The first form kept the eye nearer: it moves back along the view line
        // to 1.8 times the stored distance, (3, -4, 0) x 1.8 from the target.
        {1, {5.4, -7.2, 2}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.schema);
        const std::unique_ptr<XRenderCamera> camera =
            ReadCameraObject(StoredCameraObject(c.schema));
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->GetAspectRatio(), 1.5f);
        EXPECT_EQ(camera->GetFieldOfView(), 60.0f);
        ExpectNear(camera->GetEye(), c.eye);
        EXPECT_EQ(camera->GetTarget(), CPoint3(0, 0, 2));
        // The up vector is taken from the record as it stands. Recomputed from the stored roll of
        // 15 degrees, it would be tilted.
        EXPECT_EQ(camera->GetUp(), CPoint3(0, 0, 1));
        EXPECT_EQ(camera->GetRotation(), 15.0f);
        // Not stored: a new camera's own.
        EXPECT_EQ(camera->GetHomeEye(), CPoint3(0, -5, 0));
        EXPECT_EQ(camera->GetHomeTarget(), CPoint3(0, 0, 0));
    }
}

TEST_F(RenderCameraStoredTest, AReadCameraKeepsItsLimitsAndStaysWithinThem)
{
    // Just the fields, with no class record in front, because Serialize is called directly and not
    // through ReadObject.
    std::vector<BYTE> fields = []
    {
        ByteWriter w;
        return CameraFields(w).Take();
    }();
    XRenderCamera camera(CPoint3(9, 9, 9), CPoint3(1, 1, 1), 30.0f, 2.0f);
    camera.SetDistanceLimits(0.5f, 7.0f);
    camera.SetPanLimit(3.0f);
    // The eye read below has an azimuth of about 307, outside 10..20, and still isn't turned:
    // loading applies the distance limit but not this one.
    camera.SetAzimuthLimits(10, 20);

    CMemFile file(fields.data(), static_cast<UINT>(fields.size()));
    CArchive ar(&file, CArchive::load);
    // As when the archive has just read a first-schema class record.
    ar.SetObjectSchema(1);
    camera.Serialize(ar);

    // 1.8 times 5 is beyond the maximum of 7.
    ExpectNear(camera.GetEye(), CPoint3(4.2, -5.6, 2));
    EXPECT_EQ(camera.GetTarget(), CPoint3(0, 0, 2));
    EXPECT_EQ(camera.GetMaxDistance(), 7.0f);
    EXPECT_EQ(camera.GetMinDistance(), 0.5f);
    EXPECT_EQ(camera.GetPanLimit(), 3.0f);
    EXPECT_EQ(camera.GetAzimuthMin(), 10.0f);
    EXPECT_EQ(camera.GetHomeEye(), CPoint3(9, 9, 9));
    EXPECT_EQ(camera.GetHomeTarget(), CPoint3(1, 1, 1));
}

TEST_F(RenderCameraStoredTest, ADamagedRecordFailsKeepingWhatWasRead)
{
    // Stops after the target's x: aspect ratio, field of view and eye are complete, the target is
    // one value out of three, and up and roll are missing.
    std::vector<BYTE> bytes = ByteWriter().F32(2.0f).F32(30.0f).F64(1).F64(2).F64(3).F64(4).Take();
    XRenderCamera camera;
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    // Matches no expected cause, so a read that ends without an exception fails the check below.
    int cause = -1;
    try
    {
        camera.Serialize(ar);
    }
    catch (CArchiveException* e)
    {
        cause = e->m_cause;
        // The exception arrives as a pointer, so the handler releases it, after taking the cause
        // out.
        e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::endOfFile);
    EXPECT_EQ(camera.GetAspectRatio(), 2.0f);
    EXPECT_EQ(camera.GetFieldOfView(), 30.0f);
    EXPECT_EQ(camera.GetEye(), CPoint3(1, 2, 3));
    // Still the default up vector: it is not recomputed for the eye that was read before the data
    // ran out.
    EXPECT_EQ(camera.GetUp(), CPoint3(0, 0, 1));
    EXPECT_EQ(camera.GetRotation(), 0.0f);
}

} // namespace
