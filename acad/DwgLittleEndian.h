#pragma once
// Little-endian integers at a place in a byte buffer, as the paged file
// stores every fixed field. Callers check the bounds first.

#include <cstddef>
#include <cstdint>
#include <vector>

[[nodiscard]] inline std::uint32_t DwgGet32(const std::uint8_t* p) noexcept
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

[[nodiscard]] inline std::uint64_t DwgGet64(const std::uint8_t* p) noexcept
{
    return DwgGet32(p) | (static_cast<std::uint64_t>(DwgGet32(p + 4)) << 32);
}

inline void DwgPut32(std::uint8_t* p, std::uint32_t value) noexcept
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline void DwgPut64(std::uint8_t* p, std::uint64_t value) noexcept
{
    DwgPut32(p, static_cast<std::uint32_t>(value));
    DwgPut32(p + 4, static_cast<std::uint32_t>(value >> 32));
}

inline void DwgAppend16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void DwgAppend32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    const std::size_t at = out.size();
    out.resize(at + 4);
    DwgPut32(out.data() + at, value);
}

inline void DwgAppend64(std::vector<std::uint8_t>& out, std::uint64_t value)
{
    const std::size_t at = out.size();
    out.resize(at + 8);
    DwgPut64(out.data() + at, value);
}
