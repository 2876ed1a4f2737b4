#pragma once
// GUIDs written and read as text, "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" with
// or without braces, the way class ids are listed and typed on a command line.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace kst::testdoc
{

namespace detail
{

constexpr int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The value of count hex digits at text[pos]; -1 when one is not a digit.
constexpr long long HexField(std::string_view text, std::size_t pos, std::size_t count)
{
    long long value = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const int digit = HexDigit(text[pos + i]);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace detail

// The GUID of a text, or nothing when the text is not one.
constexpr std::optional<GUID> ParseGuid(std::string_view text)
{
    if (text.size() == 38 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, 36);
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' ||
        text[23] != '-')
        return std::nullopt;

    const long long data1 = detail::HexField(text, 0, 8);
    const long long data2 = detail::HexField(text, 9, 4);
    const long long data3 = detail::HexField(text, 14, 4);
    if (data1 < 0 || data2 < 0 || data3 < 0)
        return std::nullopt;
    GUID guid{static_cast<unsigned long>(data1),
              static_cast<unsigned short>(data2),
              static_cast<unsigned short>(data3),
              {}};
    // The last two groups are the eight bytes of Data4 in text order.
    constexpr std::size_t bytePos[8] = {19, 21, 24, 26, 28, 30, 32, 34};
    for (std::size_t i = 0; i < 8; ++i)
    {
        const long long byte = detail::HexField(text, bytePos[i], 2);
        if (byte < 0)
            return std::nullopt;
        guid.Data4[i] = static_cast<unsigned char>(byte);
    }
    return guid;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.
[[nodiscard]] std::string FormatGuid(const GUID& guid);

} // namespace kst::testdoc
