// The back reference of the paged files' LZ77 variants: whatever its
// distance and length, the bytes a forward byte-by-byte copy gives.

#include "acad/DwgBackReference.h"

#include <gtest/gtest.h>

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
