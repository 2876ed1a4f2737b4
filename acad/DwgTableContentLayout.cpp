// The table content of the tables of R2010 on, and the cells' values of
// R2007 on.

#include "acad/DwgTableContentLayout.h"

#include "acad/DwgObjectFields.h"
#include "acad/DwgValue.h"

namespace
{
using F = DwgObjectFields;

// A value read into its groups, taken out of the record's.
std::vector<DxfGroup> ValueGroups(F& f)
{
    std::vector<DxfGroup>& groups = f.record().groups;
    const std::size_t at = groups.size();
    ReadDwgCellValue(f);
    std::vector<DxfGroup> value(std::make_move_iterator(groups.begin() + at),
                                std::make_move_iterator(groups.end()));
    groups.resize(at);
    return value;
}

// A custom data collection: its items' names and values, which the older
// form of a DXF file does not give.
void SkipCustomData(F& f)
{
    DwgBitReader& r = f.r();
    (void)r.BL(); // a custom number
    const std::int32_t items = f.count(r.BL(), 8);
    for (std::int32_t i = 0; i < items; ++i)
    {
        (void)f.text();
        (void)ValueGroups(f);
    }
}

// A cell style the content gives (a column's, row's, cell's or the
// table's), its handles and the id of the table style's cell style it
// overrides.
void CellStyle(F& f, DwgCellStyle& style, std::uint64_t& textStyle)
{
    style = ReadDwgCellStyle(f);
    textStyle = ReadDwgCellStyleHandles(f, style);
}

DwgCellContent Content(F& f)
{
    DwgBitReader& r = f.r();
    DwgCellContent c;
    c.type = r.BL();
    if (c.type == DwgCellContent::kValue)
        c.value = ValueGroups(f);
    else if (c.type == DwgCellContent::kField || c.type == DwgCellContent::kBlock)
        c.handle = f.handle();
    const std::int32_t attributes = f.count(r.BL(), 2);
    for (std::int32_t j = 0; j < attributes; ++j)
    {
        const std::uint64_t definition = f.handle();
        std::string text = f.text();
        (void)r.BL(); // its index, in the order they stand
        c.attributes.push_back({definition, std::move(text)});
    }
    if (r.BS() != 0)
    {
        c.hasFormat = true;
        ReadDwgContentFormat(f, c.format);
        c.formatTextStyle = f.handle();
    }
    return c;
}

// A cell: its state and custom data, its linked data, its contents, its
// cell style and its content's geometry (which the table's block draws).
DwgTableCell Cell(F& f)
{
    DwgBitReader& r = f.r();
    DwgTableCell cell;
    cell.state = r.BL();
    (void)f.text(); // its tooltip
    SkipCustomData(f);
    if (r.BL() != 0)
    {
        (void)f.handle(); // the data link
        (void)r.BL();     // its rows,
        (void)r.BL();     // columns
        (void)r.BL();
    }
    const std::int32_t contents = f.count(r.BL(), 4);
    for (std::int32_t i = 0; i < contents; ++i)
        cell.contents.push_back(Content(f));
    CellStyle(f, cell.style, cell.textStyle);
    cell.styleId = r.BL();
    if (r.BL() != 0)
    {
        (void)r.BL();
        (void)r.BD();
        (void)r.BD();
        const std::int32_t geometry = r.BL();
        (void)f.handle();
        if (geometry != 0)
        {
            (void)r.BD3(); // to its top left,
            (void)r.BD3(); // its centre
            for (int i = 0; i < 4; ++i)
                (void)r.BD(); // the content's and the cell's width and height
            (void)r.BL();
        }
    }
    return cell;
}
} // namespace

void ReadDwgCellValue(F& f)
{
    f.string(301, "CELL_VALUE");
    ReadDwgValue(f);
}

DwgTableContent ReadDwgTableContent(F& f)
{
    DwgBitReader& r = f.r();
    DwgTableContent content;
    (void)f.text(); // its name
    (void)f.text(); // and description
    const std::int32_t columns = f.count(r.BL(), 8);
    for (std::int32_t i = 0; i < columns; ++i)
    {
        DwgTableLine column;
        (void)f.text(); // its name
        SkipCustomData(f);
        CellStyle(f, column.style, column.textStyle);
        column.styleId = r.BL();
        column.size = r.BD();
        content.columns.push_back(std::move(column));
    }
    const std::int32_t rows = f.count(r.BL(), 8);
    for (std::int32_t i = 0; i < rows; ++i)
    {
        DwgTableLine row;
        const std::int32_t cells = f.count(r.BL(), 8);
        for (std::int32_t j = 0; j < cells; ++j)
            row.cells.push_back(Cell(f));
        SkipCustomData(f);
        CellStyle(f, row.style, row.textStyle);
        row.styleId = r.BL();
        row.size = r.BD();
        content.rows.push_back(std::move(row));
    }
    const std::int32_t fields = f.handleCount(r.BL());
    for (std::int32_t i = 0; i < fields; ++i)
        (void)f.handle();
    CellStyle(f, content.table, content.tableTextStyle);
    const std::int32_t merged = f.count(r.BL(), 8);
    for (std::int32_t i = 0; i < merged; ++i)
    {
        DwgMergedRange m;
        m.top = r.BL();
        m.left = r.BL();
        m.bottom = r.BL();
        m.right = r.BL();
        content.merged.push_back(m);
    }
    content.style = f.handle();
    return content;
}
