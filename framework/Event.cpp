/*
 * Wraps kernel events and a scoped wait on them. A private member owns the handle, and m_hObject
 * mirrors it for the system calls. CSingleLock remembers whether its wait succeeded, and its
 * destructor gives back only what it acquired.
 */
#include "framework/Event.h"

void CSyncObject::SetHandle(HANDLE h) noexcept
{
    m_handle.reset(h);
    m_hObject = m_handle.get();
}

BOOL CSyncObject::Lock(DWORD dwTimeout)
{
    if (m_hObject == nullptr)
        return FALSE;
    const DWORD result = ::WaitForSingleObject(m_hObject, dwTimeout);
    // An abandoned mutex counts as acquired, since the wait then grants ownership.
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

CEvent::CEvent(BOOL bInitiallyOwn, BOOL bManualReset, LPCTSTR lpszName,
               LPSECURITY_ATTRIBUTES lpsaAttribute)
{
    // CreateEventA takes the manual-reset flag before the initial state, the reverse of this
    // constructor.
    SetHandle(::CreateEventA(lpsaAttribute, bManualReset, bInitiallyOwn, lpszName));
}

BOOL CEvent::SetEvent()
{
    return ::SetEvent(m_hObject);
}

BOOL CEvent::ResetEvent()
{
    return ::ResetEvent(m_hObject);
}

BOOL CEvent::PulseEvent()
{
    return ::PulseEvent(m_hObject);
}

CSingleLock::CSingleLock(CSyncObject* pObject, BOOL bInitialLock) : m_pObject(pObject)
{
    if (bInitialLock)
        (void)Lock();
}

CSingleLock::~CSingleLock()
{
    Unlock();
}

BOOL CSingleLock::Lock(DWORD dwTimeOut)
{
    if (m_pObject == nullptr)
        return FALSE;
    // A lock already held is not waited for again, so one Unlock undoes repeated calls.
    if (!m_bAcquired)
        m_bAcquired = m_pObject->Lock(dwTimeOut);
    return m_bAcquired;
}

BOOL CSingleLock::Unlock()
{
    if (m_bAcquired && m_pObject != nullptr)
        m_bAcquired = !m_pObject->Unlock();
    return !m_bAcquired;
}
