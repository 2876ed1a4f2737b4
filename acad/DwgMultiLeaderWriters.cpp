// The writing of multileaders and their styles in DWG from the groups their
// layouts read the same fields into. A multileader's context nests its
// leader roots and their lines, whose groups repeat the context's codes:
// the context is taken apart by its opening and closing groups first, then
// each level's fields are taken from its own groups, in whatever order a
// DXF file or the reading gives them.

#include "acad/DwgObjectFieldsOut.h"
#include "acad/DwgPackedColor.h"
#include "acad/DwgTypeWriters.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using F = DwgObjectFieldsOut;

// Reference code that both writers give with each handle they have gathered.
constexpr std::uint8_t kHardPointer = 5;

// Narrows a container's size to the signed 32 bits a BL count takes. A larger one throws, since a
// wrapped count would make a reader take the wrong number of elements.
std::int32_t Count(std::size_t n)
{
    if (n > 0x7FFFFFFF)
        throw std::invalid_argument("more multileader elements than a count holds");
    return static_cast<std::int32_t>(n);
}

// Adds the group to the points of the code: a new point for the code, its
// y and z for the two codes behind it. False for a group of another code.
bool AddCoordinate(std::vector<AcGePoint3d>& points, const DxfGroup& g, int code)
{
    if (!g.IsNumber())
        return false;
    // A y or z counts only behind an x, and one not given stays 0. With code 10, the groups 10=1,
    // 20=2, 10=5, 30=7 give (1, 2, 0) and (5, 0, 7), while a 20 ahead of the first 10 is refused.
    if (g.code == code)
        points.push_back({g.AsReal(), 0, 0});
    else if (g.code == code + 10 && !points.empty())
        points.back().y = g.AsReal();
    else if (g.code == code + 20 && !points.empty())
        points.back().z = g.AsReal();
    else
        return false;
    return true;
}

// The groups of one level of the context in their order (the context's
// own, a root's, a line's) and the levels nested in it: the context's
// roots, a root's lines. Its fields are the first groups of their codes.
struct Level
{
    // Pointers, not copies: the groups they point to must stay in place until the level has been
    // written.
    std::vector<const DxfGroup*> groups;
    std::vector<Level> nested;

    // Null when the level has no such group. A later group of the same code is passed over, so
    // fields that repeat are read with points or reals instead.
    [[nodiscard]] const DxfGroup* first(int code) const
    {
        for (const DxfGroup* g : groups)
            if (g->code == code)
                return g;
        return nullptr;
    }
    [[nodiscard]] double real(int code, double fallback = 0.0) const
    {
        const DxfGroup* g = first(code);
        // The fallback also stands in for a group that is there but holds no number; integer and
        // the accessors built on it do the same.
        return g && g->IsNumber() ? g->AsReal() : fallback;
    }
    [[nodiscard]] std::int64_t integer(int code, std::int64_t fallback = 0) const
    {
        const DxfGroup* g = first(code);
        return g && g->IsNumber() ? g->AsInt() : fallback;
    }
    [[nodiscard]] std::int16_t int16(int code, std::int64_t fallback = 0) const
    {
        // Keeps the low 16 bits without a range check, so 65535 becomes -1.
        return static_cast<std::int16_t>(integer(code, fallback));
    }
    [[nodiscard]] std::int32_t int32(int code, std::int64_t fallback = 0) const
    {
        return static_cast<std::int32_t>(integer(code, fallback));
    }
    [[nodiscard]] bool flag(int code, bool fallback = false) const
    {
        return integer(code, fallback) != 0;
    }
    [[nodiscard]] std::string string(int code) const
    {
        const DxfGroup* g = first(code);
        return g && g->IsText() ? g->text : std::string();
    }
    [[nodiscard]] std::uint64_t reference(int code) const
    {
        const DxfGroup* g = first(code);
        // A missing or non-text group gives handle 0, which is still written in its place.
        return g && g->IsText() ? ParseDxfHandle(g->text) : 0;
    }
    [[nodiscard]] AcGePoint3d point(int code, const AcGePoint3d& fallback = {}) const
    {
        // Each coordinate is looked up and falls back by itself: point(11, {1, 0, 0}) on a level
        // with only 21=1 gives (1, 1, 0). It suits codes that stand once in a level; repeated
        // points need points, which pairs each y and z with the x ahead of it.
        return {real(code, fallback.x), real(code + 10, fallback.y), real(code + 20, fallback.z)};
    }
    // Every point of the code, in their order.
    [[nodiscard]] std::vector<AcGePoint3d> points(int code) const
    {
        std::vector<AcGePoint3d> out;
        // The result is ignored because groups of other codes are expected here and simply add
        // nothing.
        for (const DxfGroup* g : groups)
            (void)AddCoordinate(out, *g, code);
        return out;
    }
    [[nodiscard]] std::vector<double> reals(int code) const
    {
        std::vector<double> out;
        for (const DxfGroup* g : groups)
            if (g->code == code && g->IsNumber())
                out.push_back(g->AsReal());
        return out;
    }
};

// The multileader's part: its own groups, and its context from behind the
// "300 CONTEXT_DATA{" to the "301 }" that closes it.
void TakeMultiLeader(F& f, Level& own, Level& context)
{
    // Sorts the groups in one pass and writes nothing. The levels are told apart by depth alone: 0
    // outside the context, 1 in it, 2 in a root, 3 in a line.
    f.part("AcDbMLeader");
    bool inContext = false;
    int depth = 0;
    while (f.peekCode() != 0)
    {
        // Takes whichever group stands next, so that none is skipped whatever its code.
        const DxfGroup* g = f.next(f.peekCode());
        if (!inContext)
        {
            if (depth == 0 && g->Is(300, "CONTEXT_DATA{"))
                inContext = true, depth = 1;
            else
                own.groups.push_back(g);
            continue;
        }
        // An opening group counts only at the depth where it can open something, with its exact
        // text. Elsewhere the same code is a field: 304 is the text of the context's content, and
        // 302 outside the context is a label's text.
        if (depth == 1 && g->Is(302, "LEADER{"))
        {
            context.nested.emplace_back();
            depth = 2;
        }
        else if (depth == 2 && g->Is(304, "LEADER_LINE{"))
        {
            context.nested.back().nested.emplace_back();
            depth = 3;
        }
        else if (g->code == 299 + 2 * depth) // 301, 303 or 305
        {
            // The closing code follows from the depth, so a 303 closes a root at depth 2 but is an
            // ordinary field at depth 1. Once the context closes, depth is 0 again and the groups
            // behind it go to the multileader's own.
            if (--depth == 0)
                inContext = false;
        }
        else
            (depth == 1   ? context
             : depth == 2 ? context.nested.back()
                          : context.nested.back().nested.back())
                .groups.push_back(g);
    }
}

// Writes the level's packed color; a missing group is unpacked from 0.
void Color(F& f, const Level& level, int code)
{
    f.color(UnpackedDwgColor(level.int32(code)));
}

// Writes one line's bits and only appends its references to handles, which MultiLeader writes at
// the very end.
void LeaderLine(F& f, const Level& line, bool r2010, std::vector<std::uint64_t>& handles)
{
    DwgBitWriter& w = f.w();
    const std::vector<AcGePoint3d> vertices = line.points(10);
    w.BL(Count(vertices.size()));
    for (const AcGePoint3d& p : vertices)
        w.BD3(p);
    // Each break's segment (90) with the start (11) and end (12) points
    // behind it.
    struct Break
    {
        std::int32_t segment;
        // Kept as two lists because the coordinates of starts and ends are told apart by code, not
        // by place; they are paired by index on writing.
        std::vector<AcGePoint3d> starts, ends;
    };
    std::vector<Break> breaks;
    // A 90 opens a break and the coordinates behind it belong to that break, so here the order of
    // the groups matters. 90=0, 11, 12, 90=3, 11, 12 gives two breaks with one pair each;
    // coordinates ahead of the first 90 are dropped.
    for (const DxfGroup* g : line.groups)
        if (g->code == 90)
            breaks.push_back({static_cast<std::int32_t>(g->AsInt()), {}, {}});
        else if (!breaks.empty() && !AddCoordinate(breaks.back().starts, *g, 11))
            (void)AddCoordinate(breaks.back().ends, *g, 12);
    w.BL(Count(breaks.size()));
    for (const Break& b : breaks)
    {
        w.BL(b.segment);
        w.BL(Count(b.starts.size()));
        for (std::size_t i = 0; i < b.starts.size(); ++i)
        {
            w.BD3(b.starts[i]);
            // The count above is that of the starts, so each start needs an end: one without it
            // ends where it starts.
            w.BD3(i < b.ends.size() ? b.ends[i] : b.starts[i]);
        }
    }
    w.BL(line.int32(91));
    // Earlier releases have no place for a line's own properties. Its two references are appended
    // only here too, or the handles would no longer match the fields.
    if (r2010)
    {
        w.BS(line.int16(170, 1));
        Color(f, line, 92);
        handles.push_back(line.reference(340));
        w.BL(line.int32(171));
        w.BD(line.real(40));
        handles.push_back(line.reference(341));
        w.BL(line.int32(93));
    }
}

// Writes a root and then its lines, nested in the bits as in the groups. Roots come first in the
// context, so the references of their lines stand ahead of those of the content.
void LeaderRoot(F& f, const Level& root, bool r2010, std::vector<std::uint64_t>& handles)
{
    DwgBitWriter& w = f.w();
    w.B(root.flag(290, true));
    w.B(root.flag(291, true));
    w.BD3(root.point(10));
    w.BD3(root.point(11, {1, 0, 0}));
    const std::vector<AcGePoint3d> starts = root.points(12);
    const std::vector<AcGePoint3d> ends = root.points(13);
    // Paired as in LeaderLine: as many pairs as starts, a missing end replaced by its start.
    w.BL(Count(starts.size()));
    for (std::size_t i = 0; i < starts.size(); ++i)
    {
        w.BD3(starts[i]);
        w.BD3(i < ends.size() ? ends[i] : starts[i]);
    }
    w.BL(root.int32(90));
    w.BD(root.real(40));
    w.BL(Count(root.nested.size()));
    for (const Level& line : root.nested)
        LeaderLine(f, line, r2010, handles);
    if (r2010)
        w.BS(root.int16(271));
}

// Takes its fields from the context's own level, since text content has no level of its own. The
// fallbacks give a usable text frame where groups are missing: normal along z, direction along x.
void TextContent(F& f, const Level& c, std::vector<std::uint64_t>& handles)
{
    DwgBitWriter& w = f.w();
    f.text(c.string(304));
    w.BD3(c.point(11, {0, 0, 1}));
    handles.push_back(c.reference(340));
    w.BD3(c.point(12));
    w.BD3(c.point(13, {1, 0, 0}));
    w.BD(c.real(42));
    w.BD(c.real(43));
    w.BD(c.real(44));
    w.BD(c.real(45, 1.0));
    w.BS(c.int16(170, 1));
    Color(f, c, 90);
    w.BS(c.int16(171, 1));
    w.BS(c.int16(172, 1));
    Color(f, c, 91);
    w.BD(c.real(141, 1.5));
    w.BL(c.int32(92));
    w.B(c.flag(291));
    w.B(c.flag(292));
    w.BS(c.int16(173));
    w.B(c.flag(293));
    w.BD(c.real(142));
    w.BD(c.real(143));
    w.B(c.flag(294));
    // Column sizes repeat code 144, so all of them are gathered to give the count that goes ahead
    // of them.
    const std::vector<double> columns = c.reals(144);
    w.BL(Count(columns.size()));
    for (double size : columns)
        w.BD(size);
    w.B(c.flag(295));
    w.B(c.flag(296));
}

void BlockContent(F& f, const Level& c, std::vector<std::uint64_t>& handles)
{
    DwgBitWriter& w = f.w();
    handles.push_back(c.reference(341));
    w.BD3(c.point(14, {0, 0, 1}));
    w.BD3(c.point(15));
    w.BD3(c.point(16, {1, 1, 1}));
    w.BD(c.real(46));
    Color(f, c, 93);
    // The block's transform row by row; where a file gives none, none moves
    // the block.
    std::vector<double> matrix = c.reals(47);
    // A matrix of any length but 16 is replaced whole, never padded: 12 values also give the
    // identity. No count is written, so exactly 16 numbers have to follow.
    if (matrix.size() != 16)
        matrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (double m : matrix)
        w.BD(m);
}

void Context(F& f, const Level& c, bool r2010, std::vector<std::uint64_t>& handles)
{
    DwgBitWriter& w = f.w();
    w.BL(Count(c.nested.size()));
    for (const Level& root : c.nested)
        LeaderRoot(f, root, r2010, handles);
    w.BD(c.real(40, 1.0));
    w.BD3(c.point(10));
    w.BD(c.real(41));
    w.BD(c.real(140));
    w.BD(c.real(145));
    w.BS(c.int16(174, 1));
    w.BS(c.int16(175, 1));
    w.BS(c.int16(176));
    w.BS(c.int16(177));
    // Text goes before a block: the choice of a block is written only where there is no text. With
    // neither, two false bits stand here and no content follows.
    const bool text = c.flag(290);
    w.B(text);
    if (text)
        TextContent(f, c, handles);
    else
    {
        const bool block = c.flag(296);
        w.B(block);
        if (block)
            BlockContent(f, c, handles);
    }
    // Missing groups give a plane at the origin with the x and y axes.
    w.BD3(c.point(110));
    w.BD3(c.point(111, {1, 0, 0}));
    w.BD3(c.point(112, {0, 1, 0}));
    w.B(c.flag(297));
    if (r2010)
    {
        w.BS(c.int16(273, 9));
        w.BS(c.int16(272, 9));
    }
}

// Gathered from the multileader's own groups: the default flag from 94, the block from 345.
struct ArrowHead
{
    bool isDefault = false;
    std::uint64_t block = 0;
};

// A block's attribute as a label: its definition, text, index and width,
// in whatever order; a field given twice begins the next.
struct Label
{
    std::uint64_t definition = 0;
    std::string text;
    std::int16_t index = 0;
    double width = 0;
    unsigned given = 0; // bits of the fields given, in the order above
};

// Sorts all groups before the first bit is written, because the context goes ahead of the
// multileader's own fields whatever order the groups came in. References are gathered along the
// way and written last.
void MultiLeader(F& f)
{
    DwgBitWriter& w = f.w();
    Level own;
    // Kept apart from own because both use codes such as 10, 90, 170 and 340 for different fields.
    Level context;
    TakeMultiLeader(f, own, context);
    std::vector<ArrowHead> arrows;
    std::vector<Label> labels;
    for (const DxfGroup* g : own.groups)
    {
        if (g->code == 94)
            arrows.push_back({g->AsInt() != 0, 0});
        else if (g->code == 345)
        {
            // A 345 ahead of any 94 gets an arrow head of its own, with the default flag false.
            if (arrows.empty())
                arrows.emplace_back();
            arrows.back().block = g->IsText() ? ParseDxfHandle(g->text) : 0;
        }
        const unsigned bit = g->code == 330   ? 1
                             : g->code == 302 ? 2
                             : g->code == 177 ? 4
                             : g->code == 44  ? 8
                                              : 0;
        if (bit == 0)
            continue;
        // A 330 begins a label whatever the last one holds; another field does so only if there is
        // no label yet or the last one has that field already. 330, 177, 44, 302, 330 gives two
        // labels, the second with only its definition so far.
        if (labels.empty() || (labels.back().given & bit) || bit == 1)
            labels.emplace_back();
        Label& label = labels.back();
        label.given |= bit;
        if (bit == 1)
            label.definition = g->IsText() ? ParseDxfHandle(g->text) : 0;
        else if (bit == 2)
            label.text = g->IsText() ? g->text : std::string();
        else if (bit == 4)
            label.index = static_cast<std::int16_t>(g->AsInt());
        else
            label.width = g->AsReal();
    }

    const bool r2010 = !f.out().before(AcDb::kDHL_1024);
    if (r2010)
        w.BS(own.int16(270, 2));
    // The handles in the order of their fields, written behind the common.
    std::vector<std::uint64_t> handles;
    Context(f, context, r2010, handles);
    // Only the order of these calls among themselves matters, not their place between the bits. A
    // new reference has to be added where its field stands in the sequence.
    handles.push_back(own.reference(340));
    w.BL(own.int32(90));
    w.BS(own.int16(170, 1));
    Color(f, own, 91);
    handles.push_back(own.reference(341));
    w.BL(own.int32(171));
    w.B(own.flag(290, true));
    w.B(own.flag(291, true));
    w.BD(own.real(41));
    handles.push_back(own.reference(342));
    w.BD(own.real(42));
    w.BS(own.int16(172, 2));
    handles.push_back(own.reference(343));
    w.BS(own.int16(173, 1));
    w.BS(own.int16(95, 1));
    w.BS(own.int16(174, 1));
    w.BS(own.int16(175));
    Color(f, own, 92);
    w.B(own.flag(292));
    handles.push_back(own.reference(344));
    Color(f, own, 93);
    w.BD3(own.point(10, {1, 1, 1}));
    w.BD(own.real(43));
    w.BS(own.int16(176));
    w.B(own.flag(293));
    // From R2010 on the arrow heads of the leaders stand with their lines.
    if (!r2010)
    {
        w.BL(Count(arrows.size()));
        for (const ArrowHead& a : arrows)
        {
            // Flags and blocks part here: the flag goes into the data at once, the block's handle
            // waits among the others.
            w.B(a.isDefault);
            handles.push_back(a.block);
        }
    }
    w.BL(Count(labels.size()));
    for (const Label& label : labels)
    {
        handles.push_back(label.definition);
        f.text(label.text);
        w.BS(label.index);
        w.BD(label.width);
    }
    w.B(own.flag(294));
    w.BS(own.int16(178));
    w.BS(own.int16(179, 1));
    w.BD(own.real(45, 1.0));
    if (r2010)
    {
        w.BS(own.int16(271));
        w.BS(own.int16(273, 9));
        w.BS(own.int16(272, 9));
    }
    if (!f.out().before(AcDb::kDHL_1027))
        w.B(own.flag(295));
    // References not given are written too, as 0; leaving one out would shift all those behind it
    // to the wrong fields.
    f.commonHandles();
    for (std::uint64_t h : handles)
        f.handle(kHardPointer, h);
}

void StyleColor(F& f, int code)
{
    f.color(UnpackedDwgColor(static_cast<std::int32_t>(f.integer(code))));
}

// A style nests nothing, so its fields come straight from the part without a Level. Its four
// references are held in locals until the data is complete.
void MLeaderStyle(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbMLeaderStyle");
    auto bs = [&](int code, std::int64_t fallback = 0)
    { w.BS(static_cast<std::int16_t>(f.integer(code, fallback))); };
    auto flag = [&](int code, bool fallback = false) { w.B(f.integer(code, fallback) != 0); };
    const bool r2010 = !f.out().before(AcDb::kDHL_1024);
    if (r2010)
        bs(179, 2);
    bs(170, 2);
    bs(171, 1);
    bs(172);
    w.BL(static_cast<std::int32_t>(f.integer(90, 2)));
    w.BD(f.real(40));
    w.BD(f.real(41));
    bs(173, 1);
    StyleColor(f, 91);
    const std::uint64_t linetype = f.reference(340);
    w.BL(static_cast<std::int32_t>(f.integer(92, -2)));
    flag(290, true);
    w.BD(f.real(42));
    flag(291, true);
    w.BD(f.real(43));
    f.text(f.string(3));
    const std::uint64_t arrow = f.reference(341);
    w.BD(f.real(44));
    f.text(f.string(300));
    const std::uint64_t textStyle = f.reference(342);
    bs(174, 1);
    bs(178, 1);
    bs(175, 1);
    bs(176);
    StyleColor(f, 93);
    w.BD(f.real(45));
    flag(292);
    flag(297);
    w.BD(f.real(46));
    const std::uint64_t block = f.reference(343);
    StyleColor(f, 94);
    const double scaleX = f.real(47, 1.0);
    const double scaleY = f.real(49, 1.0);
    // The three factors have codes of their own (47, 49 and 140) but are written as one point;
    // each missing one counts as 1.
    w.BD3({scaleX, scaleY, f.real(140, 1.0)});
    flag(293, true);
    w.BD(f.real(141));
    flag(294, true);
    bs(177);
    w.BD(f.real(142, 1.0));
    // Whether the style is annotative stands before the flag of a changed
    // property.
    const bool changed = f.integer(295) != 0;
    flag(296);
    w.B(changed);
    w.BD(f.real(143));
    if (r2010)
    {
        bs(271);
        bs(273, 9);
        bs(272, 9);
    }
    f.commonHandles();
    // The same order in which the fields stand above; swapping two would, say, make the arrow's
    // block the text style.
    for (std::uint64_t h : {linetype, arrow, textStyle, block})
        f.handle(kHardPointer, h);
}

constexpr DwgTypeWriter kWriters[] = {
    {"MULTILEADER", 0, true, &MultiLeader},
    {"MLEADERSTYLE", 0, false, &MLeaderStyle},
};
} // namespace

std::span<const DwgTypeWriter> DwgMultiLeaderWriters() noexcept
{
    // The table has static storage, so the span stays valid after the call.
    return kWriters;
}
