#include "acad/DwgPackedColor.h"

std::int32_t PackedDwgColor(const AcCmColor& c) noexcept
{
    std::uint32_t value = 0;
    if (c.isByLayer())
        value = 0xC0000000u;
    else if (c.isByBlock())
        value = 0xC1000000u;
    else if (c.isByColor())
        value = 0xC2000000u | (std::uint32_t(c.red()) << 16) | (std::uint32_t(c.green()) << 8) |
                c.blue();
    else
        value = 0xC3000000u | std::uint32_t(c.colorIndex() & 0xFF);
    return static_cast<std::int32_t>(value);
}

AcCmColor UnpackedDwgColor(std::int32_t value) noexcept
{
    const auto v = static_cast<std::uint32_t>(value);
    AcCmColor c;
    switch (v >> 24)
    {
    case 0xC0:
        c.setColorIndex(256);
        break;
    case 0xC1:
        c.setColorIndex(0);
        break;
    case 0xC2:
        c.setRGB(static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                 static_cast<std::uint8_t>(v));
        break;
    case 0xC3:
        c.setColorIndex(static_cast<std::int16_t>(v & 0xFF));
        break;
    default:
        c.setColorIndex(static_cast<std::int16_t>(v & 0xFFFF));
        break;
    }
    return c;
}
