#include "acad/DwgChecksums.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

TEST(DwgChecksums, Crc32IsTheCommonCrcSeeded)
{
    const std::string check = "123456789";
    const auto* data = reinterpret_cast<const std::uint8_t*>(check.data());
    EXPECT_EQ(DwgCrc32(0, data, check.size()), 0xCBF43926u);
    // Seeding with the CRC of a first part continues over the second.
    EXPECT_EQ(DwgCrc32(DwgCrc32(0, data, 4), data + 4, 5), 0xCBF43926u);
}

// The sums folded after every byte: the same value as folding per chunk.
std::uint32_t FoldedEveryByte(std::uint32_t seed, const std::vector<std::uint8_t>& data)
{
    std::uint64_t sum1 = seed & 0xFFFF;
    std::uint64_t sum2 = seed >> 16;
    for (std::uint8_t b : data)
    {
        sum1 = (sum1 + b) % 0xFFF1;
        sum2 = (sum2 + sum1) % 0xFFF1;
    }
    return static_cast<std::uint32_t>((sum2 << 16) | sum1);
}

TEST(DwgChecksums, PageChecksumRunsTwoSums)
{
    const std::vector<std::uint8_t> small{1, 2, 3};
    EXPECT_EQ(DwgPageChecksum(0, small.data(), small.size()), (10u << 16) | 6u);
    EXPECT_EQ(DwgPageChecksum(0x00050007, small.data(), small.size()),
              ((5u + 8 + 10 + 13) << 16) | 13u);
    // Past one chunk of 0x15B0 bytes, with sums near their modulus.
    const std::vector<std::uint8_t> large(3 * 0x15B0 + 17, 0xFF);
    EXPECT_EQ(DwgPageChecksum(0xFFF0FFF0, large.data(), large.size()),
              FoldedEveryByte(0xFFF0FFF0, large));
}

TEST(DwgChecksums, PageChecksumOfEveryShortLengthAndOffset)
{
    // Around the steps of eight and their tails, from every alignment.
    std::vector<std::uint8_t> data(80);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 37 + 200);
    for (std::size_t from = 0; from < 8; ++from)
        for (std::size_t n = 0; from + n <= data.size(); ++n)
        {
            const std::vector<std::uint8_t> part(data.begin() + from, data.begin() + from + n);
            ASSERT_EQ(DwgPageChecksum(0x0BCD0123u, data.data() + from, n),
                      FoldedEveryByte(0x0BCD0123u, part))
                << "from " << from << " length " << n;
        }
}

TEST(DwgChecksums, PageChecksumOfLongRunsAcrossChunks)
{
    // Runs of sixteen and the tails behind them, in and across the chunks
    // the sums are folded at.
    std::vector<std::uint8_t> data(2 * 0x15B0 + 40);
    std::uint32_t x = 12345;
    for (std::uint8_t& b : data)
    {
        x = x * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(x >> 24);
    }
    for (std::size_t n : {std::size_t{16}, std::size_t{31}, std::size_t{0x15B0 - 1},
                          std::size_t{0x15B0}, std::size_t{0x15B0 + 15}, data.size()})
        for (std::uint32_t seed : {0u, 0xFFFFFFFFu, 0x12345678u})
        {
            const std::vector<std::uint8_t> part(data.begin(), data.begin() + n);
            ASSERT_EQ(DwgPageChecksum(seed, data.data(), n), FoldedEveryByte(seed, part))
                << "length " << n << " seed " << seed;
        }
}
