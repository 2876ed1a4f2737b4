#pragma once
// IUndoableContainer: what holds an undo history and runs undoable commands
// through it (the document does). Callers go through this interface and
// never delete the container through it.

class CUndoableCommand;

class IUndoableContainer
{
public:
    // Runs the command and returns its result. On success (0) the container
    // keeps the command for undoing; otherwise it deletes it. Either way the
    // caller gives the command up.
    [[nodiscard]] virtual int Execute(CUndoableCommand* pCommand) = 0;
    // Undoes the newest done command.
    virtual void Undo() = 0;
    // Runs the oldest undone command again and returns its result.
    [[nodiscard]] virtual int Redo() = 0;
    [[nodiscard]] virtual bool CanUndo() const = 0;
    [[nodiscard]] virtual bool CanRedo() const = 0;
    // Deletes the whole history.
    virtual void ClearUndo() = 0;

protected:
    IUndoableContainer() = default;
    IUndoableContainer(const IUndoableContainer&) = default;
    IUndoableContainer& operator=(const IUndoableContainer&) = default;
    ~IUndoableContainer() = default;
};
