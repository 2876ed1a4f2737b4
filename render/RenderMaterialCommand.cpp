/*
 * Replays a recorded material: the command's own copy is written and read through the material
 * record functions, set on the renderer, or offered to the optimizer.
 */
#include "render/RenderMaterialCommand.h"

#include "framework/Archive.h"
#include "render/IRenderer.h"
#include "render/RenderMaterialArchive.h"
#include "render/RenderOptimizer.h"
#include "render/RenderStateCommands.h"

IMPLEMENT_SERIAL(XRenderMaterialCommand, IRenderCommand, VERSIONABLE_SCHEMA | 1)

void XRenderMaterialCommand::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        WriteRenderMaterial(ar, m_material);
    else
        ReadRenderMaterial(ar, m_material);
}

void XRenderMaterialCommand::Execute(IRenderer* pRenderer)
{
    pRenderer->SetMaterial(&m_material);
}

bool XRenderMaterialCommand::MergeInto(IRenderOptimizer* pOptimizer)
{
    // SetMaterial reports a change while MergeInto reports absorption, so the result is inverted.
    return !pOptimizer->SetMaterial(m_material);
}

IRenderCommand* XRenderMaterialCommand::ResolveOverride(XRenderColor* pOverride)
{
    if (pOverride == nullptr)
        return this;
    // This writes into the caller's override object, which keeps the alpha after the call.
    pOverride->SetAlpha(m_material.GetAlpha());
    return pOverride;
}
