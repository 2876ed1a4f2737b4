#include "render/RenderCommand.h"

IMPLEMENT_DYNAMIC(IRenderCommand, CObject)

bool IRenderCommand::MergeInto(IRenderOptimizer* pOptimizer)
{
    return false;
}

IRenderCommand* IRenderCommand::ResolveOverride(XRenderColor* pOverride)
{
    return this;
}
