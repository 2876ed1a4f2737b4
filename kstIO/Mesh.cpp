/*
 * Loads and saves a stretchable triangle, line, point and quad mesh, computes its stretched
 * vertices and texture coordinates, finds its bounding box and draws it. Reading fills the arrays,
 * then checks the stored indices against the vertices, because later code reads through raw
 * pointers. Stretching leaves the stored arrays alone and writes to an output array, which a
 * caller can hand to drawing in a primitive set. Extents are kept as vertex numbers and turned
 * into a box on request. The box, the largest index and the buffer objects are mutable caches
 * shared by const methods, so code that replaces or edits arrays has to reset them.
 */
#include "kstIO/Mesh.h"

#include "foundation/Assertion.h"
#include "foundation/Point3.h"
#include "framework/Exception.h"
#include "kstIO/Delta.h"
#include "kstIO/Model3DArchive.h"
#include "kstIO/PlainArrayReader.h"
#include "render/IRenderer.h"
#include "render/PrimitiveSet.h"
#include "render/RenderRecordIO.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// VERSIONABLE_SCHEMA makes the framework accept objects stored under another schema number and
// leave the choice to Serialize; without it, files of older schemas would be refused before
// Serialize ran.
IMPLEMENT_SERIAL(CMesh, CObject, VERSIONABLE_SCHEMA | CMesh::kCurrentSchema)

namespace
{

using kst::model3d::ReadPlainArray;

// The source named by the mesh's failed checks.
constexpr char kSource[] = "kstIO\\mesh";

// A plane's bit number is taken modulo 32.
DWORD PlaneBit(int bitNumber) noexcept
{
    // The modulo keeps the shift below the 32 bits of a DWORD, since a wider shift is undefined:
    // bit number 33 gives 33 % 32 = 1, the mask 2, the same as bit number 1.
    return DWORD{1} << (static_cast<unsigned>(bitNumber) % 32u);
}

// An array stored as float64 values, read narrowed to float32.
void ReadNarrowedArray(CArchive& ar, CArray<float, float>& array)
{
    // The element size given is that of the stored float64 values, not of the float32 values they
    // become in memory.
    const std::size_t count = kst::render::ReadBoundedCount(ar, sizeof(double));
    array.RemoveAll();
    array.SetSize(static_cast<INT_PTR>(count));
    for (std::size_t i = 0; i < count; ++i)
    {
        double value = 0.0;
        ar >> value;
        array[static_cast<INT_PTR>(i)] = static_cast<float>(value);
    }
}

// Every index of the array names one of vertexCount vertices.
bool IndicesInside(const CUIntArray& indices, int vertexCount) noexcept
{
    for (INT_PTR i = 0; i < indices.GetSize(); ++i)
    {
        // The comparison is unsigned, so an index written as a negative number appears as a huge
        // one and is rejected. An empty array passes.
        if (indices.GetData()[i] >= static_cast<UINT>(vertexCount))
            return false;
    }
    return true;
}

// Every range (first, count) lies inside vertexCount vertices; a trailing
// half pair counts as damaged too.
bool RangesInside(const CUIntArray& ranges, int vertexCount) noexcept
{
    if (ranges.GetSize() % 2 != 0)
        return false;
    for (INT_PTR i = 0; i + 1 < ranges.GetSize(); i += 2)
    {
        // Both parts are widened to 64 bits before they are added: 4294967295 + 2 would wrap to 1
        // in 32 bits and pass as a small range.
        const std::uint64_t first = ranges.GetData()[i];
        const std::uint64_t count = ranges.GetData()[i + 1];
        if (first + count > static_cast<std::uint64_t>(vertexCount))
            return false;
    }
    return true;
}

// Extends the extreme vertices (all -1 for none yet) by count vertices in
// the order indexAt gives them, with the ties ExtendExtents makes: a vertex
// replaces an extreme only when strictly beyond it. The extremes' own
// coordinates are kept beside their numbers, and one test tells whether a
// vertex lies beyond any of them, so a mesh of a million indices costs three
// reads and one branch an index. Stops before the first vertex outside the
// mesh; the number of vertices taken.
template <typename IndexAt>
std::size_t ScanExtremeVertices(const float* coordinates, UINT positions, IndexAt indexAt,
                                std::size_t count, std::array<int, 6>& numbers) noexcept
{
    std::size_t i = 0;
    // The six numbers are set together, so testing the first tells whether a vertex has been taken
    // yet.
    if (numbers[0] == -1)
    {
        if (count == 0 || indexAt(0) >= positions)
            return 0;
        // The first vertex is smallest and largest on all three axes at once; the loop below then
        // starts at the second.
        numbers.fill(static_cast<int>(indexAt(0)));
        i = 1;
    }
    std::array<float, 6> extremes{};
    // Slots 0 to 2 hold the smallest x, y, z and slots 3 to 5 the largest, so k % 3 is the axis:
    // slot 4 reads the y of the vertex with the largest y.
    for (std::size_t k = 0; k < extremes.size(); ++k)
        extremes[k] = coordinates[3 * static_cast<std::size_t>(numbers[k]) + k % 3];
    for (; i < count; ++i)
    {
        const UINT vertex = indexAt(i);
        if (vertex >= positions)
            break;
        const float* v = coordinates + 3 * std::size_t{vertex};
        // The bitwise | evaluates all six comparisons without a jump between them, which || would
        // add; the single branch follows. A NaN coordinate compares false and so displaces no
        // extreme.
        const bool beyond = (v[0] < extremes[0]) | (v[1] < extremes[1]) | (v[2] < extremes[2]) |
                            (v[0] > extremes[3]) | (v[1] > extremes[4]) | (v[2] > extremes[5]);
        if (!beyond)
            continue;
        for (std::size_t axis = 0; axis < 3; ++axis)
        {
            if (v[axis] < extremes[axis])
            {
                extremes[axis] = v[axis];
                numbers[axis] = static_cast<int>(vertex);
            }
            if (v[axis] > extremes[axis + 3])
            {
                extremes[axis + 3] = v[axis];
                numbers[axis + 3] = static_cast<int>(vertex);
            }
        }
    }
    return i;
}

// Normalizes a copy, because Normalize changes the point in place and the callers keep the
// original vector.
CPoint3 Unit(const CPoint3& v) noexcept
{
    CPoint3 unit = v;
    unit.Normalize();
    return unit;
}

} // namespace

CMesh::CMesh() = default;

// Storing writes the layout of the current schema; loading follows the stored schema, then checks
// the indices and finds the extreme vertices. The order of the fields is the file format, so the
// two branches must list them alike.
void CMesh::Serialize(CArchive& ar)
{
    if (!ar.IsStoring())
    {
        // The caches recognize an array by address and size, and newly read data can land at the
        // same address with the same size, so they are dropped before anything is read.
        m_buffers = {};
        m_indexCheck = {};
    }
    if (ar.IsStoring())
    {
        m_CSPlanes.Serialize(ar);
        m_CSPlanesTV.Serialize(ar);
        m_SideMasks.Serialize(ar);
        m_FixedMasks.Serialize(ar);
        m_EPlanes.Serialize(ar);
        m_EPlanesTV.Serialize(ar);
        m_Scalars.Serialize(ar);
        m_ScalarsTV.Serialize(ar);
        m_Vertices.Serialize(ar);
        m_Normals.Serialize(ar);
        m_TexCoords.Serialize(ar);
        m_PointIndices.Serialize(ar);
        m_LineIndices.Serialize(ar);
        m_TriangleIndices.Serialize(ar);
        m_QuadIndices.Serialize(ar);
        m_VertexRanges.Serialize(ar);
        return;
    }

    const int schema = GetCheckedSchema(ar, 0, kCurrentSchema);
    ReadPlainArray(ar, m_CSPlanes);
    ReadPlainArray(ar, m_CSPlanesTV);
    ReadPlainArray(ar, m_SideMasks);
    ReadPlainArray(ar, m_FixedMasks);
    // Under older schemas the stream goes straight from the fixed masks to the vertices; reading
    // these four arrays there would consume vertex data as plane data.
    if (schema >= kSchemaEndPlanesAndScalars)
    {
        ReadPlainArray(ar, m_EPlanes);
        ReadPlainArray(ar, m_EPlanesTV);
        ReadPlainArray(ar, m_Scalars);
        ReadPlainArray(ar, m_ScalarsTV);
    }
    if (schema < kSchemaFloatVertices)
    {
        ReadNarrowedArray(ar, m_Vertices);
        ReadNarrowedArray(ar, m_Normals);
        ReadNarrowedArray(ar, m_TexCoords);
    }
    else
    {
        ReadPlainArray(ar, m_Vertices);
        ReadPlainArray(ar, m_Normals);
        ReadPlainArray(ar, m_TexCoords);
    }
    ReadPlainArray(ar, m_PointIndices);
    ReadPlainArray(ar, m_LineIndices);
    ReadPlainArray(ar, m_TriangleIndices);
    ReadPlainArray(ar, m_QuadIndices);
    ReadPlainArray(ar, m_VertexRanges);

    // The index check comes first so that a bad index is reported as a damaged record;
    // ComputeExtents would meet it with the invalid-argument exception instead.
    FinishLoading();
    ComputeExtents();
}

// This form carries no schema number, end planes, scalars or vertex ranges, so those members are
// not touched. ComputeExtents is left out, and the extreme vertices of a new mesh stay at -1.
void CMesh::ReadLegacy(CArchive& ar)
{
    m_buffers = {};
    m_indexCheck = {};
    kst::model3d::SkipTag(ar);
    ReadPlainArray(ar, m_CSPlanes);
    ReadPlainArray(ar, m_CSPlanesTV);
    ReadPlainArray(ar, m_SideMasks);
    ReadPlainArray(ar, m_FixedMasks);
    ReadNarrowedArray(ar, m_Vertices);
    ReadNarrowedArray(ar, m_Normals);
    ReadNarrowedArray(ar, m_TexCoords);
    ReadPlainArray(ar, m_PointIndices);
    ReadPlainArray(ar, m_LineIndices);
    ReadPlainArray(ar, m_TriangleIndices);
    ReadPlainArray(ar, m_QuadIndices);
    FinishLoading();
}

void CMesh::FinishLoading()
{
    UpdateVertexCount();
    // The suite never writes an index outside the mesh: such a mesh comes
    // from a damaged document, and would be read outside its vertices.
    const int positions = PositionCount();
    // The limit is the number of complete coordinate triples, not the mask count kept as the
    // vertex count, because the indices are used to read coordinates.
    if (!IndicesInside(m_PointIndices, positions) || !IndicesInside(m_LineIndices, positions) ||
        !IndicesInside(m_TriangleIndices, positions) || !IndicesInside(m_QuadIndices, positions) ||
        !RangesInside(m_VertexRanges, positions))
        kst::model3d::ThrowDamagedRecord();
}

// Counts one vertex for each side mask, while PositionCount divides the number of coordinates by
// three; the two come from different arrays.
void CMesh::UpdateVertexCount() noexcept
{
    m_nVertexCount = static_cast<int>(m_SideMasks.GetSize());
}

// m_CSPlanesTV has one entry for each plane and sets the valid range, while m_CSPlanes packs five
// values a plane: plane 2 is read from values 10 to 14.
CMesh::PlaneInfo CMesh::getSPlaneInfo(int index) const
{
    if (index < 0 || index >= m_CSPlanesTV.GetSize())
        AssertionFailed(kSource, 62, "getSPlaneInfo: idx >= m_CSPlanesTV.GetSize()");
    PlaneInfo info{};
    for (int i = 0; i < kPlaneValues; ++i)
        info[static_cast<std::size_t>(i)] = m_CSPlanes[kPlaneValues * INT_PTR{index} + i];
    return info;
}

// Works as getSPlaneInfo does, with four values a plane: end plane 2 occupies values 8 to 11.
CMesh::EndPlaneInfo CMesh::getEPlaneInfo(int index) const
{
    if (index < 0 || index >= m_EPlanesTV.GetSize())
        AssertionFailed(kSource, 80, "getEPlaneInfo: idx >= m_EPlanesTV.GetSize()");
    EndPlaneInfo info{};
    for (int i = 0; i < kEndPlaneValues; ++i)
        info[static_cast<std::size_t>(i)] = m_EPlanes[kEndPlaneValues * INT_PTR{index} + i];
    return info;
}

CMesh::ScalarInfo CMesh::getScalarInfo(int index) const
{
    if (index < 0 || index >= m_ScalarsTV.GetSize())
        AssertionFailed(kSource, 99, "getScalarInfo: idx >= m_ScalarsTV.GetSize()");
    ScalarInfo info{};
    for (int i = 0; i < kScalarValues; ++i)
        info[static_cast<std::size_t>(i)] = m_Scalars[kScalarValues * INT_PTR{index} + i];
    return info;
}

// Scales a copy of the vertices by the scalars first and then adds the plane displacements, so the
// displacements themselves are not scaled.
void CMesh::GetStretchedCoords(int S, std::span<const double> amounts, CArray<float, float>& out,
                               int C, std::span<const double> scalars) const
{
    if (S < 0 || C < 0 || amounts.size() < static_cast<std::size_t>(S) ||
        scalars.size() < static_cast<std::size_t>(C))
        AfxThrowInvalidArgException();

    // The displacement of each plane that moves.
    std::vector<std::optional<CPoint3>> displacement(static_cast<std::size_t>(S));
    for (int p = 0; p < S; ++p)
    {
        // A plane with amount 0 keeps an empty entry, which the summing below takes as not moving.
        const double v = amounts[static_cast<std::size_t>(p)];
        if (v == 0.0)
            continue;
        const PlaneInfo plane = getSPlaneInfo(p);
        // Each side takes half of the amount: v = 10 along (1, 0, 0) gives (5, 0, 0), added on the
        // positive side and subtracted on the other, so the two sides part by 10.
        displacement[static_cast<std::size_t>(p)] =
            CPoint3(0.5 * v * plane[0], 0.5 * v * plane[1], 0.5 * v * plane[2]);
    }
    std::vector<ScalarInfo> scalarInfo;
    scalarInfo.reserve(static_cast<std::size_t>(C));
    for (int k = 0; k < C; ++k)
        scalarInfo.push_back(getScalarInfo(k));

    out.Copy(m_Vertices);
    const INT_PTR positions = out.GetSize() / 3;

    if (C > 0)
    {
        for (INT_PTR i = 0; i < positions; ++i)
        {
            // Scalars act one after another, each on the coordinate the previous one left, so
            // their order matters when their origins differ.
            for (int k = 0; k < C; ++k)
            {
                const auto& [o, fx, fy, fz, r] = scalarInfo[static_cast<std::size_t>(k)];
                // A reference of 0 gives no ratio; the suite does not write one.
                if (r == 0.0)
                    continue;
                // The ratio of wanted to reference value: 150 against 100 gives 1.5, and with
                // origin 10 and factor 1 a coordinate of 40 becomes (40 - 10) * 1.5 + 10 = 55.
                const double d = scalars[static_cast<std::size_t>(k)] / r;
                // Written as a negated comparison so that a NaN ratio is skipped as well as one
                // below 0.01, negative ones included; the mesh would otherwise collapse or be
                // mirrored.
                if (!(d >= 0.01))
                    continue;
                const double factors[3] = {fx, fy, fz};
                for (int axis = 0; axis < 3; ++axis)
                {
                    // A factor of zero or less means that the scalar leaves this axis alone.
                    if (factors[axis] > 0.0)
                    {
                        float& value = out[3 * i + axis];
                        value = static_cast<float>((value - o) * (d * factors[axis]) + o);
                    }
                }
            }
        }
    }

    // No plane, nothing moves.
    if (S == 0)
        return;
    // The sum of the displacements depends only on a vertex's side and fixed
    // masks, so it is made once per pair of masks; none when nothing moves
    // the pair.
    std::map<std::pair<DWORD, DWORD>, std::optional<CPoint3>> sums;
    const auto pairSum = [&](DWORD side, DWORD fixed) -> std::optional<CPoint3>
    {
        CPoint3 sum;
        bool moved = false;
        for (int p = 0; p < S; ++p)
        {
            // Tested before m_CSPlanesTV[p] is read, so too large an S ends in AssertionFailed and
            // not in the array's own exception. The lambda runs once a vertex needs a sum, so a
            // mesh without vertices does not get here.
            if (p >= m_CSPlanesTV.GetSize())
                AssertionFailed(kSource, 246, "GetStretchedCoords: a >= m_CSPlanesTV.GetSize()");
            const DWORD bit = PlaneBit(m_CSPlanesTV[p]);
            const auto& d = displacement[static_cast<std::size_t>(p)];
            if ((fixed & bit) != 0 || !d)
                continue;
            moved = true;
            if ((side & bit) != 0)
                sum += *d;
            else
                sum -= *d;
        }
        // Displacements that cancel out count as no movement, so the vertices of this pair are
        // skipped.
        if (!moved || sum == CPoint3())
            return std::nullopt;
        return sum;
    };

    const INT_PTR vertexCount = m_SideMasks.GetSize();
    for (INT_PTR i = 0; i < vertexCount; ++i)
    {
        const DWORD side = m_SideMasks[i];
        const DWORD fixed = m_FixedMasks[i];
        // Inserts an empty sum for a new pair and leaves a known one as it is. The test is on the
        // insertion, not on the value, since an empty sum is also a valid finished result.
        auto [it, inserted] = sums.try_emplace({side, fixed});
        if (inserted)
            it->second = pairSum(side, fixed);
        if (!it->second)
            continue;
        const double components[3] = {it->second->x, it->second->y, it->second->z};
        for (int axis = 0; axis < 3; ++axis)
        {
            if (components[axis] != 0.0)
            {
                float& value = out[3 * i + axis];
                // The displacement is narrowed before the addition; adding in double and narrowing
                // afterwards could change the last bit of the result.
                value = value + static_cast<float>(components[axis]);
            }
        }
    }
}

// For each moving plane, looks for triangles whose surface contains the plane's direction, finds
// that direction in texture space and shifts the corners by half the amount. Geometry and texture
// directions are taken from the unstretched arrays; the shifts of several planes add up in the
// output.
void CMesh::GetStretchedTexCoords(int S, std::span<const double> amounts,
                                  CArray<float, float>& out) const
{
    if (S < 0 || amounts.size() < static_cast<std::size_t>(S))
        AfxThrowInvalidArgException();
    out.Copy(m_TexCoords);
    if (out.GetSize() < 2 || S == 0)
        return;
    if (m_CSPlanes.IsEmpty())
        AssertionFailed(kSource, 390, "Bad number of splice planes\n");

    const INT_PTR positions = PositionCount();
    std::vector<bool> done(static_cast<std::size_t>(positions));
    const auto position = [&](UINT vertex)
    {
        const INT_PTR base = 3 * static_cast<INT_PTR>(vertex);
        return CPoint3(m_Vertices[base], m_Vertices[base + 1], m_Vertices[base + 2]);
    };
    const auto texture = [&](UINT vertex)
    {
        const INT_PTR base = 2 * static_cast<INT_PTR>(vertex);
        return CPoint3(m_TexCoords[base], m_TexCoords[base + 1], 0.0);
    };
    // Indexing a vector<bool> is unchecked, so the vertex number is tested here, before the flag
    // is read.
    const auto isDone = [&](UINT vertex)
    {
        if (vertex >= static_cast<UINT>(positions))
            AfxThrowInvalidArgException();
        return static_cast<bool>(done[vertex]);
    };

    for (int p = 0; p < S; ++p)
    {
        const double v = amounts[static_cast<std::size_t>(p)];
        if (v == 0.0)
            continue;
        const DWORD bit = PlaneBit(m_CSPlanesTV[p]);
        const INT_PTR base = kPlaneValues * INT_PTR{p};
        CPoint3 d(m_CSPlanes[base], m_CSPlanes[base + 1], m_CSPlanes[base + 2]);
        // A plane without a direction moves no surface.
        if (d.Length() == 0.0)
            continue;
        // The angle tests and the line formula below hold for unit vectors only.
        d.Normalize();
        // The flags apply to one plane: a vertex may be shifted once by each plane, but not twice
        // by the same one through neighbouring triangles.
        done.assign(done.size(), false);

        const INT_PTR cornerCount = m_TriangleIndices.GetSize();
        for (INT_PTR t = 0; t + 2 < cornerCount; t += 3)
        {
            const UINT corners[3] = {m_TriangleIndices[t], m_TriangleIndices[t + 1],
                                     m_TriangleIndices[t + 2]};
            if (isDone(corners[0]) && isDone(corners[1]) && isDone(corners[2]))
                continue;
            const CPoint3 P[3] = {position(corners[0]), position(corners[1]), position(corners[2])};
            const CPoint3 T[3] = {texture(corners[0]), texture(corners[1]), texture(corners[2])};

            const CPoint3 normal = (P[0] - P[1]).Cross(P[2] - P[1]);
            // A triangle with two equal corners has no surface to adjust.
            if (normal.Length() == 0.0)
                continue;
            // The dot product is the cosine between normal and direction. It is near 0 when the
            // direction lies in the triangle; a surface facing the direction does not lengthen in
            // it and keeps its texture.
            if (std::fabs(Unit(normal).Dot(d)) > 0.0005)
                continue;

            // The crossing of the line through corner W along d with the edge
            // from V to X.
            double Y = 21.0;
            int W = 2;
            int V = 0;
            int X = 1;
            bool parallel = false;
            CPoint3 Q;
            // Another corner is tried while the crossing lies more than 20 edge lengths away,
            // where the direction is almost parallel to the edge and the result imprecise. After
            // three passes the last crossing is used.
            for (int pass = 0; pass < 3 && (Y > 20.0 || Y < -20.0); ++pass)
            {
                W = (W + 1) % 3;
                V = (V + 1) % 3;
                X = (X + 1) % 3;
                const CPoint3 edge = P[X] - P[V];
                const double edgeLength = edge.Length();
                const CPoint3 e = Unit(edge);
                // The cross product's length is the sine of the angle. Below 0.01 the edge itself
                // serves as the direction, which also keeps the divisor 1 - b * b below at 0.0001
                // or more.
                if (edgeLength == 0.0 || d.Cross(e).Length() < 0.01)
                {
                    parallel = true;
                    break;
                }
                // The point of the edge line closest to the other line.
                const CPoint3 w0 = P[W] - P[V];
                // With V = (0, 0, 0), X = (4, 0, 0), W = (1, 3, 0) and d = (0, 1, 0): b = 0, dw =
                // 3 and ew = 1, so s = 1, Q = (1, 0, 0) and Y = 1 / 4.
                const double b = d.Dot(e);
                const double dw = d.Dot(w0);
                const double ew = e.Dot(w0);
                const double s = (ew - b * dw) / (1.0 - b * b);
                Q = P[V] + e * s;
                Y = s / edgeLength;
            }

            CPoint3 textureDirection;
            CPoint3 model;
            if (parallel)
            {
                // The texture vector runs from V to X and the model vector from X to V. The other
                // branch opposes them in the same way, so one sign test serves both.
                textureDirection = T[X] - T[V];
                model = P[V] - P[X];
            }
            else
            {
                // Y carries the crossing over to texture space. Continuing the example with
                // texture equal to x and y: (1, 0) - (1, 3) = (0, -3), while the model vector is
                // (0, 3, 0).
                textureDirection = (T[V] + (T[X] - T[V]) * Y) - T[W];
                model = P[W] - Q;
            }
            model.Normalize();
            // After this the texture direction points against d, which is why the positive side
            // gets the sign -1 below. In the example it is (0, -1); v = 2 gives shiftV = -1, so v
            // rises by 1 on the positive side and falls by 1 on the other.
            if (model.Dot(d) < 0.0)
                textureDirection = -textureDirection;
            textureDirection.Normalize();
            const double shiftU = 0.5 * v * textureDirection.x;
            const double shiftV = 0.5 * v * textureDirection.y;

            for (const UINT corner : corners)
            {
                // The first triangle to reach a shared corner decides its shift. A corner fixed
                // for this plane is passed over and not marked done.
                if ((m_FixedMasks[corner] & bit) != 0 || isDone(corner))
                    continue;
                const double sign = (m_SideMasks[corner] & bit) != 0 ? -1.0 : 1.0;
                float& u = out[2 * static_cast<INT_PTR>(corner)];
                u = u + static_cast<float>(sign * shiftU);
                float& w = out[2 * static_cast<INT_PTR>(corner) + 1];
                w = w + static_cast<float>(sign * shiftV);
                done[corner] = true;
            }
        }
    }
}

void CMesh::GetStretchedCoords(const CDelta& delta, CArray<float, float>& out) const
{
    const std::span<const double> values = delta.GetValues();
    const std::size_t S = static_cast<std::size_t>(GetStretchPlaneCount());
    const std::size_t C = static_cast<std::size_t>(GetScalarCount());
    // Must precede first and subspan, whose behaviour is undefined past the end. With 2 planes and
    // 1 scalar, values 0 and 1 are the amounts and value 2 is the scalar's.
    if (values.size() < S + C)
        AfxThrowInvalidArgException();
    GetStretchedCoords(static_cast<int>(S), values.first(S), out, static_cast<int>(C),
                       values.subspan(S, C));
}

void CMesh::GetStretchedTexCoords(const CDelta& delta, CArray<float, float>& out) const
{
    const std::span<const double> values = delta.GetValues();
    const std::size_t S = static_cast<std::size_t>(GetStretchPlaneCount());
    const std::size_t C = static_cast<std::size_t>(GetScalarCount());
    // The scalars' values are required though unused here, so both overloads accept the same
    // deltas.
    if (values.size() < S + C)
        AfxThrowInvalidArgException();
    GetStretchedTexCoords(static_cast<int>(S), values.first(S), out);
}

double CMesh::Coordinate(int vertex, int axis) const
{
    return m_Vertices[3 * INT_PTR{vertex} + axis];
}

// Takes one vertex into the extremes. Comparisons are strict, so among equal coordinates the
// vertex met first stays; ScanExtremeVertices must keep the same rule.
void CMesh::ExtendExtents(int vertex)
{
    // Reading the vertex first: an index outside the mesh changes nothing.
    const double x = Coordinate(vertex, 0);
    const double y = Coordinate(vertex, 1);
    const double z = Coordinate(vertex, 2);
    if (m_extremeVertices[0] == -1)
    {
        m_extremeVertices.fill(vertex);
        return;
    }
    const double values[3] = {x, y, z};
    for (int axis = 0; axis < 3; ++axis)
    {
        int& smallest = m_extremeVertices[static_cast<std::size_t>(axis)];
        int& largest = m_extremeVertices[static_cast<std::size_t>(axis + 3)];
        if (values[axis] < Coordinate(smallest, axis))
            smallest = vertex;
        if (values[axis] > Coordinate(largest, axis))
            largest = vertex;
    }
}

void CMesh::ComputeExtents()
{
    // Emptying the kept box makes the next GetExtents build it from the new extremes.
    m_extents = CRegion3();
    m_extremeVertices.fill(-1);
    const float* coordinates = m_Vertices.GetData();
    const auto positions = static_cast<UINT>(PositionCount());
    // Where the scan stops short, at a vertex outside the mesh, the checked
    // reading refuses it as ExtendExtents always has.
    const auto refuse = [&](UINT vertex)
    {
        // A larger number would turn negative in the cast to int.
        if (vertex > static_cast<UINT>(INT_MAX))
            AfxThrowInvalidArgException();
        ExtendExtents(static_cast<int>(vertex));
    };
    for (const CUIntArray* indices :
         {&m_PointIndices, &m_LineIndices, &m_TriangleIndices, &m_QuadIndices})
    {
        const UINT* data = indices->GetData();
        const std::size_t count = static_cast<std::size_t>(indices->GetSize());
        std::size_t at = 0;
        while (at < count)
        {
            // The lambda captures the current position, so its index 0 is the first index not yet
            // taken.
            at += ScanExtremeVertices(
                coordinates, positions, [data, at](std::size_t i) { return data[at + i]; },
                count - at, m_extremeVertices);
            if (at < count)
                refuse(data[at++]);
        }
    }
    for (INT_PTR i = 0; i + 1 < m_VertexRanges.GetSize(); i += 2)
    {
        const std::uint64_t first = m_VertexRanges[i];
        const std::uint64_t count = m_VertexRanges[i + 1];
        // With the whole range inside the vertices the scan cannot stop short, so its result is
        // not needed. A range (10, 3) takes vertices 10, 11 and 12.
        if (first + count > static_cast<std::uint64_t>(PositionCount()))
            AfxThrowInvalidArgException();
        (void)ScanExtremeVertices(
            coordinates, positions, [first](std::size_t k) { return static_cast<UINT>(first + k); },
            static_cast<std::size_t>(count), m_extremeVertices);
    }
}

// Returns the kept box once all three axes are filled, and an empty one while no extreme vertex is
// known; otherwise it builds the box from the extreme vertices and keeps it.
CRegion3 CMesh::GetExtents() const
{
    if (!m_extents.x.IsEmpty() && !m_extents.y.IsEmpty() && !m_extents.z.IsEmpty())
        return m_extents;
    if (m_extremeVertices[0] == -1)
        return m_extents;
    CRegion3 box;
    CRange* axes[3] = {&box.x, &box.y, &box.z};
    for (int axis = 0; axis < 3; ++axis)
    {
        const double a = Coordinate(m_extremeVertices[static_cast<std::size_t>(axis)], axis);
        const double b = Coordinate(m_extremeVertices[static_cast<std::size_t>(axis + 3)], axis);
        *axes[axis] = CRange(std::max(a, b), std::min(a, b));
    }
    m_extents = box;
    return m_extents;
}

const char* CMesh::CheckSet(const XPrimitiveSet& set) const
{
    // The set's arrays are the mesh's own or copies of them of the same size:
    // a set that claims more values reads past them.
    if (set.vertexValueCount < 0 || set.vertexValueCount > m_Vertices.GetSize() ||
        (set.normals != nullptr && set.normalValueCount > m_Normals.GetSize()) ||
        (set.texCoords != nullptr && set.texValueCount > m_TexCoords.GetSize()))
        return "the primitive set holds more values than the mesh";
    const std::uint64_t vertices = set.vertices != nullptr ? set.vertexValueCount / 3 : 0;
    // An absent normal or texture array sets no limit, whereas absent vertices give 0 and so rule
    // out any index. With 30 vertex values and 27 normal values the limit is min(10, 9) = 9, and
    // index 9 is refused.
    const std::uint64_t normals = set.normals != nullptr ? set.normalValueCount / 3 : UINT64_MAX;
    const std::uint64_t texSize = set.texCoordSize == 3 ? 3 : 2;
    const std::uint64_t texCoords =
        set.texCoords != nullptr ? set.texValueCount / texSize : UINT64_MAX;
    const std::uint64_t limit = std::min({vertices, normals, texCoords});
    std::uint32_t largest = 0;
    const bool anyIndex = GetLargestIndex(largest);
    // Has to follow GetLargestIndex, which brings m_indexCheck up to date and returns false for an
    // array that is too long.
    if (m_indexCheck.tooLong)
        return "an index array is too long to draw";
    if (anyIndex && largest >= limit)
        return "a vertex index lies outside the vertex, normal or texture arrays";
    return nullptr;
}

const char* CMesh::Draw(IRenderer& renderer, XPrimitiveSet& set) const
{
    struct Part
    {
        const CUIntArray* indices;
        std::uint32_t type;
    };
    const Part parts[] = {{&m_PointIndices, PrimitiveType::Points},
                          {&m_LineIndices, PrimitiveType::Lines},
                          {&m_TriangleIndices, PrimitiveType::Triangles},
                          {&m_QuadIndices, PrimitiveType::Quads}};
    // Checked once ahead of the loop, so a faulty mesh is not drawn in part. It also ensures that
    // the index counts fit the 32-bit signed field.
    if (const char* fault = CheckSet(set))
        return fault;

    for (std::size_t p = 0; p < std::size(parts); ++p)
    {
        const Part& part = parts[p];
        if (part.indices->IsEmpty())
            continue;
        set.primitiveType = part.type;
        set.indexCount = static_cast<std::int32_t>(part.indices->GetSize());
        // Indices below the vertex count fit in the set's signed indices.
        set.indices = reinterpret_cast<const std::int32_t*>(part.indices->GetData());
        // Buffers 0 to 2 belong to vertices, normals and texture coordinates, so the order of the
        // parts must match that of buffers 3 to 6.
        XGLBufferObject& buffer = m_buffers[3 + p];
        buffer.SetSource(part.indices->GetData(),
                         static_cast<std::size_t>(part.indices->GetSize()) * sizeof(UINT));
        set.indexBuffer = &buffer;
        renderer.DrawPrimitiveSet(set);
    }
    // The set belongs to the caller; left in place, the pointer would tie its later use to this
    // mesh's last index buffer.
    set.indexBuffer = nullptr;
    return nullptr;
}

namespace
{

// Gives the buffer the array's present address and its size in bytes, so 30 floats give 120. Doing
// this at each request keeps it in step with an array that was resized.
XGLBufferObject& Named(XGLBufferObject& buffer, const CArray<float, float>& values) noexcept
{
    buffer.SetSource(values.GetData(), static_cast<std::size_t>(values.GetSize()) * sizeof(float));
    return buffer;
}

} // namespace

bool CMesh::GetLargestIndex(std::uint32_t& largest) const
{
    const CUIntArray* arrays[] = {&m_PointIndices, &m_LineIndices, &m_TriangleIndices,
                                  &m_QuadIndices};
    IndexCheck current;
    for (std::size_t i = 0; i < std::size(arrays); ++i)
    {
        current.data[i] = arrays[i]->GetData();
        current.sizes[i] = arrays[i]->GetSize();
    }
    // The arrays are searched again when an address or a size differs. Values changed in place go
    // unnoticed here, which is why IndicesChanged exists.
    if (!m_indexCheck.known || current.data != m_indexCheck.data ||
        current.sizes != m_indexCheck.sizes)
    {
        for (const CUIntArray* indices : arrays)
        {
            if (indices->GetSize() > INT_MAX)
                current.tooLong = true;
            const UINT* values = indices->GetData();
            for (INT_PTR i = 0; i < indices->GetSize(); ++i)
                current.largest = std::max<std::uint32_t>(current.largest, values[i]);
            current.any = current.any || indices->GetSize() > 0;
        }
        current.known = true;
        m_indexCheck = current;
    }
    largest = m_indexCheck.largest;
    return m_indexCheck.any && !m_indexCheck.tooLong;
}

// Forgets the largest index and releases buffers 3 to 6; the vertex, normal and texture buffers do
// not depend on the indices and stay.
void CMesh::IndicesChanged() noexcept
{
    m_indexCheck = {};
    for (std::size_t i = 3; i < m_buffers.size(); ++i)
        m_buffers[i].Release();
}

XGLBufferObject& CMesh::GetVertexBuffer() const noexcept
{
    return Named(m_buffers[0], m_Vertices);
}

XGLBufferObject& CMesh::GetNormalBuffer() const noexcept
{
    return Named(m_buffers[1], m_Normals);
}

XGLBufferObject& CMesh::GetTexCoordBuffer() const noexcept
{
    return Named(m_buffers[2], m_TexCoords);
}
