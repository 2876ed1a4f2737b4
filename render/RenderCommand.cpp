/*
 * Supplies the defaults for a command that merges with nothing, ignores colour overrides and is
 * stored as itself.
 */
#include "render/RenderCommand.h"

#include "framework/Archive.h"

IMPLEMENT_DYNAMIC(IRenderCommand, CObject)

bool IRenderCommand::MergeInto(IRenderOptimizer* pOptimizer)
{
    return false;
}

IRenderCommand* IRenderCommand::ResolveOverride(XRenderColor* pOverride)
{
    return this;
}

void IRenderCommand::StoreRecords(CArchive& ar) const
{
    ar.WriteObject(this);
}
