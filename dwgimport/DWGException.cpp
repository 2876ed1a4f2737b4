#include "dwgimport/DWGException.h"

IMPLEMENT_DYNAMIC(CDWGException, CException)

const CString& CDWGException::GetText()
{
    if (m_message.IsEmpty())
        m_message = acadErrorStatusText(static_cast<Acad::ErrorStatus>(m_status));
    return m_message;
}

BOOL CDWGException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    CString text = m_message.IsEmpty()
                       ? CString(acadErrorStatusText(static_cast<Acad::ErrorStatus>(m_status)))
                       : m_message;
    CopyErrorMessage(text, lpszError, nMaxError, pnHelpContext);
    return TRUE;
}

BOOL CDWGException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    CopyErrorMessage(GetText(), lpszError, nMaxError, pnHelpContext);
    return TRUE;
}

void ThrowDwgStatus(int status)
{
    throw new CDWGException(status, CString());
}

void ThrowDwgMessage(const CString& text)
{
    throw new CDWGException(0, text);
}

int CheckDwgStatus(int status)
{
    if (status != 0)
        ThrowDwgStatus(status);
    return 0;
}
