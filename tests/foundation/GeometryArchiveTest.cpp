/*
 * Pins the byte layout that the geometry and colour types have in an archive. Tests join
 * hand-written constants into the expected bytes, compare them with what Store writes, and give
 * the same bytes to Load. Since both directions are held against fixed bytes, a mistake made alike
 * in writing and reading still fails.
 */
#include "foundation/GeometryArchive.h"
#include "framework/Archive.h"
#include "framework/MemFile.h"
#include "tests/support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace
{

using Bytes = std::vector<BYTE>;

// Little-endian IEEE doubles, written out by hand.
const Bytes kOne = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F};
const Bytes kMinusOne = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0xBF};
const Bytes kTwo = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40};
const Bytes kHalf = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F};
const Bytes kZero = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
const Bytes kDblMax = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0x7F};
const Bytes kMinusDblMax = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0xFF};
// A 31-bit integer is exact in a double, so no rounding enters the comparisons with this marker.
const Bytes kIntMax = {0x00, 0x00, 0xC0, 0xFF, 0xFF, 0xFF, 0xDF, 0x41};      // 2147483647.0
const Bytes kMinusIntMax = {0x00, 0x00, 0xC0, 0xFF, 0xFF, 0xFF, 0xDF, 0xC1}; // -2147483647.0

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

template <typename T>
Bytes Store(const T& value)
{
    return kst::testdoc::StoreWith([&](CArchive& ar) { ar << value; });
}

// The bytes are taken by value so that the memory file has a writable buffer of its own, which
// outlives both the file and the archive. T must be default constructible.
template <typename T>
T Load(Bytes bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    T value;
    ar >> value;
    EXPECT_EQ(file.GetPosition(), bytes.size()) << "the whole stored form is read";
    return value;
}

TEST(GeometryArchiveTest, PointsAreTheirCoordinatesInOrder)
{
    const Bytes point3 = Join({kOne, kTwo, kHalf});
    EXPECT_EQ(Store(CPoint3(1, 2, 0.5)), point3);
    EXPECT_EQ(Load<CPoint3>(point3), CPoint3(1, 2, 0.5));

    const Bytes point2 = Join({kMinusOne, kTwo});
    EXPECT_EQ(Store(CPoint2(-1, 2)), point2);
    EXPECT_EQ(Load<CPoint2>(point2), CPoint2(-1, 2));
}

TEST(GeometryArchiveTest, RegionStoresSmallestBeforeLargest)
{
    CRegion3 region;
    // CRange takes the largest value first, the reverse of the stored order: CRange(2, 1) is
    // written as 1.0, then 2.0. The axes follow as x, y, z.
    region.x = CRange(2, 1);
    region.y = CRange(1, -1);
    region.z = CRange(0.5, 0);
    const Bytes stored = Join({kOne, kTwo, kMinusOne, kOne, kZero, kHalf});
    EXPECT_EQ(Store(region), stored);
    EXPECT_EQ(Load<CRegion3>(stored), region);

    CRegion2 flat;
    flat.x = CRange(1, -1);
    flat.y = CRange(2, 0.5);
    const Bytes flatStored = Join({kMinusOne, kOne, kHalf, kTwo});
    EXPECT_EQ(Store(flat), flatStored);
    EXPECT_EQ(Load<CRegion2>(flatStored), flat);
}

TEST(GeometryArchiveTest, EmptyRangeMarkers)
{
    // The empty range is stored inverted, with a smallest value above its largest, so no number
    // lies within it.
    const Bytes empty = Join({kDblMax, kMinusDblMax});
    EXPECT_EQ(Store(CRange()), empty);
    EXPECT_TRUE(Load<CRange>(empty).IsEmpty());

    // The integer-sized markers read as the empty range too, each on its own.
    EXPECT_TRUE(Load<CRange>(Join({kIntMax, kMinusIntMax})).IsEmpty());
    // Only the marker is replaced: the smallest value becomes DBL_MAX, while the largest stays 2.
    EXPECT_EQ(Load<CRange>(Join({kIntMax, kTwo})), CRange(2, DBL_MAX));
    EXPECT_EQ(Load<CRange>(Join({kOne, kMinusIntMax})), CRange(-DBL_MAX, 1));
    // The positive marker is only special as the smallest value.
    EXPECT_EQ(Load<CRange>(Join({kOne, kIntMax})), CRange(2147483647.0, 1));
}

TEST(GeometryArchiveTest, MatrixIsSixteenElementsInElementOrder)
{
    CMatrix m;
    m.SetIdentity();
    // Elements 12 and 6 lie off the diagonal, so a transposed layout, which would move them to 3
    // and 9, cannot pass.
    m[12] = 0.5;
    m[6] = -1;
    const Bytes stored = Join({kOne, kZero, kZero, kZero, kZero, kOne, kMinusOne, kZero, kZero,
                               kZero, kOne, kZero, kHalf, kZero, kZero, kOne});
    EXPECT_EQ(Store(m), stored);
    const CMatrix read = Load<CMatrix>(stored);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(read[i], m[i]) << i;
}

TEST(GeometryArchiveTest, ColorIsOneLittleEndianWord)
{
    // The bytes run red, green, blue, alpha. Red is therefore the lowest byte of the word, which
    // reads 0x78563412.
    const Bytes stored = {0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(Store(ColorRGBA::FromBytes(0x12, 0x34, 0x56, 0x78)), stored);
    EXPECT_EQ(Load<ColorRGBA>(stored).GetValue(), 0x78563412u);
}

} // namespace
