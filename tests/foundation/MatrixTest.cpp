/*
 * Checks the 4x4 matrix class against numbers that can be worked out by hand. Matrices come from
 * the setters, the static makers or FromRows, which takes the elements in written order, and are
 * then judged either by element or by where they send a point. Points are row vectors multiplied
 * from the left, so a translation sits in elements 12 to 14 and the left factor of a product acts
 * first. A tolerance of 0 is given where the arithmetic is exact, a small one where sines, cosines
 * or divisions come in.
 */
#include "foundation/Matrix.h"
#include "foundation/Point3.h"

#include <gtest/gtest.h>

namespace
{

// The point is taken by value because Transform changes it in place; the caller's point stays as
// it was.
void ExpectMaps(const CMatrix& m, CPoint3 p, const CPoint3& expected)
{
    p.Transform(m);
    EXPECT_NEAR(p.x, expected.x, 1e-12);
    EXPECT_NEAR(p.y, expected.y, 1e-12);
    EXPECT_NEAR(p.z, expected.z, 1e-12);
}

CMatrix FromRows(const double (&rows)[4][4])
{
    CMatrix m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.At(r, c) = rows[r][c];
    return m;
}

// Reads through the flat index while FromRows writes through At, so a disagreement between the two
// ways of addressing an element shows up here.
void ExpectElements(const CMatrix& m, const double (&rows)[4][4], double tolerance = 1e-12)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(m[4 * r + c], rows[r][c], tolerance) << "row " << r << " column " << c;
}

TEST(MatrixTest, ElementOrderIsRowMajor)
{
    CMatrix m;
    // Row 3, column 0 is flat index 4 * 3 + 0 = 12.
    m.At(3, 0) = 5;
    EXPECT_EQ(m[12], 5);
    EXPECT_EQ(CMatrix()[7], 0.0);
}

TEST(MatrixTest, SettingElements)
{
    double values[16];
    float floats[16];
    for (int i = 0; i < 16; ++i)
    {
        values[i] = i + 0.5;
        floats[i] = static_cast<float>(i) * 2;
    }

    CMatrix m;
    m.SetElements(values, 15);
    EXPECT_EQ(m[3], 0.0) << "a count other than 16 leaves the matrix as it is";
    m.SetElements(values, 16);
    EXPECT_EQ(m[15], 15.5);

    CMatrix copy;
    copy.CopyFrom(values);
    EXPECT_EQ(copy[9], 9.5);
    copy.SetFromFloats(floats);
    EXPECT_EQ(copy[9], 18.0);
    // Assigning a matrix to itself must keep its elements.
    copy = copy;
    EXPECT_EQ(copy[9], 18.0);

    copy.SetZero();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(copy[i], 0.0);
}

TEST(MatrixTest, Rotations)
{
    CMatrix z;
    z.SetRotationZ(90);
    // A positive angle about z turns x towards y.
    ExpectMaps(z, {1, 0, 0}, {0, 1, 0});

    CMatrix y;
    y.SetRotationY(90);
    // About y a positive angle turns z towards x, so the signs of the sines are placed the other
    // way round than for z.
    ExpectMaps(y, {0, 0, 1}, {1, 0, 0});
    EXPECT_NEAR(y[15], 1.0, 0);

    CMatrix axisX;
    axisX.SetAxisRotation({1, 0, 0}, 90);
    ExpectMaps(axisX, {0, 1, 0}, {0, 0, 1});

    // About the z and y axes the general rotation agrees with the special ones.
    CMatrix axisZ;
    axisZ.SetAxisRotation({0, 0, 1}, 30);
    z.SetRotationZ(30);
    CMatrix axisY;
    axisY.SetAxisRotation({0, 1, 0}, 30);
    y.SetRotationY(30);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(axisZ[i], z[i], 1e-15) << i;
        EXPECT_NEAR(axisY[i], y[i], 1e-15) << i;
    }
}

TEST(MatrixTest, SetTransformTurnsAboutTheCentreAndMovesItToTheTarget)
{
    CMatrix quarterTurn;
    // The centre is (1,2,0) and so is the target. The point (2,2,0) lies at (1,0,0) from the
    // centre, the 90 degrees about z turn that into (0,1,0), and adding the target gives (1,3,0).
    quarterTurn.SetTransform(1, 2, 0, 90, 0, 1, 2, 0);
    ExpectMaps(quarterTurn, {2, 2, 0}, {1, 3, 0});

    // The y rotation comes before the z rotation.
    CMatrix both;
    both.SetTransform(0, 0, 0, 90, 90, 0, 0, 0);
    // The y turn takes (0,0,1) to (1,0,0) and the z turn takes that to (0,1,0). In the other order
    // the result would be (1,0,0).
    ExpectMaps(both, {0, 0, 1}, {0, 1, 0});

    CMatrix moveOnly;
    moveOnly.SetTransform(1, 2, 3, 0, 0, 4, 5, 6);
    // Without rotation the last row is target minus centre: 4-1, 5-2 and 6-3.
    ExpectElements(moveOnly, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {3, 3, 3, 1}}, 0);
}

TEST(MatrixTest, MultiplyAppliesTheLeftMatrixFirst)
{
    const CMatrix a = FromRows({{1, 2, 0, 0}, {3, 4, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    const CMatrix b = FromRows({{5, 6, 0, 0}, {7, 8, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    CMatrix product;
    a.Multiply(b, product);
    // The upper left block is 1*5+2*7=19, 1*6+2*8=22, 3*5+4*7=43 and 3*6+4*8=50; b times a would
    // give other numbers.
    ExpectElements(product, {{19, 22, 0, 0}, {43, 50, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}, 0);

    CMatrix move;
    move.SetIdentity();
    move[12] = 1;
    CMatrix turn;
    turn.SetRotationZ(90);
    move.Multiply(turn, move); // the output may be the matrix itself
    // The origin is moved to (1,0,0) and then turned to (0,1,0). Turning first would leave it at
    // (1,0,0).
    ExpectMaps(move, {0, 0, 0}, {0, 1, 0});
}

TEST(MatrixTest, MadeMatricesHoldTheirElementsWhereRowVectorsUseThem)
{
    ExpectElements(CMatrix::Identity(), {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
                   0);
    ExpectElements(CMatrix::Translation(2, 3, 4),
                   {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {2, 3, 4, 1}}, 0);
    // A translation without z moves by 0 along z, whereas a scaling without z keeps the factor 1.
    ExpectElements(CMatrix::Translation(2, 3),
                   {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {2, 3, 0, 1}}, 0);
    ExpectElements(CMatrix::Scaling(2, 3, 4),
                   {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 1}}, 0);
    ExpectElements(CMatrix::Scaling(2, 3), {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
                   0);
    ExpectMaps(CMatrix::Translation(2, 3, 4), {1, 1, 1}, {3, 4, 5});
}

TEST(MatrixTest, ProductAppliesItsFirstMatrixFirst)
{
    const CMatrix a = FromRows({{1, 2, 0, 0}, {3, 4, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    const CMatrix b = FromRows({{5, 6, 0, 0}, {7, 8, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    ExpectElements(CMatrix::Product(a, b),
                   {{19, 22, 0, 0}, {43, 50, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}, 0);
    // Scaled, then moved: the move is not scaled.
    ExpectMaps(CMatrix::Product(CMatrix::Scaling(2, 2, 2), CMatrix::Translation(1, 0, 0)),
               {1, 1, 1}, {3, 2, 2});
    // Moved first, x becomes (1+1)*2 = 4 instead of 1*2+1 = 3.
    ExpectMaps(CMatrix::Product(CMatrix::Translation(1, 0, 0), CMatrix::Scaling(2, 2, 2)),
               {1, 1, 1}, {4, 2, 2});
}

TEST(MatrixTest, Determinant)
{
    EXPECT_DOUBLE_EQ(
        FromRows({{1, 2, 0, 0}, {3, 4, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}).Determinant(), -2.0);
    // Rows and columns 0 and 3 form a block of determinant 2*5-1*1 = 9, times the diagonal 3 and 4
    // gives 108.
    EXPECT_DOUBLE_EQ(
        FromRows({{2, 0, 0, 1}, {0, 3, 0, 0}, {0, 0, 4, 0}, {1, 0, 0, 5}}).Determinant(), 108.0);
}

TEST(MatrixTest, Invert)
{
    const CMatrix m = FromRows({{2, 0, 0, 1}, {0, 3, 0, 0}, {0, 0, 4, 0}, {1, 0, 0, 5}});
    CMatrix inverse;
    ASSERT_TRUE(m.Invert(inverse));
    // The block {2,1},{1,5} has determinant 9, so its inverse is {5,-1},{-1,2} divided by 9.
    ExpectElements(inverse, {{5.0 / 9, 0, 0, -1.0 / 9},
                             {0, 1.0 / 3, 0, 0},
                             {0, 0, 0.25, 0},
                             {-1.0 / 9, 0, 0, 2.0 / 9}});

    CMatrix placed;
    placed.SetTransform(1, 2, 3, 30, 45, -4, 5, 6);
    CMatrix self = placed;
    // The output may be the matrix being inverted; placed keeps the original for the product
    // below.
    ASSERT_TRUE(self.Invert(self));
    CMatrix product;
    placed.Multiply(self, product);
    EXPECT_TRUE(product.IsIdentity());
}

TEST(MatrixTest, InvertOfSingularMatrixFailsAndLeavesOutput)
{
    CMatrix zeroRow;
    zeroRow.SetIdentity();
    // Elements 4 to 7 are row 1, and a row of zeros makes the determinant 0.
    zeroRow[4] = zeroRow[5] = zeroRow[6] = zeroRow[7] = 0;
    CMatrix out;
    // The output starts as a rotation so that even a partial write by the failing Invert would be
    // noticed.
    out.SetRotationZ(10);
    const CMatrix before = out;
    EXPECT_FALSE(zeroRow.Invert(out));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], before[i]);
}

TEST(MatrixTest, IsIdentityTolerance)
{
    struct Case
    {
        int element;
        double value;
        bool identity;
    };
    // The cases lie on both sides of the tolerance: a deviation of 5e-10 is accepted and one of
    // 2e-9 is not, above or below the ideal value, on and off the diagonal.
    const Case cases[] = {
        {3, 0.0, true},           {3, 5e-10, true},        {3, 2e-9, false},
        {12, -2e-9, false},       {0, 1.0000000005, true}, {5, 1.000000002, false},
        {10, 0.999999998, false},
    };
    for (const Case& c : cases)
    {
        CMatrix m;
        m.SetIdentity();
        m[c.element] = c.value;
        EXPECT_EQ(m.IsIdentity(), c.identity) << c.element << " = " << c.value;
    }
}

} // namespace
