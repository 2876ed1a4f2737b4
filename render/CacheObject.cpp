/*
 * Keeps a list of render commands, merges it before the first replay and runs it on a renderer,
 * with an optional colour override resolved command by command. The merge is done by
 * CacheObjectOptimizer, which takes the list out and commits the new one together with its table.
 * Handles are grouped through CrcRegistry, so that handles read for the same object share one
 * count.
 */
#include "render/CacheObject.h"

#include "framework/Archive.h"
#include "render/CacheObjectOptimizer.h"
#include "render/CacheObjectRendererBase.h"
#include "render/CrcRegistry.h"
#include "render/RenderCommand.h"
#include "render/RenderRecordIO.h"
#include "render/RenderStateCommands.h"

// The number must match kCurrentSchema, the newest layout that Serialize reads.
IMPLEMENT_SERIAL(XCacheObject, CObject, VERSIONABLE_SCHEMA | 3)

XCacheObject::XCacheObject(XCacheObjectRenderer* pOwner) noexcept : m_pOwner(pOwner) {}

XCacheObject::~XCacheObject()
{
    // Set before the owner is called below, since ReleaseCacheObject may ask IsBeingDeleted.
    m_bBeingDeleted = true;
    // Whichever way the object goes, its address must not lead a handle read
    // later into the group that held it.
    CrcRegistry::GetInstance().Unregister(this);
    m_pColorOverride.reset();
    m_optimizedTable = XOptimizedTableRef();
    if (m_pOwner != nullptr)
        m_pOwner->ReleaseCacheObject(this);
    m_commands.DeleteAll();
}

void XCacheObject::Optimize()
{
    if (m_bOptimized)
        return;
    CacheObjectOptimizer::MergeCommands(*this);
}

XRenderCommandList::Commands XCacheObject::TakeCommands() noexcept
{
    // Leaves the object with an empty list until CommitMerge fills it again, so nothing that can
    // fail may come between the two.
    return m_commands.Replace(XRenderCommandList::Commands());
}

void XCacheObject::CommitMerge(XRenderCommandList::Commands&& commands,
                               XOptimizedTableRef table) noexcept
{
    static_cast<void>(m_commands.Replace(std::move(commands)));
    m_optimizedTable = std::move(table);
    m_bOptimized = true;
}

void XCacheObject::Render(IRenderer* pRenderer)
{
    if (pRenderer == nullptr)
        return;
    Optimize();
    XRenderColor* pOverride = m_pColorOverride.get();
    for (IRenderCommand* pCommand : m_commands)
        pCommand->ResolveOverride(pOverride)->Execute(pRenderer);
}

void XCacheObject::SetColorOverride(const COLORREF* pColor)
{
    if (pColor == nullptr)
    {
        m_pColorOverride.reset();
        return;
    }
    // The top byte is dropped before the comparison, so 0x020000FF counts as 0x0000FF.
    const COLORREF color = *pColor & 0xFFFFFF;
    if (m_pColorOverride != nullptr && m_pColorOverride->GetColorRef() == color)
        return;
    // The new colour is complete before it replaces the old one; if making it throws, the old
    // override stays.
    auto pOverride = std::make_unique<XRenderColor>(color);
    pOverride->SetHasOwner(true);
    m_pColorOverride = std::move(pOverride);
}

void XCacheObject::BuildFromSegments(int count, const CPoint3* points)
{
    m_commands.DeleteAll();
    // CommitMerge sets the flag again at the end of the build. If the build throws, the object is
    // left empty and not optimized.
    m_bOptimized = false;
    CacheObjectOptimizer::BuildFromSegments(*this, count, points);
}

void XCacheObject::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        m_commands.Serialize(ar);
        ar.WriteObject(m_pColorOverride.get());
        ar.WriteObject(m_optimizedTable.Get());
        ar << m_bOptimized;
        return;
    }
    const int schema = GetCheckedSchema(ar, 1, kCurrentSchema);

    // The order of reading must mirror the storing branch. Schema 1 has the commands alone, 2 adds
    // the override, 3 the table and the flag; an older object thus keeps its flag and, if new, is
    // merged at its first replay.
    m_commands.Serialize(ar);
    if (schema >= 2)
    {
        std::unique_ptr<XRenderColor> pOverride =
            kst::render::ReadUnownedCommand<XRenderColor>(ar, RUNTIME_CLASS(XRenderColor));
        if (pOverride != nullptr)
            pOverride->SetHasOwner(true);
        m_pColorOverride = std::move(pOverride);
    }
    if (schema >= 3)
    {
        m_optimizedTable = XOptimizedTableRef(
            static_cast<OptimizedCommandInfo*>(ar.ReadObject(RUNTIME_CLASS(OptimizedCommandInfo))));
        ar >> m_bOptimized;
    }
}

RCXCacheObject::RCXCacheObject(XCacheObjectRenderer* pRenderer)
    : Crc_ptr<XCacheObject>(new XCacheObject(pRenderer))
{
}

RCXCacheObject::~RCXCacheObject()
{
    // This runs before the base destructor gives up its share, so a count of 1 means the last
    // handle of the group.
    if (m_pObject != nullptr && GetRefCount() == 1)
        CrcRegistry::GetInstance().Unregister(m_pObject);
}

void RCXCacheObject::Read(CArchive& ar)
{
    // A handle that shares its object leaves the group first, so that only
    // its own object is replaced.
    if (GetRefCount() != 1)
        *this = RCXCacheObject();
    // The handle is emptied before the delete, so it holds no dangling pointer while the
    // destructor runs or if the read below throws.
    delete std::exchange(m_pObject, nullptr);

    m_pObject = static_cast<XCacheObject*>(ar.ReadObject(RUNTIME_CLASS(XCacheObject)));
    if (m_pObject == nullptr)
        return;
    CrcRegistry& registry = CrcRegistry::GetInstance();
    // An object met again in the archive comes back as the same pointer. Its handle must join the
    // registered group, as two separate counts would each delete the object; the first handle
    // registers itself.
    if (!registry.Lookup(m_pObject, *this))
        registry.Register(m_pObject, *this);
}

void RCXCacheObject::Write(CArchive& ar) const
{
    ar.WriteObject(m_pObject);
}

CArchive& operator<<(CArchive& ar, const RCXCacheObject& handle)
{
    handle.Write(ar);
    return ar;
}

CArchive& operator>>(CArchive& ar, RCXCacheObject& handle)
{
    handle.Read(ar);
    return ar;
}
