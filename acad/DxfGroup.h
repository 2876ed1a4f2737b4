#pragma once
// One DXF group: a group code and its value. The value's kind follows from the
// code alone (the DXF reference's table of group code ranges), so ASCII and
// binary files read into the same groups and write back from them.

#include <cstdint>
#include <string>
#include <string_view>

enum class DxfValueKind : std::uint8_t
{
    String, // text, names, handles
    Real,   // 64-bit floating point
    Int16,  // 16-bit integer
    Int32,  // 32-bit integer
    Int64,  // 64-bit integer
    Bool,   // one byte in binary files
    Binary, // a chunk of bytes, hexadecimal in ASCII files
};

// The kind of value a group code carries.
[[nodiscard]] DxfValueKind DxfKindOfCode(int code) noexcept;

// True for the codes whose value is a handle (written in hexadecimal).
[[nodiscard]] bool DxfIsHandleCode(int code) noexcept;

struct DxfGroup
{
    // Kept small: a large drawing holds millions of groups.
    std::int16_t code = 0;
    DxfValueKind kind = DxfValueKind::String;
    union
    {
        double real = 0.0;    // kind Real
        std::int64_t integer; // the integer kinds
    };
    // Text (UTF-8 once read) or the bytes of a binary chunk.
    std::string text;

    DxfGroup() = default;
    static DxfGroup Text(int code, std::string value);
    static DxfGroup Real(int code, double value);
    static DxfGroup Int(int code, std::int64_t value);
    static DxfGroup Bytes(int code, std::string bytes);

    [[nodiscard]] bool IsText() const noexcept { return kind == DxfValueKind::String; }
    [[nodiscard]] bool IsNumber() const noexcept
    {
        return kind != DxfValueKind::String && kind != DxfValueKind::Binary;
    }
    [[nodiscard]] double AsReal() const noexcept
    {
        return kind == DxfValueKind::Real ? real : static_cast<double>(integer);
    }
    [[nodiscard]] std::int64_t AsInt() const noexcept
    {
        return kind == DxfValueKind::Real ? static_cast<std::int64_t>(real) : integer;
    }
    [[nodiscard]] bool Is(int c, std::string_view value) const noexcept
    {
        return code == c && kind == DxfValueKind::String && text == value;
    }
};

// Handles are hexadecimal texts of up to 16 digits; 0 for a text that is not one.
[[nodiscard]] std::uint64_t ParseDxfHandle(std::string_view text) noexcept;
[[nodiscard]] std::string FormatDxfHandle(std::uint64_t handle);
