// XCameraOrbit on a millisecond clock the test sets: positions along the
// ellipse, stepping to the end of the duration, and finishing.
#include "render/CameraOrbit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class CSetClock final : public IClock
{
public:
    bool GetPerformanceFrequency(LONGLONG&) const override { return false; }
    LONGLONG GetPerformanceCount() const override { return 0; }
    DWORD GetTimeMs() const override { return now; }

    DWORD now = 0;
};

CRegion3 Box(double minX, double maxX, double minY, double maxY)
{
    CRegion3 box;
    box.x = CRange(maxX, minX);
    box.y = CRange(maxY, minY);
    box.z = CRange(10.0, 0.0);
    return box;
}

void ExpectNear(const CPoint3& actual, const CPoint3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.z, expected.z, 1e-9);
}

TEST(CameraOrbitTest, RunsCounterClockwiseFromTheLowerYSide)
{
    const double r = std::sqrt(0.5);
    const struct
    {
        CRegion3 box;
        double margin;
        DWORD durationMs, elapsedMs;
        CPoint3 position;
    } cases[] = {
        // Half-axes 50 + 10 and 25 + 10 about the centre (50, 25).
        {Box(0, 100, 0, 50), 10, 4000, 0, {50, -10, 144}},
        {Box(0, 100, 0, 50), 10, 4000, 500, {50 + 60 * r, 25 - 35 * r, 144}},
        {Box(0, 100, 0, 50), 10, 4000, 1000, {110, 25, 144}},
        {Box(0, 100, 0, 50), 10, 4000, 2000, {50, 60, 144}},
        {Box(0, 100, 0, 50), 10, 4000, 3000, {-10, 25, 144}},
        {Box(0, 100, 0, 50), 10, 4000, 4000, {50, -10, 144}},
        {Box(-20, 20, 10, 30), 5, 5000, 0, {0, 5, 144}},
        {Box(-20, 20, 10, 30), 5, 5000, 1250, {25, 20, 144}},
        // No duration: the orbit stays at its start.
        {Box(0, 100, 0, 50), 10, 0, 0, {50, -10, 144}},
    };
    CSetClock clock;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.elapsedMs << " of " << c.durationMs);
        const XCameraOrbit orbit(c.durationMs, c.margin, c.box, 36.0, 144.0, XRenderCamera(),
                                 clock);
        ExpectNear(orbit.GetPosition(c.elapsedMs), c.position);
    }
}

TEST(CameraOrbitTest, StepsUntilTheDurationHasPassedThenFinishesAtTheStart)
{
    CSetClock clock;
    const CRegion3 box = Box(0, 100, 0, 50);
    XCameraOrbit orbit(5000, 10.0, CRegion3(), 36.0, 144.0, XRenderCamera(), clock);
    XRenderCamera camera;

    clock.now = 10'000;
    orbit.Start(box);
    EXPECT_TRUE(orbit.IsRunning());
    EXPECT_EQ(orbit.GetBox(), box);

    clock.now = 11'250;
    EXPECT_EQ(orbit.GetElapsedMs(), 1250u);
    EXPECT_TRUE(orbit.Step(camera));
    ExpectNear(camera.GetEye(), CPoint3(110, 25, 144));
    ExpectNear(camera.GetHomeEye(), CPoint3(110, 25, 144));
    EXPECT_EQ(camera.GetTarget(), CPoint3(0, 0, 0));

    clock.now = 14'999;
    EXPECT_TRUE(orbit.Step(camera));
    const CPoint3 last = camera.GetEye();

    clock.now = 15'000;
    EXPECT_FALSE(orbit.Step(camera));
    EXPECT_EQ(camera.GetEye(), last) << "the last step leaves the camera alone";

    orbit.Finish(camera);
    ExpectNear(camera.GetEye(), CPoint3(50, -10, 144));
    EXPECT_FALSE(orbit.IsRunning());
    EXPECT_EQ(orbit.GetElapsedMs(), 0u);
}

TEST(CameraOrbitTest, ElapsedTimeSurvivesTheClockWrapping)
{
    CSetClock clock;
    XCameraOrbit orbit(5000, 10.0, CRegion3(), 36.0, 144.0, XRenderCamera(), clock);
    clock.now = 0xFFFFFF00u;
    orbit.Start(Box(0, 100, 0, 50));
    clock.now = 0x100;
    EXPECT_EQ(orbit.GetElapsedMs(), 0x200u);

    // A start at clock time 0 still counts as running.
    clock.now = 0;
    orbit.Start(Box(0, 100, 0, 50));
    EXPECT_TRUE(orbit.IsRunning());
    clock.now = 1000;
    EXPECT_EQ(orbit.GetElapsedMs(), 1001u);
}

TEST(CameraOrbitTest, AnOrbitNeverStartedStaysAtItsStartAndNeverFinishes)
{
    CSetClock clock;
    XCameraOrbit orbit(5000, 10.0, Box(0, 100, 0, 50), 36.0, 144.0, XRenderCamera(), clock);
    XRenderCamera camera;
    for (DWORD now : {0u, 4'000u, 60'000u})
    {
        clock.now = now;
        EXPECT_EQ(orbit.GetElapsedMs(), 0u);
        EXPECT_TRUE(orbit.Step(camera));
        ExpectNear(camera.GetEye(), CPoint3(50, -10, 144));
    }
}

TEST(CameraOrbitTest, TheViewsOrbitAroundAnEmptyBoxLeavesTheCameraAlone)
{
    CSetClock clock;
    XCameraOrbit orbit(5000, 120.0, CRegion3(), 36.0, 144.0, XRenderCamera(), clock);
    EXPECT_EQ(orbit.GetDuration(), 5000u);
    EXPECT_EQ(orbit.GetMargin(), 120.0);
    EXPECT_EQ(orbit.GetExtraValue(), 36.0);
    EXPECT_EQ(orbit.GetHeight(), 144.0);
    EXPECT_TRUE(orbit.GetBox().IsEmpty());
    EXPECT_EQ(orbit.GetCamera().GetEye(), CPoint3(0, -5, 0));

    XRenderCamera camera;
    EXPECT_TRUE(orbit.Step(camera));
    orbit.Finish(camera);
    EXPECT_EQ(camera.GetEye(), CPoint3(0, -5, 0));
}

} // namespace
