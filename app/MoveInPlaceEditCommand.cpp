#include "app/MoveInPlaceEditCommand.h"

#include "app/InPlaceEditCommand.h"
#include "kstIO/InPlaceEditStub.h"
#include "resources/resource.h"

IMPLEMENT_DYNAMIC(XMoveInPlaceEditCommand, CUndoableCommand)

XMoveInPlaceEditCommand::XMoveInPlaceEditCommand(XInPlaceEditStub* pStub, const CMatrix& transform)
    : CUndoableCommand(IDS_NOTE_MOVE), m_pStub(pStub), m_mTransform(transform)
{
    m_mInverse.SetIdentity();
    if (m_pStub != nullptr && m_mTransform.Invert(m_mInverse))
        Prepare();
}

int XMoveInPlaceEditCommand::Execute()
{
    if (GetState() == stateDone)
        return XInPlaceEditCommand::resultAlreadyDone;
    if (GetState() == stateNotPrepared)
        return XInPlaceEditCommand::resultNotPrepared;
    m_pStub->Transform(m_mTransform);
    return CUndoableCommand::Execute();
}

int XMoveInPlaceEditCommand::Undo()
{
    if (GetState() != stateDone)
        return XInPlaceEditCommand::resultNotDone;
    m_pStub->Transform(m_mInverse);
    return CUndoableCommand::Undo();
}
