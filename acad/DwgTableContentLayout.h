#pragma once
// The table content a table of R2010 on holds (the table content object's
// fields, without its common data): its columns, its rows with their
// cells and their contents, the table's cell style and its merged ranges;
// and the value every release's cells give, as a DXF file nests it.

#include "acad/DwgCellStyle.h"
#include "acad/DxfGroup.h"

#include <cstdint>
#include <string>
#include <vector>

class DwgObjectFields;

struct DwgCellContent
{
    enum Type : std::int32_t
    {
        kValue = 1,
        kField = 2,
        kBlock = 4
    };
    std::int32_t type = 0;
    std::vector<DxfGroup> value; // a value's groups, from its 301 to its 304
    std::uint64_t handle = 0;    // the field's or the block's
    struct Attribute
    {
        std::uint64_t definition;
        std::string text;
    };
    std::vector<Attribute> attributes;
    bool hasFormat = false;
    DwgCellStyle format;
    std::uint64_t formatTextStyle = 0;
};

struct DwgTableCell
{
    std::int32_t state = 0;
    std::vector<DwgCellContent> contents;
    DwgCellStyle style;
    std::uint64_t textStyle = 0;
    std::int32_t styleId = 0;
};

// A column, or a row with its cells.
struct DwgTableLine
{
    DwgCellStyle style;
    std::uint64_t textStyle = 0;
    std::int32_t styleId = 0;
    double size = 0; // width or height
    std::vector<DwgTableCell> cells;
};

struct DwgMergedRange
{
    std::int32_t top, left, bottom, right;
};

struct DwgTableContent
{
    std::vector<DwgTableLine> columns, rows;
    DwgCellStyle table;
    std::uint64_t tableTextStyle = 0;
    std::vector<DwgMergedRange> merged;
    std::uint64_t style = 0;
};

// Reads the content with its handles, which stand in its order.
[[nodiscard]] DwgTableContent ReadDwgTableContent(DwgObjectFields& fields);
// A cell's value (R2007 on), added to the fields' groups as a DXF file
// nests it.
void ReadDwgCellValue(DwgObjectFields& fields);

// The older form's groups a DXF file gives of the content: the table's
// overrides of its style (93 to 96 and the values they flag), and the
// cells, row by row.
void AddDwgTableOverrides(DwgObjectFields& fields, const DwgTableContent& content);
void AddDwgTableCells(DwgObjectFields& fields, const DwgTableContent& content);
