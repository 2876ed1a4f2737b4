/*
 * Checks how a failure of one exception kind turns into an XCompoundFileException and what that
 * exception then tells the user. Convert passes a heap-allocated source exception through
 * ThrowCompoundFileException and returns what is thrown as an owning pointer; Message reads the
 * text, the help context and the return value from it. Table-driven tests take status codes,
 * archive causes and file causes to the numeric causes whose wording another table fixes. The last
 * fixture gets a genuine sharing failure from OLE storage, so it needs COM initialised and a real
 * file in the temp folder.
 */
#include "kstIO/CompoundFileException.h"

#include "framework/Handles.h"
#include "tests/kstIO/ErrorLogFile.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace kstiotest;

namespace
{

constexpr char kPath[] = "C:\\plans\\office.kst";
// Compared character by character, so the two spaces at the end belong to the expected text.
const std::string kPrefix = "Operation failed.  ";
const std::string kClosing =
    "\n\nIf the problem persists, please call TSY support at 1-800-555-0100.";

// Framework exceptions are disposed of through their own Delete(); the default deleter of
// unique_ptr would run a plain delete instead.
struct ExceptionDeleter
{
    void operator()(CException* e) const noexcept { e->Delete(); }
};
using CaughtException = std::unique_ptr<XCompoundFileException, ExceptionDeleter>;

// What the document sees: the exception that the conversion throws.
CaughtException Convert(CException* source, BOOL opening = TRUE, const char* path = kPath)
{
    try
    {
        // The source is handed over here: neither this function nor its callers delete it
        // afterwards.
        ThrowCompoundFileException(path, source, opening);
    }
    catch (XCompoundFileException* e)
    {
        // The caught pointer goes straight into an owner, so a test that stops halfway at an
        // ASSERT does not leak it.
        return CaughtException(e);
    }
    // Reached only when the conversion returns without throwing. Callers that assert on the
    // pointer report this as a failure instead of dereferencing null.
    return nullptr;
}

std::string Message(const CException& e, UINT* helpContext = nullptr, BOOL* result = nullptr)
{
    // Filled beforehand so that a call which writes nothing shows up as "stale". A test that
    // expects "" therefore also proves that the buffer was cleared.
    char buffer[1024] = "stale";
    const BOOL ok = e.GetErrorMessage(buffer, sizeof buffer, helpContext);
    if (result)
        *result = ok;
    return buffer;
}

// An exception the conversion knows nothing about; says when it is deleted.
class StrayException : public CException
{
public:
    explicit StrayException(bool& deleted) : m_deleted(deleted) {}
    ~StrayException() override { m_deleted = true; }

private:
    // Refers to a local variable of the test, which has to outlive the exception.
    bool& m_deleted;
};

} // namespace

TEST(CompoundFileExceptionTest, EveryCauseHasItsMessage)
{
    const std::string file = kPath;
    const struct
    {
        // Causes are given as plain numbers from 0 to 12 without a gap, so the table also pins the
        // numbering.
        int cause;
        std::string text;
    } cases[] = {
        {0, "No error has occurred."},
        {1, "An unknown error has occurred while accessing the file " + file + "."},
        {2, "The file " + file + " is corrupt or invalid."},
        {3, "The file " + file + " was not found at the path specified."},
        {4,
         "The media you are trying to save to is full.\nPlease free up some space and try again."},
        {5,
         "Access denied.\nEither you don't have the permission to complete the operation\nor the "
         "file is being used by another process."},
        {6, "Cannot open " + file +
                " for write access - the file may be read-only.\n\nIf the file was opened directly "
                "from a browser or a zip file,\ntry saving the file separately (e.g., to your "
                "desktop) and re-opening.\n"},
        {7, "There was an unexpected error\nwith the disk or drive you were attempting to access."},
        {8, "The disk you are\ntrying to access is write protected."},
        {9, "There was an unexpected network error."},
        {10, "There was an internal application error."},
        {11, "The system ran out of memory while trying to open " + file +
                 ".\nThis could also indicate that the file is corrupt."},
        {12, "An unknown file system error has occurred."},
    };
    for (const auto& c : cases)
    {
        // All rows fail on the same source lines; the trace adds the cause that tells them apart.
        SCOPED_TRACE(c.cause);
        XCompoundFileException e(kPath, TRUE);
        e.SetCause(c.cause);
        // A value no row expects: the 0 checked below can only come from GetErrorMessage having
        // written it.
        UINT help = 99;
        BOOL ok = FALSE;
        // Cause 0 stands alone, without prefix or closing. Cause 9, for example, reads "Operation
        // failed.  There was an unexpected network error." followed by the support sentence.
        const std::string expected = c.cause == 0 ? c.text : kPrefix + c.text + kClosing;
        EXPECT_EQ(Message(e, &help, &ok), expected);
        EXPECT_TRUE(ok);
        EXPECT_EQ(help, 0u);
    }
}

TEST(CompoundFileExceptionTest, MessageIsCutToTheBufferAndNamesAnUnnamedFile)
{
    XCompoundFileException e("", FALSE);
    e.SetCause(XCompoundFileException::causeCorrupt);
    // The words for an empty path go into the same sentence as a real name would, hence "The file
    // an unnamed file is".
    EXPECT_EQ(Message(e), kPrefix + "The file an unnamed file is corrupt or invalid." + kClosing);

    // Ten letters and a terminator fill the eleven characters. With a stated size of 10 there is
    // room for nine characters and a terminator, which is exactly "Operation".
    char small[11] = "xxxxxxxxxx";
    EXPECT_TRUE(e.GetErrorMessage(small, 10));
    EXPECT_STREQ(small, "Operation");
    // This character lies beyond the stated size and was zero from the start; a letter written
    // past the limit would show here.
    EXPECT_EQ(small[10], '\0');
    // A size of zero still counts as success, although there is no room even for a terminator.
    EXPECT_TRUE(e.GetErrorMessage(small, 0));
}

// Without a text of its own (a cause the table does not know) the message
// comes from the kind of exception that the failure came from.
TEST(CompoundFileExceptionTest, WithoutOwnTextTheSourceKindSpeaks)
{
    auto make = [](const char* sourceClass, int code)
    {
        auto e = std::make_unique<XCompoundFileException>(kPath, TRUE);
        // One past the last cause of the message table, so the wording has to come from the source
        // class and code set below.
        e->SetCause(13);
        e->SetSourceClass(sourceClass);
        e->SetCode(code);
        return e;
    };
    UINT help = 99;
    BOOL ok = TRUE;

    // For these two classes the code 5 is of no use: the text is empty and the call returns FALSE.
    for (const char* nothingToSay : {"Unknown", "CException"})
    {
        EXPECT_EQ(Message(*make(nothingToSay, 5), &help, &ok), "");
        EXPECT_FALSE(ok);
    }

    // The system's text, its insert standing for the file name.
    char systemText[MAX_PATH] = {};
    // The expected text is fetched from the system at run time, so the test holds in whatever
    // language Windows speaks. Ignoring the inserts leaves "%1" in the text.
    ASSERT_NE(::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                               ERROR_BAD_EXE_FORMAT, LANG_USER_DEFAULT, systemText, MAX_PATH,
                               nullptr),
              0u);
    std::string expected = systemText;
    const std::size_t insert = expected.find("%1");
    ASSERT_NE(insert, std::string::npos) << expected;
    // Puts the path in place of the two characters "%1", as the exception is expected to do.
    expected.replace(insert, 2, kPath);
    EXPECT_EQ(Message(*make("COleException", ERROR_BAD_EXE_FORMAT), &help, &ok), expected);
    EXPECT_TRUE(ok);
    // A code without a system text yields an empty message and FALSE, not some general wording.
    EXPECT_EQ(Message(*make("COleException", 0x2000ABCD), &help, &ok), "");
    EXPECT_FALSE(ok);

    const auto archive = make("CArchiveException", CArchiveException::badClass);
    const std::string archiveText =
        CArchiveException(CArchiveException::badClass, kPath).GetErrorMessageText().str();
    // Asked twice, as the first request must not use up or alter what the second one needs. The
    // help value is reset each time so that the second pass proves itself.
    for (int request = 0; request < 2; ++request)
    {
        help = 99;
        EXPECT_EQ(Message(*archive, &help, &ok), archiveText);
        EXPECT_TRUE(ok);
        EXPECT_EQ(help, 0xF1B0u + CArchiveException::badClass);
    }

    EXPECT_EQ(Message(*make("CFileException", CFileException::diskFull), &help, &ok),
              CFileException(CFileException::diskFull, -1, kPath).GetErrorMessageText().str());
    EXPECT_TRUE(ok);
    EXPECT_EQ(help, 0xF1A0u + CFileException::diskFull);

    // Unlike "Unknown" and "CException", a memory failure returns TRUE although its text is empty.
    EXPECT_EQ(Message(*make("CMemoryException", 0), &help, &ok), "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(help, 0u);
}

TEST(CompoundFileExceptionTest, StatusCodesMapToCauses)
{
    const struct
    {
        SCODE sc;
        // Decides the cause for some codes: STG_E_ACCESSDENIED gives 6 when opening and 5
        // otherwise, and STG_E_FILEALREADYEXISTS gives 2 when opening and 5 otherwise.
        BOOL opening;
        // The facility of a code counts too: the Win32 form of access denied is a different number
        // from STG_E_ACCESSDENIED and ends as the unknown cause 1.
        int cause;
    } cases[] = {
        {STG_E_FILENOTFOUND, TRUE, 2},
        {STG_E_DOCFILECORRUPT, FALSE, 2},
        {STG_E_PATHNOTFOUND, TRUE, 3},
        {STG_E_ACCESSDENIED, TRUE, 6},
        {STG_E_ACCESSDENIED, FALSE, 5},
        {STG_E_DISKISWRITEPROTECTED, TRUE, 8},
        {STG_E_WRITEFAULT, FALSE, 7},
        {STG_E_READFAULT, TRUE, 7},
        {STG_E_SHAREVIOLATION, TRUE, 5},
        {STG_E_LOCKVIOLATION, FALSE, 5},
        {STG_E_FILEALREADYEXISTS, TRUE, 2},
        {STG_E_FILEALREADYEXISTS, FALSE, 5},
        {STG_E_MEDIUMFULL, FALSE, 4},
        {S_OK, TRUE, 0},
        {static_cast<SCODE>(0x80040000), TRUE, 0},
        {HRESULT_FROM_WIN32(ERROR_INVALID_DRIVE), TRUE, 7},
        {HRESULT_FROM_WIN32(ERROR_NOT_READY), TRUE, 7},
        {HRESULT_FROM_WIN32(ERROR_UNRECOGNIZED_MEDIA), TRUE, 7},
        {HRESULT_FROM_WIN32(ERROR_NOT_DOS_DISK), TRUE, 5},
        {HRESULT_FROM_WIN32(ERROR_NETWORK_ACCESS_DENIED), FALSE, 5},
        {HRESULT_FROM_WIN32(ERROR_HANDLE_DISK_FULL), FALSE, 4},
        {HRESULT_FROM_WIN32(ERROR_BAD_NETPATH), TRUE, 3},
        {HRESULT_FROM_WIN32(ERROR_BAD_NET_NAME), TRUE, 3},
        {HRESULT_FROM_WIN32(ERROR_DEV_NOT_EXIST), TRUE, 9},
        {HRESULT_FROM_WIN32(ERROR_UNEXP_NET_ERR), TRUE, 9},
        {HRESULT_FROM_WIN32(ERROR_NETNAME_DELETED), FALSE, 9},
        {E_FAIL, TRUE, 1},
        {HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), TRUE, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.sc << " opening " << c.opening);
        CaughtException e = Convert(new COleException(c.sc), c.opening);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->GetCause(), c.cause);
        // Several codes share one cause, so the original code has to survive the conversion for
        // the failure to stay identifiable.
        EXPECT_EQ(e->GetCode(), static_cast<int>(c.sc));
        EXPECT_EQ(e->GetSourceClass(), "COleException");
        EXPECT_EQ(e->GetFileName(), kPath);
    }
}

TEST(CompoundFileExceptionTest, ArchiveAndFileCausesMapToCauses)
{
    const struct
    {
        // The two source classes number their causes differently: 5 becomes 2 for an archive but 5
        // for a file. Hence a table for each.
        int archiveCause;
        int cause;
    } archiveCases[] = {{0, 0}, {1, 1}, {2, 10}, {3, 2}, {4, 10}, {5, 2}, {6, 2}, {7, 2}, {8, 1}};
    for (const auto& c : archiveCases)
    {
        SCOPED_TRACE(c.archiveCause);
        CaughtException e = Convert(new CArchiveException(c.archiveCause, kPath));
        ASSERT_TRUE(e);
        EXPECT_EQ(e->GetCause(), c.cause);
        EXPECT_EQ(e->GetCode(), c.archiveCause);
        EXPECT_EQ(e->GetSourceClass(), "CArchiveException");
    }

    const struct
    {
        int fileCause;
        int cause;
    } fileCases[] = {{0, 0},  {1, 1}, {2, 3},  {3, 3},  {4, 10}, {5, 5},  {6, 10}, {7, 10},
                     {8, 10}, {9, 7}, {10, 7}, {11, 5}, {12, 5}, {13, 4}, {14, 2}, {15, 1}};
    for (const auto& c : fileCases)
    {
        SCOPED_TRACE(c.fileCause);
        CaughtException e = Convert(new CFileException(c.fileCause, -1, kPath), FALSE);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->GetCause(), c.cause);
        EXPECT_EQ(e->GetCode(), c.fileCause);
        EXPECT_EQ(e->GetSourceClass(), "CFileException");
    }
}

TEST(CompoundFileExceptionTest, OtherSourcesAndNoSource)
{
    CaughtException memory = Convert(new CMemoryException);
    EXPECT_EQ(memory->GetCause(), XCompoundFileException::causeOutOfMemory);
    EXPECT_EQ(memory->GetCode(), 0);
    EXPECT_EQ(memory->GetSourceClass(), "CMemoryException");

    bool deleted = false;
    CaughtException stray = Convert(new StrayException(deleted));
    // Proves that the conversion disposes of a source it has no special handling for.
    EXPECT_TRUE(deleted);
    EXPECT_EQ(stray->GetCause(), XCompoundFileException::causeUnknown);
    EXPECT_EQ(stray->GetCode(), 0);
    // StrayException declares no runtime class of its own, so the name recorded is that of its
    // base.
    EXPECT_EQ(stray->GetSourceClass(), "CException");

    CaughtException none = Convert(nullptr, FALSE);
    EXPECT_EQ(none->GetCause(), XCompoundFileException::causeUnknown);
    EXPECT_EQ(none->GetCode(), 0);
    EXPECT_EQ(none->GetSourceClass(), "Unknown");
    EXPECT_FALSE(none->IsOpening());
    // Only the end of the log is compared, so records written earlier do not matter.
    EXPECT_TRUE(EndsWith(ReadErrorLog(),
                         ErrorRecordTail("CompoundFileException - Class Name:(Unknown) Error "
                                         "Code:($00000000)\n")));
}

TEST(CompoundFileExceptionTest, ConvertingAConvertedExceptionKeepsItAndLogsItsClass)
{
    // Path and opening flag differ from those passed to Convert below, so a conversion that
    // overwrote them would be noticed.
    auto first = new XCompoundFileException("D:\\elsewhere.kst", TRUE);
    first->SetCause(XCompoundFileException::causeAccessDenied);
    first->SetCode(STG_E_SHAREVIOLATION);
    // Taken before Convert, because first is given away there and must not be touched afterwards.
    const std::string message = Message(*first);

    CaughtException e = Convert(first, FALSE, kPath);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetCause(), XCompoundFileException::causeAccessDenied);
    EXPECT_EQ(e->GetCode(), static_cast<int>(STG_E_SHAREVIOLATION));
    EXPECT_EQ(e->GetFileName(), "D:\\elsewhere.kst");
    EXPECT_TRUE(e->IsOpening());
    // Of the values checked here, the source class is the one that changes: it now names the
    // converted exception itself.
    EXPECT_EQ(e->GetSourceClass(), "XCompoundFileException");
    EXPECT_EQ(Message(*e), message);
    EXPECT_TRUE(EndsWith(
        ReadErrorLog(), ErrorRecordTail("CompoundFileException - Class "
                                        "Name:(XCompoundFileException) Error Code:($80030020)\n")));
}

// Real storage failures, as opening a document meets them.
class CompoundFileFailureTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        wchar_t temp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, temp);
        m_path = std::filesystem::path(temp) / "kstIO-failure.kst";
        // The name is fixed, so a file left by an interrupted run has to go first.
        std::filesystem::remove(m_path);
        // Released at the end of SetUp, which gives up the exclusive lock; otherwise the first
        // opening in the test would fail.
        kst::ComRef<IStorage> storage;
        ASSERT_EQ(::StgCreateDocfile(m_path.c_str(),
                                     STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                     storage.put()),
                  S_OK);
    }
    void TearDown() override
    {
        // The storages are locals of the test body and already released here, so the file is free
        // to be removed and COM can be closed after it.
        std::filesystem::remove(m_path);
        ::CoUninitialize();
    }

    // Opens the document for writing, as the program does, and converts the
    // failure.
    CaughtException OpenForWriting(kst::ComRef<IStorage>& storage)
    {
        const HRESULT hr =
            ::StgOpenStorage(m_path.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                             nullptr, 0, storage.put());
        // Null means the file opened, and the caller's storage reference now holds it.
        if (SUCCEEDED(hr))
            return nullptr;
        return Convert(new COleException(hr), TRUE, m_path.string().c_str());
    }

    std::filesystem::path m_path;
};

TEST_F(CompoundFileFailureTest, FileHeldOpenElsewhereIsReportedAsAccessDenied)
{
    kst::ComRef<IStorage> holder;
    // The first opening must succeed and holder must stay alive: its exclusive lock is what makes
    // the second one fail.
    ASSERT_TRUE(OpenForWriting(holder) == nullptr);
    kst::ComRef<IStorage> second;
    CaughtException e = OpenForWriting(second);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetCode(), static_cast<int>(STG_E_SHAREVIOLATION));
    EXPECT_EQ(Message(*e),
              kPrefix +
                  "Access denied.\nEither you don't have the permission to complete the "
                  "operation\nor the file is being used by another process." +
                  kClosing);
}
