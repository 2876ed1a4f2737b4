#include "kstIO/CompoundFile.h"

#include "framework/Handles.h"
#include "kstIO/CompoundFileStructure.h"
#include "kstIO/FileSetAside.h"
#include "kstIO/FormatVersion.h"

#include <memory>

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

// Save As where the storage cannot switch itself: the storage is copied into
// a new file, which is then opened with the storage's flags. The old file
// stays open until the new one is, so a failure at any step leaves the
// document where it was; a half-made copy is removed.
HRESULT CopyStorageToFile(IStorage& source, LPCWSTR lpszNewPath, DWORD dwOpenFlags,
                          kst::ComRef<IStorage>& reopened)
{
    HRESULT hr = S_OK;
    {
        kst::ComRef<IStorage> copy;
        // Never over a file that is still there (one that could not be set
        // aside): the copy would destroy it, and a failure would then delete it.
        hr = ::StgCreateDocfile(
            lpszNewPath, STGM_FAILIFTHERE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, copy.put());
        if (FAILED(hr))
            return hr;
        hr = source.CopyTo(0, nullptr, nullptr, copy.get());
        STATSTG stat{};
        if (SUCCEEDED(hr))
            hr = source.Stat(&stat, STATFLAG_NONAME);
        // The class id marks the format version.
        if (SUCCEEDED(hr))
            hr = copy->SetClass(stat.clsid);
        if (SUCCEEDED(hr))
            hr = copy->Commit(STGC_DEFAULT);
    }
    if (SUCCEEDED(hr))
        hr = ::StgOpenStorage(lpszNewPath, nullptr, dwOpenFlags, nullptr, 0, reopened.put());
    if (FAILED(hr))
        (void)::DeleteFileW(lpszNewPath);
    return hr;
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

CCompoundFile::~CCompoundFile() = default;

void CCompoundFile::Close()
{
    // The base holds nothing besides the root storage.
}

IStorage* CCompoundFile::GetRootStorage()
{
    if (m_rootStorage || m_strPath.IsEmpty())
        return m_rootStorage.get();

    const CStringW path(m_strPath);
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

void CCompoundFile::SwitchToFile(const CString& strNewPath)
{
    if (strNewPath.IsEmpty())
        AfxThrowOleException(STG_E_INVALIDNAME);
    IStorage* pRoot = GetRootStorage();
    if (pRoot == nullptr)
        AfxThrowOleException(E_UNEXPECTED);
    const CStringW newPath(strNewPath);
    // Setting the open file itself aside would pull it from under the
    // storage, and a storage cannot be copied onto its own file.
    if (IsSameFile(StorageFilePath().GetString(), newPath.GetString()))
        return;

    kst::ComRef<IRootStorage> rootStorage;
    HRESULT hr = m_rootStorage.As(rootStorage, IID_IRootStorage);
    const bool bCopy = hr == E_NOINTERFACE;
    if (FAILED(hr) && !bCopy)
        AfxCheckError(hr);

    Close();
    CFileSetAside aside(strNewPath.GetString());
    kst::ComRef<IStorage> reopened;
    if (bCopy)
        hr = CopyStorageToFile(*pRoot, newPath.GetString(), m_dwFlags & ~STGM_CREATE, reopened);
    else
        hr = rootStorage->SwitchToFile(const_cast<LPOLESTR>(newPath.GetString()));
    if (FAILED(hr))
    {
        aside.Restore();
        AfxCheckError(hr);
    }
    aside.Discard();
    if (bCopy)
        m_rootStorage = std::move(reopened);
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
