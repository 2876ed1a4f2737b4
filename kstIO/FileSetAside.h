#pragma once
// CFileSetAside: moves an existing file out of the way while another is
// written under its name, and puts it back when that fails, so that a failed
// Save As onto an existing document loses nothing.

#include "framework/String.h"

class CFileSetAside
{
public:
    // Moves the file at lpszPath, when there is one, to a unique name formed
    // from "<path>XXXXXX" beside it. A file that cannot be moved stays where
    // it is, and then nothing is restored or removed later.
    explicit CFileSetAside(LPCSTR lpszPath);
    // Restores the file unless Restore or Discard has been called.
    ~CFileSetAside();
    CFileSetAside(const CFileSetAside&) = delete;
    CFileSetAside& operator=(const CFileSetAside&) = delete;

    [[nodiscard]] bool IsSetAside() const noexcept { return !m_strTemporaryPath.IsEmpty(); }
    // Where the file waits; empty when it was not moved.
    [[nodiscard]] const CString& GetTemporaryPath() const noexcept { return m_strTemporaryPath; }

    // The writing failed: the file goes back under its own name, replacing
    // whatever the attempt left there.
    void Restore() noexcept;
    // The writing succeeded: the set-aside file is removed.
    void Discard() noexcept;

private:
    CString m_strPath;
    CString m_strTemporaryPath;
};
