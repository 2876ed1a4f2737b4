// A section's bytes are zeros as made, whatever their size, even where the
// room was written and freed just before: the container leaves the gaps
// between a section's pages as the room came.

#include "acad/DwgSectionBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

TEST(DwgSectionBytes, MadeOfAnySizeTheyAreZerosAndHoldWhatIsWritten)
{
    for (std::size_t size :
         {std::size_t{0}, std::size_t{1}, std::size_t{4096}, (std::size_t{256} << 10) - 1,
          std::size_t{256} << 10, (std::size_t{3} << 20) + 5})
        for (int round = 0; round < 2; ++round)
        {
            SCOPED_TRACE(testing::Message() << "size " << size << " round " << round);
            DwgSectionBytes bytes(size);
            ASSERT_EQ(bytes.size(), size);
            EXPECT_TRUE(
                std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; }));
            for (std::size_t i = 0; i < size; ++i)
                bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
            const DwgSectionBytes copy = bytes;
            EXPECT_EQ(copy, bytes);
            DwgSectionBytes moved = std::move(bytes);
            ASSERT_EQ(moved.size(), size);
            if (size > 0)
                EXPECT_EQ(moved[size - 1], static_cast<std::uint8_t>((size - 1) * 7 + 3));
        }
}
