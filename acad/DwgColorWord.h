#pragma once
// The colours of the table objects and of visual styles, which stand with
// their colour word in every release (the form R2004 gives every colour):
// the index a DXF file gives them (0 by block, 256 by layer, 257 none, a
// true colour's nearest index) and the true colour's red, green and blue.

#include <cstdint>

class DwgBitWriter;
class DwgObjectFields;

struct DwgColorWord
{
    std::int16_t index = 256;
    std::int32_t rgb = -1; // 0xRRGGBB of a true colour, -1 for none
};

[[nodiscard]] DwgColorWord ReadDwgColorWord(DwgObjectFields& fields);
[[nodiscard]] inline std::int16_t ReadDwgColorWordIndex(DwgObjectFields& fields)
{
    return ReadDwgColorWord(fields).index;
}
// The colour word of the index a DXF file gives (by block, by layer, none
// or an index colour).
void WriteDwgColorWord(DwgBitWriter& w, std::int16_t index);
