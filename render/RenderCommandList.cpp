/*
 * Keeps commands in call order, marks each one that enters as owned, and moves the list to and
 * from an archive. Storing asks the commands for their records. Loading appends one command per
 * record, so those read before a failure stay in the list.
 */
#include "render/RenderCommandList.h"

#include "framework/Archive.h"
#include "framework/Exception.h"
#include "render/RenderCommand.h"
#include "render/RenderRecordIO.h"

#include <new>
#include <utility>

namespace
{

// The smallest object record: its tag.
constexpr std::size_t kMinObjectRecordBytes = 2;

} // namespace

void XRenderCommandList::Append(std::unique_ptr<IRenderCommand> command)
{
    try
    {
        m_commands.push_back(std::move(command));
    }
    catch (const std::bad_alloc&)
    {
        AfxThrowMemoryException();
    }
    // Marked only once the list holds it; if push_back throws, the parameter still owns the
    // command and deletes it.
    m_commands.back()->SetHasOwner(true);
}

std::unique_ptr<IRenderCommand>
XRenderCommandList::ReplaceLast(std::unique_ptr<IRenderCommand> command) noexcept
{
    command->SetHasOwner(true);
    std::swap(m_commands.back(), command);
    return command;
}

XRenderCommandList::Commands XRenderCommandList::Replace(Commands&& commands) noexcept
{
    Commands old = std::move(m_commands);
    m_commands = std::move(commands);
    for (const std::unique_ptr<IRenderCommand>& command : m_commands)
        command->SetHasOwner(true);
    return old;
}

void XRenderCommandList::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        // Counts records, not commands: a plain command and one holding five calls are stored as
        // 6, and load as six commands.
        std::size_t records = 0;
        for (const std::unique_ptr<IRenderCommand>& command : m_commands)
            records += command->GetStoredRecordCount();
        ar.WriteCount(records);
        for (const std::unique_ptr<IRenderCommand>& command : m_commands)
            command->StoreRecords(ar);
        return;
    }
    for (std::size_t n = kst::render::ReadBoundedCount(ar, kMinObjectRecordBytes); n > 0; --n)
    {
        std::unique_ptr<IRenderCommand> command =
            kst::render::ReadUnownedCommand<IRenderCommand>(ar, RUNTIME_CLASS(IRenderCommand));
        if (command == nullptr)
            kst::render::ThrowMalformedRecord();
        Append(std::move(command));
    }
}
