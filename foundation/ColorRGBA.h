#pragma once
// The packed 32-bit colour: red in the low byte, then green, blue, and alpha
// in the high byte, so that the low 24 bits read as a COLORREF.

#include <windows.h>

#include <cstdint>

class ColorRGBA
{
public:
    constexpr ColorRGBA() noexcept = default;
    constexpr explicit ColorRGBA(std::uint32_t value) noexcept : m_value(value) {}

    constexpr bool operator==(const ColorRGBA&) const noexcept = default;

    // Packs the low 8 bits of each channel.
    [[nodiscard]] static constexpr ColorRGBA FromBytes(unsigned red, unsigned green, unsigned blue,
                                                       unsigned alpha) noexcept
    {
        return ColorRGBA((red & 0xFFu) | (green & 0xFFu) << 8 | (blue & 0xFFu) << 16 |
                         (alpha & 0xFFu) << 24);
    }
    // Each channel times 255, truncated towards zero (0.999 gives 254).
    [[nodiscard]] static ColorRGBA FromFloats(float red, float green, float blue,
                                              float alpha) noexcept;

    constexpr void Set(std::uint32_t value) noexcept { m_value = value; }
    [[nodiscard]] constexpr std::uint32_t GetValue() const noexcept { return m_value; }
    [[nodiscard]] constexpr COLORREF ToCOLORREF() const noexcept { return m_value & 0xFFFFFFu; }

    [[nodiscard]] constexpr unsigned Red() const noexcept { return m_value & 0xFFu; }
    [[nodiscard]] constexpr unsigned Green() const noexcept { return m_value >> 8 & 0xFFu; }
    [[nodiscard]] constexpr unsigned Blue() const noexcept { return m_value >> 16 & 0xFFu; }
    [[nodiscard]] constexpr unsigned Alpha() const noexcept { return m_value >> 24; }

private:
    std::uint32_t m_value = 0;
};
