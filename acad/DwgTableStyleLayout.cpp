// The table style in DWG, read into the groups a DXF file gives the same
// style: its flow and margins, then the data, title and header rows with
// their text, colours and six borders; from R2010 these from the cell
// styles the style holds.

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

// What a row of the older form takes of a cell style of R2010 on, and the
// handles the cell style names (its text style, then its borders'
// linetypes).
struct CellStyle
{
    std::int32_t id = 0;
    std::int32_t mergeFlags = 0;
    DwgColorWord background;
    std::int32_t dataType = 0;
    std::int32_t unitType = 0;
    std::string format;
    double height = 0;
    std::int32_t alignment = 0;
    DwgColorWord color;
    bool hasMargins = false;
    double margins[6] = {}; // vertical, horizontal, bottom, right, then the spacings
    struct Border
    {
        std::int32_t lineWeight = -2; // by block
        bool visible = true;
        DwgColorWord color{0, -1};
    };
    // In the older form's order: top, horizontal inside, bottom, left,
    // vertical inside, right.
    Border borders[6];
    int linetypes = 0;
};

// The older form's place of a border by its edge flag; -1 for none.
int BorderPlace(std::int32_t edge) noexcept
{
    switch (edge)
    {
    case 1:
        return 0;
    case 0x20:
        return 1;
    case 4:
        return 2;
    case 8:
        return 3;
    case 0x10:
        return 4;
    case 2:
        return 5;
    default:
        return -1;
    }
}

CellStyle ReadCellStyle(F& f)
{
    DwgBitReader& r = f.r();
    CellStyle c;
    (void)r.BL(); // its type
    if (r.BS() == 0)
        return c;
    (void)r.BL(); // its overrides
    c.mergeFlags = r.BL();
    c.background = ReadDwgColorWord(f);
    (void)r.BL(); // the content's layout
    // The content's format.
    (void)r.BL(); // its overrides
    (void)r.BL(); // its flags
    c.dataType = r.BL();
    c.unitType = r.BL();
    c.format = f.text();
    (void)r.BD(); // rotation
    (void)r.BD(); // a block's scale
    c.alignment = r.BL();
    c.color = ReadDwgColorWord(f);
    c.height = r.BD();
    if (r.BS() & 1)
    {
        c.hasMargins = true;
        for (double& m : c.margins)
            m = r.BD();
    }
    const std::int32_t borders = f.count(r.BL(), 2);
    for (std::int32_t i = 0; i < borders; ++i)
    {
        const std::int32_t edge = r.BL();
        if (edge == 0)
            continue;
        CellStyle::Border b;
        (void)r.BL(); // its overrides
        (void)r.BL(); // single or double
        b.color = ReadDwgColorWord(f);
        b.lineWeight = r.BL();
        b.visible = r.BL() == 0;
        (void)r.BD(); // a double line's spacing
        ++c.linetypes;
        if (const int at = BorderPlace(edge); at >= 0)
            c.borders[at] = b;
    }
    return c;
}

// A row of the older form from its cell style: its text style's group,
// which the handle stream gives, goes at the place returned.
std::size_t CellStyleRow(F& f, const CellStyle& c)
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
    const CellStyle table = ReadCellStyle(f);
    (void)r.BL();   // its id,
    (void)r.BL();   // its class
    (void)f.text(); // and name
    const std::int32_t count = f.count(r.BL(), 8);
    std::vector<CellStyle> rows;
    for (std::int32_t i = 0; i < count; ++i)
    {
        // The samples give the id before the fields too.
        (void)r.BL();
        CellStyle c = ReadCellStyle(f);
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
    std::vector<std::pair<std::size_t, const CellStyle*>> placed;
    for (std::int32_t id : {3, 1, 2})
        for (const CellStyle& c : rows)
            if (c.id == id)
                placed.emplace_back(CellStyleRow(f, c), &c);
    f.commonHandles();
    (void)f.handle(); // unknown (a hard owner)
    (void)f.handle(); // the table's text style
    for (int i = 0; i < table.linetypes; ++i)
        (void)f.handle();
    std::vector<std::pair<std::size_t, std::uint64_t>> styles;
    for (const CellStyle& c : rows)
    {
        const std::uint64_t style = f.handle();
        for (int i = 0; i < c.linetypes; ++i)
            (void)f.handle();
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

constexpr DwgTypeLayout kLayouts[] = {
    {0, "TABLESTYLE", false, &TableStyle},
};
} // namespace

std::span<const DwgTypeLayout> DwgTableStyleLayouts() noexcept
{
    return kLayouts;
}
