#pragma once
// CCompoundFile: a document's OLE compound file. It opens (or creates) the
// root storage on first use and keeps it, and with it the file's lock, until
// it is destroyed; it knows the file's format version and carries out Save As
// by switching the open storage to another file. Subclasses read and write
// the named streams.
//
// Failures of the storage functions are COleException* carrying the status
// code: for example STG_E_FILENOTFOUND for a missing file,
// STG_E_FILEALREADYEXISTS for one that is not a compound file,
// STG_E_SHAREVIOLATION for one held open elsewhere and STG_E_ACCESSDENIED for
// one that may not be written.

#include "framework/Exception.h"
#include "framework/Handles.h"
#include "framework/String.h"

#include <objidl.h>
#include <windows.h>

class CCompoundFile
{
public:
    enum Mode : int
    {
        modeCreate = 0, // any value but modeOpen creates
        modeOpen = 1,
    };
    // Stands for the default storage flags of the mode.
    static constexpr DWORD kDefaultFlags = static_cast<DWORD>(-1);
    // Open: read with writers denied. Create: read and write, exclusive,
    // replacing any file of that name.
    static constexpr DWORD kDefaultOpenFlags = STGM_SHARE_DENY_WRITE;
    static constexpr DWORD kDefaultCreateFlags =
        STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

    // Nothing is opened yet; dwFlags are the STGM_ flags for the storage.
    CCompoundFile(const CString& strPath, int nMode, DWORD dwFlags = kDefaultFlags);
    // Works on a root storage the caller has already opened (a compound file
    // in memory, for example) as if this object had opened it in open mode:
    // the format version is probed from it at once. strPath is the name that
    // messages give the file.
    CCompoundFile(kst::ComRef<IStorage> storage, const CString& strPath,
                  DWORD dwFlags = kDefaultOpenFlags);
    // Releases the root storage and with it the file.
    virtual ~CCompoundFile();
    CCompoundFile(const CCompoundFile&) = delete;
    CCompoundFile& operator=(const CCompoundFile&) = delete;

    // Releases any interface held besides the root storage; called before the
    // storage is switched to another file.
    virtual void Close();

    // The root storage, still owned by the file object; opened on the first
    // call (which in open mode also sets the format version from the probe,
    // and in create mode marks the new storage as the current version). Null
    // for an empty path. A switch to another file can replace the storage, so
    // the pointer is not kept across SwitchToFile.
    [[nodiscard]] IStorage* GetRootStorage();

    // -1 until known.
    [[nodiscard]] int GetFormatVersion() const noexcept { return m_nFormatVersion; }
    void SetFormatVersion(int nVersion) noexcept { m_nFormatVersion = nVersion; }
    // The format version, probed from the storage (opened if needed) while it
    // is still unknown.
    [[nodiscard]] int ProbeFormatVersion();

    // The file given at construction, which a switch does not change.
    [[nodiscard]] const CString& GetPath() const noexcept { return m_strPath; }
    [[nodiscard]] int GetMode() const noexcept { return m_nMode; }
    [[nodiscard]] DWORD GetStorageFlags() const noexcept { return m_dwFlags; }

    // Save As: from now on the storage, with everything it holds, lives in
    // the file at strNewPath. An existing file there is set aside while the
    // storage is copied and restored when that fails. Naming the file that
    // already backs the storage (in any letter case) changes nothing. Where
    // the storage cannot switch itself (IRootStorage is missing), it is copied
    // into the new file, which is then opened with the same flags in its
    // place. Failures throw the COleException of their status code and leave
    // the storage on its old file.
    void SwitchToFile(const CString& strNewPath);

    // The rule for an optional stream: a COleException of STG_E_FILENOTFOUND
    // while reading is deleted and TRUE returned (the stream is simply not
    // there); anything else, and anything while writing, is left to the
    // caller to throw on.
    [[nodiscard]] static bool SwallowMissingStream(CException* e, BOOL bLoading) noexcept;

    // TRUE when the two names are the same file as the file system sees it:
    // the same full path in any letter case.
    [[nodiscard]] static bool IsSameFile(LPCWSTR lpszPath1, LPCWSTR lpszPath2);

private:
    // The file that now backs the open storage.
    [[nodiscard]] CStringW StorageFilePath() const;

    kst::ComRef<IStorage> m_rootStorage;
    int m_nFormatVersion = -1;
    CString m_strPath;
    int m_nMode;
    DWORD m_dwFlags;
};
