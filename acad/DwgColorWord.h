#pragma once
// The colours of the table objects, which stand with their colour word in
// every release (the form R2004 gives every colour), read as the index a
// DXF file gives them (0 by block, 256 by layer, a true colour's nearest).

#include <cstdint>

class DwgObjectFields;

[[nodiscard]] std::int16_t ReadDwgColorWordIndex(DwgObjectFields& fields);
