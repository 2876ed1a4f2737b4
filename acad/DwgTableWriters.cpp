// The writing of the symbol tables' controls and records in DWG, each from
// the groups its layout reads the same fields into.

#include "acad/DwgLineWeights.h"
#include "acad/DwgObjectFieldsOut.h"
#include "acad/DwgTypeWriters.h"

#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using F = DwgObjectFieldsOut;

// Handle codes.
constexpr std::uint8_t kSoftOwner = 2;
constexpr std::uint8_t kHardOwner = 3;
constexpr std::uint8_t kSoftPointer = 4;
constexpr std::uint8_t kHardPointer = 5;

// The tables by the name a control's 2 gives, with their control's type
// number and the records the control holds beyond its count (the block
// table's spaces, the linetypes by layer and by block).
struct TableKind
{
    std::string_view name;
    int type;
    int extra;
};
constexpr TableKind kTables[] = {
    {"BLOCK_RECORD", 0x30, 2}, {"LAYER", 0x32, 0}, {"STYLE", 0x34, 0},
    {"LTYPE", 0x38, 2},        {"VIEW", 0x3C, 0},  {"UCS", 0x3E, 0},
    {"VPORT", 0x40, 0},        {"APPID", 0x42, 0}, {"DIMSTYLE", 0x44, 0},
};

const TableKind* TableOf(F& f)
{
    f.wholeObject();
    const std::string name = f.string(2);
    for (const TableKind& t : kTables)
        if (t.name == name)
            return &t;
    return nullptr;
}

int ControlType(F& f)
{
    const TableKind* table = TableOf(f);
    return table ? table->type : 0;
}

void Control(F& f)
{
    DwgBitWriter& w = f.w();
    const TableKind* table = TableOf(f);
    if (!table)
        throw std::invalid_argument("a symbol table of no known kind");
    const std::vector<std::uint64_t>& records = f.record().owned;
    f.part("AcDbSymbolTable");
    if (table->name == "DIMSTYLE" && !f.r14())
    {
        w.BL(static_cast<std::int32_t>(records.size()));
        f.part("AcDbDimStyleTable");
        const std::size_t n = f.count(340);
        if (n > 255)
            throw std::invalid_argument("more dimension styles' handles than a byte counts");
        w.RC(static_cast<std::uint8_t>(n));
        for (std::uint64_t h : records)
            f.handle(kSoftOwner, h);
        for (std::size_t i = 0; i < n; ++i)
            f.handle(kHardPointer, f.reference(340));
        return;
    }
    // The records beyond the count are the last ones, owned outright.
    const auto extra = static_cast<std::size_t>(table->extra);
    const std::size_t counted = records.size() > extra ? records.size() - extra : 0;
    w.BL(static_cast<std::int32_t>(counted));
    for (std::size_t i = 0; i < records.size(); ++i)
        f.handle(i < counted ? kSoftOwner : kHardOwner, records[i]);
}

// What every record starts with: its name and the flags of its kind (64:
// referenced, 16: from an external reference). Gives the flags.
std::int16_t RecordStart(F& f, const char* part)
{
    DwgBitWriter& w = f.w();
    f.part(part);
    f.text(f.string(2));
    const auto flags = static_cast<std::int16_t>(f.integer(70));
    w.B((flags & 64) != 0);
    if (!f.r2007())
        w.BS(0); // no external reference's index
    w.B((flags & 16) != 0);
    return flags;
}

// The handles behind a record's common ones: its external reference's block.
void RecordHandles(F& f)
{
    f.commonHandles();
    f.handle(kHardPointer, 0);
}

// A view's mode: three bits as they are, the fourth the opposite of 16.
void ViewMode(DwgBitWriter& w, std::int64_t mode)
{
    w.B((mode & 1) != 0);
    w.B((mode & 2) != 0);
    w.B((mode & 4) != 0);
    w.B((mode & 16) == 0);
}

std::uint8_t LineWeightIndex(std::int64_t weight)
{
    const int index = DwgLineWeightIndex(static_cast<int>(weight));
    if (index < 0)
        throw std::invalid_argument("DWG line weight " + std::to_string(weight) + " has no index");
    return static_cast<std::uint8_t>(index);
}

AcCmColor IndexColor(std::int64_t index)
{
    AcCmColor color;
    color.setColorIndex(static_cast<std::int16_t>(index));
    return color;
}

// What a block header gives its BLOCK entity; null for a group it leaves out.
const DxfGroup* BlockBegin(const F& f, int code)
{
    for (const DxfGroup& g : f.record().blockBeginGroups)
        if (g.code == code)
            return &g;
    return nullptr;
}

void BlockHeader(F& f)
{
    DwgBitWriter& w = f.w();
    const DwgObjectRecord& record = f.record();
    f.part("AcDbBlockTableRecord");
    f.text(f.string(2));
    const DxfGroup* flagsGroup = BlockBegin(f, 70);
    const std::int64_t flags = flagsGroup && flagsGroup->IsNumber() ? flagsGroup->AsInt() : 0;
    const bool xref = flags & 4;
    const bool overlaid = flags & 8;
    w.B(false); // referenced, which the reading leaves out
    if (!f.r2007())
        w.BS(0); // no external reference's index
    w.B((flags & 16) != 0);
    w.B((flags & 1) != 0);
    w.B((flags & 2) != 0);
    w.B(xref);
    w.B(overlaid);
    if (!f.r14())
        w.B(false); // loaded
    if (f.r2004())
        w.BL(static_cast<std::int32_t>(record.owned.size()));
    AcGePoint3d base;
    for (auto [code, axis] : {std::pair{10, &AcGePoint3d::x}, std::pair{20, &AcGePoint3d::y},
                              std::pair{30, &AcGePoint3d::z}})
        if (const DxfGroup* g = BlockBegin(f, code); g && g->IsNumber())
            base.*axis = g->AsReal();
    w.BD3(base);
    const DxfGroup* path = BlockBegin(f, 1);
    f.text(path && path->IsText() ? path->text : std::string());
    if (!f.r14())
    {
        w.RC(0); // no inserts counted: the reading keeps none
        const DxfGroup* description = BlockBegin(f, 4);
        f.text(description && description->IsText() ? description->text : std::string());
        std::string preview;
        while (const DxfGroup* g = f.take(310))
            preview += g->text;
        w.BL(static_cast<std::int32_t>(preview.size()));
        w.bytes(reinterpret_cast<const std::uint8_t*>(preview.data()), preview.size());
    }
    if (f.r2007())
    {
        w.BS(static_cast<std::int16_t>(f.integer(70)));
        w.B(f.integer(280, 1) != 0);
        w.RC(static_cast<std::uint8_t>(f.integer(281)));
    }

    f.commonHandles();
    f.handle(kSoftPointer, 0); // null
    f.handle(kSoftPointer, record.blockBegin);
    if (!f.r2004() && !xref && !overlaid)
    {
        f.handle(kSoftPointer, record.first);
        f.handle(kSoftPointer, record.last);
    }
    if (f.r2004())
        for (std::uint64_t h : record.owned)
            f.handle(kHardOwner, h);
    f.handle(kSoftPointer, record.blockEnd);
    if (!f.r14())
        f.handle(kHardPointer, f.reference(340));
}

void Layer(F& f)
{
    DwgBitWriter& w = f.w();
    const std::int16_t flags = RecordStart(f, "AcDbLayerTableRecord");
    const std::int64_t color = f.integer(62, 7);
    const bool on = color >= 0;
    if (f.r14())
    {
        w.B((flags & 1) != 0);
        w.B(!on);
        w.B((flags & 2) != 0);
        w.B((flags & 4) != 0);
    }
    else
    {
        std::int16_t values = 0;
        if (flags & 1)
            values |= 1;
        if (!on)
            values |= 2;
        if (flags & 2)
            values |= 4;
        if (flags & 4)
            values |= 8;
        if (f.integer(290, 1) != 0)
            values |= 16;
        values = static_cast<std::int16_t>(values | LineWeightIndex(f.integer(370, -3)) << 5);
        w.BS(values);
    }
    // Negative for a layer that is off, where the release's colour can say so.
    if (f.r2004())
    {
        AcCmColor full = IndexColor(on ? color : -color);
        if (const std::int64_t rgb = f.integer(420, -1); rgb >= 0)
            full.setRGB(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                        static_cast<std::uint8_t>(rgb));
        f.color(full);
    }
    else
        w.BS(static_cast<std::int16_t>(color));
    RecordHandles(f);
    if (!f.r14())
        f.handle(kHardPointer, f.reference(390));
    if (f.r2007())
        f.handle(kHardPointer, f.reference(347));
    f.handle(kHardPointer, f.named(6, "LTYPE"));
}

void TextStyle(F& f)
{
    DwgBitWriter& w = f.w();
    const std::int16_t flags = RecordStart(f, "AcDbTextStyleTableRecord");
    w.B((flags & 1) != 0);
    w.B((flags & 4) != 0);
    w.BD(f.real(40));
    w.BD(f.real(41, 1.0));
    w.BD(f.angle(50));
    w.RC(static_cast<std::uint8_t>(f.integer(71)));
    w.BD(f.real(42, 0.2));
    f.text(f.string(3));
    f.text(f.string(4));
    RecordHandles(f);
}

void Linetype(F& f)
{
    DwgBitWriter& w = f.w();
    (void)RecordStart(f, "AcDbLinetypeTableRecord");
    f.text(f.string(3));
    w.BD(f.real(40));
    w.RC(static_cast<std::uint8_t>(f.integer(72, 'A')));
    struct Dash
    {
        double length = 0, x = 0, y = 0, scale = 1, rotation = 0;
        std::int16_t shape = 0, flags = 0;
        std::uint64_t style = 0;
    };
    std::vector<Dash> dashes;
    // The dashes' texts, each behind the last and ended by a zero, at the
    // place its shape number gives.
    std::vector<std::uint8_t> area;
    while (const DxfGroup* length = f.take(49))
    {
        Dash d;
        d.length = length->AsReal();
        d.flags = static_cast<std::int16_t>(f.nextInteger(74));
        if (d.flags & 6)
        {
            const bool text = d.flags & 2;
            d.shape = static_cast<std::int16_t>(f.nextInteger(75));
            d.style = f.nextReference(340);
            d.scale = f.nextReal(46, 1.0);
            d.rotation = f.nextReal(50) * std::numbers::pi / 180.0;
            d.x = f.nextReal(44);
            d.y = f.nextReal(45);
            if (text)
            {
                const DxfGroup* t = f.next(9);
                const std::string s = t && t->IsText() ? t->text : std::string();
                d.shape = static_cast<std::int16_t>(area.size());
                area.insert(area.end(), s.begin(), s.end());
                area.push_back(0);
            }
        }
        dashes.push_back(d);
    }
    if (dashes.size() > 255)
        throw std::invalid_argument("more linetype dashes than a byte counts");
    w.RC(static_cast<std::uint8_t>(dashes.size()));
    bool anyText = false;
    for (const Dash& d : dashes)
    {
        w.BD(d.length);
        w.BS(d.shape);
        w.RD(d.x);
        w.RD(d.y);
        w.BD(d.scale);
        w.BD(d.rotation);
        w.BS(d.flags);
        anyText = anyText || (d.flags & 2);
    }
    if (!f.r2007() || anyText)
    {
        const std::size_t size = f.r2007() ? 512 : 256;
        if (area.size() > size)
            throw std::invalid_argument("linetype texts past their area");
        area.resize(size, 0);
        w.bytes(area.data(), area.size());
    }
    RecordHandles(f);
    for (const Dash& d : dashes)
        f.handle(kHardPointer, d.style);
}

// The UCS a view or viewport keeps: origin, X and Y axes, elevation and
// orthographic type.
void UcsFrame(F& f)
{
    DwgBitWriter& w = f.w();
    w.BD3(f.point(110));
    w.BD3(f.point(111, {1, 0, 0}));
    w.BD3(f.point(112, {0, 1, 0}));
    w.BD(f.real(146));
    w.BS(static_cast<std::int16_t>(f.integer(79)));
}

void View(F& f)
{
    DwgBitWriter& w = f.w();
    const std::int16_t flags = RecordStart(f, "AcDbViewTableRecord");
    w.BD(f.real(40));
    w.BD(f.real(41));
    const AcGePoint3d center = f.point2d(10);
    w.RD2({center.x, center.y});
    w.BD3(f.point(12));
    w.BD3(f.point(11, {0, 0, 1}));
    w.BD(f.angle(50));
    w.BD(f.real(42, 50));
    w.BD(f.real(43));
    w.BD(f.real(44));
    ViewMode(w, f.integer(71));
    if (!f.r14())
        w.RC(static_cast<std::uint8_t>(f.integer(281)));
    if (f.r2007())
    {
        // The lighting, which the reading leaves out: the defaults.
        w.B(true);
        w.RC(1);
        w.BD(0);
        w.BD(0);
        f.color(IndexColor(250));
    }
    w.B((flags & 1) != 0);
    bool ucs = false;
    if (!f.r14())
    {
        ucs = f.integer(72) != 0;
        w.B(ucs);
        if (ucs)
            UcsFrame(f);
    }
    if (f.r2007())
        w.B(f.integer(73) != 0);
    RecordHandles(f);
    if (f.r2007())
        for (int code : {332, 348, 361})
            f.handle(kHardPointer, f.reference(code));
    if (!f.r14() && ucs)
    {
        f.handle(kHardPointer, f.reference(346));
        f.handle(kHardPointer, f.reference(345));
    }
    if (f.r2007())
        f.handle(kHardPointer, f.reference(334));
}

void Ucs(F& f)
{
    DwgBitWriter& w = f.w();
    (void)RecordStart(f, "AcDbUCSTableRecord");
    w.BD3(f.point(10));
    w.BD3(f.point(11, {1, 0, 0}));
    w.BD3(f.point(12, {0, 1, 0}));
    if (!f.r14())
    {
        w.BD(f.real(146));
        w.BS(static_cast<std::int16_t>(f.integer(79)));
        w.BS(static_cast<std::int16_t>(f.integer(71)));
    }
    RecordHandles(f);
    if (!f.r14())
        f.handle(kHardPointer, f.reference(346));
}

void Rd2(DwgBitWriter& w, const AcGePoint3d& p)
{
    w.RD2({p.x, p.y});
}

void Vport(F& f)
{
    DwgBitWriter& w = f.w();
    (void)RecordStart(f, "AcDbViewportTableRecord");
    const double height = f.real(40, 1);
    // The file keeps the width, a DXF file its ratio to the height.
    const double ratio = f.real(41, 1);
    w.BD(height);
    w.BD(height != 0 ? ratio * height : ratio);
    Rd2(w, f.point2d(12));
    w.BD3(f.point(17));
    w.BD3(f.point(16, {0, 0, 1}));
    w.BD(f.angle(51));
    w.BD(f.real(42, 50));
    w.BD(f.real(43));
    w.BD(f.real(44));
    const std::int64_t mode = f.integer(71);
    ViewMode(w, mode);
    if (!f.r14())
        w.RC(static_cast<std::uint8_t>(f.integer(281)));
    if (f.r2007())
    {
        w.B(f.integer(292, 1) != 0);
        w.RC(static_cast<std::uint8_t>(f.integer(282, 1)));
        w.BD(f.real(141));
        w.BD(f.real(142));
        f.color(IndexColor(f.integer(63, 250)));
    }
    Rd2(w, f.point2d(10));
    Rd2(w, f.point2d(11, {1, 1, 0}));
    w.B((mode & 8) != 0);
    w.BS(static_cast<std::int16_t>(f.integer(72, 1000)));
    w.B(f.integer(73, 1) != 0);
    const std::int64_t icon = f.integer(74, 3);
    w.B((icon & 1) != 0);
    w.B((icon & 2) != 0);
    w.B(f.integer(76) != 0);
    Rd2(w, f.point2d(15));
    w.B(f.integer(75) != 0);
    w.B(f.integer(77) != 0);
    w.BS(static_cast<std::int16_t>(f.integer(78)));
    w.BD(f.angle(50));
    Rd2(w, f.point2d(13));
    Rd2(w, f.point2d(14));
    if (!f.r14())
    {
        w.B(false); // unknown
        w.B(f.integer(65, 1) != 0);
        UcsFrame(f);
    }
    if (f.r2007())
    {
        w.BS(static_cast<std::int16_t>(f.integer(60)));
        w.BS(static_cast<std::int16_t>(f.integer(61)));
    }
    RecordHandles(f);
    if (f.r2007())
        for (int code : {332, 348, 361})
            f.handle(kHardPointer, f.reference(code));
    if (!f.r14())
    {
        f.handle(kHardPointer, f.reference(345));
        f.handle(kHardPointer, f.reference(346));
    }
}

void AppId(F& f)
{
    (void)RecordStart(f, "AcDbRegAppTableRecord");
    f.w().RC(0); // unknown
    RecordHandles(f);
}

void DimStyle(F& f)
{
    DwgBitWriter& w = f.w();
    (void)RecordStart(f, "AcDbDimStyleTableRecord");
    // The defaults are those the style's class leaves out.
    auto b = [&](int code, std::int64_t fallback = 0) { w.B(f.integer(code, fallback) != 0); };
    auto rc = [&](int code, std::int64_t fallback = 0)
    { w.RC(static_cast<std::uint8_t>(f.integer(code, fallback))); };
    auto bs = [&](int code, std::int64_t fallback = 0)
    { w.BS(static_cast<std::int16_t>(f.integer(code, fallback))); };
    auto bd = [&](int code, double fallback = 0) { w.BD(f.real(code, fallback)); };
    auto text = [&](int code) { f.text(f.string(code)); };
    // DIMSCALE to DIMTM, DIMTXT to DIMALTRND.
    static constexpr std::pair<int, double> kReals1[] = {{40, 1.0},  {41, 0.18}, {42, 0.0625},
                                                         {43, 0.38}, {44, 0.18}, {45, 0},
                                                         {46, 0},    {47, 0},    {48, 0}};
    static constexpr std::pair<int, double> kReals2[] = {{140, 0.18}, {141, 0.09}, {142, 0},
                                                         {143, 25.4}, {144, 1.0},  {145, 0},
                                                         {146, 1.0},  {147, 0.09}};
    if (f.r14())
    {
        static constexpr std::pair<int, int> kFlags[] = {{71, 0},  {72, 0},  {73, 1},  {74, 1},
                                                         {75, 0},  {76, 0},  {170, 0}, {172, 0},
                                                         {173, 0}, {174, 0}, {175, 0}};
        for (auto [code, fallback] : kFlags)
            b(code, fallback);
        rc(171, 2);
        rc(78);
        b(281);
        b(282);
        rc(283, 1);
        rc(280);
        rc(287, 3);
        b(288);
        for (int code : {284, 285, 286, 77})
            rc(code);
        static constexpr std::pair<int, int> kUnits[] = {{270, 2}, {275, 0}, {271, 4},
                                                         {272, 4}, {273, 2}, {274, 2}};
        for (auto [code, fallback] : kUnits)
            bs(code, fallback);
        for (auto [code, fallback] : kReals1)
            bd(code, fallback);
        for (auto [code, fallback] : kReals2)
            bd(code, fallback);
        for (int code : {3, 4, 5, 6, 7})
            text(code);
        for (int code : {176, 177, 178})
            bs(code);
    }
    else
    {
        text(3);
        text(4);
        for (auto [code, fallback] : kReals1)
            bd(code, fallback);
        if (f.r2007())
        {
            bd(49, 1.0);
            w.BD(f.angle(50, std::numbers::pi / 4));
            bs(69);
            f.color(IndexColor(f.integer(70)));
        }
        static constexpr std::pair<int, int> kFlags[] = {{71, 0}, {72, 0}, {73, 1},
                                                         {74, 1}, {75, 0}, {76, 0}};
        for (auto [code, fallback] : kFlags)
            b(code, fallback);
        for (int code : {77, 78, 79})
            bs(code);
        if (f.r2007())
            bs(90);
        for (auto [code, fallback] : kReals2)
            bd(code, fallback);
        bd(148);
        b(170);
        bs(171, 2);
        for (int code : {172, 173, 174, 175})
            b(code);
        for (int code : {176, 177, 178})
            if (f.r2004())
                f.color(IndexColor(f.integer(code)));
            else
                bs(code);
        static constexpr std::pair<int, int> kUnits[] = {{179, 0},   {271, 4}, {272, 4}, {273, 2},
                                                         {274, 2},   {275, 0}, {276, 0}, {277, 2},
                                                         {278, '.'}, {279, 0}, {280, 0}};
        for (auto [code, fallback] : kUnits)
            bs(code, fallback);
        b(281);
        b(282);
        bs(283, 1);
        for (int code : {284, 285, 286})
            bs(code);
        b(288);
        bs(289, 3);
        if (f.r2007())
            b(290);
        if (!f.out().before(AcDb::kDHL_1024))
        {
            b(295);
            // The sub-unit factors and suffixes, which the reading leaves out.
            w.BD(1.0);
            f.text("");
            w.BD(1.0);
            f.text("");
        }
        bs(371, -2);
        bs(372, -2);
    }
    w.B(false); // unknown
    RecordHandles(f);
    f.handle(kHardPointer, f.reference(340));
    if (!f.r14())
        for (int code : {341, 342, 343, 344})
            f.handle(kHardPointer, f.reference(code));
    if (f.r2007())
        for (int code : {345, 346, 347})
            f.handle(kHardPointer, f.reference(code));
}

constexpr DwgTypeWriter kWriters[] = {
    {"TABLE", 0, false, &Control, &ControlType},
    {"BLOCK_RECORD", 0x31, false, &BlockHeader},
    {"LAYER", 0x33, false, &Layer},
    {"STYLE", 0x35, false, &TextStyle},
    {"LTYPE", 0x39, false, &Linetype},
    {"VIEW", 0x3D, false, &View},
    {"UCS", 0x3F, false, &Ucs},
    {"VPORT", 0x41, false, &Vport},
    {"APPID", 0x43, false, &AppId},
    {"DIMSTYLE", 0x45, false, &DimStyle},
};
} // namespace

std::span<const DwgTypeWriter> DwgTableWriters() noexcept
{
    return kWriters;
}
