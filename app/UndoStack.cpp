#include "app/UndoStack.h"

#include "foundation/ResourceRef.h"
#include "framework/Exception.h"
#include "resources/resource.h"

#include <algorithm>
#include <memory>

namespace
{
// Menu texts of the string table; the descriptors load each text once.
ResourceRef& UndoFormat()
{
    static ResourceRef text(IDS_UNDO_FORMAT, ResourceRef::kindString);
    return text;
}
ResourceRef& RedoFormat()
{
    static ResourceRef text(IDS_REDO_FORMAT, ResourceRef::kindString);
    return text;
}
ResourceRef& NothingToRedo()
{
    static ResourceRef text(IDS_NOTHING_TO_REDO, ResourceRef::kindString);
    return text;
}
ResourceRef& NothingToUndo()
{
    static ResourceRef text(IDS_NOTHING_TO_UNDO, ResourceRef::kindString);
    return text;
}
} // namespace

CUndoStack::CUndoStack(int nDepth) : m_nDepth(std::max(nDepth, 1))
{
    RebuildMenuTexts();
}

CUndoStack::~CUndoStack()
{
    Clear();
}

void CUndoStack::Push(CUndoableCommand* pCommand)
{
    if (pCommand == nullptr)
        AfxThrowInvalidArgException();
    std::unique_ptr<CUndoableCommand> command(pCommand);

    for (; m_nUndone > 0; --m_nUndone)
        DeleteCommand(m_commands.RemoveTail());
    while (m_commands.GetCount() >= m_nDepth)
        DeleteCommand(m_commands.RemoveHead());

    m_commands.AddTail(command.get());
    command.release();
    RebuildMenuTexts();
}

void CUndoStack::DeleteCommand(CUndoableCommand* pCommand)
{
    delete pCommand;
}

bool CUndoStack::CanUndo() const noexcept
{
    return m_commands.GetCount() - m_nUndone > 0;
}

bool CUndoStack::CanRedo() const noexcept
{
    return m_nUndone > 0;
}

void CUndoStack::Undo()
{
    if (!CanUndo())
        return;
    // The stack moves on whatever the command reports.
    (void)CommandAt(m_commands.GetCount() - m_nUndone - 1)->Undo();
    ++m_nUndone;
    RebuildMenuTexts();
}

int CUndoStack::Redo()
{
    if (!CanRedo())
        return 0;
    const int result = CommandAt(m_commands.GetCount() - m_nUndone)->Execute();
    // A command that failed did not happen: it stays the next to redo, and
    // what it would have followed is not offered for undoing.
    if (result == CCommand::resultSuccess)
        --m_nUndone;
    RebuildMenuTexts();
    return result;
}

void CUndoStack::Clear()
{
    for (; m_nUndone > 0; --m_nUndone)
        DeleteCommand(m_commands.RemoveTail());
    while (!m_commands.IsEmpty())
        DeleteCommand(m_commands.RemoveHead());
    RebuildMenuTexts();
}

CUndoableCommand* CUndoStack::CommandAt(INT_PTR nIndex) const
{
    POSITION pos = m_commands.FindIndex(nIndex);
    if (pos == nullptr)
        AfxThrowInvalidArgException();
    return m_commands.GetAt(pos);
}

void CUndoStack::RebuildMenuTexts()
{
    if (CanUndo())
        m_strUndoText.Format(UndoFormat().GetString().GetString(),
                             CommandAt(m_commands.GetCount() - m_nUndone - 1)->GetDisplayName());
    else
        m_strUndoText = NothingToUndo().GetString();

    if (CanRedo())
        m_strRedoText.Format(RedoFormat().GetString().GetString(),
                             CommandAt(m_commands.GetCount() - m_nUndone)->GetDisplayName());
    else
        m_strRedoText = NothingToRedo().GetString();
}
