/*
 * Replays recorded batch markers as the matching begin and end calls on the renderer. When
 * commands are merged, the markers report success and add nothing.
 */
#include "render/RenderBatchCommands.h"

#include "framework/Archive.h"
#include "render/IRenderer.h"

// Archives identify these objects by class name, so renaming a class makes earlier recordings
// unreadable.
IMPLEMENT_SERIAL(XRenderStartSegments, IRenderCommand, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(XRenderEndSegments, IRenderCommand, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(XRenderStartQuads, IRenderCommand, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(XRenderEndQuads, IRenderCommand, VERSIONABLE_SCHEMA | 1)

void XRenderStartSegments::Execute(IRenderer* pRenderer)
{
    pRenderer->BeginSegments();
}

// True tells the caller that the marker is dealt with; the optimizer is left untouched.
bool XRenderStartSegments::MergeInto(IRenderOptimizer* pOptimizer)
{
    return true;
}

void XRenderEndSegments::Execute(IRenderer* pRenderer)
{
    pRenderer->EndSegments();
}

bool XRenderEndSegments::MergeInto(IRenderOptimizer* pOptimizer)
{
    return true;
}

void XRenderStartQuads::Execute(IRenderer* pRenderer)
{
    pRenderer->BeginQuads();
}

bool XRenderStartQuads::MergeInto(IRenderOptimizer* pOptimizer)
{
    return true;
}

void XRenderEndQuads::Execute(IRenderer* pRenderer)
{
    pRenderer->EndQuads();
}

bool XRenderEndQuads::MergeInto(IRenderOptimizer* pOptimizer)
{
    return true;
}
