#include "acad/ReallocArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
struct Pair
{
    std::int16_t code;
    std::uint32_t offset;
};

// Each value says where it stands, so that a value moved to the wrong place
// or lost when the block grows, shrinks, is copied or moved shows.
void ExpectRun(const ReallocArray<Pair>& a, std::size_t count)
{
    ASSERT_EQ(a.size(), count);
    for (std::size_t i = 0; i < count; ++i)
    {
        ASSERT_EQ(a[i].code, static_cast<std::int16_t>(i % 1000)) << i;
        ASSERT_EQ(a[i].offset, static_cast<std::uint32_t>(i * 3)) << i;
    }
}

TEST(ReallocArray, KeepsItsValuesAsItGrowsShrinksAndMoves)
{
    // Sizes across the heap's small blocks and past its large ones.
    for (std::size_t count :
         {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{4097}, std::size_t{300000}})
    {
        SCOPED_TRACE(count);
        ReallocArray<Pair> a;
        for (std::size_t i = 0; i < count; ++i)
            a.push_back({static_cast<std::int16_t>(i % 1000), static_cast<std::uint32_t>(i * 3)});
        ExpectRun(a, count);
        a.reserve(count * 2 + 10);
        EXPECT_GE(a.capacity(), count * 2 + 10);
        ExpectRun(a, count);
        a.shrink_to_fit();
        EXPECT_EQ(a.capacity(), count);
        ExpectRun(a, count);

        ReallocArray<Pair> copy(a);
        ExpectRun(copy, count);
        ReallocArray<Pair> moved(std::move(a));
        ExpectRun(moved, count);
        EXPECT_EQ(a.size(), 0u); // NOLINT: the moved-from array is empty, and usable
        a.push_back({0, 0});
        ExpectRun(a, 1);
        copy = a;
        ExpectRun(copy, 1);
        copy = std::move(moved);
        ExpectRun(copy, count);
    }
}

TEST(ReallocArray, AppendsRunsOfValues)
{
    ReallocArray<char> bytes;
    std::vector<char> expected;
    for (int run = 0; run < 200; ++run)
    {
        std::vector<char> values(static_cast<std::size_t>(run * 37 % 501), static_cast<char>(run));
        bytes.append(values.data(), values.size());
        expected.insert(expected.end(), values.begin(), values.end());
    }
    bytes.append(nullptr, 0);
    ASSERT_EQ(bytes.size(), expected.size());
    EXPECT_EQ(std::vector<char>(bytes.data(), bytes.data() + bytes.size()), expected);
    bytes.clear();
    EXPECT_TRUE(bytes.empty());
    bytes.shrink_to_fit();
    EXPECT_EQ(bytes.capacity(), 0u);
}
} // namespace
