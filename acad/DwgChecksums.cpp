#include "acad/DwgChecksums.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::array<std::uint32_t, 256> MakeCrc32Table()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i)
    {
        std::uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        table[i] = value;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrc32Table = MakeCrc32Table();
} // namespace

std::uint32_t DwgCrc32(std::uint32_t seed, const std::uint8_t* data, std::size_t size) noexcept
{
    std::uint32_t inverted = ~seed;
    for (std::size_t i = 0; i < size; ++i)
        inverted = (inverted >> 8) ^ kCrc32Table[(inverted ^ data[i]) & 0xFF];
    return ~inverted;
}

std::uint32_t DwgPageChecksum(std::uint32_t seed, const std::uint8_t* data,
                              std::size_t size) noexcept
{
    // 0x15B0 bytes is the longest run whose sums cannot overflow 32 bits
    // before they are folded.
    constexpr std::size_t kChunk = 0x15B0;
    std::uint32_t sum1 = seed & 0xFFFF;
    std::uint32_t sum2 = seed >> 16;
    while (size != 0)
    {
        const std::size_t chunk = std::min(kChunk, size);
        size -= chunk;
        std::size_t i = 0;
        // Eight bytes a step: sum2 takes sum1 eight times and each byte as
        // often as the steps it stands in, the same sums as byte by byte.
        for (; chunk - i >= 8; i += 8, data += 8)
        {
            sum2 += 8 * sum1 + 8u * data[0] + 7u * data[1] + 6u * data[2] + 5u * data[3] +
                    4u * data[4] + 3u * data[5] + 2u * data[6] + data[7];
            sum1 +=
                0u + data[0] + data[1] + data[2] + data[3] + data[4] + data[5] + data[6] + data[7];
        }
        for (; i < chunk; ++i)
        {
            sum1 += *data++;
            sum2 += sum1;
        }
        sum1 %= 0xFFF1;
        sum2 %= 0xFFF1;
    }
    return (sum2 << 16) | (sum1 & 0xFFFF);
}
