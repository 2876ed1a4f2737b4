#pragma once
// CMesh: a stretchable mesh of the 3D model. Indexed float vertices, normals
// and texture coordinates, plus the suite's stretch description:
// - stretch planes, each a direction and a bit number; every vertex has a
//   side mask (the planes whose positive side it lies on) and a fixed mask
//   (the planes that do not move it). Stretching a plane by v moves the
//   vertices on its positive side by v / 2 along its direction and the others
//   by v / 2 against it;
// - scalars, which scale coordinates about an origin by the ratio of a given
//   value to a reference value;
// - end planes, which travel with the mesh and are not applied.
//
// Every array access is checked: an index outside its array throws the
// invalid-argument exception (a stored index that points outside the mesh's
// vertices makes loading fail as a damaged document instead), and the checks
// the suite's own code makes fail through AssertionFailed.

#include "foundation/Region.h"
#include "framework/Array.h"
#include "framework/Object.h"
#include "framework/RuntimeClass.h"
#include "framework/SchemaCache.h"
#include "render/GLBufferObject.h"

#include <windows.h>

#include <array>
#include <cstdint>
#include <span>

class CDelta;
class IRenderer;
class XPrimitiveSet;

class CMesh : public CObject, public CSchemaCache
{
    DECLARE_SERIAL(CMesh)

public:
    // Schema 2 stores the vertex arrays as float32 (before, as float64);
    // schema 3 adds end planes and scalars.
    static constexpr UINT kCurrentSchema = 3;
    static constexpr int kSchemaFloatVertices = 2;
    static constexpr int kSchemaEndPlanesAndScalars = 3;
    static constexpr int kPlaneValues = 5;
    static constexpr int kEndPlaneValues = 4;
    static constexpr int kScalarValues = 5;

    using PlaneInfo = std::array<double, kPlaneValues>;
    using EndPlaneInfo = std::array<double, kEndPlaneValues>;
    using ScalarInfo = std::array<double, kScalarValues>;

    CMesh();

    // Writing: the current schema. Reading: the fields of the stored schema,
    // then the vertex count and the extreme vertices.
    void Serialize(CArchive& ar) override;
    // The form of documents of versions 0 and 1: two ignored bytes, the
    // stretch planes and masks, the vertex arrays as float64 and the four
    // index arrays. Its extreme vertices are not computed, so its extents
    // stay empty.
    void ReadLegacy(CArchive& ar);

    // The five values of a stretch plane (nx, ny, nz and two unused), the
    // five of a scalar (origin, x, y and z factors, reference) and the four
    // of an end plane. An index beyond the planes or scalars fails through
    // AssertionFailed.
    [[nodiscard]] PlaneInfo getSPlaneInfo(int index) const;
    [[nodiscard]] ScalarInfo getScalarInfo(int index) const;
    [[nodiscard]] EndPlaneInfo getEPlaneInfo(int index) const;

    [[nodiscard]] int GetStretchPlaneCount() const noexcept
    {
        return static_cast<int>(m_CSPlanesTV.GetSize());
    }
    [[nodiscard]] int GetScalarCount() const noexcept
    {
        return static_cast<int>(m_ScalarsTV.GetSize());
    }
    // The size of m_SideMasks; -1 until the mesh is read or the count set.
    [[nodiscard]] int GetVertexCount() const noexcept { return m_nVertexCount; }
    // Sets the vertex count from m_SideMasks, for a mesh built in place.
    void UpdateVertexCount() noexcept;

    // The vertices stretched by S amounts and scaled by C scalar values. An
    // S beyond the mesh's planes fails through AssertionFailed (as soon as
    // the mesh has a vertex); fewer amounts or scalar values than S and C
    // throw the invalid-argument exception.
    void GetStretchedCoords(int S, std::span<const double> amounts, CArray<float, float>& out,
                            int C, std::span<const double> scalars) const;
    // The texture coordinates adjusted for the same amounts.
    void GetStretchedTexCoords(int S, std::span<const double> amounts,
                               CArray<float, float>& out) const;
    // Both for a delta: its first values are the amounts of the mesh's
    // planes, the next ones its scalars' values. A delta with fewer values
    // than the mesh has planes and scalars throws the invalid-argument
    // exception.
    void GetStretchedCoords(const CDelta& delta, CArray<float, float>& out) const;
    void GetStretchedTexCoords(const CDelta& delta, CArray<float, float>& out) const;

    // Extents: the box over the extreme vertices.
    void ComputeExtents();
    void ExtendExtents(int vertex);
    [[nodiscard]] CRegion3 GetExtents() const;
    // Smallest x, y, z, then largest x, y, z; -1 while unset.
    [[nodiscard]] const std::array<int, 6>& GetExtremeVertices() const noexcept
    {
        return m_extremeVertices;
    }

    // Draws the index arrays through the set that the caller filled with the
    // vertex, normal and texture-coordinate arrays (the mesh's own or
    // stretched copies of them), the material and the bounds: points, lines,
    // triangles and quads, each non-empty array in one DrawPrimitiveSet.
    // Nothing is drawn when an index points outside the set's arrays or the
    // set claims more values than the mesh's arrays hold; the result then
    // says what is wrong, for the caller to log and skip this mesh. Null
    // when the mesh was drawn. Each index array is drawn from its own buffer
    // object where the renderer can. The largest index is found once and kept
    // while the index arrays stay the same (address and size); each draw
    // compares it with the set's arrays.
    [[nodiscard]] const char* Draw(IRenderer& renderer, XPrimitiveSet& set) const;
    // Draw's check of the set against the mesh: null when it would draw, else
    // what is wrong.
    [[nodiscard]] const char* CheckSet(const XPrimitiveSet& set) const;
    // The largest of all four index arrays' indices (kept as for Draw); false
    // when the mesh has no index, or an index array too long to draw.
    [[nodiscard]] bool GetLargestIndex(std::uint32_t& largest) const;
    // An owner that changes index values in place (same address and size)
    // calls this: the next draw looks through them and uploads them again.
    void IndicesChanged() noexcept;

    // The buffer objects of the mesh's own vertices, normals and texture
    // coordinates, naming the arrays as they are now; reading the mesh
    // releases them.
    [[nodiscard]] XGLBufferObject& GetVertexBuffer() const noexcept;
    [[nodiscard]] XGLBufferObject& GetNormalBuffer() const noexcept;
    [[nodiscard]] XGLBufferObject& GetTexCoordBuffer() const noexcept;

    // Two values that the comment store keeps with the mesh; the mesh
    // neither reads nor writes them.
    [[nodiscard]] int GetFurtherValue(int index) const { return m_further.at(index); }
    void SetFurtherValue(int index, int value) { m_further.at(index) = value; }

    CArray<double, double> m_CSPlanes;
    CArray<int, int> m_CSPlanesTV;
    CDWordArray m_SideMasks;
    CDWordArray m_FixedMasks;
    CArray<double, double> m_EPlanes;
    CArray<int, int> m_EPlanesTV;
    CArray<double, double> m_Scalars;
    CArray<int, int> m_ScalarsTV;
    CArray<float, float> m_Vertices;
    CArray<float, float> m_Normals;
    CArray<float, float> m_TexCoords;
    CUIntArray m_PointIndices;
    CUIntArray m_LineIndices;
    CUIntArray m_TriangleIndices;
    CUIntArray m_QuadIndices;
    // Pairs (first vertex, count) of further vertices of the extents.
    CUIntArray m_VertexRanges;
    // The index arrays hold unsigned int, which the primitive set reads as
    // its signed counterpart.

private:
    // After reading: the vertex count, and a check that every stored vertex
    // index lies inside the vertices.
    void FinishLoading();
    [[nodiscard]] int PositionCount() const noexcept
    {
        return static_cast<int>(m_Vertices.GetSize() / 3);
    }
    [[nodiscard]] double Coordinate(int vertex, int axis) const;

    std::array<int, 2> m_further{0, 0};
    int m_nVertexCount = -1;
    std::array<int, 6> m_extremeVertices{-1, -1, -1, -1, -1, -1};
    // Filled from the extreme vertices on first request.
    mutable CRegion3 m_extents;
    // Copies on the graphics card of the arrays drawn frame after frame: the
    // vertices, normals, texture coordinates, then the point, line, triangle
    // and quad indices.
    mutable std::array<XGLBufferObject, 7> m_buffers;
    // The index arrays (address and size) whose largest index was found, and
    // that index; m_indexCheck.known is false until a draw looked.
    struct IndexCheck
    {
        std::array<const void*, 4> data{};
        std::array<INT_PTR, 4> sizes{};
        std::uint32_t largest = 0;
        bool any = false;
        bool tooLong = false;
        bool known = false;
    };
    mutable IndexCheck m_indexCheck;
};
