#include "acad/DwgBitWriter.h"

#include "acad/DwgCrc.h"
#include "acad/DwgPackedColor.h"
#include "acad/DwgText.h"
#include "acad/DxfText.h"

#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>

namespace
{
std::uint64_t BitsOf(double value) noexcept
{
    return std::bit_cast<std::uint64_t>(value);
}

void CheckLength(std::size_t length, const char* what)
{
    if (length > 0xFFFF)
        throw std::length_error(std::string("DWG ") + what + " of " + std::to_string(length) +
                                " units is longer than its length can say");
}
} // namespace

DwgBitWriter::DwgBitWriter(AcDb::AcDbDwgVersion version) : m_version(version) {}

void DwgBitWriter::bits(std::uint64_t value, unsigned count)
{
    while (count > 0)
    {
        unsigned offset = static_cast<unsigned>(m_bit & 7);
        if (offset == 0)
            m_bytes.push_back(0);
        unsigned take = 8 - offset < count ? 8 - offset : count;
        unsigned chunk = static_cast<unsigned>(value >> (count - take)) & ((1u << take) - 1);
        m_bytes.back() |= static_cast<std::uint8_t>(chunk << (8 - offset - take));
        m_bit += take;
        count -= take;
    }
}

void DwgBitWriter::alignToByte()
{
    m_bit = (m_bit + 7) / 8 * 8;
}

void DwgBitWriter::B(bool value)
{
    bits(value ? 1 : 0, 1);
}
void DwgBitWriter::BB(std::uint8_t value)
{
    bits(value & 3, 2);
}

void DwgBitWriter::B3(std::uint8_t value)
{
    // 0 is "0", 2 is "10", 6 is "110", 7 is "111": the readings of 1 to 3 bits.
    switch (value & 7)
    {
    case 0:
        bits(0, 1);
        break;
    case 2:
        bits(2, 2);
        break;
    case 6:
        bits(6, 3);
        break;
    case 7:
        bits(7, 3);
        break;
    default:
        throw std::invalid_argument("DWG 3B has no form for " + std::to_string(value));
    }
}

void DwgBitWriter::BS(std::int16_t value)
{
    if (value == 0)
        bits(2, 2);
    else if (value == 256)
        bits(3, 2);
    else if (value > 0 && value < 256)
    {
        bits(1, 2);
        RC(static_cast<std::uint8_t>(value));
    }
    else
    {
        bits(0, 2);
        RS(value);
    }
}

void DwgBitWriter::BL(std::int32_t value)
{
    if (value == 0)
        bits(2, 2);
    else if (value > 0 && value < 256)
    {
        bits(1, 2);
        RC(static_cast<std::uint8_t>(value));
    }
    else
    {
        bits(0, 2);
        RL(value);
    }
}

void DwgBitWriter::BLL(std::uint64_t value)
{
    // The length is a 3B, which says 0, 2, 6 or 7 bytes.
    unsigned needed = 0;
    for (std::uint64_t v = value; v != 0; v >>= 8)
        ++needed;
    unsigned length = needed == 0 ? 0 : needed <= 2 ? 2 : needed <= 6 ? 6 : 7;
    if (needed == 8)
        throw std::invalid_argument("DWG BLL holds at most 7 bytes");
    B3(static_cast<std::uint8_t>(length));
    for (unsigned i = 0; i < length; ++i)
        RC(static_cast<std::uint8_t>(value >> (8 * i)));
}

void DwgBitWriter::BD(double value)
{
    std::uint64_t raw = BitsOf(value);
    if (raw == BitsOf(1.0))
        bits(1, 2);
    else if (raw == BitsOf(0.0))
        bits(2, 2);
    else
    {
        bits(0, 2);
        RD(value);
    }
}

void DwgBitWriter::DD(double value, double defaultValue)
{
    std::uint64_t raw = BitsOf(value), def = BitsOf(defaultValue);
    if (raw == def)
        bits(0, 2);
    else if ((raw >> 32) == (def >> 32))
    {
        bits(1, 2);
        for (int i = 0; i < 4; ++i)
            RC(static_cast<std::uint8_t>(raw >> (8 * i)));
    }
    else if ((raw >> 48) == (def >> 48))
    {
        bits(2, 2);
        RC(static_cast<std::uint8_t>(raw >> 32));
        RC(static_cast<std::uint8_t>(raw >> 40));
        for (int i = 0; i < 4; ++i)
            RC(static_cast<std::uint8_t>(raw >> (8 * i)));
    }
    else
    {
        bits(3, 2);
        RD(value);
    }
}

void DwgBitWriter::BT(double value)
{
    if (m_version >= AcDb::kDHL_1015)
    {
        bool zero = BitsOf(value) == BitsOf(0.0);
        B(zero);
        if (zero)
            return;
    }
    BD(value);
}

void DwgBitWriter::BE(const AcGeVector3d& value)
{
    if (m_version >= AcDb::kDHL_1015)
    {
        bool up = BitsOf(value.x) == BitsOf(0.0) && BitsOf(value.y) == BitsOf(0.0) &&
                  BitsOf(value.z) == BitsOf(1.0);
        B(up);
        if (up)
            return;
    }
    BD(value.x);
    BD(value.y);
    BD(value.z);
}

void DwgBitWriter::RC(std::uint8_t value)
{
    bits(value, 8);
}

void DwgBitWriter::RS(std::int16_t value)
{
    auto v = static_cast<std::uint16_t>(value);
    RC(static_cast<std::uint8_t>(v));
    RC(static_cast<std::uint8_t>(v >> 8));
}

void DwgBitWriter::RL(std::int32_t value)
{
    auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        RC(static_cast<std::uint8_t>(v >> (8 * i)));
}

void DwgBitWriter::RLL(std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        RC(static_cast<std::uint8_t>(value >> (8 * i)));
}

void DwgBitWriter::RD(double value)
{
    RLL(BitsOf(value));
}

void DwgBitWriter::MC(std::int64_t value)
{
    bool negative = value < 0;
    std::uint64_t magnitude =
        negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    // Seven bits a byte while more follow; the last byte holds six and the sign.
    while (magnitude >= 0x40)
    {
        RC(static_cast<std::uint8_t>(0x80 | (magnitude & 0x7F)));
        magnitude >>= 7;
    }
    RC(static_cast<std::uint8_t>(magnitude | (negative ? 0x40 : 0)));
}

void DwgBitWriter::UMC(std::uint64_t value)
{
    while (value >= 0x80)
    {
        RC(static_cast<std::uint8_t>(0x80 | (value & 0x7F)));
        value >>= 7;
    }
    RC(static_cast<std::uint8_t>(value));
}

void DwgBitWriter::MS(std::uint32_t value)
{
    while (value >= 0x8000)
    {
        RS(static_cast<std::int16_t>(0x8000 | (value & 0x7FFF)));
        value >>= 15;
    }
    RS(static_cast<std::int16_t>(value));
}

void DwgBitWriter::append(const DwgBitWriter& other)
{
    const std::uint64_t whole = other.m_bit / 8;
    for (std::uint64_t i = 0; i < whole; ++i)
        bits(other.m_bytes[i], 8);
    if (const unsigned rest = static_cast<unsigned>(other.m_bit & 7))
        bits(other.m_bytes[whole] >> (8 - rest), rest);
}

void DwgBitWriter::H(std::uint8_t code, std::uint64_t value)
{
    unsigned counter = 0;
    for (std::uint64_t v = value; v != 0; v >>= 8)
        ++counter;
    RC(static_cast<std::uint8_t>((code & 0x0F) << 4 | counter));
    for (unsigned i = counter; i > 0; --i)
        RC(static_cast<std::uint8_t>(value >> (8 * (i - 1))));
}

void DwgBitWriter::TV(std::string_view utf8)
{
    std::string text = EncodeDxfText(utf8, m_codePage);
    CheckLength(text.size(), "TV");
    BS(static_cast<std::int16_t>(static_cast<std::uint16_t>(text.size())));
    bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void DwgBitWriter::TU(std::string_view utf8)
{
    std::u16string text = DwgUtf8ToUtf16(utf8);
    CheckLength(text.size(), "TU");
    BS(static_cast<std::int16_t>(static_cast<std::uint16_t>(text.size())));
    for (char16_t c : text)
        RS(static_cast<std::int16_t>(c));
}

void DwgBitWriter::T(std::string_view utf8)
{
    if (m_version >= AcDb::kDHL_1021)
        TU(utf8);
    else
        TV(utf8);
}

void DwgBitWriter::CMC(const AcCmColor& color)
{
    if (m_version < AcDb::kDHL_1018)
    {
        BS(color.colorIndex());
        return;
    }
    std::uint8_t flags = (color.colorName().empty() ? 0 : 1) | (color.bookName().empty() ? 0 : 2);
    BS(0);
    BL(PackedDwgColor(color));
    RC(flags);
    if (flags & 1)
        T(color.colorName());
    if (flags & 2)
        T(color.bookName());
}

void DwgBitWriter::RD2(const AcGePoint2d& p)
{
    RD(p.x);
    RD(p.y);
}

void DwgBitWriter::RD3(const AcGePoint3d& p)
{
    RD(p.x);
    RD(p.y);
    RD(p.z);
}

void DwgBitWriter::BD2(const AcGePoint2d& p)
{
    BD(p.x);
    BD(p.y);
}

void DwgBitWriter::BD3(const AcGePoint3d& p)
{
    BD(p.x);
    BD(p.y);
    BD(p.z);
}

void DwgBitWriter::DD2(const AcGePoint2d& p, const AcGePoint2d& def)
{
    DD(p.x, def.x);
    DD(p.y, def.y);
}

void DwgBitWriter::DD3(const AcGePoint3d& p, const AcGePoint3d& def)
{
    DD(p.x, def.x);
    DD(p.y, def.y);
    DD(p.z, def.z);
}

void DwgBitWriter::bytes(const std::uint8_t* data, std::size_t count)
{
    if (count == 0)
        return;
    if ((m_bit & 7) == 0)
    {
        m_bytes.insert(m_bytes.end(), data, data + count);
        m_bit += 8ull * count;
        return;
    }
    for (std::size_t i = 0; i < count; ++i)
        RC(data[i]);
}

void DwgBitWriter::patchBytes(std::uint64_t byteOffset, const std::uint8_t* data, std::size_t count)
{
    if (byteOffset > m_bytes.size() || count > m_bytes.size() - byteOffset)
        throw std::out_of_range("DWG patch at byte " + std::to_string(byteOffset) +
                                " outside the bytes written");
    if (count > 0)
        std::memcpy(m_bytes.data() + byteOffset, data, count);
}

void DwgBitWriter::patchRL(std::uint64_t byteOffset, std::int32_t value)
{
    auto v = static_cast<std::uint32_t>(value);
    std::uint8_t raw[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                           static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    patchBytes(byteOffset, raw, 4);
}

void DwgBitWriter::patchRS(std::uint64_t byteOffset, std::int16_t value)
{
    auto v = static_cast<std::uint16_t>(value);
    std::uint8_t raw[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
    patchBytes(byteOffset, raw, 2);
}

std::uint16_t DwgBitWriter::CRC8(std::uint16_t seed, std::uint64_t fromByte,
                                 std::uint64_t toByte) const
{
    if (fromByte > toByte || toByte > m_bytes.size())
        throw std::out_of_range("DWG CRC over bytes outside the bytes written");
    return DwgCrc8(seed, m_bytes.data() + fromByte, static_cast<std::size_t>(toByte - fromByte));
}

void DwgBitWriter::writeCRC8(std::uint16_t seed, std::uint64_t fromByte)
{
    alignToByte();
    RS(static_cast<std::int16_t>(CRC8(seed, fromByte, m_bytes.size())));
}
