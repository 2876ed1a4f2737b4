#include "acad/DwgColorWord.h"

#include "acad/DwgBitWriter.h"
#include "acad/DwgObjectFields.h"

DwgColorWord ReadDwgColorWord(DwgObjectFields& f)
{
    DwgBitReader& r = f.r();
    const std::int16_t index = r.BS();
    const auto word = static_cast<std::uint32_t>(r.BL());
    const std::uint8_t flags = r.RC();
    // The names a colour book gives it, which the DXF's index leaves out.
    if (flags & 1)
        (void)f.text();
    if (flags & 2)
        (void)f.text();
    DwgColorWord color;
    switch (word >> 24)
    {
    case 0xC0:
        color.index = 256;
        break;
    case 0xC1:
        color.index = 0;
        break;
    case 0xC2:
        color.rgb = static_cast<std::int32_t>(word & 0xFFFFFF);
        color.index = AcCmEntityColor::lookUpACI(static_cast<std::uint8_t>(word >> 16),
                                                 static_cast<std::uint8_t>(word >> 8),
                                                 static_cast<std::uint8_t>(word));
        break;
    case 0xC3:
        color.index = static_cast<std::int16_t>(word & 0xFF);
        break;
    case 0xC8:
        color.index = 257;
        break;
    default:
        color.index = index;
        break;
    }
    return color;
}

void WriteDwgColorWord(DwgBitWriter& w, std::int16_t index)
{
    std::uint32_t word = 0xC3000000u | static_cast<std::uint32_t>(index & 0xFF);
    if (index == 256)
        word = 0xC0000000u;
    else if (index == 0)
        word = 0xC1000000u;
    else if (index == 257)
        word = 0xC8000000u;
    w.BS(index);
    w.BL(static_cast<std::int32_t>(word));
    w.RC(0); // no colour book's names
}
