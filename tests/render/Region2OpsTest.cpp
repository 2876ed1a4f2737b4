/*
 * Checks two helpers on 2D regions: the bounds of a transformed box, and shifting a box back into
 * an area. Both treat an empty region as a case of its own that stays unchanged.
 */
#include "render/Region2Ops.h"

#include <gtest/gtest.h>

namespace
{

CRegion2 Box(double minX, double minY, double maxX, double maxY)
{
    // A range is written with its largest value first, so the arguments are reordered here.
    return CRegion2{{maxX, minX}, {maxY, minY}};
}

} // namespace

TEST(TransformBounds, BoundsTheTransformedCorners)
{
    CMatrix quarterTurn;
    quarterTurn.SetRotationZ(90.0);
    quarterTurn[12] = 10.0;
    quarterTurn[13] = 20.0;
    const CRegion2 result = TransformBounds(Box(1, 2, 3, 5), quarterTurn);
    // (x, y) -> (-y, x) + (10, 20).
    EXPECT_NEAR(result.x.smallest, 5.0, 1e-12);
    // The corners' y of 2 and 5 gives x from 10 - 5 = 5 to 10 - 2 = 8.
    EXPECT_NEAR(result.x.largest, 8.0, 1e-12);
    EXPECT_NEAR(result.y.smallest, 21.0, 1e-12);
    EXPECT_NEAR(result.y.largest, 23.0, 1e-12);

    CMatrix scale;
    scale.SetIdentity();
    scale[0] = -2.0;
    scale[5] = 0.5;
    // The negative factor swaps the x ends: 1 and 3 become -2 and -6, so -6 has to end up as the
    // smallest.
    EXPECT_EQ(TransformBounds(Box(1, 2, 3, 6), scale), Box(-6, 1, -2, 3));
}

TEST(TransformBounds, EmptyStaysEmpty)
{
    CMatrix identity;
    identity.SetIdentity();
    EXPECT_TRUE(TransformBounds(CRegion2{}, identity).IsEmpty());
}

TEST(MoveInside, ShiftsTheBoxOntoTheEdgeItSticksOutOf)
{
    const CRegion2 area = Box(0, 0, 100, 50);
    // The size is kept and each axis shifts on its own: -5..15 moves by 5 to 0..20. A box too
    // large on either axis does not move at all.
    const struct
    {
        CRegion2 box;
        bool moved;
        CRegion2 expected;
    } cases[] = {
        {Box(-5, 10, 15, 20), true, Box(0, 10, 20, 20)},
        {Box(90, 10, 110, 20), true, Box(80, 10, 100, 20)},
        {Box(10, -3, 20, 7), true, Box(10, 0, 20, 10)},
        {Box(10, 45, 20, 55), true, Box(10, 40, 20, 50)},
        {Box(-10, 48, 5, 58), true, Box(0, 40, 15, 50)},
        // Inside, touching edges included.
        {Box(10, 10, 20, 20), false, Box(10, 10, 20, 20)},
        {Box(0, 0, 100, 50), false, Box(0, 0, 100, 50)},
        // Too wide or too tall: left where it is.
        {Box(-10, 10, 101, 20), false, Box(-10, 10, 101, 20)},
        {Box(10, -1, 20, 50), false, Box(10, -1, 20, 50)},
        // Wider only within the tolerance still fits.
        {Box(-1, 0, 99.0000000005, 10), true, Box(0, 0, 100.0000000005, 10)},
    };
    for (const auto& c : cases)
    {
        CRegion2 box = c.box;
        EXPECT_EQ(MoveInside(area, box), c.moved) << c.box.x.smallest << " " << c.box.y.smallest;
        EXPECT_NEAR(box.x.smallest, c.expected.x.smallest, 1e-9);
        EXPECT_NEAR(box.x.largest, c.expected.x.largest, 1e-9);
        EXPECT_NEAR(box.y.smallest, c.expected.y.smallest, 1e-9);
        EXPECT_NEAR(box.y.largest, c.expected.y.largest, 1e-9);
    }
}

TEST(MoveInside, EmptyRegionsNeverMove)
{
    CRegion2 empty;
    EXPECT_FALSE(MoveInside(Box(0, 0, 10, 10), empty));
    EXPECT_TRUE(empty.IsEmpty());
    CRegion2 box = Box(20, 20, 30, 30);
    // The box lies wholly outside the other test area, yet an empty area gives it nowhere to go.
    EXPECT_FALSE(MoveInside(CRegion2{}, box));
    EXPECT_EQ(box, Box(20, 20, 30, 30));
}
