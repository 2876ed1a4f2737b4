#pragma once
// The regions, solids and bodies of a drawing of 2013 on keep their
// modeller's data in the drawing's data storage (a DXF file's ACDSDATA
// section, a DWG file's AcDsPrototype_1b), by their handles, in its binary
// form. Each such shape is given the text form that files of the releases
// before 2013 hold in the entity itself, so that a save in such a release
// keeps the shape.

#include <cstdint>
#include <string>
#include <vector>

class AcDbDatabase;
struct AcDbRawSection;

// One shape's data: its entity's handle and its binary modeller data.
struct DataStorageShape
{
    std::uint64_t handle = 0;
    std::string data;
};

// The shapes' data of a DXF file's ACDSDATA section (its records of
// "ASM_Data" with the entity's handle, 320, and the data's size, 94, whose
// chunks, 310, make up that size).
[[nodiscard]] std::vector<DataStorageShape> DataStorageShapesOfDxf(const AcDbRawSection& section);

// Each shape's text into its entity, one the database holds under the handle
// with the id of stored data and no text of its own. Data whose text is not
// known leaves its entity without: a save before 2013 leaves that entity out
// and says so.
void GiveStoredShapesTheirText(AcDbDatabase& database, const std::vector<DataStorageShape>& shapes);
