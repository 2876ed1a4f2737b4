#include "acad/DwgPolylineWriters.h"

#include "acad/AcDbDatabase.h"
#include "acad/AcDbObjectId.h"
#include "acad/AcDbPolylines.h"
#include "acad/DwgObjectFieldsOut.h"

#include <optional>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace
{
using F = DwgObjectFieldsOut;

constexpr std::uint8_t kHardOwner = 3;
constexpr std::uint8_t kSoftPointer = 4;

// A kind's type number and its flags (70), which choose the kind where
// the object has no part of its own kind.
struct Kind
{
    int type = 0;
    std::int64_t flags = 0;
};

// The first of the parts the object has, with its type number; the whole
// object when it has none of them.
template <std::size_t N>
int PartType(F& f, const std::pair<const char*, int> (&parts)[N])
{
    for (const auto& [marker, type] : parts)
        if (f.part(marker))
            return type;
    f.wholeObject();
    return 0;
}

constexpr int kVertex2d = 0x0A;
constexpr int kVertex3d = 0x0B;
constexpr int kVertexMesh = 0x0C;
constexpr int kVertexPFace = 0x0D;
constexpr int kVertexPFaceFace = 0x0E;

Kind VertexKind(F& f)
{
    // A polyface mesh's vertex and a polygon mesh's both read with the
    // polyface part: its flags tell them apart.
    static constexpr std::pair<const char*, int> kParts[] = {
        {"AcDbFaceRecord", kVertexPFaceFace},     {"AcDb2dVertex", kVertex2d},
        {"AcDb3dPolylineVertex", kVertex3d},      {"AcDbPolygonMeshVertex", kVertexMesh},
        {"AcDbPolyFaceMeshVertex", kVertexPFace},
    };
    Kind k;
    k.type = PartType(f, kParts);
    k.flags = f.integer(70, k.type == kVertexPFaceFace ? 128 : 0);
    if (k.type == kVertexPFace && !(k.flags & 128))
        k.type = kVertexMesh;
    else if (k.type == 0)
    {
        if (k.flags & 128)
            k.type = k.flags & 64 ? kVertexPFace : kVertexPFaceFace;
        else if (k.flags & 64)
            k.type = kVertexMesh;
        else if (k.flags & 32)
            k.type = kVertex3d;
        else
            k.type = kVertex2d;
    }
    return k;
}

// The default widths of the polyline that owns the vertex, which stand for
// the widths a vertex leaves out; none where the polyline is not at hand.
std::pair<double, double> OwnerWidths(F& f)
{
    if (!f.database())
        return {0, 0};
    const auto* polyline =
        AcDb2dPolyline::cast(f.database()->getAcDbObjectId(f.record().owner).object());
    if (!polyline)
        return {0, 0};
    return {polyline->defaultStartWidth(), polyline->defaultEndWidth()};
}

void Vertex2d(F& f, std::int64_t flags)
{
    DwgBitWriter& w = f.w();
    w.RC(static_cast<std::uint8_t>(flags));
    w.BD3(f.point(10));
    const DxfGroup* startGroup = f.take(40);
    const DxfGroup* endGroup = f.take(41);
    double start = 0, end = 0;
    if (!startGroup || !endGroup)
        std::tie(start, end) = OwnerWidths(f);
    if (startGroup && startGroup->IsNumber())
        start = startGroup->AsReal();
    if (endGroup && endGroup->IsNumber())
        end = endGroup->AsReal();
    // One negative width stands for both; a width of its own below zero
    // would read as such.
    if (start < 0 || end < 0)
        throw std::invalid_argument("a negative DWG vertex width");
    if (start == end && start != 0)
        w.BD(-start);
    else
    {
        w.BD(start);
        w.BD(end);
    }
    w.BD(f.real(42));
    if (!f.out().before(AcDb::kDHL_1024))
        w.BL(static_cast<std::int32_t>(f.integer(91)));
    w.BD(f.angle(50));
}

constexpr int kPolyline2d = 0x0F;
constexpr int kPolyline3d = 0x10;
constexpr int kPolylinePFace = 0x1D;
constexpr int kPolylineMesh = 0x1E;

Kind PolylineKind(F& f)
{
    static constexpr std::pair<const char*, int> kParts[] = {
        {"AcDb2dPolyline", kPolyline2d},
        {"AcDb3dPolyline", kPolyline3d},
        {"AcDbPolyFaceMesh", kPolylinePFace},
        {"AcDbPolygonMesh", kPolylineMesh},
    };
    Kind k;
    k.type = PartType(f, kParts);
    k.flags = f.integer(70);
    if (k.type == 0)
    {
        if (k.flags & 64)
            k.type = kPolylinePFace;
        else if (k.flags & 16)
            k.type = kPolylineMesh;
        else if (k.flags & 8)
            k.type = kPolyline3d;
        else
            k.type = kPolyline2d;
    }
    return k;
}

// The count of the vertices behind the fields (R2004 on), and the links to
// them and to the SEQEND behind the common handles.
void Followers(F& f)
{
    const DwgObjectRecord& record = f.record();
    if (f.r2004())
        f.w().BL(static_cast<std::int32_t>(record.owned.size()));
    f.commonHandles();
    if (!f.r2004())
    {
        f.handle(kSoftPointer, record.first);
        f.handle(kSoftPointer, record.last);
    }
    else
        for (std::uint64_t vertex : record.owned)
            f.handle(kHardOwner, vertex);
    f.handle(kHardOwner, record.seqEnd);
}

void Polyline2d(F& f, std::int64_t flags)
{
    DwgBitWriter& w = f.w();
    w.BS(static_cast<std::int16_t>(flags));
    w.BS(static_cast<std::int16_t>(f.integer(75)));
    w.BD(f.real(40));
    w.BD(f.real(41));
    w.BT(f.thickness());
    w.BD(f.point(10).z);
    w.BE(f.normal());
}

void Polyline3d(F& f, std::int64_t flags)
{
    DwgBitWriter& w = f.w();
    const std::int64_t curve = f.integer(75);
    w.RC(curve == 5 ? 1 : curve == 6 ? 2 : 0);
    w.RC(flags & 1 ? 1 : 0);
}

void PolylinePFace(F& f)
{
    DwgBitWriter& w = f.w();
    w.BS(static_cast<std::int16_t>(f.integer(71)));
    w.BS(static_cast<std::int16_t>(f.integer(72)));
}

void PolylineMesh(F& f, std::int64_t flags)
{
    DwgBitWriter& w = f.w();
    w.BS(static_cast<std::int16_t>(flags));
    for (int code : {75, 71, 72, 73, 74})
        w.BS(static_cast<std::int16_t>(f.integer(code)));
}

// A light polyline's vertex as its groups give it: 10 and 20, then any of
// the widths and the bulge.
struct LwVertex
{
    double x = 0, y = 0;
    std::optional<double> start, end, bulge;
};
} // namespace

int DwgVertexType(DwgObjectFieldsOut& f)
{
    return VertexKind(f).type;
}

void WriteDwgVertex(DwgObjectFieldsOut& f)
{
    const Kind k = VertexKind(f);
    DwgBitWriter& w = f.w();
    switch (k.type)
    {
    case kVertex2d:
        Vertex2d(f, k.flags);
        break;
    case kVertexPFaceFace:
        for (int code = 71; code <= 74; ++code)
            w.BS(static_cast<std::int16_t>(f.integer(code)));
        break;
    default:
        w.RC(static_cast<std::uint8_t>(k.flags));
        w.BD3(f.point(10));
        break;
    }
    f.commonHandles();
}

int DwgPolylineType(DwgObjectFieldsOut& f)
{
    return PolylineKind(f).type;
}

void WriteDwgPolyline(DwgObjectFieldsOut& f)
{
    const Kind k = PolylineKind(f);
    switch (k.type)
    {
    case kPolyline2d:
        Polyline2d(f, k.flags);
        break;
    case kPolyline3d:
        Polyline3d(f, k.flags);
        break;
    case kPolylinePFace:
        PolylinePFace(f);
        break;
    default:
        PolylineMesh(f, k.flags);
        break;
    }
    Followers(f);
}

void WriteDwgLwPolyline(DwgObjectFieldsOut& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbPolyline");
    // The fields ahead of the vertices in their order, then the vertices
    // group by group from there.
    (void)f.take(90);
    const std::int64_t dxfFlags = f.integer(70);
    const DxfGroup* width = f.take(43);
    const DxfGroup* elevation = f.take(38);
    const DxfGroup* thickness = f.take(39);
    std::vector<LwVertex> vertices;
    while (f.peekCode() == 10)
    {
        LwVertex v;
        v.x = f.nextReal(10);
        v.y = f.nextReal(20);
        for (int code = f.peekCode(); code == 40 || code == 41 || code == 42 || code == 91;
             code = f.peekCode())
        {
            const double value = f.nextReal(code);
            if (code == 40)
                v.start = value;
            else if (code == 41)
                v.end = value;
            else if (code == 42)
                v.bulge = value;
        }
        vertices.push_back(v);
    }
    const bool hasNormal = f.has(210);
    const AcGeVector3d normal = f.normal();
    // The reading gives a bulge and the widths to the vertices up to the
    // last that has them.
    std::size_t bulges = 0, widths = 0;
    for (std::size_t i = 0; i < vertices.size(); ++i)
    {
        if (vertices[i].bulge)
            bulges = i + 1;
        if (vertices[i].start || vertices[i].end)
            widths = i + 1;
    }
    std::int16_t flags = 0;
    if (hasNormal)
        flags |= 1;
    if (thickness)
        flags |= 2;
    if (width)
        flags |= 4;
    if (elevation)
        flags |= 8;
    if (bulges)
        flags |= 16;
    if (widths)
        flags |= 32;
    if (dxfFlags & 128)
        flags |= 256;
    if (dxfFlags & 1)
        flags |= 512;
    w.BS(flags);
    if (width)
        w.BD(width->AsReal());
    if (elevation)
        w.BD(elevation->AsReal());
    if (thickness)
        w.BD(thickness->AsReal());
    if (hasNormal)
        w.BD3({normal.x, normal.y, normal.z});
    w.BL(static_cast<std::int32_t>(vertices.size()));
    if (bulges)
        w.BL(static_cast<std::int32_t>(bulges));
    if (widths)
        w.BL(static_cast<std::int32_t>(widths));
    for (std::size_t i = 0; i < vertices.size(); ++i)
    {
        const AcGePoint2d p(vertices[i].x, vertices[i].y);
        if (f.r14() || i == 0)
            w.RD2(p);
        else
            w.DD2(p, AcGePoint2d(vertices[i - 1].x, vertices[i - 1].y));
    }
    for (std::size_t i = 0; i < bulges; ++i)
        w.BD(vertices[i].bulge.value_or(0.0));
    for (std::size_t i = 0; i < widths; ++i)
    {
        w.BD(vertices[i].start.value_or(0.0));
        w.BD(vertices[i].end.value_or(0.0));
    }
}
