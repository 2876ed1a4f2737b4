// Layer records in archives and the map that keeps them by name.
#include "kstIO/LayerInformation.h"

#include "tests/kstIO/DrawingFixtures.h"
#include "tests/support/ByteWriter.h"

#include <gtest/gtest.h>

namespace
{

using kst::testdoc::ByteWriter;
using namespace kst::drawingtest;

TEST(LayerInformationTest, WritesVersionNameColourAndFlagBytes)
{
    LayerInformation info("Walls");
    info.colorValue = -7;
    info.SetHidden(true);
    info.flags[4] = true;
    // The flags follow the colour as one byte each in index order: 1, 1, 0, 0, 1, the last being
    // flags[4].
    const auto stored = StoreWith([&info](CArchive& ar) { WriteLayerInformation(ar, info); });
    EXPECT_EQ(stored,
              ByteWriter().I32(1).AnsiString("Walls").I32(-7).U8(1).U8(1).U8(0).U8(0).U8(1).Take());

    LayerInformation read;
    LoadWith(stored, [&read](CArchive& ar) { ReadLayerInformation(ar, read); });
    EXPECT_STREQ(read.name.GetString(), "Walls");
    EXPECT_EQ(read.colorValue, -7);
    EXPECT_TRUE(read.IsHidden());
    // The pointer is not part of the record, so reading leaves it null.
    EXPECT_EQ(read.shared, nullptr);
    for (int i = 0; i < LayerInformation::kFlagCount; ++i)
        EXPECT_EQ(read.flags[i], info.flags[i]) << i;
}

TEST(LayerInformationTest, ReadingSkipsTheVersionAndTakesAnyNonZeroFlag)
{
    // Version 9 is read past without being checked, and the flag bytes 2 and 0xFF both count as
    // set.
    const auto bytes =
        ByteWriter().I32(9).AnsiString("0").I32(3).U8(0).U8(2).U8(0).U8(0xFF).U8(0).Take();
    LayerInformation read;
    LoadWith(bytes, [&read](CArchive& ar) { ReadLayerInformation(ar, read); });
    EXPECT_STREQ(read.name.GetString(), "0");
    EXPECT_EQ(read.colorValue, 3);
    const bool expected[] = {false, true, false, true, false};
    for (int i = 0; i < LayerInformation::kFlagCount; ++i)
        EXPECT_EQ(read.flags[i], expected[i]) << i;
}

TEST(LayerInformationTest, ShortOrWrongWayArchivesFail)
{
    // This record ends after two of its five flag bytes.
    auto bytes = ByteWriter().I32(1).AnsiString("Walls").I32(3).U8(1).U8(0).Take();
    LayerInformation info;
    EXPECT_EQ(ArchiveFailure(
                  [&] { LoadWith(bytes, [&](CArchive& ar) { ReadLayerInformation(ar, info); }); }),
              CArchiveException::endOfFile);
    // Writing to a loading archive, and below reading from a storing one, must fail; the exact
    // cause is left open.
    EXPECT_TRUE(ArchiveFailure(
        [&] { LoadWith(bytes, [&](CArchive& ar) { WriteLayerInformation(ar, info); }); }));
    EXPECT_TRUE(
        ArchiveFailure([&] { StoreWith([&](CArchive& ar) { ReadLayerInformation(ar, info); }); }));
}

TEST(LayerInformationTest, MapKeepsOneRecordPerCaseSensitiveName)
{
    LayerInformationMap layers;
    LayerInformation& zero = layers.GetOrAdd("0");
    EXPECT_TRUE(zero.flags[LayerInformation::kFirstFlag]);
    EXPECT_FALSE(zero.IsHidden());
    // A second request for a name returns the same record, not a copy.
    EXPECT_EQ(&layers.GetOrAdd("0"), &zero);
    layers.GetOrAdd("walls");
    layers.GetOrAdd("Walls");
    EXPECT_EQ(layers.GetCount(), 3u);
    // A lookup in another case finds nothing and adds nothing, since the count is still 3 below.
    EXPECT_EQ(layers.Find("WALLS"), nullptr);

    auto replacement = std::make_unique<LayerInformation>();
    replacement->name = "0";
    replacement->colorValue = 5;
    // The map takes over the new record and files it under the record's own name. The test looks
    // "0" up again afterwards instead of using the reference zero, which was taken before the
    // replacement.
    layers.Set(std::move(replacement));
    EXPECT_EQ(layers.GetCount(), 3u);
    EXPECT_EQ(layers.Find("0")->colorValue, 5);
    EXPECT_STREQ(layers.begin()->first.GetString(), "0");
}

} // namespace
