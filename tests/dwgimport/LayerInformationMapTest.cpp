// The layer information map's stored form and the order of cache keys.
#include "kstIO/LayerInformation.h"

#include "tests/support/ArchiveBytes.h"
#include "tests/support/ByteWriter.h"

#include <gtest/gtest.h>

namespace
{
using kst::testdoc::ByteWriter;
using kst::testdoc::LoadWith;
using kst::testdoc::StoreWith;

TEST(LayerInformationMap, IsStoredAsACountAndTheRecordsInKeyOrder)
{
    LayerInformationMap map;
    map.AddLayer("Walls", 0x0000FF, true, false, false, true, false);
    map.AddLayer("0", 0, true, false, false, false, false);
    const auto stored = StoreWith([&](CArchive& ar) { WriteLayerInformationMap(ar, map); });
    EXPECT_EQ(stored, ByteWriter()
                          .I32(2)
                          .I32(1)
                          .AnsiString("0")
                          .I32(0)
                          .U8(1)
                          .U8(0)
                          .U8(0)
                          .U8(0)
                          .U8(0)
                          .I32(1)
                          .AnsiString("Walls")
                          .I32(0xFF)
                          .U8(1)
                          .U8(0)
                          .U8(0)
                          .U8(1)
                          .U8(0)
                          .Take());
}

TEST(LayerInformationMap, ReadingReplacesEntriesOfTheSameNameAndKeepsOthers)
{
    LayerInformationMap map;
    map.AddLayer("Walls", 1, true, false, false, false, false);
    map.AddLayer("Doors", 2, true, false, false, false, false);
    const auto bytes =
        ByteWriter().I32(1).I32(1).AnsiString("Walls").I32(9).U8(2).U8(1).U8(0).U8(0).U8(0).Take();
    LoadWith(bytes, [&](CArchive& ar) { ReadLayerInformationMap(ar, map); });
    ASSERT_EQ(map.GetCount(), 2u);
    EXPECT_EQ(map.Find("Walls")->colorValue, 9);
    EXPECT_TRUE(map.Find("Walls")->flags[0]) << "any non-zero byte is true";
    EXPECT_EQ(map.Find("Doors")->colorValue, 2);
}

TEST(LayerInformationMap, AHugeCountFailsAtTheEndOfTheArchive)
{
    const auto bytes = ByteWriter().I32(0x7FFFFFFF).Take();
    LayerInformationMap map;
    EXPECT_TRUE(kst::testdoc::ArchiveFailure(
        [&] { LoadWith(bytes, [&](CArchive& ar) { ReadLayerInformationMap(ar, map); }); }));
}

TEST(LayerInformationMap, OrdersByStatesThatChangeTheDrawingOnly)
{
    LayerInformationMap a, b;
    a.AddLayer("Walls", 1, true, false, false, false, false);
    b.AddLayer("Walls", 1, true, false, false, true, false); // only locked differs
    EXPECT_FALSE(LayerInformationMap::Less(a, b));
    EXPECT_FALSE(LayerInformationMap::Less(b, a));
    b.AddLayer("Walls", 2, true, false, false, false, false);
    EXPECT_TRUE(LayerInformationMap::Less(a, b) || LayerInformationMap::Less(b, a));
    LayerInformationMap upper, lower;
    upper.AddLayer("WALLS", 0, true, false, false, false, false);
    lower.AddLayer("walls", 0, true, false, false, false, false);
    EXPECT_TRUE(LayerInformationMap::Less(upper, lower));
    LayerInformationMap prefix;
    prefix.AddLayer("Walls", 1, true, false, false, false, false);
    LayerInformationMap longer;
    longer.CopyFrom(prefix);
    longer.AddLayer("Zone", 1, true, false, false, false, false);
    EXPECT_TRUE(LayerInformationMap::Less(prefix, longer));
}
} // namespace
