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
