#pragma once
// Values stored raw, one after the other and low byte first, as DWG files
// keep extended data and xrecord data inside an object: the parsers of both
// read through this. Reading past the end throws DwgReadError naming what
// was being read.

#include "acad/DwgReadError.h"
#include "acad/DwgText.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class DwgRawBytes
{
public:
    DwgRawBytes(const std::vector<std::uint8_t>& bytes, const char* pastEnd)
        : m_bytes(bytes), m_pastEnd(pastEnd)
    {
    }

    [[nodiscard]] bool AtEnd() const noexcept { return m_at >= m_bytes.size(); }

    void Need(std::size_t n) const
    {
        if (m_bytes.size() - m_at < n)
            throw DwgReadError(m_pastEnd);
    }
    std::uint8_t Byte()
    {
        Need(1);
        return m_bytes[m_at++];
    }
    void Skip(std::size_t n)
    {
        Need(n);
        m_at += n;
    }
    std::uint64_t Unsigned(std::size_t n)
    {
        Need(n);
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i)
            v |= std::uint64_t(m_bytes[m_at + i]) << (8 * i);
        m_at += n;
        return v;
    }
    double Real()
    {
        const std::uint64_t bits = Unsigned(8);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    std::string Text(std::size_t n)
    {
        Need(n);
        std::string s(reinterpret_cast<const char*>(m_bytes.data() + m_at), n);
        m_at += n;
        return s;
    }
    // The same into a text whose room is kept from one to the next.
    void TextInto(std::size_t n, std::string& text)
    {
        Need(n);
        text.assign(reinterpret_cast<const char*>(m_bytes.data() + m_at), n);
        m_at += n;
    }
    // n UTF-16 units, as UTF-8.
    std::string Utf16Text(std::size_t n)
    {
        Need(2 * n);
        const std::uint8_t* units = m_bytes.data() + m_at;
        m_at += 2 * n;
        return DwgUtf16LeToUtf8(units, n);
    }

private:
    const std::vector<std::uint8_t>& m_bytes;
    const char* m_pastEnd;
    std::size_t m_at = 0;
};
