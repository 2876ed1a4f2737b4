#include "acad/DwgCrc64.h"

#include "acad/DwgCrcFold.h"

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

// A run of eight loaded as one little-endian word, its four byte pairs
// turned round: pairs 3 2 1 0 from the lowest byte up are the bytes
// 6 7 4 5 2 3 0 1 the walk takes.
std::uint64_t Pairs(const std::uint8_t* p) noexcept
{
    std::uint64_t run;
    std::memcpy(&run, p, 8);
    if constexpr (std::endian::native == std::endian::big)
        run = __builtin_bswap64(run);
    run = run << 32 | run >> 32;
    return (run & 0x0000FFFF0000FFFFull) << 16 | (run >> 16 & 0x0000FFFF0000FFFFull);
}

// Two runs of eight, a before b, into the CRC: sixteen independent look-ups.
std::uint64_t SixteenBytes(std::uint64_t a, std::uint64_t b) noexcept
{
    const auto& t = kMirroredSlices;
    return t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^
           t[12][(a >> 24) & 0xFF] ^ t[11][(a >> 32) & 0xFF] ^ t[10][(a >> 40) & 0xFF] ^
           t[9][(a >> 48) & 0xFF] ^ t[8][a >> 56] ^ t[7][b & 0xFF] ^ t[6][(b >> 8) & 0xFF] ^
           t[5][(b >> 16) & 0xFF] ^ t[4][(b >> 24) & 0xFF] ^ t[3][(b >> 32) & 0xFF] ^
           t[2][(b >> 40) & 0xFF] ^ t[1][(b >> 48) & 0xFF] ^ t[0][b >> 56];
}

#if defined(__x86_64__)
// The factors that carry a block's halves 192 and 128 powers on, and 576
// and 512 for four blocks at a time, modulo the mirrored CRC's polynomial.
constexpr std::uint64_t kPolynomial = DwgCrcReflected(kMirroredPolynomial);
constexpr std::uint64_t kFoldFirstHalf = DwgCrcFoldFactor(191, kPolynomial, 64);
constexpr std::uint64_t kFoldSecondHalf = DwgCrcFoldFactor(127, kPolynomial, 64);
constexpr std::uint64_t kFold4FirstHalf = DwgCrcFoldFactor(575, kPolynomial, 64);
constexpr std::uint64_t kFold4SecondHalf = DwgCrcFoldFactor(511, kPolynomial, 64);

// Sixteen bytes in the walk's order: each run of eight with its byte pairs
// turned round.
__attribute__((target("pclmul,sse2"))) inline __m128i Load(const std::uint8_t* p) noexcept
{
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(block, 0x1B), 0x1B);
}

// The whole blocks of sixteen of a run of 64 or more with carry-less
// products: four chains of blocks, each block folded into the one four on
// as its value 512 powers on modulo the polynomial, then the chains into
// each other and the blocks left one at a time; the CRC of the blocks is
// then that of the last folded block from zero. Gives the bytes it took.
__attribute__((target("pclmul,sse2"))) std::size_t
FoldedBlocks(const std::uint8_t* data, std::size_t size, std::uint64_t& crc) noexcept
{
    const __m128i by4 = _mm_set_epi64x(static_cast<long long>(kFold4SecondHalf),
                                       static_cast<long long>(kFold4FirstHalf));
    const __m128i by1 = _mm_set_epi64x(static_cast<long long>(kFoldSecondHalf),
                                       static_cast<long long>(kFoldFirstHalf));
    __m128i c0 = _mm_xor_si128(Load(data), _mm_cvtsi64_si128(static_cast<long long>(crc)));
    __m128i c1 = Load(data + 16), c2 = Load(data + 32), c3 = Load(data + 48);
    std::size_t i = 64;
    for (; size - i >= 64; i += 64)
    {
        c0 = DwgCrcFold(c0, by4, Load(data + i));
        c1 = DwgCrcFold(c1, by4, Load(data + i + 16));
        c2 = DwgCrcFold(c2, by4, Load(data + i + 32));
        c3 = DwgCrcFold(c3, by4, Load(data + i + 48));
    }
    __m128i block = DwgCrcFold(DwgCrcFold(DwgCrcFold(c0, by1, c1), by1, c2), by1, c3);
    for (; size - i >= 16; i += 16)
        block = DwgCrcFold(block, by1, Load(data + i));
    std::uint64_t halves[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(halves), block);
    crc = SixteenBytes(halves[0], halves[1]);
    return i;
}
#endif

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
#if defined(__x86_64__)
    if (size >= 64 && __builtin_cpu_supports("pclmul"))
        i = FoldedBlocks(data, size, crc);
#endif
    for (; size - i >= 16; i += 16)
        crc = SixteenBytes(Pairs(data + i) ^ crc, Pairs(data + i + 8));
    for (; size - i >= 8; i += 8)
    {
        const std::uint64_t word = Pairs(data + i) ^ crc;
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
