/*
 * Gives the basic exceptions their lifetime, message text and message box. The throw helpers
 * allocate with new, and the handler that catches the pointer ends it with Delete. ReportError and
 * GetErrorMessageText both go through the virtual GetErrorMessage, so a derived class changes both
 * by overriding it, as those here do by passing a fixed text to CopyErrorMessage.
 */
#include "framework/Exception.h"

#include "framework/MessageBox.h"

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)

void CException::Delete() noexcept
{
    // Once deleted, the object must not be touched again, not even by the caller. One on the stack
    // needs the flag FALSE, as delete is valid only for memory from new.
    if (m_bAutoDelete)
        delete this;
}

BOOL CException::CopyErrorMessage(LPCSTR lpszText, LPSTR lpszError, UINT nMaxError,
                                  PUINT pnHelpContext) noexcept
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    // With no room for a text the result is FALSE, though the help context has been cleared by
    // then.
    if (lpszError == nullptr || nMaxError == 0)
        return FALSE;
    ::lstrcpynA(lpszError, lpszText, static_cast<int>(nMaxError));
    return TRUE;
}

BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    if (lpszError != nullptr && nMaxError > 0)
        *lpszError = '\0';
    return FALSE;
}

CString CException::GetErrorMessageText() const
{
    char buffer[1024] = {};
    if (!GetErrorMessage(buffer, sizeof buffer))
        return CString();
    return CString(buffer);
}

int CException::ReportError(UINT nType, UINT nMessageID)
{
    char message[1024] = {};
    if (!GetErrorMessage(message, sizeof message) || message[0] == '\0')
    {
        // The fallbacks run in order: string nMessageID from the program's own module, then the
        // fixed sentence.
        if (nMessageID == 0 ||
            ::LoadStringA(::GetModuleHandleA(nullptr), nMessageID, message, sizeof message) <= 0)
        {
            ::lstrcpynA(message, "An error occurred, and no description of it is available.",
                        sizeof message);
        }
    }
    // An icon the caller chose is kept; the default touches only the icon bits, not the buttons.
    if ((nType & MB_ICONMASK) == 0)
        nType |= MB_ICONEXCLAMATION;
    return AfxMessageBox(message, nType);
}

BOOL CMemoryException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    return CopyErrorMessage("There is not enough memory to complete the operation.", lpszError,
                            nMaxError, pnHelpContext);
}

BOOL CNotSupportedException::GetErrorMessage(LPSTR lpszError, UINT nMaxError,
                                             PUINT pnHelpContext) const
{
    return CopyErrorMessage("The operation is not supported.", lpszError, nMaxError, pnHelpContext);
}

BOOL CInvalidArgException::GetErrorMessage(LPSTR lpszError, UINT nMaxError,
                                           PUINT pnHelpContext) const
{
    return CopyErrorMessage("An argument passed to the operation is not valid.", lpszError,
                            nMaxError, pnHelpContext);
}

void AfxThrowMemoryException()
{
    throw new CMemoryException;
}

void AfxThrowNotSupportedException()
{
    throw new CNotSupportedException;
}

void AfxThrowInvalidArgException()
{
    throw new CInvalidArgException;
}

CString CException::MessageNamingFile(LPCSTR lpszPattern, const CString& fileName)
{
    CString text(lpszPattern);
    // The pattern "Cannot open%s." gives "Cannot open a.txt." or, without a name, "Cannot open."
    // The temporary string lives until Replace returns, so its pointer stays valid.
    text.Replace("%s", fileName.IsEmpty() ? "" : (" " + fileName).GetString());
    return text;
}
