#pragma once
// CUndoStack: the done and undone commands of a document, oldest first, and
// the texts of the Undo and Redo menu items that follow them. The undone
// commands are the last ones of the list; running a new command forgets
// them, and once the stack is full the oldest command drops out.

#include "app/UndoableCommand.h"
#include "framework/String.h"
#include "framework/TypedPtr.h"

class CUndoStack
{
public:
    // nDepth: the most commands kept, at least one.
    explicit CUndoStack(int nDepth);
    // Deletes every command.
    virtual ~CUndoStack();
    CUndoStack(const CUndoStack&) = delete;
    CUndoStack& operator=(const CUndoStack&) = delete;

    // Takes a command that has just run, and owns it from now on (also when
    // taking it fails). The undone commands are deleted first, and the
    // oldest command when the stack is full.
    virtual void Push(CUndoableCommand* pCommand);
    // Deletes a command that leaves the stack; null is ignored.
    virtual void DeleteCommand(CUndoableCommand* pCommand);

    [[nodiscard]] bool CanUndo() const noexcept;
    [[nodiscard]] bool CanRedo() const noexcept;
    // Undoes the newest done command; nothing when there is none.
    void Undo();
    // Runs the oldest undone command again and returns its result (0 when
    // there is nothing to redo). Only a command that succeeded counts as
    // done; one that failed stays undone.
    [[nodiscard]] int Redo();
    // Deletes every command.
    void Clear();

    [[nodiscard]] const CString& GetUndoText() const noexcept { return m_strUndoText; }
    [[nodiscard]] const CString& GetRedoText() const noexcept { return m_strRedoText; }

private:
    [[nodiscard]] CUndoableCommand* CommandAt(INT_PTR nIndex) const;
    void RebuildMenuTexts();

    // Owned: every command in the list is deleted when it leaves it.
    CTypedPtrList<CPtrList, CUndoableCommand*> m_commands{10};
    // How many commands at the tail are undone.
    int m_nUndone = 0;
    int m_nDepth;
    CString m_strUndoText;
    CString m_strRedoText;
};
