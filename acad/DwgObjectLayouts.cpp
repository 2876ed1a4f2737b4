// The non-graphical objects in DWG, each read into the groups a DXF file
// gives the same object.

#include "acad/DwgObjectFields.h"
#include "acad/DwgRawBytes.h"
#include "acad/DwgReadError.h"
#include "acad/DwgText.h"
#include "acad/DwgTypeLayouts.h"
#include "acad/DxfText.h"

#include <array>
#include <cstring>

namespace
{
using F = DwgObjectFields;

void Dictionary(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbDictionary");
    const std::int32_t count = r.BL();
    // Every entry has its handle.
    if (count < 0 || std::uint64_t(count) * 8 > f.in().handles().bitsLeft())
        throw DwgReadError("more dictionary entries than the object holds");
    if (f.version() == AcDb::kDHL_1014)
        (void)r.RC(); // always 0
    std::int16_t cloning = 1;
    bool hardOwner = false;
    if (!f.r14())
    {
        cloning = r.BS();
        hardOwner = r.RC() != 0;
    }
    if (hardOwner)
        f.integer(280, 1);
    f.integer(281, cloning);
    // Each name in its place, then its entry's handle into the group behind
    // it once the handle stream is reached.
    const int entryCode = hardOwner ? 360 : 350;
    const std::size_t first = f.mark();
    for (std::int32_t i = 0; i < count; ++i)
    {
        f.string(3, f.text());
        f.string(entryCode, std::string());
    }
    f.commonHandles();
    std::vector<DxfGroup>& groups = f.record().groups;
    for (std::int32_t i = 0; i < count; ++i)
        groups[first + 2 * static_cast<std::size_t>(i) + 1].text = FormatDxfHandle(f.handle());
}

void DictionaryWithDefault(F& f)
{
    Dictionary(f);
    f.marker("AcDbDictionaryWithDefault");
    f.reference(340, f.handle());
}

// A colour book's colour, which the entities in it name by handle.
void Color(F& f)
{
    f.marker("AcDbColor");
    (void)f.colorGroups(62, 420, 430);
    f.commonHandles();
}

void PlaceHolder(F& f)
{
    f.commonHandles();
}

void DictionaryVar(F& f)
{
    f.marker("DictionaryVariables");
    f.integer(280, f.r().RC());
    f.string(1, f.text());
    f.commonHandles();
}

// How an xrecord holds the value of a group code, and the kind its group
// takes: asked of every group, so looked up in a table made once for the
// codes files use and worked out for the others.
struct XrecordCode
{
    enum class Form : std::uint8_t
    {
        Value,  // raw, of the code's kind
        Point,  // three raw doubles, x, y, z
        Byte,   // one byte
        Handle, // eight bytes, given as hexadecimal text
    };
    Form form = Form::Value;
    // The value's kind, a number's as DxfGroup::Int gives it.
    DxfValueKind kind = DxfValueKind::String;
};

XrecordCode ClassifyXrecordCode(int code) noexcept
{
    XrecordCode c;
    c.kind = DxfKindOfCode(code);
    if (code >= 10 && code < 20)
        c.form = XrecordCode::Form::Point;
    else if (code >= 280 && code <= 289)
        c.form = XrecordCode::Form::Byte;
    else if (DxfIsHandleCode(code))
        c.form = XrecordCode::Form::Handle;
    return c;
}

XrecordCode XrecordCodeOf(int code) noexcept
{
    constexpr int kTabled = 1072; // codes 0 to 1071
    static const auto table = []
    {
        std::array<XrecordCode, kTabled> all{};
        for (int c = 0; c < kTabled; ++c)
            all[static_cast<std::size_t>(c)] = ClassifyXrecordCode(c);
        return all;
    }();
    if (code >= 0 && code < kTabled)
        return table[static_cast<std::size_t>(code)];
    return ClassifyXrecordCode(code);
}

// The data of an xrecord: groups of a raw code and a raw value of the
// code's kind. They go into the record's compact run in one reading, a
// chunk's bytes straight into their room and a text through one group whose
// text's room is kept.
class XrecordDataParser : DwgRawBytes
{
    // The bytes of a chunk of application data as the drawing program
    // writes them, its code and length with it.
    static constexpr std::size_t kChunkBytes = 2 + 1 + 127;

public:
    // The size bytes at the reader's position. unicode: the texts of R2007
    // on, UTF-16 after their length.
    XrecordDataParser(const DwgBitReader& at, std::size_t size, unsigned codePage, bool unicode,
                      DxfGroupStore& run)
        : DwgRawBytes(at, size, "xrecord data past its length"), m_size(size), m_codePage(codePage),
          m_unicode(unicode), m_run(run)
    {
    }

    // True when the data names an application (1001), which the assembly
    // renames among the record's groups.
    bool Parse()
    {
        // Room for as many bytes of values as the data has, and a group for
        // each chunk's worth of it: about what chunks of application data,
        // most of the bytes, take. Where other groups take more the run
        // makes room of its own, and the xrecord that holds the run gives
        // back what is left over.
        m_run.reserve(m_size / kChunkBytes + 1, m_size);
        return Read();
    }

private:
    bool Read()
    {
        bool named = false;
        while (!AtEnd())
        {
            const int code = static_cast<std::int16_t>(Unsigned(2));
            named = named || code == 1001;
            const XrecordCode how = XrecordCodeOf(code);
            switch (how.form)
            {
            case XrecordCode::Form::Point:
                for (int axis = 0; axis < 3; ++axis)
                    Real(code + 10 * axis, DwgRawBytes::Real());
                continue;
            case XrecordCode::Form::Byte:
                // One byte, as in a binary DXF file.
                Integer(code, how.kind, static_cast<std::int8_t>(Unsigned(1)));
                continue;
            case XrecordCode::Form::Handle:
            {
                Text(code, DxfValueKind::String, FormatDxfHandle(Unsigned(8)));
                continue;
            }
            case XrecordCode::Form::Value:
                break;
            }
            switch (how.kind)
            {
            case DxfValueKind::String:
            {
                const std::size_t n = Unsigned(2);
                if (m_unicode)
                {
                    Text(code, DxfValueKind::String, Utf16Text(n));
                    break;
                }
                (void)Unsigned(1); // the text's code page
                TextInto(n, m_group.text);
                DecodeDxfText(m_group.text, m_codePage);
                Push(code, DxfValueKind::String);
                break;
            }
            case DxfValueKind::Real:
                Real(code, DwgRawBytes::Real());
                break;
            case DxfValueKind::Int16:
                Integer(code, how.kind, static_cast<std::int16_t>(Unsigned(2)));
                break;
            case DxfValueKind::Int32:
                Integer(code, how.kind, static_cast<std::int32_t>(Unsigned(4)));
                break;
            case DxfValueKind::Int64:
                Integer(code, how.kind, static_cast<std::int64_t>(Unsigned(8)));
                break;
            case DxfValueKind::Bool:
                Integer(code, how.kind, static_cast<std::int64_t>(Unsigned(1)));
                break;
            case DxfValueKind::Binary:
            {
                const std::size_t n = Unsigned(1);
                // Straight from the bits into the run's room.
                Need(n);
                BytesInto(n, m_run.pushRoom(code, DxfValueKind::Binary, n));
                break;
            }
            }
        }
        return named;
    }

    // The group as DxfGroup's makers give it, its text already in place.
    void Push(int code, DxfValueKind kind)
    {
        m_group.code = static_cast<std::int16_t>(code);
        m_group.kind = kind;
        m_run.push(m_group);
    }
    void Text(int code, DxfValueKind kind, std::string text)
    {
        m_group.text = std::move(text);
        Push(code, kind);
    }
    void Real(int code, double value)
    {
        m_number.code = static_cast<std::int16_t>(code);
        m_number.kind = DxfValueKind::Real;
        m_number.real = value;
        m_run.push(m_number);
    }
    // A number of the kind its code takes, as DxfGroup::Int gives it.
    void Integer(int code, DxfValueKind kind, std::int64_t value)
    {
        m_number.code = static_cast<std::int16_t>(code);
        m_number.kind = kind;
        m_number.integer = value;
        m_run.push(m_number);
    }

    std::size_t m_size;
    unsigned m_codePage;
    bool m_unicode;
    DxfGroupStore& m_run;
    DxfGroup m_group;
    // The group numbers go through, its text always empty.
    DxfGroup m_number;
};

void Xrecord(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbXrecord");
    const std::int32_t size = f.count(r.BL(), 8);
    // Read where it stands, once the cloning flag behind it is.
    XrecordDataParser data(r, static_cast<std::size_t>(size), r.codePage(), f.r2007(),
                           f.record().addExtras().run);
    r.setBitPosition(r.bitPosition() + 8ull * static_cast<std::uint64_t>(size));
    if (!f.r14())
        f.integer(280, r.BS());
    DwgObjectRecord& record = f.record();
    record.extras->runAt = f.mark();
    if (data.Parse())
    {
        // Among the groups, where an application's name is renamed.
        for (DxfGroup& g : record.extras->run.groups())
            f.add(std::move(g));
        record.extras->run = DxfGroupStore();
    }
    f.commonHandles();
}

void Group(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbGroup");
    f.string(300, f.text());
    f.integer(70, r.BS());
    f.integer(71, r.BS());
    const std::int32_t count = r.BL();
    f.commonHandles();
    if (count < 0 || std::uint64_t(count) * 8 > f.in().handles().bitsLeft())
        throw DwgReadError("more group entities than the object holds");
    for (std::int32_t i = 0; i < count; ++i)
        f.reference(340, f.handle());
}

void Scale(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbScale");
    f.integer(70, r.BS());
    f.string(300, f.text());
    f.real(140, r.BD());
    f.real(141, r.BD());
    f.integer(290, r.B());
    f.commonHandles();
}

void SortentsTable(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbSortentsTable");
    const std::int32_t count = f.count(r.BL(), 8);
    std::vector<std::uint64_t> sortHandles(static_cast<std::size_t>(count));
    for (std::uint64_t& h : sortHandles)
        h = r.H().value;
    f.commonHandles();
    f.reference(330, f.handle());
    if (std::uint64_t(count) * 8 > f.in().handles().bitsLeft())
        throw DwgReadError("more entries than the table holds");
    for (std::uint64_t h : sortHandles)
    {
        f.reference(331, f.handle());
        f.reference(5, h);
    }
}

// The plot settings' own fields, a named page setup's whole and the first
// of a layout's. Gives where the view plotted is named, which from R2004 a
// handle behind the common ones gives.
std::size_t PlotSettingsPart(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbPlotSettings");
    f.string(1, f.text());
    f.string(2, f.text());
    f.integer(70, r.BS());
    for (int code : {40, 41, 42, 43, 44, 45})
        f.real(code, r.BD());
    f.string(4, f.text());
    const AcGePoint2d origin = r.BD2();
    f.real(46, origin.x);
    f.real(47, origin.y);
    f.integer(72, r.BS());
    f.integer(73, r.BS());
    f.integer(74, r.BS());
    const AcGePoint2d windowMin = r.BD2();
    const AcGePoint2d windowMax = r.BD2();
    f.real(48, windowMin.x);
    f.real(49, windowMin.y);
    f.real(140, windowMax.x);
    f.real(141, windowMax.y);
    const std::size_t viewAt = f.mark();
    f.string(6, f.r2004() ? std::string() : f.text());
    f.real(142, r.BD());
    f.real(143, r.BD());
    f.string(7, f.text());
    f.integer(75, r.BS());
    f.real(147, r.BD());
    const AcGePoint2d image = r.BD2();
    f.real(148, image.x);
    f.real(149, image.y);
    if (f.r2004())
    {
        f.integer(76, r.BS());
        f.integer(77, r.BS());
        f.integer(78, r.BS());
    }
    return viewAt;
}

// The plot settings' handles, next after the common ones: from R2004 the
// view plotted, which a DXF file names, stands here.
void PlotSettingsHandles(F& f, std::size_t viewAt)
{
    if (f.r2004())
        if (const std::uint64_t view = f.handle(); view != 0)
            f.record().addExtras().namesOf.emplace_back(viewAt, view);
    if (f.r2007())
        (void)f.handle(); // the visual style
}

void PlotSettings(F& f)
{
    const std::size_t viewAt = PlotSettingsPart(f);
    f.commonHandles();
    PlotSettingsHandles(f, viewAt);
}

void Layout(F& f)
{
    DwgBitReader& r = f.r();
    const std::size_t viewAt = PlotSettingsPart(f);
    f.marker("AcDbLayout");
    f.string(1, f.text());
    f.integer(71, r.BL());
    f.integer(70, r.BS());
    f.point(13, r.BD3());
    const AcGePoint2d limitsMin = r.RD2();
    const AcGePoint2d limitsMax = r.RD2();
    f.point2d(10, limitsMin.x, limitsMin.y);
    f.point2d(11, limitsMax.x, limitsMax.y);
    f.point(12, r.BD3());
    f.point(16, r.BD3());
    f.point(17, r.BD3());
    f.real(146, r.BD());
    f.integer(76, r.BS());
    f.point(14, r.BD3());
    f.point(15, r.BD3());
    std::int32_t viewports = 0;
    // A bit long, as the files have it.
    if (f.r2004())
        viewports = r.BL();
    f.commonHandles();
    PlotSettingsHandles(f, viewAt);
    f.reference(330, f.handle());
    f.reference(331, f.handle());
    f.reference(346, f.handle());
    f.reference(345, f.handle());
    (void)viewports;
}

void MlineStyle(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbMlineStyle");
    std::string name = f.text();
    f.record().name = name;
    f.string(2, std::move(name));
    const std::string description = f.text();
    // The flags' bits as a DXF file gives them.
    const std::int16_t bits = r.BS();
    static constexpr std::pair<std::int16_t, std::int16_t> kBits[] = {
        {1, 2}, {2, 1}, {16, 16}, {32, 64}, {64, 32}, {256, 256}, {512, 1024}, {1024, 512}};
    std::int16_t flags = 0;
    for (auto [dwg, dxf] : kBits)
        if (bits & dwg)
            flags |= dxf;
    f.integer(70, flags);
    f.string(3, description);
    f.integer(62, f.color().colorIndex());
    f.angle(51, r.BD());
    f.angle(52, r.BD());
    const int lines = r.RC();
    f.integer(71, lines);
    for (int i = 0; i < lines; ++i)
    {
        f.real(49, r.BD());
        f.integer(62, f.color().colorIndex());
        if (!f.in().before(AcDb::kDHL_1032))
            f.namedByHandle(6, 0); // from the handle stream, not read here
        else
        {
            f.record().linetypesAt.emplace_back(f.mark(), r.BS());
            f.string(6, "BYLAYER");
        }
    }
    f.commonHandles();
}

void ImageDef(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbRasterImageDef");
    f.integer(90, r.BL());
    const AcGePoint2d size = r.RD2();
    f.string(1, f.text());
    f.point2d(10, size.x, size.y);
    f.integer(280, r.B());
    f.integer(281, r.RC());
    const AcGePoint2d pixel = r.RD2();
    f.point2d(11, pixel.x, pixel.y);
    f.commonHandles();
}

void ImageDefReactor(F& f)
{
    f.marker("AcDbRasterImageDefReactor");
    f.integer(90, f.r().BL());
    f.commonHandles();
    // The image it serves is its owner.
    f.reference(330, f.record().owner);
}

void RasterVariables(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbRasterVariables");
    f.integer(90, r.BL());
    f.integer(70, r.BS());
    f.integer(71, r.BS());
    f.integer(72, r.BS());
    f.commonHandles();
}

void WipeoutVariables(F& f)
{
    f.marker("AcDbWipeoutVariables");
    f.integer(70, f.r().BS());
    f.commonHandles();
}

void SpatialFilter(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbFilter");
    f.marker("AcDbSpatialFilter");
    const std::int16_t points = r.BS();
    if (points < 0 || std::uint64_t(points) * 128 > r.bitsLeft())
        throw DwgReadError("more clip points than the filter holds");
    f.integer(70, points);
    for (std::int16_t i = 0; i < points; ++i)
    {
        const AcGePoint2d p = r.RD2();
        f.point2d(10, p.x, p.y);
    }
    const AcGePoint3d n = r.BD3();
    f.vector(210, AcGeVector3d(n.x, n.y, n.z));
    f.point(11, r.BD3());
    f.integer(71, r.BS());
    const std::int16_t front = r.BS();
    f.integer(72, front);
    if (front)
        f.real(40, r.BD());
    const std::int16_t back = r.BS();
    f.integer(73, back);
    if (back)
        f.real(41, r.BD());
    // The inverse block transform, then the clip boundary's, 4 by 3 each in
    // the same order as a DXF file's.
    for (int i = 0; i < 24; ++i)
        f.real(40, r.BD());
    f.commonHandles();
}

// An underlay's definition: the file it shows and the sheet or page of it.
void UnderlayDefinition(F& f)
{
    f.marker("AcDbUnderlayDefinition");
    f.string(1, f.text());
    f.string(2, f.text());
    f.commonHandles();
}

// What names the block a dynamic block's reference is drawn from: its
// version, and the block.
void BlockRepresentationData(F& f)
{
    f.marker("AcDbBlockRepresentationData");
    f.integer(70, f.r().BS());
    f.commonHandles();
    f.reference(340, f.handle());
}

void DynamicBlockPurgePreventer(F& f)
{
    f.marker("AcDbDynamicBlockPurgePreventer");
    f.integer(70, f.r().BS());
    f.commonHandles();
}

// A list of references to objects (of an external reference's).
void IdBuffer(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbIdBuffer");
    (void)r.RC(); // 0 in every file
    const std::int32_t ids = f.handleCount(r.BL());
    f.commonHandles();
    for (std::int32_t i = 0; i < ids; ++i)
        f.reference(330, f.handle());
}

constexpr DwgTypeLayout kLayouts[] = {
    {0, "SPATIAL_FILTER", false, &SpatialFilter},
    {0, "IMAGEDEF", false, &ImageDef},
    {0, "IMAGEDEF_REACTOR", false, &ImageDefReactor},
    {0, "RASTERVARIABLES", false, &RasterVariables},
    {0, "WIPEOUTVARIABLES", false, &WipeoutVariables},
    {0x49, "MLINESTYLE", false, &MlineStyle},
    {0x52, "LAYOUT", false, &Layout},
    {0, "LAYOUT", false, &Layout},
    {0, "PLOTSETTINGS", false, &PlotSettings},
    {0x2A, "DICTIONARY", false, &Dictionary},
    {0, "ACDBDICTIONARYWDFLT", false, &DictionaryWithDefault},
    {0x48, "GROUP", false, &Group},
    {0, "GROUP", false, &Group},
    {0x4F, "XRECORD", false, &Xrecord},
    {0, "XRECORD", false, &Xrecord},
    {0x50, "ACDBPLACEHOLDER", false, &PlaceHolder},
    {0, "ACDBPLACEHOLDER", false, &PlaceHolder},
    {0, "DBCOLOR", false, &Color, AcDb::kDHL_Unknown, AcDb::kDHL_1018},
    {0, "DICTIONARYVAR", false, &DictionaryVar},
    {0, "SCALE", false, &Scale},
    {0, "SORTENTSTABLE", false, &SortentsTable},
    {0, "IDBUFFER", false, &IdBuffer},
    {0, "PDFDEFINITION", false, &UnderlayDefinition},
    {0, "DWFDEFINITION", false, &UnderlayDefinition},
    {0, "DGNDEFINITION", false, &UnderlayDefinition},
    {0, "ACDB_BLOCKREPRESENTATION_DATA", false, &BlockRepresentationData},
    {0, "ACDB_DYNAMICBLOCKPURGEPREVENTER_VERSION", false, &DynamicBlockPurgePreventer},
};
} // namespace

std::span<const DwgTypeLayout> DwgNonEntityLayouts() noexcept
{
    return kLayouts;
}
