/*
 * Draws, merges and archives one segment as two points and a visible flag. Execute and MergeInto
 * pass hidden segments on too, together with the flag.
 */
#include "render/RenderSegment.h"

#include "foundation/GeometryArchive.h"
#include "framework/Archive.h"
#include "render/IRenderer.h"
#include "render/RenderOptimizer.h"

IMPLEMENT_SERIAL(XRenderSegment, IRenderCommand, VERSIONABLE_SCHEMA | 1)

XRenderSegment::XRenderSegment(const CPoint3* points, bool visible) noexcept
    : m_points{points[0], points[1]}, m_visible(visible)
{
}

void XRenderSegment::Serialize(CArchive& ar)
{
    // Both branches must keep the same order, as the record carries nothing that tells the values
    // apart.
    if (ar.IsStoring())
        ar << m_points[0] << m_points[1] << m_visible;
    else
        ar >> m_points[0] >> m_points[1] >> m_visible;
}

void XRenderSegment::Execute(IRenderer* pRenderer)
{
    pRenderer->DrawSegment(m_points, m_visible);
}

bool XRenderSegment::MergeInto(IRenderOptimizer* pOptimizer)
{
    return pOptimizer->AddSegment(m_points, m_visible);
}

void XRenderSegment::AddMergedSize(XMergedSize& size) const noexcept
{
    // A hidden segment adds nothing to the merged size.
    if (!m_visible)
        return;
    size.vertices += 2;
    size.indices += 2;
}
