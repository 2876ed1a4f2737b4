/*
 * Reads single coordinates out of the flat vertex array and builds the box of the mesh from six
 * known vertices instead of scanning them all.
 */
#include "kstIO/Coordset.h"

#include "framework/Exception.h"

double CCoordset::Coordinate(int vertex, int axis) const
{
    // Vertex 4 on axis 1 is element 13, so 15 floats allow vertices 0 to 4.
    if (vertex < 0 || vertex >= m_Vertices.GetSize() / 3)
        AfxThrowInvalidArgException();
    return static_cast<double>(m_Vertices[static_cast<INT_PTR>(vertex) * 3 + axis]);
}

const CRegion3& CCoordset::GetExtents()
{
    if (!m_extents.IsEmpty() || m_extremeVertices[0] == -1)
        return m_extents;
    CRange* const axes[3] = {&m_extents.x, &m_extents.y, &m_extents.z};
    for (int axis = 0; axis < 3; ++axis)
    {
        CRange range;
        // Index axis names the smallest vertex and axis + 3 the largest.
        range.Include(Coordinate(m_extremeVertices[axis], axis));
        range.Include(Coordinate(m_extremeVertices[axis + 3], axis));
        *axes[axis] = range;
    }
    return m_extents;
}
