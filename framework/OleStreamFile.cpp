/*
 * Presents a COM IStream through the CFile interface. A stream arrives by Attach, OpenStream,
 * CreateStream or CreateMemoryStream and stays in m_lpStream until it is detached, closed or
 * replaced. The opening methods report failure by returning FALSE and filling an optional
 * CFileException, while the I/O methods throw. Those reach the stream through Stream(), which
 * rejects a closed object, and pass each result to Check; both paths use FileCauseFromStatus to
 * translate the status.
 */
#include "framework/OleStreamFile.h"

IMPLEMENT_DYNAMIC(COleStreamFile, CFile)

namespace
{

// The bits of CFile's open flags that are also storage flags, with the same
// values: access, sharing and creation.
constexpr DWORD kStorageFlagBits = CFile::modeRead | CFile::modeWrite | CFile::modeReadWrite |
                                   0x70 /* sharing */ | CFile::modeCreate;

// Reports a failure without throwing, and does nothing when the caller passed no exception object
// to fill.
void FillError(CFileException* pError, SCODE sc, LPCSTR lpszName)
{
    if (pError == nullptr)
        return;
    pError->m_cause = COleStreamFile::FileCauseFromStatus(sc);
    pError->m_lOsError = static_cast<LONG>(sc);
    pError->m_strFileName = lpszName;
}

} // namespace

COleStreamFile::COleStreamFile(IStream* lpStream) noexcept
{
    Attach(lpStream);
}

COleStreamFile::~COleStreamFile() = default;

void COleStreamFile::Attach(IStream* lpStream) noexcept
{
    m_lpStream = kst::ComRef<IStream>::Attach(lpStream);
    // A stream handed in from outside comes without a name, so one left from an earlier open must
    // not show up in later errors.
    m_strFileName.Empty();
}

IStream* COleStreamFile::Detach() noexcept
{
    m_strFileName.Empty();
    return m_lpStream.detach();
}

BOOL COleStreamFile::OpenStream(IStorage* lpStorage, LPCSTR lpszStreamName, DWORD nOpenFlags,
                                CFileException* pError)
{
    // Releases the current stream before the arguments are checked, so a failed open leaves the
    // object closed, not on its old stream.
    Abort();
    if (lpStorage == nullptr || lpszStreamName == nullptr)
    {
        FillError(pError, STG_E_INVALIDPOINTER, lpszStreamName);
        return FALSE;
    }
    const CStringW name(lpszStreamName);
    kst::ComRef<IStream> stream;
    // The create bit is masked off because it has no meaning when opening an existing stream:
    // flags 0x1012 (create, exclusive, read-write) go out as 0x12.
    const HRESULT hr = lpStorage->OpenStream(
        name.GetString(), nullptr, nOpenFlags & kStorageFlagBits & ~modeCreate, 0, stream.put());
    if (FAILED(hr))
    {
        FillError(pError, hr, lpszStreamName);
        return FALSE;
    }
    // The members change only after success; on failure the local reference ends with the
    // function.
    m_lpStream = std::move(stream);
    m_strFileName = lpszStreamName;
    return TRUE;
}

BOOL COleStreamFile::CreateStream(IStorage* lpStorage, LPCSTR lpszStreamName, DWORD nOpenFlags,
                                  CFileException* pError)
{
    Abort();
    if (lpStorage == nullptr || lpszStreamName == nullptr)
    {
        FillError(pError, STG_E_INVALIDPOINTER, lpszStreamName);
        return FALSE;
    }
    const CStringW name(lpszStreamName);
    kst::ComRef<IStream> stream;
    // Unlike OpenStream, the create bit is passed on here. With it an existing stream of the same
    // name is replaced; without it the call fails.
    const HRESULT hr = lpStorage->CreateStream(name.GetString(), nOpenFlags & kStorageFlagBits, 0,
                                               0, stream.put());
    if (FAILED(hr))
    {
        FillError(pError, hr, lpszStreamName);
        return FALSE;
    }
    m_lpStream = std::move(stream);
    m_strFileName = lpszStreamName;
    return TRUE;
}

BOOL COleStreamFile::CreateMemoryStream(CFileException* pError)
{
    Abort();
    kst::ComRef<IStream> stream;
    // The null handle makes the system allocate the memory, and TRUE frees that memory when the
    // last reference to the stream is released.
    const HRESULT hr = ::CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
    if (FAILED(hr))
    {
        FillError(pError, hr, nullptr);
        return FALSE;
    }
    m_lpStream = std::move(stream);
    return TRUE;
}

// A stream has no path to open, so this refuses every call with E_NOTIMPL and leaves the current
// stream attached.
BOOL COleStreamFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    if (pError != nullptr)
    {
        pError->m_cause = CFileException::genericException;
        pError->m_lOsError = static_cast<LONG>(E_NOTIMPL);
        pError->m_strFileName = lpszFileName;
    }
    return FALSE;
}

IStream& COleStreamFile::Stream() const
{
    // With no stream attached, E_HANDLE becomes an invalidFile exception, so callers can use the
    // reference without a test.
    if (!m_lpStream)
        ThrowStatus(E_HANDLE, m_strFileName.GetString());
    return *m_lpStream.get();
}

void COleStreamFile::Check(HRESULT hr) const
{
    if (FAILED(hr))
        ThrowStatus(hr, m_strFileName.GetString());
}

UINT COleStreamFile::Read(void* lpBuf, UINT nCount)
{
    // A zero count returns before the stream is looked at, so it succeeds even on a closed object.
    if (nCount == 0)
        return 0;
    if (lpBuf == nullptr)
        AfxThrowInvalidArgException();
    ULONG nRead = 0;
    // S_FALSE, with fewer bytes, is the end of the stream.
    Check(Stream().Read(lpBuf, nCount, &nRead));
    return nRead;
}

void COleStreamFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    if (lpBuf == nullptr)
        AfxThrowInvalidArgException();
    ULONG nWritten = 0;
    Check(Stream().Write(lpBuf, nCount, &nWritten));
    // A stream may report success yet take fewer bytes; that is raised as a full disk so no data
    // is lost silently.
    if (nWritten != nCount)
        AfxThrowFileException(CFileException::diskFull, -1, m_strFileName.GetString());
}

ULONGLONG COleStreamFile::Seek(LONGLONG lOff, UINT nFrom)
{
    // Proves at compile time that CFile's seek origins equal the COM ones, so the values need no
    // translation.
    static_assert(begin == DWORD{STREAM_SEEK_SET} && current == DWORD{STREAM_SEEK_CUR} &&
                  end == DWORD{STREAM_SEEK_END});
    const DWORD origin = SeekOrigin(nFrom, static_cast<LONG>(STG_E_INVALIDFUNCTION));
    LARGE_INTEGER move;
    move.QuadPart = lOff;
    ULARGE_INTEGER position{};
    Check(Stream().Seek(move, origin, &position));
    return position.QuadPart;
}

ULONGLONG COleStreamFile::GetPosition() const
{
    LARGE_INTEGER zero{};
    ULARGE_INTEGER position{};
    // Moving by zero from the current position changes nothing but returns where the pointer
    // stands.
    Check(Stream().Seek(zero, STREAM_SEEK_CUR, &position));
    return position.QuadPart;
}

ULONGLONG COleStreamFile::GetLength() const
{
    STATSTG stat{};
    // Without STATFLAG_NONAME, Stat would allocate a copy of the name that this method would have
    // to free.
    Check(Stream().Stat(&stat, STATFLAG_NONAME));
    return stat.cbSize.QuadPart;
}

void COleStreamFile::SetLength(ULONGLONG dwNewLen)
{
    ULARGE_INTEGER size;
    size.QuadPart = dwNewLen;
    Check(Stream().SetSize(size));
}

void COleStreamFile::Flush()
{
    // On a closed object this does nothing, whereas reading, seeking or resizing there throws.
    if (m_lpStream)
        Check(m_lpStream->Commit(STGC_DEFAULT));
}

void COleStreamFile::Close()
{
    // Nothing is committed here, so a caller that needs to learn of a commit failure calls Flush
    // first.
    m_lpStream.reset();
    m_strFileName.Empty();
}

void COleStreamFile::Abort() noexcept
{
    m_lpStream.reset();
    m_strFileName.Empty();
}

void COleStreamFile::ThrowStatus(SCODE sc, LPCSTR lpszStreamName)
{
    // Both codes for memory shortage leave as a memory exception; every other status becomes a
    // file exception that keeps the original code as its OS error.
    if (sc == E_OUTOFMEMORY || sc == STG_E_INSUFFICIENTMEMORY)
        AfxThrowMemoryException();
    AfxThrowFileException(FileCauseFromStatus(sc), static_cast<LONG>(sc), lpszStreamName);
}

int COleStreamFile::FileCauseFromStatus(SCODE sc) noexcept
{
    // Success codes other than S_OK, such as S_FALSE, also count as no error.
    if (SUCCEEDED(sc))
        return CFileException::none;
    switch (sc)
    {
    case STG_E_FILENOTFOUND:
        return CFileException::fileNotFound;
    case STG_E_PATHNOTFOUND:
    case STG_E_INVALIDNAME:
        return CFileException::badPath;
    case STG_E_TOOMANYOPENFILES:
        return CFileException::tooManyOpenFiles;
    case STG_E_ACCESSDENIED:
    case STG_E_DISKISWRITEPROTECTED:
        return CFileException::accessDenied;
    case STG_E_INVALIDHANDLE:
    case E_HANDLE:
        return CFileException::invalidFile;
    case STG_E_NOMOREFILES:
        return CFileException::directoryFull;
    case STG_E_SEEKERROR:
    // Shares the badSeek cause because Seek hands this status to SeekOrigin as the error for a bad
    // origin.
    case STG_E_INVALIDFUNCTION:
        return CFileException::badSeek;
    case STG_E_WRITEFAULT:
    case STG_E_READFAULT:
        return CFileException::hardIO;
    case STG_E_SHAREVIOLATION:
        return CFileException::sharingViolation;
    case STG_E_LOCKVIOLATION:
        return CFileException::lockViolation;
    case STG_E_MEDIUMFULL:
        return CFileException::diskFull;
    // Codes without a file counterpart end here, for example the STG_E_INVALIDPOINTER that
    // OpenStream reports for null arguments.
    default:
        return CFileException::genericException;
    }
}
