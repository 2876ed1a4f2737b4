/*
 * Tests the small diagnostic helpers: system error texts, assertion and serialization logging,
 * text conversion, bounded formatting, stream reading and module versions. The logging tests call
 * a helper with a message unique to the run, then read the whole error log back and search it for
 * that message. This relies on the log lying in the folder that GetTempPathA reports, which the
 * global test environment sets up before the tests run. The other tests check return values and
 * buffers directly.
 */
#include "foundation/Assertion.h"
#include "foundation/BoundedFormat.h"
#include "foundation/ComStreamOps.h"
#include "foundation/ModuleVersion.h"
#include "foundation/SerializeErrorLog.h"
#include "foundation/SystemErrorText.h"
#include "foundation/TextForms.h"
#include "foundation/WindowsVersion.h"
#include "framework/Exception.h"
#include "framework/Handles.h"
#include "framework/MemFile.h"
#include "tests/support/PrivateTempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace
{

// The error log these tests read is this process's own.
[[maybe_unused]] testing::Environment* const g_tempFolder =
    testing::AddGlobalTestEnvironment(new kst::testdoc::PrivateTempFolder("foundation-tests"));

// Rereads the whole log on each call, so entries written just before are included. A log that
// cannot be opened gives an empty string. Entries of earlier tests may still be there, so callers
// search the text and do not compare it whole.
std::string ErrorLogText()
{
    char folder[MAX_PATH];
    const DWORD length = ::GetTempPathA(MAX_PATH, folder);
    std::string path(folder, length);
    if (!path.empty() && path.back() != '\\' && path.back() != '/')
        path += '\\';
    std::ifstream in(path + "errorlog.err", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A text no earlier run has logged.
std::string UniqueText(const char* what)
{
    std::ostringstream text;
    text << what << "-" << ::GetCurrentProcessId() << "-" << ::GetTickCount64();
    return text.str();
}

// Passing FALSE to CException marks the object as not heap-allocated, so the tests can keep it on
// the stack. Only the pointer to the message is stored; the string behind it must outlive the
// exception.
class FixedMessageException : public CException
{
public:
    explicit FixedMessageException(const char* message) : CException(FALSE), m_message(message) {}
    BOOL GetErrorMessage(LPSTR error, UINT maxError, PUINT helpContext = nullptr) const override
    {
        // Copies at most maxError - 1 characters and always ends the text with a null, so the
        // caller's buffer size decides where a long message is cut.
        lstrcpynA(error, m_message, static_cast<int>(maxError));
        if (helpContext)
            *helpContext = 0;
        return TRUE;
    }

private:
    const char* m_message;
};

// The system's own text of a code, inserts left as they are.
std::string RawSystemText(DWORD code)
{
    char buffer[1024] = "";
    const DWORD length =
        ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                         MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, sizeof buffer, nullptr);
    return std::string(buffer, length);
}

TEST(SystemErrorTextTest, SystemTextWithoutTrailingLineBreak)
{
    const std::string raw = RawSystemText(ERROR_FILE_NOT_FOUND);
    ASSERT_FALSE(raw.empty());
    const CString text = GetSystemErrorText(ERROR_FILE_NOT_FOUND);
    ASSERT_FALSE(text.IsEmpty());
    EXPECT_NE(text[text.GetLength() - 1], '\n');
    EXPECT_NE(text[text.GetLength() - 1], '\r');
    // These two checks work together: the helper's text must be the beginning of the raw text, and
    // whatever follows it there may consist only of line-break characters.
    EXPECT_EQ(raw.substr(0, text.GetLength()), text.GetString());
    EXPECT_EQ(raw.find_first_not_of("\r\n", text.GetLength()), std::string::npos);
}

TEST(SystemErrorTextTest, InsertPlacesAreLeftInTheText)
{
    // ERROR_BAD_EXE_FORMAT reads "%1 is not a valid Win32 application." on
    // Windows; no arguments are passed, so the place stays.
    const std::string raw = RawSystemText(ERROR_BAD_EXE_FORMAT);
    // Without a place in the system's own text there would be nothing to preserve, so the test is
    // skipped.
    if (raw.find('%') == std::string::npos)
        GTEST_SKIP() << "this system's text has no insert place: " << raw;
    EXPECT_NE(std::string(GetSystemErrorText(ERROR_BAD_EXE_FORMAT).GetString()).find('%'),
              std::string::npos);
}

TEST(SystemErrorTextTest, UnknownCodesGetTheComErrorText)
{
    struct Case
    {
        DWORD code;
        const char* text;
    };
    // Hexadecimal codes are shown without leading zeros. In the last row the low word 0xFE01 is
    // 65025, and taking off 0x200 (512) gives 64513.
    const Case cases[] = {
        {0xE1234567, "Unknown error 0xE1234567"},
        {0x00ABCDEF, "Unknown error 0xABCDEF"},
        // Interface errors from 0x80040200 on are numbered dispatch errors.
        {0x8004FE01, "IDispatch error #64513"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(GetSystemErrorText(c.code), c.text);
}

TEST(SystemErrorTextTest, DataAccessFacilityFallsThroughWithoutItsLibraries)
{
    // Loading as a data file only finds out whether the library is present; none of its code is
    // run. If either library loads, the fallback text cannot be expected.
    const kst::UniqueModule msader15(
        ::LoadLibraryExA("msader15.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE));
    const kst::UniqueModule msader10(
        ::LoadLibraryExA("msader10.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (msader15 || msader10)
        GTEST_SKIP() << "the data-access string libraries are installed";
    // Facility 10 with a low word the libraries would know (3001).
    EXPECT_STREQ(GetSystemErrorText(0x800A0BB9), "Unknown error 0x800A0BB9");
}

TEST(AssertionTest, ThrowsTheFormattedText)
{
    try
    {
        AssertionFailed("Segment3d", 61, "x");
        // Reached only when nothing was thrown. The exception is a CString object and not a
        // CException, so it is caught by reference and needs no Delete.
        FAIL() << "AssertionFailed returned";
    }
    catch (const CString& text)
    {
        EXPECT_STREQ(text, "Segment3d(61): Assertion Failed: x\n");
    }
}

TEST(AssertionTest, LogsTheText)
{
    // A message of its own ensures that the search finds this call's entry and not an older one.
    const std::string message = UniqueText("assert");
    EXPECT_THROW(AssertionFailed("kstIO\\mesh", 62, message.c_str()), CString);
    EXPECT_NE(ErrorLogText().find("kstIO\\mesh(62): Assertion Failed: " + message),
              std::string::npos);
}

TEST(SerializeErrorLogTest, LogsClassNameAndMessage)
{
    const std::string message = UniqueText("disk on fire");
    FixedMessageException failure(message.c_str());

    LogSerializeErrorText("CDelta", &failure);
    EXPECT_NE(ErrorLogText().find("CDelta::Serialize error: " + message), std::string::npos);

    // Here no class name is passed: the helper has to find "CMemFile" from the object itself.
    CMemFile object;
    LogSerializeError(&object, &failure);
    EXPECT_NE(ErrorLogText().find("CMemFile::Serialize error: " + message), std::string::npos);
}

TEST(SerializeErrorLogTest, MessageIsCutAt255Characters)
{
    const std::string unique = UniqueText("long");
    // Padded to exactly 300 characters. The unique start locates the entry and the run of 'm'
    // makes the cut measurable; the start must be shorter than 300, or the unsigned subtraction
    // would wrap.
    const std::string message = unique + std::string(300 - unique.size(), 'm');
    FixedMessageException failure(message.c_str());
    LogSerializeErrorText("CMesh", &failure);
    const std::string log = ErrorLogText();
    const size_t at = log.find("CMesh::Serialize error: " + unique);
    ASSERT_NE(at, std::string::npos);
    // Takes up to 300 characters, more than the limit, so that a message cut too late would show.
    // The line break then marks where the logged message ends.
    const std::string logged = log.substr(at + std::strlen("CMesh::Serialize error: "), 300);
    EXPECT_EQ(logged.substr(0, logged.find_first_of("\r\n")), message.substr(0, 255));
}

TEST(TextFormsTest, IntAndBoolTexts)
{
    EXPECT_STREQ(BoolToString(false), "false");
    EXPECT_STREQ(BoolToString(true), "true");
    EXPECT_STREQ(IntToString(-7), "-7");
    EXPECT_STREQ(IntToString(0), "0");
    // INT_MIN has no positive counterpart in an int, so a conversion that negated first would
    // overflow.
    EXPECT_STREQ(IntToString(INT_MIN), "-2147483648");

    std::ostringstream out;
    out << CString("Kestrin") << '|' << CString();
    EXPECT_EQ(out.str(), "Kestrin|");
}

TEST(BoundedFormatTest, StopsAtTheBufferSize)
{
    using Formatter = void (*)(char*, const char*, ...);
    struct Case
    {
        Formatter format;
        size_t size;
    };
    // Each size counts the terminating null, so FormatTo50 keeps at most 49 characters.
    const Case cases[] = {{FormatTo50, 50}, {FormatTo80, 80}, {FormatTo255, 255}};
    for (const Case& c : cases)
    {
        char buffer[300];
        // The filler makes stray writes visible. For FormatTo50 the null belongs at index 49, and
        // index 50 must still hold '#'.
        std::memset(buffer, '#', sizeof buffer);
        c.format(buffer, "%s-%d", std::string(400, 'a').c_str(), 7);
        EXPECT_EQ(std::strlen(buffer), c.size - 1);
        EXPECT_EQ(buffer[c.size], '#') << "nothing is written past " << c.size;

        // The buffer still holds the long text, so this also shows that a short result is properly
        // terminated.
        c.format(buffer, "%s-%d", "short", 7);
        EXPECT_STREQ(buffer, "short-7");
    }
}

TEST(ComStreamOpsTest, ReadAndStepBackOnAnOleStream)
{
    kst::ComRef<IStream> stream;
    // A null handle makes the system allocate the memory, and TRUE frees it with the last release
    // of the stream.
    ASSERT_EQ(::CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
    ULONG written = 0;
    ASSERT_EQ(stream->Write("AB", 2, &written), S_OK);
    // Writing left the position after "B"; without this seek the first read would find nothing.
    LARGE_INTEGER start = {};
    ASSERT_EQ(stream->Seek(start, STREAM_SEEK_SET, nullptr), S_OK);

    BYTE b = 0;
    ASSERT_TRUE(ReadStreamByte(b, stream.get()));
    EXPECT_EQ(b, 'A');
    ASSERT_TRUE(ReadStreamByte(b, stream.get()));
    EXPECT_EQ(b, 'B');
    EXPECT_FALSE(ReadStreamByte(b, stream.get())) << "nothing left to read";

    // Two bytes back from the end is the start, so 'A' is read again. That leaves position 1, from
    // which five bytes back would lie before the start and must be refused.
    ASSERT_TRUE(StepStreamBack(stream.get(), 2));
    ASSERT_TRUE(ReadStreamByte(b, stream.get()));
    EXPECT_EQ(b, 'A');
    EXPECT_FALSE(StepStreamBack(stream.get(), 5)) << "before the start of the stream";
}

TEST(ModuleVersionTest, GetDllVersion)
{
    DLLVERSIONINFO info;
    // Filled with junk to prove that GetDllVersion sets cbSize itself; 20 is the size of the
    // structure's five DWORD fields.
    std::memset(&info, 0xCC, sizeof info);
    ASSERT_TRUE(CModuleVersion::GetDllVersion("comctl32.dll", info));
    EXPECT_EQ(info.cbSize, 20u);
    EXPECT_GE(info.dwMajorVersion, 4u);

    // kernel32 has no DllGetVersion; the second library does not exist.
    EXPECT_FALSE(CModuleVersion::GetDllVersion("kernel32.dll", info));
    EXPECT_FALSE(CModuleVersion::GetDllVersion("no-such-library-kst.dll", info));
}

TEST(WindowsVersionTest, TestSystemIsNotOlderThanVista)
{
    // The test prefix is a Windows 7 or later system.
    EXPECT_FALSE(IsPreVistaWindows());
}

} // namespace
