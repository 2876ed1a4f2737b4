// The camera flight's path and clock, without a view: the poses along the
// arc between two eyes looking at the same point (in the ground plane and
// rising in a vertical one), the straight flight along the view, the flight's
// duration and how many frames it takes, and the pacing of slow frames.

#include "app/CameraFlight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{

constexpr double kPi = std::numbers::pi;
constexpr double kTolerance = 1e-9;

double Radians(double degrees)
{
    return degrees * kPi / 180.0;
}

void ExpectNear(const CPoint3& actual, const CPoint3& expected, const char* what, double p)
{
    EXPECT_NEAR((actual - expected).Length(), 0.0, kTolerance)
        << what << " at " << p << ": (" << actual.x << ", " << actual.y << ", " << actual.z
        << ") instead of (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// The flight eases in and out: the share of the way made after the time
// fraction p.
double Eased(double p)
{
    return (1.0 - std::cos(kPi * p)) / 2.0;
}

// An eye at distance from the origin, turned by angle (radians) from -y
// towards the second axis of its plane.
CPoint3 OnCircle(double distance, double angle, const CPoint3& second)
{
    return CPoint3(0.0, -std::cos(angle), 0.0) * distance + second * (std::sin(angle) * distance);
}

// Two eyes 10 from the origin, both looking at it, 60 degrees apart: the arc
// is centred on the common target. The eye turns round it by the eased share
// of the 60 degrees and stands out beyond the circle of radius 10 by a bump
// that is largest halfway: (1 - cos 30) times half the eyes' distance (a
// chord of 10 here).
struct OrbitCase
{
    const char* name;
    // The axis the eye turns towards from -y: +x in the ground plane, +z
    // upwards.
    CPoint3 second;
};

constexpr double kRadius = 10.0;
const double kTurn = Radians(60.0);

CPoint3 OrbitEye(const CPoint3& second, double p)
{
    const double s = Eased(p);
    const double chord = 2.0 * kRadius * std::sin(kTurn / 2.0);
    const double bump =
        (1.0 - std::cos(kTurn / 2.0)) * (chord / 2.0) * 2.0 * std::sqrt(s * (1.0 - s));
    return OnCircle(kRadius + bump, kTurn * s, second);
}

// Where the line from the origin through point crosses the line from a to
// b, as a fraction of the way from a to b (all in the plane of -y and
// second).
double CrossingFraction(const CPoint3& a, const CPoint3& b, const CPoint3& point,
                        const CPoint3& second)
{
    const auto u = [&](const CPoint3& v) { return -v.y; };
    const auto w = [&](const CPoint3& v) { return v.Dot(second); };
    const CPoint3 d = b - a;
    // a + f d is parallel to point: (a + f d) x point = 0 in the plane.
    const double cross = u(d) * w(point) - w(d) * u(point);
    return -(u(a) * w(point) - w(a) * u(point)) / cross;
}

} // namespace

TEST(CameraFlightTest, ArcTurnsRoundTheCommonTargetAndBulgesOutMostHalfway)
{
    const OrbitCase cases[] = {
        {"in the ground plane", {1, 0, 0}},
        {"rising in a vertical plane", {0, 0, 1}},
    };
    for (const OrbitCase& c : cases)
    {
        const CPoint3 target;
        const CPoint3 up0(0, 0, 1);
        // Any other up direction at the end: the up direction goes by where
        // the eye's line from the centre crosses the line between the eyes.
        const CPoint3 up1(0.6, 0.48, 0.64);
        const CCameraPose from{OnCircle(kRadius, 0.0, c.second), target, up0};
        const CCameraPose to{OnCircle(kRadius, kTurn, c.second), target, up1};
        const CCameraFlight flight(from, to);
        ASSERT_TRUE(flight.IsFlight()) << c.name;
        EXPECT_FALSE(flight.IsStraight()) << c.name;
        EXPECT_NEAR(flight.GetDistance(), 10.0, kTolerance) << c.name;
        EXPECT_NEAR(flight.GetTurn(), kTurn, kTolerance) << c.name;

        for (const double p : {0.0, 0.1, 0.25, 0.4, 0.5, 0.6, 0.75, 0.9, 1.0})
        {
            const CCameraFlight::Frame frame = flight.At(p);
            const CPoint3 eye = OrbitEye(c.second, p);
            ExpectNear(frame.pose.eye, eye, c.name, p);
            EXPECT_EQ(frame.pose.target, target) << c.name << " at " << p;
            EXPECT_NEAR(frame.share, Eased(p), kTolerance) << c.name << " at " << p;
            const double f = CrossingFraction(from.eye, to.eye, eye, c.second);
            ExpectNear(frame.pose.up, up0 + (up1 - up0) * f, c.name, p);
        }

        // Halfway the eye is on the bisector, 10 + (1 - cos 30) * 5 out: in
        // the vertical plane it is raised above both the line between the
        // eyes (4.33 high there) and the circle through them (5).
        const CCameraFlight::Frame half = flight.At(0.5);
        const double out = kRadius + (1.0 - std::cos(Radians(30.0))) * 5.0;
        ExpectNear(half.pose.eye, OnCircle(out, Radians(30.0), c.second), c.name, 0.5);
        const double height = half.pose.eye.Dot(c.second);
        EXPECT_NEAR(height, 5.335, 0.001) << c.name;
        ExpectNear(half.pose.up, (up0 + up1) * 0.5, c.name, 0.5);

        // The start and end poses themselves.
        const CCameraFlight::Frame first = flight.At(0.0);
        ExpectNear(first.pose.eye, from.eye, c.name, 0.0);
        ExpectNear(first.pose.up, up0, c.name, 0.0);
        EXPECT_EQ(first.share, 0.0) << c.name;
        const CCameraFlight::Frame end = flight.At(1.0);
        ExpectNear(end.pose.eye, to.eye, c.name, 1.0);
        ExpectNear(end.pose.up, up1, c.name, 1.0);
        EXPECT_EQ(end.share, 1.0) << c.name;
        // Past the end is the end.
        ExpectNear(flight.At(1.5).pose.eye, end.pose.eye, c.name, 1.5);
        EXPECT_EQ(flight.At(1.5).share, 1.0) << c.name;
    }
}

TEST(CameraFlightTest, ProgressIsMonotoneAndEasesInAndOut)
{
    const CPoint3 x(1, 0, 0);
    const CCameraFlight flight({OnCircle(kRadius, 0.0, x), CPoint3(), {0, 0, 1}},
                               {OnCircle(kRadius, kTurn, x), CPoint3(), {0, 0, 1}});
    double share = -1.0;
    double angle = -1.0;
    std::vector<double> steps;
    for (int i = 0; i <= 20; ++i)
    {
        const double p = i / 20.0;
        const CCameraFlight::Frame frame = flight.At(p);
        const double a = std::atan2(frame.pose.eye.x, -frame.pose.eye.y);
        if (i > 0)
        {
            EXPECT_GT(frame.share, share) << "at " << p;
            EXPECT_GT(a, angle) << "at " << p;
            steps.push_back(a - angle);
        }
        share = frame.share;
        angle = a;
    }
    // Slow at the ends, fastest in the middle.
    ASSERT_EQ(steps.size(), 20u);
    EXPECT_LT(steps.front(), steps[9] / 5.0);
    EXPECT_LT(steps.back(), steps[10] / 5.0);
    EXPECT_NEAR(angle, kTurn, kTolerance);
}

TEST(CameraFlightTest, FlightAlongTheViewIsStraight)
{
    // Backing away along the line of sight while the target moves on: the
    // eye stays on the line between the eyes.
    const CCameraPose from{{0, -10, 0}, {0, 0, 0}, {0, 0, 1}};
    const CCameraPose to{{0, -30, 0}, {0, 5, 0}, {0, 0.6, 0.8}};
    const CCameraFlight flight(from, to);
    ASSERT_TRUE(flight.IsFlight());
    EXPECT_TRUE(flight.IsStraight());
    // Parallel views still count the smallest turn.
    EXPECT_DOUBLE_EQ(flight.GetTurn(), std::acos(0.999));
    for (const double p : {0.0, 0.2, 0.5, 0.8, 1.0})
    {
        const double s = Eased(p);
        const CCameraFlight::Frame frame = flight.At(p);
        ExpectNear(frame.pose.eye, CPoint3(0, -10 - 20 * s, 0), "eye", p);
        ExpectNear(frame.pose.target, CPoint3(0, 5 * s, 0), "target", p);
        ExpectNear(frame.pose.up, CPoint3(0, 0.6 * s, 1 - 0.2 * s), "up", p);
    }
}

TEST(CameraFlightTest, EyesTooCloseMakeNoFlight)
{
    const CCameraFlight still({{0, -10, 0}, {}, {0, 0, 1}}, {{0.0005, -10, 0}, {}, {0, 0, 1}});
    EXPECT_FALSE(still.IsFlight());
    const CCameraFlight moving({{0, -10, 0}, {}, {0, 0, 1}}, {{0.002, -10, 0}, {}, {0, 0, 1}});
    EXPECT_TRUE(moving.IsFlight());
}

TEST(CameraFlightTest, DurationGrowsWithDistanceAndTurnInSteps)
{
    EXPECT_DOUBLE_EQ(CCameraFlight::Duration(100.0, std::acos(0.999)), 0.2);
    EXPECT_DOUBLE_EQ(CCameraFlight::Duration(2.0, 0.0), 0.05) << "at least one unit";
    EXPECT_DOUBLE_EQ(CCameraFlight::Duration(100.0, kPi), 0.35);

    // ln 10 + 60 degrees is 3.35: three steps of 0.05 seconds.
    const CPoint3 x(1, 0, 0);
    const CCameraFlight flight({OnCircle(kRadius, 0.0, x), CPoint3(), {0, 0, 1}},
                               {OnCircle(kRadius, kTurn, x), CPoint3(), {0, 0, 1}});
    EXPECT_DOUBLE_EQ(flight.GetDuration(), 0.15);
}

namespace
{

// The frames a flight of the duration draws when every frame takes
// frameSeconds, as the view's flight loop counts them: one at the start and
// one after each step, the last at the end.
int FramesOfFlight(double duration, double frameSeconds)
{
    CFlightPacer pacer;
    double p = 0.0;
    int frames = 0;
    for (;;)
    {
        ++frames;
        if (p >= 1.0 - 1e-9 || frames > 10000)
            break;
        p = CCameraFlight::NextFraction(p, pacer.Advance(frameSeconds), duration);
    }
    return frames;
}

} // namespace

TEST(CameraFlightTest, FlightTakesItsDurationInFramesOfTheirOwnLength)
{
    // 0.15 seconds in steps of 0.01: the first frame and fifteen more.
    EXPECT_EQ(FramesOfFlight(0.15, 0.01), 16);
    EXPECT_EQ(FramesOfFlight(0.15, 0.05), 4);
    // A frame drawn in no time still counts a millisecond.
    EXPECT_EQ(FramesOfFlight(0.05, 0.0), 51);
    // Slow frames move the flight on by at most the budget while the quality
    // can still go down: 0.15 seconds in steps of 0.05.
    EXPECT_EQ(FramesOfFlight(0.15, 0.2), 4);

    EXPECT_DOUBLE_EQ(CCameraFlight::NextFraction(0.5, 0.01, 0.1), 0.6);
    EXPECT_DOUBLE_EQ(CCameraFlight::NextFraction(0.95, 0.01, 0.1), 1.0)
        << "no further than the end";
}

TEST(CameraFlightTest, SlowFramesLowerTheQualityOneLevelAtATime)
{
    CFlightPacer pacer;
    // The first frame only counts for the time; from the second on a mean
    // over the budget lowers the quality and the step is the budget.
    std::vector<double> steps;
    std::vector<int> levels;
    for (int i = 0; i < 7; ++i)
    {
        steps.push_back(pacer.Advance(0.2));
        levels.push_back(pacer.GetLevel());
    }
    EXPECT_EQ(levels, (std::vector<int>{0, 1, 2, 3, 4, 4, 4}));
    // At the lowest quality the frames take as long as they take.
    EXPECT_EQ(steps, (std::vector<double>{0.05, 0.05, 0.05, 0.05, 0.05, 0.2, 0.2}));

    // Frames within the budget keep the quality and move on by their time.
    CFlightPacer fast;
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_DOUBLE_EQ(fast.Advance(0.03), 0.03);
        EXPECT_EQ(fast.GetLevel(), 0);
    }
}
