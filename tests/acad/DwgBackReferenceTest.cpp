#include "acad/DwgBackReference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
constexpr std::size_t kBefore = 64; // written output the copies reach back into
constexpr std::uint8_t kUntouched = 0xEE;

// Every distance up to past the sixteen a step takes, every length up to a
// few steps, with sixteen bytes of room to spare and with none: the run is
// what copying it byte by byte gives, and nothing past the room changes.
TEST(DwgCopyBackReference, RunsOfAnyDistanceAndLengthAreTheirBytesOneByOne)
{
    for (std::size_t spare : {std::size_t{0}, std::size_t{15}, std::size_t{16}, std::size_t{40}})
        for (std::size_t distance = 1; distance <= 40; ++distance)
            for (std::size_t count = 0; count <= 70; ++count)
            {
                SCOPED_TRACE(testing::Message() << "spare " << spare << " distance " << distance
                                                << " count " << count);
                std::vector<std::uint8_t> expected(kBefore + count + spare + 16, kUntouched);
                for (std::size_t i = 0; i < kBefore; ++i)
                    expected[i] = static_cast<std::uint8_t>(i * 37 + 1);
                std::vector<std::uint8_t> out = expected;
                for (std::size_t i = kBefore; i < kBefore + count; ++i)
                    expected[i] = expected[i - distance];
                DwgCopyBackReference(out.data() + kBefore, distance, count, count + spare);
                ASSERT_TRUE(
                    std::equal(out.begin(), out.begin() + kBefore + count, expected.begin()));
                for (std::size_t i = kBefore + count + spare; i < out.size(); ++i)
                    ASSERT_EQ(out[i], kUntouched) << i;
            }
}
} // namespace
