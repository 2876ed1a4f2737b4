#pragma once
// VectorizedDWG: one drawing vectorized for one set of layer states. The 2D
// side holds line sets by colour and line weight (filled triangles, then
// segments, in drawing units) for the plan and the metafiles; the 3D side
// meshes by render material (triangle positions, their per-vertex normals,
// then line ends) for the 3D office. Every region lives in one shared buffer
// per side, sized exactly once: the count phases measure what the fill phases
// then write, and a fill write past a region's count is dropped. Glyphs are
// kept as the cached glyph and the matrix that places it, their triangles
// made where they are drawn: a text-heavy drawing's glyph triangles would be
// most of its buffers, and the same few glyphs over and over.

#include "acad/AcGe.h"
#include "acad/AcGeVector3d.h"
#include "dwgimport/GlyphExtremes.h"
#include "dwgimport/VectorizedBuffer.h"
#include "render/RenderMaterial.h"

#include <windows.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CMatrix;
struct CachedGlyph;
class CPoint2;
class I2DRenderer;
class IDWGRenderServices;
class IRenderer;

enum VectorizePhase : std::int32_t
{
    kCount2D = 0,
    kFill2D = 1,
    kCount3D = 2,
    kFill3D = 3,
};

struct Float3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct Double2
{
    double x = 0.0;
    double y = 0.0;
};

// The first three columns of a glyph's placement matrix, row by row: the
// glyphs of a text share them and differ in the last column only.
using GlyphLinearPart = std::array<double, 12>;

// A cached glyph, which its drawing holds, and the matrix that places its
// points in the drawing: the first columns those of its region's linear
// part of the index, the last column kept here. A text-heavy drawing keeps
// thousands, each in a third of a whole matrix's room.
struct PlacedGlyph
{
    const CachedGlyph* glyph = nullptr;
    std::uint32_t linear = 0;
    std::array<double, 4> translation{};
};

// The glyph under the placement, at the end of a region's glyphs; a
// placement of the last linear part kept shares it.
void KeepGlyph(std::vector<PlacedGlyph>& glyphs, std::vector<GlyphLinearPart>& linearParts,
               const CachedGlyph& glyph, const AcGeMatrix3d& placement);
// The placed glyph's placement, to the bit as it was kept.
[[nodiscard]] AcGeMatrix3d PlacementOf(const PlacedGlyph& placed,
                                       const std::vector<GlyphLinearPart>& linearParts) noexcept;

// A mesh's glyph triangles as the 3D renderer takes them: three positions
// and three normals each.
struct GlyphTriangles3D
{
    std::vector<Float3> positions;
    std::vector<Float3> normals;
};

struct MaterialMesh
{
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    const VectorizedBuffer<Float3>* buffer = nullptr;
    CRenderMaterial material;
    // One (u, v) per triangle vertex once a textured triangle was written;
    // untextured triangles keep (0, 0), so the pairs line up with the
    // positions.
    std::vector<std::array<float, 2>> texCoords;
    std::uint32_t triangleVertexCount = 0;
    std::uint32_t texCoordCount = 0;
    std::uint32_t lineVertexCount = 0;
    std::uint32_t trianglesWritten = 0;
    std::uint32_t linesWritten = 0;
    std::uint32_t texCoordsWritten = 0;

    // Untextured glyphs, drawn after the triangles; as many as the count
    // met are kept room for before the fill.
    std::vector<PlacedGlyph> glyphs;
    std::vector<GlyphLinearPart> glyphLinearParts;
    std::uint32_t glyphCount = 0;

    [[nodiscard]] const Float3* Positions() const { return buffer->data() + offset; }
    [[nodiscard]] const Float3* Normals() const { return Positions() + triangleVertexCount; }
    [[nodiscard]] const Float3* LineEnds() const { return Normals() + triangleVertexCount; }
    // The glyphs' triangles as the fill would have written them, each
    // glyph's points under its placement as the simplifier places them, the
    // triangles of equal corners left out; made at the first call, null for
    // a mesh of no glyphs. Not for several threads at once.
    [[nodiscard]] const GlyphTriangles3D* GlyphTriangles() const;

private:
    mutable std::unique_ptr<GlyphTriangles3D> m_glyphTriangles;
};

// The corners of the glyph's triangles under the placement, three each,
// after corners, as LineSet2D::AppendGlyphCorners makes them; scratch holds
// its placed points meanwhile.
void AppendGlyphCorners(const CachedGlyph& glyph, const AcGeMatrix3d& placement,
                        std::vector<Double2>& corners, std::vector<AcGePoint3d>& scratch);

struct LineSetKey
{
    COLORREF color = 0;
    std::int32_t lineWeight = 0;
    friend bool operator<(const LineSetKey& a, const LineSetKey& b) noexcept
    {
        return a.color != b.color ? a.color < b.color : a.lineWeight < b.lineWeight;
    }
};

struct LineSet2D
{
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    const VectorizedBuffer<Double2>* buffer = nullptr;
    COLORREF color = 0;
    std::int32_t lineWeight = 0;
    std::uint32_t lineVertexCount = 0;
    std::uint32_t triangleVertexCount = 0;
    std::uint32_t trianglesWritten = 0;
    std::uint32_t linesWritten = 0;
    // Filled glyphs, drawn after the triangles; as many as the count met
    // are kept room for before the fill.
    std::vector<PlacedGlyph> glyphs;
    std::vector<GlyphLinearPart> glyphLinearParts;
    std::uint32_t glyphCount = 0;

    // The corners of the glyphs' triangles, three each, after corners: each
    // glyph's points under its placement as the simplifier places them, the
    // triangles of equal corners left out.
    void AppendGlyphCorners(std::vector<Double2>& corners) const;
    // The same of glyph i alone; scratch holds its placed points meanwhile.
    void AppendGlyphCorners(std::size_t i, std::vector<Double2>& corners,
                            std::vector<AcGePoint3d>& scratch) const;

    [[nodiscard]] const Double2* Corners() const { return buffer->data() + offset; }
    [[nodiscard]] const Double2* SegmentEnds() const { return Corners() + triangleVertexCount; }
};

// Largest x, smallest x, largest y, smallest y, largest z, smallest z.
struct VectorizedBounds
{
    double maxX = -1.7976931348623157e308;
    double minX = 1.7976931348623157e308;
    double maxY = -1.7976931348623157e308;
    double minY = 1.7976931348623157e308;
    double maxZ = -1.7976931348623157e308;
    double minZ = 1.7976931348623157e308;

    [[nodiscard]] bool IsEmpty() const noexcept
    {
        return maxX < minX || maxY < minY || maxZ < minZ;
    }
};

class VectorizedDWG
{
public:
    using MeshMap = std::map<std::string, MaterialMesh>;
    using LineSetMap = std::map<LineSetKey, LineSet2D>;

    VectorizedDWG() = default;
    VectorizedDWG(const VectorizedDWG&) = delete;
    VectorizedDWG& operator=(const VectorizedDWG&) = delete;
    virtual ~VectorizedDWG() = default;

    // Entering a fill phase lays the regions out one after another in key
    // order and sizes the buffer.
    void SetPhase(VectorizePhase phase);
    [[nodiscard]] VectorizePhase GetPhase() const noexcept { return m_phase; }
    void ExtendBounds(const AcGePoint3d& point);

    void SelectLineSet(COLORREF color, std::int32_t lineWeight, bool filled);
    // The mesh of the material's key, added with a copy of the material when
    // missing; an existing mesh keeps its material.
    void SelectMaterialMesh(const CRenderMaterial& material);
    [[nodiscard]] bool SelectExistingMesh(const std::string& key);
    // The mesh the last selection chose; null before any.
    [[nodiscard]] MaterialMesh* CurrentMesh() const noexcept { return m_currentMesh; }
    // A mesh of this drawing, as a selection of its key would choose it.
    void SelectMesh(MaterialMesh& mesh) noexcept { m_currentMesh = &mesh; }
    void AddPolyline(std::uint32_t count, const AcGePoint3d* points);
    // normals: per vertex of the list, or null for the face normal;
    // texCoords: three (u, v) pairs, or null.
    void AddTriangle(const AcGePoint3d* points, std::uint32_t i0, std::uint32_t i1,
                     std::uint32_t i2, const AcGeVector3d* normals,
                     const std::array<double, 2>* texCoords);
    // Triangles over the points, three indices each, every one as
    // AddTriangle takes it; texCoords: three (u, v) pairs per triangle, or
    // null.
    void AddTriangles(const AcGePoint3d* points, const std::uint32_t* indices,
                      std::uint32_t triangleCount, const AcGeVector3d* normals,
                      const std::array<double, 2>* texCoords = nullptr);
    // Whether the current region keeps glyphs: a filled line set, a mesh.
    [[nodiscard]] bool KeepsGlyphs() const noexcept;
    // The glyph under the placement, into a region that keeps glyphs: kept
    // with it by a fill phase; a count phase takes the bounds of its
    // triangles of distinct corners, world its points under the placement,
    // or null to place them here as the simplifier would. The drawing holds
    // the glyph from then on.
    void AddGlyph(std::shared_ptr<const CachedGlyph> glyph, const AcGeMatrix3d& placement,
                  const AcGePoint3d* world);
    // The drawing's own of the glyph, held since a glyph of its address was
    // added; null for none.
    [[nodiscard]] const std::shared_ptr<const CachedGlyph>*
    HeldGlyph(const CachedGlyph& glyph) const noexcept;
    // AddGlyph of a glyph the drawing holds, given as HeldGlyph gives it.
    void AddHeldGlyph(const std::shared_ptr<const CachedGlyph>& held, const AcGeMatrix3d& placement,
                      const AcGePoint3d* world);

    // Two primitive sets per mesh under the transform, culling off meanwhile.
    void Render(IRenderer& renderer, IDWGRenderServices& services, const CMatrix& transform) const;
    // The line sets under the services' placement matrix.
    void Render2D(I2DRenderer& renderer, IDWGRenderServices& services) const;
    void CollectMaterials(std::map<CString, CRenderMaterial>& materials) const;

    // The bytes of the drawing's buffers: vertices, texture coordinates and
    // placed glyphs.
    [[nodiscard]] std::size_t BufferBytes() const noexcept;
    [[nodiscard]] const VectorizedBounds& GetBounds() const noexcept { return m_bounds; }
    [[nodiscard]] const MeshMap& GetMeshes() const noexcept { return m_meshes; }
    [[nodiscard]] const LineSetMap& GetLineSets() const noexcept { return m_lineSets; }

private:
    void DrawLineSets(I2DRenderer& renderer, IDWGRenderServices& services) const;
    void WriteSegment(const AcGePoint3d& a, const AcGePoint3d& b);
    // The batch's triangles, those of equal corners left out, into the
    // current region; normals: per vertex of the list, or null for the face
    // normal; texCoords: three (u, v) pairs per triangle, or null.
    void WriteTriangles2D(const AcGePoint3d* points, const std::uint32_t* indices,
                          std::uint32_t triangleCount);
    void WriteTriangles3D(const AcGePoint3d* points, const std::uint32_t* indices,
                          std::uint32_t triangleCount, const AcGeVector3d* normals,
                          const std::array<double, 2>* texCoords);

    VectorizedBuffer<Float3> m_buffer3D;
    VectorizedBuffer<Double2> m_buffer2D;
    MeshMap m_meshes;
    LineSetMap m_lineSets;
    VectorizePhase m_phase = kCount3D;
    MaterialMesh* m_currentMesh = nullptr;
    LineSet2D* m_currentLineSet = nullptr;
    bool m_currentFill = false;
    VectorizedBounds m_bounds;
    // For the count phases' glyphs.
    GlyphExtremes m_glyphExtremes;
    // Every glyph added, once: the regions' glyphs name them by address.
    std::unordered_map<const CachedGlyph*, std::shared_ptr<const CachedGlyph>> m_heldGlyphs;
};

// 0, 1, 2, ... as far as the largest mesh drawn so far needs; shared by every
// vectorized drawing and only ever grown.
[[nodiscard]] const std::vector<std::int32_t>& SharedIndexArray(std::size_t atLeast);
