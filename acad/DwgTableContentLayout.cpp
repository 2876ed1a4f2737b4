// The table content of the tables of R2010 on, and the cells' values of
// R2007 on.

#include "acad/DwgTableContentLayout.h"

#include "acad/DwgObjectFields.h"
#include "acad/DwgReadError.h"
#include "acad/DwgText.h"

#include <cstring>

namespace
{
using F = DwgObjectFields;

// A text value of R2007 on: its byte count and its UTF-16 characters,
// ended by a 0, in the data.
std::string Utf16Value(F& f)
{
    DwgBitReader& r = f.r();
    const std::int32_t size = f.count(r.BL(), 8);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    r.bytes(bytes.data(), bytes.size());
    std::size_t units = bytes.size() / 2;
    while (units > 0 && (bytes[2 * units - 2] | bytes[2 * units - 1]) == 0)
        --units;
    return DwgUtf16LeToUtf8(bytes.data(), units);
}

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
    DwgBitReader& r = f.r();
    f.string(301, "CELL_VALUE");
    const std::int32_t flags = r.BL();
    f.integer(93, flags);
    const std::int32_t type = r.BL();
    f.integer(90, type);
    // A value of the general kind holds no data of its own.
    if (!(flags & 0x1))
        switch (type)
        {
        case 0:
            (void)r.BL();
            break;
        case 1:
            f.integer(91, r.BL());
            break;
        case 2:
            f.real(140, r.BD());
            break;
        case 4:
            f.string(1, f.r2007() ? Utf16Value(f) : f.text());
            break;
        case 8:
        case 16:
        case 32:
        {
            // A date's 64-bit value, or a point's two or three reals.
            const std::int32_t size = f.count(r.BL(), 8);
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
            r.bytes(bytes.data(), bytes.size());
            if (type == 8)
            {
                f.integer(92, size);
                std::string hex;
                for (std::uint8_t b : bytes)
                    hex += "0123456789ABCDEF"[b >> 4], hex += "0123456789ABCDEF"[b & 15];
                f.string(310, std::move(hex));
            }
            else
            {
                const std::size_t n = type == 16 ? 2 : 3;
                if (bytes.size() != n * 8)
                    throw DwgReadError("a cell's point of another size");
                double xyz[3] = {};
                for (std::size_t i = 0; i < n; ++i)
                    std::memcpy(&xyz[i], bytes.data() + i * 8, 8);
                f.point(11, AcGePoint3d(xyz[0], xyz[1], xyz[2]));
            }
            break;
        }
        default:
            throw DwgReadError("a cell's value of a kind this reader does not read");
        }
    f.integer(94, r.BL());
    f.string(300, f.text());
    f.string(302, f.text());
    f.string(304, "ACVALUE_END");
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
