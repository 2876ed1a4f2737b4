#include "acad/DwgCrc64.h"

#include <array>
#include <bit>
#include <cstring>

namespace
{

constexpr std::uint64_t kNormalPolynomial = 0x42F0E1EBA9EA3693ull;
// The mirrored CRC's own polynomial in its shifted form (its table's entry
// 0x80).
constexpr std::uint64_t kMirroredPolynomial = 0x95AC9329AC4BC9B5ull;

constexpr std::array<std::uint64_t, 256> NormalTable()
{
    std::array<std::uint64_t, 256> table{};
    for (std::uint64_t byte = 0; byte < 256; ++byte)
    {
        std::uint64_t crc = byte << 56;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & (1ull << 63)) != 0 ? (crc << 1) ^ kNormalPolynomial : crc << 1;
        table[byte] = crc;
    }
    return table;
}

constexpr std::array<std::uint64_t, 256> MirroredTable()
{
    std::array<std::uint64_t, 256> table{};
    for (std::uint64_t byte = 0; byte < 256; ++byte)
    {
        std::uint64_t crc = byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? (crc >> 1) ^ kMirroredPolynomial : crc >> 1;
        table[byte] = crc;
    }
    return table;
}

constexpr auto kNormal = NormalTable();
constexpr auto kMirrored = MirroredTable();

// The mirrored CRC sliced by sixteen: kMirroredSlices[k][b] is the change
// for byte b followed by k zero bytes, so two runs of eight fold in with
// sixteen independent look-ups.
using Slices = std::array<std::array<std::uint64_t, 256>, 16>;
constexpr Slices MirroredSlices()
{
    Slices slices{};
    slices[0] = kMirrored;
    for (std::size_t k = 1; k < 16; ++k)
        for (std::size_t b = 0; b < 256; ++b)
        {
            const std::uint64_t previous = slices[k - 1][b];
            slices[k][b] = (previous >> 8) ^ kMirrored[previous & 0xFF];
        }
    return slices;
}
constexpr Slices kMirroredSlices = MirroredSlices();

struct NormalStep
{
    std::uint64_t operator()(std::uint8_t byte, std::uint64_t crc) const noexcept
    {
        return kNormal[(byte ^ (crc >> 56)) & 0xFF] ^ (crc << 8);
    }
};

struct MirroredStep
{
    std::uint64_t operator()(std::uint8_t byte, std::uint64_t crc) const noexcept
    {
        return kMirrored[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    }
};

// The order in which the bytes of a tail of 1 to 7 are taken.
constexpr std::uint8_t kTailOrder[8][7] = {
    {},
    {0},
    {0, 1},
    {0, 1, 2},
    {2, 3, 0, 1},
    {2, 3, 0, 1, 4},
    {2, 3, 0, 1, 4, 5},
    {2, 3, 0, 1, 4, 5, 6},
};
constexpr std::uint8_t kRunOrder[8] = {6, 7, 4, 5, 2, 3, 0, 1};

template <typename Step>
std::uint64_t Walk(const std::uint8_t* data, std::size_t size, std::uint64_t crc, Step step)
{
    std::size_t i = 0;
    for (; size - i >= 8; i += 8)
        for (std::uint8_t k : kRunOrder)
            crc = step(data[i + k], crc);
    const std::size_t tail = size - i;
    for (std::size_t k = 0; k < tail; ++k)
        crc = step(data[i + kTailOrder[tail][k]], crc);
    return crc;
}

} // namespace

std::uint64_t DwgCrc64Normal(const std::uint8_t* data, std::size_t size,
                             std::uint64_t seed) noexcept
{
    return ~Walk(data, size, seed, NormalStep{});
}

std::uint64_t DwgCrc64Mirrored(const std::uint8_t* data, std::size_t size,
                               std::uint64_t seed) noexcept
{
    // The runs of eight, each in the order 6 7 4 5 2 3 0 1 that the walk
    // takes them, the first of them in the lowest byte; the tail walks.
    const auto& t = kMirroredSlices;
    std::uint64_t crc = seed;
    std::size_t i = 0;
    // A run of eight loaded as one little-endian word, its four byte pairs
    // turned round: pairs 3 2 1 0 from the lowest byte up are the bytes
    // 6 7 4 5 2 3 0 1.
    auto pairs = [](const std::uint8_t* p)
    {
        std::uint64_t run;
        std::memcpy(&run, p, 8);
        if constexpr (std::endian::native == std::endian::big)
            run = __builtin_bswap64(run);
        run = run << 32 | run >> 32;
        return (run & 0x0000FFFF0000FFFFull) << 16 | (run >> 16 & 0x0000FFFF0000FFFFull);
    };
    for (; size - i >= 16; i += 16)
    {
        const std::uint64_t a = pairs(data + i) ^ crc;
        const std::uint64_t b = pairs(data + i + 8);
        crc = t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^
              t[12][(a >> 24) & 0xFF] ^ t[11][(a >> 32) & 0xFF] ^ t[10][(a >> 40) & 0xFF] ^
              t[9][(a >> 48) & 0xFF] ^ t[8][a >> 56] ^ t[7][b & 0xFF] ^ t[6][(b >> 8) & 0xFF] ^
              t[5][(b >> 16) & 0xFF] ^ t[4][(b >> 24) & 0xFF] ^ t[3][(b >> 32) & 0xFF] ^
              t[2][(b >> 40) & 0xFF] ^ t[1][(b >> 48) & 0xFF] ^ t[0][b >> 56];
    }
    for (; size - i >= 8; i += 8)
    {
        const std::uint64_t word = pairs(data + i) ^ crc;
        crc = t[7][word & 0xFF] ^ t[6][(word >> 8) & 0xFF] ^ t[5][(word >> 16) & 0xFF] ^
              t[4][(word >> 24) & 0xFF] ^ t[3][(word >> 32) & 0xFF] ^ t[2][(word >> 40) & 0xFF] ^
              t[1][(word >> 48) & 0xFF] ^ t[0][word >> 56];
    }
    return Walk(data + i, size - i, crc, MirroredStep{});
}

std::uint64_t DwgCrc64UpdateSeed1(std::uint64_t seed, std::uint32_t length) noexcept
{
    seed = (seed + length) * 0x343FDull + 0x269EC3ull;
    seed |= seed * (0x343FDull << 32) + (0x269EC3ull << 32);
    return ~seed;
}

std::uint64_t DwgCrc64UpdateSeed2(std::uint64_t seed, std::uint32_t length) noexcept
{
    seed = (seed + length) * 0x343FDull + 0x269EC3ull;
    seed = seed * ((1ull << 32) + 0x343FDull) + (length + 0x269EC3ull);
    return ~seed;
}
