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
#include "kstIO/FileStepHook.h"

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

    // A save that loses nothing: from BeginSave on, the stream operations
    // write into a copy of the document, made in a new file beside
    // strTargetPath, while the document's own file stays open, locked and
    // untouched. CommitSave then puts the copy in place (under the target's
    // name, an existing file there being set aside until the copy is open
    // there) and opens it as the document's storage; a target that names the
    // open file (in any letter case) is that file, replaced by its copy.
    // Until it succeeds nothing is changed on disk: a failure at any step
    // throws the COleException of its status, the copy is removed, a file
    // set aside is restored, and the storage is the document's own file
    // again. CancelSave, also run by destruction, abandons a staged save.
    void BeginSave(const CString& strTargetPath);
    void CommitSave();
    void CancelSave() noexcept;
    [[nodiscard]] bool IsSaveStaged() const noexcept { return !m_strStagedPath.IsEmpty(); }

    // Save As: from now on the storage, with everything it holds, lives in
    // the file at strNewPath; a save with nothing written. Naming the file
    // that already backs the storage (in any letter case) changes nothing.
    void SwitchToFile(const CString& strNewPath);

    // Where the steps of a save are reported; null (the program's case) for
    // none. The hook is not owned and must outlive its use.
    void SetStepHook(IFileStepHook* pHook) noexcept { m_pHook = pHook; }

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

    // The status of the step after asking the hook.
    [[nodiscard]] HRESULT BeforeStep(FileStep step, LPCWSTR lpszPath) const noexcept;
    // Puts the committed copy in place; on failure everything is as before.
    [[nodiscard]] HRESULT InstallStagedCopy() noexcept;
    // Forgets the staged save, the copy's file removed.
    void DropStagedCopy() noexcept;

    kst::ComRef<IStorage> m_rootStorage;
    // While a save is staged: the document's own storage, still open.
    kst::ComRef<IStorage> m_heldStorage;
    // While a save is staged: the copy's file, and the file it becomes.
    CStringW m_strStagedPath;
    CStringW m_strSaveTarget;
    bool m_bSaveOverOwnFile = false;
    // The file a save put the storage in; empty until then.
    CStringW m_strStorageFile;
    IFileStepHook* m_pHook = nullptr;
    int m_nFormatVersion = -1;
    CString m_strPath;
    int m_nMode;
    DWORD m_dwFlags;
};
