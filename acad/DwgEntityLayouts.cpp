// The blocks' marks, block references, polylines and their vertices, and
// the curves and faces in DWG, each read into the groups a DXF file gives
// the same entity.

#include "acad/DwgObjectFields.h"
#include "acad/DwgReadError.h"
#include "acad/DwgTypeLayouts.h"

#include <algorithm>
#include <cmath>

namespace
{
using F = DwgObjectFields;

// Reads through f.r() move along the object's data, so their order is the file's, while the order
// of the calls on f is that of the groups. Where the two differ, a value is kept in a local until
// its group is due.
void BlockBegin(F& f)
{
    f.marker("AcDbBlockBegin");
    f.string(2, f.text());
    f.commonHandles();
}

void BlockEnd(F& f)
{
    f.marker("AcDbBlockEnd");
    f.commonHandles();
}

void SequenceEnd(F& f)
{
    f.commonHandles();
}

// INSERT and MINSERT, which differ in the grid.
void BlockReference(F& f, bool grid)
{
    DwgBitReader& r = f.r();
    f.marker(grid ? "AcDbMInsertBlock" : "AcDbBlockReference");
    const AcGePoint3d position = r.BD3();
    // These stay 1 for the parts of the scale that the short forms below leave out.
    double sx = 1, sy = 1, sz = 1;
    if (f.r14())
    {
        sx = r.BD();
        sy = r.BD();
        sz = r.BD();
    }
    else
    {
        // Two bits choose the form of the scale. 3 stores nothing, as all three are 1; 1 stores y
        // and z against a default of 1; 2 stores one number for all three; 0 stores x in full and
        // y and z against x. Scales of 2, 2, 3 need form 0, where y matches its default and z does
        // not.
        switch (r.BB())
        {
        case 3:
            break;
        case 1:
            sy = r.DD(1.0);
            sz = r.DD(1.0);
            break;
        case 2:
            sx = sy = sz = r.RD();
            break;
        default:
            sx = r.RD();
            sy = r.DD(sx);
            sz = r.DD(sx);
            break;
        }
    }
    const double rotation = r.BD();
    const AcGePoint3d n = r.BD3();
    const bool attributes = r.B();
    std::int32_t owned = 0;
    // Only a reference with attributes counts what it owns.
    if (f.r2004() && attributes)
        owned = f.handleCount(r.BL());
    // Group 66 is given only when attributes follow, so a plain reference has none.
    if (attributes)
        f.integer(66, 1);
    f.point(10, position);
    f.real(41, sx);
    f.real(42, sy);
    f.real(43, sz);
    f.angle(50, rotation);
    if (grid)
    {
        // The grid's four values lie behind the attribute bit and the owned count, so they cannot
        // be read any earlier. Each is read in a statement of its own, which fixes their order.
        f.integer(70, r.BS());
        f.integer(71, r.BS());
        f.real(44, r.BD());
        f.real(45, r.BD());
    }
    f.normal(AcGeVector3d(n.x, n.y, n.z));
    f.commonHandles();
    // The block's handle comes straight after the common handles and before the attributes' links.
    // Reading it at any other point would shift the links below.
    f.namedByHandle(2, f.handle());
    DwgObjectRecord& record = f.record();
    // Older files give only the first and the last attribute; from r2004() on each one is listed
    // through the count read above. The count stays 0 for the older files, so the loop below then
    // reads nothing.
    if (!f.r2004() && attributes)
    {
        record.first = f.handle();
        record.last = f.handle();
    }
    for (std::int32_t i = 0; i < owned; ++i)
        record.owned.push_back(f.handle());
    // The sequence end is stored only with attributes, whereas PolylineFollowers reads one
    // unconditionally.
    if (attributes)
        record.seqEnd = f.handle();
}

void Insert(F& f)
{
    BlockReference(f, false);
}

void MInsert(F& f)
{
    BlockReference(f, true);
}

void Vertex2d(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbVertex");
    f.marker("AcDb2dVertex");
    // The flags come first in the file, but group 70 follows the widths and the bulge, so they are
    // held back.
    const std::int16_t flags = r.RC();
    f.point(10, r.BD3());
    double start = r.BD();
    double end = start;
    // A negative start width means that both widths are equal and that no end width is stored. A
    // start of -0.5 gives 0.5 and 0.5 after one read; a start of 0.5 is followed by an end of its
    // own.
    if (start < 0)
        start = end = -start;
    else
        end = r.BD();
    // A DWG vertex has widths of its own, 0 too: the polyline's default
    // widths stand only for a vertex that gives none.
    f.real(40, start);
    f.real(41, end);
    f.real(42, r.BD());
    f.integer(70, flags);
    // The field exists only from this release on. Reading it in an older file would take the bits
    // of the tangent angle that follows.
    if (!f.in().before(AcDb::kDHL_1024))
        f.integer(91, r.BL());
    f.angle(50, r.BD());
    f.commonHandles();
}

// The 3D, mesh and face-record vertices: flags and a point.
void VertexPoint(F& f, const char* kind)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbVertex");
    f.marker(kind);
    const std::int16_t flags = r.RC();
    f.point(10, r.BD3());
    f.integer(70, flags);
    f.commonHandles();
}

void Vertex3d(F& f)
{
    VertexPoint(f, "AcDb3dPolylineVertex");
}
void VertexMesh(F& f)
{
    VertexPoint(f, "AcDbPolyFaceMeshVertex");
}
void VertexPFace(F& f)
{
    VertexPoint(f, "AcDbPolyFaceMeshVertex");
}

// The file stores just the four numbers for groups 71 to 74. The zero point and the flag 128,
// which marks a face record in DXF, are supplied here.
void VertexPFaceFace(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbFaceRecord");
    f.point(10, {});
    f.integer(70, 128);
    for (int code = 71; code <= 74; ++code)
        f.integer(code, r.BS());
    f.commonHandles();
}

// The followers of a polyline, behind the common handles.
void PolylineFollowers(F& f, std::int32_t owned)
{
    DwgObjectRecord& record = f.record();
    f.commonHandles();
    // Before r2004() the vertices are known by the first and the last of them, afterwards by a
    // list of owned handles. The sequence end closes both forms.
    if (!f.r2004())
    {
        record.first = f.handle();
        record.last = f.handle();
    }
    for (std::int32_t i = 0; i < owned; ++i)
        record.owned.push_back(f.handle());
    record.seqEnd = f.handle();
}

// The count is the last of a polyline's data fields. The callers pass it as an argument, so it is
// read before PolylineFollowers starts on the handles. Older files have no count, and 0 is
// returned without a read.
std::int32_t OwnedCount(F& f)
{
    return f.r2004() ? f.handleCount(f.r().BL()) : 0;
}

void Polyline2d(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDb2dPolyline");
    f.integer(66, 1);
    const std::int16_t flags = r.BS();
    const std::int16_t curve = r.BS();
    const double start = r.BD();
    const double end = r.BD();
    f.thickness(r.BT());
    // A 2D polyline has one elevation for all its vertices. DXF carries it as the z of a point
    // whose x and y are 0.
    f.point(10, {0, 0, r.BD()});
    f.integer(70, flags);
    f.real(40, start);
    f.real(41, end);
    f.integer(75, curve);
    f.normal(r.BE());
    PolylineFollowers(f, OwnedCount(f));
}

void Polyline3d(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDb3dPolyline");
    f.integer(66, 1);
    const std::uint8_t curveBits = r.RC();
    const std::uint8_t closedBits = r.RC();
    // The file needs no 3D bit, as the type number says it; the DXF flags start with 8 for that.
    // Curve bits of 2 with the closed bit set give 8 + 1 + 4 = 13 and a curve type of 6.
    std::int16_t flags = 8;
    if (closedBits & 1)
        flags |= 1;
    std::int16_t curve = 0;
    // Should both curve bits be set, the first one wins and the type is 5.
    if (curveBits & 1)
        curve = 5;
    else if (curveBits & 2)
        curve = 6;
    if (curve != 0)
        flags |= 4;
    f.point(10, {});
    f.integer(70, flags);
    f.integer(75, curve);
    PolylineFollowers(f, OwnedCount(f));
}

void PolylinePFace(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbPolyFaceMesh");
    f.integer(66, 1);
    f.point(10, {});
    // The 64 that marks a polyface mesh in DXF comes from the type number, not from a stored flag.
    f.integer(70, 64);
    f.integer(71, r.BS());
    f.integer(72, r.BS());
    PolylineFollowers(f, OwnedCount(f));
}

void PolylineMesh(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbPolygonMesh");
    f.integer(66, 1);
    f.point(10, {});
    // The six numbers are passed on as they are read, so these lines stand in the file's order,
    // with 75 ahead of 71 to 74.
    f.integer(70, r.BS());
    f.integer(75, r.BS());
    f.integer(71, r.BS());
    f.integer(72, r.BS());
    f.integer(73, r.BS());
    f.integer(74, r.BS());
    PolylineFollowers(f, OwnedCount(f));
}

// The circle's fields are repeated here instead of calling Circle, because Circle ends with the
// common handles and the two angles must be read before those.
void Arc(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbCircle");
    f.point(10, r.BD3());
    f.real(40, r.BD());
    f.thickness(r.BT());
    f.normal(r.BE());
    f.marker("AcDbArc");
    f.angle(50, r.BD());
    f.angle(51, r.BD());
    f.commonHandles();
}

void Circle(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbCircle");
    f.point(10, r.BD3());
    f.real(40, r.BD());
    f.thickness(r.BT());
    f.normal(r.BE());
    f.commonHandles();
}

void Line(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbLine");
    AcGePoint3d start, end;
    if (f.r14())
    {
        start = r.BD3();
        end = r.BD3();
    }
    else
    {
        // Set when both z values are 0; neither is then stored, and the points keep the z they
        // were created with.
        const bool zZero = r.B();
        start.x = r.RD();
        // Each end coordinate is coded against the start's, so x and y are read as pairs, start
        // before end. For a vertical line both ends share x, and the end's can be left out of the
        // file.
        end.x = r.DD(start.x);
        start.y = r.RD();
        end.y = r.DD(start.y);
        if (!zZero)
        {
            start.z = r.RD();
            end.z = r.DD(start.z);
        }
    }
    f.thickness(r.BT());
    f.point(10, start);
    f.point(11, end);
    f.normal(r.BE());
    f.commonHandles();
}

void Point(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbPoint");
    f.point(10, r.BD3());
    f.thickness(r.BT());
    f.normal(r.BE());
    f.angle(50, r.BD());
    f.commonHandles();
}

void Face(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbFace");
    AcGePoint3d c[4];
    std::int16_t invisible = 0;
    if (f.r14())
    {
        for (AcGePoint3d& p : c)
            p = r.BD3();
        invisible = r.BS();
    }
    else
    {
        // When set, no edge flags are stored and the 0 above stands for them. The two bits come
        // before the corners, the flags themselves behind them.
        const bool noFlags = r.B();
        const bool zZero = r.B();
        c[0].x = r.RD();
        c[0].y = r.RD();
        if (!zZero)
            c[0].z = r.RD();
        // Each corner is coded against the one before it, so the corners have to be read in order,
        // starting from the first in full.
        for (int i = 1; i < 4; ++i)
            c[i] = r.DD3(c[i - 1]);
        if (!noFlags)
            invisible = r.BS();
    }
    for (int i = 0; i < 4; ++i)
        f.point(10 + i, c[i]);
    f.integer(70, invisible);
    f.commonHandles();
}

// SOLID and TRACE.
void Quad(F& f, const char* part)
{
    DwgBitReader& r = f.r();
    f.marker(part);
    f.thickness(r.BT());
    // One elevation is stored for all four corners, ahead of them, and is put back as the z of
    // each.
    const double elevation = r.BD();
    for (int i = 0; i < 4; ++i)
        f.point(10 + i, DwgObjectFields::withZ(r.RD2(), elevation));
    f.normal(r.BE());
    f.commonHandles();
}

void Solid(F& f)
{
    Quad(f, "AcDbTrace");
}
void Trace(F& f)
{
    Quad(f, "AcDbTrace");
}

void Ellipse(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbEllipse");
    f.point(10, r.BD3());
    f.point(11, r.BD3());
    // The normal is a full BD3 here, not the BE form used for arcs and circles.
    const AcGePoint3d n = r.BD3();
    f.normal(AcGeVector3d(n.x, n.y, n.z));
    f.real(40, r.BD());
    f.real(41, r.BD());
    f.real(42, r.BD());
    f.commonHandles();
}

// RAY and XLINE.
void Infinite(F& f, const char* part)
{
    DwgBitReader& r = f.r();
    f.marker(part);
    f.point(10, r.BD3());
    f.point(11, r.BD3());
    f.commonHandles();
}

void Ray(F& f)
{
    Infinite(f, "AcDbRay");
}
void Xline(F& f)
{
    Infinite(f, "AcDbXline");
}

// Whether the points lie in one plane, as a DXF file's spline flag 8 says;
// the DWG keeps no such flag.
bool IsPlanar(const std::vector<AcGePoint3d>& p)
{
    // Two points or fewer, and an empty list too, fit in some plane.
    if (p.size() < 3)
        return true;
    double scale = 0;
    for (const AcGePoint3d& q : p)
        scale = std::max({scale, std::abs(q.x), std::abs(q.y), std::abs(q.z)});
    // The tolerance grows with the largest coordinate, as rounding does: 5000 gives 5e-7, while
    // anything up to 1 gives 1e-10.
    const double tol = 1e-10 * std::max(scale, 1.0);
    const AcGeVector3d a = p[1] - p[0];
    AcGeVector3d normal;
    // Looks for the first point clearly off the line through the first two; its cross product is
    // normal to the plane the others are tested against.
    for (std::size_t i = 2; i < p.size(); ++i)
    {
        normal = a.crossProduct(p[i] - p[0]);
        if (normal.length() > tol * std::max(a.length(), 1.0))
            break;
    }
    const double len = normal.length();
    if (len <= tol)
        return true; // on one line
    // The dot product divided by the normal's length is the distance from the plane. With (0,0,0),
    // (1,0,0) and (0,1,0) the normal is (0,0,1), and a point (0,0,2) lies 2 away, so the result is
    // false.
    for (const AcGePoint3d& q : p)
        if (std::abs((q - p[0]).dotProduct(normal)) / len > tol)
            return false;
    return true;
}

void Spline(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbSpline");
    // Read in every release to keep the position, even though newer files have the value replaced
    // below.
    std::int32_t scenario = r.BL();
    if (!f.in().before(AcDb::kDHL_1027))
    {
        // Control points and knots when the knots are the spline's own
        // (custom) or it was not made through fit points, as its flags say.
        const std::int32_t splineFlags = r.BL();
        const std::int32_t knotParameter = r.BL();
        // Spline flags of 1 with a knot parameter of 0 give scenario 2; the same flags with 15, or
        // flags without bit 1, give scenario 1.
        scenario = knotParameter == 15 || !(splineFlags & 1) ? 1 : 2;
    }
    const std::int32_t degree = r.BL();
    std::int16_t flags = 0;
    // Each scenario stores only its own tolerances. The groups for all three are given either way,
    // and these values fill in for those not stored.
    double fitTolerance = 1e-10, knotTolerance = 1e-7, controlTolerance = 1e-7;
    AcGePoint3d startTangent, endTangent;
    std::int32_t fits = 0, knots = 0, controls = 0;
    bool weighted = false;
    if (scenario == 2)
    {
        fitTolerance = r.BD();
        startTangent = r.BD3();
        endTangent = r.BD3();
        fits = f.count(r.BL(), 3);
    }
    else if (scenario == 1)
    {
        // The bits come in the order rational, closed, periodic, which are 4, 1 and 2 in DXF group
        // 70.
        if (r.B())
            flags |= 4;
        if (r.B())
            flags |= 1;
        if (r.B())
            flags |= 2;
        knotTolerance = r.BD();
        controlTolerance = r.BD();
        knots = f.count(r.BL(), 2);
        controls = f.count(r.BL(), 6);
        weighted = r.B();
    }
    else
        throw DwgReadError("a spline of an unknown scenario");
    std::vector<AcGePoint3d> points;
    std::vector<double> knotValues, weights;
    // All the knots come before the first control point, and each weight directly behind its
    // point.
    for (std::int32_t i = 0; i < knots; ++i)
        knotValues.push_back(r.BD());
    for (std::int32_t i = 0; i < controls; ++i)
    {
        points.push_back(r.BD3());
        if (weighted)
            weights.push_back(r.BD());
    }
    std::vector<AcGePoint3d> fitPoints;
    for (std::int32_t i = 0; i < fits; ++i)
        fitPoints.push_back(r.BD3());
    // Only one of the two lists is filled. The empty one would pass as planar, so the scenario has
    // to choose.
    if (IsPlanar(scenario == 1 ? points : fitPoints))
        flags |= 8;
    f.integer(70, flags);
    f.integer(71, degree);
    f.integer(72, knots);
    f.integer(73, controls);
    f.integer(74, fits);
    f.real(42, knotTolerance);
    f.real(43, controlTolerance);
    f.real(44, fitTolerance);
    if (scenario == 2)
    {
        f.point(12, startTangent);
        f.point(13, endTangent);
    }
    for (double k : knotValues)
        f.real(40, k);
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        // A weight follows its own point, so the groups stay paired. With weighted set, weights is
        // as long as points and the index is in range.
        f.point(10, points[i]);
        if (weighted)
            f.real(41, weights[i]);
    }
    for (const AcGePoint3d& p : fitPoints)
        f.point(11, p);
    f.commonHandles();
}

void LwPolyline(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbPolyline");
    // These flags are the file's own and say which fields are stored. The optional ones follow in
    // the order width, elevation, thickness, normal, which is not the order of their bits.
    const std::int16_t flags = r.BS();
    double width = 0, elevation = 0, thickness = 0;
    AcGeVector3d normal(0, 0, 1);
    if (flags & 4)
        width = r.BD();
    if (flags & 8)
        elevation = r.BD();
    if (flags & 2)
        thickness = r.BD();
    if (flags & 1)
    {
        const AcGePoint3d n = r.BD3();
        normal = AcGeVector3d(n.x, n.y, n.z);
    }
    // All the counts come before any of the data they count, so they are gathered here first.
    const std::int32_t points = f.count(r.BL(), 2);
    const std::int32_t bulges = flags & 16 ? f.count(r.BL(), 2) : 0;
    std::int32_t ids = 0;
    if (!f.in().before(AcDb::kDHL_1024) && (flags & 1024))
        ids = f.count(r.BL());
    const std::int32_t widths = flags & 32 ? f.count(r.BL(), 4) : 0;
    // The closed (1) and plinegen (128) bits of the file's flag are the
    // DXF 70's 1 and 128; its other bits say which data follow.
    f.integer(90, points);
    // Bits 512 and 256 move down to 1 and 128: a file flag of 768 gives 129.
    f.integer(70, (flags & 512 ? 1 : 0) | (flags & 256 ? 128 : 0));
    if (flags & 4)
        f.real(43, width);
    if (flags & 8)
        f.real(38, elevation);
    if (flags & 2)
        f.real(39, thickness);
    std::vector<AcGePoint2d> vertices(static_cast<std::size_t>(points));
    // After the R14 form each vertex but the first is coded against the one before it, so the
    // vertices are read in order. The first has nothing to refer to and is stored in full.
    for (std::int32_t i = 0; i < points; ++i)
        vertices[i] = f.r14() || i == 0 ? r.RD2() : r.DD2(vertices[i - 1]);
    std::vector<double> bulgeValues(static_cast<std::size_t>(bulges));
    for (double& b : bulgeValues)
        b = r.BD();
    // No group takes these numbers, but they must be read to reach the widths behind them.
    for (std::int32_t i = 0; i < ids; ++i)
        (void)r.BL();
    std::vector<std::pair<double, double>> widthValues(static_cast<std::size_t>(widths));
    for (auto& w : widthValues)
    {
        w.first = r.BD();
        w.second = r.BD();
    }
    // The file keeps vertices, bulges and widths in separate runs; DXF wants them vertex by
    // vertex. The runs have counts of their own and can be shorter than the vertices, hence the
    // tests of i.
    for (std::int32_t i = 0; i < points; ++i)
    {
        f.point2d(10, vertices[i].x, vertices[i].y);
        if (i < widths)
        {
            f.real(40, widthValues[i].first);
            f.real(41, widthValues[i].second);
        }
        if (i < bulges)
            f.real(42, bulgeValues[i]);
    }
    if (flags & 1)
        f.normal(normal);
    f.commonHandles();
}

// Several numbers share one DXF name, as 7 and 8 do INSERT and 0x0A to 0x0E VERTEX; each still
// needs its own function, since the stored fields differ or the markers do.
constexpr DwgTypeLayout kLayouts[] = {
    {4, "BLOCK", true, &BlockBegin},
    {5, "ENDBLK", true, &BlockEnd},
    {6, "SEQEND", true, &SequenceEnd},
    {7, "INSERT", true, &Insert},
    {8, "INSERT", true, &MInsert},
    {0x0A, "VERTEX", true, &Vertex2d},
    {0x0B, "VERTEX", true, &Vertex3d},
    {0x0C, "VERTEX", true, &VertexMesh},
    {0x0D, "VERTEX", true, &VertexPFace},
    {0x0E, "VERTEX", true, &VertexPFaceFace},
    {0x0F, "POLYLINE", true, &Polyline2d},
    {0x10, "POLYLINE", true, &Polyline3d},
    {0x11, "ARC", true, &Arc},
    {0x12, "CIRCLE", true, &Circle},
    {0x13, "LINE", true, &Line},
    {0x1B, "POINT", true, &Point},
    {0x1C, "3DFACE", true, &Face},
    {0x1D, "POLYLINE", true, &PolylinePFace},
    {0x1E, "POLYLINE", true, &PolylineMesh},
    {0x1F, "SOLID", true, &Solid},
    {0x20, "TRACE", true, &Trace},
    {0x23, "ELLIPSE", true, &Ellipse},
    {0x24, "SPLINE", true, &Spline},
    {0x28, "RAY", true, &Ray},
    {0x29, "XLINE", true, &Xline},
    {0x4D, "LWPOLYLINE", true, &LwPolyline},
    {0, "LWPOLYLINE", true, &LwPolyline},
};
} // namespace

std::span<const DwgTypeLayout> DwgEntityLayouts() noexcept
{
    return kLayouts;
}
