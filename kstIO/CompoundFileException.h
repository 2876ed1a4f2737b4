#pragma once
// XCompoundFileException: any failure while a document is opened or saved, in
// the program's own words. It names the file, a cause that selects the message
// shown to the user, the code that led to it and the class of the exception it
// was converted from. ThrowCompoundFileException makes one from whatever the
// framework threw, logs it and throws it; the document catches and shows it.

#include "framework/Exception.h"
#include "framework/String.h"

#include <windows.h>

class XCompoundFileException : public CException
{
    DECLARE_DYNAMIC(XCompoundFileException)

public:
    enum Cause : int
    {
        causeNone = 0,
        causeUnknown = 1,
        causeCorrupt = 2,
        causeNotFound = 3,
        causeMediumFull = 4,
        causeAccessDenied = 5,
        causeReadOnly = 6,
        causeHardIO = 7,
        causeWriteProtected = 8,
        causeNetwork = 9,
        causeInternal = 10,
        causeOutOfMemory = 11,
        causeFileSystem = 12,
    };

    // opening: TRUE while the document is opened, FALSE while it is saved.
    explicit XCompoundFileException(const CString& fileName = CString(), BOOL opening = FALSE);

    // Takes cause and code from a framework exception (or every field from
    // another XCompoundFileException) and its class name. The source stays
    // with the caller.
    void SetFromException(const CException& source);

    // The message for the user: the cause's text with the file name, framed
    // by "Operation failed." and the advice to call support for every cause
    // but causeNone. Without such a text, the source exception's own kind of
    // text for the code.
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError,
                         PUINT pnHelpContext = nullptr) const override;

    // The cause standing for a storage status code; an access or existence
    // failure means a read-only file when opening, a busy file when saving.
    [[nodiscard]] static int CauseFromStatus(SCODE sc, BOOL opening) noexcept;
    [[nodiscard]] static int CauseFromArchiveCause(int archiveCause) noexcept;
    [[nodiscard]] static int CauseFromFileCause(int fileCause) noexcept;

    [[nodiscard]] const CString& GetFileName() const noexcept { return m_strFileName; }
    [[nodiscard]] const CString& GetSourceClass() const noexcept { return m_strSourceClass; }
    [[nodiscard]] BOOL IsOpening() const noexcept { return m_nOpening; }
    [[nodiscard]] int GetCause() const noexcept { return m_nCause; }
    [[nodiscard]] int GetCode() const noexcept { return m_nCode; }

    void SetCause(int cause) noexcept { m_nCause = cause; }
    void SetCode(int code) noexcept { m_nCode = code; }
    void SetSourceClass(const CString& className) { m_strSourceClass = className; }

private:
    // Built on the first request for the message, with the help context
    // that goes with it.
    mutable CString m_strMessage;
    mutable UINT m_nHelpContext = 0;
    CString m_strSourceClass = "Unknown";
    CString m_strFileName;
    BOOL m_nOpening;
    int m_nCause = causeUnknown;
    int m_nCode = 0;
};

// Converts source (may be null) into an XCompoundFileException for the file at
// path, deletes source, logs the conversion and throws the new exception by
// pointer.
[[noreturn]] void ThrowCompoundFileException(const CString& path, CException* source, BOOL opening);
