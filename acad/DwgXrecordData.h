#pragma once
// An xrecord's data as a DWG file keeps it inside the object: each group a
// raw code and a raw value of the code's kind, low byte first, the mirror of
// the reading's parser of the same bytes.

#include "acad/DxfGroup.h"

#include <cstdint>
#include <span>
#include <vector>

// groups: the data's groups in order, a point's y and z behind its x under
// their own codes. unicode: the texts of R2007 on, UTF-16 after their
// length. Throws std::invalid_argument for a value the format cannot hold.
[[nodiscard]] std::vector<std::uint8_t> DwgXrecordDataBytes(std::span<const DxfGroup* const> groups,
                                                            unsigned codePage, bool unicode);
