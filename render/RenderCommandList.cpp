#include "render/RenderCommandList.h"

#include "framework/Archive.h"
#include "framework/Exception.h"
#include "render/RenderCommand.h"
#include "render/RenderRecordIO.h"

#include <new>

namespace
{

// The smallest object record: its tag.
constexpr std::size_t kMinObjectRecordBytes = 2;

} // namespace

void XRenderCommandList::Append(IRenderCommand* pCommand)
{
    try
    {
        m_commands.push_back(pCommand);
    }
    catch (const std::bad_alloc&)
    {
        delete pCommand;
        AfxThrowMemoryException();
    }
    pCommand->SetHasOwner(true);
}

void XRenderCommandList::DeleteAll() noexcept
{
    for (IRenderCommand* pCommand : m_commands)
        delete pCommand;
    m_commands.clear();
}

std::vector<IRenderCommand*>
XRenderCommandList::Replace(std::vector<IRenderCommand*>&& commands) noexcept
{
    std::vector<IRenderCommand*> old = std::move(m_commands);
    m_commands = std::move(commands);
    for (IRenderCommand* pCommand : m_commands)
        pCommand->SetHasOwner(true);
    return old;
}

void XRenderCommandList::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar.WriteCount(m_commands.size());
        for (const IRenderCommand* pCommand : m_commands)
            ar.WriteObject(pCommand);
        return;
    }
    for (std::size_t n = kst::render::ReadBoundedCount(ar, kMinObjectRecordBytes); n > 0; --n)
    {
        CObject* pObject = ar.ReadObject(RUNTIME_CLASS(IRenderCommand));
        auto* pCommand = static_cast<IRenderCommand*>(pObject);
        if (pCommand == nullptr || pCommand->HasOwner())
            kst::render::ThrowMalformedRecord();
        Append(pCommand);
    }
}
