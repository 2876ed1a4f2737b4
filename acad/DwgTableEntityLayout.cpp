// The table entity in DWG, read into the groups a DXF file gives the same
// table: up to R2007 its block reference part, its flags, sizes and
// overrides of its style, then its cells with theirs (and from R2007 their
// values); from R2010 its block reference part, and from the table content
// it holds the same groups in the same older form.

#include "acad/DwgCellStyle.h"
#include "acad/DwgColorWord.h"
#include "acad/DwgObjectFields.h"
#include "acad/DwgReadError.h"
#include "acad/DwgTableBorders.h"
#include "acad/DwgTableContentLayout.h"
#include "acad/DwgText.h"
#include "acad/DwgTypeLayouts.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using F = DwgObjectFields;

// A group put in later at a place: a value the DWG gives after the groups
// a DXF file gives behind it, or a handle from the handle stream.
struct Later
{
    std::size_t at;
    DxfGroup group;
};

// Puts the later groups in, the later places first so that the earlier
// stay true; of two at one place, the one noted later goes in first.
void InsertLater(F& f, std::vector<Later>& later)
{
    for (std::size_t i = 0; i < later.size(); ++i)
        later[i].at = later[i].at * (later.size() + 1) + i; // place, then order
    std::sort(later.begin(), later.end(),
              [](const Later& a, const Later& b) { return a.at > b.at; });
    for (Later& l : later)
        f.insert(l.at / (later.size() + 1), std::move(l.group));
}

// What one cell needs from the handle stream.
struct CellHandles
{
    bool block = false;
    std::size_t contentAt = 0; // 344 (a text's field) or 340 (a block)
    std::vector<std::size_t> attributesAt;
    bool textStyle = false;
    std::size_t textStyleAt = 0;
};

CellHandles Cell(F& f)
{
    DwgBitReader& r = f.r();
    CellHandles handles;
    const std::int16_t type = r.BS();
    f.integer(171, type);
    f.integer(172, r.RC());
    f.integer(173, r.B());
    f.integer(174, r.B());
    f.integer(175, r.BL());
    f.integer(176, r.BL());
    const double rotation = r.BD();
    // The override flags stand in a DXF file before the rotation, in the
    // DWG behind the content.
    const std::size_t flagsAt = f.mark();
    f.real(145, rotation);
    handles.block = type == 2;
    handles.contentAt = f.mark();
    if (type == 2)
    {
        f.real(144, r.BD());
        if (r.B())
        {
            const std::int16_t attributes = r.BS();
            if (attributes < 0 || std::uint64_t(attributes) * 4 > r.bitsLeft())
                throw DwgReadError("more attribute definitions than the cell holds");
            f.integer(179, attributes);
            for (std::int16_t i = 0; i < attributes; ++i)
            {
                (void)r.BS(); // its index, which a DXF file leaves out
                handles.attributesAt.push_back(f.mark());
                f.string(300, f.text());
            }
        }
        else if (f.r2007())
            f.integer(179, 0); // which a DXF file of R2007 gives for none too
    }
    else if (!f.r2007())
        f.string(1, f.text()); // from R2007 the cell's value gives it
    if (r.B())
    {
        const auto flags = static_cast<std::uint32_t>(r.BL());
        // A DXF file of R2007 gives the flags in a 32-bit group, one of an
        // earlier release in a 16-bit one, which holds their low bits.
        f.insert(flagsAt, f.r2007() ? DxfGroup::Int(91, static_cast<std::int32_t>(flags))
                                    : DxfGroup::Int(177, static_cast<std::int16_t>(flags)));
        f.insert(flagsAt + 1, DxfGroup::Int(178, r.RC()));
        // The places noted behind them move with them.
        handles.contentAt += 2;
        for (std::size_t& at : handles.attributesAt)
            at += 2;
        if (flags & 0x1)
            f.integer(170, r.BS());
        std::vector<DxfGroup> fill;
        if (flags & 0x2)
            fill.push_back(DxfGroup::Int(283, r.B()));
        if (flags & 0x4)
            f.integer(63, ReadDwgColorWordIndex(f));
        if (flags & 0x8)
            f.integer(64, ReadDwgColorWordIndex(f));
        for (DxfGroup& g : fill)
            f.add(std::move(g));
        handles.textStyle = (flags & 0x10) != 0;
        handles.textStyleAt = f.mark();
        if (flags & 0x20)
            f.real(140, r.BD());
        // Each border's groups, then in the order of their codes.
        std::vector<std::vector<DxfGroup>> borders(4);
        for (std::size_t i = 0; i < 4; ++i)
        {
            const DwgTableBorder& b = kDwgTableBorders[i];
            std::vector<DxfGroup> colour;
            if (flags & b.color)
                colour.push_back(DxfGroup::Int(b.colorCode, ReadDwgColorWordIndex(f)));
            if (flags & b.weight)
                borders[i].push_back(DxfGroup::Int(b.weightCode, r.BS()));
            borders[i].insert(borders[i].end(), colour.begin(), colour.end());
            // A DXF file gives a border's visibility only where it is not 0.
            if (flags & b.visible)
                if (const std::int16_t visible = r.BS(); visible != 0)
                    borders[i].push_back(DxfGroup::Int(b.visibleCode, visible));
        }
        for (std::size_t i : {1, 2, 3, 0})
            for (DxfGroup& g : borders[i])
                f.add(std::move(g));
    }
    else if (f.r2007())
    {
        // A DXF file of R2007 gives a cell's flags without overrides too.
        f.insert(flagsAt, DxfGroup::Int(91, 0));
        f.insert(flagsAt + 1, DxfGroup::Int(178, 0));
        handles.contentAt += 2;
        for (std::size_t& at : handles.attributesAt)
            at += 2;
    }
    if (f.r2007())
    {
        f.integer(92, r.BL());
        ReadDwgCellValue(f);
    }
    return handles;
}

// The block reference part every release gives first: where the table's
// block goes, its scale, rotation and normal, and whether it holds
// attributes (and from R2004 how many it owns).
struct BlockReferencePart
{
    std::size_t blockAt = 0; // where its block's name goes
    bool attributes = false;
    std::int32_t owned = 0;
};

BlockReferencePart ReadBlockReferencePart(F& f)
{
    DwgBitReader& r = f.r();
    BlockReferencePart part;
    f.marker("AcDbBlockReference");
    part.blockAt = f.mark();
    const AcGePoint3d position = r.BD3();
    double sx = 1, sy = 1, sz = 1;
    if (f.r14())
    {
        sx = r.BD();
        sy = r.BD();
        sz = r.BD();
    }
    else
        switch (r.BB())
        {
        case 3:
            break;
        case 1:
            sy = r.DD(1.0);
            sz = r.DD(1.0);
            break;
        case 2:
            sx = sy = sz = r.RD();
            break;
        default:
            sx = r.RD();
            sy = r.DD(sx);
            sz = r.DD(sx);
            break;
        }
    const double rotation = r.BD();
    const AcGePoint3d n = r.BD3();
    part.attributes = r.B();
    // Only a table with attributes counts what it owns.
    if (f.r2004() && part.attributes)
        part.owned = f.handleCount(r.BL());
    if (part.attributes)
        f.integer(66, 1);
    f.point(10, position);
    f.real(41, sx);
    f.real(42, sy);
    f.real(43, sz);
    f.angle(50, rotation);
    f.normal(AcGeVector3d(n.x, n.y, n.z));
    return part;
}

// The block reference part's handles, behind the common ones: its block,
// then its attributes and their SEQEND, which the assembly follows as a
// block reference's. Returns the block's handle.
std::uint64_t ReadBlockReferenceHandles(F& f, const BlockReferencePart& part,
                                        std::vector<Later>& later)
{
    const std::uint64_t block = f.handle();
    later.push_back({part.blockAt, DxfGroup::Text(2, FormatDxfHandle(block))});
    DwgObjectRecord& record = f.record();
    if (!f.r2004() && part.attributes)
    {
        record.first = f.handle();
        record.last = f.handle();
    }
    for (std::int32_t i = 0; i < part.owned; ++i)
        record.owned.push_back(f.handle());
    if (part.attributes)
        record.seqEnd = f.handle();
    return block;
}

void Table(F& f)
{
    DwgBitReader& r = f.r();
    const BlockReferencePart part = ReadBlockReferencePart(f);

    f.marker("AcDbTable");
    const std::size_t styleAt = f.mark();
    const std::int16_t valueFlags = r.BS();
    const AcGePoint3d direction = r.BD3();
    const std::int32_t columns = f.count(r.BL(), 2);
    const std::int32_t rows = f.count(r.BL(), 2);
    f.point(11, direction);
    f.integer(90, valueFlags);
    f.integer(91, rows);
    f.integer(92, columns);
    const std::size_t overridesAt = f.mark();
    std::vector<double> widths, heights;
    for (std::int32_t i = 0; i < columns; ++i)
        widths.push_back(r.BD());
    for (std::int32_t i = 0; i < rows; ++i)
        heights.push_back(r.BD());
    for (double h : heights)
        f.real(141, h);
    for (double w : widths)
        f.real(142, w);
    const std::int64_t cellCount = std::int64_t(rows) * columns;
    // A cell takes at least 20 bits.
    if (std::uint64_t(cellCount) * 20 > r.bitsLeft())
        throw DwgReadError("more cells than the table holds");
    std::vector<CellHandles> cells;
    for (std::int64_t i = 0; i < cellCount; ++i)
        cells.push_back(Cell(f));

    // The table's overrides of its style go behind its flags, the rows'
    // values as a DXF file gives them (data, title, header; the DWG gives
    // title, header, data).
    std::vector<DxfGroup> overrides;
    std::int32_t tableFlags = 0;
    bool rowStyles[3] = {};
    if (r.B())
    {
        tableFlags = r.BL();
        if (tableFlags & 0x1)
            overrides.push_back(DxfGroup::Int(280, r.B()));
        if (tableFlags & 0x4)
            overrides.push_back(DxfGroup::Int(70, r.BS()));
        if (tableFlags & 0x8)
            overrides.push_back(DxfGroup::Real(40, r.BD()));
        if (tableFlags & 0x10)
            overrides.push_back(DxfGroup::Real(41, r.BD()));
        auto rowsOf = [&](std::uint32_t firstBit, auto read)
        {
            std::vector<DxfGroup> row[3];
            for (int i = 0; i < 3; ++i)
                if (tableFlags & (firstBit << i))
                    row[i].push_back(read());
            for (int i : {2, 0, 1})
                overrides.insert(overrides.end(), row[i].begin(), row[i].end());
        };
        rowsOf(0x20, [&] { return DxfGroup::Int(64, ReadDwgColorWordIndex(f)); });
        rowsOf(0x100, [&] { return DxfGroup::Int(283, r.B()); });
        rowsOf(0x800, [&] { return DxfGroup::Int(63, ReadDwgColorWordIndex(f)); });
        rowsOf(0x4000, [&] { return DxfGroup::Int(170, r.BS()); });
        for (int i = 0; i < 3; ++i)
            rowStyles[i] = (tableFlags & (0x20000 << i)) != 0;
        rowsOf(0x100000, [&] { return DxfGroup::Real(140, r.BD()); });
    }
    // The borders' colours, line weights and visibility: a flag each, and
    // a value for each of the eighteen borders it flags.
    std::int32_t borderFlags[3] = {};
    const int borderCodes[3][6] = {
        {64, 65, 66, 63, 68, 69}, {274, 275, 276, 277, 278, 279}, {284, 285, 286, 287, 288, 289}};
    for (int kind = 0; kind < 3; ++kind)
    {
        if (!r.B())
            continue;
        borderFlags[kind] = r.BL();
        for (int i = 0; i < 18; ++i)
            if (borderFlags[kind] & (1 << i))
            {
                const int code = borderCodes[kind][i % 6];
                overrides.push_back(
                    DxfGroup::Int(code, kind == 0 ? ReadDwgColorWordIndex(f) : r.BS()));
            }
    }
    std::vector<Later> later;
    later.push_back({overridesAt, DxfGroup::Int(93, tableFlags)});
    later.push_back({overridesAt, DxfGroup::Int(94, borderFlags[0])});
    later.push_back({overridesAt, DxfGroup::Int(95, borderFlags[1])});
    later.push_back({overridesAt, DxfGroup::Int(96, borderFlags[2])});
    for (DxfGroup& g : overrides)
        later.push_back({overridesAt, std::move(g)});

    f.commonHandles();
    const std::uint64_t block = ReadBlockReferenceHandles(f, part, later);
    const std::uint64_t style = f.handle();
    later.push_back({styleAt, DxfGroup::Text(342, FormatDxfHandle(style))});
    later.push_back({styleAt, DxfGroup::Text(343, FormatDxfHandle(block))});
    (void)f.handleCount(static_cast<std::int32_t>(std::min<std::int64_t>(cellCount, 1 << 30)));
    for (const CellHandles& c : cells)
    {
        const std::uint64_t content = f.handle();
        if (content != 0)
            later.push_back(
                {c.contentAt, DxfGroup::Text(c.block ? 340 : 344, FormatDxfHandle(content))});
        for (std::size_t at : c.attributesAt)
            later.push_back({at, DxfGroup::Text(331, FormatDxfHandle(f.handle()))});
        if (c.textStyle)
        {
            const std::uint64_t textStyle = f.handle();
            later.push_back({c.textStyleAt, DxfGroup::Text(7, FormatDxfHandle(textStyle))});
        }
    }
    for (bool row : rowStyles)
        if (row)
            (void)f.handle(); // a row's text style, which a DXF file gives by name
    InsertLater(f, later);
    f.record().handleNames.push_back(2);
    f.record().handleNames.push_back(7);
}

// From R2010 the table holds its content (rows, columns, cells) in the
// form of a table content object, between its block reference part and
// its direction and breaks. The reference does not say where the block
// reference part stands; the files give it first, as the older tables do,
// and its handles first too. The content's handles stand in its order
// behind them. What the older form gives of the content comes from it
// behind the rows' and columns' sizes (see DwgTableContentLayout.h).
void TableFromR2010(F& f)
{
    DwgBitReader& r = f.r();
    const BlockReferencePart part = ReadBlockReferencePart(f);
    f.commonHandles();
    std::vector<Later> later;
    const std::uint64_t block = ReadBlockReferenceHandles(f, part, later);
    f.marker("AcDbTable");
    const std::size_t styleAt = f.mark();
    (void)r.RC();
    (void)f.handle();
    (void)r.BL();
    if (f.in().before(AcDb::kDHL_1027))
        (void)r.B();
    else
        (void)r.BL();
    const DwgTableContent content = ReadDwgTableContent(f);
    // The reference leaves this unnamed; the files give here the flags a
    // DXF file gives in 90 (has a block, title suppressed), but the bit of
    // a downward direction only where the table's cell style holds data. A
    // DXF file gives it from the direction the table flows in: down but
    // where the table's own style turns it up.
    std::int32_t valueFlags = r.BS() & ~0x10;
    const DwgCellStyle& own = content.table;
    if (!(own.hasData && (own.overrides & 0x10000) && (own.mergeFlags & 0x10000)))
        valueFlags |= 0x10;
    f.point(11, r.BD3());
    f.integer(90, valueFlags);
    if (r.BL() != 0)
    {
        (void)r.BL(); // its options,
        (void)r.BL(); // flow
        (void)r.BD(); // and spacing
        (void)r.BL();
        (void)r.BL();
        const std::int32_t heights = f.count(r.BL(), 8);
        for (std::int32_t i = 0; i < heights; ++i)
        {
            (void)r.BD3();
            (void)r.BD();
            (void)r.BL();
        }
    }
    const std::int32_t ranges = f.count(r.BL(), 10);
    for (std::int32_t i = 0; i < ranges; ++i)
    {
        (void)r.BD3();
        (void)r.BL(); // its first row
        (void)r.BL(); // and last
    }
    f.integer(91, static_cast<std::int64_t>(content.rows.size()));
    f.integer(92, static_cast<std::int64_t>(content.columns.size()));
    AddDwgTableOverrides(f, content);
    for (const DwgTableLine& row : content.rows)
        f.real(141, row.size);
    for (const DwgTableLine& column : content.columns)
        f.real(142, column.size);
    AddDwgTableCells(f, content);
    later.push_back({styleAt, DxfGroup::Text(342, FormatDxfHandle(content.style))});
    later.push_back({styleAt, DxfGroup::Text(343, FormatDxfHandle(block))});
    InsertLater(f, later);
    f.record().handleNames.push_back(2);
    f.record().handleNames.push_back(7);
}

void AnyTable(F& f)
{
    if (f.in().before(AcDb::kDHL_1024))
        Table(f);
    else
        TableFromR2010(f);
}

constexpr DwgTypeLayout kLayouts[] = {
    {0, "ACAD_TABLE", true, &AnyTable},
};
} // namespace

std::span<const DwgTypeLayout> DwgTableEntityLayouts() noexcept
{
    return kLayouts;
}
