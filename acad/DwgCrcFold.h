#pragma once
// What the DWG CRCs share to take sixteen bytes a step with carry-less
// products (PCLMUL): the factors that carry a block of sixteen a number of
// powers of x on modulo the CRC's polynomial, and the fold itself. The CRCs
// take the first byte's low bit as the highest power, so a block loaded low
// byte first holds its powers mirrored; so do the factors, and a factor for
// n powers on is x^(n - 1) modulo the polynomial, for the place the
// carry-less product of mirrored halves leaves out.

#include <cstdint>

#if defined(__x86_64__)
#include <emmintrin.h>
#include <wmmintrin.h>
#endif

constexpr std::uint64_t DwgCrcReflected(std::uint64_t v)
{
    std::uint64_t r = 0;
    for (int i = 0; i < 64; ++i)
        if (v >> i & 1)
            r |= 1ull << (63 - i);
    return r;
}

// x^n modulo the polynomial of that degree (its x^degree term left out),
// mirrored.
constexpr std::uint64_t DwgCrcFoldFactor(unsigned n, std::uint64_t polynomial, unsigned degree)
{
    const std::uint64_t top = 1ull << (degree - 1);
    const std::uint64_t mask = degree == 64 ? ~0ull : (1ull << degree) - 1;
    std::uint64_t r = 1;
    for (unsigned i = 0; i < n; ++i)
        r = ((r & top) != 0 ? (r << 1) ^ polynomial : r << 1) & mask;
    return DwgCrcReflected(r);
}

#if defined(__x86_64__)
// The block's halves carried on by the factors' (low by the low one), into
// next.
__attribute__((target("pclmul,sse2"))) inline __m128i DwgCrcFold(__m128i block, __m128i factors,
                                                                 __m128i next) noexcept
{
    const __m128i first = _mm_clmulepi64_si128(block, factors, 0x00);
    const __m128i second = _mm_clmulepi64_si128(block, factors, 0x11);
    return _mm_xor_si128(_mm_xor_si128(first, second), next);
}
#endif
