// The texts in DWG (TEXT, ATTRIB, ATTDEF, MTEXT and the tolerance frame),
// each read into the groups a DXF file gives the same entity.

#include "acad/DwgObjectFields.h"
#include "acad/DwgObjectHead.h"
#include "acad/DwgReadError.h"
#include "acad/DwgTypeLayouts.h"

#include <iterator>
#include <vector>

namespace
{
using F = DwgObjectFields;

struct TextData
{
    std::int16_t verticalMode = 0;
};

TextData ReadTextData(F& f)
{
    DwgBitReader& r = f.r();
    TextData t;
    f.marker("AcDbText");
    double elevation = 0;
    AcGePoint2d insertion, alignment;
    bool hasAlignment = true;
    double oblique = 0, rotation = 0, height = 0, width = 1;
    std::int16_t generation = 0, horizontal = 0;
    AcGeVector3d normal;
    double thickness = 0;
    std::string value;
    if (f.r14())
    {
        elevation = r.BD();
        insertion = r.RD2();
        alignment = r.RD2();
        const AcGePoint3d n = r.BD3();
        normal = AcGeVector3d(n.x, n.y, n.z);
        thickness = r.BD();
        oblique = r.BD();
        rotation = r.BD();
        height = r.BD();
        width = r.BD();
        value = f.text();
        generation = r.BS();
        horizontal = r.BS();
        t.verticalMode = r.BS();
    }
    else
    {
        const std::uint8_t flags = r.RC();
        if (!(flags & 0x01))
            elevation = r.RD();
        insertion = r.RD2();
        hasAlignment = !(flags & 0x02);
        if (hasAlignment)
            alignment = r.DD2(insertion);
        normal = r.BE();
        thickness = r.BT();
        if (!(flags & 0x04))
            oblique = r.RD();
        if (!(flags & 0x08))
            rotation = r.RD();
        height = r.RD();
        if (!(flags & 0x10))
            width = r.RD();
        value = f.text();
        if (!(flags & 0x20))
            generation = r.BS();
        if (!(flags & 0x40))
            horizontal = r.BS();
        if (!(flags & 0x80))
            t.verticalMode = r.BS();
    }
    f.thickness(thickness);
    f.point(10, DwgObjectFields::withZ(insertion, elevation));
    f.real(40, height);
    f.string(1, std::move(value));
    f.angle(50, rotation);
    f.real(41, width);
    f.angle(51, oblique);
    f.integer(71, generation);
    f.integer(72, horizontal);
    if (hasAlignment)
        f.point(11, DwgObjectFields::withZ(alignment, elevation));
    f.normal(normal);
    return t;
}

void Text(F& f)
{
    const TextData t = ReadTextData(f);
    f.marker("AcDbText");
    f.integer(73, t.verticalMode);
    f.commonHandles();
    f.namedByHandle(7, f.handle());
}

// The columns of a text of 2018 (and its frame again), as the groups of
// the embedded object of a DXF file, which gives none for a text without
// columns.
void MTextColumns(F& f)
{
    DwgBitReader& r = f.r();
    (void)r.BS(); // the version
    (void)r.B();  // the default flag
    const std::int32_t attachment = r.BL();
    const AcGePoint3d x = r.BD3();
    const AcGePoint3d at = r.BD3();
    double frame[4];
    for (double& d : frame)
        d = r.BD();
    const std::int16_t type = r.BS();
    if (type == 0)
        return;
    f.string(101, "Embedded Object");
    f.integer(70, attachment);
    f.point(10, x);
    f.point(11, at);
    for (int i = 0; i < 4; ++i)
        f.real(40 + i, frame[i]);
    f.integer(71, type);
    const std::int32_t heights = f.count(r.BL(), 2);
    f.integer(72, heights);
    f.real(44, r.BD());
    f.real(45, r.BD());
    const bool autoHeight = r.B();
    f.integer(73, autoHeight);
    f.integer(74, r.B());
    // Dynamic columns of their own heights give them.
    if (!autoHeight && type == 2)
        for (std::int32_t i = 0; i < heights; ++i)
            f.real(46, r.BD());
}

// The MTEXT's own fields up to its handles; whether it gives its columns
// (2018).
bool MTextFields(F& f)
{
    DwgBitReader& r = f.r();
    f.point(10, r.BD3());
    const AcGePoint3d n = r.BD3();
    const AcGePoint3d x = r.BD3();
    const double width = r.BD();
    if (f.r2007())
        f.real(46, r.BD());
    f.real(40, r.BD());
    f.real(41, width);
    f.integer(71, r.BS());
    f.integer(72, r.BS());
    // The extents: AutoCAD's DXF file gives them not as the text's 42 and
    // 43 but as the text box (40 and 41) of a leader of 2013 on, which does
    // not keep its own.
    const double extentsHeight = r.BD();
    f.record().addExtras().textExtents = {extentsHeight, r.BD()};
    // A DXF file gives the text in chunks of 250 characters, the last as 1.
    std::string text = f.text();
    std::size_t at = 0;
    while (text.size() - at > 250)
    {
        std::size_t n = 250;
        while (n > 0 && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80)
            --n; // a chunk ends on a character's first byte
        f.string(3, text.substr(at, n));
        at += n;
    }
    f.string(1, text.substr(at));
    f.normal(AcGeVector3d(n.x, n.y, n.z));
    if (!DwgObjectFields::isPlaneXAxis(n, x))
        f.point(11, x);
    if (!f.r14())
    {
        f.integer(73, r.BS());
        f.real(44, r.BD());
        (void)r.B();
    }
    if (f.r2004())
    {
        const std::int32_t background = r.BL();
        f.integer(90, background);
        if (background & 1)
        {
            f.real(45, r.BD());
            (void)f.colorGroups(63, 421, 431);
            f.integer(441, r.BL());
        }
    }
    // From 2018 a text that is not annotative repeats its frame and gives
    // its columns, which a DXF file gives as its embedded object.
    const bool embedded = !f.in().before(AcDb::kDHL_1032) && r.B();
    if (embedded)
        MTextColumns(f);
    return embedded;
}

void MText(F& f)
{
    f.marker("AcDbMText");
    const bool embedded = MTextFields(f);
    f.commonHandles();
    f.namedByHandle(7, f.handle());
    if (embedded)
        (void)f.handle(); // the application the columns' data is registered by
}

// The MTEXT an attribute of several lines of 2018 embeds, from its common
// data's entity mode on (its handles, behind the attribute's style, are
// not read: a DXF file gives the embedded MTEXT none), and the annotative
// data behind it; its groups as a DXF file gives them behind the
// attribute's own.
std::vector<DxfGroup> EmbeddedMText(F& f)
{
    DwgBitReader& r = f.r();
    DwgObjectRecord embedded;
    DwgObjectHead(embedded).readEntityCommonData(r);
    const std::size_t at = f.mark();
    f.string(101, "Embedded Object");
    (void)MTextFields(f);
    const std::int16_t annotative = r.BS();
    if (annotative > 0)
    {
        if (std::uint64_t(annotative) * 8 > r.bitsLeft())
            throw DwgReadError("annotative data longer than its attribute");
        r.setBitPosition(r.bitPosition() + std::uint64_t(annotative) * 8);
        (void)r.BS(); // unknown
    }
    std::vector<DxfGroup>& groups = f.record().groups;
    std::vector<DxfGroup> mtext(std::make_move_iterator(groups.begin() + std::ptrdiff_t(at)),
                                std::make_move_iterator(groups.end()));
    groups.resize(at);
    return mtext;
}

// The attribute's own fields behind the text's; gives the groups of the
// MTEXT an attribute of several lines embeds (none for one of one line),
// which go behind the attribute's (or definition's) own.
std::vector<DxfGroup> AttributeFields(F& f, const TextData& t)
{
    DwgBitReader& r = f.r();
    if (!f.in().before(AcDb::kDHL_1024))
        f.integer(280, r.RC());
    // From 2018: 1 for one line, 2 for an attribute and 4 for a definition
    // of several lines.
    const std::int16_t type = f.in().before(AcDb::kDHL_1032) ? 1 : r.RC();
    std::vector<DxfGroup> mtext;
    if (type != 1)
        mtext = EmbeddedMText(f);
    f.string(2, f.text());
    f.integer(73, r.BS());
    f.integer(70, r.RC());
    if (f.r2007())
        f.integer(280, r.B());
    f.integer(74, t.verticalMode);
    if (type != 1)
        f.integer(71, type);
    return mtext;
}

void AddGroups(F& f, std::vector<DxfGroup> groups)
{
    for (DxfGroup& g : groups)
        f.add(std::move(g));
}

void Attribute(F& f)
{
    const TextData t = ReadTextData(f);
    f.marker("AcDbAttribute");
    AddGroups(f, AttributeFields(f, t));
    f.commonHandles();
    f.namedByHandle(7, f.handle());
}

void AttributeDefinition(F& f)
{
    const TextData t = ReadTextData(f);
    f.marker("AcDbAttributeDefinition");
    std::vector<DxfGroup> mtext = AttributeFields(f, t);
    if (!f.in().before(AcDb::kDHL_1024))
        (void)f.r().RC();
    f.string(3, f.text());
    AddGroups(f, std::move(mtext));
    f.commonHandles();
    f.namedByHandle(7, f.handle());
}

void Tolerance(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbFcf");
    if (f.r14())
    {
        (void)r.BS();
        (void)r.BD(); // height
        (void)r.BD(); // DIMGAP when made
    }
    f.point(10, r.BD3());
    const AcGePoint3d x = r.BD3();
    const AcGePoint3d n = r.BD3();
    f.string(1, f.text());
    f.normal(AcGeVector3d(n.x, n.y, n.z));
    if (!DwgObjectFields::isPlaneXAxis(n, x))
        f.point(11, x);
    f.commonHandles();
    f.namedByHandle(3, f.handle());
}

constexpr DwgTypeLayout kLayouts[] = {
    {0x2E, "TOLERANCE", true, &Tolerance}, {1, "TEXT", true, &Text},
    {2, "ATTRIB", true, &Attribute},       {3, "ATTDEF", true, &AttributeDefinition},
    {0x2C, "MTEXT", true, &MText},
};
} // namespace

std::span<const DwgTypeLayout> DwgTextLayouts() noexcept
{
    return kLayouts;
}
