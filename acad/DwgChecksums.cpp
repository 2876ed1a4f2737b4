#include "acad/DwgChecksums.h"

#include <algorithm>
#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// The page checksum's sums over the whole runs of sixteen of a chunk, as
// byte by byte: of run j, sum2 takes sum1 as it stood sixteen times and each
// byte as often as the steps it stands in (16 for the first, 1 for the
// last), and sum1 the run's bytes. done: the bytes taken.
void SixteenAtATime(const std::uint8_t* data, std::size_t chunk, std::size_t& done,
                    std::uint32_t& sum1, std::uint32_t& sum2) noexcept
{
    const std::size_t runs = chunk / 16;
    if (runs == 0)
        return;
    const __m128i zero = _mm_setzero_si128();
    const __m128i firstHalf = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i secondHalf = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    __m128i bytes = zero;    // the runs' bytes so far, in two 64-bit halves
    __m128i earlier = zero;  // the bytes of the runs before each run, summed
    __m128i weighted = zero; // each byte times its steps, in four 32-bit lanes
    for (std::size_t j = 0; j < runs; ++j)
    {
        const __m128i run = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * j));
        earlier = _mm_add_epi64(earlier, bytes);
        bytes = _mm_add_epi64(bytes, _mm_sad_epu8(run, zero));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(run, zero), firstHalf));
        weighted =
            _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(run, zero), secondHalf));
    }
    auto lanes64 = [](__m128i v)
    {
        std::uint64_t half[2];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(half), v);
        return half[0] + half[1];
    };
    std::uint32_t quarter[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(quarter), weighted);
    // A chunk keeps every sum within 64 bits; the caller folds them.
    const std::uint64_t total2 = std::uint64_t{sum2} + 16ull * runs * sum1 + 16 * lanes64(earlier) +
                                 quarter[0] + quarter[1] + quarter[2] + quarter[3];
    const std::uint64_t total1 = std::uint64_t{sum1} + lanes64(bytes);
    sum1 = static_cast<std::uint32_t>(total1 % 0xFFF1);
    sum2 = static_cast<std::uint32_t>(total2 % 0xFFF1);
    done = 16 * runs;
}
#endif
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
#if defined(__SSE2__)
        SixteenAtATime(data, chunk, i, sum1, sum2);
        data += i;
#endif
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
