#include "app/UndoableCommand.h"

#include "resources/resource.h"

IMPLEMENT_DYNAMIC(CUndoableCommand, CCommand)

CUndoableCommand::CUndoableCommand(UINT nNameID)
    : m_name(nNameID != 0 ? static_cast<WORD>(nNameID) : IDS_GENERIC_ACTION,
             ResourceRef::kindString)
{
}

int CUndoableCommand::Execute()
{
    m_nState = stateDone;
    return resultSuccess;
}

void CUndoableCommand::Prepare()
{
    m_nState = stateReady;
    m_bPrepared = true;
}

int CUndoableCommand::Undo()
{
    m_nState = stateReady;
    return resultSuccess;
}

const CString& CUndoableCommand::GetDisplayName() const
{
    return m_name.GetString();
}
