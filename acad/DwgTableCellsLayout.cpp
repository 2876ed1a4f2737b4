// The older form of a table's cells and overrides, which a DXF file of
// every release gives, from the table content a table of R2010 on holds:
// a cell's overrides are what its cell style and its first content's
// format override of its row's, a row's what its style overrides of the
// table style's row of its kind.

#include "acad/DwgTableContentLayout.h"

#include "acad/DwgObjectFields.h"

namespace
{
using F = DwgObjectFields;

// Property overrides of a cell style and a content format.
constexpr std::int32_t kAlignment = 0x10, kContentColor = 0x20, kTextStyle = 0x40,
                       kTextHeight = 0x80, kAutoScale = 0x100, kBackground = 0x200,
                       kHorizontalMargins = 0x400 | 0x1000, kVerticalMargins = 0x800 | 0x2000,
                       kValueKind = 0x1 | 0x2, kFlowUp = 0x10000;
// A border's overrides.
constexpr std::int32_t kBorderWeight = 0x2, kBorderColor = 0x8, kBorderVisibility = 0x10;
constexpr std::int16_t kNoColor = 257;

// A cell's edge in the older form (the order of its override bits) with
// its place among a cell style's borders and its groups.
struct Edge
{
    std::int32_t edge;
    int place;
    int colorCode, weightCode, visibleCode;
};
// Top, right, bottom, left; their values stand in a DXF file right,
// bottom, left, top.
constexpr Edge kEdges[] = {
    {1, 0, 69, 279, 289}, {0x20, 5, 65, 275, 285}, {4, 2, 66, 276, 286}, {8, 3, 68, 278, 288}};

struct Merge
{
    bool inside = false; // merged into another cell
    std::int32_t width = 1, height = 1;
};

Merge MergeOf(const DwgTableContent& c, std::int32_t row, std::int32_t column)
{
    Merge m;
    for (const DwgMergedRange& r : c.merged)
        if (row >= r.top && row <= r.bottom && column >= r.left && column <= r.right)
        {
            if (row == r.top && column == r.left)
            {
                m.width = r.right - r.left + 1;
                m.height = r.bottom - r.top + 1;
            }
            else
                m.inside = true;
        }
    return m;
}

void Cell(F& f, const DwgTableContent& content, const DwgTableLine& row, std::int32_t rowAt,
          std::int32_t columnAt)
{
    const DwgTableCell& cell = row.cells[static_cast<std::size_t>(columnAt)];
    const DwgCellContent* first = cell.contents.empty() ? nullptr : &cell.contents.front();
    const bool block = first && first->type == DwgCellContent::kBlock;
    const DwgCellStyle& style = cell.style;
    const std::int32_t own = style.hasData ? style.overrides : 0;
    const DwgCellStyle* format = first && first->hasFormat ? &first->format : nullptr;
    const std::int32_t formatOwn = format ? format->formatOverrides : 0;
    const Merge merge = MergeOf(content, rowAt, columnAt);

    std::uint32_t flags = 0;
    std::vector<DxfGroup> values;
    if (own & kAlignment)
    {
        flags |= 0x1;
        values.push_back(DxfGroup::Int(170, style.alignment));
    }
    if (own & kBackground)
    {
        flags |= 0x2 | 0x4;
        values.push_back(DxfGroup::Int(63, style.background.index));
    }
    if (formatOwn & kContentColor)
    {
        flags |= 0x8;
        values.push_back(DxfGroup::Int(64, format->color.index));
    }
    if (own & kBackground)
        values.push_back(DxfGroup::Int(283, style.background.index == kNoColor));
    if (formatOwn & kTextStyle)
    {
        flags |= 0x10;
        values.push_back(DxfGroup::Text(7, FormatDxfHandle(first->formatTextStyle)));
    }
    if (formatOwn & kTextHeight)
    {
        flags |= 0x20;
        values.push_back(DxfGroup::Real(140, format->height));
    }
    else if (row.style.hasData && (row.style.overrides & kTextHeight))
    {
        flags |= 0x20;
        values.push_back(DxfGroup::Real(140, row.style.height));
    }
    // The borders the cell's style overrides.
    std::int32_t edges = 0; // in the older form's bits: 1 top, 2 right, 4 bottom, 8 left
    std::vector<DxfGroup> borders[4];
    for (std::size_t i = 0; i < 4 && style.hasData; ++i)
    {
        const DwgCellStyle::Border& b = style.borders[kEdges[i].place];
        // Its type, linetype and double lines the older form does not hold.
        if (!(style.borderEdges & kEdges[i].edge) ||
            !(b.overrides & (kBorderWeight | kBorderColor | kBorderVisibility)))
            continue;
        edges |= 1 << i;
        if (b.overrides & kBorderColor)
            flags |= 0x40u << i;
        if (b.overrides & kBorderWeight)
        {
            flags |= 0x400u << i;
            borders[i].push_back(DxfGroup::Int(kEdges[i].weightCode, b.lineWeight));
        }
        if (b.overrides & kBorderColor)
            borders[i].push_back(DxfGroup::Int(kEdges[i].colorCode, b.color.index));
        if (b.overrides & kBorderVisibility)
        {
            flags |= 0x4000u << i;
            // Given, as the older form gives it, only where it is not 0.
            if (!b.visible)
                borders[i].push_back(DxfGroup::Int(kEdges[i].visibleCode, 1));
        }
    }
    for (std::size_t i : {1, 2, 3, 0})
        values.insert(values.end(), borders[i].begin(), borders[i].end());
    if (formatOwn & kValueKind)
        flags |= 0x40000;

    f.integer(171, block ? 2 : 1);
    f.integer(172, edges);
    f.integer(173, merge.inside);
    f.integer(174, block && format && (format->propertyFlags & kAutoScale));
    f.integer(175, merge.width);
    f.integer(176, merge.height);
    f.integer(91, static_cast<std::int32_t>(flags));
    f.integer(178, 0); // no edge is another cell's
    f.real(145, format ? format->rotation : 0.0);
    if (first && first->type == DwgCellContent::kField)
        f.reference(344, first->handle);
    if (block)
    {
        f.reference(340, first->handle);
        f.real(144, format ? format->blockScale : 1.0);
        f.integer(179, static_cast<std::int64_t>(first->attributes.size()));
        for (const DwgCellContent::Attribute& a : first->attributes)
        {
            f.reference(331, a.definition);
            f.string(300, a.text);
        }
    }
    for (DxfGroup& g : values)
        f.add(std::move(g));
    f.integer(92, 0);
    if (first && first->type == DwgCellContent::kValue)
        for (const DxfGroup& g : first->value)
            f.add(g);
    else
    {
        // A cell without a value of its own gives an empty one: a block's of
        // the general kind, a text's of none.
        f.string(301, "CELL_VALUE");
        f.integer(93, block ? 1 : 7);
        f.integer(90, block ? 4 : 0);
        f.integer(94, 0);
        f.string(300, "");
        f.string(302, "");
        f.string(304, "ACVALUE_END");
    }
}

// The first row of a kind: 1 title, 2 header, 3 data.
const DwgTableLine* RowOfKind(const DwgTableContent& c, std::int32_t kind)
{
    for (const DwgTableLine& row : c.rows)
        if (row.styleId == kind)
            return &row;
    return nullptr;
}
} // namespace

void AddDwgTableOverrides(F& f, const DwgTableContent& c)
{
    std::uint32_t flags = 0;
    std::vector<DxfGroup> values;
    const DwgCellStyle& table = c.table;
    const std::int32_t own = table.hasData ? table.overrides : 0;
    if (own & kFlowUp)
    {
        flags |= 0x4;
        values.push_back(DxfGroup::Int(70, (table.mergeFlags & kFlowUp) != 0));
    }
    if (own & kHorizontalMargins)
    {
        flags |= 0x8;
        values.push_back(DxfGroup::Real(40, table.margins[1]));
    }
    if (own & kVerticalMargins)
    {
        flags |= 0x10;
        values.push_back(DxfGroup::Real(41, table.margins[0]));
    }
    // Each kind's values, as a DXF file gives them: data, title, header.
    const DwgTableLine* kinds[3] = {RowOfKind(c, 1), RowOfKind(c, 2), RowOfKind(c, 3)};
    auto rowsOf = [&](std::uint32_t firstBit, std::int32_t property, auto value)
    {
        for (int i : {2, 0, 1})
            if (kinds[i] && kinds[i]->style.hasData &&
                ((kinds[i]->style.overrides | kinds[i]->style.formatOverrides) & property))
            {
                flags |= firstBit << i;
                values.push_back(value(kinds[i]->style));
            }
    };
    rowsOf(0x20, kContentColor,
           [](const DwgCellStyle& s) { return DxfGroup::Int(64, s.color.index); });
    rowsOf(0x100, kBackground,
           [](const DwgCellStyle& s)
           { return DxfGroup::Int(283, s.background.index == kNoColor); });
    rowsOf(0x800, kBackground,
           [](const DwgCellStyle& s) { return DxfGroup::Int(63, s.background.index); });
    rowsOf(0x4000, kAlignment,
           [](const DwgCellStyle& s) { return DxfGroup::Int(170, s.alignment); });
    rowsOf(0x100000, kTextHeight,
           [](const DwgCellStyle& s) { return DxfGroup::Real(140, s.height); });
    // The rows' borders their kinds override: a bit each of the title's,
    // header's and data's six, for their colours, line weights and
    // visibility, the values in the order of the bits.
    struct BorderKind
    {
        std::int32_t property;
        int codes[6];
        DxfGroup (*value)(int code, const DwgCellStyle::Border& b);
    };
    static constexpr BorderKind kBorderKinds[] = {
        {kBorderColor,
         {64, 65, 66, 63, 68, 69},
         [](int code, const DwgCellStyle::Border& b)
         { return DxfGroup::Int(code, b.color.index); }},
        {kBorderWeight,
         {274, 275, 276, 277, 278, 279},
         [](int code, const DwgCellStyle::Border& b) { return DxfGroup::Int(code, b.lineWeight); }},
        {kBorderVisibility,
         {284, 285, 286, 287, 288, 289},
         [](int code, const DwgCellStyle::Border& b) { return DxfGroup::Int(code, b.visible); }},
    };
    std::uint32_t borderFlags[3] = {};
    for (int kind = 0; kind < 3; ++kind)
        for (int row = 0; row < 3; ++row)
        {
            const DwgTableLine* line = kinds[row];
            if (!line || !line->style.hasData)
                continue;
            for (int place = 0; place < 6; ++place)
            {
                const DwgCellStyle::Border& b = line->style.borders[place];
                if (!(b.overrides & kBorderKinds[kind].property))
                    continue;
                borderFlags[kind] |= 1u << (row * 6 + place);
                values.push_back(kBorderKinds[kind].value(kBorderKinds[kind].codes[place], b));
            }
        }
    f.integer(93, static_cast<std::int32_t>(flags));
    for (int kind = 0; kind < 3; ++kind)
        f.integer(94 + kind, static_cast<std::int32_t>(borderFlags[kind]));
    for (DxfGroup& g : values)
        f.add(std::move(g));
}

void AddDwgTableCells(F& f, const DwgTableContent& c)
{
    for (std::size_t i = 0; i < c.rows.size(); ++i)
        for (std::size_t j = 0; j < c.rows[i].cells.size(); ++j)
            Cell(f, c, c.rows[i], static_cast<std::int32_t>(i), static_cast<std::int32_t>(j));
}
