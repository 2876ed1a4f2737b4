/*
 * Wraps a Win32 file handle with a position, a stored full path and errors thrown as
 * CFileException. Open translates the framework's flags through the small helpers below and
 * reports failure by its result, while reading, writing, seeking and closing throw.
 * m_bCloseOnDelete decides whether the destructor closes the handle or leaves it to someone else.
 * Close and Abort both leave the object without handle or name, ready for another Open; only Close
 * reports an error.
 */
#include "framework/File.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace
{

// The access mode is a number in the low two bits, not a set of flags, so it is compared after
// masking. The unused fourth value asks for no access.
DWORD DesiredAccess(UINT nOpenFlags)
{
    switch (nOpenFlags & 3)
    {
    case CFile::modeRead:
        return GENERIC_READ;
    case CFile::modeWrite:
        return GENERIC_WRITE;
    case CFile::modeReadWrite:
        return GENERIC_READ | GENERIC_WRITE;
    default:
        return 0;
    }
}

// The framework says what others are denied, Win32 what they are allowed, so the meaning flips:
// denying writes grants FILE_SHARE_READ.
DWORD ShareMode(UINT nOpenFlags)
{
    switch (nOpenFlags & 0x70)
    {
    case CFile::shareDenyWrite:
        return FILE_SHARE_READ;
    case CFile::shareDenyRead:
        return FILE_SHARE_WRITE;
    case CFile::shareDenyNone:
        return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default: // compatibility mode is exclusive, as it is on Win32
        return 0;
    }
}

DWORD CreationDisposition(UINT nOpenFlags)
{
    if ((nOpenFlags & CFile::modeCreate) == 0)
        return OPEN_EXISTING;
    // Without modeNoTruncate an existing file loses its contents here. With it, the file is kept
    // and is created only when absent.
    return (nOpenFlags & CFile::modeNoTruncate) != 0 ? OPEN_ALWAYS : CREATE_ALWAYS;
}

DWORD FlagsAndAttributes(UINT nOpenFlags)
{
    DWORD flags = FILE_ATTRIBUTE_NORMAL;
    if ((nOpenFlags & CFile::osNoBuffer) != 0)
        flags |= FILE_FLAG_NO_BUFFERING;
    if ((nOpenFlags & CFile::osWriteThrough) != 0)
        flags |= FILE_FLAG_WRITE_THROUGH;
    if ((nOpenFlags & CFile::osRandomAccess) != 0)
        flags |= FILE_FLAG_RANDOM_ACCESS;
    if ((nOpenFlags & CFile::osSequentialScan) != 0)
        flags |= FILE_FLAG_SEQUENTIAL_SCAN;
    return flags;
}

// The full path of a file name; the name itself when the system cannot say.
CString FullPath(LPCSTR lpszFileName)
{
    char buffer[MAX_PATH];
    DWORD n = ::GetFullPathNameA(lpszFileName, MAX_PATH, buffer, nullptr);
    if (n == 0)
        return CString(lpszFileName);
    // On success the result is the length without the terminator; when the buffer is too small it
    // is the size needed, terminator included. A path of 300 characters returns 301, and the
    // second call then returns 300, which is below 301 and accepted.
    if (n < MAX_PATH)
        return CString(buffer, static_cast<int>(n));
    CString longPath;
    const DWORD size = n;
    n = ::GetFullPathNameA(lpszFileName, size, longPath.GetBuffer(static_cast<int>(size)), nullptr);
    longPath.ReleaseBuffer(n < size ? static_cast<int>(n) : 0);
    // The result can outgrow the measured size if the current folder changes between the two
    // calls; the given name is then used.
    return n == 0 || n >= size ? CString(lpszFileName) : longPath;
}

// The part of a path after its last folder separator.
LPCSTR NamePart(LPCSTR lpszPath)
{
    LPCSTR name = lpszPath;
    // CharNextA steps over whole characters, so a double-byte character whose second byte equals a
    // backslash is not taken for a separator. "C:\dir\a.txt" and "C:a.txt" both give "a.txt"; a
    // path ending in a separator gives an empty name.
    for (LPCSTR p = lpszPath; *p != '\0'; p = ::CharNextA(p))
    {
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    }
    return name;
}

BYTE AttributeBits(DWORD attributes)
{
    // Attributes above the low eight bits are dropped.
    return static_cast<BYTE>(attributes & 0xFF);
}

} // namespace

CFile::CFile(HANDLE hFile) noexcept
{
    if (hFile != INVALID_HANDLE_VALUE && hFile != nullptr)
        m_hFile.reset(hFile);
    // The handle is only borrowed: the destructor leaves it open unless Close or Abort has closed
    // it first.
    m_bCloseOnDelete = FALSE;
}

CFile::CFile(LPCSTR lpszFileName, UINT nOpenFlags)
{
    // This one lives on the stack just to receive the error; a new exception carrying its values
    // is what gets thrown.
    CFileException error(CFileException::none, -1, nullptr);
    if (!Open(lpszFileName, nOpenFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName.GetString());
}

CFile::~CFile()
{
    if (!m_bCloseOnDelete)
    {
        // A handle that belongs to someone else stays open.
        (void)m_hFile.release();
    }
    // The handle's owner closes it otherwise; errors in that last close
    // cannot be reported from a destructor.
}

BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // The old file is let go before the new name is even checked, so a failed Open leaves the
    // object closed.
    if (m_hFile)
        Abort();
    if (lpszFileName == nullptr || *lpszFileName == '\0')
    {
        if (pError != nullptr)
        {
            pError->m_cause = CFileException::badPath;
            pError->m_lOsError = ERROR_INVALID_NAME;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }

    // Worked out before CreateFileA, so that its own system calls cannot overwrite the error code
    // read after a failed open.
    const CString fullPath = FullPath(lpszFileName);
    SECURITY_ATTRIBUTES security{};
    security.nLength = sizeof security;
    security.bInheritHandle = (nOpenFlags & modeNoInherit) == 0;
    HANDLE h =
        ::CreateFileA(lpszFileName, DesiredAccess(nOpenFlags), ShareMode(nOpenFlags), &security,
                      CreationDisposition(nOpenFlags), FlagsAndAttributes(nOpenFlags), nullptr);
    if (h == INVALID_HANDLE_VALUE)
    {
        const DWORD error = ::GetLastError();
        if (pError != nullptr)
        {
            pError->m_lOsError = static_cast<LONG>(error);
            pError->m_cause = CFileException::OsErrorToException(static_cast<LONG>(error));
            pError->m_strFileName = fullPath;
        }
        return FALSE;
    }
    m_hFile.reset(h);
    m_bCloseOnDelete = TRUE;
    m_strFileName = fullPath;
    return TRUE;
}

// Call this directly after the failing system call, since any call in between may replace the last
// error.
void CFile::ThrowLastError() const
{
    const LONG error = static_cast<LONG>(::GetLastError());
    AfxThrowFileException(CFileException::OsErrorToException(error), error,
                          m_strFileName.GetString());
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return 0;
    if (lpBuf == nullptr)
        AfxThrowInvalidArgException();
    DWORD nRead = 0;
    if (!::ReadFile(m_hFile, lpBuf, nCount, &nRead, nullptr))
        ThrowLastError();
    // At the end of a file this is less than nCount, or 0, and no exception is thrown; callers
    // must check the count.
    return nRead;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    if (lpBuf == nullptr)
        AfxThrowInvalidArgException();
    DWORD nWritten = 0;
    if (!::WriteFile(m_hFile, lpBuf, nCount, &nWritten, nullptr))
        ThrowLastError();
    // A write that succeeds but falls short is treated as a full disk, with -1 because the system
    // gave no error code.
    if (nWritten != nCount)
        AfxThrowFileException(CFileException::diskFull, -1, m_strFileName.GetString());
}

// Returns the new position from the start: -10 from the end of a 100-byte file gives 90. Moving
// past the end is allowed and does not by itself lengthen the file.
ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    const DWORD method = SeekOrigin(nFrom, ERROR_INVALID_PARAMETER);
    LARGE_INTEGER distance;
    distance.QuadPart = lOff;
    LARGE_INTEGER position{};
    if (!::SetFilePointerEx(m_hFile, distance, &position, method))
        ThrowLastError();
    return static_cast<ULONGLONG>(position.QuadPart);
}

DWORD CFile::SeekOrigin(UINT nFrom, LONG lOsError) const
{
    // The origins equal the Win32 constants, which lets nFrom be passed on unchanged; the check
    // stops the build if that ceases to hold.
    static_assert(begin == FILE_BEGIN && current == FILE_CURRENT && end == FILE_END);
    if (nFrom != begin && nFrom != current && nFrom != end)
        AfxThrowFileException(CFileException::badSeek, lOsError, m_strFileName.GetString());
    return nFrom;
}

ULONGLONG CFile::GetPosition() const
{
    LARGE_INTEGER zero{};
    LARGE_INTEGER position{};
    // Moving by zero from the current position changes nothing but reports where it is.
    if (!::SetFilePointerEx(m_hFile, zero, &position, FILE_CURRENT))
        ThrowLastError();
    return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::GetLength() const
{
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(m_hFile, &size))
        ThrowLastError();
    return static_cast<ULONGLONG>(size.QuadPart);
}

void CFile::SetLength(ULONGLONG dwNewLen)
{
    // A larger value would turn negative in the cast to the signed offset that Seek takes.
    if (dwNewLen > static_cast<ULONGLONG>(MAXLONGLONG))
        AfxThrowFileException(CFileException::badSeek, ERROR_INVALID_PARAMETER,
                              m_strFileName.GetString());
    // The file is cut or extended at the current position, so the position has to move first and
    // stays at the new end afterwards.
    Seek(static_cast<LONGLONG>(dwNewLen), begin);
    if (!::SetEndOfFile(m_hFile))
        ThrowLastError();
}

void CFile::Flush()
{
    if (!m_hFile)
        return;
    if (!::FlushFileBuffers(m_hFile))
        ThrowLastError();
}

void CFile::Close()
{
    bool failed = false;
    DWORD error = 0;
    if (m_hFile)
    {
        // Closed even when it came from elsewhere: Close is the owner's call.
        failed = !::CloseHandle(m_hFile.release());
        if (failed)
            error = ::GetLastError();
    }
    m_bCloseOnDelete = FALSE;
    // The name is copied for the error, because the object is fully reset before the throw; even a
    // failing Close leaves it closed.
    const CString fileName = m_strFileName;
    m_strFileName.Empty();
    if (failed)
        CFileException::ThrowOsError(static_cast<LONG>(error), fileName.GetString());
}

void CFile::Abort() noexcept
{
    if (m_hFile)
        m_hFile.reset();
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

CString CFile::GetFilePath() const
{
    return m_strFileName;
}

CString CFile::GetFileName() const
{
    return CString(NamePart(m_strFileName.GetString()));
}

CString CFile::GetFileTitle() const
{
    CString title = GetFileName();
    const int dot = title.ReverseFind('.');
    // A dot in first place is part of the name: ".profile" stays whole, "a.tar.gz" becomes
    // "a.tar", and a name without a dot is unchanged.
    if (dot > 0)
        title.Truncate(dot);
    return title;
}

void CFile::SetFilePath(LPCSTR lpszNewName)
{
    // Changes only the stored name, not the file on disk.
    m_strFileName = lpszNewName;
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const
{
    rStatus = CFileStatus{};
    ::lstrcpynA(rStatus.m_szFullName, m_strFileName.GetString(), MAX_PATH);
    // The name is filled in before this test, so a closed file returns FALSE with its path still
    // set and the rest cleared.
    if (!m_hFile)
        return FALSE;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(m_hFile, &info))
        return FALSE;
    rStatus.m_ctime = info.ftCreationTime;
    rStatus.m_atime = info.ftLastAccessTime;
    rStatus.m_mtime = info.ftLastWriteTime;
    // The high half is widened before the shift, or its bits would be lost: high 1 and low 5 give
    // 4294967301.
    rStatus.m_size = (static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    rStatus.m_attribute = AttributeBits(info.dwFileAttributes);
    return TRUE;
}

BOOL CFile::GetStatus(LPCSTR lpszFileName, CFileStatus& rStatus)
{
    rStatus = CFileStatus{};
    if (lpszFileName == nullptr || *lpszFileName == '\0')
        return FALSE;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // Asks by name without opening the file, so it needs no CFile object.
    if (!::GetFileAttributesExA(lpszFileName, GetFileExInfoStandard, &data))
        return FALSE;
    const CString fullPath = FullPath(lpszFileName);
    ::lstrcpynA(rStatus.m_szFullName, fullPath.GetString(), MAX_PATH);
    rStatus.m_ctime = data.ftCreationTime;
    rStatus.m_atime = data.ftLastAccessTime;
    rStatus.m_mtime = data.ftLastWriteTime;
    rStatus.m_size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    rStatus.m_attribute = AttributeBits(data.dwFileAttributes);
    return TRUE;
}

void CFile::Remove(LPCSTR lpszFileName)
{
    if (!::DeleteFileA(lpszFileName))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), lpszFileName);
}

void CFile::Rename(LPCSTR lpszOldName, LPCSTR lpszNewName)
{
    // An existing file under the new name makes the move fail instead of being replaced; the
    // exception names the old path.
    if (!::MoveFileA(lpszOldName, lpszNewName))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), lpszOldName);
}
