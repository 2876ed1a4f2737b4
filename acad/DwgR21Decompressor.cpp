#include "acad/DwgR21Decompressor.h"

#include "acad/DwgBackReference.h"
#include "acad/DwgDecoderProbe.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <tmmintrin.h>
#endif

namespace
{

// The order in which a literal run of 1 to 32 bytes reaches the output: a
// run of n is made of smaller blocks, each {count, first source byte}, and
// each block keeps its own order inside.
struct Block
{
    std::uint8_t count, first;
};
constexpr Block kBlocks[33][5] = {
    {},
    {{1, 0}},
    {{1, 1}, {1, 0}},
    {{1, 2}, {1, 1}, {1, 0}},
    {{1, 0}, {1, 1}, {1, 2}, {1, 3}},
    {{1, 4}, {4, 0}},
    {{1, 5}, {4, 1}, {1, 0}},
    {{2, 5}, {4, 1}, {1, 0}},
    {{4, 0}, {4, 4}},
    {{1, 8}, {8, 0}},
    {{1, 9}, {8, 1}, {1, 0}},
    {{2, 9}, {8, 1}, {1, 0}},
    {{4, 8}, {8, 0}},
    {{1, 12}, {4, 8}, {8, 0}},
    {{1, 13}, {4, 9}, {8, 1}, {1, 0}},
    {{2, 13}, {4, 9}, {8, 1}, {1, 0}},
    {{8, 8}, {8, 0}},
    {{8, 9}, {1, 8}, {8, 0}},
    {{1, 17}, {16, 1}, {1, 0}},
    {{3, 16}, {16, 0}},
    {{4, 16}, {16, 0}},
    {{1, 20}, {4, 16}, {16, 0}},
    {{2, 20}, {4, 16}, {16, 0}},
    {{3, 20}, {4, 16}, {16, 0}},
    {{8, 16}, {16, 0}},
    {{8, 17}, {1, 16}, {16, 0}},
    {{1, 25}, {8, 17}, {1, 16}, {16, 0}},
    {{2, 25}, {8, 17}, {1, 16}, {16, 0}},
    {{4, 24}, {8, 16}, {16, 0}},
    {{1, 28}, {4, 24}, {8, 16}, {16, 0}},
    {{2, 28}, {4, 24}, {8, 16}, {16, 0}},
    {{1, 30}, {4, 26}, {8, 18}, {16, 2}, {2, 0}},
    {{16, 16}, {16, 0}},
};

using Order = std::array<std::uint8_t, 32>;

constexpr void Expand(std::uint8_t count, std::uint8_t first, Order& order, std::size_t& at)
{
    if (count == 1)
    {
        order[at++] = first;
        return;
    }
    for (const Block& block : kBlocks[count])
        if (block.count != 0)
            Expand(block.count, static_cast<std::uint8_t>(first + block.first), order, at);
}

constexpr std::array<Order, 33> Orders()
{
    std::array<Order, 33> orders{};
    for (std::uint8_t n = 1; n <= 32; ++n)
    {
        std::size_t at = 0;
        Expand(n, 0, orders[n], at);
    }
    return orders;
}

constexpr auto kOrders = Orders();

// Each order as its runs of consecutive source bytes: a run of n comes out
// in at most kMostSegments pieces of at most eight bytes.
constexpr std::size_t kMostSegments = 8;
struct Segments
{
    std::uint8_t count = 0;
    std::uint8_t out[kMostSegments] = {};
    std::uint8_t in[kMostSegments] = {};
};
constexpr std::array<Segments, 33> MakeSegments()
{
    std::array<Segments, 33> all{};
    for (std::size_t n = 1; n <= 32; ++n)
    {
        Segments& s = all[n];
        for (std::size_t k = 0; k < n; ++k)
        {
            const bool continues =
                k > 0 && kOrders[n][k] == kOrders[n][k - 1] + 1 && k - s.out[s.count - 1] < 8;
            if (continues)
                continue;
            if (s.count == kMostSegments)
                throw "an order of more pieces than kept";
            s.out[s.count] = static_cast<std::uint8_t>(k);
            s.in[s.count] = kOrders[n][k];
            ++s.count;
        }
    }
    return all;
}
constexpr auto kSegments = MakeSegments();

#if defined(__x86_64__)
// Each order of a run shorter than 32 as byte shuffles of the 32 bytes from
// the run's start: for each half of the 32 written, a mask taking from the
// first sixteen read and one from the next sixteen (0x80 takes none, so the
// bytes past the run come out zero).
struct Shuffles
{
    std::uint8_t mask[4][16] = {};
};
constexpr std::array<Shuffles, 32> MakeShuffles()
{
    std::array<Shuffles, 32> all{};
    for (std::size_t n = 1; n < 32; ++n)
        for (std::size_t k = 0; k < 32; ++k)
        {
            const std::uint8_t from = k < n ? kOrders[n][k] : 0xFF;
            std::uint8_t(&low)[16] = all[n].mask[2 * (k / 16)];
            std::uint8_t(&high)[16] = all[n].mask[2 * (k / 16) + 1];
            low[k % 16] = from < 16 ? from : 0x80;
            high[k % 16] = from >= 16 && from < 32 ? static_cast<std::uint8_t>(from - 16) : 0x80;
        }
    return all;
}
constexpr auto kShuffles = MakeShuffles();

// A run of 1 to 31 bytes in the format's order with four byte shuffles;
// 32 bytes are read and written.
__attribute__((target("ssse3"))) void ShuffledLiteral(const std::uint8_t* in, std::size_t length,
                                                      std::uint8_t* out) noexcept
{
    const Shuffles& s = kShuffles[length];
    auto load = [](const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); };
    const __m128i low = load(in), high = load(in + 16);
    for (std::size_t half = 0; half < 2; ++half)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * half),
                         _mm_or_si128(_mm_shuffle_epi8(low, load(s.mask[2 * half])),
                                      _mm_shuffle_epi8(high, load(s.mask[2 * half + 1]))));
}
#endif

class Decompression
{
public:
    // output: room for limit bytes, which a run that succeeds fills.
    Decompression(const std::uint8_t* input, std::size_t size, std::size_t limit,
                  std::uint8_t* output)
        : m_in(input), m_size(size), m_limit(limit), m_out(output)
    {
#if defined(__x86_64__)
        m_shuffles = __builtin_cpu_supports("ssse3");
#endif
    }

    bool run()
    {
        std::uint32_t op = 0, length = 0;
        if (!byte(op))
            return false;
        if (op >> 4 == 2)
        {
            m_at = 3;
            std::uint32_t next = 0;
            if (!byte(next))
                return false;
            length = next & 7;
        }
        while (m_at < m_size)
        {
            if (length == 0 && !literalLength(op, length))
                return false;
            if (!literal(length))
                return false;
            if (m_at >= m_size)
                break;
            if (!byte(op) || !copies(op, length))
                return false;
        }
        return m_written == m_limit;
    }

private:
    bool byte(std::uint32_t& value)
    {
        if (m_at >= m_size)
            return false;
        value = m_in[m_at++];
        return true;
    }

    bool literalLength(std::uint32_t op, std::uint32_t& length)
    {
        length = op + 8;
        if (length != 0x17)
            return true;
        std::uint32_t n = 0;
        if (!byte(n))
            return false;
        length += n;
        if (n != 0xFF)
            return true;
        do
        {
            std::uint32_t low = 0, high = 0;
            if (!byte(low) || !byte(high))
                return false;
            n = low | high << 8;
            length += n;
            if (length > m_limit)
                return false;
        } while (n == 0xFFFF);
        return true;
    }

    bool literal(std::uint32_t length)
    {
        if (length > m_size - m_at || length > m_limit - m_written)
            return false;
        // A whole run of 32 is its four runs of eight, last first: each
        // half of sixteen with its two eights swapped, the halves swapped.
        for (; length >= 32; length -= 32)
        {
            std::uint8_t* out = m_out + m_written;
            const std::uint8_t* in = m_in + m_at;
#if defined(__x86_64__)
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi32(high, 0x4E));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_shuffle_epi32(low, 0x4E));
#else
            for (std::size_t k = 0; k < 4; ++k)
                std::memcpy(out + 8 * k, in + 24 - 8 * k, 8);
#endif
            m_written += 32;
            m_at += 32;
        }
        // A shorter run as four byte shuffles, or piece by piece with each
        // piece as eight bytes, where the input and the output have 32 bytes
        // and more: the bytes past the run are output still to come,
        // written over later.
        if (length > 0 && m_size - m_at >= 32 + 8 && m_limit - m_written >= 32 + 8)
        {
            std::uint8_t* out = m_out + m_written;
            const std::uint8_t* in = m_in + m_at;
#if defined(__x86_64__)
            if (m_shuffles)
                ShuffledLiteral(in, length, out);
            else
#endif
            {
                const Segments& pieces = kSegments[length];
                for (std::size_t k = 0; k < pieces.count; ++k)
                    std::memcpy(out + pieces.out[k], in + pieces.in[k], 8);
            }
            m_written += length;
            m_at += length;
        }
        else if (length > 0)
        {
            const Order& order = kOrders[length];
            std::uint8_t* out = m_out + m_written;
            for (std::uint32_t k = 0; k < length; ++k)
                out[k] = m_in[m_at + order[k]];
            m_written += length;
            m_at += length;
        }
        return true;
    }

    // One back reference's offset and length; op becomes the byte that
    // follows it, whose low bits tell what comes next.
    // Inline in the copies' loop, its one caller, so that what it reads
    // stays in registers.
    [[gnu::always_inline]] bool instruction(std::uint32_t& op, std::uint32_t& offset,
                                            std::uint32_t& length)
    {
        std::uint32_t a = 0, b = 0;
        switch (op >> 4)
        {
        case 0:
            length = (op & 0xF) + 0x13;
            if (!byte(offset) || !byte(op))
                return false;
            length += (op >> 3) & 0x10;
            offset += ((op & 0x78) << 5) + 1;
            return true;
        case 1:
            length = (op & 0xF) + 3;
            if (!byte(offset) || !byte(op))
                return false;
            offset += ((op & 0xF8) << 5) + 1;
            return true;
        case 2:
            if (!byte(a) || !byte(b))
                return false;
            offset = a | (b << 8 & 0xFF00);
            length = op & 7;
            if ((op & 8) == 0)
            {
                if (!byte(op))
                    return false;
                length += op & 0xF8;
            }
            else
            {
                ++offset;
                if (!byte(a) || !byte(op))
                    return false;
                length += (a << 3) + ((op & 0xF8) << 8) + 0x100;
            }
            return true;
        default:
            length = op >> 4;
            offset = op & 0xF;
            if (!byte(op))
                return false;
            offset += ((op & 0xF8) << 1) + 1;
            return true;
        }
    }

    bool copies(std::uint32_t op, std::uint32_t& literalLength)
    {
        for (;;)
        {
            std::uint32_t offset = 0, length = 0;
            if (!instruction(op, offset, length))
                return false;
            if (offset > m_written || length > m_limit - m_written)
                return false;
            // An offset of 0 leaves the bytes as they are, as a copy onto
            // itself does.
            DwgCopyBackReference(m_out + m_written, offset, length, m_limit - m_written);
            m_written += length;
            literalLength = op & 7;
            if (literalLength != 0 || m_at >= m_size)
                return true;
            if (!byte(op))
                return false;
            if (op >> 4 == 0)
            {
                // A literal run follows, its length told by this byte.
                return this->literalLength(op, literalLength);
            }
            if (op >> 4 == 15)
                op &= 15;
        }
    }

    const std::uint8_t* m_in;
    std::size_t m_size;
    std::size_t m_at = 0;
    std::size_t m_limit;
    std::uint8_t* m_out;
    std::size_t m_written = 0;
    // Whether the processor shuffles bytes (SSSE3) for the short runs.
    bool m_shuffles = false;
};

} // namespace

Acad::ErrorStatus DwgR21DecompressInto(const std::uint8_t* input, std::size_t inputSize,
                                       std::uint8_t* output, std::size_t outputSize)
{
    NoteDwgDecoder(DwgDecoder::r2007);
    if (input == nullptr || inputSize == 0)
        return outputSize == 0 ? Acad::eOk : Acad::eBadDwgHeader;
    Decompression decompression(input, inputSize, outputSize, output);
    return decompression.run() ? Acad::eOk : Acad::eBadDwgHeader;
}

Acad::ErrorStatus DwgR21Decompress(const std::uint8_t* input, std::size_t inputSize,
                                   std::size_t outputSize, std::vector<std::uint8_t>& output)
{
    output.assign(outputSize, 0);
    if (DwgR21DecompressInto(input, inputSize, output.data(), outputSize) != Acad::eOk)
    {
        output.clear();
        return Acad::eBadDwgHeader;
    }
    return Acad::eOk;
}
