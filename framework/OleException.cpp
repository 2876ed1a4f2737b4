/*
 * Converts between exceptions and status codes: Process turns an exception into a SCODE,
 * AfxCheckError turns a failed SCODE into a throw, and GetErrorMessage turns the stored code into
 * text.
 */
#include "framework/Exception.h"

#include <cstdio>

IMPLEMENT_DYNAMIC(COleException, CException)

SCODE COleException::Process(const CException* pAnyException) noexcept
{
    if (pAnyException == nullptr)
        return E_UNEXPECTED;
    if (pAnyException->IsKindOf(RUNTIME_CLASS(COleException)))
        return static_cast<const COleException*>(pAnyException)->m_sc;
    if (pAnyException->IsKindOf(RUNTIME_CLASS(CMemoryException)))
        return E_OUTOFMEMORY;
    if (pAnyException->IsKindOf(RUNTIME_CLASS(CNotSupportedException)))
        return E_NOTIMPL;
    if (pAnyException->IsKindOf(RUNTIME_CLASS(CInvalidArgException)))
        return E_INVALIDARG;
    return E_UNEXPECTED;
}

BOOL COleException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    // System texts may hold insert places (%1); without IGNORE_INSERTS they
    // would be filled from arguments that are not there.
    char text[1024] = {};
    DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                               static_cast<DWORD>(m_sc), 0, text, sizeof text, nullptr);
    // System texts usually end in a line break, which would spoil a message box. If trimming
    // leaves nothing, n is 0 and the fallback text is used.
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' '))
        text[--n] = '\0';
    if (n == 0)
    {
        std::snprintf(text, sizeof text, "An OLE operation failed with error 0x%08lX.",
                      static_cast<unsigned long>(m_sc));
    }
    return CopyErrorMessage(text, lpszError, nMaxError, pnHelpContext);
}

void AfxThrowOleException(SCODE sc)
{
    throw new COleException(sc);
}

void AfxCheckError(SCODE sc)
{
    if (SUCCEEDED(sc))
        return;
    // Thrown as a memory exception, not an OLE one, so handlers for memory shortage see it;
    // Process maps it back to E_OUTOFMEMORY.
    if (sc == E_OUTOFMEMORY)
        AfxThrowMemoryException();
    AfxThrowOleException(sc);
}
