#include "dwgimport/VectorizedDWG.h"

#include "dwgimport/GlyphCache.h"
#include "dwgimport/GlyphCorners.h"
#include "dwgimport/PointTransform.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
constexpr double kEmptyMax = -1.7976931348623157e308;
constexpr double kEmptyMin = 1.7976931348623157e308;

bool PairEmpty(double max, double min) noexcept
{
    return max == kEmptyMax && min == kEmptyMin;
}

Float3 ToFloat3(const AcGePoint3d& p) noexcept
{
    return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

Float3 ToFloat3(const AcGeVector3d& v) noexcept
{
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

bool SamePoint(const AcGePoint3d& a, const AcGePoint3d& b) noexcept
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool Degenerate(const AcGePoint3d* p, const std::uint32_t* t) noexcept
{
    return SamePoint(p[t[0]], p[t[1]]) || SamePoint(p[t[2]], p[t[0]]) ||
           SamePoint(p[t[2]], p[t[1]]);
}

AcGeVector3d FaceNormal(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c) noexcept
{
    AcGeVector3d face = (b - a).crossProduct(c - a);
    const double length = face.length();
    if (length > 0.0)
        face /= length;
    return face;
}

void Widen(AcGePoint3d& low, AcGePoint3d& high, const AcGePoint3d& q) noexcept
{
    low.x = std::min(low.x, q.x);
    low.y = std::min(low.y, q.y);
    low.z = std::min(low.z, q.z);
    high.x = std::max(high.x, q.x);
    high.y = std::max(high.y, q.y);
    high.z = std::max(high.z, q.z);
}

// The triangles of distinct corners of the batch, their corners' box
// widened into low and high.
std::uint32_t CountKept(const AcGePoint3d* p, const std::uint32_t* indices,
                        std::uint32_t triangleCount, AcGePoint3d& low, AcGePoint3d& high) noexcept
{
    std::uint32_t kept = 0;
    for (std::uint32_t k = 0; k < triangleCount; ++k)
    {
        const std::uint32_t* t = indices + 3 * k;
        if (Degenerate(p, t))
            continue;
        ++kept;
        for (int i = 0; i < 3; ++i)
            Widen(low, high, p[t[i]]);
    }
    return kept;
}

// The glyph's points as the simplifier placed them: under an identity, the
// points themselves.
const AcGePoint3d* PlacedPoints(const CachedGlyph& glyph, const AcGeMatrix3d& placement,
                                std::vector<AcGePoint3d>& scratch)
{
    const std::vector<AcGePoint3d>& points = glyph.points;
    if (placement.isEqualTo(AcGeMatrix3d::kIdentity))
        return points.data();
    scratch.resize(points.size());
    static_cast<void>(TransformPoints(placement, points.data(), points.size(), scratch.data()));
    return scratch.data();
}

// Calls visit(p, t) for each triangle of distinct corners of the glyph under
// the placement, p its placed points and t the triangle's indices.
template <typename Visit>
void ForEachPlacedTriangle(const CachedGlyph& glyph, const AcGeMatrix3d& placement,
                           std::vector<AcGePoint3d>& scratch, const Visit& visit)
{
    const AcGePoint3d* p = PlacedPoints(glyph, placement, scratch);
    const std::vector<std::uint32_t>& triangles = glyph.triangles;
    for (std::size_t k = 0; k + 2 < triangles.size(); k += 3)
        if (!Degenerate(p, triangles.data() + k))
            visit(p, triangles.data() + k);
}

// Calls write(k, t, at) for triangle k of the batch, its indices t, at the
// region's vertex at, for each triangle of distinct corners while one fits
// below the region's end; the fill is held in a local for the batch, and
// once a triangle no longer fits, none after it does. Gives the new fill.
template <typename Write>
std::uint32_t WriteFitting(const AcGePoint3d* p, const std::uint32_t* indices,
                           std::uint32_t triangleCount, std::uint32_t written, std::uint32_t end,
                           const Write& write)
{
    for (std::uint32_t k = 0; k < triangleCount; ++k)
    {
        const std::uint32_t* t = indices + 3 * k;
        if (Degenerate(p, t))
            continue;
        if (written + 2 >= end)
            break;
        write(k, t, written);
        written += 3;
    }
    return written;
}
} // namespace

void VectorizedDWG::SetPhase(VectorizePhase phase)
{
    m_currentFill = false;
    m_phase = phase;
    // Only counts look for the glyphs' extremes.
    if (phase == kFill2D || phase == kFill3D)
        m_glyphExtremes.Clear();
    if (phase == kFill3D)
    {
        std::uint32_t total = 0;
        for (auto& [key, mesh] : m_meshes)
        {
            mesh.offset = total;
            total += mesh.size;
            mesh.glyphs.reserve(mesh.glyphCount);
        }
        m_buffer3D.Assign(total);
    }
    else if (phase == kFill2D)
    {
        std::uint32_t total = 0;
        for (auto& [key, set] : m_lineSets)
        {
            set.offset = total;
            total += set.size;
            set.glyphs.reserve(set.glyphCount);
        }
        m_buffer2D.Assign(total);
    }
}

void VectorizedDWG::ExtendBounds(const AcGePoint3d& p)
{
    VectorizedBounds& b = m_bounds;
    if (PairEmpty(b.maxZ, b.minZ) || PairEmpty(b.maxY, b.minY) || PairEmpty(b.maxX, b.minX))
    {
        b.maxX = b.minX = p.x;
        b.maxY = b.minY = p.y;
        b.maxZ = b.minZ = p.z;
        return;
    }
    b.maxX = std::max(b.maxX, p.x);
    b.minX = std::min(b.minX, p.x);
    b.maxY = std::max(b.maxY, p.y);
    b.minY = std::min(b.minY, p.y);
    b.maxZ = std::max(b.maxZ, p.z);
    b.minZ = std::min(b.minZ, p.z);
}

void VectorizedDWG::SelectLineSet(COLORREF color, std::int32_t lineWeight, bool filled)
{
    // Most changes of traits keep the colour and weight: the set stays.
    if (m_currentLineSet && m_currentLineSet->color == color &&
        m_currentLineSet->lineWeight == lineWeight)
    {
        m_currentFill = filled;
        return;
    }
    auto [it, added] = m_lineSets.try_emplace(LineSetKey{color, lineWeight});
    if (added)
    {
        it->second.buffer = &m_buffer2D;
        it->second.color = color;
        it->second.lineWeight = lineWeight;
    }
    m_currentLineSet = &it->second;
    m_currentFill = filled;
}

void VectorizedDWG::SelectMaterialMesh(const CRenderMaterial& material)
{
    const std::string key(static_cast<const char*>(material.GetKey()));
    auto [it, added] = m_meshes.try_emplace(key);
    if (added)
    {
        it->second.material = material;
        it->second.buffer = &m_buffer3D;
    }
    m_currentMesh = &it->second;
}

bool VectorizedDWG::SelectExistingMesh(const std::string& key)
{
    const auto it = m_meshes.find(key);
    if (it == m_meshes.end())
        return false;
    m_currentMesh = &it->second;
    return true;
}

void VectorizedDWG::WriteSegment(const AcGePoint3d& a, const AcGePoint3d& b)
{
    if (m_phase == kFill2D)
    {
        LineSet2D& set = *m_currentLineSet;
        if (set.linesWritten + 1 >= set.lineVertexCount)
            return;
        Double2* ends = m_buffer2D.data() + set.offset + set.triangleVertexCount;
        ends[set.linesWritten++] = {a.x, a.y};
        ends[set.linesWritten++] = {b.x, b.y};
    }
    else if (m_phase == kFill3D)
    {
        MaterialMesh& mesh = *m_currentMesh;
        if (mesh.linesWritten + 1 >= mesh.lineVertexCount)
            return;
        Float3* ends = m_buffer3D.data() + mesh.offset + 2 * mesh.triangleVertexCount;
        ends[mesh.linesWritten++] = ToFloat3(a);
        ends[mesh.linesWritten++] = ToFloat3(b);
    }
}

void VectorizedDWG::AddPolyline(std::uint32_t count, const AcGePoint3d* points)
{
    const std::uint32_t ends = count < 2 ? 0 : 2 * (count - 1);
    switch (m_phase)
    {
    case kCount2D:
        if (!m_currentLineSet)
            return;
        for (std::uint32_t i = 0; i < count; ++i)
            ExtendBounds(points[i]);
        m_currentLineSet->size += ends;
        m_currentLineSet->lineVertexCount += ends;
        break;
    case kCount3D:
        if (!m_currentMesh)
            return;
        for (std::uint32_t i = 0; i < count; ++i)
            ExtendBounds(points[i]);
        m_currentMesh->size += ends;
        m_currentMesh->lineVertexCount += ends;
        break;
    case kFill2D:
        if (!m_currentLineSet)
            return;
        for (std::uint32_t i = 1; i < count; ++i)
            WriteSegment(points[i - 1], points[i]);
        break;
    case kFill3D:
        if (!m_currentMesh)
            return;
        for (std::uint32_t i = 1; i < count; ++i)
            WriteSegment(points[i - 1], points[i]);
        break;
    }
}

void VectorizedDWG::AddTriangle(const AcGePoint3d* p, std::uint32_t i0, std::uint32_t i1,
                                std::uint32_t i2, const AcGeVector3d* normals,
                                const std::array<double, 2>* texCoords)
{
    const std::uint32_t indices[3] = {i0, i1, i2};
    if (texCoords)
    {
        AddTriangles(p, indices, 1, normals, texCoords);
        return;
    }
    AddTriangles(p, indices, 1, normals);
}

void VectorizedDWG::AddTriangles(const AcGePoint3d* p, const std::uint32_t* indices,
                                 std::uint32_t triangleCount, const AcGeVector3d* normals,
                                 const std::array<double, 2>* texCoords)
{
    const bool is2D = m_phase == kCount2D || m_phase == kFill2D;
    if (is2D ? !m_currentLineSet : !m_currentMesh)
        return;
    // The phase is settled once for the whole batch; each triangle then
    // goes the way it would alone.
    switch (m_phase)
    {
    case kCount2D:
    case kCount3D:
    {
        AcGePoint3d low(kEmptyMin, kEmptyMin, kEmptyMin);
        AcGePoint3d high(kEmptyMax, kEmptyMax, kEmptyMax);
        const std::uint32_t kept = CountKept(p, indices, triangleCount, low, high);
        if (kept == 0)
            return;
        if (m_phase == kCount3D)
        {
            m_currentMesh->size += 6 * kept;
            m_currentMesh->triangleVertexCount += 3 * kept;
            if (texCoords)
                m_currentMesh->texCoordCount += 3 * kept;
        }
        else if (m_currentFill)
        {
            m_currentLineSet->size += 3 * kept;
            m_currentLineSet->triangleVertexCount += 3 * kept;
        }
        else
        {
            m_currentLineSet->size += 6 * kept;
            m_currentLineSet->lineVertexCount += 6 * kept;
        }
        // The corners' box extends the bounds as the corners one by one
        // would.
        ExtendBounds(low);
        ExtendBounds(high);
        return;
    }
    case kFill2D:
        WriteTriangles2D(p, indices, triangleCount);
        return;
    case kFill3D:
        WriteTriangles3D(p, indices, triangleCount, normals, texCoords);
        return;
    }
}

bool VectorizedDWG::KeepsGlyphs() const noexcept
{
    const bool is2D = m_phase == kCount2D || m_phase == kFill2D;
    return is2D ? m_currentLineSet && m_currentFill : m_currentMesh != nullptr;
}

void KeepGlyph(std::vector<PlacedGlyph>& glyphs, std::vector<GlyphLinearPart>& linearParts,
               const CachedGlyph& glyph, const AcGeMatrix3d& placement)
{
    GlyphLinearPart linear;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            linear[3 * row + column] = placement.entry[row][column];
    // Compared as bits: a part kept is given back to the bit, -0 and all.
    if (linearParts.empty() ||
        std::memcmp(linearParts.back().data(), linear.data(), sizeof linear) != 0)
        linearParts.push_back(linear);
    PlacedGlyph& placed = glyphs.emplace_back();
    placed.glyph = &glyph;
    placed.linear = static_cast<std::uint32_t>(linearParts.size() - 1);
    for (int row = 0; row < 4; ++row)
        placed.translation[row] = placement.entry[row][3];
}

AcGeMatrix3d PlacementOf(const PlacedGlyph& placed,
                         const std::vector<GlyphLinearPart>& linearParts) noexcept
{
    AcGeMatrix3d placement;
    const GlyphLinearPart& linear = linearParts[placed.linear];
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 3; ++column)
            placement.entry[row][column] = linear[3 * row + column];
        placement.entry[row][3] = placed.translation[row];
    }
    return placement;
}

const std::shared_ptr<const CachedGlyph>*
VectorizedDWG::HeldGlyph(const CachedGlyph& glyph) const noexcept
{
    const auto found = m_heldGlyphs.find(&glyph);
    return found == m_heldGlyphs.end() ? nullptr : &found->second;
}

void VectorizedDWG::AddGlyph(std::shared_ptr<const CachedGlyph> glyph,
                             const AcGeMatrix3d& placement, const AcGePoint3d* world)
{
    if (!glyph || !KeepsGlyphs())
        return;
    const CachedGlyph* address = glyph.get();
    const std::shared_ptr<const CachedGlyph>& held =
        m_heldGlyphs.try_emplace(address, std::move(glyph)).first->second;
    AddHeldGlyph(held, placement, world);
}

void VectorizedDWG::AddHeldGlyph(const std::shared_ptr<const CachedGlyph>& glyph,
                                 const AcGeMatrix3d& placement, const AcGePoint3d* world)
{
    if (!glyph || !KeepsGlyphs())
        return;
    if (m_phase == kFill2D)
    {
        KeepGlyph(m_currentLineSet->glyphs, m_currentLineSet->glyphLinearParts, *glyph, placement);
        return;
    }
    if (m_phase == kFill3D)
    {
        KeepGlyph(m_currentMesh->glyphs, m_currentMesh->glyphLinearParts, *glyph, placement);
        return;
    }
    ++(m_phase == kCount2D ? m_currentLineSet->glyphCount : m_currentMesh->glyphCount);
    AcGePoint3d low(kEmptyMin, kEmptyMin, kEmptyMin);
    AcGePoint3d high(kEmptyMax, kEmptyMax, kEmptyMax);
    // Under an identity the simplifier places the points where they are.
    const bool identity = placement.isEqualTo(AcGeMatrix3d::kIdentity);
    if (GlyphCornersStayApart(placement, *glyph))
    {
        // The corners of the triangles kept are the glyph's corner points,
        // bounded where its bound points are placed.
        if (glyph->cornerPoints.empty())
            return;
        if (world || identity)
            for (const std::uint32_t i : glyph->boundPoints)
                Widen(low, high, world ? world[i] : glyph->points[i]);
        else
        {
            // Only the points where the placed corners reach least and
            // farthest are placed.
            const GlyphExtremes::Points& e = m_glyphExtremes.Of(glyph, placement);
            // Made from the points, not cleared first: clearing them cost
            // more than placing them. Placed where they are gathered.
            const std::vector<AcGePoint3d>& p = glyph->points;
            static_assert(std::tuple_size_v<GlyphExtremes::Points> == 6);
            AcGePoint3d placed[] = {p[e[0]], p[e[1]], p[e[2]], p[e[3]], p[e[4]], p[e[5]]};
            static_cast<void>(TransformPoints(placement, placed, std::size(placed), placed));
            for (const AcGePoint3d& q : placed)
                Widen(low, high, q);
        }
    }
    else
    {
        std::vector<AcGePoint3d> placed;
        if (!world && !identity)
        {
            placed.resize(glyph->points.size());
            static_cast<void>(TransformPoints(placement, glyph->points.data(), glyph->points.size(),
                                              placed.data()));
            world = placed.data();
        }
        else if (!world)
            world = glyph->points.data();
        const auto triangleCount = static_cast<std::uint32_t>(glyph->triangles.size() / 3);
        if (CountKept(world, glyph->triangles.data(), triangleCount, low, high) == 0)
            return;
    }
    ExtendBounds(low);
    ExtendBounds(high);
}

void VectorizedDWG::WriteTriangles2D(const AcGePoint3d* p, const std::uint32_t* indices,
                                     std::uint32_t triangleCount)
{
    if (!m_currentFill)
    {
        for (std::uint32_t k = 0; k < triangleCount; ++k)
        {
            const std::uint32_t* t = indices + 3 * k;
            if (Degenerate(p, t))
                continue;
            WriteSegment(p[t[0]], p[t[1]]);
            WriteSegment(p[t[1]], p[t[2]]);
            WriteSegment(p[t[2]], p[t[0]]);
        }
        return;
    }
    LineSet2D& set = *m_currentLineSet;
    Double2* const corners = m_buffer2D.data() + set.offset;
    set.trianglesWritten =
        WriteFitting(p, indices, triangleCount, set.trianglesWritten, set.triangleVertexCount,
                     [&](std::uint32_t, const std::uint32_t* t, std::uint32_t at)
                     {
                         for (int i = 0; i < 3; ++i)
                             corners[at + i] = {p[t[i]].x, p[t[i]].y};
                     });
}

void VectorizedDWG::WriteTriangles3D(const AcGePoint3d* p, const std::uint32_t* indices,
                                     std::uint32_t triangleCount, const AcGeVector3d* normals,
                                     const std::array<double, 2>* texCoords)
{
    MaterialMesh& mesh = *m_currentMesh;
    Float3* const positions = m_buffer3D.data() + mesh.offset;
    Float3* const normalArea = positions + mesh.triangleVertexCount;
    const auto write = [&](std::uint32_t k, const std::uint32_t* t, std::uint32_t at)
    {
        const AcGePoint3d& a = p[t[0]];
        const AcGePoint3d& b = p[t[1]];
        const AcGePoint3d& c = p[t[2]];
        AcGeVector3d n[3];
        if (normals)
        {
            n[0] = normals[t[0]];
            n[1] = normals[t[1]];
            n[2] = normals[t[2]];
        }
        else
            n[0] = n[1] = n[2] = FaceNormal(a, b, c);
        positions[at] = ToFloat3(a);
        positions[at + 1] = ToFloat3(b);
        positions[at + 2] = ToFloat3(c);
        for (int i = 0; i < 3; ++i)
            normalArea[at + i] = ToFloat3(n[i]);
        if (!texCoords)
            return;
        // At the triangle's own vertices, so that a mesh mixing textured and
        // untextured triangles keeps its pairs in line.
        const std::array<double, 2>* uv = texCoords + 3 * k;
        if (mesh.texCoords.size() < mesh.triangleVertexCount)
            mesh.texCoords.resize(mesh.triangleVertexCount, {0.0f, 0.0f});
        for (int i = 0; i < 3; ++i)
            mesh.texCoords[at + i] = {static_cast<float>(uv[i][0]), static_cast<float>(uv[i][1])};
        mesh.texCoordsWritten += 3;
    };
    mesh.trianglesWritten = WriteFitting(p, indices, triangleCount, mesh.trianglesWritten,
                                         mesh.triangleVertexCount, write);
}

std::size_t VectorizedDWG::BufferBytes() const noexcept
{
    std::size_t bytes = m_buffer3D.size() * sizeof(Float3) + m_buffer2D.size() * sizeof(Double2);
    for (const auto& [key, mesh] : m_meshes)
        bytes += mesh.texCoords.capacity() * sizeof(mesh.texCoords.front()) +
                 mesh.glyphs.capacity() * sizeof(PlacedGlyph) +
                 mesh.glyphLinearParts.capacity() * sizeof(GlyphLinearPart);
    for (const auto& [key, set] : m_lineSets)
        bytes += set.glyphs.capacity() * sizeof(PlacedGlyph) +
                 set.glyphLinearParts.capacity() * sizeof(GlyphLinearPart);
    return bytes;
}

void AppendGlyphCorners(const CachedGlyph& glyph, const AcGeMatrix3d& placement,
                        std::vector<Double2>& corners, std::vector<AcGePoint3d>& scratch)
{
    ForEachPlacedTriangle(glyph, placement, scratch,
                          [&](const AcGePoint3d* p, const std::uint32_t* t)
                          {
                              for (int i = 0; i < 3; ++i)
                                  corners.push_back({p[t[i]].x, p[t[i]].y});
                          });
}

void LineSet2D::AppendGlyphCorners(std::size_t i, std::vector<Double2>& corners,
                                   std::vector<AcGePoint3d>& scratch) const
{
    ::AppendGlyphCorners(*glyphs[i].glyph, PlacementOf(glyphs[i], glyphLinearParts), corners,
                         scratch);
}

void LineSet2D::AppendGlyphCorners(std::vector<Double2>& corners) const
{
    std::vector<AcGePoint3d> scratch;
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        AppendGlyphCorners(i, corners, scratch);
}

const GlyphTriangles3D* MaterialMesh::GlyphTriangles() const
{
    if (m_glyphTriangles || glyphs.empty())
        return m_glyphTriangles.get();
    auto made = std::make_unique<GlyphTriangles3D>();
    std::vector<AcGePoint3d> scratch;
    for (const PlacedGlyph& placed : glyphs)
        // As the fill writes a triangle of no normals given.
        ForEachPlacedTriangle(*placed.glyph, PlacementOf(placed, glyphLinearParts), scratch,
                              [&](const AcGePoint3d* p, const std::uint32_t* t)
                              {
                                  const Float3 normal =
                                      ToFloat3(FaceNormal(p[t[0]], p[t[1]], p[t[2]]));
                                  for (int i = 0; i < 3; ++i)
                                  {
                                      made->positions.push_back(ToFloat3(p[t[i]]));
                                      made->normals.push_back(normal);
                                  }
                              });
    m_glyphTriangles = std::move(made);
    return m_glyphTriangles.get();
}
