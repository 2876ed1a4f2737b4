#include "kstIO/CompoundFile.h"

#include "framework/Handles.h"
#include "kstIO/CompoundFileStructure.h"
#include "kstIO/FileSetAside.h"
#include "kstIO/FileStatus.h"
#include "kstIO/FormatVersion.h"

#include <memory>
#include <stdlib.h>

namespace
{

CStringW FullPath(LPCWSTR lpszPath)
{
    const DWORD nNeeded = ::GetFullPathNameW(lpszPath, 0, nullptr, nullptr);
    if (nNeeded == 0)
        return CStringW(lpszPath);
    CStringW full;
    const DWORD n =
        ::GetFullPathNameW(lpszPath, nNeeded, full.GetBuffer(static_cast<int>(nNeeded)), nullptr);
    full.ReleaseBuffer(n > 0 && n < nNeeded ? static_cast<int>(n) : 0);
    return full.IsEmpty() ? CStringW(lpszPath) : full;
}

// A free name beside the file: the path followed by six characters that make
// it unique. Empty when there is none.
CStringW NameBeside(const CStringW& path)
{
    CStringW name;
    name.Format(L"%lsXXXXXX", path.GetString());
    const int nLength = name.GetLength();
    const errno_t error = _wmktemp_s(name.GetBuffer(nLength), static_cast<size_t>(nLength) + 1);
    name.ReleaseBuffer(nLength);
    return error == 0 ? name : CStringW();
}

} // namespace

CCompoundFile::CCompoundFile(const CString& strPath, int nMode, DWORD dwFlags)
    : m_strPath(strPath), m_nMode(nMode), m_dwFlags(dwFlags)
{
    if (m_dwFlags == kDefaultFlags)
        m_dwFlags = m_nMode == modeOpen ? kDefaultOpenFlags : kDefaultCreateFlags;
}

CCompoundFile::CCompoundFile(kst::ComRef<IStorage> storage, const CString& strPath, DWORD dwFlags)
    : m_rootStorage(std::move(storage)), m_strPath(strPath), m_nMode(modeOpen), m_dwFlags(dwFlags)
{
    if (m_rootStorage)
        m_nFormatVersion = ProbeStorageVersion(m_rootStorage.get()).version;
}

CCompoundFile::~CCompoundFile()
{
    CancelSave();
}

void CCompoundFile::Close()
{
    // The base holds nothing besides the root storage.
}

IStorage* CCompoundFile::GetRootStorage()
{
    if (m_rootStorage || m_strPath.IsEmpty())
        return m_rootStorage.get();

    // After a save the storage may live in another file than the one given
    // at construction.
    const CStringW path = m_strStorageFile.IsEmpty() ? CStringW(m_strPath) : m_strStorageFile;
    kst::ComRef<IStorage> storage;
    if (m_nMode == modeOpen)
    {
        // A document from outside may hold chains that the storage would
        // follow for ever; those are refused as a corrupt file first.
        AfxCheckError(CheckCompoundFileStructure(path.GetString()));
        AfxCheckError(
            ::StgOpenStorage(path.GetString(), nullptr, m_dwFlags, nullptr, 0, storage.put()));
        m_rootStorage = std::move(storage);
        m_nFormatVersion = ProbeStorageVersion(m_rootStorage.get()).version;
    }
    else
    {
        AfxCheckError(::StgCreateDocfile(path.GetString(), m_dwFlags, 0, storage.put()));
        AfxCheckError(storage->SetClass(FormatVersionClassId(kCurrentFormatVersion)));
        m_rootStorage = std::move(storage);
        m_nFormatVersion = kCurrentFormatVersion;
    }
    return m_rootStorage.get();
}

int CCompoundFile::ProbeFormatVersion()
{
    if (m_nFormatVersion == -1)
    {
        IStorage* pStorage = GetRootStorage();
        if (pStorage != nullptr && m_nFormatVersion == -1)
            m_nFormatVersion = ProbeStorageVersion(pStorage).version;
    }
    return m_nFormatVersion;
}

CStringW CCompoundFile::StorageFilePath() const
{
    STATSTG stat{};
    if (m_rootStorage && SUCCEEDED(m_rootStorage->Stat(&stat, STATFLAG_DEFAULT)))
    {
        const kst::UniqueCoTaskMem<OLECHAR> name(stat.pwcsName);
        if (name)
            return CStringW(name.get());
    }
    return CStringW(m_strPath);
}

HRESULT CCompoundFile::BeforeStep(FileStep step, LPCWSTR lpszPath) const noexcept
{
    return m_pHook != nullptr ? m_pHook->BeforeStep(step, lpszPath) : S_OK;
}

void CCompoundFile::BeginSave(const CString& strTargetPath)
{
    if (IsSaveStaged())
        AfxThrowOleException(E_UNEXPECTED);
    if (strTargetPath.IsEmpty())
        AfxThrowOleException(STG_E_INVALIDNAME);
    IStorage* pRoot = GetRootStorage();
    if (pRoot == nullptr)
        AfxThrowOleException(E_UNEXPECTED);
    const CStringW ownPath = StorageFilePath();
    const bool bOwnFile = IsSameFile(ownPath.GetString(), CStringW(strTargetPath).GetString());
    // The open file is replaced under the name it has.
    const CStringW target = bOwnFile ? ownPath : CStringW(strTargetPath);
    const CStringW staged = NameBeside(target);
    if (staged.IsEmpty())
        AfxThrowOleException(STG_E_TOOMANYOPENFILES);

    // The copy is made in the target's folder, so that putting it in place
    // is a rename within one volume.
    kst::ComRef<IStorage> copy;
    HRESULT hr = BeforeStep(FileStep::createCopy, staged.GetString());
    if (SUCCEEDED(hr))
        hr = ::StgCreateDocfile(staged.GetString(),
                                STGM_FAILIFTHERE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                copy.put());
    // A failed creation made nothing of ours to remove.
    AfxCheckError(hr);
    hr = BeforeStep(FileStep::copyStorage, staged.GetString());
    if (SUCCEEDED(hr))
        hr = pRoot->CopyTo(0, nullptr, nullptr, copy.get());
    // The class id marks the format version.
    STATSTG stat{};
    if (SUCCEEDED(hr))
        hr = BeforeStep(FileStep::setClass, staged.GetString());
    if (SUCCEEDED(hr))
        hr = pRoot->Stat(&stat, STATFLAG_NONAME);
    if (SUCCEEDED(hr))
        hr = copy->SetClass(stat.clsid);
    if (FAILED(hr))
    {
        copy.reset();
        (void)::DeleteFileW(staged.GetString());
        AfxThrowOleException(hr);
    }

    m_heldStorage = std::move(m_rootStorage);
    m_rootStorage = m_pHook != nullptr ? m_pHook->Writing(std::move(copy)) : std::move(copy);
    m_strStagedPath = staged;
    m_strSaveTarget = target;
    m_bSaveOverOwnFile = bOwnFile;
}

void CCompoundFile::CommitSave()
{
    if (!IsSaveStaged() || !m_rootStorage)
        AfxThrowOleException(E_UNEXPECTED);
    HRESULT hr = m_rootStorage->Commit(STGC_DEFAULT);
    // The copy is complete once it is closed.
    m_rootStorage.reset();
    if (SUCCEEDED(hr))
        hr = BeforeStep(FileStep::closeFile, m_strStagedPath.GetString());
    if (SUCCEEDED(hr))
    {
        Close();
        hr = InstallStagedCopy();
    }
    if (FAILED(hr))
    {
        DropStagedCopy();
        AfxThrowOleException(hr);
    }
}

HRESULT CCompoundFile::InstallStagedCopy() noexcept
{
    const DWORD dwOpenFlags = m_dwFlags & ~STGM_CREATE;
    // An open file cannot be renamed or replaced: the document's own file
    // is let go for the moment of the exchange. A Save As keeps it open,
    // locked, until the new file is.
    if (m_bSaveOverOwnFile)
        m_heldStorage.reset();

    HRESULT hr = S_OK;
    bool bMoved = false;
    kst::ComRef<IStorage> saved;
    {
        // An existing file of that name waits under a temporary name until
        // the copy is open in its place. When it cannot be moved away the
        // save stops: nothing would bring it back if a later step failed.
        CFileSetAside aside(CString(m_strSaveTarget).GetString(), m_pHook);
        hr = aside.GetStatus();
        if (SUCCEEDED(hr))
            hr = BeforeStep(FileStep::moveCopyIntoPlace, m_strSaveTarget.GetString());
        if (SUCCEEDED(hr))
        {
            if (::MoveFileW(m_strStagedPath.GetString(), m_strSaveTarget.GetString()))
                bMoved = true;
            else
                hr = LastFileStatus();
        }
        if (SUCCEEDED(hr))
            hr = BeforeStep(FileStep::openSaved, m_strSaveTarget.GetString());
        if (SUCCEEDED(hr))
            hr = ::StgOpenStorage(m_strSaveTarget.GetString(), nullptr, dwOpenFlags, nullptr, 0,
                                  saved.put());
        if (SUCCEEDED(hr))
            hr = aside.Remove();
        if (FAILED(hr))
        {
            saved.reset();
            if (bMoved && !aside.IsSetAside())
                (void)::DeleteFileW(m_strSaveTarget.GetString());
            // Puts the previous file back over the copy.
            aside.Restore();
        }
    }
    if (FAILED(hr))
    {
        if (bMoved)
            m_strStagedPath.Empty(); // the copy is gone with the restore
        if (m_bSaveOverOwnFile)
        {
            // Under its lock again. Should even that fail, the next stream
            // operation tries to open the file once more.
            if (SUCCEEDED(BeforeStep(FileStep::reopenOriginal, m_strSaveTarget.GetString())))
                (void)::StgOpenStorage(m_strSaveTarget.GetString(), nullptr, dwOpenFlags, nullptr,
                                       0, m_heldStorage.put());
        }
        return hr;
    }
    // The old file is let go only now.
    m_heldStorage.reset();
    m_rootStorage = std::move(saved);
    m_strStorageFile = m_strSaveTarget;
    m_strStagedPath.Empty();
    m_strSaveTarget.Empty();
    m_bSaveOverOwnFile = false;
    return S_OK;
}

void CCompoundFile::DropStagedCopy() noexcept
{
    m_rootStorage.reset();
    if (!m_strStagedPath.IsEmpty())
        (void)::DeleteFileW(m_strStagedPath.GetString());
    m_rootStorage = std::move(m_heldStorage);
    m_strStagedPath.Empty();
    m_strSaveTarget.Empty();
    m_bSaveOverOwnFile = false;
}

void CCompoundFile::CancelSave() noexcept
{
    if (IsSaveStaged())
        DropStagedCopy();
}

void CCompoundFile::SwitchToFile(const CString& strNewPath)
{
    if (strNewPath.IsEmpty())
        AfxThrowOleException(STG_E_INVALIDNAME);
    IStorage* pRoot = GetRootStorage();
    if (pRoot == nullptr)
        AfxThrowOleException(E_UNEXPECTED);
    if (IsSameFile(StorageFilePath().GetString(), CStringW(strNewPath).GetString()))
        return;
    BeginSave(strNewPath);
    CommitSave();
}

bool CCompoundFile::SwallowMissingStream(CException* e, BOOL bLoading) noexcept
{
    if (!bLoading || e == nullptr || !e->IsKindOf(RUNTIME_CLASS(COleException)) ||
        static_cast<const COleException*>(e)->m_sc != STG_E_FILENOTFOUND)
        return false;
    e->Delete();
    return true;
}

bool CCompoundFile::IsSameFile(LPCWSTR lpszPath1, LPCWSTR lpszPath2)
{
    if (lpszPath1 == nullptr || lpszPath2 == nullptr)
        return false;
    const CStringW full1 = FullPath(lpszPath1);
    const CStringW full2 = FullPath(lpszPath2);
    return ::CompareStringOrdinal(full1.GetString(), full1.GetLength(), full2.GetString(),
                                  full2.GetLength(), TRUE) == CSTR_EQUAL;
}
