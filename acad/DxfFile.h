#pragma once
// Whole-file reading and writing for the kit's file formats.

#include "acad/AcadStatus.h"

#include <string>

// eFileNotFound when the file cannot be opened, eFileAccessErr when it cannot
// be read whole or is larger than the kit reads (2 GB).
[[nodiscard]] Acad::ErrorStatus ReadWholeFile(const char* path, std::string& bytes);
// eFileAccessErr when the file cannot be made or written whole.
[[nodiscard]] Acad::ErrorStatus WriteWholeFile(const char* path, const std::string& bytes);
