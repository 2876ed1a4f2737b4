#include "render/RenderTransformCommands.h"

#include "framework/Archive.h"
#include "render/IRenderer.h"

IMPLEMENT_SERIAL(XRenderTranslate, IRenderCommand, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(XRenderPushXform, IRenderCommand, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(XRenderPopXform, IRenderCommand, VERSIONABLE_SCHEMA | 1)

void XRenderTranslate::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_x << m_y << m_z;
    else
        ar >> m_x >> m_y >> m_z;
}

void XRenderTranslate::Execute(IRenderer* pRenderer)
{
    pRenderer->Translate(m_x, m_y, m_z);
}

void XRenderPushXform::Execute(IRenderer* pRenderer)
{
    pRenderer->PushMatrix();
}

void XRenderPopXform::Execute(IRenderer* pRenderer)
{
    pRenderer->PopMatrix();
}
