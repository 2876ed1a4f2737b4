// The writing of tables in DWG in the form up to R2004, which holds the
// cells in the table: its block reference part, its flags, sizes and
// overrides of its style, then its cells with theirs. The groups are those
// its layout reads, or a DXF file gives: a table of R2007 on gives each
// cell's override flags in a 91 and its text in its value, which this form
// holds as the cell's text.

#include "acad/DwgBlockPlacement.h"
#include "acad/DwgColorWord.h"
#include "acad/DwgObjectFieldsOut.h"
#include "acad/DwgTableBorders.h"
#include "acad/DwgTypeWriters.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using F = DwgObjectFieldsOut;

constexpr std::uint8_t kHardOwner = 3;
constexpr std::uint8_t kSoftPointer = 4;
constexpr std::uint8_t kHardPointer = 5;

// Groups whose codes repeat from one part of the table to the next (a
// row's colour and a border's are both 64): taken by code in their order
// from the run they belong to alone.
class Run
{
public:
    void add(const DxfGroup* g) { m_groups.push_back(g); }
    [[nodiscard]] bool empty() const noexcept { return m_groups.empty(); }

    const DxfGroup* take(int code)
    {
        for (const DxfGroup*& g : m_groups)
            if (g && g->code == code)
            {
                const DxfGroup* taken = g;
                g = nullptr;
                return taken;
            }
        return nullptr;
    }
    [[nodiscard]] bool has(int code) const
    {
        for (const DxfGroup* g : m_groups)
            if (g && g->code == code)
                return true;
        return false;
    }
    std::int64_t integer(int code, std::int64_t fallback = 0)
    {
        const DxfGroup* g = take(code);
        return g && g->IsNumber() ? g->AsInt() : fallback;
    }
    double real(int code, double fallback = 0.0)
    {
        const DxfGroup* g = take(code);
        return g && g->IsNumber() ? g->AsReal() : fallback;
    }
    std::string text(int code)
    {
        const DxfGroup* g = take(code);
        return g && g->IsText() ? g->text : std::string();
    }
    std::uint64_t reference(int code)
    {
        const DxfGroup* g = take(code);
        return g && g->IsText() ? ParseDxfHandle(g->text) : 0;
    }
    // A text a DXF file may give in chunks of the second code ahead of the
    // last in the first.
    std::string chunkedText(int last, int chunk)
    {
        std::string whole;
        while (const DxfGroup* g = take(chunk))
            whole += g->IsText() ? g->text : std::string();
        return whole + text(last);
    }

private:
    std::vector<const DxfGroup*> m_groups;
};

std::int16_t Short(std::int64_t value)
{
    return static_cast<std::int16_t>(value);
}

std::int32_t Long(std::int64_t value)
{
    return static_cast<std::int32_t>(value);
}

// A text style a cell or a row names: by name in a DXF file, by handle in
// a decoded table, whose class keeps the cells' groups as they were read.
std::uint64_t TextStyleOf(const F& f, const DxfGroup* g)
{
    return g ? f.namedOrHandleOf(*g, "STYLE") : 0;
}

// The override bits this form has.
constexpr std::uint32_t kCellOverrides = 0x3FFFF;

// What a cell names in the handle stream, in its order.
struct CellHandles
{
    std::uint64_t content = 0;
    std::vector<std::uint64_t> attributes;
    bool hasTextStyle = false;
    std::uint64_t textStyle = 0;
};

// One cell from its groups: its own, then from R2007 its value's (from
// "301 CELL_VALUE" to "304 ACVALUE_END"), where its text stands.
CellHandles Cell(F& f, DwgBitWriter& w, std::int64_t type, Run& own, Run& value, bool laterForm)
{
    CellHandles handles;
    w.BS(Short(type));
    w.RC(static_cast<std::uint8_t>(own.integer(172)));
    w.B(own.integer(173) != 0);
    w.B(own.integer(174) != 0);
    w.BL(Long(own.integer(175, 1)));
    w.BL(Long(own.integer(176, 1)));
    w.BD(own.real(145));
    if (type == 2)
    {
        handles.content = own.reference(340);
        w.BD(own.real(144, 1.0));
        // A table of R2007 gives a count for a block of none too.
        const DxfGroup* count = own.take(179);
        const std::int64_t attributes = count && count->IsNumber() ? count->AsInt() : 0;
        const bool has = count && (!laterForm || attributes > 0);
        w.B(has);
        if (has)
        {
            if (attributes < 0 || attributes > 0x7FFF)
                throw std::invalid_argument("more attribute definitions than a cell holds");
            w.BS(Short(attributes));
            for (std::int64_t i = 0; i < attributes; ++i)
            {
                w.BS(Short(i + 1)); // its index, which the groups leave out
                handles.attributes.push_back(own.reference(331));
                f.text(own.text(300));
            }
        }
    }
    else
    {
        handles.content = own.reference(344);
        const bool given = own.has(1);
        std::string text = own.chunkedText(1, 2);
        if (!given && !value.empty())
            text = value.has(1) ? value.chunkedText(1, 2) : value.chunkedText(302, 303);
        f.text(text);
    }
    // A DXF file of an earlier release gives the flags in a 16-bit group,
    // which holds their low bits: the bottom and left borders' visibility
    // stand behind them by their groups, which are given where not 0.
    std::uint32_t flags = 0;
    bool overrides = false;
    if (const DxfGroup* g = own.take(177))
    {
        flags = static_cast<std::uint16_t>(g->AsInt());
        flags |= own.has(286) ? 0x10000 : 0;
        flags |= own.has(288) ? 0x20000 : 0;
        overrides = true;
    }
    const auto virtualEdges = static_cast<std::uint8_t>(own.integer(178));
    if (const DxfGroup* g = own.take(91))
    {
        flags = static_cast<std::uint32_t>(g->AsInt()) & kCellOverrides;
        overrides = flags != 0 || virtualEdges != 0;
    }
    w.B(overrides);
    if (!overrides)
        return handles;
    w.BL(static_cast<std::int32_t>(flags));
    w.RC(virtualEdges);
    if (flags & 0x1)
        w.BS(Short(own.integer(170)));
    if (flags & 0x2)
        w.B(own.integer(283) != 0);
    if (flags & 0x4)
        WriteDwgColorWord(w, Short(own.integer(63, 256)));
    if (flags & 0x8)
        WriteDwgColorWord(w, Short(own.integer(64, 256)));
    if (flags & 0x10)
    {
        handles.hasTextStyle = true;
        handles.textStyle = TextStyleOf(f, own.take(7));
    }
    if (flags & 0x20)
        w.BD(own.real(140));
    for (const DwgTableBorder& b : kDwgTableBorders)
    {
        if (flags & b.color)
            WriteDwgColorWord(w, Short(own.integer(b.colorCode, 0)));
        if (flags & b.weight)
            w.BS(Short(own.integer(b.weightCode, -2)));
        if (flags & b.visible)
            w.BS(Short(own.integer(b.visibleCode, 0)));
    }
    return handles;
}

// The groups of the next cell, from its 171 to the next: its own, and its
// value's.
void NextCell(F& f, Run& own, Run& value)
{
    bool inValue = false, valueDone = false;
    while (f.peekCode() != 0 && f.peekCode() != 171)
    {
        const DxfGroup* g = f.next(f.peekCode());
        if (!inValue && !valueDone && g->Is(301, "CELL_VALUE"))
            inValue = true;
        if (inValue)
            value.add(g);
        else if (!valueDone)
            own.add(g);
        if (inValue && g->Is(304, "ACVALUE_END"))
        {
            inValue = false;
            valueDone = true;
        }
    }
}

// The table's overrides of its style: the rows' values stand in the groups
// data, title, header; in the DWG title, header, data.
void TableOverrides(F& f, DwgBitWriter& w, Run& head, std::uint32_t flags,
                    std::uint64_t (&rowStyles)[3])
{
    w.B(flags != 0);
    if (flags == 0)
        return;
    w.BL(static_cast<std::int32_t>(flags));
    if (flags & 0x1)
        w.B(head.integer(280) != 0);
    if (flags & 0x4)
        w.BS(Short(head.integer(70)));
    if (flags & 0x8)
        w.BD(head.real(40));
    if (flags & 0x10)
        w.BD(head.real(41));
    auto rows = [&](std::uint32_t firstBit, int code, auto write)
    {
        const DxfGroup* row[3] = {};
        for (int i : {2, 0, 1})
            if (flags & (firstBit << i))
                row[i] = head.take(code);
        for (int i = 0; i < 3; ++i)
            if (flags & (firstBit << i))
                write(row[i]);
    };
    auto integer = [](const DxfGroup* g, std::int64_t fallback)
    { return g && g->IsNumber() ? g->AsInt() : fallback; };
    auto color = [&](const DxfGroup* g) { WriteDwgColorWord(w, Short(integer(g, 256))); };
    rows(0x20, 64, color);
    rows(0x100, 283, [&](const DxfGroup* g) { w.B(integer(g, 0) != 0); });
    rows(0x800, 63, color);
    rows(0x4000, 170, [&](const DxfGroup* g) { w.BS(Short(integer(g, 0))); });
    // The rows' text styles stand in the handle stream.
    for (int i : {2, 0, 1})
        if (flags & (0x20000u << i))
            rowStyles[i] = TextStyleOf(f, head.take(7));
    rows(0x100000, 140, [&](const DxfGroup* g) { w.BD(g && g->IsNumber() ? g->AsReal() : 0.0); });
}

// The borders' colours, line weights and visibility: a flag each, and a
// value for each of the eighteen borders it flags.
void BorderOverrides(DwgBitWriter& w, Run& head, const std::uint32_t (&flags)[3])
{
    const int codes[3][6] = {
        {64, 65, 66, 63, 68, 69}, {274, 275, 276, 277, 278, 279}, {284, 285, 286, 287, 288, 289}};
    for (int kind = 0; kind < 3; ++kind)
    {
        w.B(flags[kind] != 0);
        if (flags[kind] == 0)
            continue;
        w.BL(static_cast<std::int32_t>(flags[kind]));
        for (int i = 0; i < 18; ++i)
            if (flags[kind] & (1u << i))
            {
                const std::int64_t fallback = kind == 0 ? 256 : kind == 1 ? -2 : 0;
                const auto value = Short(head.integer(codes[kind][i % 6], fallback));
                if (kind == 0)
                    WriteDwgColorWord(w, value);
                else
                    w.BS(value);
            }
    }
}

void Table(F& f)
{
    if (f.r2007())
        throw std::invalid_argument("a table of R2007 on holds values for its cells, not written");
    DwgBitWriter& w = f.w();
    f.part("AcDbBlockReference");
    const bool attributes = f.integer(66) != 0;
    const std::uint64_t block = f.named(2, "BLOCK_RECORD");
    WriteDwgBlockPlacement(f);
    w.B(attributes);
    const DwgObjectRecord& record = f.record();
    if (f.r2004() && attributes)
        w.BL(static_cast<std::int32_t>(record.owned.size()));

    // The table's own groups up to its rows' heights: its fields, then its
    // overrides, whose codes the cells' repeat.
    f.part("AcDbTable");
    Run head;
    while (f.peekCode() != 0 && f.peekCode() != 141 && f.peekCode() != 142 && f.peekCode() != 171)
        head.add(f.next(f.peekCode()));
    const std::uint64_t style = head.reference(342);
    const std::uint64_t owner = head.reference(343);
    const AcGePoint3d direction{head.real(11, 1.0), head.real(21), head.real(31)};
    w.BS(Short(head.integer(90)));
    w.BD3(direction);
    const std::int64_t rows = head.integer(91);
    const std::int64_t columns = head.integer(92);
    if (rows < 0 || columns < 0 || rows * columns > 0x7FFFFFFF)
        throw std::invalid_argument("more cells than a table holds");
    w.BL(Long(columns));
    w.BL(Long(rows));
    const auto tableFlags = static_cast<std::uint32_t>(head.integer(93));
    const std::uint32_t borderFlags[3] = {static_cast<std::uint32_t>(head.integer(94)),
                                          static_cast<std::uint32_t>(head.integer(95)),
                                          static_cast<std::uint32_t>(head.integer(96))};
    std::vector<double> heights, widths;
    while (f.peekCode() == 141 || f.peekCode() == 142)
    {
        const DxfGroup* g = f.next(f.peekCode());
        (g->code == 141 ? heights : widths).push_back(g->IsNumber() ? g->AsReal() : 0.0);
    }
    heights.resize(static_cast<std::size_t>(rows));
    widths.resize(static_cast<std::size_t>(columns));
    for (double width : widths)
        w.BD(width);
    for (double height : heights)
        w.BD(height);
    while (f.peekCode() != 0 && f.peekCode() != 171)
        (void)f.next(f.peekCode());
    std::vector<CellHandles> cells;
    for (std::int64_t i = 0; i < rows * columns; ++i)
    {
        // A cell the groups leave out is an empty one of text.
        const std::int64_t type = f.nextInteger(171, 1);
        Run own, value;
        NextCell(f, own, value);
        const bool laterForm = own.has(91) || own.has(92) || !value.empty();
        cells.push_back(Cell(f, w, type, own, value, laterForm));
    }
    std::uint64_t rowStyles[3] = {};
    TableOverrides(f, w, head, tableFlags, rowStyles);
    BorderOverrides(w, head, borderFlags);

    f.commonHandles();
    f.handle(kHardPointer, block != 0 ? block : owner);
    WriteDwgAttributeLinks(f, attributes);
    f.handle(kHardPointer, style);
    for (const CellHandles& c : cells)
    {
        f.handle(kHardPointer, c.content);
        for (std::uint64_t attribute : c.attributes)
            f.handle(kSoftPointer, attribute);
        if (c.hasTextStyle)
            f.handle(kHardPointer, c.textStyle);
    }
    for (int i = 0; i < 3; ++i)
        if (tableFlags & (0x20000u << i))
            f.handle(kHardPointer, rowStyles[i]);
}

constexpr DwgTypeWriter kWriters[] = {
    {"ACAD_TABLE", 0, true, &Table},
};
} // namespace

std::span<const DwgTypeWriter> DwgTableEntityWriters() noexcept
{
    return kWriters;
}
