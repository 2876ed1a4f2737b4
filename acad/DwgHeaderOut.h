#pragma once
// The header variables of a DWG file being written, from the database: the
// variables it keeps as a DXF header gives them, the records they name by
// name looked up for their handles, and what a DWG header holds beyond a
// DXF one (the tables' control objects, the dictionaries, the spaces and
// the linetypes by layer, by block and continuous) from the database's
// objects. The mirror of how the reader fills the database from the header.

#include "acad/AcDb.h"
#include "acad/DwgHeaderR13.h"

#include <cstdint>

class AcDbDatabase;

// The Windows code page a file of the version keeps its texts in.
[[nodiscard]] unsigned DwgFileCodePage(const AcDbDatabase& database, AcDb::AcDbDwgVersion version);

// seed: the next handle no object of the file holds.
[[nodiscard]] DwgHeaderR13 DwgHeaderOf(const AcDbDatabase& database, AcDb::AcDbDwgVersion version,
                                       std::uint64_t seed);
