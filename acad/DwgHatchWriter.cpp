// The writing of hatches in DWG from the groups its layout reads the same
// fields into: the gradient, the paths with their edges or polyline and
// boundary objects, the pattern lines and the seed points. A path's groups
// repeat their codes, so they are taken in their order.

#include "acad/AcGeNurbCurve3d.h"
#include "acad/DwgObjectFieldsOut.h"
#include "acad/DwgTypeWriters.h"

#include <numbers>
#include <stdexcept>
#include <vector>

namespace
{
using F = DwgObjectFieldsOut;

constexpr std::uint8_t kSoftPointer = 4;

void NextPoint2(F& f, DwgBitWriter& w, int code)
{
    const AcGePoint3d p = f.nextPoint2d(code);
    w.RD2({p.x, p.y});
}

double NextAngle(F& f, int code)
{
    return f.nextReal(code) * std::numbers::pi / 180.0;
}

std::int32_t Count(std::size_t n)
{
    if (n > 0x7FFFFFFF)
        throw std::invalid_argument("more hatch elements than a count holds");
    return static_cast<std::int32_t>(n);
}

// Whether a 97 behind a spline edge's control points counts the edge's
// fit points rather than its path's boundary objects: fit points, tangents,
// another edge or the path's own count follow a fit count, and never follow
// a count of boundary objects.
bool FitCountFollows(F& f)
{
    if (f.peekCode() != 97)
        return false;
    const int after = f.peekCode(1);
    return after == 11 || after == 12 || after == 13 || after == 72 || after == 97;
}

// A spline edge's knots, control points and fit data; counts written from
// the groups there are. Before release 2010 an edge has no fit data: one
// given by fit points alone is written by the control points of the curve
// the kit draws through them.
void SplineEdge(F& f, DwgBitWriter& w)
{
    int degree = static_cast<int>(f.nextInteger(94, 3));
    bool rational = f.nextInteger(73) != 0;
    bool periodic = f.nextInteger(74) != 0;
    (void)f.next(95);
    (void)f.next(96);
    std::vector<double> knots;
    while (const DxfGroup* g = f.next(40))
        knots.push_back(g->AsReal());
    struct Control
    {
        AcGePoint3d p;
        double weight = 1.0;
    };
    // Each weight behind its control point, as the reading gives them, or
    // all of them behind the last, as a class may write them.
    std::vector<Control> controls;
    bool interleaved = false;
    while (f.peekCode() == 10)
    {
        Control c{f.nextPoint2d(10)};
        if (controls.empty())
            interleaved = f.peekCode() == 42;
        if (interleaved)
            if (const DxfGroup* weight = f.next(42))
                c.weight = weight->AsReal();
        controls.push_back(c);
    }
    if (!interleaved)
        for (Control& c : controls)
            if (const DxfGroup* weight = f.next(42))
                c.weight = weight->AsReal();
    // Weights beyond the control points have no place in the file.
    while (f.next(42))
    {
    }
    AcGePoint3dArray fits;
    AcGePoint3d start, end;
    bool hasStart = false, hasEnd = false;
    if (FitCountFollows(f))
    {
        (void)f.next(97);
        while (f.peekCode() == 11)
            fits.push_back(f.nextPoint2d(11));
        if ((hasStart = f.peekCode() == 12))
            start = f.nextPoint2d(12);
        if ((hasEnd = f.peekCode() == 13))
            end = f.nextPoint2d(13);
    }
    const bool withFitData = !f.out().before(AcDb::kDHL_1024);
    if (!withFitData && controls.empty() && fits.size() >= 2)
    {
        const AcGeNurbCurve3d curve(fits, start.asVector(), end.asVector(), hasStart, hasEnd);
        if (curve.isValid())
        {
            AcGePoint3dArray points;
            AcGeDoubleArray weights;
            curve.getFileFormData(knots, points, weights);
            degree = curve.degree();
            rational = curve.isRational();
            periodic = false;
            for (std::size_t i = 0; i < points.size(); ++i)
                controls.push_back({points[i], i < weights.size() ? weights[i] : 1.0});
        }
    }
    w.BL(degree);
    w.B(rational);
    w.B(periodic);
    w.BL(Count(knots.size()));
    w.BL(Count(controls.size()));
    for (double k : knots)
        w.BD(k);
    for (const Control& c : controls)
    {
        w.RD2({c.p.x, c.p.y});
        if (rational)
            w.BD(c.weight);
    }
    if (withFitData)
    {
        w.BL(Count(fits.size()));
        for (const AcGePoint3d& p : fits)
            w.RD2({p.x, p.y});
        w.RD2({start.x, start.y});
        w.RD2({end.x, end.y});
    }
}

void Edge(F& f, DwgBitWriter& w)
{
    const std::int64_t type = f.nextInteger(72);
    w.RC(static_cast<std::uint8_t>(type));
    switch (type)
    {
    case 1:
        NextPoint2(f, w, 10);
        NextPoint2(f, w, 11);
        break;
    case 2: // circular arc: centre, radius, angles, direction
    case 3: // elliptic arc: centre, major axis end, minor to major ratio, ...
        NextPoint2(f, w, 10);
        if (type == 3)
            NextPoint2(f, w, 11);
        w.BD(f.nextReal(40));
        w.BD(NextAngle(f, 50));
        w.BD(NextAngle(f, 51));
        w.B(f.nextInteger(73, 1) != 0);
        break;
    case 4:
        SplineEdge(f, w);
        break;
    default:
        throw std::invalid_argument("a hatch edge of an unknown type");
    }
}

// One path's edges or polyline, written apart and behind their count.
// Gives the path's flags.
std::int32_t Path(F& f, DwgBitWriter& w)
{
    const auto flags = static_cast<std::int32_t>(f.nextInteger(92));
    w.BL(flags);
    DwgBitWriter items(w.version());
    std::size_t n = 0;
    if (!(flags & 2))
    {
        (void)f.next(93);
        for (; f.peekCode() == 72; ++n)
            Edge(f, items);
    }
    else
    {
        // The bulges' and the closed flag, in either order.
        bool bulges = false;
        bool closed = false;
        for (int i = 0; i < 2; ++i)
            if (const DxfGroup* g = f.next(72))
                bulges = g->AsInt() != 0;
            else if (const DxfGroup* g = f.next(73))
                closed = g->AsInt() != 0;
        w.B(bulges);
        w.B(closed);
        (void)f.next(93);
        for (; f.peekCode() == 10; ++n)
        {
            NextPoint2(f, items, 10);
            const double bulge = f.nextReal(42);
            if (bulges)
                items.BD(bulge);
        }
    }
    w.BL(Count(n));
    w.append(items);
    // The path's boundary objects, in the handle stream.
    (void)f.next(97);
    std::vector<std::uint64_t> boundary;
    while (const DxfGroup* g = f.next(330))
        boundary.push_back(g->IsText() ? ParseDxfHandle(g->text) : 0);
    w.BL(Count(boundary.size()));
    for (std::uint64_t h : boundary)
        f.handle(kSoftPointer, h);
    return flags;
}

void Gradient(F& f)
{
    DwgBitWriter& w = f.w();
    // A DXF file gives the gradient's groups only to a gradient fill.
    w.BL(static_cast<std::int32_t>(f.integer(450)));
    w.BL(static_cast<std::int32_t>(f.integer(451)));
    w.BD(f.real(460));
    w.BD(f.real(461));
    w.BL(static_cast<std::int32_t>(f.integer(452)));
    w.BD(f.real(462));
    struct Color
    {
        double value;
        std::uint32_t rgb;
    };
    std::vector<Color> colors;
    while (const DxfGroup* value = f.take(463))
    {
        (void)f.take(63);
        colors.push_back({value->AsReal(), static_cast<std::uint32_t>(f.integer(421)) & 0xFFFFFF});
    }
    w.BL(Count(colors.size()));
    for (const Color& c : colors)
    {
        w.BD(c.value);
        w.BS(0); // unknown
        w.BL(static_cast<std::int32_t>(0xC2000000u | c.rgb));
        w.RC(0); // unknown
    }
    f.text(f.string(470));
}

void Hatch(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbHatch");
    // The gradient stands behind everything in the groups and first in the
    // file; taking it first leaves the rest to be taken in its order.
    if (f.r2004())
        Gradient(f);
    f.part("AcDbHatch");
    w.BD(f.point(10).z);
    const AcGeVector3d n = f.normal();
    w.BD3({n.x, n.y, n.z});
    f.text(f.string(2));
    const bool solid = f.integer(70) != 0;
    w.B(solid);
    w.B(f.integer(71) != 0);
    (void)f.take(91);
    // The paths, written apart and behind their count.
    DwgBitWriter paths(w.version());
    paths.setCodePage(w.codePage());
    std::size_t pathCount = 0;
    bool pixel = false;
    for (; f.peekCode() == 92; ++pathCount)
        pixel = (Path(f, paths) & 4) || pixel;
    w.BL(Count(pathCount));
    w.append(paths);
    w.BS(static_cast<std::int16_t>(f.integer(75)));
    w.BS(static_cast<std::int16_t>(f.integer(76, 1)));
    if (!solid)
    {
        w.BD(f.angle(52));
        w.BD(f.real(41, 1.0));
        w.B(f.integer(77) != 0);
        (void)f.take(78);
        DwgBitWriter lines(w.version());
        std::size_t lineCount = 0;
        for (; f.has(53); ++lineCount)
        {
            lines.BD(f.angle(53));
            const double baseX = f.real(43);
            lines.BD2({baseX, f.real(44)});
            const double offsetX = f.real(45);
            lines.BD2({offsetX, f.real(46)});
            (void)f.take(79);
            std::vector<double> dashes;
            while (const DxfGroup* d = f.next(49))
                dashes.push_back(d->AsReal());
            if (dashes.size() > 0x7FFF)
                throw std::invalid_argument("more dashes than a pattern line counts");
            lines.BS(static_cast<std::int16_t>(dashes.size()));
            for (double d : dashes)
                lines.BD(d);
        }
        if (lineCount > 0x7FFF)
            throw std::invalid_argument("more pattern lines than a hatch counts");
        w.BS(static_cast<std::int16_t>(lineCount));
        w.append(lines);
    }
    if (pixel)
        w.BD(f.real(47));
    (void)f.take(98);
    std::vector<AcGePoint3d> seeds;
    while (f.has(10))
        seeds.push_back(f.point2d(10));
    w.BL(Count(seeds.size()));
    for (const AcGePoint3d& p : seeds)
        w.RD2({p.x, p.y});
}

constexpr DwgTypeWriter kWriters[] = {
    {"HATCH", 0x4E, true, &Hatch},
};
} // namespace

std::span<const DwgTypeWriter> DwgHatchWriters() noexcept
{
    return kWriters;
}
