#pragma once
// XAbstractInPlaceEditCommand: an undoable change that replaces one note of
// the process-wide note list by another (either may be none). It decides
// which of its two notes it owns, so that a note out of the list is deleted
// exactly once: by the command that holds it when the command goes.

#include "app/UndoableCommand.h"

#include <windows.h>

class XInPlaceEditStub;

class XAbstractInPlaceEditCommand : public CUndoableCommand
{
    DECLARE_DYNAMIC(XAbstractInPlaceEditCommand)

public:
    // Deletes the notes it owns.
    ~XAbstractInPlaceEditCommand() override;

    // A fresh copy that takes over this command's notes and their ownership;
    // this command is left empty.
    [[nodiscard]] virtual XAbstractInPlaceEditCommand* Detach();
    // Deletes the notes it owns and forgets both.
    virtual void Release() noexcept;
    // Set the note replaced and the one put in place; ownership stays.
    virtual void SetOld(XInPlaceEditStub* pOld) noexcept;
    virtual void SetNew(XInPlaceEditStub* pNew) noexcept;
    // A prepared, not done copy with the same notes and ownership.
    [[nodiscard]] virtual XAbstractInPlaceEditCommand* Clone() const = 0;

    [[nodiscard]] XInPlaceEditStub* GetOld() const noexcept { return m_pOld; }
    [[nodiscard]] XInPlaceEditStub* GetNew() const noexcept { return m_pNew; }
    [[nodiscard]] bool OwnsOld() const noexcept { return m_bOwnsOld; }
    [[nodiscard]] bool OwnsNew() const noexcept { return m_bOwnsNew; }
    [[nodiscard]] bool IsEmpty() const noexcept { return m_bEmpty; }

protected:
    // Without notes.
    explicit XAbstractInPlaceEditCommand(UINT nNameID);
    XAbstractInPlaceEditCommand(XInPlaceEditStub* pOld, XInPlaceEditStub* pNew, bool bOwnsNew,
                                bool bOwnsOld, UINT nNameID);

    XInPlaceEditStub* m_pOld = nullptr;
    XInPlaceEditStub* m_pNew = nullptr;
    bool m_bOwnsNew = false;
    bool m_bOwnsOld = false;
    bool m_bEmpty = true;
};
