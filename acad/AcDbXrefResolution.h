#pragma once
// External references: blocks that name another drawing. Resolving one reads
// that drawing, found through the host services' file search, into a
// database of its own that the block keeps.

#include "acad/AcadStatus.h"

class AcDbDatabase;

// Resolves the external references of the database and, in turn, theirs. A
// drawing that is being resolved further up the chain is not read again, so
// cycles of references end; a reference whose drawing is not found or not
// read stays unresolved, which is not a failure. eNoDatabase without a
// database.
[[nodiscard]] Acad::ErrorStatus acdbResolveCurrentXRefs(AcDbDatabase* database,
                                                        bool useThreadEngine = true,
                                                        bool doNewOnly = false);
