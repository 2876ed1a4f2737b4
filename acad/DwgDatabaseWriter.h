#pragma once
// Writes a database as a DWG file: every object in a sound order (the
// tables and their records, the blocks with BLOCK, their entities and
// their followers and ENDBLK, then the objects section's), each from the
// groups its class writes and the links the file keeps (owner, entity mode,
// the entity chain or the owned lists, first and last followers, SEQEND),
// through its type's writer; the header variables, classes and preview
// around them, in the linear file of R13 to R2000 or the paged one of
// R2004. An object without a writer, or whose writing fails, is written
// from the bits it was read from when the drawing was read from a file of
// the same object form, and otherwise left out and logged.

#include "acad/AcDb.h"
#include "acad/AcadStatus.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class AcDbDatabase;

struct DwgWriteReport
{
    std::size_t written = 0;
    std::size_t keptAsRead = 0; // written from the bits they were read from
    std::size_t leftOut = 0;
};

// eDwgNotSupported for a version other than AC1012, AC1014, AC1015 and
// AC1018; eInvalidInput when the file cannot hold the drawing.
[[nodiscard]] Acad::ErrorStatus WriteDatabaseAsDwg(const AcDbDatabase& database,
                                                   AcDb::AcDbDwgVersion version,
                                                   std::vector<std::uint8_t>& bytes,
                                                   DwgWriteReport* report = nullptr);
