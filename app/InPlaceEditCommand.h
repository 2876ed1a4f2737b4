#pragma once
// XInPlaceEditCommand: a note created (nothing replaced), changed (its text
// or box) or deleted (replaced by nothing) in the process-wide note list.
// Done, it owns the note it replaced; undone, the note it had put in place.

#include "app/AbstractInPlaceEditCommand.h"

class XInPlaceEditCommand : public XAbstractInPlaceEditCommand
{
    DECLARE_DYNAMIC(XInPlaceEditCommand)

public:
    // Without notes: the in-place annotation controller's reusable command.
    XInPlaceEditCommand();
    XInPlaceEditCommand(XInPlaceEditStub* pOld, XInPlaceEditStub* pNew, bool bOwnsNew,
                        bool bOwnsOld);

    // The old note leaves the list, the new one goes to its front. 4 when
    // already done, 2 when never prepared.
    [[nodiscard]] int Execute() override;
    // The new note leaves the list, the old one goes back to its front. 3
    // when not done.
    [[nodiscard]] int Undo() override;
    [[nodiscard]] XAbstractInPlaceEditCommand* Clone() const override;

    enum : int
    {
        resultNotPrepared = 2,
        resultNotDone = 3,
        resultAlreadyDone = 4,
    };
};
