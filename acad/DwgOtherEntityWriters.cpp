// The writing of the other entities (multilines, paper space viewports,
// images and wipeouts, the modeller's regions, solids and bodies) in DWG,
// each from the groups its layout reads the same fields into.

#include "acad/AcDbDatabase.h"
#include "acad/AcDbModelerGeometry.h"
#include "acad/DwgObjectFieldsOut.h"
#include "acad/DwgTypeWriters.h"

#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using F = DwgObjectFieldsOut;

constexpr std::uint8_t kHardOwner = 3;
constexpr std::uint8_t kHardPointer = 5;

void BD3(DwgBitWriter& w, const AcGeVector3d& v)
{
    w.BD3({v.x, v.y, v.z});
}

// One vertex of a multiline: its point, directions and each line's
// parameters (41) and fill parameters (42).
struct MlineVertex
{
    AcGePoint3d point, direction, miter;
    std::vector<std::vector<double>> parameters, fills;
};

// The run of one code's reals behind its count, which the run's length
// gives.
std::vector<double> Run(F& f, int countCode, int code)
{
    (void)f.next(countCode);
    std::vector<double> values;
    while (f.peekCode() == code)
        values.push_back(f.nextReal(code));
    return values;
}

void Mline(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbMline");
    const std::uint64_t style = f.reference(340);
    const double scale = f.real(40, 1.0);
    const std::int64_t justification = f.integer(70);
    const std::int64_t flags = f.integer(71);
    (void)f.take(72);
    std::int64_t lines = f.integer(73);
    const AcGePoint3d base = f.point(10);
    const AcGeVector3d normal = f.normal();
    std::vector<MlineVertex> vertices;
    while (f.peekCode() == 11)
    {
        MlineVertex v;
        v.point = f.nextPoint(11);
        v.direction = f.nextPoint(12);
        v.miter = f.nextPoint(13);
        while (f.peekCode() == 74)
        {
            v.parameters.push_back(Run(f, 74, 41));
            v.fills.push_back(Run(f, 75, 42));
        }
        vertices.push_back(std::move(v));
    }
    // Every vertex has one run of each per line.
    if (!vertices.empty())
        lines = static_cast<std::int64_t>(vertices.front().parameters.size());
    for (const MlineVertex& v : vertices)
        if (static_cast<std::int64_t>(v.parameters.size()) != lines)
            throw std::invalid_argument("multiline vertices of different numbers of lines");
    if (lines > 255 || vertices.size() > static_cast<std::size_t>(INT16_MAX))
        throw std::invalid_argument("a multiline larger than a DWG holds");
    w.BD(scale);
    w.RC(static_cast<std::uint8_t>(justification));
    w.BD3(base);
    BD3(w, normal);
    w.BS(static_cast<std::int16_t>(flags));
    w.RC(static_cast<std::uint8_t>(lines));
    w.BS(static_cast<std::int16_t>(vertices.size()));
    for (const MlineVertex& v : vertices)
    {
        w.BD3(v.point);
        w.BD3(v.direction);
        w.BD3(v.miter);
        for (std::size_t l = 0; l < v.parameters.size(); ++l)
            for (const std::vector<double>* run : {&v.parameters[l], &v.fills[l]})
            {
                w.BS(static_cast<std::int16_t>(run->size()));
                for (double value : *run)
                    w.BD(value);
            }
    }
    f.commonHandles();
    f.handle(kHardPointer, style);
}

void Viewport(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbViewport");
    w.BD3(f.point(10));
    w.BD(f.real(40));
    w.BD(f.real(41));
    std::vector<std::uint64_t> frozen;
    if (!f.r14())
    {
        w.BD3(f.point(17));
        BD3(w, f.vector(16, {0, 0, 1}));
        w.BD(f.angle(51));
        w.BD(f.real(45));
        w.BD(f.real(42, 50.0));
        w.BD(f.real(43));
        w.BD(f.real(44));
        w.BD(f.angle(50));
        for (int code : {12, 13, 14, 15})
        {
            const AcGePoint3d p = f.point2d(code);
            w.RD2({p.x, p.y});
        }
        w.BS(static_cast<std::int16_t>(f.integer(72, 100)));
        while (f.has(341))
            frozen.push_back(f.reference(341));
        w.BL(static_cast<std::int32_t>(frozen.size()));
        w.BL(static_cast<std::int32_t>(f.integer(90)));
        f.text(f.string(1));
        w.RC(static_cast<std::uint8_t>(f.integer(281)));
        w.B(f.integer(74) != 0);
        w.B(f.integer(71) != 0);
        w.BD3(f.point(110));
        w.BD3(f.point(111, {1, 0, 0}));
        w.BD3(f.point(112, {0, 1, 0}));
        w.BD(f.real(146));
        w.BS(static_cast<std::int16_t>(f.integer(79)));
        if (f.r2004())
            w.BS(static_cast<std::int16_t>(f.integer(170)));
    }
    f.commonHandles();
    // The viewport's entity header in the table of R13 to R2000 is not
    // kept: none.
    if (f.r14())
    {
        f.handle(kHardPointer, 0);
        return;
    }
    for (std::uint64_t layer : frozen)
        f.handle(kHardPointer, layer);
    f.handle(kHardPointer, f.reference(340));
    if (f.version() == AcDb::kDHL_1015)
        f.handle(kHardPointer, 0);
    f.handle(kHardPointer, f.reference(345));
    f.handle(kHardPointer, f.reference(346));
}

// IMAGE and WIPEOUT, which shares the image's data.
void RasterImage(F& f)
{
    DwgBitWriter& w = f.w();
    // A wipeout's class writes the image's fields behind its own marker.
    if (!f.part("AcDbRasterImage"))
        f.part("AcDbWipeout");
    w.BL(static_cast<std::int32_t>(f.integer(90)));
    w.BD3(f.point(10));
    w.BD3(f.point(11, {1, 0, 0}));
    w.BD3(f.point(12, {0, 1, 0}));
    const AcGePoint3d size = f.point2d(13, {1, 1, 0});
    w.RD2({size.x, size.y});
    const std::uint64_t definition = f.reference(340);
    // Shown, shown unaligned and clipped.
    w.BS(static_cast<std::int16_t>(f.integer(70, 1 | 2 | 4)));
    w.B(f.integer(280) != 0);
    w.RC(static_cast<std::uint8_t>(f.integer(281, 50)));
    w.RC(static_cast<std::uint8_t>(f.integer(282, 50)));
    w.RC(static_cast<std::uint8_t>(f.integer(283)));
    if (!f.out().before(AcDb::kDHL_1024))
        w.B(f.integer(290) != 0);
    const std::uint64_t reactor = f.reference(360);
    const auto boundary = static_cast<std::int16_t>(f.integer(71, 1));
    w.BS(boundary);
    (void)f.take(91);
    std::vector<AcGePoint3d> points;
    while (f.has(14))
        points.push_back(f.point2d(14));
    // A rectangle is its two corners, which the file does not count.
    if (boundary == 1)
        points.resize(2);
    else
        w.BL(static_cast<std::int32_t>(points.size()));
    for (const AcGePoint3d& p : points)
        w.RD2({p.x, p.y});
    f.commonHandles();
    f.handle(kHardPointer, definition);
    f.handle(kHardOwner, reactor);
}

// REGION, 3DSOLID and BODY: the modeller's data in one block of SAT lines
// as the groups hold them (encoded as the file holds them), then no
// wireframe and no more data.
void ModelerGeometry(F& f)
{
    DwgBitWriter& w = f.w();
    // A shape whose data stays in a data storage, which this release has
    // not, without the text that would stand for it, would be written empty.
    if (const AcDbDatabase* database = f.database())
        if (const auto* shape =
                AcDbModelerGeometry::cast(database->getAcDbObjectId(f.record().handle).object());
            shape && !shape->dataId().empty() && shape->acisLines().empty())
            throw std::invalid_argument(
                "its modeller data is in the data storage, in a form this writer does not give");
    f.part("AcDbModelerGeometry");
    const bool empty = !f.has(70) && !f.has(1);
    w.B(empty);
    w.B(false);
    if (empty)
        return;
    const std::int64_t version = f.integer(70, 1);
    if (version != 1)
        throw std::invalid_argument("modeller data of a version the DWG writer does not write");
    w.BS(1);
    // A DXF file's line longer than a group continues in 3s behind its 1.
    std::string sat;
    bool lines = false;
    for (int code = f.peekCode(); code == 1 || code == 3; code = f.peekCode())
    {
        if (code == 1 && lines)
            sat += '\n';
        sat += f.next(code)->text;
        lines = true;
    }
    if (lines)
        sat += '\n';
    if (sat.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::invalid_argument("modeller data larger than a DWG holds");
    if (!sat.empty())
    {
        w.BL(static_cast<std::int32_t>(sat.size()));
        w.bytes(reinterpret_cast<const std::uint8_t*>(sat.data()), sat.size());
    }
    w.BL(0);
    w.B(false); // no wireframe
    w.B(true);  // no more modeller data
}

constexpr DwgTypeWriter kWriters[] = {
    {"REGION", 0x25, true, &ModelerGeometry},
    {"3DSOLID", 0x26, true, &ModelerGeometry},
    {"BODY", 0x27, true, &ModelerGeometry},
    {"IMAGE", 0, true, &RasterImage},
    {"WIPEOUT", 0, true, &RasterImage},
    {"VIEWPORT", 0x22, true, &Viewport},
    {"MLINE", 0x2F, true, &Mline},
};
} // namespace

std::span<const DwgTypeWriter> DwgOtherEntityWriters() noexcept
{
    return kWriters;
}
