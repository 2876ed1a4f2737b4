#pragma once
// The writing of a cell style of the table objects of R2010 on from the
// groups a DXF file nests it in (those DwgCellStyle's reading gives): the
// mirror of ReadDwgCellStyle.

#include <cstdint>
#include <vector>

class DwgObjectFieldsOut;

// Writes the cell style from the groups at the cursor, its
// TABLEFORMAT_BEGIN to its TABLEFORMAT_END; the handles it names (its text
// style, then its borders' linetypes, where it holds data) go into
// handles, for the handle stream behind the object's own data.
void WriteDwgCellStyle(DwgObjectFieldsOut& fields, std::vector<std::uint64_t>& handles);
