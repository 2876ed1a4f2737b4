#pragma once
// A value as table cells and fields hold it (a long, a double, a text, a
// date, a point, an object): its kind and data, and from R2007 its flags,
// unit, format and text, as the groups a DXF file nests it in: from its
// 93 (R2007 on) or its 90 to its 304 (R2007 on).

#include "acad/AcGe.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class DwgObjectFields;
class DwgObjectFieldsOut;

// Reads a value into the fields' groups. objects: where a value of an
// object gets its handle (a 330 of "0" at that place in the groups), which
// the handle stream gives after the object's other fields; null where the
// object's values hold none.
void ReadDwgValue(DwgObjectFields& fields, std::vector<std::size_t>* objects = nullptr);

// A value's fields as its groups give them, for writing.
struct DwgValueFields
{
    std::int32_t flags = 0; // R2007 on
    std::int32_t type = 0;
    std::int32_t integer = 0;
    double real = 0;
    std::string text;
    std::vector<std::uint8_t> bytes; // a date's
    AcGePoint3d point;
    std::uint64_t object = 0;
    // R2007 on.
    std::int32_t units = 0;
    std::string format, display;
};

// Takes the value whose groups stand at the cursor, in their order.
[[nodiscard]] DwgValueFields TakeDwgValue(DwgObjectFieldsOut& fields);
// Writes its data; a file of a release before R2007 loses its flags,
// unit, format and text. An object's handle is the caller's to write, in
// the handle stream's order.
void WriteDwgValue(DwgObjectFieldsOut& fields, const DwgValueFields& value);
