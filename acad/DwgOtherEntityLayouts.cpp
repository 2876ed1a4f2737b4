// The entities of a drawing's other kinds in DWG: multilines, paper space
// viewports, images and wipeouts, and the modeller's regions, solids and
// bodies, each read into the groups a DXF file gives the same entity.

#include "acad/AcisSabText.h"
#include "acad/DwgObjectFields.h"
#include "acad/DwgReadError.h"
#include "acad/DwgTypeLayouts.h"

#include <cstdio>
#include <string>

namespace
{
using F = DwgObjectFields;

void Mline(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbMline");
    const double scale = r.BD();
    const std::int16_t justification = r.RC();
    const AcGePoint3d base = r.BD3();
    const AcGePoint3d n = r.BD3();
    const std::int16_t flags = r.BS();
    const int lines = r.RC();
    const std::int16_t vertices = r.BS();
    if (vertices < 0 || std::uint64_t(vertices) * 9 > r.bitsLeft())
        throw DwgReadError("more multiline vertices than the multiline holds");
    const std::size_t styleName = f.mark();
    f.string(2, "");
    const std::size_t styleAt = f.mark();
    f.real(40, scale);
    f.integer(70, justification);
    f.integer(71, flags);
    f.integer(72, vertices);
    f.integer(73, lines);
    f.point(10, base);
    f.normal(AcGeVector3d(n.x, n.y, n.z));
    for (std::int16_t v = 0; v < vertices; ++v)
    {
        f.point(11, r.BD3());
        f.point(12, r.BD3());
        f.point(13, r.BD3());
        for (int l = 0; l < lines; ++l)
        {
            for (int code : {74, 75})
            {
                const std::int16_t count = r.BS();
                if (count < 0 || std::uint64_t(count) * 2 > r.bitsLeft())
                    throw DwgReadError("more multiline parameters than the multiline holds");
                f.integer(code, count);
                for (std::int16_t i = 0; i < count; ++i)
                    f.real(code == 74 ? 41 : 42, r.BD());
            }
        }
    }
    f.commonHandles();
    const std::uint64_t style = f.handle();
    f.insert(styleAt, DxfGroup::Text(340, FormatDxfHandle(style)));
    f.record().addExtras().namesOf.emplace_back(styleName, style);
}

void Viewport(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbViewport");
    f.point(10, r.BD3());
    f.real(40, r.BD());
    f.real(41, r.BD());
    // 68 and 69, the viewport's stacking and id, come from its place among
    // its layout's viewports: the assembly puts them here.
    std::int32_t frozen = 0;
    if (!f.r14())
    {
        f.point(17, r.BD3());
        f.vector(16,
                 [&]
                 {
                     const AcGePoint3d d = r.BD3();
                     return AcGeVector3d(d.x, d.y, d.z);
                 }());
        f.angle(51, r.BD());
        f.real(45, r.BD());
        f.real(42, r.BD());
        f.real(43, r.BD());
        f.real(44, r.BD());
        f.angle(50, r.BD());
        for (int code : {12, 13, 14, 15})
        {
            const AcGePoint2d p = r.RD2();
            f.point2d(code, p.x, p.y);
        }
        f.integer(72, r.BS());
        if (f.r2007())
            f.integer(61, r.BS());
        frozen = r.BL();
        if (frozen < 0 || std::uint64_t(frozen) * 8 > f.in().handles().bitsLeft())
            throw DwgReadError("more frozen layers than the viewport holds");
        f.integer(90, r.BL());
        f.string(1, f.text());
        f.integer(281, r.RC());
        f.integer(74, r.B());
        f.integer(71, r.B());
        f.point(110, r.BD3());
        f.point(111, r.BD3());
        f.point(112, r.BD3());
        f.real(146, r.BD());
        f.integer(79, r.BS());
        if (f.r2004())
            f.integer(170, r.BS());
        if (f.r2007())
        {
            f.integer(292, r.B());
            f.integer(282, r.RC());
            f.real(141, r.BD());
            f.real(142, r.BD());
            (void)f.colorGroups(63, 421);
        }
    }
    f.commonHandles();
    if (f.r14())
    {
        (void)f.handle(); // the viewport entity header
        return;
    }
    for (std::int32_t i = 0; i < frozen; ++i)
        f.reference(341, f.handle());
    f.reference(340, f.handle());
    if (f.version() == AcDb::kDHL_1015)
        (void)f.handle(); // the viewport entity header
    f.reference(345, f.handle());
    f.reference(346, f.handle());
    if (f.r2007())
        for (int code : {332, 348, 333, 361})
            f.reference(code, f.handle());
}

// IMAGE and WIPEOUT, which shares the image's data.
void RasterImage(F& f, bool wipeout)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbRasterImage");
    f.integer(90, r.BL());
    f.point(10, r.BD3());
    f.point(11, r.BD3());
    f.point(12, r.BD3());
    const AcGePoint2d size = r.RD2();
    f.point2d(13, size.x, size.y);
    const std::size_t definitionAt = f.mark();
    f.integer(70, r.BS());
    f.integer(280, r.B());
    f.integer(281, r.RC());
    f.integer(282, r.RC());
    f.integer(283, r.RC());
    if (!f.in().before(AcDb::kDHL_1024))
        f.integer(290, r.B());
    const std::size_t reactorAt = f.mark();
    const std::int16_t boundary = r.BS();
    f.integer(71, boundary);
    std::int32_t points = 2;
    if (boundary != 1)
    {
        points = r.BL();
        if (points < 0 || std::uint64_t(points) * 128 > r.bitsLeft())
            throw DwgReadError("more clip points than the image holds");
    }
    f.integer(91, points);
    for (std::int32_t i = 0; i < points; ++i)
    {
        const AcGePoint2d p = r.RD2();
        f.point2d(14, p.x, p.y);
    }
    if (wipeout)
        f.marker("AcDbWipeout");
    f.commonHandles();
    const std::uint64_t definition = f.handle();
    const std::uint64_t reactor = f.handle();
    f.insert(reactorAt, DxfGroup::Text(360, FormatDxfHandle(reactor)));
    f.insert(definitionAt, DxfGroup::Text(340, FormatDxfHandle(definition)));
}

void Image(F& f)
{
    RasterImage(f, false);
}
void Wipeout(F& f)
{
    RasterImage(f, true);
}

// A wire of a modeller shape's wireframe, which no field keeps.
void SkipModelerWire(DwgBitReader& r)
{
    (void)r.RC(); // its type
    (void)r.BL(); // its selection marker
    (void)r.BS(); // its colour
    (void)r.BL(); // its index in the modeller's data
    const std::int32_t points = r.BL();
    if (points < 0 || std::uint64_t(points) * 6 > r.bitsLeft())
        throw DwgReadError("more wire points than the shape holds");
    for (std::int32_t i = 0; i < points; ++i)
        (void)r.BD3();
    if (r.B())
    {
        for (int axis = 0; axis < 4; ++axis) // its axes and translation
            (void)r.BD3();
        (void)r.BD(); // its scale
        (void)r.B();  // whether it rotates,
        (void)r.B();  // reflects
        (void)r.B();  // and shears
    }
}

void SkipModelerWires(DwgBitReader& r)
{
    const std::int32_t wires = r.BL();
    if (wires < 0 || std::uint64_t(wires) * 16 > r.bitsLeft())
        throw DwgReadError("more wires than the shape holds");
    for (std::int32_t i = 0; i < wires; ++i)
        SkipModelerWire(r);
}

// The wireframe and silhouettes behind the modeller's data, which a DXF
// file does not give. A shape whose data the data storage holds (empty
// here) gives its wireframe's point at once, without the bits that say
// there is a wireframe and a point.
void ModelerWireframe(F& f, bool empty)
{
    DwgBitReader& r = f.r();
    if (empty || r.B())
    {
        if (empty || r.B())
            (void)r.BD3(); // the wireframe's point
        (void)r.BL();      // the isolines
        (void)r.B();       // whether they are given
        SkipModelerWires(r);
    }
    const std::int32_t silhouettes = r.BL();
    if (silhouettes < 0 || std::uint64_t(silhouettes) * 24 > r.bitsLeft())
        throw DwgReadError("more silhouettes than the shape holds");
    for (std::int32_t i = 0; i < silhouettes; ++i)
    {
        (void)r.BL();               // the viewport's id
        for (int v = 0; v < 3; ++v) // its target, direction and up
            (void)r.BD3();
        (void)r.B(); // whether it is a perspective
        SkipModelerWires(r);
    }
    if (!r.B())
        throw DwgReadError("modeller data behind the wireframe, which this reader does not read");
    (void)r.BL(); // unknown
}

// The id of a shape's data in the data storage, in the form a DXF file
// gives it ("{1a113328-eb6d-d44d-824d-78b33668f9e7}").
std::string DataStorageId(DwgBitReader& r)
{
    const auto first = static_cast<std::uint32_t>(r.BL());
    const auto second = static_cast<std::uint16_t>(r.BS());
    const auto third = static_cast<std::uint16_t>(r.BS());
    std::uint8_t rest[8];
    for (std::uint8_t& b : rest)
        b = r.RC();
    char text[40];
    std::snprintf(text, sizeof text, "{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}", first,
                  second, third, rest[0], rest[1], rest[2], rest[3], rest[4], rest[5], rest[6],
                  rest[7]);
    return text;
}

// The modeller's text in blocks of bytes up to an empty one, kept in the
// form a DXF file gives it, line by line (each character but the line ends
// encoded, as both forms hold it).
void SatLines(F& f)
{
    DwgBitReader& r = f.r();
    std::string sat;
    for (;;)
    {
        const std::int32_t size = r.BL();
        if (size == 0)
            break;
        if (size < 0 || std::uint64_t(size) * 8 > r.bitsLeft())
            throw DwgReadError("modeller data longer than its entity");
        const std::size_t at = sat.size();
        sat.resize(at + static_cast<std::size_t>(size));
        r.bytes(reinterpret_cast<std::uint8_t*>(sat.data() + at), static_cast<std::size_t>(size));
    }
    std::size_t from = 0;
    while (from < sat.size())
    {
        std::size_t end = sat.find('\n', from);
        if (end == std::string::npos)
            end = sat.size();
        std::string line = sat.substr(from, end - from);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        for (char& c : line)
            if (c == '\t')
                c = ' ';
        f.string(1, std::move(line));
        from = end + 1;
    }
}

// The modeller's binary data, which has no length: its lines of text,
// encoded as the text's are.
void SabLines(F& f)
{
    for (std::string& line : AcisSatLinesOfSab(f.r()))
    {
        AcisCodeSatLine(line);
        f.string(1, std::move(line));
    }
}

// REGION, 3DSOLID and BODY: the modeller's data as text (version 1) or
// binary (2), kept in the text form a DXF file gives, of version 1. Before
// 2013 the wireframe behind it is not read; from 2013 it is passed for the
// data storage's id behind it.
void ModelerGeometry(F& f, const char* part)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbModelerGeometry");
    const bool empty = r.B();
    (void)r.B();
    if (!empty)
    {
        const std::int16_t version = r.BS();
        if (version != 1 && version != 2)
            throw DwgReadError("modeller data of a version this reader does not read");
        f.integer(70, 1);
        if (version == 1)
            SatLines(f);
        else
            SabLines(f);
    }
    if (!f.in().before(AcDb::kDHL_1027))
    {
        ModelerWireframe(f, empty);
        f.integer(290, r.B());
        f.string(2, DataStorageId(r));
    }
    if (part)
        f.marker(part);
    f.commonHandles();
    // From 2007 a solid names its modeller's history (a region does not).
    if (part && f.r2007())
        f.reference(350, f.handle());
}

void Region(F& f)
{
    ModelerGeometry(f, nullptr);
}
void Solid3d(F& f)
{
    ModelerGeometry(f, "AcDb3dSolid");
}
void Body(F& f)
{
    ModelerGeometry(f, nullptr);
}

constexpr DwgTypeLayout kLayouts[] = {
    {0x25, "REGION", true, &Region}, {0x26, "3DSOLID", true, &Solid3d},
    {0x27, "BODY", true, &Body},     {0, "IMAGE", true, &Image},
    {0, "WIPEOUT", true, &Wipeout},  {0x22, "VIEWPORT", true, &Viewport},
    {0x2F, "MLINE", true, &Mline},
};
} // namespace

std::span<const DwgTypeLayout> DwgOtherEntityLayouts() noexcept
{
    return kLayouts;
}
