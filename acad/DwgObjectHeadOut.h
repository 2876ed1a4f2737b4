#pragma once
// The common data of an object to be written, from the groups its class
// writes (or its reading gave): handle, reactors, extension dictionary and
// owner, an entity's layer, linetype, colour, line weight, scale and
// visibility, and its extended data in the file's raw form. The mirror of
// DwgObjectHead's groups; the links a file keeps (entity mode, chain) come
// from the record.

#include "acad/DwgObjectEncoder.h"
#include "acad/DwgObjectRecord.h"

#include <cstddef>

class AcDbDatabase;

struct DwgObjectGroupsOut
{
    DwgObjectHeadValues head;
    // The type's own groups: [ownBegin, ownEnd) of the record's.
    std::size_t ownBegin = 0;
    std::size_t ownEnd = 0;
};

// database: where records named by name are looked up (may be null when
// the record names them by handle). Throws std::invalid_argument for
// extended data the format cannot hold.
[[nodiscard]] DwgObjectGroupsOut DwgSplitObjectGroups(const DwgObjectRecord& record,
                                                      const AcDbDatabase* database,
                                                      AcDb::AcDbDwgVersion version,
                                                      unsigned codePage);
