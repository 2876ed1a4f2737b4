#pragma once
// IRenderCommand: one recorded renderer call. Cache objects keep their
// recording as a list of commands, replay it by executing each command on a
// renderer, offer each to the optimizer before the first replay, and store the
// list in documents; every command class is a serializable class created by
// name when a document is read.

#include "framework/Object.h"

class IRenderer;
class IRenderOptimizer;
class XRenderColor;

class IRenderCommand : public CObject
{
    DECLARE_DYNAMIC(IRenderCommand)

public:
    // Performs the recorded call on the renderer.
    virtual void Execute(IRenderer* pRenderer) = 0;
    // Offers the command to the optimizer; true when the optimizer absorbed it,
    // so that it leaves the command list.
    virtual bool MergeInto(IRenderOptimizer* pOptimizer);
    // The command to execute in this one's place while the cache object has a
    // colour override (null for none).
    virtual IRenderCommand* ResolveOverride(XRenderColor* pOverride);

    // Commands have nothing to check or describe.
    void AssertValid() const override {}
    void Dump(CDumpContext& dc) const override {}

    // A command belongs to at most one command list (or one override slot),
    // which deletes it. A stored file could name one command object twice;
    // the reader refuses the second use instead of deleting it twice.
    [[nodiscard]] bool HasOwner() const noexcept { return m_bHasOwner; }
    void SetHasOwner(bool bHasOwner) noexcept { m_bHasOwner = bHasOwner; }

protected:
    IRenderCommand() = default;

private:
    bool m_bHasOwner = false;
};
