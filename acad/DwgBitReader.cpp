#include "acad/DwgBitReader.h"

#include "acad/DwgCrc.h"
#include "acad/DwgReadError.h"
#include "acad/DwgText.h"
#include "acad/DxfText.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

namespace
{
std::string Where(const char* what, std::uint64_t bit)
{
    return std::string("DWG data ends before the ") + what + " at bit " + std::to_string(bit);
}

double DoubleOf(std::uint64_t bits) noexcept
{
    return std::bit_cast<double>(bits);
}
std::uint64_t BitsOf(double value) noexcept
{
    return std::bit_cast<std::uint64_t>(value);
}
} // namespace

DwgBitReader::DwgBitReader(const std::uint8_t* data, std::size_t byteSize,
                           AcDb::AcDbDwgVersion version)
    : DwgBitReader(data, byteSize, version, byteSize)
{
}

DwgBitReader::DwgBitReader(const std::uint8_t* data, std::size_t byteSize,
                           AcDb::AcDbDwgVersion version, std::size_t readableSize)
    : m_data(data), m_size(data ? byteSize : 0),
      m_readable(data ? std::max(byteSize, readableSize) : 0), m_version(version),
      m_limit(static_cast<std::uint64_t>(m_size) * 8)
{
}

void DwgBitReader::setBitPosition(std::uint64_t bit)
{
    if (bit > static_cast<std::uint64_t>(m_size) * 8)
        throw DwgReadError("DWG position " + std::to_string(bit) + " is past the end of " +
                           std::to_string(m_size) + " bytes");
    m_bit = bit;
}

void DwgBitReader::setBitLimit(std::uint64_t bit)
{
    if (bit > static_cast<std::uint64_t>(m_size) * 8)
        throw DwgReadError("DWG limit " + std::to_string(bit) + " is past the end of " +
                           std::to_string(m_size) + " bytes");
    m_limit = bit;
}

void DwgBitReader::alignToByte()
{
    std::uint64_t aligned = (m_bit + 7) / 8 * 8;
    if (aligned > m_limit)
        throw DwgReadError(Where("byte boundary", m_bit));
    m_bit = aligned;
}

void DwgBitReader::ranOut(const char* what) const
{
    throw DwgReadError(Where(what, m_bit));
}

std::uint64_t DwgBitReader::bitsRawNearEnd(unsigned count)
{
    const auto byte = static_cast<std::size_t>(m_bit >> 3);
    if (count != 0 && count <= 56 && byte < m_size)
    {
        // The window of the bytes left, zeros behind them: the bits asked
        // for lie within those bytes, as the caller checked.
        std::uint8_t left[8] = {};
        std::memcpy(left, m_data + byte, std::min<std::size_t>(8, m_size - byte));
        std::uint64_t window;
        std::memcpy(&window, left, 8);
        if constexpr (std::endian::native == std::endian::little)
            window = __builtin_bswap64(window);
        const auto offset = static_cast<unsigned>(m_bit & 7);
        m_bit += count;
        return (window << offset) >> (64 - count);
    }
    std::uint64_t value = 0;
    while (count > 0)
    {
        std::size_t at = static_cast<std::size_t>(m_bit >> 3);
        unsigned skip = static_cast<unsigned>(m_bit & 7);
        unsigned take = 8 - skip < count ? 8 - skip : count;
        unsigned shift = 8 - skip - take;
        unsigned bits = (m_data[at] >> shift) & ((1u << take) - 1);
        value = value << take | bits;
        m_bit += take;
        count -= take;
    }
    return value;
}

std::uint64_t DwgBitReader::littleEndianRaw(unsigned byteCount)
{
    // The bytes in stream order, the first the most significant, turned
    // round into the little-endian value they hold.
    const std::uint64_t stream = bitsRaw(8 * byteCount);
    return __builtin_bswap64(stream) >> (64 - 8 * byteCount);
}

std::uint8_t DwgBitReader::byteRaw()
{
    return static_cast<std::uint8_t>(bitsRaw(8));
}

bool DwgBitReader::B()
{
    need(1, "B");
    return bitsRaw(1) != 0;
}

std::uint8_t DwgBitReader::BB()
{
    need(2, "BB");
    return static_cast<std::uint8_t>(bitsRaw(2));
}

std::uint8_t DwgBitReader::B3()
{
    std::uint8_t value = 0;
    for (int i = 0; i < 3; ++i)
    {
        need(1, "3B");
        bool bit = bitsRaw(1) != 0;
        value = static_cast<std::uint8_t>(value << 1 | (bit ? 1 : 0));
        if (!bit)
            break;
    }
    return value;
}

std::int16_t DwgBitReader::BS()
{
    need(2, "BS");
    switch (bitsRaw(2))
    {
    case 0:
        return RS();
    case 1:
        need(8, "BS");
        return byteRaw();
    case 2:
        return 0;
    default:
        return 256;
    }
}

std::int32_t DwgBitReader::BL()
{
    need(2, "BL");
    switch (bitsRaw(2))
    {
    case 0:
        return RL();
    case 1:
        need(8, "BL");
        return byteRaw();
    case 2:
        return 0;
    default:
        throw DwgReadError("DWG BL of the unused code 11 at bit " + std::to_string(m_bit - 2));
    }
}

std::uint64_t DwgBitReader::BLL()
{
    unsigned length = B3();
    need(8ull * length, "BLL");
    return length == 0 ? 0 : littleEndianRaw(length);
}

double DwgBitReader::BD()
{
    need(2, "BD");
    switch (bitsRaw(2))
    {
    case 0:
        return RD();
    case 1:
        return 1.0;
    case 2:
        return 0.0;
    default:
        throw DwgReadError("DWG BD of the unused code 11 at bit " + std::to_string(m_bit - 2));
    }
}

double DwgBitReader::DD(double defaultValue)
{
    need(2, "DD");
    std::uint64_t bits = BitsOf(defaultValue);
    switch (bitsRaw(2))
    {
    case 0:
        return defaultValue;
    case 1:
    {
        need(32, "DD");
        const std::uint64_t low = littleEndianRaw(4);
        return DoubleOf((bits & 0xFFFFFFFF00000000ull) | low);
    }
    case 2:
    {
        need(48, "DD");
        const std::uint64_t high = littleEndianRaw(2);
        const std::uint64_t low = littleEndianRaw(4);
        return DoubleOf((bits & 0xFFFF000000000000ull) | high << 32 | low);
    }
    default:
        return RD();
    }
}

double DwgBitReader::BT()
{
    if (m_version >= AcDb::kDHL_1015 && B())
        return 0.0;
    return BD();
}

AcGeVector3d DwgBitReader::BE()
{
    if (m_version >= AcDb::kDHL_1015 && B())
        return AcGeVector3d(0, 0, 1);
    double x = BD(), y = BD(), z = BD();
    return AcGeVector3d(x, y, z);
}

std::uint8_t DwgBitReader::RC()
{
    need(8, "RC");
    return byteRaw();
}

std::int16_t DwgBitReader::RS()
{
    need(16, "RS");
    return static_cast<std::int16_t>(littleEndianRaw(2));
}

std::int32_t DwgBitReader::RL()
{
    need(32, "RL");
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(littleEndianRaw(4)));
}

std::uint64_t DwgBitReader::RLL()
{
    need(64, "RLL");
    const std::uint64_t low = littleEndianRaw(4);
    return littleEndianRaw(4) << 32 | low;
}

double DwgBitReader::RD()
{
    need(64, "RD");
    return DoubleOf(RLL());
}

std::int64_t DwgBitReader::MC()
{
    // Seven bits a byte; ten bytes hold any 64-bit value, so more is damage.
    std::uint64_t value = 0;
    for (unsigned i = 0; i < 10; ++i)
    {
        need(8, "MC");
        std::uint8_t byte = byteRaw();
        if (!(byte & 0x80))
        {
            bool negative = (byte & 0x40) != 0;
            value |= static_cast<std::uint64_t>(byte & 0x3F) << (7 * i);
            auto magnitude = static_cast<std::int64_t>(value);
            return negative ? -magnitude : magnitude;
        }
        value |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * i);
    }
    throw DwgReadError("DWG MC longer than 10 bytes at bit " + std::to_string(m_bit));
}

std::uint64_t DwgBitReader::UMC()
{
    std::uint64_t value = 0;
    for (unsigned i = 0; i < 10; ++i)
    {
        need(8, "UMC");
        std::uint8_t byte = byteRaw();
        value |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * i);
        if (!(byte & 0x80))
            return value;
    }
    throw DwgReadError("DWG UMC longer than 10 bytes at bit " + std::to_string(m_bit));
}

std::uint32_t DwgBitReader::MS()
{
    // Fifteen bits a module; a value past 32 bits is damage.
    std::uint64_t value = 0;
    for (unsigned i = 0; i < 3; ++i)
    {
        need(16, "MS");
        std::uint16_t low = byteRaw();
        std::uint16_t module = static_cast<std::uint16_t>(byteRaw() << 8 | low);
        value |= static_cast<std::uint64_t>(module & 0x7FFF) << (15 * i);
        if (!(module & 0x8000))
        {
            if (value > 0xFFFFFFFFull)
                break;
            return static_cast<std::uint32_t>(value);
        }
    }
    throw DwgReadError("DWG MS larger than 32 bits at bit " + std::to_string(m_bit));
}

DwgHandleRef DwgBitReader::H()
{
    need(8, "H");
    std::uint8_t head = byteRaw();
    DwgHandleRef ref;
    ref.code = static_cast<std::uint8_t>(head >> 4);
    unsigned counter = head & 0x0F;
    if (counter > 8)
        throw DwgReadError("DWG H of " + std::to_string(counter) + " bytes at bit " +
                           std::to_string(m_bit - 8));
    need(8ull * counter, "H");
    for (unsigned i = 0; i < counter; ++i)
        ref.value = ref.value << 8 | byteRaw();
    return ref;
}

std::uint64_t DwgBitReader::H(std::uint64_t referenceHandle)
{
    std::uint64_t start = m_bit;
    DwgHandleRef ref = H();
    switch (ref.code)
    {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        return ref.value;
    case 6:
        return referenceHandle + 1;
    case 8:
        return referenceHandle - 1;
    case 0xA:
        return referenceHandle + ref.value;
    case 0xC:
        return referenceHandle - ref.value;
    default:
        throw DwgReadError("DWG H of the undefined code " + std::to_string(ref.code) + " at bit " +
                           std::to_string(start));
    }
}

std::string DwgBitReader::TV()
{
    auto length = static_cast<std::uint16_t>(BS());
    need(8ull * length, "TV");
    std::string text(length, '\0');
    bytes(reinterpret_cast<std::uint8_t*>(text.data()), length);
    // Some writers count the terminating zero; nothing after it is text.
    if (std::size_t zero = text.find('\0'); zero != std::string::npos)
        text.resize(zero);
    DecodeDxfText(text, m_codePage);
    return text;
}

std::string DwgBitReader::TU()
{
    const auto length = static_cast<std::uint16_t>(BS());
    need(16ull * length, "TU");
    const std::uint64_t end = m_bit + 16ull * length;
    // ASCII, as most texts are, goes straight into the text; from the first
    // other unit on the rest goes through the conversion. Some writers
    // count the terminating zero; nothing after it is text.
    std::string utf8(length, '\0');
    std::size_t ascii = 0;
    char16_t unit = 0;
    while (ascii < length && (unit = static_cast<char16_t>(littleEndianRaw(2))) != 0 && unit < 0x80)
        utf8[ascii++] = static_cast<char>(unit);
    utf8.resize(ascii);
    if (ascii < length && unit != 0)
    {
        std::u16string rest(1, unit);
        for (std::size_t i = ascii + 1; i < length; ++i)
        {
            unit = static_cast<char16_t>(littleEndianRaw(2));
            if (unit == 0)
                break;
            rest.push_back(unit);
        }
        utf8 += DwgUtf16ToUtf8(rest);
    }
    m_bit = end;
    // The \U+XXXX escapes a text may still hold stand for their characters,
    // as in a DXF file of the same release.
    DecodeDxfText(utf8, kUtf8CodePage);
    return utf8;
}

std::string DwgBitReader::T()
{
    return m_version >= AcDb::kDHL_1021 ? TU() : TV();
}

AcCmColor DwgBitReader::CMC()
{
    return CMC(*this);
}

AcCmColor DwgBitReader::CMC(DwgBitReader& strings)
{
    AcCmColor color;
    std::int16_t index = BS();
    if (m_version < AcDb::kDHL_1018)
    {
        color.setColorIndex(index);
        return color;
    }
    auto word = static_cast<std::uint32_t>(BL());
    std::uint8_t flags = RC();
    switch (word >> 24)
    {
    case 0xC2:
        color.setRGB(static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8),
                     static_cast<std::uint8_t>(word));
        break;
    case 0xC3:
        color.setColorIndex(static_cast<std::int16_t>(word & 0xFF));
        break;
    case 0xC1:
        color.setColorIndex(0);
        break;
    case 0xC0:
        color.setColorIndex(256);
        break;
    default:
        // No method byte: the index is the colour.
        color.setColorIndex(index);
        break;
    }
    std::string name, book;
    if (flags & 1)
        name = strings.T();
    if (flags & 2)
        book = strings.T();
    if (!name.empty() || !book.empty())
        color.setNames(std::move(name), std::move(book));
    return color;
}

AcGePoint2d DwgBitReader::RD2()
{
    double x = RD();
    double y = RD();
    return {x, y};
}

AcGePoint3d DwgBitReader::RD3()
{
    double x = RD();
    double y = RD();
    double z = RD();
    return {x, y, z};
}

AcGePoint2d DwgBitReader::BD2()
{
    double x = BD();
    double y = BD();
    return {x, y};
}

AcGePoint3d DwgBitReader::BD3()
{
    double x = BD();
    double y = BD();
    double z = BD();
    return {x, y, z};
}

AcGePoint2d DwgBitReader::DD2(const AcGePoint2d& def)
{
    double x = DD(def.x);
    double y = DD(def.y);
    return {x, y};
}

AcGePoint3d DwgBitReader::DD3(const AcGePoint3d& def)
{
    double x = DD(def.x);
    double y = DD(def.y);
    double z = DD(def.z);
    return {x, y, z};
}

void DwgBitReader::bytes(std::uint8_t* out, std::size_t count)
{
    need(8ull * count, "RC run");
    if (count == 0)
        return;
    if ((m_bit & 7) == 0)
    {
        std::memcpy(out, m_data + (m_bit >> 3), count);
        m_bit += 8ull * count;
        return;
    }
    // Each byte from the two it straddles; the last of them lies inside
    // the buffer, as the bits asked for do.
    const std::uint8_t* from = m_data + (m_bit >> 3);
    const auto shift = static_cast<unsigned>(m_bit & 7);
    std::size_t i = 0;
    // Eight bytes at a time from a window of eight and the byte behind it,
    // while those may be loaded.
    const std::size_t left = m_readable - static_cast<std::size_t>(m_bit >> 3);
    for (; i + 8 <= count && i + 9 <= left; i += 8)
    {
        std::uint64_t window;
        std::memcpy(&window, from + i, 8);
        if constexpr (std::endian::native == std::endian::little)
            window = __builtin_bswap64(window);
        window = window << shift | from[i + 8] >> (8 - shift);
        if constexpr (std::endian::native == std::endian::little)
            window = __builtin_bswap64(window);
        std::memcpy(out + i, &window, 8);
    }
    for (; i < count; ++i)
        out[i] = static_cast<std::uint8_t>(from[i] << shift | from[i + 1] >> (8 - shift));
    m_bit += 8ull * count;
}

std::uint16_t DwgBitReader::CRC8(std::uint16_t seed, std::uint64_t fromByte,
                                 std::uint64_t toByte) const
{
    if (fromByte > toByte || toByte > m_size)
        throw DwgReadError("DWG CRC over bytes " + std::to_string(fromByte) + " to " +
                           std::to_string(toByte) + " outside " + std::to_string(m_size) +
                           " bytes");
    return DwgCrc8(seed, m_data + fromByte, static_cast<std::size_t>(toByte - fromByte));
}
