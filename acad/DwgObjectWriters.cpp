// The writing of the non-graphical objects (dictionaries, layouts, xrecords,
// groups, styles...) in DWG, each from the groups its layout reads the same
// fields into.

#include "acad/AcDbDatabase.h"
#include "acad/AcDbSymbolTable.h"
#include "acad/AcDbSymbolTableRecord.h"
#include "acad/DwgObjectFieldsOut.h"
#include "acad/DwgTypeWriters.h"
#include "acad/DwgXrecordData.h"

#include <algorithm>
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

// point2d gives a 3D point, so z is dropped here and just x and y go out, as raw doubles.
void Rd2(DwgBitWriter& w, const AcGePoint3d& p)
{
    w.RD2({p.x, p.y});
}

void Bd2(DwgBitWriter& w, double x, double y)
{
    w.BD2({x, y});
}

// The entries are gathered before anything is written, because their count stands ahead of the
// names and the names stand ahead of the handles.
void Dictionary(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbDictionary");
    // This flag decides three things below: the group code tried first for an entry's handle, the
    // owner byte, and the code its handle is written with.
    const bool hardOwner = f.integer(280) != 0;
    const auto cloning = static_cast<std::int16_t>(f.integer(281, 1));
    struct Entry
    {
        std::string name;
        std::uint64_t handle;
    };
    std::vector<Entry> entries;
    const int code = hardOwner ? 360 : 350;
    while (const DxfGroup* name = f.take(3))
    {
        const DxfGroup* h = f.take(code);
        // An entry may carry the other owner code than the flag says. With 280 at 0 and a handle
        // in 360, 350 finds nothing and 360 is taken, but the handle is still written as a soft
        // owner.
        if (!h)
            h = f.take(hardOwner ? 350 : 360);
        // A name without a usable handle stays in the list with handle 0, so the count, the names
        // and the handles keep the same length.
        entries.push_back({name->IsText() ? name->text : std::string(),
                           h && h->IsText() ? ParseDxfHandle(h->text) : 0});
    }
    w.BL(static_cast<std::int32_t>(entries.size()));
    // The zero byte belongs to this one version; the cloning value and owner byte below go to the
    // versions for which r14() is false.
    if (f.version() == AcDb::kDHL_1014)
        w.RC(0);
    if (!f.r14())
    {
        w.BS(cloning);
        w.RC(hardOwner ? 1 : 0);
    }
    for (const Entry& e : entries)
        f.text(e.name);
    // Names and handles are matched by position alone, so this loop must run in the same order as
    // the one above.
    for (const Entry& e : entries)
        f.handle(hardOwner ? kHardOwner : kSoftOwner, e.handle);
}

// The plain dictionary's fields and handles come first; the default entry's handle goes out behind
// the last entry's.
void DictionaryWithDefault(F& f)
{
    Dictionary(f);
    f.part("AcDbDictionaryWithDefault");
    f.handle(kHardPointer, f.reference(340));
}

// The type has no fields of its own, yet its row in the table still needs a function to call.
void PlaceHolder(F&) {}

void DictionaryVar(F& f)
{
    f.part("DictionaryVariables");
    f.w().RC(static_cast<std::uint8_t>(f.integer(280)));
    f.text(f.string(1));
}

void Xrecord(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbXrecord");
    // The cloning flag stands first; every group behind it is data.
    std::int16_t cloning = 1;
    // When r14() holds, no cloning value is written, so a leading 280 is left in place and the
    // loop below takes it as data.
    if (!f.r14())
        if (const DxfGroup* g = f.next(280))
            cloning = static_cast<std::int16_t>(g->AsInt());
    std::vector<const DxfGroup*> data;
    // Groups are taken in the order they stand, whatever their code, until peekCode gives 0 for
    // the end.
    for (int code = f.peekCode(); code != 0; code = f.peekCode())
        data.push_back(f.next(code));
    // The data is encoded before anything is written, because the length in front of it counts
    // bytes, not groups. The encoding depends on the code page and on whether the file is R2007 or
    // later.
    const std::vector<std::uint8_t> bytes = DwgXrecordDataBytes(data, w.codePage(), f.r2007());
    w.BL(static_cast<std::int32_t>(bytes.size()));
    w.bytes(bytes.data(), bytes.size());
    // The cloning value is read ahead of the data but written behind it.
    if (!f.r14())
        w.BS(cloning);
}

void Group(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbGroup");
    f.text(f.string(300));
    w.BS(static_cast<std::int16_t>(f.integer(70)));
    w.BS(static_cast<std::int16_t>(f.integer(71, 1)));
    std::vector<std::uint64_t> entities;
    // A member whose group is not text is written as handle 0 rather than left out, so the count
    // matches the groups read.
    while (const DxfGroup* g = f.take(340))
        entities.push_back(g->IsText() ? ParseDxfHandle(g->text) : 0);
    w.BL(static_cast<std::int32_t>(entities.size()));
    for (std::uint64_t h : entities)
        f.handle(kHardPointer, h);
}

void Scale(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbScale");
    w.BS(static_cast<std::int16_t>(f.integer(70)));
    f.text(f.string(300));
    // A missing 140 or 141 counts as 1.0, so a scale with neither is one to one.
    w.BD(f.real(140, 1.0));
    w.BD(f.real(141, 1.0));
    w.B(f.integer(290) != 0);
}

void SortentsTable(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbSortentsTable");
    // The block is read first, ahead of the entries, but its handle is written between the sort
    // handles and the entities.
    const std::uint64_t block = f.reference(330);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> entries; // entity, sort handle
    // A 331 opens an entry, and the 5 read with it is that entity's sort handle.
    while (const DxfGroup* g = f.take(331))
        entries.emplace_back(g->IsText() ? ParseDxfHandle(g->text) : 0, f.reference(5));
    w.BL(static_cast<std::int32_t>(entries.size()));
    // The sort handles are written straight through the bit writer with code 0, unlike the
    // entities, which go through f.handle as soft pointers. The two loops share one order, since
    // the nth sort handle belongs to the nth entity.
    for (auto [entity, sort] : entries)
        w.H(0, sort);
    f.handle(kSoftPointer, block);
    for (auto [entity, sort] : entries)
        f.handle(kSoftPointer, entity);
}

// The plot settings' own fields, a named page setup's whole and the first
// of a layout's. Gives the view plotted, which from R2004 a handle behind
// the common ones names.
std::string PlotSettingsPart(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbPlotSettings");
    f.text(f.string(1));
    f.text(f.string(2));
    w.BS(static_cast<std::int16_t>(f.integer(70)));
    for (int code : {40, 41, 42, 43, 44, 45})
        w.BD(f.real(code));
    f.text(f.string(4));
    // The first coordinate is read in a statement of its own because C++ does not fix the order in
    // which a call's arguments are evaluated. Within one call, 47 could be read before 46. The
    // pairs 48 and 49, 140 and 141, and 148 and 149 are read the same way.
    const double originX = f.real(46);
    Bd2(w, originX, f.real(47));
    for (int code : {72, 73, 74})
        w.BS(static_cast<std::int16_t>(f.integer(code)));
    const double minX = f.real(48);
    Bd2(w, minX, f.real(49));
    const double maxX = f.real(140);
    Bd2(w, maxX, f.real(141));
    // The view's name is read in its place for all versions; before R2004 it is written here as
    // text, and from R2004 the caller hands it to PlotSettingsHandles instead.
    const std::string view = f.string(6);
    if (!f.r2004())
        f.text(view);
    w.BD(f.real(142, 1.0));
    w.BD(f.real(143, 1.0));
    f.text(f.string(7));
    w.BS(static_cast<std::int16_t>(f.integer(75)));
    w.BD(f.real(147, 1.0));
    const double imageX = f.real(148);
    Bd2(w, imageX, f.real(149));
    if (f.r2004())
        for (int code : {76, 77, 78})
            w.BS(static_cast<std::int16_t>(f.integer(code)));
    return view;
}

// The plot settings' handles, next after the common ones: the view plotted
// from R2004; the visual style is not kept.
void PlotSettingsHandles(F& f, const std::string& view)
{
    // From the name a group 6 is made, which namedOf looks up among the views. An empty name gives
    // the null handle, so the handle's place is filled either way.
    if (f.r2004())
        f.handle(kHardPointer, view.empty() ? 0 : f.namedOf(DxfGroup::Text(6, view), "VIEW"));
    if (f.r2007())
        f.handle(kHardPointer, 0); // the visual style
}

// A page setup has nothing between its plot settings and their handles, so the two halves run back
// to back; Layout writes its own fields between them.
void PlotSettings(F& f)
{
    const std::string view = PlotSettingsPart(f);
    PlotSettingsHandles(f, view);
}

void Layout(F& f)
{
    DwgBitWriter& w = f.w();
    const std::string view = PlotSettingsPart(f);
    // Codes 1, 70 and 76 are used by the plot settings too, with other meanings, so this part must
    // be entered before the reads below.
    f.part("AcDbLayout");
    f.text(f.string(1));
    // From here the fields follow the file's order, not that of their codes: 71 goes before 70,
    // and 13 before 10.
    w.BL(static_cast<std::int32_t>(f.integer(71)));
    w.BS(static_cast<std::int16_t>(f.integer(70)));
    w.BD3(f.point(13));
    Rd2(w, f.point2d(10));
    Rd2(w, f.point2d(11));
    w.BD3(f.point(12));
    // Without 16 and 17 the layout's axes are the world's X and Y.
    w.BD3(f.point(16, {1, 0, 0}));
    w.BD3(f.point(17, {0, 1, 0}));
    w.BD(f.real(146));
    w.BS(static_cast<std::int16_t>(f.integer(76)));
    w.BD3(f.point(14));
    w.BD3(f.point(15));
    // The layout's viewports, which the reading leaves to the viewports.
    if (f.r2004())
        w.BL(0);
    // The handles have no tags in the file, so their order is what tells them apart: the plot
    // settings' come first, then 330, 331, 346 and 345.
    PlotSettingsHandles(f, view);
    f.handle(kSoftPointer, f.reference(330));
    f.handle(kSoftPointer, f.reference(331));
    f.handle(kHardPointer, f.reference(346));
    f.handle(kHardPointer, f.reference(345));
}

// The place of a multiline style element's linetype in the linetype table,
// 32767 by layer and 32766 by block, as the file gives it.
std::int16_t LinetypeIndex(F& f, const DxfGroup* g)
{
    const std::vector<DxfGroup>& all = f.record().groups;
    // A group that lies in the record's own array is known by its position, under which the record
    // may hold the index it had. With g twelve groups from the start and a pair of 12 and 3 in
    // linetypesAt, the result is 3 without a look at the name.
    if (g && g >= all.data() && g < all.data() + all.size())
    {
        const auto at = static_cast<std::size_t>(g - all.data());
        for (auto [noted, index] : f.record().linetypesAt)
            if (noted == at)
                return index;
    }
    // An element without a linetype group, or with one that is not text, is by layer.
    if (!g || !g->IsText())
        return 32767;
    // The name is folded before it is compared, so the case it was written in does not matter.
    const std::string name = FoldName(g->text);
    if (name == "BYBLOCK")
        return 32766;
    if (name == "BYLAYER")
        return 32767;
    const std::uint64_t handle = f.namedOf(*g, "LTYPE");
    if (const AcDbDatabase* database = f.database(); database && handle != 0)
        if (auto* table = AcDbSymbolTable::cast(database->linetypeTableId().object()))
        {
            // The index is the record's place in the table counted from 0, so the third record
            // gives 2. It depends on the order of the table's records.
            const AcDbObjectIdArray& ids = table->recordIds();
            for (std::size_t i = 0; i < ids.size(); ++i)
                if (ids[i].handle() == handle)
                    return static_cast<std::int16_t>(i);
        }
    // An index has no value for a linetype that was not found, and a guessed one would name
    // another linetype, so the writing stops.
    throw std::invalid_argument("a multiline style's linetype not in the linetype table");
}

AcCmColor IndexColor(std::int64_t index)
{
    AcCmColor color;
    color.setColorIndex(static_cast<std::int16_t>(index));
    return color;
}

// A colour book's colour: its true colour and its name in its book, where
// it has them. The file holds it from R2004.
void Color(F& f)
{
    if (!f.r2004())
        throw std::invalid_argument(
            "a colour book's colour, which a file before R2004 does not hold");
    f.part("AcDbColor");
    AcCmColor color = IndexColor(f.integer(62, 256));
    // The default of -1 marks a missing 420, so black, which is 0, still counts as a true colour.
    if (const std::int64_t rgb = f.integer(420, -1); rgb >= 0)
    {
        // The casts keep the low byte of each shift: 0xFF8000 gives red 255, green 128 and blue 0.
        color.setRGB(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                     static_cast<std::uint8_t>(rgb));
        // "book$colour", or the colour's name alone.
        const std::string name = f.string(430);
        // The first dollar sign splits the name, and setNames takes the colour before the book:
        // "BOOK$Red" gives "Red" and "BOOK".
        if (const std::size_t dollar = name.find('$'); dollar != std::string::npos)
            color.setNames(name.substr(dollar + 1), name.substr(0, dollar));
        else
            color.setNames(name, {});
    }
    f.color(color);
}

void MlineStyle(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbMlineStyle");
    f.text(f.string(2));
    f.text(f.string(3));
    // The flags' bits as the file gives them.
    static constexpr std::pair<std::int16_t, std::int16_t> kBits[] = {
        {1, 2}, {2, 1}, {16, 16}, {32, 64}, {64, 32}, {256, 256}, {512, 1024}, {1024, 512}};
    // Each pair in the table is the DWG bit and then the DXF bit. A 70 of 66 is 64 and 2, which
    // become 32 and 1, so 33 is written. Bits that are not in the table are dropped.
    const std::int64_t flags = f.integer(70);
    std::int16_t bits = 0;
    for (auto [dwg, dxf] : kBits)
        if (flags & dxf)
            bits |= dwg;
    w.BS(bits);
    // This 62 is the style's own and must be read before the elements, which use the same code for
    // their colours.
    f.color(IndexColor(f.integer(62, 256)));
    // A missing angle is a right angle, given in radians.
    w.BD(f.angle(51, std::numbers::pi / 2));
    w.BD(f.angle(52, std::numbers::pi / 2));
    struct Element
    {
        double offset;
        std::int64_t color;
        // The group itself is kept, not its text, because LinetypeIndex works from its address in
        // the record. It is null where the element has no 6.
        const DxfGroup* linetype;
    };
    std::vector<Element> elements;
    // A 49 opens an element; its colour and linetype are taken before the next 49 is sought.
    while (const DxfGroup* offset = f.take(49))
    {
        const std::int64_t color = f.integer(62, 256);
        elements.push_back({offset->AsReal(), color, f.take(6)});
    }
    // The count is written as one byte, so 256 elements would be announced as 0 and the reader
    // would lose its place.
    if (elements.size() > 255)
        throw std::invalid_argument("more multiline style elements than a byte counts");
    w.RC(static_cast<std::uint8_t>(elements.size()));
    for (const Element& e : elements)
    {
        w.BD(e.offset);
        f.color(IndexColor(e.color));
        // From R2018 the linetype is a handle the reading does not read.
        if (f.out().before(AcDb::kDHL_1032))
            w.BS(LinetypeIndex(f, e.linetype));
    }
}

void ImageDef(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbRasterImageDef");
    w.BL(static_cast<std::int32_t>(f.integer(90)));
    // The path is read before the size but written after it, so it is held here.
    const std::string path = f.string(1);
    Rd2(w, f.point2d(10));
    f.text(path);
    w.B(f.integer(280, 1) != 0);
    w.RC(static_cast<std::uint8_t>(f.integer(281)));
    Rd2(w, f.point2d(11, {1, 1, 0}));
}

void ImageDefReactor(F& f)
{
    f.part("AcDbRasterImageDefReactor");
    f.w().BL(static_cast<std::int32_t>(f.integer(90, 2)));
}

void RasterVariables(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbRasterVariables");
    w.BL(static_cast<std::int32_t>(f.integer(90)));
    for (int code : {70, 71, 72})
        w.BS(static_cast<std::int16_t>(f.integer(code)));
}

void WipeoutVariables(F& f)
{
    f.part("AcDbWipeoutVariables");
    f.w().BS(static_cast<std::int16_t>(f.integer(70)));
}

// The optional clip distances decide how the repeated 40s are shared out. The closing loop's
// default is 1.0 where i % 12 is 0, 5 or 10, the diagonal of a matrix stored in rows of four, and
// 0.0 elsewhere.
void SpatialFilter(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbSpatialFilter");
    const std::size_t points = f.count(10);
    // The count is a signed 16-bit number, so 32767 points is the most it can hold.
    if (points > 0x7FFF)
        throw std::invalid_argument("more clip points than a filter counts");
    w.BS(static_cast<std::int16_t>(points));
    for (std::size_t i = 0; i < points; ++i)
        Rd2(w, f.point2d(10));
    const AcGeVector3d n = f.vector(210, {0, 0, 1});
    w.BD3({n.x, n.y, n.z});
    w.BD3(f.point(11));
    w.BS(static_cast<std::int16_t>(f.integer(71, 1)));
    const auto front = static_cast<std::int16_t>(f.integer(72));
    w.BS(front);
    // The front distance shares code 40 with the matrices below. It is read just when its flag is
    // set; otherwise the first 40 is left for the matrices. The reader uses the flag in the same
    // way to know whether a distance follows.
    if (front)
        w.BD(f.real(40));
    const auto back = static_cast<std::int16_t>(f.integer(73));
    w.BS(back);
    if (back)
        w.BD(f.real(41));
    // The inverse block transform and the clip boundary's, 4 by 3 each,
    // the identity where left out.
    for (int i = 0; i < 24; ++i)
        w.BD(f.real(40, i % 12 % 5 == 0 ? 1.0 : 0.0));
}

void IdBuffer(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbIdBuffer");
    w.RC(0);
    // Counting ahead lets the handles be read and written in one pass, with no list kept between.
    const std::size_t ids = f.count(330);
    w.BL(static_cast<std::int32_t>(ids));
    for (std::size_t i = 0; i < ids; ++i)
        f.handle(kSoftPointer, f.reference(330));
}

// The PDF, DWF and DGN definitions share this function, as they hold the same two strings.
void UnderlayDefinition(F& f)
{
    f.part("AcDbUnderlayDefinition");
    f.text(f.string(1));
    f.text(f.string(2));
}

void BlockRepresentationData(F& f)
{
    f.part("AcDbBlockRepresentationData");
    f.w().BS(static_cast<std::int16_t>(f.integer(70, 1)));
    f.handle(kHardPointer, f.reference(340));
}

void DynamicBlockPurgePreventer(F& f)
{
    f.part("AcDbDynamicBlockPurgePreventer");
    f.w().BS(static_cast<std::int16_t>(f.integer(70, 1)));
}

// A row gives the type's name, its number, whether it is an entity, and its function. The number
// is 0 where the format has no fixed one and the type goes by its class instead.
constexpr DwgTypeWriter kWriters[] = {
    {"SPATIAL_FILTER", 0, false, &SpatialFilter},
    {"IMAGEDEF", 0, false, &ImageDef},
    {"IMAGEDEF_REACTOR", 0, false, &ImageDefReactor},
    {"RASTERVARIABLES", 0, false, &RasterVariables},
    {"WIPEOUTVARIABLES", 0, false, &WipeoutVariables},
    {"MLINESTYLE", 0x49, false, &MlineStyle},
    {"LAYOUT", 0x52, false, &Layout},
    // The view plotted and the visual style are not among its groups.
    {"PLOTSETTINGS", 0, false, &PlotSettings, nullptr, false},
    {"DICTIONARY", 0x2A, false, &Dictionary},
    {"ACDBDICTIONARYWDFLT", 0, false, &DictionaryWithDefault},
    {"GROUP", 0x48, false, &Group},
    {"XRECORD", 0x4F, false, &Xrecord},
    {"ACDBPLACEHOLDER", 0x50, false, &PlaceHolder},
    {"DBCOLOR", 0, false, &Color},
    {"DICTIONARYVAR", 0, false, &DictionaryVar},
    {"SCALE", 0, false, &Scale},
    {"SORTENTSTABLE", 0, false, &SortentsTable},
    {"IDBUFFER", 0, false, &IdBuffer},
    {"PDFDEFINITION", 0, false, &UnderlayDefinition},
    {"DWFDEFINITION", 0, false, &UnderlayDefinition},
    {"DGNDEFINITION", 0, false, &UnderlayDefinition},
    {"ACDB_BLOCKREPRESENTATION_DATA", 0, false, &BlockRepresentationData},
    {"ACDB_DYNAMICBLOCKPURGEPREVENTER_VERSION", 0, false, &DynamicBlockPurgePreventer},
};
} // namespace

// The span points at a constant array that lives as long as the program, so callers may keep it.
std::span<const DwgTypeWriter> DwgNonEntityWriters() noexcept
{
    return kWriters;
}
