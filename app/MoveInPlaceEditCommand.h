#pragma once
// XMoveInPlaceEditCommand: a note moved or turned by a transform; undoing
// applies the inverse. The note stays in the list and is not the command's.

#include "app/UndoableCommand.h"
#include "foundation/Matrix.h"

class XInPlaceEditStub;

class XMoveInPlaceEditCommand : public CUndoableCommand
{
    DECLARE_DYNAMIC(XMoveInPlaceEditCommand)

public:
    // A transform that cannot be inverted leaves the command unprepared, so
    // that it never runs: it could not be taken back.
    XMoveInPlaceEditCommand(XInPlaceEditStub* pStub, const CMatrix& transform);

    // 4 when already done, 2 when never prepared.
    [[nodiscard]] int Execute() override;
    // 3 when not done.
    [[nodiscard]] int Undo() override;

    [[nodiscard]] XInPlaceEditStub* GetStub() const noexcept { return m_pStub; }
    [[nodiscard]] const CMatrix& GetTransform() const noexcept { return m_mTransform; }
    [[nodiscard]] const CMatrix& GetInverse() const noexcept { return m_mInverse; }

private:
    XInPlaceEditStub* m_pStub;
    CMatrix m_mTransform;
    CMatrix m_mInverse;
};
