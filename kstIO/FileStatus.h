#pragma once
// The status of a failed file call in the storage's terms, so that moving or
// removing a document's file fails the way the storage functions do.

#include <windows.h>

// The thread's last error as a storage status: the storage codes mirror the
// system's file errors (STG_E_SHAREVIOLATION for a file in use,
// STG_E_ACCESSDENIED, STG_E_MEDIUMFULL, ...); E_FAIL when there is none.
[[nodiscard]] inline HRESULT LastFileStatus() noexcept
{
    const DWORD nError = ::GetLastError();
    if (nError == ERROR_SUCCESS)
        return E_FAIL;
    if (nError < 0x100)
        return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_STORAGE, nError);
    return HRESULT_FROM_WIN32(nError);
}
