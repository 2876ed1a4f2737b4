#pragma once
// CCoordset: the coordinates of one mesh stretched by one delta, which the
// layout keeps under the delta's name so a mesh is stretched once and every
// later frame and every block of that delta name draws from the same arrays.

#include "foundation/Region.h"
#include "framework/Array.h"
#include "render/GLBufferObject.h"

#include <array>

class CCoordset
{
public:
    CCoordset() = default;
    CCoordset(const CCoordset&) = delete;
    CCoordset& operator=(const CCoordset&) = delete;

    // Three floats per vertex.
    CArray<float, float> m_Vertices;
    // Two floats per vertex.
    CArray<float, float> m_TexCoords;
    // Their copies on the graphics card; the drawing code names the arrays.
    XGLBufferObject m_vertexBuffer;
    XGLBufferObject m_texCoordBuffer;

    // The vertices with the smallest x, y, z, then the largest x, y, z; -1
    // where not available.
    void SetExtremeVertices(const std::array<int, 6>& vertices) noexcept
    {
        m_extremeVertices = vertices;
    }
    [[nodiscard]] const std::array<int, 6>& GetExtremeVertices() const noexcept
    {
        return m_extremeVertices;
    }

    // The box over the stretched extreme vertices, computed while any axis is
    // still empty. With the first index -1 it stays empty; an index outside
    // the vertices throws the invalid-argument exception.
    [[nodiscard]] const CRegion3& GetExtents();

private:
    [[nodiscard]] double Coordinate(int vertex, int axis) const;

    std::array<int, 6> m_extremeVertices{-1, -1, -1, -1, -1, -1};
    CRegion3 m_extents;
};
