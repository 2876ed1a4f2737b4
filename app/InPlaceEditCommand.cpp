#include "app/InPlaceEditCommand.h"

#include "kstIO/InPlaceEditStubManager.h"
#include "resources/resource.h"

IMPLEMENT_DYNAMIC(XInPlaceEditCommand, XAbstractInPlaceEditCommand)

XInPlaceEditCommand::XInPlaceEditCommand() : XAbstractInPlaceEditCommand(IDS_NOTE_ACTION)
{
    Prepare();
}

XInPlaceEditCommand::XInPlaceEditCommand(XInPlaceEditStub* pOld, XInPlaceEditStub* pNew,
                                         bool bOwnsNew, bool bOwnsOld)
    : XAbstractInPlaceEditCommand(pOld, pNew, bOwnsNew, bOwnsOld, IDS_NOTE_ACTION)
{
    Prepare();
}

int XInPlaceEditCommand::Execute()
{
    if (GetState() == stateDone)
        return resultAlreadyDone;
    if (GetState() == stateNotPrepared)
        return resultNotPrepared;
    XInPlaceEditStubManager& notes = XInPlaceEditStubManager::GetInstance();
    m_bOwnsOld = true;
    if (m_pOld != nullptr)
        notes.Remove(m_pOld);
    m_bOwnsNew = false;
    if (m_pNew != nullptr)
        notes.Add(m_pNew);
    return CUndoableCommand::Execute();
}

int XInPlaceEditCommand::Undo()
{
    if (GetState() != stateDone)
        return resultNotDone;
    XInPlaceEditStubManager& notes = XInPlaceEditStubManager::GetInstance();
    m_bOwnsNew = true;
    if (m_pNew != nullptr)
        notes.Remove(m_pNew);
    m_bOwnsOld = false;
    if (m_pOld != nullptr)
        notes.Add(m_pOld);
    return CUndoableCommand::Undo();
}

XAbstractInPlaceEditCommand* XInPlaceEditCommand::Clone() const
{
    return new XInPlaceEditCommand(m_pOld, m_pNew, m_bOwnsNew, m_bOwnsOld);
}
