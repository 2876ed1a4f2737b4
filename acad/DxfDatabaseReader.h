#pragma once
// Builds a database from the groups of a DXF file (ASCII or binary): the
// header variables, the tables and their records, the blocks, the entities
// of model and paper space with their vertices and attributes, the objects,
// and every other section as it stands.

#include "acad/AcadStatus.h"

#include <string_view>

class AcDbDatabase;

// eOk when the whole file was read. On a fault (a group that cannot be read,
// groups out of order, a file that ends inside a section) the status says so
// and the database keeps what was read before it.
[[nodiscard]] Acad::ErrorStatus ReadDxfIntoDatabase(AcDbDatabase& database, std::string_view bytes);
