#pragma once
// A table cell's borders in the DWG's order (top, right, bottom, left): the
// override bits of each one's colour, line weight and visibility, and the
// group codes a DXF file gives them (by their line weights' codes).

#include <cstdint>

struct DwgTableBorder
{
    std::uint32_t color, weight, visible;
    int colorCode, weightCode, visibleCode;
};

inline constexpr DwgTableBorder kDwgTableBorders[] = {
    {0x40, 0x400, 0x4000, 69, 279, 289},
    {0x80, 0x800, 0x8000, 65, 275, 285},
    {0x100, 0x1000, 0x10000, 66, 276, 286},
    {0x200, 0x2000, 0x20000, 68, 278, 288},
};
