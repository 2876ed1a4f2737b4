#pragma once
// The framework's exceptions. They are thrown by pointer (throw new ...) and
// the handler that catches one ends it with Delete():
//
//     catch (CException* e) { e->ReportError(); e->Delete(); }

#include "framework/Object.h"
#include "framework/String.h"

#include <windows.h>
#include <wtypes.h>

class CException : public CObject
{
    DECLARE_DYNAMIC(CException)

public:
    // Delete() deletes an exception made with bAutoDelete TRUE, the way every
    // thrown one is made. One made on the stack (to receive an error, as
    // CFile::Open does) is not ended with Delete().
    explicit CException(BOOL bAutoDelete = TRUE) noexcept : m_bAutoDelete(bAutoDelete) {}

    // Ends a caught exception: deletes it when it was made for throwing.
    void Delete() noexcept;

    // Copies the message, cut to nMaxError characters including the
    // terminator, and sets *pnHelpContext (when given) to the help context,
    // which is 0. FALSE (and an empty message) when there is no message.
    virtual BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError,
                                 PUINT pnHelpContext = nullptr) const;

    // Shows the message in a message box of style nType and returns the
    // button chosen. Without a message the string nMessageID of the string
    // table is shown, or a text of our own when that is 0 or missing.
    virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);

    // The message as a string; empty when there is none.
    [[nodiscard]] CString GetErrorMessageText() const;

protected:
    // The common end of GetErrorMessage: copies lpszText (cut to fit) and
    // clears the help context.
    static BOOL CopyErrorMessage(LPCSTR lpszText, LPSTR lpszError, UINT nMaxError,
                                 PUINT pnHelpContext) noexcept;

    // A message about a file: the "%s" in lpszPattern becomes " <name>", or
    // nothing when the name is empty, so that each text reads well both ways.
    [[nodiscard]] static CString MessageNamingFile(LPCSTR lpszPattern, const CString& fileName);

    BOOL m_bAutoDelete;
};

class CMemoryException : public CException
{
    DECLARE_DYNAMIC(CMemoryException)

public:
    explicit CMemoryException(BOOL bAutoDelete = TRUE) noexcept : CException(bAutoDelete) {}
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError,
                         PUINT pnHelpContext = nullptr) const override;
};

class CNotSupportedException : public CException
{
    DECLARE_DYNAMIC(CNotSupportedException)

public:
    explicit CNotSupportedException(BOOL bAutoDelete = TRUE) noexcept : CException(bAutoDelete) {}
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError,
                         PUINT pnHelpContext = nullptr) const override;
};

class CInvalidArgException : public CException
{
    DECLARE_DYNAMIC(CInvalidArgException)

public:
    explicit CInvalidArgException(BOOL bAutoDelete = TRUE) noexcept : CException(bAutoDelete) {}
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError,
                         PUINT pnHelpContext = nullptr) const override;
};

// A failed file operation. m_lOsError is the system error (-1 when there is
// none) and m_strFileName the file concerned (may be empty).
class CFileException : public CException
{
    DECLARE_DYNAMIC(CFileException)

public:
    enum
    {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    explicit CFileException(int cause = none, LONG lOsError = -1, LPCSTR lpszFileName = nullptr);

    // The cause standing for a Win32 error code.
    [[nodiscard]] static int OsErrorToException(LONG lOsError) noexcept;
    // The cause standing for a C run-time errno value.
    [[nodiscard]] static int ErrnoToException(int nErrno) noexcept;
    // Throws the CFileException for a Win32 error code (nothing for 0).
    static void ThrowOsError(LONG lOsError, LPCSTR lpszFileName = nullptr);
    static void ThrowErrno(int nErrno, LPCSTR lpszFileName = nullptr);

    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError,
                         PUINT pnHelpContext = nullptr) const override;

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

// A failed read or write of an archive.
class CArchiveException : public CException
{
    DECLARE_DYNAMIC(CArchiveException)

public:
    enum
    {
        none = 0,
        genericException = 1,
        generic = genericException,
        readOnly = 2,  // a store into an archive that is loading
        endOfFile = 3, // reading past the end of the data
        writeOnly = 4, // a load from an archive that is storing
        badIndex = 5,  // an index that names no class or object read so far
        badClass = 6,  // an unknown class, or one of the wrong kind
        badSchema = 7  // a stored schema the class does not accept
    };

    explicit CArchiveException(int cause = none, LPCSTR lpszArchiveName = nullptr);

    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError,
                         PUINT pnHelpContext = nullptr) const override;

    int m_cause;
    CString m_strFileName;
};

// A failed OLE or COM call; m_sc is its status code.
class COleException : public CException
{
    DECLARE_DYNAMIC(COleException)

public:
    explicit COleException(SCODE sc = S_OK) noexcept : m_sc(sc) {}

    // The status code that stands for any framework exception, for returning
    // from a COM method.
    [[nodiscard]] static SCODE Process(const CException* pAnyException) noexcept;

    // The system's text for the status code.
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError,
                         PUINT pnHelpContext = nullptr) const override;

    SCODE m_sc;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1,
                                        LPCSTR lpszFileName = nullptr);
[[noreturn]] void AfxThrowArchiveException(int cause, LPCSTR lpszArchiveName = nullptr);
[[noreturn]] void AfxThrowOleException(SCODE sc);

// The one checker of COM status codes: nothing for success, a memory
// exception for E_OUTOFMEMORY, else a COleException.
void AfxCheckError(SCODE sc);
