// The writing of the dimensions and leaders in DWG, each from the groups its
// layout reads the same fields into.

#include "acad/AcDbObjectId.h"
#include "acad/DwgDimensionKind.h"
#include "acad/DwgObjectFieldsOut.h"
#include "acad/DwgTypeWriters.h"

#include <stdexcept>
#include <vector>

namespace
{
using F = DwgObjectFieldsOut;

constexpr std::uint8_t kHardPointer = 5;

// The type numbers of the kinds.
constexpr int kKindTypes[] = {0x15, 0x16, 0x18, 0x1A, 0x19, 0x17, 0x14};

// What the kind's fields need of the dimension's common part.
struct Common
{
    // WriteCommon only reads this point. The kinds write it themselves, because its place among
    // their points differs: first for an ordinate, last for an angle between two lines.
    AcGePoint3d definition; // 10
    // The whole of group 70. Its low three bits hold the kind, WriteCommon folds 32 and 128 into
    // its flag byte, and 64 is left for the ordinate case.
    std::int64_t flags = 0; // 70
    std::uint64_t style = 0;
    std::uint64_t block = 0;
};

// The data every dimension has, up to its kind's points.
Common WriteCommon(F& f)
{
    DwgBitWriter& w = f.w();
    Common c;
    f.part("AcDbDimension");
    if (!f.out().before(AcDb::kDHL_1024))
        w.RC(static_cast<std::uint8_t>(f.integer(280)));
    const AcGeVector3d n = f.normal();
    w.BD3({n.x, n.y, n.z});
    // The text's and the block's points lie in the object's plane at one
    // elevation, the file's.
    const AcGePoint3d text = f.point(11);
    w.RD2({text.x, text.y});
    w.BD(text.z);
    c.flags = f.integer(70);
    // The file's byte is not a copy of group 70: bit 1 is the inverse of 128, while bit 2 follows
    // 32 directly. So 0 gives 1, 32 gives 3, and 160 (128 + 32) gives 2.
    std::uint8_t flags1 = 0;
    if (!(c.flags & 128))
        flags1 |= 1;
    if (c.flags & 32)
        flags1 |= 2;
    w.RC(flags1);
    f.text(f.string(1));
    w.BD(f.angle(53));
    w.BD(f.angle(51));
    // The block's insertion scale and rotation, which a DXF file does not
    // give.
    w.BD(1.0);
    w.BD(1.0);
    w.BD(1.0);
    w.BD(0.0);
    if (!f.r14())
    {
        w.BS(static_cast<std::int16_t>(f.integer(71, 5)));
        w.BS(static_cast<std::int16_t>(f.integer(72, 1)));
        w.BD(f.real(41, 1.0));
        w.BD(f.real(42));
    }
    if (f.r2007())
        for (int code : {73, 74, 75})
            w.B(f.integer(code) != 0);
    const AcGePoint3d block = f.point(12);
    w.RD2({block.x, block.y});
    c.definition = f.point(10);
    // The style and the block are looked up while AcDbDimension is still the part in use, before
    // the kind's own f.part call. Their handles wait in Common, since handles come after the
    // kind's fields.
    c.style = f.namedOrDefault(3, "DIMSTYLE", "STANDARD");
    c.block = f.namedOrDefault(2, "BLOCK_RECORD", "");
    return c;
}

void Finish(F& f, const Common& c)
{
    // Must be the last call of a dimension, after its kind's fields: the common handles come
    // first, then the style, then the block.
    f.commonHandles();
    f.handle(kHardPointer, c.style);
    f.handle(kHardPointer, c.block);
}

// Selects the part itself, because DimensionType uses it without WriteCommon having run. A group
// 70 of 161 (128 + 32 + 1) gives kind 1.
int KindOf(F& f)
{
    f.part("AcDbDimension");
    return static_cast<int>(f.integer(70) & 7);
}

int DimensionType(F& f)
{
    const int kind = KindOf(f);
    // Three bits can hold 7, but the table ends at index 6. That value gives 0 instead of a read
    // past the array.
    return kind < static_cast<int>(std::size(kKindTypes)) ? kKindTypes[kind] : 0;
}

void Dimension(F& f)
{
    DwgBitWriter& w = f.w();
    const Common c = WriteCommon(f);
    // The same mask as in KindOf, so the fields written here agree with the type number
    // DimensionType picked.
    const auto kind = static_cast<int>(c.flags & 7);
    switch (kind)
    {
    case kOrdinate:
        f.part("AcDbOrdinateDimension");
        w.BD3(c.definition);
        w.BD3(f.point(13));
        w.BD3(f.point(14));
        w.RC((c.flags & 64) ? 1 : 0); // an X ordinate
        break;
    // The two kinds share one layout up to angle 52. Only the rotated one adds angle 50, behind
    // it.
    case kRotated:
    case kAligned:
        f.part("AcDbAlignedDimension");
        w.BD3(f.point(13));
        w.BD3(f.point(14));
        w.BD3(c.definition);
        w.BD(f.angle(52));
        if (kind == kRotated)
            w.BD(f.angle(50));
        break;
    case kAngular3Point:
        f.part("AcDb3PointAngularDimension");
        w.BD3(c.definition);
        w.BD3(f.point(13));
        w.BD3(f.point(14));
        w.BD3(f.point(15));
        break;
    case kAngular2Line:
    {
        f.part("AcDb2LineAngularDimension");
        const AcGePoint3d arc = f.point(16);
        // The arc's point goes out as x and y only, unlike the full points after it.
        w.RD2({arc.x, arc.y});
        w.BD3(f.point(13));
        w.BD3(f.point(14));
        w.BD3(f.point(15));
        w.BD3(c.definition);
        break;
    }
    case kRadius:
        f.part("AcDbRadialDimension");
        w.BD3(c.definition);
        w.BD3(f.point(15));
        w.BD(f.real(40));
        break;
    case kDiameter:
        f.part("AcDbDiametricDimension");
        // The reverse of the radius case: point 15 goes first and the definition point second.
        w.BD3(f.point(15));
        w.BD3(c.definition);
        w.BD(f.real(40));
        break;
    default:
        throw std::invalid_argument("a dimension of an unknown kind");
    }
    Finish(f, c);
}

// An arc's length.
void ArcLength(F& f)
{
    DwgBitWriter& w = f.w();
    const Common c = WriteCommon(f);
    f.part("AcDbArcDimension");
    w.BD3(c.definition);
    w.BD3(f.point(13));
    w.BD3(f.point(14));
    w.BD3(f.point(15));
    // This 70 is asked for after the change to AcDbArcDimension and counts as a plain yes or no,
    // unlike the bits kept in c.flags.
    w.B(f.integer(70) != 0);
    w.BD(f.real(40));
    w.BD(f.real(41));
    w.B(f.integer(71) != 0);
    w.BD3(f.point(16));
    w.BD3(f.point(17));
    Finish(f, c);
}

// A jogged radius.
void LargeRadius(F& f)
{
    DwgBitWriter& w = f.w();
    const Common c = WriteCommon(f);
    f.part("AcDbRadialDimensionLarge");
    w.BD3(c.definition);
    w.BD3(f.point(13));
    // Group 40 is asked for as an angle here, while the radius and diameter cases take theirs as a
    // plain real.
    w.BD(f.angle(40));
    w.BD3(f.point(14));
    w.BD3(f.point(15));
    Finish(f, c);
}

void Leader(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbLeader");
    w.B(false); // unknown
    w.BS(static_cast<std::int16_t>(f.integer(73, 3)));
    w.BS(static_cast<std::int16_t>(f.integer(72)));
    std::vector<AcGePoint3d> points;
    // The number of points is not known beforehand, so the loop takes groups 10 until none is
    // left.
    while (f.has(10))
        points.push_back(f.point(10));
    // The file keeps no hook line: its reader derives it again.
    if (f.integer(75) != 0 && points.size() >= 3)
        points.erase(points.end() - 2);
    // Counted after the hook line's point is gone: A, B, C, D with group 75 set go out as a count
    // of 3 and A, B, D. The size test above leaves at least two points.
    w.BL(static_cast<std::int32_t>(points.size()));
    for (const AcGePoint3d& p : points)
        w.BD3(p);
    w.BD3({0, 0, 0}); // the plane's origin
    const AcGeVector3d n = f.normal();
    w.BD3({n.x, n.y, n.z});
    w.BD3(f.point(211, {1, 0, 0}));
    w.BD3(f.point(212));
    if (f.version() >= AcDb::kDHL_1014)
        w.BD3(f.point(213));
    if (f.r14())
        w.BD(0.0); // DIMGAP when made
    w.BD(f.real(40));
    w.BD(f.real(41));
    w.B(f.integer(74) != 0);
    w.B(f.integer(71, 1) != 0);
    if (f.r14())
    {
        w.BS(0);   // the arrowhead's type
        w.BD(0.0); // DIMASZ when made
        w.B(false);
        w.B(false);
        w.BS(0);
        w.BS(static_cast<std::int16_t>(f.integer(77, 256)));
        w.B(false);
        w.B(false);
    }
    else
    {
        w.BS(0); // unknown
        w.B(false);
        w.B(false);
    }
    f.commonHandles();
    // This reference precedes the style, and both follow the common handles.
    f.handle(kHardPointer, f.reference(340));
    f.handle(kHardPointer, f.namedOrDefault(3, "DIMSTYLE", "STANDARD"));
}

// A DIMENSION has no single number, so its row holds 0 and names DimensionType, which gives for
// example 0x15 for kind 0.
constexpr DwgTypeWriter kWriters[] = {
    {"LEADER", 0x2D, true, &Leader},
    {"DIMENSION", 0, true, &Dimension, &DimensionType},
    {"ARC_DIMENSION", 0, true, &ArcLength},
    {"LARGE_RADIAL_DIMENSION", 0, true, &LargeRadius},
};
} // namespace

std::span<const DwgTypeWriter> DwgDimensionWriters() noexcept
{
    return kWriters;
}
