#pragma once
// IRenderCommand: one recorded renderer call. Cache objects keep their
// recording as a list of commands, replay it by executing each command on a
// renderer, offer each to the optimizer before the first replay, and store the
// list in documents; every command class is a serializable class created by
// name when a document is read.

#include "framework/Object.h"

#include <cstddef>

class CArchive;
class IRenderer;
class IRenderOptimizer;
class XRenderColor;

// What merging commands adds to a merged table at most, so that the table's
// arrays are made once at their size.
struct XMergedSize
{
    std::size_t vertices = 0;
    std::size_t indices = 0;
    // Vertices that may carry a normal or texture coordinates.
    std::size_t normalVertices = 0;
    std::size_t texCoordVertices = 0;
};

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
    // Adds what merging the command would add to a merged table, at most.
    // Commands that are not merged add nothing.
    virtual void AddMergedSize(XMergedSize& size) const noexcept {}

    // The archive object records the command is stored as: one of its own,
    // or one per recorded call for a command that holds many calls together.
    [[nodiscard]] virtual std::size_t GetStoredRecordCount() const noexcept { return 1; }
    virtual void StoreRecords(CArchive& ar) const;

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
