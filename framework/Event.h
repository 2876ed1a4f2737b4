#pragma once
// Synchronisation objects that threads wait on: CEvent, and CSingleLock,
// which holds one object for a scope. CSyncObject is what both share: the
// kernel handle, owned, and waiting on it.

#include "framework/Handles.h"

#include <windows.h>

class CSyncObject
{
public:
    CSyncObject(const CSyncObject&) = delete;
    CSyncObject& operator=(const CSyncObject&) = delete;
    virtual ~CSyncObject() = default;

    operator HANDLE() const noexcept { return m_hObject; }

    // Waits until the object is signalled, at most dwTimeout milliseconds;
    // TRUE when it was (an auto-reset event is then reset again).
    [[nodiscard]] virtual BOOL Lock(DWORD dwTimeout = INFINITE);
    virtual BOOL Unlock() = 0;

    // A read-only view of the handle this object owns; null when the system
    // could not make the object.
    HANDLE m_hObject = nullptr;

protected:
    CSyncObject() noexcept = default;
    void SetHandle(HANDLE h) noexcept;

private:
    kst::UniqueKernelHandle m_handle;
};

class CEvent : public CSyncObject
{
public:
    // bInitiallyOwn: signalled from the start. A manual-reset event stays
    // signalled until ResetEvent and releases every waiter; an auto-reset
    // one releases one waiter and resets itself. A name shares the event
    // with other processes.
    explicit CEvent(BOOL bInitiallyOwn = FALSE, BOOL bManualReset = FALSE,
                    LPCTSTR lpszName = nullptr, LPSECURITY_ATTRIBUTES lpsaAttribute = nullptr);

    BOOL SetEvent();
    BOOL ResetEvent();
    // Releases the waiters of the moment and resets the event.
    BOOL PulseEvent();
    // Events are not owned by a waiter: nothing to give back.
    BOOL Unlock() override { return TRUE; }
};

// Waits for one object and, for objects that have an owner, gives it back
// when it goes.
class CSingleLock
{
public:
    explicit CSingleLock(CSyncObject* pObject, BOOL bInitialLock = FALSE);
    ~CSingleLock();
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    [[nodiscard]] BOOL Lock(DWORD dwTimeOut = INFINITE);
    BOOL Unlock();
    [[nodiscard]] BOOL IsLocked() const noexcept { return m_bAcquired; }

private:
    CSyncObject* m_pObject;
    BOOL m_bAcquired = FALSE;
};
