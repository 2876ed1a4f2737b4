#include "acad/DwgColorWord.h"

#include "acad/DwgObjectFields.h"

std::int16_t ReadDwgColorWordIndex(DwgObjectFields& f)
{
    if (f.r2004())
        return f.color().colorIndex();
    DwgBitReader& r = f.r();
    const std::int16_t index = r.BS();
    const auto word = static_cast<std::uint32_t>(r.BL());
    const std::uint8_t flags = r.RC();
    // The names a colour book gives it, which the DXF's index leaves out.
    if (flags & 1)
        (void)f.text();
    if (flags & 2)
        (void)f.text();
    AcCmColor color;
    switch (word >> 24)
    {
    case 0xC0:
        return 256;
    case 0xC1:
        return 0;
    case 0xC2:
        color.setRGB(static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8),
                     static_cast<std::uint8_t>(word));
        return color.colorIndex();
    case 0xC3:
        return static_cast<std::int16_t>(word & 0xFF);
    default:
        return index;
    }
}
