#pragma once
// CUndoableCommand: a command that can be taken back, with the name that the
// Undo and Redo menu items show. A derived command overrides Execute and
// Undo, calls the base versions from them, and calls Prepare at the end of
// its constructor once it holds everything it needs to run.

#include "app/Command.h"
#include "foundation/ResourceRef.h"
#include "framework/String.h"

#include <windows.h>

class CUndoableCommand : public CCommand
{
    DECLARE_DYNAMIC(CUndoableCommand)

public:
    enum State : int
    {
        stateNotPrepared = 0, // constructed
        stateReady = 1,       // prepared or undone: it can run
        stateDone = 2,        // run: it can be undone
    };

    // Marks the command done.
    [[nodiscard]] int Execute() override;
    // Marks the command ready to run.
    virtual void Prepare();
    // Marks the command ready to run again.
    [[nodiscard]] virtual int Undo();

    [[nodiscard]] int GetState() const noexcept { return m_nState; }
    [[nodiscard]] bool IsPrepared() const noexcept { return m_bPrepared; }
    // The name from the string table, "Action" for a command without one.
    [[nodiscard]] const CString& GetDisplayName() const;

protected:
    // nNameID: the string of the display name; 0 for the generic name.
    explicit CUndoableCommand(UINT nNameID);

private:
    int m_nState = stateNotPrepared;
    bool m_bPrepared = false;
    // Loads its text on first use, hence mutable.
    mutable ResourceRef m_name;
};
