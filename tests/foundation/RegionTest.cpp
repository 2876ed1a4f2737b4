/*
 * Checks ranges and the two- and three-dimensional regions built from them: emptiness, growing,
 * containment, clamping and the intersection with a ray. The box used throughout is centred on the
 * origin and reaches the given size along all three axes. A range is written with its largest
 * value first, and an empty one is stored inverted.
 */
#include "foundation/Region.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace
{

CRegion3 Box(double size)
{
    CRegion3 box;
    // Largest comes first: Box(1) spans -1 to 1 on each axis.
    box.x = box.y = box.z = CRange(size, -size);
    return box;
}

TEST(RegionTest, NewExtentsAreEmpty)
{
    const CRange range;
    EXPECT_TRUE(range.IsEmpty());
    // With the limits inverted like this, the first value included is above the largest and below
    // the smallest, so it becomes both.
    EXPECT_EQ(range.largest, -DBL_MAX);
    EXPECT_EQ(range.smallest, DBL_MAX);
    EXPECT_TRUE(CRegion2().IsEmpty());
    EXPECT_TRUE(CRegion3().IsEmpty());
    EXPECT_FALSE(Box(1).IsEmpty());
}

TEST(RegionTest, OneEmptyAxisMakesTheRegionEmpty)
{
    CRegion3 box = Box(1);
    box.z.SetEmpty();
    EXPECT_TRUE(box.IsEmpty());

    CRegion3 grown;
    grown.Include({1, 2, 3});
    EXPECT_FALSE(grown.IsEmpty());
    // A single point gives a range of zero width, which does not count as empty.
    EXPECT_EQ(grown.y, CRange(2, 2));
}

TEST(RegionTest, RangeContainsWithinTolerance)
{
    const CRange range(1, -1);
    EXPECT_TRUE(range.Contains(1 + 5e-10));
    EXPECT_FALSE(range.Contains(1 + 2e-9));
    EXPECT_TRUE(range.Contains(-1 - 5e-10));
    EXPECT_FALSE(range.Contains(-1 - 2e-9));
}

TEST(RegionTest, ClampPoint)
{
    struct Case
    {
        CPoint3 point, clamped;
        bool changed;
    };
    const Case cases[] = {
        {{5, 0, 0}, {1, 0, 0}, true},
        {{0, 0.5, -1}, {0, 0.5, -1}, false},
        {{-3, 2, -9}, {-1, 1, -1}, true},
    };
    for (const Case& c : cases)
    {
        CPoint3 p = c.point;
        EXPECT_EQ(Box(1).ClampPoint(p), c.changed);
        EXPECT_EQ(p, c.clamped);
    }
}

TEST(RegionTest, IntersectRay)
{
    struct Case
    {
        CPoint3 origin, direction;
        bool hit;
        float nearT, farT;
    };
    // Parameters are multiples of the direction, not distances: from z=10 along -1 the box is
    // entered at 9 and left at 11, while a direction of length 2 reaches x=1 at 0.5. In the
    // disjoint case x is inside for 2 to 4, but y for -1 to 1.
    const Case cases[] = {
        {{0, 0, 10}, {0, 0, -1}, true, 9, 11},
        {{0, 0, 10}, {0, 0, 1}, false, 0, 0},
        // From inside the box the near parameter lies behind the origin.
        {{0, 0, 0}, {2, 0, 0}, true, -0.5f, 0.5f},
        // Parallel to an axis but outside that axis's range.
        {{-5, 3, 0}, {1, 0, 0}, false, 0, 0},
        // Meets the x slab and the y slab at disjoint parameters.
        {{-3, 0, 0}, {1, 1, 0}, false, 0, 0},
        // A nearly parallel ray has its parameters bounded to +-99999.
        {{0, 0, 0}, {0, 0, 1e-6}, true, -99999, 99999},
    };
    for (const Case& c : cases)
    {
        float nearT = -1234, farT = -1234;
        EXPECT_EQ(Box(1).IntersectRay(c.origin, c.direction, &nearT, &farT), c.hit)
            << c.origin.x << "," << c.origin.y << "," << c.origin.z;
        // On a miss the outputs are not looked at, so the zeros in those cases carry no meaning.
        if (c.hit)
        {
            EXPECT_FLOAT_EQ(nearT, c.nearT);
            EXPECT_FLOAT_EQ(farT, c.farT);
        }
    }
}

TEST(RegionTest, IntersectRayTakesMissingOutputsAndNeverMeetsAnEmptyBox)
{
    EXPECT_TRUE(Box(1).IntersectRay({0, 0, 10}, {0, 0, -1}, nullptr, nullptr));
    EXPECT_FALSE(CRegion3().IntersectRay({0, 0, 10}, {0, 0, -1}, nullptr, nullptr));
}

} // namespace
