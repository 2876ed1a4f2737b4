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
    c.type = r.BL();
    if (r.BS() == 0)
        return c;
    c.hasData = true;
    c.overrides = r.BL();
    c.mergeFlags = r.BL();
    c.background = ReadDwgColorWord(f);
    c.layout = r.BL();
    ReadDwgContentFormat(f, c);
    c.marginFlags = r.BS();
    if (c.marginFlags & 1)
    {
        c.hasMargins = true;
        for (double& m : c.margins)
            m = r.BD();
    }
    const std::int32_t borders = f.count(r.BL(), 2);
    for (std::int32_t i = 0; i < borders; ++i)
    {
        DwgCellStyle::Border b;
        b.edge = r.BL();
        if (b.edge != 0)
        {
            b.overrides = r.BL();
            b.type = r.BL();
            b.color = ReadDwgColorWord(f);
            b.lineWeight = r.BL();
            b.visible = r.BL() == 0;
            b.spacing = r.BD();
            ++c.linetypes;
            c.borderEdges |= b.edge;
            if (const int at = BorderPlace(b.edge); at >= 0)
                c.borders[at] = b;
        }
        c.listed.push_back(b);
    }
    return c;
}

std::uint64_t ReadDwgCellStyleHandles(DwgObjectFields& f, const DwgCellStyle& c,
                                      std::vector<std::uint64_t>* linetypes)
{
    if (!c.hasData)
        return 0;
    const std::uint64_t textStyle = f.handle();
    for (int i = 0; i < c.linetypes; ++i)
    {
        const std::uint64_t linetype = f.handle();
        if (linetypes)
            linetypes->push_back(linetype);
    }
    return textStyle;
}

void AddDwgCellStyleGroups(DwgObjectFields& f, const DwgCellStyle& c, std::uint64_t textStyle,
                           std::span<const std::uint64_t> linetypes)
{
    f.string(1, "TABLEFORMAT_BEGIN");
    f.integer(90, c.type);
    f.integer(170, c.hasData);
    if (c.hasData)
    {
        f.integer(91, c.overrides);
        f.integer(92, c.mergeFlags);
        f.integer(62, c.background.index);
        f.integer(93, c.layout);
        f.string(300, "CONTENTFORMAT");
        f.string(1, "CONTENTFORMAT_BEGIN");
        f.integer(90, c.formatOverrides);
        f.integer(91, c.propertyFlags);
        f.integer(92, c.dataType);
        f.integer(93, c.unitType);
        f.string(300, c.format);
        f.real(40, c.rotation);
        f.real(140, c.blockScale);
        f.integer(94, c.alignment);
        f.integer(62, c.color.index);
        f.reference(340, textStyle);
        f.real(144, c.height);
        f.string(309, "CONTENTFORMAT_END");
        f.integer(171, c.marginFlags);
        if (c.hasMargins)
        {
            f.string(301, "MARGIN");
            f.string(1, "CELLMARGIN_BEGIN");
            for (double m : c.margins)
                f.real(40, m);
            f.string(309, "CELLMARGIN_END");
        }
        f.integer(94, static_cast<std::int64_t>(c.listed.size()));
        std::size_t linetype = 0;
        for (const DwgCellStyle::Border& b : c.listed)
        {
            f.integer(95, b.edge);
            if (b.edge == 0)
                continue;
            f.string(302, "GRIDFORMAT");
            f.string(1, "GRIDFORMAT_BEGIN");
            f.integer(90, b.overrides);
            f.integer(91, b.type);
            f.integer(62, b.color.index);
            f.integer(92, b.lineWeight);
            f.reference(340, linetype < linetypes.size() ? linetypes[linetype] : 0);
            ++linetype;
            f.integer(93, !b.visible);
            f.real(40, b.spacing);
            f.string(309, "GRIDFORMAT_END");
        }
    }
    f.string(309, "TABLEFORMAT_END");
}
