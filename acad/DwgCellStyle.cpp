// A cell style of the table objects of R2010 on, as the table style and
// the table hold it.

#include "acad/DwgCellStyle.h"

#include "acad/DwgObjectFields.h"

namespace
{
// The older form's place of a border by its edge flag; -1 for none. The
// reference gives 2 as the right edge and 0x20 as the inside horizontal
// one; the tables' cells give them the other way round (a cell's right
// border that a DXF file gives overridden stands at 0x20).
int BorderPlace(std::int32_t edge) noexcept
{
    switch (edge)
    {
    case 1:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    case 8:
        return 3;
    case 0x10:
        return 4;
    case 0x20:
        return 5;
    default:
        return -1;
    }
}
} // namespace

void ReadDwgContentFormat(DwgObjectFields& f, DwgCellStyle& c)
{
    DwgBitReader& r = f.r();
    c.formatOverrides = r.BL();
    c.propertyFlags = r.BL();
    c.dataType = r.BL();
    c.unitType = r.BL();
    c.format = f.text();
    c.rotation = r.BD();
    c.blockScale = r.BD();
    c.alignment = r.BL();
    c.color = ReadDwgColorWord(f);
    c.height = r.BD();
}

DwgCellStyle ReadDwgCellStyle(DwgObjectFields& f)
{
    DwgBitReader& r = f.r();
    DwgCellStyle c;
    (void)r.BL(); // its type
    if (r.BS() == 0)
        return c;
    c.hasData = true;
    c.overrides = r.BL();
    c.mergeFlags = r.BL();
    c.background = ReadDwgColorWord(f);
    (void)r.BL(); // the content's layout
    ReadDwgContentFormat(f, c);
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
        DwgCellStyle::Border b;
        b.overrides = r.BL();
        (void)r.BL(); // single or double
        b.color = ReadDwgColorWord(f);
        b.lineWeight = r.BL();
        b.visible = r.BL() == 0;
        (void)r.BD(); // a double line's spacing
        ++c.linetypes;
        c.borderEdges |= edge;
        if (const int at = BorderPlace(edge); at >= 0)
            c.borders[at] = b;
    }
    return c;
}

std::uint64_t ReadDwgCellStyleHandles(DwgObjectFields& f, const DwgCellStyle& c)
{
    if (!c.hasData)
        return 0;
    const std::uint64_t textStyle = f.handle();
    for (int i = 0; i < c.linetypes; ++i)
        (void)f.handle();
    return textStyle;
}
