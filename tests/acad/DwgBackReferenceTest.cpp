// The back reference of the paged files' LZ77 variants: whatever its
// distance and length, the bytes a forward byte-by-byte copy gives.

#include "acad/DwgBackReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

TEST(DwgBackReference, EveryDistanceAndLengthRepeatsAsAByteByByteCopy)
{
    constexpr std::size_t kBefore = 32;
    for (std::size_t distance : {0, 1, 2, 3, 5, 6, 7, 8, 9, 15, 16, 20, 32})
        for (std::size_t count : {0, 1, 2, 7, 8, 9, 15, 16, 17, 31, 40, 65})
        {
            SCOPED_TRACE(testing::Message() << "distance " << distance << " count " << count);
            std::vector<std::uint8_t> expected(kBefore + count + 8, 0xEE);
            for (std::size_t i = 0; i < kBefore; ++i)
                expected[i] = static_cast<std::uint8_t>(i * 7 + 1);
            std::vector<std::uint8_t> copied = expected;
            for (std::size_t i = 0; i < count; ++i)
                expected[kBefore + i] = expected[kBefore + i - distance];
            DwgCopyBackReference(copied.data() + kBefore, distance, count);
            // The bytes behind the run stay as they were.
            EXPECT_EQ(copied, expected);
        }
}

// With room past the run, every distance up to past the sixteen bytes a
// step takes, every length up to a few steps, with no bytes of room to
// spare, fewer than a step and more: the run is what copying it byte by
// byte gives, and nothing past the room changes.
TEST(DwgBackReference, WithRoomEveryDistanceAndLengthRepeatsAsAByteByByteCopy)
{
    constexpr std::size_t kBefore = 64;
    constexpr std::uint8_t kUntouched = 0xEE;
    for (std::size_t spare : {0, 15, 16, 40})
        for (std::size_t distance = 1; distance <= 40; ++distance)
            for (std::size_t count = 0; count <= 70; ++count)
            {
                SCOPED_TRACE(testing::Message() << "spare " << spare << " distance " << distance
                                                << " count " << count);
                std::vector<std::uint8_t> expected(kBefore + count + spare + 16, kUntouched);
                for (std::size_t i = 0; i < kBefore; ++i)
                    expected[i] = static_cast<std::uint8_t>(i * 37 + 1);
                std::vector<std::uint8_t> copied = expected;
                for (std::size_t i = kBefore; i < kBefore + count; ++i)
                    expected[i] = expected[i - distance];
                DwgCopyBackReference(copied.data() + kBefore, distance, count, count + spare);
                ASSERT_TRUE(
                    std::equal(copied.begin(), copied.begin() + kBefore + count, expected.begin()));
                for (std::size_t i = kBefore + count + spare; i < copied.size(); ++i)
                    ASSERT_EQ(copied[i], kUntouched) << i;
            }
}

// Long runs of every short pattern, past the few hundred bytes after which
// a run goes sixteen bytes a step from a whole number of patterns back, with
// room past them and without: what copying them byte by byte gives.
TEST(DwgBackReference, LongRunsOfShortPatternsRepeatAsAByteByByteCopy)
{
    constexpr std::size_t kBefore = 32;
    constexpr std::uint8_t kUntouched = 0xEE;
    for (bool withRoom : {false, true})
        for (std::size_t distance = 1; distance <= 17; ++distance)
            for (std::size_t count : {255, 256, 257, 271, 1000, 4099})
            {
                SCOPED_TRACE(testing::Message() << "room " << withRoom << " distance " << distance
                                                << " count " << count);
                std::vector<std::uint8_t> expected(kBefore + count + 16, kUntouched);
                for (std::size_t i = 0; i < kBefore; ++i)
                    expected[i] = static_cast<std::uint8_t>(i * 37 + 1);
                std::vector<std::uint8_t> copied = expected;
                for (std::size_t i = kBefore; i < kBefore + count; ++i)
                    expected[i] = expected[i - distance];
                if (withRoom)
                    DwgCopyBackReference(copied.data() + kBefore, distance, count, count + 16);
                else
                    DwgCopyBackReference(copied.data() + kBefore, distance, count);
                ASSERT_TRUE(
                    std::equal(copied.begin(), copied.begin() + kBefore + count, expected.begin()));
                if (!withRoom)
                    ASSERT_EQ(copied, expected);
            }
}
