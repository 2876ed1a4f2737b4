#include "tools/kstfuzz/Mutator.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace kstfuzz
{

namespace
{

constexpr std::uint8_t kByteValues[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0x02, 0xFE, 0x40};
constexpr std::uint16_t kWordValues[] = {0x0000, 0xFFFF, 0x7FFF, 0x8000, 0xFFFE,
                                         0x0001, 0x0002, 0x8001, 0x00FF, 0x0100};
constexpr std::uint32_t kDwordValues[] = {
    0x00000000, 0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 0x00000001, 0x00000002, 0x00000003, 0x00000010,
    0x000000FF, 0x0000FFFF, 0x00010000, 0xFFFFFFFE, 0x40000000, 0x7FFFFFFE, 0x00100000};

template <typename T, std::size_t N>
T Pick(const T (&values)[N], FuzzRandom& random)
{
    return values[random.Below(N)];
}

void Put(Bytes& bytes, std::size_t at, std::uint64_t value, std::size_t size)
{
    for (std::size_t i = 0; i < size && at + i < bytes.size(); ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Inserts the little-endian value at position at.
void Insert(Bytes& bytes, std::size_t at, std::uint64_t value, std::size_t size)
{
    at = std::min(at, bytes.size());
    Bytes field(size);
    for (std::size_t i = 0; i < size; ++i)
        field[i] = static_cast<std::uint8_t>(value >> (8 * i));
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), field.begin(), field.end());
}

// Somewhere a field probably starts: where an escape byte or word already
// stands (so the field that follows it gets the new value), else anywhere.
std::size_t FieldPosition(const Bytes& bytes, FuzzRandom& random)
{
    if (bytes.empty())
        return 0;
    if (random.OneIn(2))
    {
        const std::size_t start = random.Below(bytes.size());
        for (std::size_t n = 0; n < bytes.size(); ++n)
        {
            const std::size_t i = (start + n) % bytes.size();
            if (bytes[i] == 0xFF)
                return i;
        }
    }
    return random.Below(bytes.size());
}

} // namespace

void FlipBit(Bytes& bytes, FuzzRandom& random)
{
    if (bytes.empty())
        return;
    bytes[random.Below(bytes.size())] ^= static_cast<std::uint8_t>(1u << random.Below(8));
}

void SetBoundaryValue(Bytes& bytes, FuzzRandom& random)
{
    if (bytes.empty())
        return;
    const std::size_t at = random.Below(bytes.size());
    switch (random.Below(4))
    {
    case 0:
        Put(bytes, at, Pick(kByteValues, random), 1);
        break;
    case 1:
        Put(bytes, at, Pick(kWordValues, random), 2);
        break;
    case 2:
        Put(bytes, at, Pick(kDwordValues, random), 4);
        break;
    default:
        // A small count, as a double word: one more or less than what a
        // field may have held.
        Put(bytes, at, random.Below(20), 4);
        break;
    }
}

void Truncate(Bytes& bytes, FuzzRandom& random)
{
    if (bytes.empty())
        return;
    const std::size_t n = bytes.size();
    // Every length class: nothing, the first bytes of a header, half, all
    // but the last bytes, and anywhere.
    const std::size_t lengths[] = {0,     1,     2,     3,     4,     7,     8,
                                   9,     12,    16,    n / 2, n / 4, n - 1, n - 2,
                                   n - 4, n - 8, n - 1, n / 3, n / 2, n - 1};
    std::size_t length = random.OneIn(3) ? random.Below(n) : Pick(lengths, random);
    bytes.resize(std::min(length, n));
}

void InsertRun(Bytes& bytes, FuzzRandom& random)
{
    const std::size_t at = random.Below(bytes.size() + 1);
    const std::size_t length = random.OneIn(8) ? 1 + random.Below(4096) : 1 + random.Below(32);
    Bytes run(length);
    if (random.OneIn(2))
    {
        std::fill(run.begin(), run.end(), Pick(kByteValues, random));
    }
    else
    {
        for (std::uint8_t& b : run)
            b = static_cast<std::uint8_t>(random.Next());
    }
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
}

void DeleteRun(Bytes& bytes, FuzzRandom& random)
{
    if (bytes.empty())
        return;
    const std::size_t at = random.Below(bytes.size());
    const std::size_t length = std::min(
        bytes.size() - at, random.OneIn(4) ? 1 + random.Below(bytes.size()) : 1 + random.Below(16));
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
}

void Splice(Bytes& bytes, const Bytes& other, FuzzRandom& random)
{
    if (other.empty())
        return;
    const std::size_t cut = random.Below(bytes.size() + 1);
    const std::size_t from = random.Below(other.size());
    bytes.resize(cut);
    bytes.insert(bytes.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
}

void RewriteCountField(Bytes& bytes, FuzzRandom& random)
{
    const std::size_t at = FieldPosition(bytes, random);
    const std::uint64_t big = random.OneIn(2) ? Pick(kDwordValues, random) : random.Next();
    switch (random.Below(6))
    {
    case 0:
        // A count: WORD 0xFFFF, then the DWORD count.
        Put(bytes, at, 0xFFFF, 2);
        Put(bytes, at + 2, big, 4);
        break;
    case 1:
        // A count beyond 32 bits: DWORD 0xFFFFFFFF, then 64 bits.
        Put(bytes, at, 0xFFFF, 2);
        Put(bytes, at + 2, 0xFFFFFFFF, 4);
        Put(bytes, at + 6, random.OneIn(2) ? big : random.Next(), 8);
        break;
    case 2:
        // A string length: BYTE 0xFF, WORD n.
        Put(bytes, at, 0xFF, 1);
        Put(bytes, at + 1, Pick(kWordValues, random), 2);
        break;
    case 3:
        // A long string: BYTE 0xFF, WORD 0xFFFF, DWORD n.
        Put(bytes, at, 0xFF, 1);
        Put(bytes, at + 1, 0xFFFF, 2);
        Put(bytes, at + 3, big, 4);
        break;
    case 4:
        // A wide string mark before a length.
        Put(bytes, at, 0xFF, 1);
        Put(bytes, at + 1, 0xFFFE, 2);
        if (random.OneIn(2))
            Put(bytes, at + 3, Pick(kByteValues, random), 1);
        break;
    default:
        // A count inserted where none was: the rest shifts behind it.
        Insert(bytes, at, 0xFFFF | (big << 16), 6);
        break;
    }
}

void Mutate(Bytes& bytes, const Bytes& other, FuzzRandom& random)
{
    const std::size_t count = 1 + random.Below(4);
    for (std::size_t i = 0; i < count; ++i)
    {
        switch (random.Below(10))
        {
        case 0:
        case 1:
            FlipBit(bytes, random);
            break;
        case 2:
        case 3:
            SetBoundaryValue(bytes, random);
            break;
        case 4:
            Truncate(bytes, random);
            break;
        case 5:
            InsertRun(bytes, random);
            break;
        case 6:
            DeleteRun(bytes, random);
            break;
        case 7:
            Splice(bytes, other, random);
            break;
        default:
            RewriteCountField(bytes, random);
            break;
        }
    }
}

} // namespace kstfuzz
