#include "app/AbstractInPlaceEditCommand.h"

#include "kstIO/InPlaceEditStub.h"

IMPLEMENT_DYNAMIC(XAbstractInPlaceEditCommand, CUndoableCommand)

XAbstractInPlaceEditCommand::XAbstractInPlaceEditCommand(UINT nNameID) : CUndoableCommand(nNameID)
{
    // Prepare is called by the concrete command's constructor, the last one
    // to run.
}

XAbstractInPlaceEditCommand::XAbstractInPlaceEditCommand(XInPlaceEditStub* pOld,
                                                         XInPlaceEditStub* pNew, bool bOwnsNew,
                                                         bool bOwnsOld, UINT nNameID)
    : CUndoableCommand(nNameID), m_pOld(pOld), m_pNew(pNew), m_bOwnsNew(bOwnsNew),
      m_bOwnsOld(bOwnsOld), m_bEmpty(false)
{
}

XAbstractInPlaceEditCommand::~XAbstractInPlaceEditCommand()
{
    XAbstractInPlaceEditCommand::Release();
}

XAbstractInPlaceEditCommand* XAbstractInPlaceEditCommand::Detach()
{
    XAbstractInPlaceEditCommand* pCopy = Clone();
    // The copy owns what this command owned: releasing here must not delete
    // those notes under it.
    m_bOwnsOld = false;
    m_bOwnsNew = false;
    Release();
    return pCopy;
}

void XAbstractInPlaceEditCommand::Release() noexcept
{
    // Old and new are different notes whenever both are owned; the check
    // keeps a note set as both from being deleted twice.
    if (m_bOwnsOld)
        delete m_pOld;
    if (m_bOwnsNew && !(m_bOwnsOld && m_pNew == m_pOld))
        delete m_pNew;
    m_pOld = nullptr;
    m_pNew = nullptr;
    m_bOwnsOld = false;
    m_bOwnsNew = false;
    m_bEmpty = true;
}

void XAbstractInPlaceEditCommand::SetOld(XInPlaceEditStub* pOld) noexcept
{
    m_pOld = pOld;
    m_bEmpty = false;
}

void XAbstractInPlaceEditCommand::SetNew(XInPlaceEditStub* pNew) noexcept
{
    m_pNew = pNew;
    m_bEmpty = false;
}
