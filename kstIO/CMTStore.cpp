#include "kstIO/CMTStore.h"

#include "framework/Archive.h"
#include "framework/Exception.h"

IMPLEMENT_SERIAL(XCMTStore, CObject, 1)

XCMTStore::XCMTStore() = default;

XCMTStore::~XCMTStore() = default;

void XCMTStore::ComputeExtremeVertices()
{
    const INT_PTR vertexCount = m_mesh.m_Vertices.GetSize() / 3;
    const auto coordinate = [&](int vertex, int axis) -> float
    {
        if (vertex < 0 || vertex >= vertexCount)
            AfxThrowInvalidArgException();
        return m_mesh.m_Vertices[static_cast<INT_PTR>(vertex) * 3 + axis];
    };
    const auto take = [&](UINT index)
    {
        if (index > static_cast<UINT>(INT_MAX))
            AfxThrowInvalidArgException();
        const int vertex = static_cast<int>(index);
        if (m_extremeVertices[0] == -1)
        {
            static_cast<void>(coordinate(vertex, 0));
            m_extremeVertices.fill(vertex);
            return;
        }
        for (int axis = 0; axis < 3; ++axis)
        {
            const float value = coordinate(vertex, axis);
            if (value < coordinate(m_extremeVertices[axis], axis))
                m_extremeVertices[axis] = vertex;
            if (value > coordinate(m_extremeVertices[axis + 3], axis))
                m_extremeVertices[axis + 3] = vertex;
        }
    };
    for (const CUIntArray* list : {&m_mesh.m_PointIndices, &m_mesh.m_LineIndices,
                                   &m_mesh.m_TriangleIndices, &m_mesh.m_QuadIndices})
        for (INT_PTR i = 0; i < list->GetSize(); ++i)
            take((*list)[i]);
}

void XCMTStore::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ComputeExtremeVertices();
        ar << m_strName;
        ar << m_mesh.GetVertexCount();
        for (int vertex : m_extremeVertices)
            ar << vertex;
        ar << m_mesh.GetFurtherValue(0) << m_mesh.GetFurtherValue(1);
    }
    else
    {
        int vertexCount = 0;
        int further[2] = {};
        ar >> m_strName;
        ar >> vertexCount;
        for (int& vertex : m_extremeVertices)
            ar >> vertex;
        ar >> further[0] >> further[1];
        m_mesh.SetFurtherValue(0, further[0]);
        m_mesh.SetFurtherValue(1, further[1]);
    }
    m_mesh.m_Vertices.Serialize(ar);
    m_mesh.m_Normals.Serialize(ar);
    if (ar.IsStoring())
        ar << m_nFirstFlag << m_nSecondFlag;
    else
        ar >> m_nFirstFlag >> m_nSecondFlag;
    m_mesh.m_TexCoords.Serialize(ar);
    m_firstIntegers.Serialize(ar);
    m_firstStrings.Serialize(ar);
    m_secondIntegers.Serialize(ar);
    m_secondStrings.Serialize(ar);
    m_mesh.m_CSPlanes.Serialize(ar);
    m_mesh.m_CSPlanesTV.Serialize(ar);
    m_mesh.m_EPlanes.Serialize(ar);
    m_mesh.m_EPlanesTV.Serialize(ar);
    m_mesh.m_Scalars.Serialize(ar);
    m_mesh.m_ScalarsTV.Serialize(ar);
    m_mesh.m_SideMasks.Serialize(ar);
    m_mesh.m_FixedMasks.Serialize(ar);
    m_mesh.m_PointIndices.Serialize(ar);
    m_mesh.m_LineIndices.Serialize(ar);
    m_mesh.m_TriangleIndices.Serialize(ar);
    m_mesh.m_QuadIndices.Serialize(ar);
    m_mesh.m_VertexRanges.Serialize(ar);
    // The vertex count follows the masks read, whatever the record said.
    if (ar.IsLoading())
        m_mesh.UpdateVertexCount();
}
