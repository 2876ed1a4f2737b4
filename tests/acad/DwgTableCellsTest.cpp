// The older form's cells and overrides of a table of R2010 on, from table
// content the samples do not hold: a field's cell merged over its row, a
// block with its attributes, a text style and colour of a content's own,
// rows' overrides of their kinds, and a table that flows up.
#include "acad/DwgBitReader.h"
#include "acad/DwgInFiler.h"
#include "acad/DwgObjectFields.h"
#include "acad/DwgObjectHead.h"
#include "acad/DwgTableContentLayout.h"
#include "tests/acad/DwgWrittenObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using G = DxfGroup;

struct OlderForm
{
    std::vector<DxfGroup> overrides, cells;
};

OlderForm Groups(const DwgTableContent& content)
{
    const std::uint8_t none = 0;
    DwgBitReader r(&none, 0, AcDb::kDHL_1032);
    DwgInFiler in(r);
    DwgObjectRecord record;
    DwgObjectHead head(record);
    DwgObjectFields f(in, record, head);
    OlderForm form;
    AddDwgTableOverrides(f, content);
    form.overrides = record.groups;
    record.groups.clear();
    AddDwgTableCells(f, content);
    form.cells = record.groups;
    return form;
}

DwgCellStyle WithData(std::int32_t overrides)
{
    DwgCellStyle s;
    s.hasData = true;
    s.overrides = overrides;
    return s;
}

// A value's groups: a text's (type 4) where text is not empty.
std::vector<DxfGroup> Value(std::int32_t flags, std::int32_t type, const std::string& text = "")
{
    std::vector<DxfGroup> value = {G::Text(301, "CELL_VALUE"), G::Int(93, flags), G::Int(90, type)};
    if (!text.empty())
        value.push_back(G::Text(1, text));
    for (const G& g :
         {G::Int(94, 0), G::Text(300, ""), G::Text(302, text), G::Text(304, "ACVALUE_END")})
        value.push_back(g);
    return value;
}

// A cell's groups up to its rotation.
struct Head
{
    std::int32_t type = 1, edges = 0, merged = 0, fit = 0, width = 1, flags = 0;
};

std::vector<DxfGroup> CellHead(const Head& h)
{
    return {G::Int(171, h.type), G::Int(172, h.edges), G::Int(173, h.merged),
            G::Int(174, h.fit),  G::Int(175, h.width), G::Int(176, 1),
            G::Int(91, h.flags), G::Int(178, 0),       G::Real(145, 0)};
}

// A title row of a field merged over both columns (its row's alignment and
// content colour its kind's overrides), and a data row of a block with an
// attribute and a text of a text style and colour of its own.
DwgTableContent TwoByTwo()
{
    DwgTableContent c;
    c.columns.resize(2);
    c.rows.resize(2);
    DwgTableLine& title = c.rows[0];
    title.styleId = 1;
    title.style = WithData(0x10 | 0x20);
    title.style.alignment = 2;
    title.style.color.index = 3;
    title.cells.resize(2);
    DwgCellContent field;
    field.type = DwgCellContent::kField;
    field.handle = 0x900;
    title.cells[0].contents.push_back(field);
    c.merged.push_back({0, 0, 0, 1});

    // Its top border of a colour and weight of its own.
    title.style.borders[0] = {0x2 | 0x8, 30, true, {5, -1}};

    DwgTableLine& data = c.rows[1];
    data.styleId = 3;
    // The data rows' right border made invisible.
    data.style = WithData(0);
    data.style.borders[5] = {0x10, -2, false, {}};
    data.cells.resize(2);
    DwgCellContent block;
    block.type = DwgCellContent::kBlock;
    block.handle = 0x570;
    block.attributes.push_back({0x910, "X-1"});
    block.hasFormat = true;
    block.format.formatOverrides = 0x8 | 0x100;
    block.format.propertyFlags = 0x100;
    block.format.blockScale = 0.25;
    data.cells[0].contents.push_back(block);
    DwgCellContent text;
    text.type = DwgCellContent::kValue;
    text.value = {G::Text(301, "CELL_VALUE"),
                  G::Int(93, 6),
                  G::Int(90, 4),
                  G::Text(1, "Chair"),
                  G::Int(94, 0),
                  G::Text(300, ""),
                  G::Text(302, "Chair"),
                  G::Text(304, "ACVALUE_END")};
    text.hasFormat = true;
    text.format.formatOverrides = 0x1 | 0x20 | 0x40;
    text.format.color.index = 5;
    text.formatTextStyle = 0x11;
    data.cells[1].contents.push_back(text);
    return c;
}

TEST(DwgTableCells, RowsOverridesAreTheirKindsInTheTable)
{
    const OlderForm form = Groups(TwoByTwo());
    // The title's content colour (0x20) and alignment (0x4000); its top
    // border's colour and weight (the first of eighteen bits), the data's
    // right border's visibility (the data's sixth).
    const std::vector<DxfGroup> expected = {G::Int(93, 0x20 | 0x4000),
                                            G::Int(94, 0x1),
                                            G::Int(95, 0x1),
                                            G::Int(96, 1 << 17),
                                            G::Int(64, 3),
                                            G::Int(170, 2),
                                            G::Int(64, 5),
                                            G::Int(274, 30),
                                            G::Int(289, 0)};
    EXPECT_EQ(DwgGroupsDifference(expected, form.overrides), "");
}

TEST(DwgTableCells, CellsAreGivenRowByRowInTheOlderForm)
{
    const OlderForm form = Groups(TwoByTwo());
    std::vector<DxfGroup> expected;
    auto add = [&](std::vector<DxfGroup> groups)
    { expected.insert(expected.end(), groups.begin(), groups.end()); };
    // The field, merged over two columns, and the cell merged into it.
    add(CellHead({.width = 2}));
    add({G::Text(344, "900"), G::Int(92, 0)});
    add(Value(7, 0));
    add(CellHead({.merged = 1}));
    add({G::Int(92, 0)});
    add(Value(7, 0));
    // The block, fitted to its cell, with its attribute.
    add(CellHead({.type = 2, .fit = 1}));
    add({G::Text(340, "570"), G::Real(144, 0.25), G::Int(179, 1), G::Text(331, "910"),
         G::Text(300, "X-1"), G::Int(92, 0)});
    add(Value(1, 4));
    // The text: its kind of value (0x40000), colour (0x8) and style (0x10).
    add(CellHead({.flags = 0x40000 | 0x8 | 0x10}));
    add({G::Int(64, 5), G::Text(7, "11"), G::Int(92, 0)});
    add(Value(6, 4, "Chair"));
    EXPECT_EQ(DwgGroupsDifference(expected, form.cells), "");
}

// A cell's borders: those whose weight, colour or visibility it overrides,
// by their edges (the right one at 0x20), their values right, bottom,
// left, top; visibility given only for an invisible border.
TEST(DwgTableCells, BordersAreTheOverriddenEdges)
{
    DwgTableContent c;
    c.columns.resize(1);
    c.rows.resize(1);
    c.rows[0].cells.resize(1);
    DwgCellStyle& s = c.rows[0].cells[0].style;
    s = WithData(0);
    s.borderEdges = 0x1 | 0x20 | 0x4 | 0x2;
    s.borders[0] = {0x2 | 0x8, 40, true, {63, -1}};  // top: weight and colour
    s.borders[5] = {0x10, -2, false, {0, -1}};       // right: invisible
    s.borders[2] = {0x1 | 0x4 | 0x20, 50, true, {}}; // bottom: only what the older form lacks
    s.borders[1] = {0x2, 70, true, {}};              // inside: no edge of a cell's
    const OlderForm form = Groups(c);
    std::vector<DxfGroup> expected = CellHead({.edges = 1 | 2, .flags = 0x40 | 0x400 | 0x8000});
    for (const G& g : {G::Int(285, 1), G::Int(279, 40), G::Int(69, 63), G::Int(92, 0)})
        expected.push_back(g);
    std::vector<DxfGroup> cell(form.cells.begin(), form.cells.begin() + 13);
    EXPECT_EQ(DwgGroupsDifference(expected, cell), "");
}
} // namespace
