#pragma once
// XCacheObject: a recorded list of renderer calls that replays into any
// renderer, is stored in documents and is shared between model objects
// through RCXCacheObject handles. The first replay merges the recording once
// into runs of indexed geometry.

#include "framework/Object.h"
#include "framework/SchemaCache.h"
#include "render/CrcPtr.h"
#include "render/OptimizedCommandInfo.h"
#include "render/RenderCommandList.h"

#include <windows.h>

#include <memory>

class CPoint3;
class IRenderCommand;
class IRenderer;
class XCacheObjectRenderer;
class XRenderColor;

class XCacheObject : public CObject, public CSchemaCache
{
    DECLARE_SERIAL(XCacheObject)

public:
    static constexpr int kCurrentSchema = 3;

    // The archive makes objects without owner.
    explicit XCacheObject(XCacheObjectRenderer* pOwner = nullptr) noexcept;
    // Tells a remaining owner, which then drops the handle it keeps.
    ~XCacheObject() override;

    [[nodiscard]] XCacheObjectRenderer* GetOwner() const noexcept { return m_pOwner; }
    // True while the destructor runs, when the owner must not release the
    // object again.
    [[nodiscard]] bool IsBeingDeleted() const noexcept { return m_bBeingDeleted; }
    // Called by the owner before it drops its handle to the object.
    void DetachOwner() noexcept { m_pOwner = nullptr; }

    [[nodiscard]] bool HasCommands() const noexcept { return !m_commands.IsEmpty(); }
    // Appends at the end; the object owns the command from then on.
    void AppendCommand(std::unique_ptr<IRenderCommand> command)
    {
        m_commands.Append(std::move(command));
    }
    [[nodiscard]] const XRenderCommandList& GetCommands() const noexcept { return m_commands; }
    // The recorder folds a call into the last command or puts a command
    // holding both in its place.
    [[nodiscard]] IRenderCommand* GetLastCommand() const noexcept { return m_commands.GetLast(); }
    void ReplaceLastCommand(std::unique_ptr<IRenderCommand> command) noexcept
    {
        static_cast<void>(m_commands.ReplaceLast(std::move(command)));
    }

    // Merges the commands into runs once; the list is changed for good.
    void Optimize();
    [[nodiscard]] bool IsOptimized() const noexcept { return m_bOptimized; }
    // Replays every command on the renderer, merging first if not yet done.
    // Nothing happens without a renderer.
    void Render(IRenderer* pRenderer);

    // Null removes the override; replay then shows the recorded colours.
    void SetColorOverride(const COLORREF* pColor);
    [[nodiscard]] XRenderColor* GetColorOverride() const noexcept { return m_pColorOverride.get(); }
    [[nodiscard]] OptimizedCommandInfo* GetOptimizedTable() const noexcept
    {
        return m_optimizedTable.Get();
    }

    // Fills an empty object with count / 2 merged black line segments from
    // consecutive pairs of points.
    void BuildFromSegments(int count, const CPoint3* points);

    void Serialize(CArchive& ar) override;

private:
    friend class CacheObjectOptimizer;
    // The optimizer's finish, in steps that cannot fail: it takes the
    // recording out, moves the commands that keep their place into the merged
    // list, and commits that list with its table; the object is then
    // optimized. What is left of the recording goes with the optimizer.
    [[nodiscard]] XRenderCommandList::Commands TakeCommands() noexcept;
    void CommitMerge(XRenderCommandList::Commands&& commands, XOptimizedTableRef table) noexcept;

    XRenderCommandList m_commands;
    XCacheObjectRenderer* m_pOwner;
    bool m_bOptimized = false;
    bool m_bBeingDeleted = false;
    XOptimizedTableRef m_optimizedTable;
    std::unique_ptr<XRenderColor> m_pColorOverride;
};

// The handle through which model objects hold cache objects.
class RCXCacheObject : public Crc_ptr<XCacheObject>
{
public:
    // A new, empty cache object made for the renderer (or without owner).
    explicit RCXCacheObject(XCacheObjectRenderer* pRenderer = nullptr);
    RCXCacheObject(const RCXCacheObject& other) noexcept = default;
    RCXCacheObject(RCXCacheObject&& other) noexcept = default;
    RCXCacheObject& operator=(const RCXCacheObject& other) noexcept = default;
    ~RCXCacheObject() override;

    // Reads the handle's object from the archive. Handles read for one object
    // join one group, within an archive and across archives while the object
    // lives.
    void Read(CArchive& ar);
    void Write(CArchive& ar) const;

private:
    friend class CrcRegistry;
    friend class XCacheObjectRenderer;
    using Crc_ptr<XCacheObject>::Abandon;
};

CArchive& operator<<(CArchive& ar, const RCXCacheObject& handle);
CArchive& operator>>(CArchive& ar, RCXCacheObject& handle);
