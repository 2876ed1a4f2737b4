/*
 * Appends archive fields to one growing byte vector. Wider integers are split into halves down to
 * single bytes, low half first, and floating-point values go through their bit patterns, so the
 * output does not depend on the host's byte order. Strings, counts and object tags build on these,
 * and the writing methods return the writer for chaining.
 */
#include "tests/support/ByteWriter.h"

#include <bit>
#include <stdexcept>

namespace kst::testdoc
{

namespace
{

constexpr std::uint16_t kBigIndexTag = 0x7FFF;
constexpr std::uint32_t kClassIndexBit = 0x80000000u;

} // namespace

ByteWriter& ByteWriter::U8(std::uint8_t value)
{
    m_bytes.push_back(value);
    return *this;
}

ByteWriter& ByteWriter::U16(std::uint16_t value)
{
    // Low byte first: 0x1234 becomes 34 12.
    return U8(static_cast<std::uint8_t>(value)).U8(static_cast<std::uint8_t>(value >> 8));
}

ByteWriter& ByteWriter::U32(std::uint32_t value)
{
    return U16(static_cast<std::uint16_t>(value)).U16(static_cast<std::uint16_t>(value >> 16));
}

ByteWriter& ByteWriter::I32(std::int32_t value)
{
    return U32(static_cast<std::uint32_t>(value));
}

ByteWriter& ByteWriter::U64(std::uint64_t value)
{
    return U32(static_cast<std::uint32_t>(value)).U32(static_cast<std::uint32_t>(value >> 32));
}

ByteWriter& ByteWriter::I64(std::int64_t value)
{
    return U64(static_cast<std::uint64_t>(value));
}

ByteWriter& ByteWriter::F32(float value)
{
    return U32(std::bit_cast<std::uint32_t>(value));
}

ByteWriter& ByteWriter::F64(double value)
{
    return U64(std::bit_cast<std::uint64_t>(value));
}

ByteWriter& ByteWriter::Bytes(std::span<const std::uint8_t> bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

ByteWriter& ByteWriter::Chars(std::string_view chars)
{
    for (char c : chars)
        U8(static_cast<std::uint8_t>(c));
    return *this;
}

ByteWriter& ByteWriter::Repeat(std::uint8_t value, std::size_t count)
{
    m_bytes.insert(m_bytes.end(), count, value);
    return *this;
}

ByteWriter& ByteWriter::StringPrefix(std::uint64_t length)
{
    // A length of 300 becomes FF 2C 01. The WORD form stops short of 0xFFFE because that value
    // marks a wide string and 0xFFFF announces a DWORD, so length 0xFFFE already takes the DWORD
    // form.
    if (length < 0xFF)
        return U8(static_cast<std::uint8_t>(length));
    U8(0xFF);
    if (length < 0xFFFE)
        return U16(static_cast<std::uint16_t>(length));
    U16(0xFFFF);
    if (length < 0xFFFFFFFFu)
        return U32(static_cast<std::uint32_t>(length));
    return U32(0xFFFFFFFFu).U64(length);
}

ByteWriter& ByteWriter::WideStringPrefix(std::uint64_t length)
{
    // The length counts UTF-16 units, not bytes: a two-unit string starts FF FE FF 02.
    return U8(0xFF).U16(0xFFFE).StringPrefix(length);
}

ByteWriter& ByteWriter::AnsiString(std::string_view text)
{
    return StringPrefix(text.size()).Chars(text);
}

ByteWriter& ByteWriter::WideString(std::u16string_view text)
{
    WideStringPrefix(text.size());
    for (char16_t unit : text)
        U16(static_cast<std::uint16_t>(unit));
    return *this;
}

ByteWriter& ByteWriter::Count(std::uint64_t count)
{
    // Unlike a string length, 0xFFFE still fits the WORD form here, as a count has no wide mark.
    if (count < 0xFFFF)
        return U16(static_cast<std::uint16_t>(count));
    U16(0xFFFF);
    if (count < 0xFFFFFFFFu)
        return U32(static_cast<std::uint32_t>(count));
    return U32(0xFFFFFFFFu).U64(count);
}

ByteWriter& ByteWriter::NullObject()
{
    return U16(0x0000);
}

ByteWriter& ByteWriter::ClassRecord(std::uint16_t schema, std::string_view className)
{
    // Checked before anything is appended, so a throw leaves the bytes unchanged.
    if (className.size() > 0xFFFF)
        throw std::length_error("class name too long for its WORD length");
    return U16(0xFFFF)
        .U16(schema)
        .U16(static_cast<std::uint16_t>(className.size()))
        .Chars(className);
}

ByteWriter& ByteWriter::ObjectOfClass(std::uint32_t classIndex)
{
    if (classIndex & kClassIndexBit)
        throw std::out_of_range("class index does not fit in 31 bits");
    // Class 3 gives the tag 0x8003. Index 0x7FFF must take the long form, since 0x8000 combined
    // with it would be 0xFFFF, the new-class tag.
    if (classIndex < kBigIndexTag)
        return U16(static_cast<std::uint16_t>(0x8000u | classIndex));
    return U16(kBigIndexTag).U32(kClassIndexBit | classIndex);
}

ByteWriter& ByteWriter::ObjectReference(std::uint32_t objectIndex)
{
    if (objectIndex & kClassIndexBit)
        throw std::out_of_range("object index does not fit in 31 bits");
    // A clear top bit tells an object from a class; index 0 would come out as the null tag.
    if (objectIndex < kBigIndexTag)
        return U16(static_cast<std::uint16_t>(objectIndex));
    return U16(kBigIndexTag).U32(objectIndex);
}

} // namespace kst::testdoc
