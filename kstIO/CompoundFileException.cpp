/*
 * Turns failures raised by the storage, archive and file classes into one exception type with a
 * cause, a code and a text for the user. ThrowCompoundFileException is the way in: it builds the
 * object, lets SetFromException sort the source by run-time class and map its code through one of
 * the CauseFrom functions, logs the result and throws it. The text is not made then but on the
 * first GetErrorMessage call, which keeps it in the object. Cause, code and source class therefore
 * have to be final before the message is first asked for.
 */
#include "kstIO/CompoundFileException.h"

#include "foundation/ResourceRef.h"
#include "log/ErrorLog.h"
#include "resources/resource.h"

#include <algorithm>
#include <iterator>
#include <memory>

IMPLEMENT_DYNAMIC(XCompoundFileException, CException)

namespace
{

// One text per cause, in cause order.
ResourceRef s_causeTexts[] = {
    ResourceRef(IDS_CFE_NO_ERROR, ResourceRef::kindString),
    ResourceRef(IDS_CFE_UNKNOWN, ResourceRef::kindString),
    ResourceRef(IDS_CFE_CORRUPT, ResourceRef::kindString),
    ResourceRef(IDS_CFE_NOT_FOUND, ResourceRef::kindString),
    ResourceRef(IDS_CFE_MEDIUM_FULL, ResourceRef::kindString),
    ResourceRef(IDS_CFE_ACCESS_DENIED, ResourceRef::kindString),
    ResourceRef(IDS_CFE_READ_ONLY, ResourceRef::kindString),
    ResourceRef(IDS_CFE_HARD_IO, ResourceRef::kindString),
    ResourceRef(IDS_CFE_WRITE_PROTECTED, ResourceRef::kindString),
    ResourceRef(IDS_CFE_NETWORK, ResourceRef::kindString),
    ResourceRef(IDS_CFE_INTERNAL, ResourceRef::kindString),
    ResourceRef(IDS_CFE_OUT_OF_MEMORY, ResourceRef::kindString),
    ResourceRef(IDS_CFE_FILE_SYSTEM, ResourceRef::kindString),
};
ResourceRef s_prefixText(IDS_CFE_PREFIX, ResourceRef::kindString);
ResourceRef s_closingText(IDS_CFE_CLOSING, ResourceRef::kindString);

// What the user reads for a document that has no name yet.
constexpr LPCSTR kUnnamedFile = "an unnamed file";

// Help contexts of the framework's standard archive and file texts.
constexpr UINT kArchiveHelpBase = 0xF1B0;
constexpr UINT kFileHelpBase = 0xF1A0;

// The system's own text for a status code. Inserts are not expanded by the
// system (a text with more inserts than arguments would read past them);
// the first one stands for the file name.
CString SystemText(DWORD code, const CString& fileName)
{
    char buffer[MAX_PATH] = {};
    // The result is the text's length without the terminator. It is 0 when the system has no text
    // for the code or the text does not fit the buffer, and the caller then gets an empty string.
    const DWORD length =
        ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                         LANG_USER_DEFAULT, buffer, MAX_PATH, nullptr);
    if (length == 0)
        return CString();
    CString text(buffer, static_cast<int>(std::min<DWORD>(length, MAX_PATH)));
    text.Replace("%1", fileName);
    return text;
}

// Cuts the message to fit and always terminates it: with nMaxError 8, a text of 20 characters
// yields 7 and the null. A null buffer or a size of 0 is left untouched, which also keeps
// nMaxError - 1 from wrapping around.
void CopyMessage(const CString& message, LPSTR lpszError, UINT nMaxError)
{
    if (!lpszError || nMaxError == 0)
        return;
    const UINT length = std::min<UINT>(static_cast<UINT>(message.GetLength()), nMaxError - 1);
    std::copy_n(message.GetString(), length, lpszError);
    lpszError[length] = '\0';
}

} // namespace

XCompoundFileException::XCompoundFileException(const CString& fileName, BOOL opening)
    : m_strFileName(fileName), m_nOpening(opening)
{
}

int XCompoundFileException::CauseFromStatus(SCODE sc, BOOL opening) noexcept
{
    switch (sc)
    {
    // A stream missing inside the file also reports STG_E_FILENOTFOUND, so this code reads as
    // damage; a missing path has its own status below.
    case STG_E_FILENOTFOUND:
    case STG_E_DOCFILECORRUPT:
        return causeCorrupt;
    case STG_E_PATHNOTFOUND:
        return causeNotFound;
    case STG_E_ACCESSDENIED:
        return opening ? causeReadOnly : causeAccessDenied;
    case STG_E_DISKISWRITEPROTECTED:
        return causeWriteProtected;
    case STG_E_WRITEFAULT:
    case STG_E_READFAULT:
        return causeHardIO;
    case STG_E_SHAREVIOLATION:
    case STG_E_LOCKVIOLATION:
        return causeAccessDenied;
    case STG_E_FILEALREADYEXISTS:
        return opening ? causeCorrupt : causeAccessDenied;
    case STG_E_MEDIUMFULL:
        return causeMediumFull;
    default:
        break;
    }
    // Other codes carry a Win32 error number in their low half.
    switch (sc & 0xFFFF)
    {
    // Success lands here, since S_OK has a low half of 0. An error wrapped as an HRESULT is
    // unpacked the same way: 0x80070035 gives 0x35, which is ERROR_BAD_NETPATH, and so
    // causeNotFound.
    case 0:
        return causeNone;
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_READY:
    case ERROR_UNRECOGNIZED_MEDIA:
        return causeHardIO;
    case ERROR_NOT_DOS_DISK:
    case ERROR_NETWORK_ACCESS_DENIED:
        return causeAccessDenied;
    case ERROR_HANDLE_DISK_FULL:
        return causeMediumFull;
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return causeNotFound;
    case ERROR_DEV_NOT_EXIST:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_NETNAME_DELETED:
        return causeNetwork;
    default:
        return causeUnknown;
    }
}

int XCompoundFileException::CauseFromArchiveCause(int archiveCause) noexcept
{
    switch (archiveCause)
    {
    case CArchiveException::none:
        return causeNone;
    // Storing into a loading archive, or the reverse, is a mistake in the calling code and not in
    // the document, hence causeInternal.
    case CArchiveException::readOnly:
    case CArchiveException::writeOnly:
        return causeInternal;
    case CArchiveException::endOfFile:
    case CArchiveException::badIndex:
    case CArchiveException::badClass:
    case CArchiveException::badSchema:
        return causeCorrupt;
    default:
        return causeUnknown;
    }
}

int XCompoundFileException::CauseFromFileCause(int fileCause) noexcept
{
    switch (fileCause)
    {
    case CFileException::none:
        return causeNone;
    // Unlike STG_E_FILENOTFOUND in CauseFromStatus, a missing file is reported as not found here,
    // because this cause concerns a file and never a stream within one.
    case CFileException::fileNotFound:
    case CFileException::badPath:
        return causeNotFound;
    case CFileException::tooManyOpenFiles:
    case CFileException::invalidFile:
    case CFileException::removeCurrentDir:
    case CFileException::directoryFull:
        return causeInternal;
    case CFileException::accessDenied:
    case CFileException::sharingViolation:
    case CFileException::lockViolation:
        return causeAccessDenied;
    case CFileException::badSeek:
    case CFileException::hardIO:
        return causeHardIO;
    case CFileException::diskFull:
        return causeMediumFull;
    case CFileException::endOfFile:
        return causeCorrupt;
    default:
        return causeUnknown;
    }
}

void XCompoundFileException::SetFromException(const CException& source)
{
    if (source.IsKindOf(RUNTIME_CLASS(COleException)))
    {
        const SCODE sc = static_cast<const COleException&>(source).m_sc;
        m_nCode = static_cast<int>(sc);
        // The mapping depends on m_nOpening, so the direction given to the constructor must be
        // right before this runs: STG_E_ACCESSDENIED becomes causeReadOnly when opening and
        // causeAccessDenied when saving.
        m_nCause = CauseFromStatus(sc, m_nOpening);
    }
    else if (source.IsKindOf(RUNTIME_CLASS(CArchiveException)))
    {
        m_nCode = static_cast<const CArchiveException&>(source).m_cause;
        m_nCause = CauseFromArchiveCause(m_nCode);
    }
    else if (source.IsKindOf(RUNTIME_CLASS(CFileException)))
    {
        m_nCode = static_cast<const CFileException&>(source).m_cause;
        m_nCause = CauseFromFileCause(m_nCode);
    }
    else if (source.IsKindOf(RUNTIME_CLASS(CMemoryException)))
    {
        // There is no code to take over, so m_nCode keeps its value, 0 in a fresh object.
        m_nCause = causeOutOfMemory;
    }
    else if (source.IsKindOf(RUNTIME_CLASS(XCompoundFileException)))
    {
        const auto& other = static_cast<const XCompoundFileException&>(source);
        // A message already built comes along with its help context, so GetErrorMessage will not
        // build it again.
        m_strMessage = other.m_strMessage;
        m_nHelpContext = other.m_nHelpContext;
        m_strFileName = other.m_strFileName;
        m_nOpening = other.m_nOpening;
        m_nCause = other.m_nCause;
        m_nCode = other.m_nCode;
    }
    else
    {
        m_nCause = causeUnknown;
        m_nCode = 0;
    }
    // GetErrorMessage compares this name to choose its fallback text, and it tells which numbering
    // m_nCode belongs to: a status code, an archive cause or a file cause.
    m_strSourceClass = source.GetRuntimeClass()->m_lpszClassName;
}

BOOL XCompoundFileException::GetErrorMessage(LPSTR lpszError, UINT nMaxError,
                                             PUINT pnHelpContext) const
{
    const CString fileName = m_strFileName.IsEmpty() ? CString(kUnnamedFile) : m_strFileName;

    // The cause is the index into s_causeTexts, so a new cause needs its text at the same
    // position; causeMediumFull, 4, picks the fifth entry. The range test matters because SetCause
    // accepts any int.
    if (m_strMessage.IsEmpty() && m_nCause >= 0 &&
        m_nCause < static_cast<int>(std::size(s_causeTexts)))
    {
        CString text;
        text.Format(s_causeTexts[m_nCause].GetString().GetString(), fileName);
        // An empty text must stay empty: framed by prefix and closing, it would count as a message
        // and the fallback below would never run. The parts are joined without separators, so any
        // spacing has to come from the strings themselves.
        if (!text.IsEmpty() && m_nCause != causeNone)
            text = s_prefixText.GetString() + text + s_closingText.GetString();
        m_strMessage = text;
        m_nHelpContext = 0;
    }

    if (m_strMessage.IsEmpty())
    {
        // No text of our own (a cause out of range or a missing string
        // table): fall back on the text of the exception this one came from.
        bool haveText = true;
        if (m_strSourceClass == "Unknown" || m_strSourceClass == "CException")
        {
            haveText = false;
        }
        else if (m_strSourceClass == "COleException")
        {
            m_strMessage = SystemText(static_cast<DWORD>(m_nCode), fileName);
            haveText = !m_strMessage.IsEmpty();
        }
        else if (m_strSourceClass == "CArchiveException")
        {
            m_strMessage = CArchiveException(m_nCode, fileName).GetErrorMessageText();
            // The help context is the base plus the cause, so cause 3 gives 0xF1B3.
            m_nHelpContext = kArchiveHelpBase + static_cast<UINT>(m_nCode);
        }
        else if (m_strSourceClass == "CFileException")
        {
            m_strMessage = CFileException(m_nCode, -1, fileName).GetErrorMessageText();
            m_nHelpContext = kFileHelpBase + static_cast<UINT>(m_nCode);
        }
        // Any other class has no standard text: the message stays empty.
        if (!haveText)
        {
            // With no text to offer, the caller still gets a terminated empty string and help
            // context 0 along with FALSE.
            CopyMessage(CString(), lpszError, nMaxError);
            if (pnHelpContext)
                *pnHelpContext = 0;
            return FALSE;
        }
    }

    CopyMessage(m_strMessage, lpszError, nMaxError);
    if (pnHelpContext)
        *pnHelpContext = m_nHelpContext;
    return TRUE;
}

void ThrowCompoundFileException(const CString& path, CException* source, BOOL opening)
{
    // The unique_ptr owns the new exception until the throw, so it is freed if converting or
    // logging throws first.
    auto exception = std::make_unique<XCompoundFileException>(path, opening);
    if (source)
    {
        exception->SetFromException(*source);
        // Everything needed has been copied by now. The caller must not touch or delete source
        // after this call; with a null source the object keeps causeUnknown, code 0 and class
        // "Unknown".
        source->Delete();
    }

    CString line;
    // The casts print the code's bit pattern, so a negative status appears in its usual form,
    // STG_E_ACCESSDENIED as $80030005.
    line.Format("CompoundFileException - Class Name:(%s) Error Code:($%08lX)\n",
                exception->GetSourceClass(),
                static_cast<unsigned long>(static_cast<ULONG>(exception->GetCode())));
    // The result is dropped on purpose: a log that cannot be written must not replace the failure
    // being reported.
    static_cast<void>(CErrorLog::GetInstance().LogError(line));
    // Framework exceptions travel by pointer; the catcher deletes it.
    throw exception.release();
}
