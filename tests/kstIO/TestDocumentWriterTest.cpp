// The test-document writer and kstdoc, checked through plain storage calls and
// zlib, and against bytes written out from the archive format by hand.
#include "tests/support/TestDocumentWriter.h"
#include "framework/Handles.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/CompressedBlob.h"
#include "tests/support/GuidText.h"
#include "tests/support/TestDocumentError.h"
#include "tests/support/TestDocumentReader.h"
#include "tests/support/VersionClassIds.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace
{

using namespace kst::testdoc;
using Bytes = std::vector<std::uint8_t>;

// A fresh file name in the temporary folder, removed when the test ends.
class TempFile
{
public:
    // With 0 as its number GetTempFileNameW picks an unused name and creates an empty file to
    // reserve it. That file is deleted again at once, because the tests need a name where nothing
    // exists yet and check through Exists that a failed run left nothing.
    TempFile()
    {
        wchar_t folder[MAX_PATH];
        wchar_t name[MAX_PATH];
        ::GetTempPathW(MAX_PATH, folder);
        ::GetTempFileNameW(folder, L"kdw", 0, name);
        m_path = name;
        ::DeleteFileW(m_path.c_str());
    }
    // A copy would hold the same path, and the first of the two to be destroyed would delete the
    // file under the other.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() { ::DeleteFileW(m_path.c_str()); }

    [[nodiscard]] const std::wstring& Path() const { return m_path; }
    [[nodiscard]] bool Exists() const
    {
        return ::GetFileAttributesW(m_path.c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    void Write(const Bytes& bytes) const
    {
        // CREATE_ALWAYS empties a file that is already there, so a second Write replaces the
        // content. The handle closes at the end of this function, before another process is given
        // the path.
        kst::UniqueFileHandle file(::CreateFileW(m_path.c_str(), GENERIC_WRITE, 0, nullptr,
                                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        // A failed ASSERT returns from Write only; the calling test is marked as failed but
        // carries on.
        ASSERT_TRUE(file);
        DWORD written = 0;
        ASSERT_TRUE(::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()),
                                &written, nullptr));
        ASSERT_EQ(written, bytes.size());
    }

private:
    std::wstring m_path;
};

// A failure is recorded here and an empty reference returned, so callers assert on the result
// before they use it.
kst::ComRef<IStorage> OpenStorage(const std::wstring& path)
{
    kst::ComRef<IStorage> storage;
    EXPECT_EQ(::StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                               storage.put()),
              S_OK);
    return storage;
}

// A stream's stored bytes through the storage calls alone.
Bytes RawStream(IStorage& storage, const wchar_t* name)
{
    // Compound files require a stream inside a storage to be opened with exclusive sharing,
    // whatever mode the storage itself was opened in.
    kst::ComRef<IStream> stream;
    // A missing stream gives empty bytes and no recorded failure. Callers notice through the size
    // or content they compare.
    if (FAILED(
            storage.OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put())))
        return {};
    STATSTG stat{};
    // STATFLAG_NONAME leaves out the name, which would otherwise be allocated and have to be freed
    // by the caller.
    EXPECT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    Bytes bytes(static_cast<std::size_t>(stat.cbSize.QuadPart));
    ULONG read = 0;
    EXPECT_EQ(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read), S_OK);
    bytes.resize(read);
    return bytes;
}

// Reads four bytes, lowest first, so FD FF FF FF gives -3. The top byte is made unsigned before
// the shift, since shifting a set high bit into a signed int is not portable. The caller must make
// sure that pos + 3 is inside the bytes.
std::int32_t Int32At(const Bytes& bytes, std::size_t pos)
{
    return static_cast<std::int32_t>(bytes[pos] | bytes[pos + 1] << 8 | bytes[pos + 2] << 16 |
                                     static_cast<std::uint32_t>(bytes[pos + 3]) << 24);
}

// The content of a framed stream, expanded by zlib directly.
Bytes Uncompressed(const Bytes& blob)
{
    // A framed stream starts with two 32-bit numbers, the expanded size and then the packed size,
    // followed by the zlib data. Anything shorter than these 8 bytes yields empty content.
    if (blob.size() < 8)
        return {};
    // The sizes are taken from the header as they stand, so this helper is meant for intact blobs.
    // Damaged ones go to ExpandBlob.
    Bytes content(static_cast<std::size_t>(Int32At(blob, 0)));
    uLongf size = static_cast<uLongf>(content.size());
    EXPECT_EQ(
        ::uncompress(content.data(), &size, blob.data() + 8, static_cast<uLong>(Int32At(blob, 4))),
        Z_OK);
    content.resize(size);
    return content;
}

// One row per version to check. Each expanded stream is two 16-bit numbers, low byte first.
// Versions 0 and 1 share major 1 and differ in the minor, while in the later rows the major is the
// version itself: 73 is 0x49, stored as 49 00 00 00.
struct VersionCase
{
    int version;
    GUID classId;
    Bytes kestrinVersion; // the stream's expanded bytes: major, then minor
};

// Class ids typed as structures, apart from the writer's own text table.
const VersionCase kVersionCases[] = {
    {0, {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}}, {0x01, 0x00, 0x00, 0x00}},
    {1,
     {0x60D819E2, 0x30F2, 0x48A1, {0x80, 0x92, 0x52, 0x62, 0x41, 0x8E, 0x26, 0xC1}},
     {0x01, 0x00, 0x01, 0x00}},
    {5,
     {0x11FE9960, 0x7958, 0x11D7, {0x8E, 0x16, 0x00, 0xE0, 0x98, 0x82, 0x2A, 0x61}},
     {0x05, 0x00, 0x00, 0x00}},
    {73,
     {0x7CCF22A8, 0x6331, 0x4755, {0x93, 0xA3, 0x40, 0x32, 0x76, 0xDF, 0x59, 0x9B}},
     {0x49, 0x00, 0x00, 0x00}},
    {74,
     {0xE4388517, 0xEBCF, 0x49D9, {0x87, 0xA2, 0xFE, 0x24, 0xCC, 0x5F, 0x00, 0x7C}},
     {0x4A, 0x00, 0x00, 0x00}},
};

TEST(TestDocumentWriterTest, ClassIdAndVersionStreamReadBackThroughStorageCalls)
{
    for (const VersionCase& c : kVersionCases)
    {
        SCOPED_TRACE("version " + std::to_string(c.version));
        TempFile file;
        TestDocumentWriter writer(file.Path());
        writer.SetClassOfVersion(c.version);
        writer.WriteKestrinVersion(c.version);
        // The writer is closed before the same file is opened again through the storage calls.
        writer.Close();

        auto storage = OpenStorage(file.Path());
        ASSERT_TRUE(storage);
        STATSTG stat{};
        ASSERT_EQ(storage->Stat(&stat, STATFLAG_NONAME), S_OK);
        EXPECT_TRUE(IsEqualGUID(stat.clsid, c.classId))
            << FormatGuid(stat.clsid) << " instead of " << FormatGuid(c.classId);

        const Bytes blob = RawStream(*storage.get(), L"KestrinVersion");
        ASSERT_GE(blob.size(), 8u);
        // Two 16-bit numbers expand to 4 bytes. The packed size must then account for exactly what
        // follows the 8-byte header.
        EXPECT_EQ(Int32At(blob, 0), 4);
        EXPECT_EQ(static_cast<std::size_t>(Int32At(blob, 4)), blob.size() - 8);
        EXPECT_EQ(Uncompressed(blob), c.kestrinVersion);
    }
}

TEST(TestDocumentWriterTest, ClassIdTableHasSeventyFiveDistinctIds)
{
    std::set<std::string> seen;
    for (int version = 0; version < kVersionCount; ++version)
    {
        // Each id goes into the set as text and is also mapped back to its version. A repeated id
        // would shrink the set and could not map back to both versions.
        seen.insert(FormatGuid(ClassIdOfVersion(version)));
        EXPECT_EQ(VersionOfClassId(ClassIdOfVersion(version)), version);
    }
    EXPECT_EQ(seen.size(), 75u);
    // An id outside the table is an ordinary answer, -1, while a version outside 0 to 74 throws.
    const GUID unknown = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
    EXPECT_EQ(VersionOfClassId(unknown), -1);
    EXPECT_THROW((void)ClassIdOfVersion(75), std::out_of_range);
    EXPECT_THROW((void)ClassIdOfVersion(-1), std::out_of_range);

    // Braces and lower case are accepted. The two refused texts have a letter that is no hex digit
    // and a missing dash.
    EXPECT_EQ(ParseGuid("{60d819e2-30f2-48a1-8092-5262418e26c1}").has_value(), true);
    EXPECT_FALSE(ParseGuid("60D819E2-30F2-48A1-8092-5262418E26CX").has_value());
    EXPECT_FALSE(ParseGuid("60D819E2-30F2-48A1-80925262418E26C1").has_value());
}

TEST(TestDocumentWriterTest, BlobSizesCanBeOverriddenForDamagedStreams)
{
    const Bytes content = {1, 2, 3, 4, 5};
    const Bytes good = MakeBlob(content);
    EXPECT_EQ(Int32At(good, 0), 5);
    EXPECT_EQ(Uncompressed(good), content);
    EXPECT_EQ(ExpandBlob(good), content);

    // An override changes what the header claims and leaves the packed data alone, so a damaged
    // stream can be built from good content.
    BlobSizes sizes;
    sizes.uncompressedSize = 100;
    sizes.packedSize = -3;
    const Bytes bad = MakeBlob(content, sizes);
    EXPECT_EQ(Int32At(bad, 0), 100);
    EXPECT_EQ(Int32At(bad, 4), -3);
    // Only the header differs.
    EXPECT_TRUE(std::equal(good.begin() + 8, good.end(), bad.begin() + 8, bad.end()));
    EXPECT_FALSE(ExpandBlob(bad).has_value());

    // With the packed size correct again, only the expanded size is wrong: the header promises 100
    // bytes and the data holds 5.
    sizes.packedSize.reset();
    EXPECT_FALSE(ExpandBlob(MakeBlob(content, sizes)).has_value()) << "N larger than the data";
    Bytes trailing = good;
    trailing.push_back(0);
    EXPECT_FALSE(ExpandBlob(trailing).has_value()) << "more than 8 + P bytes";

    // Empty content still gets a full header. ExpandBlob answers with a value that holds no bytes,
    // which differs from the missing value it gives for damaged input.
    const Bytes empty = MakeBlob({});
    EXPECT_EQ(Int32At(empty, 0), 0);
    EXPECT_EQ(ExpandBlob(empty), Bytes{});
}

TEST(TestDocumentWriterTest, StringPrefixesAndCountsAtTheirLimits)
{
    struct Case
    {
        std::uint64_t length;
        Bytes prefix;
        Bytes count;
    };
    // Each form ends where its escape value begins. A string length up to 254 takes one byte; 255
    // writes FF and then 16 bits. The 16-bit form stops at 0xFFFD, because 0xFFFE would come out
    // as FF FE FF, the mark that opens a wide string. A count has no such mark, so 0xFFFE still
    // fits its two bytes and only 0xFFFF moves on to 32 bits.
    const Case cases[] = {
        {0, {0x00}, {0x00, 0x00}},
        {254, {0xFE}, {0xFE, 0x00}},
        {255, {0xFF, 0xFF, 0x00}, {0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}, {0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}, {0xFE, 0xFF}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {0xFFFFFFFF,
         // 0xFF, 0xFFFF, 0xFFFFFFFF, then the length in 64 bits
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0},
         // 0xFFFF, 0xFFFFFFFF, then the count in 64 bits
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("length " + std::to_string(c.length));
        EXPECT_EQ(ByteWriter().StringPrefix(c.length).Data(), c.prefix);
        // A wide string carries this mark and then the same length prefix as a plain one.
        Bytes wide = {0xFF, 0xFE, 0xFF};
        wide.insert(wide.end(), c.prefix.begin(), c.prefix.end());
        EXPECT_EQ(ByteWriter().WideStringPrefix(c.length).Data(), wide);
        EXPECT_EQ(ByteWriter().Count(c.length).Data(), c.count);
    }

    // 255 is the shortest length that needs the three-byte prefix, so the fourth byte must already
    // be the first character.
    const Bytes ansi255 = ByteWriter().AnsiString(std::string(255, 'x')).Data();
    ASSERT_EQ(ansi255.size(), 3u + 255u);
    EXPECT_EQ(Bytes(ansi255.begin(), ansi255.begin() + 4), (Bytes{0xFF, 0xFF, 0x00, 'x'}));
    EXPECT_EQ(ByteWriter().AnsiString("ab").Data(), (Bytes{0x02, 'a', 'b'}));
    // The length counts 16-bit units, not bytes: two characters give 02 and then four bytes, each
    // unit low byte first.
    EXPECT_EQ(ByteWriter().WideString(u"a\u00E9").Data(),
              (Bytes{0xFF, 0xFE, 0xFF, 0x02, 'a', 0x00, 0xE9, 0x00}));
}

TEST(TestDocumentWriterTest, ScalarsAndObjectTags)
{
    struct Case
    {
        const char* what;
        Bytes actual;
        Bytes expected;
    };
    // An object's tag is its class number with the top bit set, so class 1 is 0x8001 and 0x7FFE is
    // 0xFFFE. Class 0x7FFF would give 0xFFFF, which already announces a new class record, so it
    // takes the long form: 0x7FFF, then 32 bits with the top bit set. A large reference uses the
    // same long form with that bit clear.
    const Case cases[] = {
        {"I32 -2", ByteWriter().I32(-2).Data(), {0xFE, 0xFF, 0xFF, 0xFF}},
        {"U16", ByteWriter().U16(0x1234).Data(), {0x34, 0x12}},
        {"U64",
         ByteWriter().U64(0x0102030405060708ull).Data(),
         {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
        {"F32 1.0", ByteWriter().F32(1.0f).Data(), {0x00, 0x00, 0x80, 0x3F}},
        {"F64 -2.0", ByteWriter().F64(-2.0).Data(), {0, 0, 0, 0, 0, 0, 0x00, 0xC0}},
        {"null", ByteWriter().NullObject().Data(), {0x00, 0x00}},
        {"class record",
         ByteWriter().ClassRecord(3, "CMesh").Data(),
         {0xFF, 0xFF, 0x03, 0x00, 0x05, 0x00, 'C', 'M', 'e', 's', 'h'}},
        {"object of class 1", ByteWriter().ObjectOfClass(1).Data(), {0x01, 0x80}},
        {"object of class 0x7FFE", ByteWriter().ObjectOfClass(0x7FFE).Data(), {0xFE, 0xFF}},
        {"object of class 0x7FFF",
         ByteWriter().ObjectOfClass(0x7FFF).Data(),
         {0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x80}},
        {"reference 2", ByteWriter().ObjectReference(2).Data(), {0x02, 0x00}},
        {"reference 0x12345",
         ByteWriter().ObjectReference(0x12345).Data(),
         {0xFF, 0x7F, 0x45, 0x23, 0x01, 0x00}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
    // In the long form the top bit tells a class from a reference, so a reference that needs this
    // bit cannot be written.
    EXPECT_THROW(ByteWriter().ObjectReference(0x80000000u), std::out_of_range);
}

TEST(TestDocumentWriterTest, ReaderListsAndReadsWhatTheWriterStored)
{
    TempFile file;
    const Bytes raw = {0xFF, 0x00, 0x7F};
    const Bytes archive = ByteWriter().I32(7).AnsiString("seven").Take();
    {
        // The inner scope ends the writer's life before the reader opens the file.
        TestDocumentWriter writer(file.Path());
        writer.WriteStream(L"Raw", raw);
        writer.WriteBlobStream(L"KestrinPlanView", archive);
        writer.WriteVersionStream();
        writer.Close();
        // Close is final: writing afterwards is an error of the caller and throws logic_error.
        EXPECT_THROW(writer.WriteStream(L"Late", raw), std::logic_error);
    }

    TestDocumentReader reader(file.Path());
    auto names = reader.ElementNames();
    // Sorting makes the comparison independent of the order in which the storage lists its
    // elements.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"KestrinPlanView", L"Raw", L"Version"}));
    EXPECT_EQ(reader.ReadStream(L"Raw"), raw);
    EXPECT_EQ(reader.ReadBlobStream(L"KestrinPlanView"), archive);
    // An empty stream that exists reads as empty bytes; one that does not exist gives no value.
    // The following check relies on that difference.
    EXPECT_EQ(reader.ReadStream(L"Version"), Bytes{});
    EXPECT_FALSE(reader.ReadStream(L"KestrinVersion").has_value());
    EXPECT_FALSE(reader.HasStream(L"KestrinVersion"));
    // Raw holds three bytes, too few for the 8-byte header, so reading it as a blob throws.
    EXPECT_THROW((void)reader.ReadBlobStream(L"Raw"), TestDocumentError);
    EXPECT_TRUE(IsEqualGUID(reader.ClassId(), GUID_NULL));

    EXPECT_THROW(TestDocumentReader(file.Path() + L".none"), TestDocumentError);
}

// kstdoc as a child process, with its messages in a file.
class KstdocTest : public ::testing::Test
{
protected:
    struct Run
    {
        // Starts as a value other than 0, so a tool that never started cannot be taken for a
        // success.
        DWORD exitCode = 0xFFFFFFFF;
        std::string messages;
    };

    static std::wstring ToolPath()
    {
        wchar_t module[MAX_PATH];
        const DWORD length = ::GetModuleFileNameW(nullptr, module, MAX_PATH);
        std::wstring path(module, length);
        path.erase(path.find_last_of(L"\\/") + 1);
        // The path is widened one char at a time, which is right for ASCII only.
        for (const char* p = KST_KSTDOC_RELATIVE_PATH; *p; ++p)
            path.push_back(*p == '/' ? L'\\' : static_cast<wchar_t>(*p));
        return path;
    }

    Run RunKstdoc(const std::vector<std::wstring>& args)
    {
        // CreateProcessW passes this text on as it is, so the program name has to be put in front
        // by hand; without it the first argument would take its place.
        std::wstring commandLine = L"kstdoc";
        // Quotes keep paths with spaces together. Nothing is escaped, so an argument must not
        // contain a quote or end in a backslash.
        for (const auto& arg : args)
            commandLine += L" \"" + arg + L"\"";

        // The child can use the handle only if it is marked inheritable here and CreateProcessW is
        // also told to inherit handles.
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        kst::UniqueFileHandle output(
            ::CreateFileW(m_messages.Path().c_str(), GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS, 0, nullptr));
        EXPECT_TRUE(output);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        // Output and errors go to one file, so a test can look for a message without knowing which
        // of the two carried it.
        startup.hStdOutput = output.get();
        startup.hStdError = output.get();
        PROCESS_INFORMATION process{};
        const std::wstring tool = ToolPath();
        Run run;
        // The command line is passed as a writable buffer because CreateProcessW may change it in
        // place.
        if (!::CreateProcessW(tool.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                              CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process))
        {
            ADD_FAILURE() << "cannot start kstdoc, error " << ::GetLastError();
            return run;
        }
        // The caller owns both handles, and the wrappers close them on return.
        kst::UniqueKernelHandle processHandle(process.hProcess);
        kst::UniqueKernelHandle threadHandle(process.hThread);
        // After a minute the wait is reported as a failure. The exit code of a process that still
        // runs is STILL_ACTIVE, 259, so it does not look like success either.
        EXPECT_EQ(::WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
        ::GetExitCodeProcess(process.hProcess, &run.exitCode);

        ::SetFilePointer(output.get(), 0, nullptr, FILE_BEGIN);
        // The child wrote through the same file object and moved the position it shares with this
        // handle. Without the rewind just above, reading would begin behind the messages.
        char buffer[4096];
        DWORD read = 0;
        // At the end of the file ReadFile succeeds with 0 bytes, so both the result and the count
        // are tested.
        while (::ReadFile(output.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
            run.messages.append(buffer, read);
        return run;
    }

    // One file serves every run of a test. CREATE_ALWAYS empties it each time, so messages of an
    // earlier run cannot satisfy a later check.
    TempFile m_messages;
};

TEST_F(KstdocTest, WritesTheRequestedStreams)
{
    TempFile archiveFile;
    TempFile rawFile;
    TempFile document;
    const Bytes archive = ByteWriter().Count(2).I32(10).I32(-20).Take();
    const Bytes raw = {0x00, 0xFF, 0x10};
    archiveFile.Write(archive);
    rawFile.Write(raw);

    const Run run = RunKstdoc({document.Path(), L"--version", L"1", L"--blob",
                               L"KestrinPlanView=" + archiveFile.Path(), L"--stream",
                               L"Raw=" + rawFile.Path()});
    ASSERT_EQ(run.exitCode, 0u) << run.messages;

    auto storage = OpenStorage(document.Path());
    ASSERT_TRUE(storage);
    STATSTG stat{};
    ASSERT_EQ(storage->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_TRUE(IsEqualGUID(stat.clsid, kVersionCases[1].classId)) << FormatGuid(stat.clsid);
    EXPECT_EQ(Uncompressed(RawStream(*storage.get(), L"KestrinVersion")),
              (Bytes{0x01, 0x00, 0x01, 0x00}));
    // The blob is expanded and the plain stream compared as stored, which shows that only the
    // first option adds a header and packs the data.
    EXPECT_EQ(Uncompressed(RawStream(*storage.get(), L"KestrinPlanView")), archive);
    EXPECT_EQ(RawStream(*storage.get(), L"Raw"), raw);
}

TEST_F(KstdocTest, VersionStreamOnlyLeavesTheDecisionToTheStreams)
{
    TempFile document;
    const Run run = RunKstdoc({document.Path(), L"--version-stream-only"});
    ASSERT_EQ(run.exitCode, 0u) << run.messages;

    TestDocumentReader reader(document.Path());
    // With this option the document has no class id and no KestrinVersion stream, only the Version
    // stream.
    EXPECT_TRUE(IsEqualGUID(reader.ClassId(), GUID_NULL));
    EXPECT_TRUE(reader.HasStream(L"Version"));
    EXPECT_FALSE(reader.HasStream(L"KestrinVersion"));
}

TEST_F(KstdocTest, FailsWithoutWritingAnything)
{
    // This file is never written, so its path serves as the input that cannot be read.
    TempFile missing;
    TempFile document;
    struct Case
    {
        std::vector<std::wstring> args;
        std::string message;
    };
    const Case cases[] = {
        {{document.Path(), L"--blob", L"Kestrin3D=" + missing.Path()}, "cannot read"},
        {{document.Path(), L"--version", L"75"}, "not a format version"},
        {{document.Path(), L"--colour", L"red"}, "unknown option --colour"},
        {{document.Path(), L"--stream", L"NoFile"}, "NAME=FILE"},
        {{L"--version", L"3"}, "no output file"},
    };
    // The cases share one output path, and its absence is checked after each run, so a file left
    // behind is blamed on the case that wrote it.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        const Run run = RunKstdoc(c.args);
        EXPECT_NE(run.exitCode, 0u);
        EXPECT_NE(run.messages.find(c.message), std::string::npos) << run.messages;
        EXPECT_FALSE(document.Exists());
    }
}

} // namespace
