/*
 * Turns the cause code of a CArchiveException into a message naming the archive's file, and
 * supplies the function that throws such exceptions for the archive code.
 */
#include "framework/Exception.h"

#include <iterator>

IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace
{

// Each "%s" is the file's name (see MessageNamingFile).
constexpr const char* kArchiveMessages[] = {
    "No error occurred while reading or writing the file%s.",
    "An unexpected error occurred while reading or writing the file%s.",
    "An attempt was made to write to the file%s while it was being read.",
    "The file%s ended unexpectedly; it may be damaged.",
    "An attempt was made to read from the file%s while it was being written.",
    "The file%s refers to data that it does not contain; it may be damaged.",
    "The file%s contains an object of a kind this program does not know.",
    "The file%s contains an object of a version this program cannot read.",
};

} // namespace

CArchiveException::CArchiveException(int cause, LPCSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName)
{
}

BOOL CArchiveException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    const int count = static_cast<int>(std::size(kArchiveMessages));
    // The cause is used directly as an index, so the table's order must follow the cause values.
    // With eight messages, a cause of -1 or 8 falls back to the genericException text.
    const char* pattern = (m_cause >= 0 && m_cause < count) ? kArchiveMessages[m_cause]
                                                            : kArchiveMessages[genericException];
    return CopyErrorMessage(MessageNamingFile(pattern, m_strFileName).GetString(), lpszError,
                            nMaxError, pnHelpContext);
}

void AfxThrowArchiveException(int cause, LPCSTR lpszArchiveName)
{
    // Thrown as a pointer to a heap object, so whoever catches it without rethrowing must call
    // Delete, as CArchive's destructor does.
    throw new CArchiveException(cause, lpszArchiveName);
}
