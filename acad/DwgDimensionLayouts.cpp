// The dimensions in DWG, each kind read into the groups a DXF file gives
// the same dimension.

#include "acad/DwgDimensionKind.h"
#include "acad/DwgObjectFields.h"
#include "acad/DwgReadError.h"
#include "acad/DwgTypeLayouts.h"

namespace
{
using F = DwgObjectFields;

// The data every dimension has, up to its kind's points; its flags go into
// the 70 that the kind's reading completes. Gives the elevation of its
// points in the object's plane.
double Common(F& f, DwgDimensionKind kind, std::int16_t& flags)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbDimension");
    if (!f.in().before(AcDb::kDHL_1024))
        f.integer(280, r.RC());
    const AcGePoint3d n = r.BD3();
    const AcGePoint2d text = r.RD2();
    const double elevation = r.BD();
    const std::uint8_t flags1 = r.RC();
    // 128: the text where the user put it, the opposite of the file's bit
    // 0; 32: the block is this dimension's own, the file's bit 1.
    flags = kind;
    if (!(flags1 & 1))
        flags |= 128;
    if (flags1 & 2)
        flags |= 32;
    f.string(1, f.text());
    f.angle(53, r.BD());
    f.angle(51, r.BD());
    (void)r.BD(); // the block's insertion scale and rotation, which a
    (void)r.BD(); // DXF file does not give
    (void)r.BD();
    (void)r.BD();
    if (!f.r14())
    {
        f.integer(71, r.BS());
        f.integer(72, r.BS());
        f.real(41, r.BD());
        f.real(42, r.BD());
    }
    if (f.r2007())
    {
        f.integer(73, r.B());
        f.integer(74, r.B());
        f.integer(75, r.B());
    }
    const AcGePoint2d block = r.RD2();
    f.point(11, {text.x, text.y, elevation});
    f.point(12, {block.x, block.y, elevation});
    f.vector(210, AcGeVector3d(n.x, n.y, n.z));
    return elevation;
}

// The kind's first point, which the dimension's common part holds in a
// DXF file, and the kind's marker behind the common part; gives where the
// common part ends.
std::size_t KindPart(F& f, const AcGePoint3d& definition, const char* marker)
{
    f.point(10, definition);
    const std::size_t end = f.mark();
    f.marker(marker);
    return end;
}

// The flags, the style and the block, which belong to the common part too:
// put where it ends.
void Finish(F& f, std::size_t commonEnd, std::int16_t flags)
{
    f.commonHandles();
    const std::uint64_t style = f.handle();
    const std::uint64_t block = f.handle();
    std::size_t at = commonEnd;
    f.insert(at++, DxfGroup::Int(70, flags));
    for (auto [code, handle] : {std::pair{3, style}, std::pair{2, block}})
        if (handle != 0)
        {
            f.insert(at++, DxfGroup::Text(code, FormatDxfHandle(handle)));
            f.record().handleNames.push_back(code);
        }
}

void Ordinate(F& f)
{
    DwgBitReader& r = f.r();
    std::int16_t flags = 0;
    (void)Common(f, kOrdinate, flags);
    const AcGePoint3d p10 = r.BD3();
    const std::size_t end = KindPart(f, p10, "AcDbOrdinateDimension");
    f.point(13, r.BD3());
    f.point(14, r.BD3());
    if (r.RC() & 1)
        flags |= 64; // an X ordinate
    Finish(f, end, flags);
}

void Linear(F& f)
{
    DwgBitReader& r = f.r();
    std::int16_t flags = 0;
    (void)Common(f, kRotated, flags);
    const AcGePoint3d p13 = r.BD3();
    const AcGePoint3d p14 = r.BD3();
    const std::size_t end = KindPart(f, r.BD3(), "AcDbAlignedDimension");
    f.point(13, p13);
    f.point(14, p14);
    f.angle(52, r.BD());
    f.angle(50, r.BD());
    f.marker("AcDbRotatedDimension");
    Finish(f, end, flags);
}

void Aligned(F& f)
{
    DwgBitReader& r = f.r();
    std::int16_t flags = 0;
    (void)Common(f, kAligned, flags);
    const AcGePoint3d p13 = r.BD3();
    const AcGePoint3d p14 = r.BD3();
    const std::size_t end = KindPart(f, r.BD3(), "AcDbAlignedDimension");
    f.point(13, p13);
    f.point(14, p14);
    f.angle(52, r.BD());
    Finish(f, end, flags);
}

void Angular3Point(F& f)
{
    DwgBitReader& r = f.r();
    std::int16_t flags = 0;
    (void)Common(f, kAngular3Point, flags);
    const AcGePoint3d p10 = r.BD3();
    const std::size_t end = KindPart(f, p10, "AcDb3PointAngularDimension");
    f.point(13, r.BD3());
    f.point(14, r.BD3());
    f.point(15, r.BD3());
    Finish(f, end, flags);
}

void Angular2Line(F& f)
{
    DwgBitReader& r = f.r();
    std::int16_t flags = 0;
    const double elevation = Common(f, kAngular2Line, flags);
    const AcGePoint2d arc = r.RD2();
    const AcGePoint3d p13 = r.BD3();
    const AcGePoint3d p14 = r.BD3();
    const AcGePoint3d p15 = r.BD3();
    const std::size_t end = KindPart(f, r.BD3(), "AcDb2LineAngularDimension");
    f.point(16, {arc.x, arc.y, elevation});
    f.point(13, p13);
    f.point(14, p14);
    f.point(15, p15);
    Finish(f, end, flags);
}

void Radius(F& f)
{
    DwgBitReader& r = f.r();
    std::int16_t flags = 0;
    (void)Common(f, kRadius, flags);
    const AcGePoint3d p10 = r.BD3();
    const std::size_t end = KindPart(f, p10, "AcDbRadialDimension");
    f.point(15, r.BD3());
    f.real(40, r.BD());
    Finish(f, end, flags);
}

void Diameter(F& f)
{
    DwgBitReader& r = f.r();
    std::int16_t flags = 0;
    (void)Common(f, kDiameter, flags);
    const AcGePoint3d p15 = r.BD3();
    const std::size_t end = KindPart(f, r.BD3(), "AcDbDiametricDimension");
    f.point(15, p15);
    f.real(40, r.BD());
    Finish(f, end, flags);
}

// An arc's length, of the kind AutoCAD gives it in a DXF file: its arc's
// points and angles and the leader to the arc where it has one.
void ArcLength(F& f)
{
    DwgBitReader& r = f.r();
    std::int16_t flags = 0;
    (void)Common(f, kAngular3Point, flags);
    const AcGePoint3d p10 = r.BD3();
    const std::size_t end = KindPart(f, p10, "AcDbArcDimension");
    f.point(13, r.BD3());
    f.point(14, r.BD3());
    f.point(15, r.BD3());
    f.integer(70, r.B());
    f.real(40, r.BD());
    f.real(41, r.BD());
    f.integer(71, r.B());
    f.point(16, r.BD3());
    f.point(17, r.BD3());
    Finish(f, end, flags);
}

// A jogged radius, of a radius's kind: its centre in the common part,
// then the chord point, an angle the file keeps among the points, the
// centre it shows and the jog's point.
void LargeRadius(F& f)
{
    DwgBitReader& r = f.r();
    std::int16_t flags = 0;
    (void)Common(f, kRadius, flags);
    const AcGePoint3d p10 = r.BD3();
    const std::size_t end = KindPart(f, p10, "AcDbRadialDimensionLarge");
    f.point(13, r.BD3());
    const double angle = r.BD();
    f.point(14, r.BD3());
    f.point(15, r.BD3());
    f.angle(40, angle);
    Finish(f, end, flags);
}

void Leader(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbLeader");
    (void)r.B();
    f.integer(73, r.BS());
    f.integer(72, r.BS());
    const std::int32_t count = r.BL();
    if (count < 0 || std::uint64_t(count) * 6 > r.bitsLeft())
        throw DwgReadError("more leader points than the leader holds");
    f.integer(76, count);
    for (std::int32_t i = 0; i < count; ++i)
        f.point(10, r.BD3());
    (void)r.BD3(); // the plane's origin
    const AcGePoint3d n = r.BD3();
    f.vector(210, AcGeVector3d(n.x, n.y, n.z));
    f.point(211, r.BD3());
    f.point(212, r.BD3());
    if (f.version() >= AcDb::kDHL_1014)
        f.point(213, r.BD3());
    if (f.r14())
        (void)r.BD(); // DIMGAP when made
    // From 2013 the leader keeps no box of its text: a DXF file gives the
    // extents its MTEXT keeps.
    const bool box = f.in().before(AcDb::kDHL_1027);
    const std::size_t boxAt = f.mark();
    if (box)
    {
        f.real(40, r.BD());
        f.real(41, r.BD());
    }
    f.integer(74, r.B());
    f.integer(71, r.B());
    if (f.r14())
    {
        (void)r.BS(); // the arrowhead's type
        (void)r.BD(); // DIMASZ when made
        (void)r.B();
        (void)r.B();
        (void)r.BS();
        f.integer(77, r.BS());
        (void)r.B();
        (void)r.B();
    }
    else
    {
        (void)r.BS(); // unknown
        (void)r.B();
        (void)r.B();
    }
    f.commonHandles();
    const std::uint64_t annotation = f.handle();
    f.reference(340, annotation);
    f.namedByHandle(3, f.handle());
    if (!box)
        f.record().addExtras().extentsOf.emplace_back(boxAt, annotation);
}

constexpr DwgTypeLayout kLayouts[] = {
    {0x2D, "LEADER", true, &Leader},
    {0x14, "DIMENSION", true, &Ordinate},
    {0x15, "DIMENSION", true, &Linear},
    {0x16, "DIMENSION", true, &Aligned},
    {0x17, "DIMENSION", true, &Angular3Point},
    {0x18, "DIMENSION", true, &Angular2Line},
    {0x19, "DIMENSION", true, &Radius},
    {0x1A, "DIMENSION", true, &Diameter},
    // Classes of 2004, which AutoCAD saves into the files of older releases
    // too, as it does the other classes that came after them.
    {0, "ARC_DIMENSION", true, &ArcLength},
    {0, "LARGE_RADIAL_DIMENSION", true, &LargeRadius},
};
} // namespace

std::span<const DwgTypeLayout> DwgDimensionLayouts() noexcept
{
    return kLayouts;
}
