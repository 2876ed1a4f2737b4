#pragma once
// The sample office's floor-and-wall items ("KestrinFloorAndWallItems"): the
// plan's walls in the transparent, solid and 2D variants.

#include "tests/support/FloorAndWallRecordWriter.h"

namespace kstsample
{

[[nodiscard]] kst::testdoc::FloorAndWallRecordWriter OfficeFloorAndWalls(int formatVersion);

} // namespace kstsample
