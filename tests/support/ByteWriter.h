#pragma once
// Little-endian bytes of an archive built by hand, one field at a time, for
// fixtures that must not come from the archive code they test.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace kst::testdoc
{

class ByteWriter
{
public:
    ByteWriter& U8(std::uint8_t value);
    ByteWriter& U16(std::uint16_t value);
    ByteWriter& U32(std::uint32_t value);
    ByteWriter& I32(std::int32_t value);
    ByteWriter& U64(std::uint64_t value);
    ByteWriter& I64(std::int64_t value);
    ByteWriter& F32(float value);
    ByteWriter& F64(double value);

    // Bytes as they are, without any prefix.
    ByteWriter& Bytes(std::span<const std::uint8_t> bytes);
    ByteWriter& Chars(std::string_view chars);
    ByteWriter& Repeat(std::uint8_t value, std::size_t count);

    // The length prefix of a string of length characters: one byte below 255,
    // then 0xFF and a WORD below 0xFFFE, then 0xFF 0xFFFF and a DWORD, then
    // 0xFF 0xFFFF 0xFFFFFFFF and a 64-bit length.
    ByteWriter& StringPrefix(std::uint64_t length);
    // The mark of a wide string (0xFF, WORD 0xFFFE) and its length prefix.
    ByteWriter& WideStringPrefix(std::uint64_t length);
    // A single-byte string: prefix and characters, no terminator.
    ByteWriter& AnsiString(std::string_view text);
    // A wide string: mark, prefix and UTF-16LE units, no terminator.
    ByteWriter& WideString(std::u16string_view text);

    // An element count: a WORD below 0xFFFF, then 0xFFFF and a DWORD, then
    // 0xFFFF 0xFFFFFFFF and a 64-bit count.
    ByteWriter& Count(std::uint64_t count);

    // Object tags. Indices count classes and objects together from 1 in each
    // archive; from 0x7FFF on the tag is 0x7FFF and a DWORD follows.
    ByteWriter& NullObject();
    // A new class: tag 0xFFFF, WORD schema, WORD name length, the name.
    ByteWriter& ClassRecord(std::uint16_t schema, std::string_view className);
    // A new object of the class already seen under classIndex.
    ByteWriter& ObjectOfClass(std::uint32_t classIndex);
    // A reference to the object already read under objectIndex.
    ByteWriter& ObjectReference(std::uint32_t objectIndex);

    [[nodiscard]] const std::vector<std::uint8_t>& Data() const noexcept { return m_bytes; }
    [[nodiscard]] std::size_t Size() const noexcept { return m_bytes.size(); }
    [[nodiscard]] std::vector<std::uint8_t> Take() noexcept { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
};

} // namespace kst::testdoc
