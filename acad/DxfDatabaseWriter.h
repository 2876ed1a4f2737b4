#pragma once
// Writes a database as a DXF file (ASCII or binary) of a version, and as a
// DXB file.

#include "acad/AcDb.h"
#include "acad/AcadStatus.h"

#include <string>

class AcDbDatabase;

// precision -1 writes binary DXF; 0 to 16 the significant digits of reals.
[[nodiscard]] Acad::ErrorStatus WriteDatabaseAsDxf(const AcDbDatabase& database, std::string& bytes,
                                                   int precision, AcDb::AcDbDwgVersion version,
                                                   bool saveThumbnailImage);
[[nodiscard]] Acad::ErrorStatus WriteDatabaseAsDxb(const AcDbDatabase& database,
                                                   std::string& bytes);
