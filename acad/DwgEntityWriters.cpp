// The writing of the blocks' marks, block references, polylines and their
// vertices, and the curves and faces in DWG, each from the groups its
// layout reads the same fields into. The polylines and vertices are
// DwgPolylineWriters'.

#include "acad/AcGeNurbCurve3d.h"
#include "acad/DwgBlockPlacement.h"
#include "acad/DwgObjectFieldsOut.h"
#include "acad/DwgPolylineWriters.h"
#include "acad/DwgTypeWriters.h"

#include <numbers>
#include <vector>

namespace
{
using F = DwgObjectFieldsOut;

// The codes tell how an object is referred to: 3 for attributes and the sequence end an insert
// owns, 4 for the first and last links of older files, 5 for the block.
constexpr std::uint8_t kHardOwner = 3;
constexpr std::uint8_t kSoftPointer = 4;
constexpr std::uint8_t kHardPointer = 5;

void BD3(DwgBitWriter& w, const AcGeVector3d& v)
{
    w.BD3({v.x, v.y, v.z});
}

void BlockBegin(F& f)
{
    f.part("AcDbBlockBegin");
    f.text(f.string(2));
    f.commonHandles();
}

void NoFields(F& f)
{
    f.commonHandles();
}

// INSERT and MINSERT: a grid's part names the MINSERT.
int BlockReferenceType(F& f)
{
    // The number must be known apart from the fields; the same test in BlockReference keeps the
    // two in step.
    return f.part("AcDbMInsertBlock") ? 8 : 7;
}

void BlockReference(F& f)
{
    DwgBitWriter& w = f.w();
    const bool grid = f.part("AcDbMInsertBlock");
    if (!grid)
        f.part("AcDbBlockReference");
    const bool attributes = f.integer(66) != 0;
    WriteDwgBlockPlacement(f);
    w.B(attributes);
    const DwgObjectRecord& record = f.record();
    // The reader takes this many handles back at the end of the object, so the count must match
    // the list WriteDwgAttributeLinks goes through.
    if (f.r2004() && attributes)
        w.BL(static_cast<std::int32_t>(record.owned.size()));
    if (grid)
    {
        w.BS(static_cast<std::int16_t>(f.integer(70, 1)));
        w.BS(static_cast<std::int16_t>(f.integer(71, 1)));
        w.BD(f.real(44));
        w.BD(f.real(45));
    }
    // The common handles go out here because the block's handle and the attribute links have to
    // stand behind them.
    f.commonHandles();
    f.handle(kHardPointer, f.named(2, "BLOCK_RECORD"));
    WriteDwgAttributeLinks(f, attributes);
}

void Face(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbFace");
    AcGePoint3d c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = f.point(10 + i);
    const auto invisible = static_cast<std::int16_t>(f.integer(70));
    if (f.r14())
    {
        for (const AcGePoint3d& p : c)
            w.BD3(p);
        w.BS(invisible);
        return;
    }
    // Only the first corner decides. With z values of 0, 5, 5, 5 the bit is set and the first z
    // left out, while the 5 still goes out with the second corner, coded against 0.
    const bool zZero = c[0].z == 0;
    // The bit says that no flags follow, so it has to agree with the test at the end that writes
    // them.
    w.B(invisible == 0);
    w.B(zZero);
    w.RD(c[0].x);
    w.RD(c[0].y);
    if (!zZero)
        w.RD(c[0].z);
    for (int i = 1; i < 4; ++i)
        w.DD3(c[i], c[i - 1]);
    if (invisible != 0)
        w.BS(invisible);
}

// SOLID and TRACE: four corners in the plane of one elevation.
void Quad(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbTrace");
    w.BT(f.thickness());
    AcGePoint3d c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = f.point(10 + i);
    // The first corner's z stands for all four; the corners below go out as x and y only.
    w.BD(c[0].z);
    for (const AcGePoint3d& p : c)
        w.RD2({p.x, p.y});
    w.BE(f.normal());
}

void Ellipse(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbEllipse");
    w.BD3(f.point(10));
    w.BD3(f.point(11));
    // Written as a full BD3, the form the layout reads, and not as the BE of circles and arcs.
    BD3(w, f.normal());
    w.BD(f.real(40, 1.0));
    w.BD(f.real(41));
    // An ellipse that gives no end parameter is taken as a whole one, ending at 2 pi.
    w.BD(f.real(42, 2 * std::numbers::pi));
}

void Infinite(F& f, const char* part)
{
    DwgBitWriter& w = f.w();
    f.part(part);
    w.BD3(f.point(10));
    w.BD3(f.point(11));
}

void Ray(F& f)
{
    Infinite(f, "AcDbRay");
}
void Xline(F& f)
{
    Infinite(f, "AcDbXline");
}

// The control form of a spline: knots, control points and, where it is
// weighted, their weights.
void SplineControls(DwgBitWriter& w, bool rational, bool closed, bool periodic, bool weighted,
                    double knotTolerance, double controlTolerance, const std::vector<double>& knots,
                    const AcGePoint3dArray& controls, const std::vector<double>& weights)
{
    // The order is the one the layout's scenario 1 reads: three flags, two tolerances, both
    // counts, the weighted bit, all the knots, then the points with their weights. The scenario
    // and the degree must already be written.
    w.B(rational);
    w.B(closed);
    w.B(periodic);
    w.BD(knotTolerance);
    w.BD(controlTolerance);
    w.BL(static_cast<std::int32_t>(knots.size()));
    w.BL(static_cast<std::int32_t>(controls.size()));
    w.B(weighted);
    for (double k : knots)
        w.BD(k);
    // With the weighted bit set, the reader expects a weight behind each point. A list that is too
    // short is filled up with 1.0, the neutral weight.
    for (std::size_t i = 0; i < controls.size(); ++i)
    {
        w.BD3(controls[i]);
        if (weighted)
            w.BD(i < weights.size() ? weights[i] : 1.0);
    }
}

// A spline by its control points (the file's scenario 1) or, where it has
// none, by its fit points (scenario 2); a file of these releases keeps one
// of the two. Fit data has no closed flag here, so a closed spline that has
// only fit points is written by the control points of the curve the kit
// draws through them.
void Spline(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbSpline");
    const std::int64_t flags = f.integer(70);
    const auto degree = static_cast<std::int32_t>(f.integer(71, 3));
    const double knotTolerance = f.real(42, 1e-7);
    const double controlTolerance = f.real(43, 1e-7);
    const double fitTolerance = f.real(44, 1e-10);
    const std::size_t controls = f.count(10);
    const std::size_t fits = f.count(11);
    // A spline with neither kind of point takes the control form too, with a count of 0. One that
    // has both keeps its control points.
    const bool byControls = controls != 0 || fits == 0;
    if (!byControls)
    {
        AcGePoint3dArray points;
        for (std::size_t i = 0; i < fits; ++i)
            points.push_back(f.point(11));
        const AcGePoint3d start = f.point(12), end = f.point(13);
        // Only a spline with the closed bit builds a curve through its points. Without a valid
        // curve the fit form further down is written.
        const AcGeNurbCurve3d closed = (flags & 1)
                                           ? AcGeNurbCurve3d(points, {}, {}, false, false,
                                                             AcGe::kChord, AcGeContext::gTol, true)
                                           : AcGeNurbCurve3d();
        if (closed.isValid())
        {
            // Written unwrapped, as files give periodic curves.
            AcGeDoubleArray knots, weights;
            AcGePoint3dArray cv;
            closed.getFileFormData(knots, cv, weights);
            w.BL(1);
            // The degree comes from the built curve, not from group 71, because the knots and
            // points written with it are that curve's.
            w.BL(closed.degree());
            SplineControls(w, closed.isRational(), true, true, closed.isRational(), knotTolerance,
                           controlTolerance, knots, cv, weights);
            return;
        }
        // The fit form: fit tolerance, the two tangents, the count and the points. Knot and
        // control tolerances have no place in it.
        w.BL(2);
        w.BL(degree);
        w.BD(fitTolerance);
        w.BD3(start);
        w.BD3(end);
        w.BL(static_cast<std::int32_t>(fits));
        for (const AcGePoint3d& p : points)
            w.BD3(p);
        return;
    }
    w.BL(1);
    w.BL(degree);
    std::vector<double> knots;
    while (const DxfGroup* k = f.take(40))
        knots.push_back(k->AsReal());
    // Asked once, before the loop uses up the weights, since the answer holds for the whole spline
    // and for the bit in front of the points.
    const bool weighted = f.has(41);
    AcGePoint3dArray points;
    std::vector<double> weights;
    for (std::size_t i = 0; i < controls; ++i)
    {
        points.push_back(f.point(10));
        if (weighted)
            weights.push_back(f.real(41, 1.0));
    }
    SplineControls(w, (flags & 4) != 0, (flags & 1) != 0, (flags & 2) != 0, weighted, knotTolerance,
                   controlTolerance, knots, points, weights);
}

// Arcs, circles, lines and points.
void Circle(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbCircle");
    w.BD3(f.point(10));
    w.BD(f.real(40));
    w.BT(f.thickness());
    w.BE(f.normal());
}

void Arc(F& f)
{
    // An arc's data begin with those of a circle. This works because Circle stops after the normal
    // and writes no handles, so the angles can follow directly.
    Circle(f);
    DwgBitWriter& w = f.w();
    f.part("AcDbArc");
    w.BD(f.angle(50));
    w.BD(f.angle(51));
}

void Line(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbLine");
    const AcGePoint3d start = f.point(10);
    const AcGePoint3d end = f.point(11);
    if (f.r14())
    {
        w.BD3(start);
        w.BD3(end);
    }
    else
    {
        // Both ends must lie at exactly 0 for z to be left out. A line from z 0 to z 3 clears the
        // bit and stores both values.
        const bool zZero = start.z == 0 && end.z == 0;
        w.B(zZero);
        w.RD(start.x);
        // The end is coded against the start, in x, y, z order with the two ends interleaved, as
        // the layout reads them.
        w.DD(end.x, start.x);
        w.RD(start.y);
        w.DD(end.y, start.y);
        if (!zZero)
        {
            w.RD(start.z);
            w.DD(end.z, start.z);
        }
    }
    w.BT(f.thickness());
    w.BE(f.normal());
}

void Point(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbPoint");
    w.BD3(f.point(10));
    w.BT(f.thickness());
    w.BE(f.normal());
    w.BD(f.angle(50));
}

// SOLID and TRACE share one function and differ only in number. INSERT, VERTEX and POLYLINE cover
// several numbers, so their rows add a function that picks one.
constexpr DwgTypeWriter kWriters[] = {
    {"BLOCK", 4, true, &BlockBegin},
    {"ENDBLK", 5, true, &NoFields},
    {"SEQEND", 6, true, &NoFields},
    {"INSERT", 7, true, &BlockReference, &BlockReferenceType},
    {"VERTEX", 0x0A, true, &WriteDwgVertex, &DwgVertexType},
    {"POLYLINE", 0x0F, true, &WriteDwgPolyline, &DwgPolylineType},
    {"ARC", 0x11, true, &Arc},
    {"CIRCLE", 0x12, true, &Circle},
    {"LINE", 0x13, true, &Line},
    {"POINT", 0x1B, true, &Point},
    {"3DFACE", 0x1C, true, &Face},
    {"SOLID", 0x1F, true, &Quad},
    {"TRACE", 0x20, true, &Quad},
    {"ELLIPSE", 0x23, true, &Ellipse},
    {"SPLINE", 0x24, true, &Spline},
    {"RAY", 0x28, true, &Ray},
    {"XLINE", 0x29, true, &Xline},
    {"LWPOLYLINE", 0x4D, true, &WriteDwgLwPolyline},
};
} // namespace

void WriteDwgAttributeLinks(DwgObjectFieldsOut& f, bool attributes)
{
    const DwgObjectRecord& record = f.record();
    // Older files get the first and the last attribute, newer ones the full list; the sequence end
    // goes last in both. This is the order BlockReference in the layouts reads them in.
    if (!f.r2004() && attributes)
    {
        f.handle(kSoftPointer, record.first);
        f.handle(kSoftPointer, record.last);
    }
    if (f.r2004())
        for (std::uint64_t attribute : record.owned)
            f.handle(kHardOwner, attribute);
    if (attributes)
        f.handle(kHardOwner, record.seqEnd);
}

void WriteDwgBlockPlacement(DwgObjectFieldsOut& f)
{
    DwgBitWriter& w = f.w();
    w.BD3(f.point(10));
    // The three scales are fetched before anything is written, because the choice of form depends
    // on all of them.
    const double sx = f.real(41, 1.0);
    const double sy = f.real(42, 1.0);
    const double sz = f.real(43, 1.0);
    if (f.r14())
    {
        w.BD(sx);
        w.BD(sy);
        w.BD(sz);
    }
    else if (sx == 1.0 && sy == 1.0 && sz == 1.0)
        w.BB(3);
    else if (sx == 1.0)
    {
        w.BB(1);
        w.DD(sy, 1.0);
        w.DD(sz, 1.0);
    }
    else if (sy == sx && sz == sx)
    {
        w.BB(2);
        w.RD(sx);
    }
    else
    {
        w.BB(0);
        w.RD(sx);
        w.DD(sy, sx);
        w.DD(sz, sx);
    }
    w.BD(f.angle(50));
    BD3(w, f.normal());
}

std::span<const DwgTypeWriter> DwgEntityWriters() noexcept
{
    return kWriters;
}
