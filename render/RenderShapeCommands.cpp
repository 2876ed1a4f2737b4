/*
 * Archives and replays cylinders and circles by their parameters alone; the geometry is built by
 * the renderer at each Execute.
 */
#include "render/RenderShapeCommands.h"

#include "foundation/GeometryArchive.h"
#include "framework/Archive.h"
#include "render/IRenderer.h"

IMPLEMENT_SERIAL(XRenderCylinder, IRenderCommand, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(XRenderCircle, IRenderCommand, VERSIONABLE_SCHEMA | 1)

void XRenderCylinder::Serialize(CArchive& ar)
{
    // Slices and stacks are both integers, so exchanging them in one branch would still compile
    // but load them swapped. The circle's two points need the same care.
    if (ar.IsStoring())
        ar << m_start << m_end << m_radius << m_slices << m_stacks;
    else
        ar >> m_start >> m_end >> m_radius >> m_slices >> m_stacks;
}

void XRenderCylinder::Execute(IRenderer* pRenderer)
{
    pRenderer->DrawCylinder(m_start, m_end, m_radius, m_slices, m_stacks);
}

void XRenderCircle::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_center << m_axisPoint << m_radius << m_slices << m_filled;
    else
        ar >> m_center >> m_axisPoint >> m_radius >> m_slices >> m_filled;
}

void XRenderCircle::Execute(IRenderer* pRenderer)
{
    pRenderer->DrawCircle(m_center, m_axisPoint, m_radius, m_slices, m_filled);
}
