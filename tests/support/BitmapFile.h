#pragma once
// Pictures the tests leave for a person to look at, as bitmap files.

#include <filesystem>

namespace kst::testdoc
{

// Writes width x height pixels of 32 bits, top row first, as a bitmap file;
// whether the whole file was written.
[[nodiscard]] bool WriteBitmapFile(const std::filesystem::path& path, int width, int height,
                                   const void* pixels);

} // namespace kst::testdoc
