#pragma once
// Reads the format's bit codes from a buffer it does not own. Bits are taken
// from the most significant bit of each byte down; raw values are
// little-endian at any bit alignment. Every read past the end of the buffer
// (or past a limit set with setBitLimit) throws DwgReadError naming what was
// being read; nothing reads outside the buffer, and no read allocates more
// than the bits left can hold.

#include "acad/AcCmColor.h"
#include "acad/AcDb.h"
#include "acad/AcGe.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// A handle as stored: the code (0-5 absolute, 6 and 8 the reference handle
// plus or minus one, 0xA and 0xC the reference plus or minus the value) and
// the value of its counted bytes.
struct DwgHandleRef
{
    std::uint8_t code = 0;
    std::uint64_t value = 0;
    bool operator==(const DwgHandleRef&) const = default;
};

class DwgBitReader
{
public:
    DwgBitReader(const std::uint8_t* data, std::size_t byteSize, AcDb::AcDbDwgVersion version);
    // The same over the first byteSize bytes of readableSize that may be
    // loaded (an object inside its file): reads near the object's end then
    // load whole words too, and still stop at byteSize.
    DwgBitReader(const std::uint8_t* data, std::size_t byteSize, AcDb::AcDbDwgVersion version,
                 std::size_t readableSize);

    [[nodiscard]] AcDb::AcDbDwgVersion version() const noexcept { return m_version; }
    // The Windows code page of the drawing's 8-bit texts ($DWGCODEPAGE); 1252
    // until told.
    [[nodiscard]] unsigned codePage() const noexcept { return m_codePage; }
    void setCodePage(unsigned codePage) noexcept { m_codePage = codePage; }

    [[nodiscard]] std::uint64_t bitPosition() const noexcept { return m_bit; }
    // Throws past the end of the buffer; the end itself is a position.
    void setBitPosition(std::uint64_t bit);
    [[nodiscard]] std::uint64_t bitLimit() const noexcept { return m_limit; }
    // Reads stop here; throws past the end of the buffer.
    void setBitLimit(std::uint64_t bit);
    // The bits left before the limit.
    [[nodiscard]] std::uint64_t bitsLeft() const noexcept
    {
        return m_bit < m_limit ? m_limit - m_bit : 0;
    }
    [[nodiscard]] std::size_t byteSize() const noexcept { return m_size; }
    [[nodiscard]] std::size_t readableSize() const noexcept { return m_readable; }
    [[nodiscard]] const std::uint8_t* data() const noexcept { return m_data; }
    // Moves on to the next byte boundary (a CRC or sentinel follows there).
    void alignToByte();

    bool B();
    std::uint8_t BB();
    std::uint8_t B3(); // 1 to 3 bits, release 2010 on
    std::int16_t BS();
    std::int32_t BL();
    std::uint64_t BLL();
    double BD();
    double DD(double defaultValue);
    double BT();       // thickness: from release 2000 a flag bit stands for 0.0
    AcGeVector3d BE(); // extrusion: from release 2000 a flag bit stands for 0,0,1

    std::uint8_t RC();
    std::int16_t RS();
    std::int32_t RL();
    double RD();
    std::uint64_t RLL();

    std::int64_t MC();   // modular char: the last byte's 0x40 bit negates
    std::uint64_t UMC(); // modular char without a sign (object map offsets)
    std::uint32_t MS();  // modular short (object sizes)

    DwgHandleRef H();
    // The absolute handle a reference names: relative codes are resolved
    // against the handle of the object read; a code the format does not
    // define throws.
    std::uint64_t H(std::uint64_t referenceHandle);

    std::string TV(); // 8-bit text in the drawing's code page, as UTF-8
    std::string TU(); // UTF-16 text, as UTF-8 (unpaired surrogates become U+FFFD)
    std::string T();  // TV before release 2007, TU from it on

    // Release 2000 and before: a BS colour index (the sign of a layer that is
    // off is lost here; read the BS to keep it). From 2004: index, colour word
    // with its method byte, the flags and the names they announce.
    AcCmColor CMC();
    // The same with the names read from another reader: an R2007+
    // object's string stream.
    AcCmColor CMC(DwgBitReader& strings);

    AcGePoint2d RD2();
    AcGePoint3d RD3();
    AcGePoint2d BD2();
    AcGePoint3d BD3();
    AcGePoint2d DD2(const AcGePoint2d& def);
    AcGePoint3d DD3(const AcGePoint3d& def);

    // A run of raw chars at any bit alignment.
    void bytes(std::uint8_t* out, std::size_t count);

    // The format's 16-bit CRC over bytes [fromByte, toByte) of the buffer
    // (not bounded by the bit limit); a range outside the buffer throws.
    [[nodiscard]] std::uint16_t CRC8(std::uint16_t seed, std::uint64_t fromByte,
                                     std::uint64_t toByte) const;

private:
    // The checks and the window read of every bit code, inline; running out
    // and the reads near the buffer's end go out of line.
    void need(std::uint64_t bits, const char* what) const
    {
        if (m_bit > m_limit || bits > m_limit - m_bit) [[unlikely]]
            ranOut(what);
    }
    [[noreturn]] void ranOut(const char* what) const;
    // Up to 64 bits, checked by the caller.
    std::uint64_t bitsRaw(unsigned count)
    {
        const auto byte = static_cast<std::size_t>(m_bit >> 3);
        // Most reads lie well inside the buffer: one load of the eight bytes
        // they start in, most significant first.
        if (count != 0 && count <= 56 && m_readable >= 8 && byte <= m_readable - 8) [[likely]]
        {
            std::uint64_t window;
            std::memcpy(&window, m_data + byte, 8);
            if constexpr (std::endian::native == std::endian::little)
                window = __builtin_bswap64(window);
            const auto offset = static_cast<unsigned>(m_bit & 7);
            m_bit += count;
            return (window << offset) >> (64 - count);
        }
        return bitsRawNearEnd(count);
    }
    std::uint64_t bitsRawNearEnd(unsigned count);
    std::uint8_t byteRaw();
    std::uint64_t littleEndianRaw(unsigned byteCount); // 1 to 7 bytes, checked by the caller

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_readable; // m_size or more: the bytes a window may load
    AcDb::AcDbDwgVersion m_version;
    std::uint64_t m_bit = 0;
    std::uint64_t m_limit;
    unsigned m_codePage = 1252;
};
