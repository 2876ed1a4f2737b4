#pragma once
// The kinds of dimension as a DXF file's 70 gives them in its low bits,
// which the DWG reading and writing of dimensions share.

#include <cstdint>

enum DwgDimensionKind : std::int16_t
{
    kRotated = 0,
    kAligned = 1,
    kAngular2Line = 2,
    kDiameter = 3,
    kRadius = 4,
    kAngular3Point = 5,
    kOrdinate = 6,
};
