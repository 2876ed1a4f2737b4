#include "acad/DxfGroup.h"

#include <array>
#include <cstdio>

namespace
{
constexpr int kFirstCode = -5;
constexpr int kLastCode = 1071;

constexpr DxfValueKind KindByRange(int code) noexcept
{
    auto in = [code](int first, int last) { return code >= first && code <= last; };
    if (in(10, 59) || in(110, 149) || in(210, 239) || in(460, 469) || in(1010, 1059))
        return DxfValueKind::Real;
    if (in(60, 79) || in(170, 179) || in(270, 289) || in(370, 389) || in(400, 409) ||
        in(1060, 1070))
        return DxfValueKind::Int16;
    if (in(90, 99) || in(420, 429) || in(440, 459) || code == 1071)
        return DxfValueKind::Int32;
    if (in(160, 169))
        return DxfValueKind::Int64;
    if (in(290, 299))
        return DxfValueKind::Bool;
    if (in(310, 319) || code == 1004)
        return DxfValueKind::Binary;
    return DxfValueKind::String;
}

// Every group of a file asks: one look-up instead of the ranges.
constexpr auto kKinds = []
{
    std::array<DxfValueKind, kLastCode - kFirstCode + 1> kinds{};
    for (int code = kFirstCode; code <= kLastCode; ++code)
        kinds[static_cast<std::size_t>(code - kFirstCode)] = KindByRange(code);
    return kinds;
}();
} // namespace

DxfValueKind DxfKindOfCode(int code) noexcept
{
    if (code < kFirstCode || code > kLastCode)
        return KindByRange(code);
    return kKinds[static_cast<std::size_t>(code - kFirstCode)];
}

bool DxfIsHandleCode(int code) noexcept
{
    return code == 5 || code == 105 || (code >= 320 && code <= 369) ||
           (code >= 390 && code <= 399) || code == 480 || code == 481 || code == 1005;
}

DxfGroup DxfGroup::Text(int code, std::string value)
{
    DxfGroup g;
    g.code = code;
    g.kind = DxfValueKind::String;
    g.text = std::move(value);
    return g;
}

DxfGroup DxfGroup::Real(int code, double value)
{
    DxfGroup g;
    g.code = code;
    g.kind = DxfValueKind::Real;
    g.real = value;
    return g;
}

DxfGroup DxfGroup::Int(int code, std::int64_t value)
{
    DxfGroup g;
    g.code = code;
    g.kind = DxfKindOfCode(code);
    if (g.kind == DxfValueKind::Real || g.kind == DxfValueKind::String ||
        g.kind == DxfValueKind::Binary)
        g.kind = DxfValueKind::Int32;
    g.integer = value;
    return g;
}

DxfGroup DxfGroup::Bytes(int code, std::string bytes)
{
    DxfGroup g;
    g.code = code;
    g.kind = DxfValueKind::Binary;
    g.text = std::move(bytes);
    return g;
}

std::uint64_t ParseDxfHandle(std::string_view text) noexcept
{
    std::uint64_t value = 0;
    int digits = 0;
    for (char c : text)
    {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else if (c == ' ' || c == '\t')
            continue;
        else
            return 0;
        if (++digits > 16)
            return 0;
        value = value << 4 | static_cast<std::uint64_t>(d);
    }
    return value;
}

std::string FormatDxfHandle(std::uint64_t handle)
{
    // Upper-case hexadecimal without leading zeros, "0" for none: what %llX
    // gives, without the formatting machinery a DWG's every reference
    // would go through.
    char buffer[16];
    char* end = buffer + sizeof buffer;
    char* p = end;
    do
    {
        *--p = "0123456789ABCDEF"[handle & 0xF];
        handle >>= 4;
    } while (handle != 0);
    return std::string(p, end);
}
