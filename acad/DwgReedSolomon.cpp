#include "acad/DwgReedSolomon.h"

#include "acad/DwgDecoderProbe.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

DwgReedSolomon::DwgReedSolomon(unsigned parityCount, unsigned primitivePolynomial)
    : m_parity(parityCount)
{
    unsigned x = 1;
    for (unsigned i = 0; i < 255; ++i)
    {
        m_exp[i] = static_cast<std::uint8_t>(x);
        m_log[x] = static_cast<std::uint8_t>(i);
        x <<= 1;
        if ((x & 0x100) != 0)
            x ^= primitivePolynomial;
    }
    for (unsigned i = 255; i < 512; ++i)
        m_exp[i] = m_exp[i - 255];
    m_log[0] = 0;
    for (unsigned j = 0; j < m_parity && j < kMostParity; ++j)
        for (unsigned v = 0; v < 256; ++v)
        {
            m_rootTimes[j][v] = mul(static_cast<std::uint8_t>(v), power(j + 1));
            m_highTimes[j][v] = mul(static_cast<std::uint8_t>(v), power(128 * (j + 1)));
        }
    // g(x) = (x - a^1)(x - a^2)...(x - a^2t)
    m_generator.assign(1, 1);
    for (unsigned r = 1; r <= m_parity; ++r)
    {
        std::vector<std::uint8_t> next(m_generator.size() + 1, 0);
        for (std::size_t i = 0; i < m_generator.size(); ++i)
        {
            next[i + 1] ^= m_generator[i];
            next[i] ^= mul(m_generator[i], power(r));
        }
        m_generator = std::move(next);
    }
}

const DwgReedSolomon& DwgReedSolomon::dataPages()
{
    // x^8 + x^4 + x^3 + x^2 + 1
    static const DwgReedSolomon code(4, 0x11D);
    return code;
}

const DwgReedSolomon& DwgReedSolomon::systemPages()
{
    // x^8 + x^6 + x^5 + x^3 + 1
    static const DwgReedSolomon code(16, 0x169);
    return code;
}

std::uint8_t DwgReedSolomon::mul(std::uint8_t a, std::uint8_t b) const noexcept
{
    return a == 0 || b == 0 ? 0 : m_exp[m_log[a] + m_log[b]];
}

std::uint8_t DwgReedSolomon::div(std::uint8_t a, std::uint8_t b) const noexcept
{
    // b is never 0 here: callers divide by values they found non-zero.
    return a == 0 || b == 0 ? 0 : m_exp[m_log[a] + 255 - m_log[b]];
}

std::uint8_t DwgReedSolomon::power(unsigned exponent) const noexcept
{
    return m_exp[exponent % 255];
}

namespace
{
constexpr std::size_t kHalf = 128; // the low half: coefficients 0 to 127

// c(a^(j+1)) for every root, by Horner from the highest coefficient down,
// each step one look-up in the root's table of products. The two halves of
// the codeword run side by side, so that each root's steps form two chains
// instead of one, and meet through a^(128 (j+1)).
void HalvedSyndromes(unsigned parity, const std::uint8_t (*rootTimes)[256],
                     const std::uint8_t (*highTimes)[256], const std::uint8_t* codeword,
                     std::uint8_t* out)
{
    for (unsigned j = 0; j < parity; ++j)
    {
        const std::uint8_t* times = rootTimes[j];
        std::uint8_t low = codeword[kHalf - 1];
        std::uint8_t high = 0;
        for (std::size_t k = 1; k < kHalf; ++k)
        {
            low = times[low] ^ codeword[kHalf - 1 - k];
            high = times[high] ^ codeword[DwgReedSolomon::kCodewordSize - k];
        }
        out[j] = low ^ highTimes[j][high];
    }
}

// The same for the four roots of the data pages' code, whose eight chains
// stay in registers.
void HalvedSyndromes4(const std::uint8_t (*t)[256], const std::uint8_t (*highTimes)[256],
                      const std::uint8_t* codeword, std::uint8_t* out)
{
    unsigned l0, l1, l2, l3;
    l0 = l1 = l2 = l3 = codeword[kHalf - 1];
    unsigned h0 = 0, h1 = 0, h2 = 0, h3 = 0;
    for (std::size_t k = 1; k < kHalf; ++k)
    {
        const unsigned a = codeword[kHalf - 1 - k];
        const unsigned b = codeword[DwgReedSolomon::kCodewordSize - k];
        l0 = t[0][l0] ^ a;
        l1 = t[1][l1] ^ a;
        l2 = t[2][l2] ^ a;
        l3 = t[3][l3] ^ a;
        h0 = t[0][h0] ^ b;
        h1 = t[1][h1] ^ b;
        h2 = t[2][h2] ^ b;
        h3 = t[3][h3] ^ b;
    }
    out[0] = static_cast<std::uint8_t>(l0 ^ highTimes[0][h0]);
    out[1] = static_cast<std::uint8_t>(l1 ^ highTimes[1][h1]);
    out[2] = static_cast<std::uint8_t>(l2 ^ highTimes[2][h2]);
    out[3] = static_cast<std::uint8_t>(l3 ^ highTimes[3][h3]);
}
// Byte c of word r becomes byte r of word c, in memory order: three rounds
// of swapping the off-diagonal halves of ever larger squares.
void TransposeBytes(std::uint64_t (&w)[8])
{
    static_assert(std::endian::native == std::endian::little);
    auto swap = [&](std::size_t a, std::size_t b, unsigned shift, std::uint64_t mask)
    {
        const std::uint64_t t = ((w[a] >> shift) ^ w[b]) & mask;
        w[b] ^= t;
        w[a] ^= t << shift;
    };
    for (std::size_t a = 0; a < 8; a += 2)
        swap(a, a + 1, 8, 0x00FF00FF00FF00FFull);
    for (std::size_t a : {0, 1, 4, 5})
        swap(a, a + 2, 16, 0x0000FFFF0000FFFFull);
    for (std::size_t a = 0; a < 4; ++a)
        swap(a, a + 4, 32, 0x00000000FFFFFFFFull);
}

#if defined(__x86_64__)
// One round of turning a square of sixteen registers round: each register
// whose index has the stride's bit clear with the one a stride on, the low
// and the high halves of their pieces interleaved.
template <std::size_t kStride, typename Low, typename High>
[[gnu::always_inline]] inline void InterleaveRound(__m128i (&v)[16], Low low, High high)
{
#pragma GCC unroll 16
    for (std::size_t i = 0; i < 16; ++i)
        if ((i & kStride) == 0)
        {
            const __m128i a = v[i], b = v[i + kStride];
            v[i] = low(a, b);
            v[i + kStride] = high(a, b);
        }
}

// Sixteen codewords and sixteen of their bytes at a time: rows of stored
// bytes rowLength apart (each row byte i of the codewords side by side),
// turned round in four rounds of interleaving ever wider pieces, which
// leaves codeword c in the register whose index is c's four bits reversed;
// codeword c goes to out + c * outLength.
void TransposeSixteen(const std::uint8_t* stored, std::size_t rowLength, std::uint8_t* out,
                      std::size_t outLength)
{
    __m128i v[16];
#pragma GCC unroll 16
    for (std::size_t r = 0; r < 16; ++r)
        v[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(stored + r * rowLength));
    InterleaveRound<1>(
        v, [](__m128i a, __m128i b) { return _mm_unpacklo_epi8(a, b); },
        [](__m128i a, __m128i b) { return _mm_unpackhi_epi8(a, b); });
    InterleaveRound<2>(
        v, [](__m128i a, __m128i b) { return _mm_unpacklo_epi16(a, b); },
        [](__m128i a, __m128i b) { return _mm_unpackhi_epi16(a, b); });
    InterleaveRound<4>(
        v, [](__m128i a, __m128i b) { return _mm_unpacklo_epi32(a, b); },
        [](__m128i a, __m128i b) { return _mm_unpackhi_epi32(a, b); });
    InterleaveRound<8>(
        v, [](__m128i a, __m128i b) { return _mm_unpacklo_epi64(a, b); },
        [](__m128i a, __m128i b) { return _mm_unpackhi_epi64(a, b); });
    constexpr std::uint8_t kCodeword[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
#pragma GCC unroll 16
    for (std::size_t m = 0; m < 16; ++m)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + kCodeword[m] * outLength), v[m]);
}

// Every codeword's data through squares of sixteen; the last square of a
// row or a column that does not fill one overlaps the square before it,
// which writes those bytes again as they were.
void TransposeInSquares(const std::uint8_t* stored, std::size_t blockCount, std::size_t k,
                        std::uint8_t* data)
{
    for (std::size_t first = 0;; first += 16)
    {
        first = std::min(first, blockCount - 16);
        for (std::size_t i = 0;; i += 16)
        {
            i = std::min(i, k - 16);
            TransposeSixteen(stored + i * blockCount + first, blockCount, data + first * k + i, k);
            if (i == k - 16)
                break;
        }
        if (first == blockCount - 16)
            break;
    }
}
#endif
} // namespace

bool DwgReedSolomon::syndromes(const std::uint8_t* codeword, std::uint8_t* out) const
{
    if (m_parity == 4)
        HalvedSyndromes4(m_rootTimes, m_highTimes, codeword, out);
    else
        HalvedSyndromes(m_parity, m_rootTimes, m_highTimes, codeword, out);
    bool any = false;
    for (unsigned j = 0; j < m_parity; ++j)
        any = any || out[j] != 0;
    return any;
}

void DwgReedSolomon::encode(std::uint8_t* codeword) const
{
    // The data takes x^0..x^(k-1) and the parity x^k..x^254, so the parity
    // p is the solution of m(x) + x^k p(x) = 0 mod g(x): both sides are
    // linear in p's bytes, solved over the basis x^(k+i) mod g(x).
    const std::size_t k = dataSize();
    auto remainder = [&](std::vector<std::uint8_t> poly)
    {
        for (std::size_t i = poly.size(); i-- > m_parity;)
        {
            const std::uint8_t lead = poly[i];
            if (lead == 0)
                continue;
            for (unsigned g = 0; g <= m_parity; ++g)
                poly[i - m_parity + g] ^= mul(lead, m_generator[g]);
        }
        poly.resize(m_parity);
        return poly;
    };
    std::vector<std::uint8_t> message(codeword, codeword + k);
    const std::vector<std::uint8_t> target = remainder(message);
    // Basis: x^(k+i) mod g for each parity byte i, as columns of a matrix.
    std::vector<std::vector<std::uint8_t>> rows(m_parity, std::vector<std::uint8_t>(m_parity + 1));
    for (unsigned i = 0; i < m_parity; ++i)
    {
        std::vector<std::uint8_t> monomial(k + i + 1, 0);
        monomial[k + i] = 1;
        const std::vector<std::uint8_t> column = remainder(monomial);
        for (unsigned r = 0; r < m_parity; ++r)
            rows[r][i] = column[r];
    }
    for (unsigned r = 0; r < m_parity; ++r)
        rows[r][m_parity] = target[r];
    // Gauss-Jordan over GF(256); the basis is independent, so pivots exist.
    for (unsigned col = 0; col < m_parity; ++col)
    {
        unsigned pivot = col;
        while (pivot < m_parity && rows[pivot][col] == 0)
            ++pivot;
        if (pivot == m_parity)
            return;
        std::swap(rows[pivot], rows[col]);
        const std::uint8_t inverse = div(1, rows[col][col]);
        for (std::uint8_t& v : rows[col])
            v = mul(v, inverse);
        for (unsigned r = 0; r < m_parity; ++r)
        {
            if (r == col || rows[r][col] == 0)
                continue;
            const std::uint8_t factor = rows[r][col];
            for (unsigned c = 0; c <= m_parity; ++c)
                rows[r][c] ^= mul(factor, rows[col][c]);
        }
    }
    for (unsigned i = 0; i < m_parity; ++i)
        codeword[k + i] = rows[i][m_parity];
}

bool DwgReedSolomon::correct(std::uint8_t* codeword, unsigned* errorsFixed) const
{
    if (errorsFixed != nullptr)
        *errorsFixed = 0;
    std::uint8_t s[16];
    if (!syndromes(codeword, s))
        return true;
    // Berlekamp-Massey: the error locator lambda, lowest degree first.
    std::vector<std::uint8_t> lambda(m_parity + 1, 0), previous(m_parity + 1, 0);
    lambda[0] = previous[0] = 1;
    unsigned length = 0, shift = 1;
    std::uint8_t lastDiscrepancy = 1;
    for (unsigned n = 0; n < m_parity; ++n)
    {
        std::uint8_t d = s[n];
        for (unsigned i = 1; i <= length; ++i)
            d ^= mul(lambda[i], s[n - i]);
        if (d == 0)
        {
            ++shift;
            continue;
        }
        const std::vector<std::uint8_t> saved = lambda;
        const std::uint8_t scale = div(d, lastDiscrepancy);
        for (unsigned i = 0; i + shift <= m_parity; ++i)
            lambda[i + shift] ^= mul(scale, previous[i]);
        if (2 * length <= n)
        {
            length = n + 1 - length;
            previous = saved;
            lastDiscrepancy = d;
            shift = 1;
        }
        else
            ++shift;
    }
    if (2 * length > m_parity)
        return false;
    // Omega = S * lambda mod x^(2t).
    std::vector<std::uint8_t> omega(m_parity, 0);
    for (unsigned i = 0; i < m_parity; ++i)
        for (unsigned j = 0; j <= i && j <= length; ++j)
            omega[i] ^= mul(lambda[j], s[i - j]);
    // Chien search over the 255 positions, Forney for the values (roots
    // from a^1, so the value is omega(X^-1) / lambda'(X^-1)).
    std::uint8_t fixed[kCodewordSize];
    std::memcpy(fixed, codeword, kCodewordSize);
    unsigned found = 0;
    for (unsigned position = 0; position < kCodewordSize; ++position)
    {
        const std::uint8_t inverse = power(255 - position);
        std::uint8_t value = 0;
        for (unsigned i = length + 1; i-- > 0;)
            value = mul(value, inverse) ^ lambda[i];
        if (value != 0)
            continue;
        std::uint8_t numerator = 0;
        for (unsigned i = m_parity; i-- > 0;)
            numerator = mul(numerator, inverse) ^ omega[i];
        std::uint8_t derivative = 0;
        for (unsigned i = length + 1; i-- > 1;)
            if ((i & 1) != 0)
                derivative ^= mul(lambda[i], power((255 - position) * (i - 1) % 255));
        if (derivative == 0)
            return false;
        fixed[position] ^= div(numerator, derivative);
        ++found;
    }
    if (found != length)
        return false;
    std::uint8_t check[16];
    if (syndromes(fixed, check))
        return false;
    std::memcpy(codeword, fixed, kCodewordSize);
    if (errorsFixed != nullptr)
        *errorsFixed = found;
    return true;
}

DwgReedSolomon::Decoded DwgReedSolomon::decode(const std::uint8_t* stored, std::size_t blockCount,
                                               bool interleaved) const
{
    NoteDwgDecoder(DwgDecoder::reedSolomon);
    Decoded result;
    const std::size_t k = dataSize();
    result.data.resize(blockCount * k);
    // Interleaved codewords are gathered a batch at a time, so that each
    // row of the stored bytes is read once for the whole batch rather than
    // once for each codeword in it.
    constexpr std::size_t kBatch = 16;
    std::uint8_t codewords[kBatch][kCodewordSize];
    for (std::size_t first = 0; first < blockCount; first += kBatch)
    {
        const std::size_t batch = std::min(kBatch, blockCount - first);
        if (interleaved)
            for (std::size_t i = 0; i < kCodewordSize; ++i)
            {
                const std::uint8_t* row = stored + i * blockCount + first;
                for (std::size_t b = 0; b < batch; ++b)
                    codewords[b][i] = row[b];
            }
        else
            for (std::size_t b = 0; b < batch; ++b)
            {
                const std::size_t j = first + b;
                std::memcpy(codewords[b], stored + j * k, k);
                std::memcpy(codewords[b] + k, stored + blockCount * k + j * m_parity, m_parity);
            }
        for (std::size_t b = 0; b < batch; ++b)
        {
            unsigned fixed = 0;
            if (correct(codewords[b], &fixed))
                result.corrected += fixed;
            else
                ++result.uncorrectable;
            std::memcpy(result.data.data() + (first + b) * k, codewords[b], k);
        }
    }
    return result;
}

void DwgReedSolomon::dataOf(const std::uint8_t* stored, std::size_t blockCount, bool interleaved,
                            std::vector<std::uint8_t>& data) const
{
    // Every byte is written.
    data.resize(blockCount * dataSize());
    dataOf(stored, blockCount, interleaved, data.data());
}

void DwgReedSolomon::dataOf(const std::uint8_t* stored, std::size_t blockCount, bool interleaved,
                            std::uint8_t* data) const noexcept
{
    NoteDwgDecoder(DwgDecoder::reedSolomon);
    const std::size_t k = dataSize();
    if (!interleaved)
    {
        std::memcpy(data, stored, blockCount * k);
        return;
    }
#if defined(__x86_64__)
    if (blockCount >= 16)
    {
        TransposeInSquares(stored, blockCount, k, data);
        return;
    }
#endif
    // Eight codewords and eight of their bytes at a time, turned round as a
    // square of eight words; the rest byte by byte.
    std::size_t first = 0;
    for (; first + 8 <= blockCount; first += 8)
    {
        std::uint8_t* out = data + first * k;
        std::size_t i = 0;
        for (; i + 8 <= k; i += 8)
        {
            std::uint64_t rows[8];
            for (std::size_t r = 0; r < 8; ++r)
                std::memcpy(&rows[r], stored + (i + r) * blockCount + first, 8);
            TransposeBytes(rows);
            for (std::size_t b = 0; b < 8; ++b)
                std::memcpy(out + b * k + i, &rows[b], 8);
        }
        for (; i < k; ++i)
            for (std::size_t b = 0; b < 8; ++b)
                out[b * k + i] = stored[i * blockCount + first + b];
    }
    for (; first < blockCount; ++first)
        for (std::size_t i = 0; i < k; ++i)
            data[first * k + i] = stored[i * blockCount + first];
}
