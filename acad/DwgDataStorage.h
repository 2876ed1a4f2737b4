#pragma once
// The data storage of a DWG file of 2013 on (its AcDb:AcDsPrototype_1b
// section, a byte stream): file segments found through the segment index,
// and the data index's records, each a byte array by its entity's handle,
// stored in a data segment or, when large, in the pages of a blob. What
// the kit takes of it is the modeller's data of the regions, solids and
// bodies.

#include "acad/DataStorageShapes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The records holding the modeller's binary data, in the data index's
// order. Throws DwgReadError where the stream does not hold what its header
// and indexes say (an offset, size or count outside it).
[[nodiscard]] std::vector<DataStorageShape> DwgDataStorageShapes(const std::uint8_t* data,
                                                                 std::size_t size);
