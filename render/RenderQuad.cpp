/*
 * Keeps four points, optional colours and derived normals, and hands them to the renderer or the
 * optimizer. The normals are not archived: the constructor and the loading half of Serialize both
 * compute them once the points are in place.
 */
#include "render/RenderQuad.h"

#include "foundation/GeometryArchive.h"
#include "framework/Archive.h"
#include "render/IRenderer.h"
#include "render/RenderOptimizer.h"
#include "render/VertexNormals.h"

#include <algorithm>

IMPLEMENT_SERIAL(XRenderQuad, IRenderCommand, VERSIONABLE_SCHEMA | 1)

XRenderQuad::XRenderQuad(const CPoint3* points, const double* colors) noexcept
    : m_hasColors(colors != nullptr)
{
    std::copy_n(points, 4, m_points);
    if (colors != nullptr)
        std::copy_n(colors, 12, m_colors);
    ComputeVertexNormals(m_points, m_normals, 4);
}

void XRenderQuad::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        for (const CPoint3& point : m_points)
            ar << point;
        // The flag precedes the colours so that loading knows whether twelve doubles follow.
        // Without them m_colors keeps its old content, which GetColors hides by returning null.
        ar << m_hasColors;
        if (m_hasColors)
        {
            for (double component : m_colors)
                ar << component;
        }
        return;
    }
    for (CPoint3& point : m_points)
        ar >> point;
    ar >> m_hasColors;
    if (m_hasColors)
    {
        for (double& component : m_colors)
            ar >> component;
    }
    ComputeVertexNormals(m_points, m_normals, 4);
}

void XRenderQuad::Execute(IRenderer* pRenderer)
{
    pRenderer->DrawQuadFull(m_points, m_normals, GetColors(), nullptr);
}

bool XRenderQuad::MergeInto(IRenderOptimizer* pOptimizer)
{
    return pOptimizer->AddQuad(m_points, GetColors(), m_normals);
}

void XRenderQuad::AddMergedSize(XMergedSize& size) const noexcept
{
    // Coloured quadrilaterals stay in the list.
    if (m_hasColors)
        return;
    size.vertices += 4;
    // Two triangles share the four corners, so 6 indices refer to 4 vertices.
    size.indices += 6;
    size.normalVertices += 4;
}
