// The symbol tables in DWG: their control objects and records, each read
// into the groups a DXF file gives the same table or record.

#include "acad/DwgObjectFields.h"
#include "acad/DwgReadError.h"
#include "acad/DwgText.h"
#include "acad/DwgTypeLayouts.h"

namespace
{
using F = DwgObjectFields;

// A control object: its count, then its records' handles behind the
// common ones. extra: the records it holds beyond the count (the block
// table's spaces, the linetypes by layer and by block).
void Control(F& f, const char* table, int extra)
{
    // The name written here is the only one that tells the control objects apart in the output, as
    // kLayouts lists them all as TABLE.
    f.string(2, table);
    f.marker("AcDbSymbolTable");
    const std::int32_t count = f.r().BL();
    f.integer(70, count);
    if (std::string_view(table) == "DIMSTYLE" && !f.r14())
    {
        // The dimension styles' second list (DXF 340).
        const std::uint8_t n = f.r().RC();
        // The byte in n is taken before the handles, like the data fields of every reader here,
        // though its own references come last, behind the records' handles.
        f.commonHandles();
        const auto records = static_cast<std::uint32_t>(count);
        // A handle takes at least one byte, so a count of 100 needs 800 bits left. A negative
        // count turns into a huge unsigned one, -1 into 4294967295, and fails the same test before
        // the loop can start.
        if (std::uint64_t(records) * 8 > f.in().handles().bitsLeft())
            throw DwgReadError("more records than their table holds");
        for (std::uint32_t i = 0; i < records; ++i)
            f.record().owned.push_back(f.handle());
        f.marker("AcDbDimStyleTable");
        f.integer(71, n);
        for (int i = 0; i < n; ++i)
            f.reference(340, f.handle());
        return;
    }
    f.commonHandles();
    // The count is checked before the loop because the loop itself stops quietly when the handles
    // run out, so a false count would otherwise give a short list and no error.
    if (count < 0 || std::uint64_t(count) * 8 > f.in().handles().bitsLeft())
        throw DwgReadError("more records than their table holds");
    // The records beyond the count are optional: with a count of 3 and two extra, up to five
    // handles are read, but the loop ends without an error once less than a byte is left.
    for (std::int32_t i = 0; i < count + extra && f.in().handles().bitsLeft() >= 8; ++i)
        f.record().owned.push_back(f.handle());
}

void BlockControl(F& f)
{
    Control(f, "BLOCK_RECORD", 2);
}
void LayerControl(F& f)
{
    Control(f, "LAYER", 0);
}
void StyleControl(F& f)
{
    Control(f, "STYLE", 0);
}
void LinetypeControl(F& f)
{
    Control(f, "LTYPE", 2);
}
void ViewControl(F& f)
{
    Control(f, "VIEW", 0);
}
void UcsControl(F& f)
{
    Control(f, "UCS", 0);
}
void VportControl(F& f)
{
    Control(f, "VPORT", 0);
}
void AppIdControl(F& f)
{
    Control(f, "APPID", 0);
}
void DimStyleControl(F& f)
{
    Control(f, "DIMSTYLE", 0);
}

// What every record starts with: its name and the flags of its kind (64:
// referenced, 16: from an external reference). Gives those flags.
std::int16_t RecordStart(F& f, const char* part)
{
    // Reads the fields in file order and writes the markers and the name, but not group 70: the
    // callers add the flags of their own kind to the value returned and write it themselves.
    DwgBitReader& r = f.r();
    f.marker("AcDbSymbolTableRecord");
    f.marker(part);
    std::string name = f.text();
    // The name is kept on the record as well as in group 2, so it is copied here before it is
    // moved into the group below.
    f.record().name = name;
    f.string(2, std::move(name));
    // The bit that says the record is referenced (64) is left out, as DXF
    // files leave it out.
    (void)r.B();
    std::int16_t flags = 0;
    // The external reference's index, which R2007 on no longer stores.
    if (!f.r2007())
        (void)r.BS();
    if (r.B())
        flags |= 16;
    return flags;
}

// The handles behind a record's common ones: its external reference's block.
void RecordHandles(F& f)
{
    // Call this when the data fields are read and before the record's own handles: the handle
    // dropped here stands between the common ones and those, and leaving it in place would shift
    // every reference after it.
    f.commonHandles();
    (void)f.handle();
}

// Bits of a view's mode: three as they are, the fourth the opposite of 16.
std::int16_t ViewMode(DwgBitReader& r)
{
    // The bits 1, 0, 1, 0 give 1 + 4 + 16 = 21, and 1, 0, 1, 1 give 5. Bit 8 is not set here;
    // Vport adds it from a later field.
    std::int16_t mode = 0;
    if (r.B())
        mode |= 1;
    if (r.B())
        mode |= 2;
    if (r.B())
        mode |= 4;
    if (!r.B())
        mode |= 16;
    return mode;
}

// Turns the five-bit index of a layer's line weight into the value of group 370. Indexes 0 to 23
// come from the table, so 7 gives 25; 29 gives -1, 30 gives -2, and whatever is left, such as 24
// to 28, gives -3.
int LineWeightOfIndex(int index) noexcept
{
    static constexpr int kWeights[] = {0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50,
                                       53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
    if (index >= 0 && index < static_cast<int>(std::size(kWeights)))
        return kWeights[index];
    return index == 29 ? -1 : index == 30 ? -2 : -3;
}

// Splits one DWG record into two sets of groups: those of the block record itself, and those kept
// in blockBeginGroups for the block's beginning. The handles behind them give the beginning, the
// entities and the end of the block.
void BlockHeader(F& f)
{
    DwgBitReader& r = f.r();
    DwgObjectRecord& record = f.record();
    // The opening fields are those RecordStart reads, taken here directly because the name is
    // needed again for group 3 below.
    f.marker("AcDbSymbolTableRecord");
    f.marker("AcDbBlockTableRecord");
    std::string name = f.text();
    record.name = name;
    f.string(2, name);
    (void)r.B(); // referenced, left out as above
    std::int16_t flags = 0;
    if (!f.r2007())
        (void)r.BS(); // the external reference's index, as above
    if (r.B())
        flags |= 16;
    if (r.B())
        flags |= 1;
    if (r.B())
        flags |= 2;
    // Both bits are kept beyond the flags, since they also decide below whether the first and last
    // entity handles are there to read.
    const bool xref = r.B();
    if (xref)
        flags |= 4;
    const bool overlaid = r.B();
    if (overlaid)
        flags |= 8;
    if (!f.r14())
        (void)r.B(); // loaded
    // Stays 0 before R2004, where the entities are given by a first and a last handle instead of a
    // list, so the loop over owned handles further down does nothing.
    std::int32_t owned = 0;
    if (f.r2004())
        owned = f.handleCount(r.BL());
    const AcGePoint3d base = r.BD3();
    std::string path = f.text();
    std::int32_t inserts = 0;
    std::string description;
    if (!f.r14())
    {
        // Nonzero bytes are counted up to the first zero, so 1, 1, 0 gives two inserts. The count
        // is needed later to step over as many handles.
        while (r.RC() != 0)
            ++inserts;
        description = f.text();
        const std::int32_t previewSize = f.count(r.BL(), 8);
        std::string preview(static_cast<std::size_t>(previewSize), '\0');
        if (previewSize > 0)
            r.bytes(reinterpret_cast<std::uint8_t*>(preview.data()), preview.size());
        // The preview is cut into groups of at most 127 bytes: 300 bytes give 127, 127 and 46, and
        // an empty preview gives no group.
        for (std::size_t at = 0; at < preview.size(); at += 127)
            f.add(DxfGroup::Bytes(310, preview.substr(at, 127)));
    }
    if (f.r2007())
    {
        // This 70 belongs to the block record and is a different value from the flags, which go
        // into blockBeginGroups under the same code.
        f.integer(70, r.BS());
        f.integer(280, r.B());
        f.integer(281, r.RC());
    }
    record.blockBeginGroups.push_back(DxfGroup::Int(70, flags));
    AcGePoint3d p = base;
    record.blockBeginGroups.push_back(DxfGroup::Real(10, p.x));
    record.blockBeginGroups.push_back(DxfGroup::Real(20, p.y));
    record.blockBeginGroups.push_back(DxfGroup::Real(30, p.z));
    record.blockBeginGroups.push_back(DxfGroup::Text(3, name));
    record.blockBeginGroups.push_back(DxfGroup::Text(1, std::move(path)));
    if (!description.empty())
        record.blockBeginGroups.push_back(DxfGroup::Text(4, std::move(description)));

    f.commonHandles();
    (void)f.handle(); // null
    // The handles carry no labels, so their order alone says what they are: the beginning, the
    // entities, the end, the inserts, then the reference for 340. A condition that reads one too
    // many or too few misplaces those behind it.
    record.blockBegin = f.handle();
    if (!f.r2004() && !xref && !overlaid)
    {
        record.first = f.handle();
        record.last = f.handle();
    }
    for (std::int32_t i = 0; i < owned; ++i)
        record.owned.push_back(f.handle());
    record.blockEnd = f.handle();
    if (!f.r14())
    {
        // The inserts' handles are not kept, but they have to be read to reach the one behind
        // them.
        for (std::int32_t i = 0; i < inserts; ++i)
            (void)f.handle();
        f.reference(340, f.handle());
    }
}

// Brings the two stored forms of a layer's state, single bits in R14 and one packed value after
// it, to the same few variables, from which the groups are then written once for both.
void Layer(F& f)
{
    DwgBitReader& r = f.r();
    std::int16_t flags = RecordStart(f, "AcDbLayerTableRecord");
    bool on = true;
    bool plottable = true;
    int weight = -3;
    if (f.r14())
    {
        if (r.B())
            flags |= 1;
        // Set for a layer that is off, whatever its name in the
        // description says; such a layer's colour is negative too.
        on = !r.B();
        if (r.B())
            flags |= 2;
        if (r.B())
            flags |= 4;
    }
    else
    {
        // One value packs the flags in its low five bits and the line weight's index in the next
        // five. 0x00F5 gives flags 1 and 2, a layer that is on and plottable, and index 7, which
        // is weight 25.
        const std::int16_t values = r.BS();
        if (values & 1)
            flags |= 1;
        on = (values & 2) == 0;
        if (values & 4)
            flags |= 2;
        if (values & 8)
            flags |= 4;
        plottable = (values & 16) != 0;
        weight = LineWeightOfIndex((values & 0x03E0) >> 5);
    }
    // A layer that is off has its colour negative, as DXF gives it; from
    // R2004 the colour is the full form.
    AcCmColor full;
    if (f.r2004())
        full = f.color();
    // Just one of the two forms is in the file, so the short is read only when the full colour was
    // not.
    std::int16_t color = f.r2004() ? full.colorIndex() : r.BS();
    // The sign is taken off here and put back when 62 is written, so a layer marked off both ways
    // is not negated twice: a stored -7 becomes 7 and off, and goes out as -7 again.
    if (color < 0)
    {
        on = false;
        color = static_cast<std::int16_t>(-color);
    }
    f.integer(70, flags);
    f.integer(62, on ? color : -color);
    f.trueColor(full, 420);
    if (!f.r14())
    {
        f.integer(290, plottable ? 1 : 0);
        f.integer(370, weight);
    }
    RecordHandles(f);
    if (!f.r14())
        f.reference(390, f.handle());
    if (f.r2007())
        f.reference(347, f.handle());
    // The linetype's handle is last in every release, behind those that later releases add, so the
    // reads above must match the release for this one to be right.
    f.namedByHandle(6, f.handle());
}

// The two bits behind the common start become 1 and 4 of group 70, next to the 16 RecordStart may
// have set: 16 with the second bit set gives 20. The remaining data fields are written in the
// order they are read.
void TextStyle(F& f)
{
    DwgBitReader& r = f.r();
    std::int16_t flags = RecordStart(f, "AcDbTextStyleTableRecord");
    if (r.B())
        flags |= 1;
    if (r.B())
        flags |= 4;
    f.integer(70, flags);
    f.real(40, r.BD());
    f.real(41, r.BD());
    f.angle(50, r.BD());
    f.integer(71, r.RC());
    f.real(42, r.BD());
    f.string(3, f.text());
    f.string(4, f.text());
    RecordHandles(f);
}

// A dash's text in the linetype's text area, from its offset to its zero:
// bytes of the drawing's code page, from R2007 UTF-16 characters.
std::string AreaText(const std::vector<std::uint8_t>& area, std::size_t offset, bool utf16)
{
    // The bytes are passed on unconverted. The text ends at a zero or at the end of the area, and
    // an offset past the end gives an empty string.
    if (!utf16)
    {
        std::string s;
        for (std::size_t i = offset; i < area.size() && area[i] != 0; ++i)
            s.push_back(static_cast<char>(area[i]));
        return s;
    }
    std::size_t units = 0;
    // A character ends the text only if both its bytes are zero, since a plain letter has one zero
    // byte too: 41 00 42 00 00 00 counts two units.
    for (std::size_t i = offset; i + 1 < area.size() && (area[i] | area[i + 1]) != 0; i += 2)
        ++units;
    return DwgUtf16LeToUtf8(area.data() + offset, units);
}

// Works in two passes, because a dash's groups need its handle and perhaps its text, and both
// stand behind the data of all the dashes. The first pass fills the list, the second writes the
// groups.
void Linetype(F& f)
{
    DwgBitReader& r = f.r();
    const std::int16_t flags = RecordStart(f, "AcDbLinetypeTableRecord");
    f.integer(70, flags);
    f.string(3, f.text());
    // Read ahead of 72 and 73 but written behind them, so it is held until then.
    const double length = r.BD();
    f.integer(72, r.RC());
    const int dashes = r.RC();
    f.integer(73, dashes);
    f.real(40, length);
    struct Dash
    {
        double length, x, y, scale, rotation;
        std::int16_t shape, flags;
    };
    std::vector<Dash> list(static_cast<std::size_t>(dashes));
    bool anyText = false;
    for (Dash& d : list)
    {
        d.length = r.BD();
        d.shape = r.BS();
        d.x = r.RD();
        d.y = r.RD();
        d.scale = r.BD();
        d.rotation = r.BD();
        d.flags = r.BS();
        anyText = anyText || (d.flags & 2);
    }
    std::vector<std::uint8_t> area;
    // The area has a fixed size and is read whole, even if no dash uses it. From R2007 it is there
    // only if some dash has the text bit, which is why the flags are gathered in the loop above.
    if (!f.r2007() || anyText)
    {
        area.resize(f.r2007() ? 512 : 256);
        r.bytes(area.data(), area.size());
    }
    RecordHandles(f);
    for (const Dash& d : list)
    {
        f.real(49, d.length);
        // Before 2013 a DXF file knows only three bits (rotation, text,
        // shape).
        f.integer(74, f.in().before(AcDb::kDHL_1027) ? d.flags & 7 : d.flags);
        // Bit 2 marks a text and bit 4 a shape. A plain dash has a handle as well, read and
        // dropped in the else branch so that the next dash gets its own.
        if (d.flags & 6)
        {
            const bool text = d.flags & 2;
            // For a text, the shape field holds the offset into the text area and not a shape's
            // number, so 75 gives 0.
            f.integer(75, text ? 0 : d.shape);
            f.reference(340, f.handle());
            f.real(46, d.scale);
            f.angle(50, d.rotation);
            f.real(44, d.x);
            f.real(45, d.y);
            // The offset is stored in a signed field; widened without the cast to 16 unsigned
            // bits, one above 32767 would become a huge position.
            if (text)
                f.string(9, AreaText(area, static_cast<std::uint16_t>(d.shape), f.r2007()));
        }
        else
            (void)f.handle();
    }
}

// Most fields are held in variables first, because the groups go out in another order than the
// file's: the height and width come first in the file, but the width is written behind the centre.
void View(F& f)
{
    DwgBitReader& r = f.r();
    std::int16_t flags = RecordStart(f, "AcDbViewTableRecord");
    const double height = r.BD();
    const double width = r.BD();
    const AcGePoint2d center = r.RD2();
    const AcGePoint3d target = r.BD3();
    const AcGePoint3d direction = r.BD3();
    const double twist = r.BD();
    const double lens = r.BD();
    const double front = r.BD();
    const double back = r.BD();
    const std::int16_t mode = ViewMode(r);
    std::int16_t render = 0;
    if (!f.r14())
        render = r.RC();
    if (f.r2007())
    {
        (void)r.B();
        (void)r.RC();
        (void)r.BD();
        (void)r.BD();
        (void)f.color();
    }
    // The last of the flags stands behind the R2007 fields, so group 70 and the groups after it
    // have to wait until here.
    if (r.B())
        flags |= 1;
    f.integer(70, flags);
    f.real(40, height);
    f.point2d(10, center.x, center.y);
    f.real(41, width);
    f.point(11, direction);
    f.point(12, target);
    f.real(42, lens);
    f.real(43, front);
    f.real(44, back);
    f.angle(50, twist);
    f.integer(71, mode);
    // Remembered past the data fields, as it also tells whether the two UCS handles are present.
    // In R14 it stays false and neither is read.
    bool ucs = false;
    if (!f.r14())
    {
        f.integer(281, render);
        ucs = r.B();
        f.integer(72, ucs);
        if (ucs)
        {
            f.point(110, r.BD3());
            f.point(111, r.BD3());
            f.point(112, r.BD3());
            f.real(146, r.BD());
            f.integer(79, r.BS());
        }
    }
    if (f.r2007())
        f.integer(73, r.B());
    RecordHandles(f);
    if (f.r2007())
    {
        f.reference(332, f.handle());
        f.reference(348, f.handle());
        f.reference(361, f.handle());
    }
    if (!f.r14() && ucs)
    {
        // Here 346 comes before 345; in Vport the two handles stand the other way round.
        f.reference(346, f.handle());
        f.reference(345, f.handle());
    }
    if (f.r2007())
        f.reference(334, f.handle());
}

// No flag bits of its own follow the common start, so 70 is either 0 or 16. An R14 record ends its
// data after the three points and has no reference for 346.
void Ucs(F& f)
{
    DwgBitReader& r = f.r();
    const std::int16_t flags = RecordStart(f, "AcDbUCSTableRecord");
    f.integer(70, flags);
    f.point(10, r.BD3());
    f.point(11, r.BD3());
    f.point(12, r.BD3());
    if (!f.r14())
    {
        f.real(146, r.BD());
        f.integer(79, r.BS());
        f.integer(71, r.BS());
    }
    RecordHandles(f);
    if (!f.r14())
        f.reference(346, f.handle());
}

// Shares its first fields with View but holds more of them back: the corners read later are
// written first, and the view's height, target and direction follow after the grid and snap.
void Vport(F& f)
{
    DwgBitReader& r = f.r();
    const std::int16_t flags = RecordStart(f, "AcDbViewportTableRecord");
    const double height = r.BD();
    const double aspect = r.BD();
    const AcGePoint2d center = r.RD2();
    const AcGePoint3d target = r.BD3();
    const AcGePoint3d direction = r.BD3();
    const double twist = r.BD();
    const double lens = r.BD();
    const double front = r.BD();
    const double back = r.BD();
    std::int16_t mode = ViewMode(r);
    std::int16_t render = 0;
    if (!f.r14())
        render = r.RC();
    if (f.r2007())
    {
        f.integer(292, r.B());
        f.integer(282, r.RC());
        f.real(141, r.BD());
        f.real(142, r.BD());
        (void)f.colorGroups(63, 421, 431);
    }
    const AcGePoint2d lowerLeft = r.RD2();
    const AcGePoint2d upperRight = r.RD2();
    // Adds the bit ViewMode leaves out; the mode is therefore not written until 71, near the end.
    if (r.B())
        mode |= 8;
    f.integer(70, flags);
    f.point2d(10, lowerLeft.x, lowerLeft.y);
    f.point2d(11, upperRight.x, upperRight.y);
    f.point2d(12, center.x, center.y);
    f.integer(72, r.BS());
    f.integer(73, r.B());
    // Two stored bits become one value from 0 to 3: the first alone gives 1, the second alone 2,
    // both 3.
    std::int16_t icon = r.B() ? 1 : 0;
    if (r.B())
        icon |= 2;
    f.integer(74, icon);
    f.integer(76, r.B());
    const AcGePoint2d grid = r.RD2();
    f.point2d(15, grid.x, grid.y);
    f.integer(75, r.B());
    f.integer(77, r.B());
    f.integer(78, r.BS());
    f.angle(50, r.BD());
    const AcGePoint2d snapBase = r.RD2();
    const AcGePoint2d snapSpacing = r.RD2();
    f.point2d(13, snapBase.x, snapBase.y);
    f.point2d(14, snapSpacing.x, snapSpacing.y);
    f.point(16, direction);
    f.point(17, target);
    f.real(40, height);
    // The stored value is the ratio multiplied by the height, so it is divided again: 20 with a
    // height of 10 gives 2. With a height of 0 it is written as it stands, which avoids a division
    // by zero.
    f.real(41, height != 0 ? aspect / height : aspect);
    f.real(42, lens);
    f.real(43, front);
    f.real(44, back);
    f.angle(51, twist);
    f.integer(71, mode);
    if (!f.r14())
    {
        f.integer(281, render);
        (void)r.B();
        f.integer(65, r.B());
        // Unlike in View, the UCS fields do not depend on a bit; from R2000 on they are read for
        // every viewport.
        f.point(110, r.BD3());
        f.point(111, r.BD3());
        f.point(112, r.BD3());
        f.real(146, r.BD());
        f.integer(79, r.BS());
    }
    if (f.r2007())
    {
        f.integer(60, r.BS());
        f.integer(61, r.BS());
    }
    RecordHandles(f);
    if (f.r2007())
    {
        f.reference(332, f.handle());
        f.reference(348, f.handle());
        f.reference(361, f.handle());
    }
    if (!f.r14())
    {
        f.reference(345, f.handle());
        f.reference(346, f.handle());
    }
}

// Has no flags or references of its own; the one byte of data is passed over before the handles.
void AppId(F& f)
{
    const std::int16_t flags = RecordStart(f, "AcDbRegAppTableRecord");
    f.integer(70, flags);
    (void)f.r().RC(); // unknown
    RecordHandles(f);
}

// Reads the dimension variables straight into their groups, in one order for R14 and another for
// later releases, with the additions of R2007 and R2010 set in between. The handles at the end
// grow with the release too.
void DimStyle(F& f)
{
    DwgBitReader& r = f.r();
    const std::int16_t flags = RecordStart(f, "AcDbDimStyleTableRecord");
    f.integer(70, flags);
    // Each of these helpers reads one field of its type and writes it at once under the code
    // given. The code lists below are thus the file's field order, and sorting one or moving a
    // code to another helper would spoil the values that follow.
    auto b = [&](int code) { f.integer(code, r.B()); };
    auto rc = [&](int code) { f.integer(code, r.RC()); };
    auto bs = [&](int code) { f.integer(code, r.BS()); };
    auto bd = [&](int code) { f.real(code, r.BD()); };
    auto text = [&](int code) { f.string(code, f.text()); };
    if (f.r14())
    {
        for (int code : {71, 72, 73, 74, 75, 76, 170, 172, 173, 174, 175})
            b(code);
        rc(171);
        rc(78);
        b(281);
        b(282);
        for (int code : {283, 280, 287})
            rc(code);
        b(288);
        for (int code : {284, 285, 286, 77})
            rc(code);
        for (int code : {270, 275, 271, 272, 273, 274})
            bs(code);
        for (int code :
             {40, 41, 42, 43, 44, 45, 46, 47, 48, 140, 141, 142, 143, 144, 145, 146, 147})
            bd(code);
        // R14 has five names here, behind the numbers; later releases have two, at the start, and
        // give the others as handles.
        for (int code : {3, 4, 5, 6, 7})
            text(code);
        for (int code : {176, 177, 178})
            bs(code);
    }
    else
    {
        text(3);
        text(4);
        for (int code : {40, 41, 42, 43, 44, 45, 46, 47, 48})
            bd(code);
        // These four fields stand in the middle of the record, so a release that has them must
        // read them here for the bits behind to be taken rightly.
        if (f.r2007())
        {
            bd(49);
            f.angle(50, r.BD());
            bs(69);
            // A second 70 in the same record, behind the one with the flags; this one carries a
            // colour's index.
            f.integer(70, f.color().colorIndex());
        }
        for (int code : {71, 72, 73, 74, 75, 76})
            b(code);
        for (int code : {77, 78, 79})
            bs(code);
        if (f.r2007())
            bs(90);
        for (int code : {140, 141, 142, 143, 144, 145, 146, 147, 148})
            bd(code);
        b(170);
        bs(171);
        for (int code : {172, 173, 174, 175})
            b(code);
        // The dimension lines', extension lines' and text's colours, full
        // colours from R2004.
        for (int code : {176, 177, 178})
            if (f.r2004())
                f.integer(code, f.color().colorIndex());
            else
                bs(code);
        for (int code : {179, 271, 272, 273, 274, 275, 276, 277, 278, 279, 280})
            bs(code);
        b(281);
        b(282);
        for (int code : {283, 284, 285, 286})
            bs(code);
        b(288);
        // The fit of R2000 on is DIMATFIT, which a DXF file gives as 289.
        bs(289);
        if (f.r2007())
            b(290);
        if (!f.in().before(AcDb::kDHL_1024))
        {
            b(295);
            // The alternate and the main units' sub-unit factors and
            // suffixes, which no typed field holds.
            (void)r.BD();
            (void)f.text();
            (void)r.BD();
            (void)f.text();
        }
        bs(371);
        bs(372);
    }
    (void)r.B(); // unknown
    RecordHandles(f);
    // One reference for every release, four more after R14 and another three from R2007, in this
    // order.
    f.reference(340, f.handle());
    if (!f.r14())
        for (int code : {341, 342, 343, 344})
            f.reference(code, f.handle());
    if (f.r2007())
        for (int code : {345, 346, 347})
            f.reference(code, f.handle());
}

// Ties each object type's number in DWG to its reader. Most tables take two neighbouring numbers,
// the even one for the control object and the odd one for its record.
constexpr DwgTypeLayout kLayouts[] = {
    {0x45, "DIMSTYLE", false, &DimStyle},
    {0x30, "TABLE", false, &BlockControl},
    {0x31, "BLOCK_RECORD", false, &BlockHeader},
    {0x32, "TABLE", false, &LayerControl},
    {0x33, "LAYER", false, &Layer},
    {0x34, "TABLE", false, &StyleControl},
    {0x35, "STYLE", false, &TextStyle},
    {0x38, "TABLE", false, &LinetypeControl},
    {0x39, "LTYPE", false, &Linetype},
    {0x3C, "TABLE", false, &ViewControl},
    {0x3D, "VIEW", false, &View},
    {0x3E, "TABLE", false, &UcsControl},
    {0x3F, "UCS", false, &Ucs},
    {0x40, "TABLE", false, &VportControl},
    {0x41, "VPORT", false, &Vport},
    {0x42, "TABLE", false, &AppIdControl},
    {0x43, "APPID", false, &AppId},
    {0x44, "TABLE", false, &DimStyleControl},
};
} // namespace

std::span<const DwgTypeLayout> DwgTableLayouts() noexcept
{
    // The span points into a constant array that lives as long as the program, so callers may keep
    // it.
    return kLayouts;
}
