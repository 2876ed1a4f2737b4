// The table style in DWG, read into the groups a DXF file gives the same
// style: its flow and margins, then the data, title and header rows with
// their text, colours and six borders; from R2010 these from the cell
// styles the style holds. And the cell style map that holds a style's cell
// styles whole, as a DXF file nests them.

#include "acad/DwgCellStyle.h"
#include "acad/DwgColorWord.h"
#include "acad/DwgObjectFields.h"
#include "acad/DwgTypeLayouts.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
using F = DwgObjectFields;

// A row of the older form from its cell style: its text style's group,
// which the handle stream gives, goes at the place returned.
std::size_t CellStyleRow(F& f, const DwgCellStyle& c)
{
    const std::size_t styleAt = f.mark();
    f.real(140, c.height);
    f.integer(170, c.alignment);
    f.integer(62, c.color.index);
    // No background: AutoCAD's DXF gives white, not enabled.
    const bool background = c.background.index != 257;
    f.integer(63, background ? c.background.index : 7);
    f.integer(283, background);
    f.integer(90, c.dataType);
    f.integer(91, c.unitType);
    f.string(1, c.format);
    for (int i = 0; i < 6; ++i)
    {
        f.integer(274 + i, c.borders[i].lineWeight);
        f.integer(284 + i, c.borders[i].visible);
        f.integer(64 + i, c.borders[i].color.index);
    }
    return styleAt;
}

// From R2010 a table style holds cell styles: the table's own, then the
// title's, header's and data's (by their ids 1 to 3). A DXF file gives the
// older form, whose fields the cell styles give: the flow (the table's
// merge flag 0x10000), the margins (the table's) and the rows in the order
// data, title, header. The style holds no flags or suppressed rows the
// reference names: those stay at their defaults.
void CellStyleTableStyle(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbTableStyle");
    f.integer(280, r.RC());
    f.string(3, f.text());
    (void)r.BL(); // unknown
    (void)r.BL(); // the next custom cell style's id
    const DwgCellStyle table = ReadDwgCellStyle(f);
    (void)r.BL();   // its id,
    (void)r.BL();   // its class
    (void)f.text(); // and name
    const std::int32_t count = f.count(r.BL(), 8);
    std::vector<DwgCellStyle> rows;
    for (std::int32_t i = 0; i < count; ++i)
    {
        // The samples give the id before the fields too.
        (void)r.BL();
        DwgCellStyle c = ReadDwgCellStyle(f);
        c.id = r.BL();
        (void)r.BL();   // its class
        (void)f.text(); // its name
        rows.push_back(std::move(c));
    }
    f.integer(70, (table.mergeFlags & 0x10000) != 0);
    if (table.hasMargins)
    {
        f.real(40, table.margins[1]);
        f.real(41, table.margins[0]);
    }
    // The handles in the cell styles' order, rows put in the older order.
    std::vector<std::pair<std::size_t, const DwgCellStyle*>> placed;
    for (std::int32_t id : {3, 1, 2})
        for (const DwgCellStyle& c : rows)
            if (c.id == id)
                placed.emplace_back(CellStyleRow(f, c), &c);
    f.commonHandles();
    (void)f.handle(); // unknown (a hard owner)
    (void)ReadDwgCellStyleHandles(f, table);
    std::vector<std::pair<std::size_t, std::uint64_t>> styles;
    for (const DwgCellStyle& c : rows)
    {
        const std::uint64_t style = ReadDwgCellStyleHandles(f, c);
        for (const auto& [at, row] : placed)
            if (row == &c)
                styles.emplace_back(at, style);
    }
    // The later places first, so that the earlier stay true.
    std::sort(styles.begin(), styles.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [at, style] : styles)
        f.insert(at, DxfGroup::Text(7, FormatDxfHandle(style)));
    if (!styles.empty())
        f.record().handleNames.push_back(7);
}

void TableStyle(F& f)
{
    DwgBitReader& r = f.r();
    if (!f.in().before(AcDb::kDHL_1024))
    {
        CellStyleTableStyle(f);
        return;
    }
    f.marker("AcDbTableStyle");
    f.string(3, f.text());
    f.integer(70, r.BS());
    f.integer(71, r.BS());
    f.real(40, r.BD());
    f.real(41, r.BD());
    f.integer(280, r.B());
    f.integer(281, r.B());
    std::size_t styleAt[3] = {};
    for (std::size_t& at : styleAt)
    {
        at = f.mark();
        f.real(140, r.BD());
        f.integer(170, r.BS());
        f.integer(62, ReadDwgColorWordIndex(f));
        f.integer(63, ReadDwgColorWordIndex(f));
        f.integer(283, r.B());
        // R2007's data type and format stand behind the borders; a DXF
        // file gives them before.
        const std::size_t formatAt = f.mark();
        for (int border = 0; border < 6; ++border)
        {
            f.integer(274 + border, r.BS());
            f.integer(284 + border, r.B());
            f.integer(64 + border, ReadDwgColorWordIndex(f));
        }
        if (f.r2007())
        {
            f.insert(formatAt, DxfGroup::Int(90, r.BL()));
            f.insert(formatAt + 1, DxfGroup::Int(91, r.BL()));
            f.insert(formatAt + 2, DxfGroup::Text(1, f.text()));
        }
    }
    f.commonHandles();
    // Each row's text style, named by its handle; the later rows first so
    // that the earlier places stay true.
    std::uint64_t textStyles[3] = {};
    for (std::uint64_t& h : textStyles)
        h = f.handle();
    for (int row = 2; row >= 0; --row)
        f.insert(styleAt[row], DxfGroup::Text(7, FormatDxfHandle(textStyles[row])));
    f.record().handleNames.push_back(7);
}

// The map a table style names in its extension dictionary (from R2007 on,
// and in the files of older releases AutoCAD saves from those): each cell
// style with its id, class and name behind its fields, its handles in the
// same order.
void CellStyleMap(F& f)
{
    DwgBitReader& r = f.r();
    struct Named
    {
        DwgCellStyle style;
        std::int32_t kind; // data or label
        std::string name;
    };
    f.marker("AcDbCellStyleMap");
    const std::int32_t count = f.count(r.BL(), 8);
    f.integer(90, count);
    std::vector<Named> styles;
    for (std::int32_t i = 0; i < count; ++i)
    {
        Named n{ReadDwgCellStyle(f), 0, {}};
        n.style.id = r.BL();
        n.kind = r.BL();
        n.name = f.text();
        styles.push_back(std::move(n));
    }
    f.commonHandles();
    for (const Named& n : styles)
    {
        std::vector<std::uint64_t> linetypes;
        const std::uint64_t textStyle = ReadDwgCellStyleHandles(f, n.style, &linetypes);
        f.string(300, "CELLSTYLE");
        AddDwgCellStyleGroups(f, n.style, textStyle, linetypes);
        f.string(1, "CELLSTYLE_BEGIN");
        f.integer(90, n.style.id);
        f.integer(91, n.kind);
        f.string(300, n.name);
        f.string(309, "CELLSTYLE_END");
    }
}

constexpr DwgTypeLayout kLayouts[] = {
    {0, "TABLESTYLE", false, &TableStyle},
    {0, "CELLSTYLEMAP", false, &CellStyleMap},
};
} // namespace

std::span<const DwgTypeLayout> DwgTableStyleLayouts() noexcept
{
    return kLayouts;
}
