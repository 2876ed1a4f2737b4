#pragma once
// The sample office's 3D model ("Kestrin3D"): box meshes of desks, tables
// and chairs that stretch along x and y, the deltas that size them to the
// plan's furniture, the materials with the wood grain texture, and a link
// reference per piece of furniture in the view cluster that draws it.

#include "tests/support/Model3DWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kstsample
{

// The file that the wood material's colour map names; its bytes are
// embedded in the material, and the same file is written beside the
// document.
inline constexpr const char* kWoodGrainFile = "wood.tga";

[[nodiscard]] kst::testdoc::Model3DRecords OfficeModel3D();

// The wood grain as an uncompressed 24-bit TGA file.
[[nodiscard]] std::vector<std::uint8_t> WoodGrainTga();

// Writes the wood grain file into the folder of the document at path;
// failures throw.
void WriteWoodGrainBeside(const std::wstring& documentPath);

} // namespace kstsample
