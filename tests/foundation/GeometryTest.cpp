/*
 * Checks the arithmetic of points, matrices, colours, frame times and sort keys against results
 * worked out by hand. Points are row vectors, so a matrix holds its translation in elements 12 to
 * 14. Results that come from small whole numbers are mostly compared exactly, while unit vectors
 * and angles get a tolerance. The tests share no state and can run in any order.
 */
#include "foundation/ColorRGBA.h"
#include "foundation/FrameTime.h"
#include "foundation/GeometryOps.h"
#include "foundation/Matrix.h"
#include "foundation/Point3.h"
#include "foundation/SortKeys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <numbers>
#include <vector>

namespace
{

// The tolerance applies to each component by itself, not to the distance between the points.
// Failures are reported at these lines, not at the caller's.
void ExpectNear(const CPoint3& actual, const CPoint3& expected, double tolerance = 1e-12)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Element i holds i + 1, so every element of the product is distinguishable.
CMatrix CountingMatrix()
{
    CMatrix m;
    for (int i = 0; i < 16; ++i)
        m[i] = i + 1;
    return m;
}

TEST(Point3Test, NormalizeScalesToUnitLengthAndKeepsZero)
{
    // The length is 5, which gives 3/5 and 4/5.
    CPoint3 v(3, 0, 4);
    v.Normalize();
    ExpectNear(v, {0.6, 0, 0.8});

    // Dividing by the zero length would give NaN, so this vector must be left alone.
    CPoint3 zero;
    zero.Normalize();
    EXPECT_EQ(zero, CPoint3(0, 0, 0));
}

TEST(Point3Test, TransformIsRowVectorTimesMatrixWithoutDivision)
{
    // The result is (51, 58, 65). Treating the point as a column vector would give x' = 1 + 4 + 9
    // + 4 = 18 instead.
    CPoint3 p(1, 2, 3);
    p.Transform(CountingMatrix());
    // x' = 1*m0 + 2*m4 + 3*m8 + m12 and so on; m15 = 16 is not divided by.
    EXPECT_EQ(p, CPoint3(1 + 2 * 5 + 3 * 9 + 13, 2 + 2 * 6 + 3 * 10 + 14, 3 + 2 * 7 + 3 * 11 + 15));
}

// For opposite unit vectors the cosine is about -1 + 1e-9, which puts the angle sqrt(2e-9), or
// 4.5e-5, short of pi. The tolerance of 1e-4 there leaves room for that.
TEST(Point3Test, AngleBetweenVectors)
{
    EXPECT_NEAR(CPoint3(1, 0, 0).AngleTo({0, 5, 0}), std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(CPoint3(1, 1, 0).AngleDegreesTo({1, 0, 0}), 45.0, 1e-6);
    // The 1e-9 in the denominator keeps opposite vectors just short of pi.
    EXPECT_NEAR(CPoint3(1, 0, 0).AngleTo({-1, 0, 0}), std::numbers::pi, 1e-4);
    // Beside a product of 2e20 the 1e-9 vanishes, so rounding could push the quotient above 1,
    // where the arc cosine is NaN.
    EXPECT_FALSE(std::isnan(CPoint3(1e10, 1e10, 0).AngleTo({1e10, 1e10, 0})));
}

TEST(Point3Test, IsParallelTo)
{
    struct Case
    {
        CPoint3 a, b;
        bool parallel;
    };
    // Length and direction do not matter, so a vector and its negative multiple count as parallel,
    // but a tilt of 0.001 is already too much.
    const Case cases[] = {
        {{1, 0, 0}, {-2, 0, 0}, true},       {{1, 0, 0}, {1, 0.001, 0}, false},
        {{0, 0, 3}, {0, 0, 1}, true},        {{1, 0, 0}, {0, 1, 0}, false},
        {{1, 2, 3}, {-0.5, -1, -1.5}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a.IsParallelTo(c.b), c.parallel) << c.a.x << "," << c.a.y << "," << c.a.z;
}

TEST(Point3Test, CrossProductComponents)
{
    EXPECT_EQ(CPoint3(1, 0, 0).Cross({0, 1, 0}), CPoint3(0, 0, 1));
    EXPECT_EQ(CPoint3(1, 2, 3).Cross({4, 5, 6}),
              CPoint3(2 * 6 - 3 * 5, 3 * 4 - 1 * 6, 1 * 5 - 2 * 4));
}

// The middle argument is the corner both edges start from. Swapping the outer two flips the
// normal, and points on one line give the zero vector.
TEST(Point3Test, ComputeNormalIsUnitCrossOfEdgesFromB)
{
    // (c - b) x (a - b) = (0, 2, 0) x (2, 0, 0) = (0, 0, -4).
    ExpectNear(ComputeNormal({3, 1, 0}, {1, 1, 0}, {1, 3, 0}), {0, 0, -1});
    EXPECT_EQ(ComputeNormal({0, 0, 0}, {1, 1, 1}, {2, 2, 2}), CPoint3(0, 0, 0));
}

TEST(GeometryOpsTest, GetDistance)
{
    // The differences are 3, 4 and 12, and 9 + 16 + 144 = 169 = 13 * 13.
    EXPECT_DOUBLE_EQ(GetDistance({1, 2, 3}, {4, 6, 15}), 13.0);
    EXPECT_DOUBLE_EQ(GetDistance({-1, -1, -1}, {-1, -1, -1}), 0.0);
}

TEST(GeometryOpsTest, TransformPoint2UsesTheAffine2DPart)
{
    CMatrix identity;
    identity.SetIdentity();
    EXPECT_EQ(TransformPoint2({2.5, -3}, identity), CPoint2(2.5, -3));

    CMatrix translation = identity;
    translation[12] = 5;
    translation[13] = 6;
    // Set only to show that it has no effect: a 2D point takes its shift from elements 12 and 13.
    translation[14] = 7;
    EXPECT_EQ(TransformPoint2({2.5, -3}, translation), CPoint2(7.5, 3));

    EXPECT_EQ(TransformPoint2({1, 2}, CountingMatrix()), CPoint2(1 + 5 * 2 + 13, 2 + 6 * 2 + 14));
}

TEST(ColorRGBATest, ChannelLayout)
{
    const ColorRGBA c = ColorRGBA::FromBytes(0x12, 0x34, 0x56, 0x78);
    EXPECT_EQ(c.GetValue(), 0x78563412u);
    EXPECT_EQ(c.ToCOLORREF(), RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(c.Red(), 0x12u);
    EXPECT_EQ(c.Alpha(), 0x78u);
    // Only the low 8 bits of each channel count.
    EXPECT_EQ(ColorRGBA::FromBytes(0x112, 0x234, 0x356, 0x478).GetValue(), 0x78563412u);
}

TEST(ColorRGBATest, FromFloatsTruncates)
{
    // 0.999 * 255 is 254.7 and 0.5 * 255 is 127.5. Cut off they give 0xFE and 0x7F; rounding would
    // give 0xFF and 0x80.
    EXPECT_EQ(ColorRGBA::FromFloats(1.0f, 0.999f, 0.0f, 0.5f).GetValue(), 0x7F00FEFFu);
}

TEST(ColorRGBATest, SetAndAssign)
{
    ColorRGBA c;
    c.Set(0xAABBCCDD);
    ColorRGBA d;
    d = c;
    EXPECT_EQ(d.GetValue(), 0xAABBCCDDu);
}

TEST(FrameTimeTest, AverageFrameTime)
{
    // With no samples the average is defined as 0, which avoids dividing by a count of zero.
    EXPECT_EQ(AverageFrameTime(std::vector<float>{}), 0.0f);
    EXPECT_FLOAT_EQ(AverageFrameTime(std::vector<float>{10, 20, 30}), 20.0f);
    EXPECT_FLOAT_EQ(AverageFrameTime(std::deque<float>{1.5f, 2.5f}), 2.0f);
}

TEST(SortKeysTest, ComparesSecondValueUnsigned)
{
    // The first and third values are ordered against the second, so comparing either of them would
    // give the wrong sign. As a signed number 0xF0000000 is negative, so a signed comparison would
    // fail as well.
    const std::uint32_t nearHit[3] = {7, 0x10000000, 0xFFFFFFFF};
    const std::uint32_t farHit[3] = {1, 0xF0000000, 0};
    const std::uint32_t sameDepth[3] = {9, 0x10000000, 0};
    EXPECT_LT(CompareSortKeys(nearHit, farHit), 0);
    EXPECT_GT(CompareSortKeys(farHit, nearHit), 0);
    EXPECT_EQ(CompareSortKeys(nearHit, sameDepth), 0);

    // The first value labels each row, and qsort moves whole rows, so the labels show the final
    // order 2, 3, 1.
    std::uint32_t hits[3][3] = {{1, 0xF0000000, 0}, {2, 0x10000000, 0}, {3, 0x80000000, 0}};
    std::qsort(hits, 3, sizeof hits[0], CompareSortKeys);
    EXPECT_EQ(hits[0][0], 2u);
    EXPECT_EQ(hits[1][0], 3u);
    EXPECT_EQ(hits[2][0], 1u);
}

} // namespace
