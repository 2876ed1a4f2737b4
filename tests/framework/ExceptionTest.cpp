// The exception classes: causes, messages, deletion, and the mapping of
// system errors.
#include "framework/Exception.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Reports its destruction through a counter owned by the test, which stays readable once the
// object is gone. It adds no message of its own, so it also stands in for the bare base class.
class CCountedException : public CException
{
public:
    explicit CCountedException(BOOL bAutoDelete, int* pDeleted)
        : CException(bAutoDelete), m_pDeleted(pDeleted)
    {
    }
    ~CCountedException() override { ++*m_pDeleted; }

private:
    int* m_pDeleted;
};

// Takes a const reference, so the tests can pass temporaries that live just long enough for the
// text to be copied out.
std::string Message(const CException& e)
{
    return e.GetErrorMessageText().str();
}

TEST(Exception, DeleteEndsOnlyExceptionsMadeForThrowing)
{
    int deleted = 0;
    (new CCountedException(TRUE, &deleted))->Delete();
    EXPECT_EQ(deleted, 1);
    {
        // Made with FALSE, so Delete leaves it alone and the count stays at 1. The end of the
        // scope then destroys it once, which gives 2; a Delete that ignored the flag would destroy
        // it twice.
        CCountedException onStack(FALSE, &deleted);
        onStack.Delete();
        EXPECT_EQ(deleted, 1);
    }
    EXPECT_EQ(deleted, 2);
}

TEST(Exception, ThrownByPointerAndCaughtAsTheBase)
{
    try
    {
        // The helpers throw a pointer, so a handler for the base class catches every derived
        // exception without slicing it.
        AfxThrowFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, "C:\\a.kst");
    }
    catch (CException* e)
    {
        EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CFileException)));
        EXPECT_FALSE(e->IsKindOf(RUNTIME_CLASS(CArchiveException)));
        auto* fe = static_cast<CFileException*>(e);
        EXPECT_EQ(fe->m_cause, CFileException::accessDenied);
        EXPECT_EQ(fe->m_lOsError, ERROR_ACCESS_DENIED);
        EXPECT_EQ(fe->m_strFileName, "C:\\a.kst");
        // Whoever catches the pointer ends the exception; skipping this would leak it.
        e->Delete();
    }
}

TEST(Exception, EachThrowHelperThrowsItsClass)
{
    const struct
    {
        // A plain function pointer is enough, since the lambdas capture nothing.
        void (*thrower)();
        const CRuntimeClass* expected;
    } cases[] = {
        {[] { AfxThrowMemoryException(); }, RUNTIME_CLASS(CMemoryException)},
        {[] { AfxThrowNotSupportedException(); }, RUNTIME_CLASS(CNotSupportedException)},
        {[] { AfxThrowInvalidArgException(); }, RUNTIME_CLASS(CInvalidArgException)},
        {[] { AfxThrowArchiveException(CArchiveException::badClass); },
         RUNTIME_CLASS(CArchiveException)},
        {[] { AfxThrowOleException(E_FAIL); }, RUNTIME_CLASS(COleException)},
    };
    for (const auto& c : cases)
    {
        try
        {
            c.thrower();
            // Reached only if the helper returned. ADD_FAILURE, unlike FAIL, lets the remaining
            // cases run.
            ADD_FAILURE() << "nothing thrown";
        }
        catch (CException* e)
        {
            // Compares the exact class, where IsKindOf would also accept a derived one.
            EXPECT_EQ(e->GetRuntimeClass(), c.expected);
            EXPECT_FALSE(Message(*e).empty());
            e->Delete();
        }
    }
}

TEST(Exception, ArchiveCausesHaveTheirFormatValues)
{
    // The numbers are spelled out so that reordering the enumeration fails here. The message test
    // also relies on them running from 0 to 7 without a gap.
    EXPECT_EQ(CArchiveException::none, 0);
    EXPECT_EQ(CArchiveException::genericException, 1);
    EXPECT_EQ(CArchiveException::readOnly, 2);
    EXPECT_EQ(CArchiveException::endOfFile, 3);
    EXPECT_EQ(CArchiveException::writeOnly, 4);
    EXPECT_EQ(CArchiveException::badIndex, 5);
    EXPECT_EQ(CArchiveException::badClass, 6);
    EXPECT_EQ(CArchiveException::badSchema, 7);
}

TEST(Exception, FileAndArchiveMessagesDifferPerCauseAndNameTheFile)
{
    std::string previous;
    // Walks the causes by number, so a cause added between these two is covered without touching
    // the test.
    for (int cause = CFileException::none; cause <= CFileException::endOfFile; ++cause)
    {
        const std::string named = Message(CFileException(cause, -1, "D:\\plans\\office.kst"));
        const std::string unnamed = Message(CFileException(cause));
        EXPECT_NE(named.find("D:\\plans\\office.kst"), std::string::npos) << named;
        // Without a file name neither the placeholder may remain nor the double space that simply
        // dropping the name would leave.
        EXPECT_EQ(unnamed.find("%"), std::string::npos) << unnamed;
        EXPECT_EQ(unnamed.find("  "), std::string::npos) << unnamed;
        // Each text is compared with the one before it only, so equal texts further apart would
        // not be noticed.
        EXPECT_NE(named, previous);
        previous = named;
    }
    previous.clear();
    for (int cause = CArchiveException::none; cause <= CArchiveException::badSchema; ++cause)
    {
        const std::string named = Message(CArchiveException(cause, "office.kst"));
        // The leading space checks that the name stands as a word of its own.
        EXPECT_NE(named.find(" office.kst"), std::string::npos) << named;
        EXPECT_NE(named, previous);
        previous = named;
    }
    // An unknown cause still has a message.
    EXPECT_FALSE(Message(CArchiveException(99)).empty());
}

TEST(Exception, GetErrorMessageCutsToTheBufferAndClearsTheHelpContext)
{
    const CFileException e(CFileException::fileNotFound, ERROR_FILE_NOT_FOUND, "plan.kst");
    const std::string full = Message(e);
    // Room for seven characters and the terminator, hence the comparison with the first seven of
    // the full text.
    char small[8];
    // Starts at a value other than 0, so the check below proves that the call wrote it.
    UINT help = 99;
    EXPECT_TRUE(e.GetErrorMessage(small, sizeof small, &help));
    EXPECT_EQ(std::string(small), full.substr(0, 7));
    EXPECT_EQ(help, 0u);
    // A buffer of size 0 has no room even for the terminator, so the call fails.
    EXPECT_FALSE(e.GetErrorMessage(small, 0));

    // The base has no message.
    char text[16] = "x";
    int deleted = 0;
    CCountedException base(FALSE, &deleted);
    // Fails, but still ends the buffer as an empty string: the x put there beforehand is gone.
    EXPECT_FALSE(base.GetErrorMessage(text, sizeof text));
    EXPECT_EQ(text[0], '\0');
}

TEST(FileExceptionCauses, MapTheSystemErrors)
{
    // Several system errors may share a cause: a missing path and an invalid name both give
    // badPath, and both disk-full codes give diskFull.
    const struct
    {
        LONG error;
        int cause;
    } cases[] = {
        {NO_ERROR, CFileException::none},
        {ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
        {ERROR_PATH_NOT_FOUND, CFileException::badPath},
        {ERROR_INVALID_NAME, CFileException::badPath},
        {ERROR_TOO_MANY_OPEN_FILES, CFileException::tooManyOpenFiles},
        {ERROR_ACCESS_DENIED, CFileException::accessDenied},
        {ERROR_WRITE_PROTECT, CFileException::accessDenied},
        {ERROR_INVALID_HANDLE, CFileException::invalidFile},
        {ERROR_CURRENT_DIRECTORY, CFileException::removeCurrentDir},
        {ERROR_CANNOT_MAKE, CFileException::directoryFull},
        {ERROR_NEGATIVE_SEEK, CFileException::badSeek},
        {ERROR_CRC, CFileException::hardIO},
        {ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
        {ERROR_LOCK_VIOLATION, CFileException::lockViolation},
        {ERROR_DISK_FULL, CFileException::diskFull},
        {ERROR_HANDLE_DISK_FULL, CFileException::diskFull},
        {ERROR_HANDLE_EOF, CFileException::endOfFile},
        {ERROR_INVALID_FUNCTION, CFileException::genericException},
    };
    for (const auto& c : cases)
    {
        // Adds the system error to a failure message, which would otherwise show only the two
        // causes.
        SCOPED_TRACE(c.error);
        EXPECT_EQ(CFileException::OsErrorToException(c.error), c.cause);
    }
}

TEST(FileExceptionCauses, ThrowOsErrorThrowsTheMappedCauseAndNothingForSuccess)
{
    // Outside the try block on purpose of the check: success must return normally, and an
    // exception here would fail the test.
    CFileException::ThrowOsError(NO_ERROR, "a.kst");
    try
    {
        CFileException::ThrowOsError(ERROR_SHARING_VIOLATION, "a.kst");
        FAIL() << "nothing thrown";
    }
    catch (CFileException* e)
    {
        EXPECT_EQ(e->m_cause, CFileException::sharingViolation);
        EXPECT_EQ(e->m_lOsError, ERROR_SHARING_VIOLATION);
        EXPECT_EQ(e->m_strFileName, "a.kst");
        e->Delete();
    }
}

TEST(OleException, ProcessGivesTheStatusCodeOfAnyException)
{
    const COleException ole(STG_E_SHAREVIOLATION);
    const CMemoryException memory;
    const CNotSupportedException notSupported;
    const CInvalidArgException invalidArg;
    const CArchiveException archive(CArchiveException::badClass);
    // An OLE exception hands back the code it was made with; the other classes are translated to a
    // fitting one.
    EXPECT_EQ(COleException::Process(&ole), STG_E_SHAREVIOLATION);
    EXPECT_EQ(COleException::Process(&memory), E_OUTOFMEMORY);
    EXPECT_EQ(COleException::Process(&notSupported), E_NOTIMPL);
    EXPECT_EQ(COleException::Process(&invalidArg), E_INVALIDARG);
    // An archive exception has no status code of its own and gets the general E_UNEXPECTED.
    EXPECT_EQ(COleException::Process(&archive), E_UNEXPECTED);
}

TEST(OleException, MessageIsTheSystemTextWithInsertPlacesLeftAlone)
{
    char expected[512] = {};
    // The expected text is fetched from the system at run time, so the test holds in any display
    // language.
    const DWORD n =
        ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                         static_cast<DWORD>(E_OUTOFMEMORY), 0, expected, sizeof expected, nullptr);
    const std::string message = Message(COleException(E_OUTOFMEMORY));
    EXPECT_FALSE(message.empty());
    // Zero means that the system gave no text, and then there is nothing to compare with.
    if (n > 0)
    {
        // Position 0 makes the message a beginning of the system text, which leaves room for the
        // line break at its end to be cut off.
        EXPECT_EQ(std::string(expected).find(message), 0u) << message;
        EXPECT_NE(message.back(), '\n');
    }
    // This system text has insert places; they stay as they are.
    char withInserts[512] = {};
    // Checked only where the system text really contains %1, as the wording depends on the system.
    if (::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                         ERROR_WRONG_DISK, 0, withInserts, sizeof withInserts, nullptr) > 0 &&
        std::string(withInserts).find("%1") != std::string::npos)
    {
        EXPECT_NE(Message(COleException(ERROR_WRONG_DISK)).find("%1"), std::string::npos);
    }
    // A code the system has no text for still gets one.
    EXPECT_NE(Message(COleException(static_cast<SCODE>(0xA0FF1234))).find("A0FF1234"),
              std::string::npos);
}

TEST(OleException, AfxCheckErrorThrowsOnlyForFailures)
{
    AfxCheckError(S_OK);
    // S_FALSE is not zero but still a success code, so the test for failure must look at the sign
    // and not compare with S_OK.
    AfxCheckError(S_FALSE);
    try
    {
        // Out of memory gets its own exception class instead of COleException, so the handler
        // catches the base and asks for the class.
        AfxCheckError(E_OUTOFMEMORY);
        FAIL() << "nothing thrown";
    }
    catch (CException* e)
    {
        EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CMemoryException)));
        e->Delete();
    }
    try
    {
        // Other failures arrive as a COleException that carries the code unchanged.
        AfxCheckError(STG_E_FILENOTFOUND);
        FAIL() << "nothing thrown";
    }
    catch (COleException* e)
    {
        EXPECT_EQ(e->m_sc, STG_E_FILENOTFOUND);
        e->Delete();
    }
}

} // namespace
