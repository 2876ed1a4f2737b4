#pragma once
// A cell style of the table objects of R2010 on (a table style's, and a
// table's for its columns, rows, cells and itself): what the older form's
// rows take of it, its borders as the file lists them, and how many handles
// it names (its text style, then its borders' linetypes, when it holds
// data).

#include "acad/DwgColorWord.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class DwgObjectFields;

struct DwgCellStyle
{
    std::int32_t id = 0;
    std::int32_t type = 0;   // cell, row, column, formatted data or table (1 to 5)
    std::int32_t layout = 0; // how its contents flow: 1 flow, 2 and 4 stacked
    // The properties it overrides of its base style (its own and its
    // content format's), and the auto scale's bit of its flags.
    std::int32_t overrides = 0;
    std::int32_t formatOverrides = 0;
    std::int32_t propertyFlags = 0;
    std::int32_t mergeFlags = 0;
    DwgColorWord background;
    std::int32_t dataType = 0;
    std::int32_t unitType = 0;
    std::string format;
    double rotation = 0;
    double blockScale = 1;
    double height = 0;
    std::int32_t alignment = 0;
    DwgColorWord color;
    std::int16_t marginFlags = 0;
    bool hasMargins = false;
    double margins[6] = {}; // vertical, horizontal, bottom, right, then the spacings
    struct Border
    {
        // What it overrides: 0x2 its line weight, 0x8 colour, 0x10 visibility.
        std::int32_t overrides = 0;
        std::int32_t lineWeight = -2; // by block
        bool visible = true;
        DwgColorWord color{0, -1};
        std::int32_t edge = 0;
        std::int32_t type = 1; // single or double
        double spacing = 0;    // a double line's
    };
    // In the older form's order: top, horizontal inside, bottom, left,
    // vertical inside, right.
    Border borders[6];
    // The edges whose borders it gives (1 top, 0x20 right, 4 bottom, 8
    // left, 2 and 0x10 inside).
    std::int32_t borderEdges = 0;
    // The borders in the file's order, with their edges (0 for an entry
    // that gives none).
    std::vector<Border> listed;
    bool hasData = false;
    int linetypes = 0;
};

[[nodiscard]] DwgCellStyle ReadDwgCellStyle(DwgObjectFields& fields);
// A content format (a cell style's, or a cell content's own), into the
// cell style's fields it shares; its text style is the handle stream's.
void ReadDwgContentFormat(DwgObjectFields& fields, DwgCellStyle& into);
// Reads the handles the cell style names; returns its text style's (0 for
// none), its borders' linetypes into linetypes where given.
std::uint64_t ReadDwgCellStyleHandles(DwgObjectFields& fields, const DwgCellStyle& style,
                                      std::vector<std::uint64_t>* linetypes = nullptr);
// The cell style as a DXF file nests it, from its TABLEFORMAT_BEGIN to its
// TABLEFORMAT_END: its content format, margins and borders with the
// handles it names.
void AddDwgCellStyleGroups(DwgObjectFields& fields, const DwgCellStyle& style,
                           std::uint64_t textStyle, std::span<const std::uint64_t> linetypes);
