#pragma once
// A colour as a DXF file gives it in one 32-bit group (a multileader's and
// its style's colours): the method in the high byte (0xC0 by layer, 0xC1
// by block, 0xC2 red, green and blue in the low bytes, 0xC3 an index in the
// lowest).

#include "acad/AcCmColor.h"

#include <cstdint>

[[nodiscard]] std::int32_t PackedDwgColor(const AcCmColor& color) noexcept;
// The colour of such a group, for the colour field a DWG gives it in; a
// value without a method is taken as an index, as the field's index is.
[[nodiscard]] AcCmColor UnpackedDwgColor(std::int32_t value) noexcept;
