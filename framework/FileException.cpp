/*
 * Sorts Win32 error codes and C errno values into the causes of CFileException, throws the
 * exception and words its message. ThrowOsError and ThrowErrno each pick the cause with their own
 * mapping and hand it, with the original number, to AfxThrowFileException. GetErrorMessage later
 * uses the cause as an index into kFileMessages, so the order of that table must follow the values
 * of the causes.
 */
#include "framework/Exception.h"

#include <cerrno>
#include <iterator>

IMPLEMENT_DYNAMIC(CFileException, CException)

namespace
{

// Each "%s" is the file's name (see MessageNamingFile).
constexpr const char* kFileMessages[] = {
    "No error occurred with the file%s.",
    "An unexpected error occurred while accessing the file%s.",
    "The file%s was not found.",
    "The path of the file%s is not valid.",
    "The file%s could not be opened because too many files are open.",
    "Access to the file%s was denied.",
    "The file%s was used through a handle that is not valid.",
    "The folder%s cannot be removed because it is the current folder.",
    "The file%s could not be created because its folder is full.",
    "The position in the file%s could not be set.",
    "A hardware error occurred while accessing the file%s.",
    "The file%s is in use by another program.",
    "A locked part of the file%s could not be accessed.",
    "The disk is full; the file%s could not be written.",
    "An attempt was made to read past the end of the file%s.",
};

} // namespace

CFileException::CFileException(int cause, LONG lOsError, LPCSTR lpszFileName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszFileName)
{
}

// Several codes share one cause: an existing file and a refused access both become accessDenied.
// Code that must tell them apart has to look at m_lOsError, which keeps the number itself.
int CFileException::OsErrorToException(LONG lOsError) noexcept
{
    // A negative value turns into a large unsigned one, matches no case and ends as
    // genericException.
    switch (static_cast<DWORD>(lOsError))
    {
    case NO_ERROR:
        return none;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_MOD_NOT_FOUND:
        return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    // A move between volumes is counted as a bad path, as EXDEV is in ErrnoToException.
    case ERROR_NOT_SAME_DEVICE:
        return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
    case ERROR_SHARING_BUFFER_EXCEEDED:
        return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_DIR_NOT_EMPTY:
    case ERROR_FILE_READ_ONLY:
        return accessDenied;
    case ERROR_INVALID_HANDLE:
    case ERROR_INVALID_TARGET_HANDLE:
    case ERROR_INVALID_ACCESS:
        return invalidFile;
    case ERROR_CURRENT_DIRECTORY:
        return removeCurrentDir;
    case ERROR_CANNOT_MAKE:
        return directoryFull;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK:
    case ERROR_SEEK_ON_DEVICE:
        return badSeek;
    case ERROR_CRC:
    case ERROR_NOT_READY:
    case ERROR_BAD_UNIT:
    case ERROR_BAD_COMMAND:
    case ERROR_BAD_LENGTH:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
        return hardIO;
    case ERROR_SHARING_VIOLATION:
        return sharingViolation;
    case ERROR_LOCK_VIOLATION:
    case ERROR_LOCK_FAILED:
    case ERROR_DRIVE_LOCKED:
        return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return diskFull;
    case ERROR_HANDLE_EOF:
        return endOfFile;
    // The cause is vague here, but ThrowOsError still passes the exact code along.
    default:
        return genericException;
    }
}

// The numbers must not go through the other mapping: 5 is EIO here and gives hardIO, while system
// error 5 is ERROR_ACCESS_DENIED. Sharing and lock conflicts have no case of their own here.
int CFileException::ErrnoToException(int nErrno) noexcept
{
    switch (nErrno)
    {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EXDEV:
        return badPath;
    case EMFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EEXIST:
    case EROFS:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case ESPIPE:
        return badSeek;
    case EIO:
        return hardIO;
    case ENOSPC:
        return diskFull;
    default:
        return genericException;
    }
}

// Returns normally when the code is zero, so a caller can pass a result without testing it first,
// but must expect to carry on afterwards.
void CFileException::ThrowOsError(LONG lOsError, LPCSTR lpszFileName)
{
    if (lOsError != 0)
        AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void CFileException::ThrowErrno(int nErrno, LPCSTR lpszFileName)
{
    // The errno value lands in the same member as a system code would, so m_lOsError of such an
    // exception must not be looked up as a Win32 error.
    if (nErrno != 0)
        AfxThrowFileException(ErrnoToException(nErrno), nErrno, lpszFileName);
}

BOOL CFileException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    const int count = static_cast<int>(std::size(kFileMessages));
    // The table has 15 entries, so causes 0 to 14 have their own text; -1 or 15 falls back to the
    // generic one.
    const char* pattern = (m_cause >= 0 && m_cause < count) ? kFileMessages[m_cause]
                                                            : kFileMessages[genericException];
    // The temporary string lives until the end of this full expression, so its pointer holds for
    // the whole of CopyErrorMessage.
    return CopyErrorMessage(MessageNamingFile(pattern, m_strFileName).GetString(), lpszError,
                            nMaxError, pnHelpContext);
}

// Throws a pointer to a heap object: handlers catch CFileException*, not a reference, and have to
// dispose of it. The cause is taken as given, even none.
void AfxThrowFileException(int cause, LONG lOsError, LPCSTR lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}
