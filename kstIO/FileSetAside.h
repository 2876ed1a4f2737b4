#pragma once
// CFileSetAside: moves an existing file out of the way while another is
// written under its name, and puts it back when that fails, so that a failed
// Save As onto an existing document loses nothing.

#include "framework/String.h"

#include <windows.h>

class IFileStepHook;

class CFileSetAside
{
public:
    // Moves the file at lpszPath, when there is one, to a unique name formed
    // from "<path>XXXXXX" beside it. A file that cannot be moved stays where
    // it is, and then nothing is restored or removed later; GetStatus says
    // why. pHook, when given, is asked before each move and removal.
    explicit CFileSetAside(LPCSTR lpszPath, IFileStepHook* pHook = nullptr);
    // Restores the file unless Restore or Discard has been called.
    ~CFileSetAside();
    CFileSetAside(const CFileSetAside&) = delete;
    CFileSetAside& operator=(const CFileSetAside&) = delete;

    [[nodiscard]] bool IsSetAside() const noexcept { return !m_strTemporaryPath.IsEmpty(); }
    // Where the file waits; empty when it was not moved.
    [[nodiscard]] const CString& GetTemporaryPath() const noexcept { return m_strTemporaryPath; }
    // S_OK when the file was moved or there was none; else the status of the
    // failed move, as a storage status.
    [[nodiscard]] HRESULT GetStatus() const noexcept { return m_hrStatus; }

    // The writing failed: the file goes back under its own name, replacing
    // whatever the attempt left there. When it cannot, it stays under its
    // temporary name: it is never deleted.
    void Restore() noexcept;
    // The writing succeeded: the set-aside file is removed.
    void Discard() noexcept;
    // As Discard, with its status: on a failure the file is still set aside
    // and can be restored.
    [[nodiscard]] HRESULT Remove() noexcept;

private:
    CString m_strPath;
    CString m_strTemporaryPath;
    IFileStepHook* m_pHook;
    HRESULT m_hrStatus = S_OK;
};
