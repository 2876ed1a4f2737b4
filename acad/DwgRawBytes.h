#pragma once
// Values stored raw, one after the other and low byte first, as DWG files
// keep extended data and xrecord data inside an object: the parsers of both
// read through this. Reading past the end throws DwgReadError naming what
// was being read. The values are read where they stand in the object's
// bits, at whatever alignment, so that no copy of them is made first (an
// xrecord's data can be most of a drawing's bytes).

#include "acad/DwgBitReader.h"
#include "acad/DwgReadError.h"
#include "acad/DwgText.h"

#include <cstdint>
#include <string>
#include <vector>

class DwgRawBytes
{
public:
    // The size bytes at the reader's position; the reader itself is not
    // moved. Throws pastEnd when the reader holds fewer.
    DwgRawBytes(const DwgBitReader& at, std::size_t size, const char* pastEnd)
        : m_bits(at), m_pastEnd(pastEnd)
    {
        if (size > m_bits.bitsLeft() / 8)
            throw DwgReadError(m_pastEnd);
        m_start = m_bits.bitPosition();
        m_bits.setBitLimit(m_start + 8ull * size);
    }
    // The bytes of a buffer, which must outlive the reading.
    DwgRawBytes(const std::vector<std::uint8_t>& bytes, const char* pastEnd)
        : DwgRawBytes(DwgBitReader(bytes.data(), bytes.size(), AcDb::kDHL_1015), bytes.size(),
                      pastEnd)
    {
    }

    [[nodiscard]] bool AtEnd() const noexcept { return m_bits.bitsLeft() < 8; }
    // Back to the first value, for a second reading.
    void Rewind() { m_bits.setBitPosition(m_start); }

    void Need(std::size_t n) const
    {
        if (m_bits.bitsLeft() / 8 < n)
            throw DwgReadError(m_pastEnd);
    }
    std::uint8_t Byte()
    {
        Need(1);
        return m_bits.RC();
    }
    void Skip(std::size_t n)
    {
        Need(n);
        m_bits.setBitPosition(m_bits.bitPosition() + 8ull * n);
    }
    // n of 1 to 8 bytes.
    std::uint64_t Unsigned(std::size_t n)
    {
        Need(n);
        switch (n)
        {
        case 2:
            return static_cast<std::uint16_t>(m_bits.RS());
        case 4:
            return static_cast<std::uint32_t>(m_bits.RL());
        case 8:
            return m_bits.RLL();
        default:
        {
            std::uint64_t v = 0;
            for (std::size_t i = 0; i < n; ++i)
                v |= std::uint64_t(m_bits.RC()) << (8 * i);
            return v;
        }
        }
    }
    double Real()
    {
        Need(8);
        return m_bits.RD();
    }
    std::string Text(std::size_t n)
    {
        std::string s;
        TextInto(n, s);
        return s;
    }
    // The same into a text whose room is kept from one to the next.
    void TextInto(std::size_t n, std::string& text)
    {
        Need(n);
        text.resize(n);
        m_bits.bytes(reinterpret_cast<std::uint8_t*>(text.data()), n);
    }
    // The same into room of n bytes made for them.
    void BytesInto(std::size_t n, char* room)
    {
        m_bits.bytes(reinterpret_cast<std::uint8_t*>(room), n);
    }
    // n UTF-16 units, as UTF-8.
    std::string Utf16Text(std::size_t n)
    {
        Need(2 * n);
        const std::uint64_t at = m_bits.bitPosition();
        if (at % 8 == 0)
        {
            m_bits.setBitPosition(at + 16ull * n);
            return DwgUtf16LeToUtf8(m_bits.data() + at / 8, n);
        }
        m_units.resize(2 * n);
        m_bits.bytes(m_units.data(), m_units.size());
        return DwgUtf16LeToUtf8(m_units.data(), n);
    }

private:
    DwgBitReader m_bits;
    const char* m_pastEnd;
    std::uint64_t m_start = 0;
    // The units of a text off the bytes' boundaries, put together.
    std::vector<std::uint8_t> m_units;
};
