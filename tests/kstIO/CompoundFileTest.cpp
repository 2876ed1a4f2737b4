// The compound file: opening and its failures by status code, the lock held
// while open, the version set on open and create, and Save As with the
// setting aside of an existing file.
#include "kstIO/CompoundFile.h"

#include "framework/Handles.h"
#include "kstIO/CompoundFileStructure.h"
#include "kstIO/DocumentStream.h"
#include "kstIO/FileSetAside.h"
#include "kstIO/KestrinFile.h"
#include "tests/kstIO/ScratchFolder.h"
#include "tests/kstIO/ThrownStatus.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/PrivateSampleCopy.h"
#include "tests/support/TestDocumentReader.h"
#include "tests/support/TestDocumentWriter.h"
#include "tests/support/VersionClassIds.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <psapi.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;
using kst::testdoc::ByteWriter;
using kstiotest::OleStatusOf;
using kstiotest::ScratchFolder;
using Names = std::vector<std::string>;

// Writes the small document that many tests start from. The version goes in twice, as the
// storage's class and as Kestrin's own version; the floor colour 0x00123456 is the value later
// tests read back to show that a document is still usable.
void WriteDocument(const std::wstring& path, int version = 74)
{
    kst::testdoc::TestDocumentWriter writer(path);
    writer.SetClassOfVersion(version);
    writer.WriteKestrinVersion(version);
    writer.WriteBlobStream(L"KestrinFloorColor", ByteWriter().I32(0x00123456).Data());
    writer.WriteStream(L"KestrinPlanView", Bytes{1, 2, 3, 4});
    writer.Close();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are on disk when the
    // function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string, the same as an empty file. Tests that
    // compare with a non-empty text notice both.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Class id and every stream's stored bytes.
struct StoredDocument
{
    CLSID classId{};
    std::map<std::wstring, Bytes> streams;
    bool operator==(const StoredDocument& other) const
    {
        // The map compares names as well as bytes, so a stream missing on one side or added on the
        // other makes the documents differ.
        return ::IsEqualCLSID(classId, other.classId) && streams == other.streams;
    }
};

StoredDocument ReadDocument(const std::wstring& path)
{
    kst::testdoc::TestDocumentReader reader(path);
    StoredDocument document{reader.ClassId(), {}};
    // An element that gives no bytes is still entered under its name, so its presence counts in
    // the comparison.
    for (const std::wstring& name : reader.ElementNames())
        document.streams[name] = reader.ReadStream(name).value_or(Bytes{});
    return document;
}

// Whether another program could open the file for reading and writing now.
bool CanOpenExclusively(const std::wstring& path)
{
    // Released on return, so the probe leaves no lock of its own behind. A missing file also
    // answers false, just like a locked one.
    kst::ComRef<IStorage> storage;
    return SUCCEEDED(::StgOpenStorage(path.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                      nullptr, 0, storage.put()));
}

TEST(CompoundFileTest, DefaultFlagsDependOnModeAndClass)
{
    // In STGM terms 0x20 is reading with writers shut out, and 0x1012 is create (0x1000),
    // exclusive (0x10) and read-write (0x2).
    EXPECT_EQ(CCompoundFile("a.kst", CCompoundFile::modeOpen).GetStorageFlags(), 0x20u);
    EXPECT_EQ(CCompoundFile("a.kst", CCompoundFile::modeCreate).GetStorageFlags(), 0x1012u);
    // A mode number other than the two named ones gets the flags of creating.
    EXPECT_EQ(CCompoundFile("a.kst", 7).GetStorageFlags(), 0x1012u);
    // Kestrin files open read-write and exclusive by default, which the lock tests below build on.
    EXPECT_EQ(CKestrinFile("a.kst").GetStorageFlags(), 0x12u);
    EXPECT_EQ(CKestrinFile("a.kst", CCompoundFile::modeCreate).GetStorageFlags(), 0x1012u);
    // Flags passed explicitly replace the default altogether.
    EXPECT_EQ(CKestrinFile("a.kst", CCompoundFile::modeOpen, STGM_READ | STGM_SHARE_DENY_NONE)
                  .GetStorageFlags(),
              static_cast<DWORD>(STGM_READ | STGM_SHARE_DENY_NONE));
}

TEST(CompoundFileTest, FilesThatCannotBeOpenedFailWithTheirStatus)
{
    ScratchFolder folder;
    WriteFile(folder.Path("text.kst"), "just some text, not a compound file");
    ::CreateDirectoryW(folder.WidePath("folder.kst").c_str(), nullptr);

    struct Case
    {
        const char* name;
        SCODE status;
    };
    // For a file that exists but is no compound file, storage reports STG_E_FILEALREADYEXISTS, odd
    // as that sounds for an opening.
    const Case cases[] = {{"missing.kst", STG_E_FILENOTFOUND},
                          {"text.kst", STG_E_FILEALREADYEXISTS},
                          {"folder.kst", STG_E_ACCESSDENIED}};
    for (const Case& c : cases)
    {
        // Constructing the object does not touch the disk; the failure comes from GetRootStorage,
        // which is why only that call is wrapped.
        CKestrinFile file(folder.Path(c.name).c_str());
        EXPECT_EQ(OleStatusOf([&] { (void)file.GetRootStorage(); }), c.status) << c.name;
        // A failed opening leaves the version at -1, the value for "not opened".
        EXPECT_EQ(file.GetFormatVersion(), -1) << c.name;
    }
}

TEST(CompoundFileTest, OpenDocumentIsLockedUntilItsFileObjectGoes)
{
    ScratchFolder folder;
    const std::string path = folder.Path("held.kst");
    WriteDocument(folder.WidePath("held.kst"));

    // Held by pointer so that the test can end its life, and with it the lock, at a chosen moment.
    auto first = std::make_unique<CKestrinFile>(path.c_str());
    ASSERT_NE(first->GetRootStorage(), nullptr);
    CKestrinFile second(path.c_str());
    EXPECT_EQ(OleStatusOf([&] { (void)second.GetRootStorage(); }), STG_E_SHAREVIOLATION);

    first.reset();
    // The same object that failed before now opens: a failure is not remembered, and the next call
    // tries again.
    EXPECT_NE(second.GetRootStorage(), nullptr);
}

TEST(CompoundFileTest, ReadOnlyFileIsAccessDenied)
{
    ScratchFolder folder;
    const std::wstring path = folder.WidePath("readonly.kst");
    WriteDocument(path);
    ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));

    // Wine run as root lets a program write a read-only file all the same;
    // the storage then opens too.
    const kst::UniqueFileHandle writable(::CreateFileW(path.c_str(), GENERIC_WRITE,
                                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                       OPEN_EXISTING, 0, nullptr));
    if (writable)
        GTEST_SKIP() << "this system opens read-only files for writing";

    CKestrinFile file(folder.Path("readonly.kst").c_str());
    // The default flags ask for write access, so the read-only attribute alone is enough to refuse
    // the file.
    EXPECT_EQ(OleStatusOf([&] { (void)file.GetRootStorage(); }), STG_E_ACCESSDENIED);
}

TEST(CompoundFileTest, OpeningSetsTheFormatVersionFromTheStorage)
{
    ScratchFolder folder;
    // Version 12 differs from the 74 that new files get, so the number can only come from the
    // file.
    WriteDocument(folder.WidePath("v12.kst"), 12);
    CKestrinFile file(folder.Path("v12.kst").c_str());
    // Nothing is opened yet. The probe in the next step opens the storage on demand and then knows
    // the version.
    EXPECT_EQ(file.GetFormatVersion(), -1);
    EXPECT_EQ(file.ProbeFormatVersion(), 12);

    // Without a path there is nothing to open: the storage is null and the version -1, and neither
    // call throws.
    CCompoundFile unnamed("", CCompoundFile::modeOpen);
    EXPECT_EQ(unnamed.GetRootStorage(), nullptr);
    EXPECT_EQ(unnamed.ProbeFormatVersion(), -1);
}

TEST(CompoundFileTest, StorageOpenedByTheCallerIsUsedAsTheDocument)
{
    kst::ComRef<ILockBytes> bytes;
    kst::ComRef<IStorage> storage;
    // TRUE makes the memory block go with the last reference to the byte array, so the test has
    // nothing to free.
    ASSERT_HRESULT_SUCCEEDED(::CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put()));
    ASSERT_HRESULT_SUCCEEDED(::StgCreateDocfileOnILockBytes(
        bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, storage.put()));
    // Only the class is set and no version stream is written, so the 31 expected below has to be
    // derived from the class id.
    ASSERT_HRESULT_SUCCEEDED(storage->SetClass(kst::testdoc::ClassIdOfVersion(31)));
    IStorage* const pOpened = storage.get();

    CKestrinFile file(storage, "memory.kst");
    EXPECT_EQ(file.GetRootStorage(), pOpened);
    EXPECT_EQ(file.GetFormatVersion(), 31);
    EXPECT_EQ(file.GetPath(), "memory.kst");
    EXPECT_EQ(file.GetMode(), CCompoundFile::modeOpen);
    // Its streams are the document's: one written is read back.
    COLORREF color = RGB(1, 2, 3);
    // The loading flag sets the direction of the Serialize calls: FALSE writes the colour, TRUE
    // reads it into the variable.
    file.SetLoading(FALSE);
    file.SerializeFloorColor(color);
    file.SetLoading(TRUE);
    // Cleared so that the comparison cannot succeed on the value left over from writing.
    color = 0;
    file.SerializeFloorColor(color);
    EXPECT_EQ(color, RGB(1, 2, 3));
}

// Offsets into a compound file of 512-byte sectors, for damaging its links.
struct CompoundFileLayout
{
    explicit CompoundFileLayout(const Bytes& file)
    {
        // The header takes the first 512 bytes, so sector n starts at (n + 1) * 512: sector 0 at
        // 512, sector 3 at 2048. Offset 0x30 of the header holds the first directory sector, 0x4C
        // the first sector of the allocation table.
        directory = (Int32At(file, 0x30) + 1) * 512;
        firstFatSector = (Int32At(file, 0x4C) + 1) * 512;
    }
    // Reads four bytes, lowest first, as the format stores numbers. There is no range check: at +
    // 3 must lie within the file.
    static std::size_t Int32At(const Bytes& file, std::size_t at)
    {
        return static_cast<std::size_t>(file[at]) | static_cast<std::size_t>(file[at + 1]) << 8 |
               static_cast<std::size_t>(file[at + 2]) << 16 |
               static_cast<std::size_t>(file[at + 3]) << 24;
    }
    static void PutInt32(Bytes& file, std::size_t at, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    // The directory entry id's field at offset within the entry.
    [[nodiscard]] std::size_t Entry(std::uint32_t id, std::size_t field) const
    {
        // Entries are 128 bytes each, so one sector holds ids 0 to 3. Beyond that the directory
        // may continue in a sector elsewhere, and this formula no longer holds.
        return directory + id * 128 + field;
    }

    std::size_t directory = 0;
    std::size_t firstFatSector = 0;
};

Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const Bytes& bytes)
{
    // The damaged cases reuse one file name; truncating keeps the bytes of an earlier, longer case
    // from staying at the end.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The fuzzer's hangs of the document open: the storage followed a directory
// tree or a sector chain that loops back on itself for ever. Such files are
// refused as corrupt before the storage opens them; sound ones open.
TEST(CompoundFileTest, LinksThatLoopOrLeaveTheFileAreACorruptFile)
{
    ScratchFolder folder;
    const std::string sound = folder.Path("sound.kst");
    {
        kst::testdoc::TestDocumentWriter writer(folder.WidePath("sound.kst"));
        writer.SetClassOfVersion(74);
        writer.WriteKestrinVersion(74);
        // A stream of the large kind: its sectors are chained in the
        // allocation table itself.
        writer.WriteStream(L"Large", Bytes(9000, 0x5A));
        writer.Close();
    }
    // Read after the writer has closed the file. Every damaged case is a copy of these bytes with
    // a single spot changed, or two for the damaged root.
    const Bytes file = ReadAll(sound);
    const CompoundFileLayout layout(file);
    // Entry 0 is the root, whose child is some entry; the large stream's
    // first sector.
    const auto child = static_cast<std::uint32_t>(layout.Int32At(file, layout.Entry(0, 76)));
    // Zero serves as "not found", since entry 0 is the root and can never be the stream.
    std::uint32_t large = 0;
    // Looks only at ids 1 to 3, the rest of the first directory sector, as the entry offsets are
    // valid for those alone.
    for (std::uint32_t id = 1; id < 4; ++id)
    {
        // The byte at 66 is the entry's type, where 2 is a stream; the first letter of the name is
        // enough to pick it out.
        if (file[layout.Entry(id, 0)] == 'L' && file[layout.Entry(id, 66)] == 2)
            large = id;
    }
    ASSERT_NE(large, 0u);
    // With 9000 bytes the stream is above the format's 4096-byte limit for small streams, so its
    // start is an ordinary sector number and also an index into the allocation table.
    const auto largeStart =
        static_cast<std::uint32_t>(layout.Int32At(file, layout.Entry(large, 116)));

    struct Case
    {
        const char* name;
        Bytes file;
    };
    std::vector<Case> cases;
    // Adds a case with one 32-bit field overwritten in a fresh copy, so the damages never add up.
    auto damaged = [&](const char* name, std::size_t at, std::uint32_t value)
    {
        Bytes changed = file;
        CompoundFileLayout::PutInt32(changed, at, value);
        cases.push_back({name, std::move(changed)});
    };
    // Within an entry, 68 and 72 are the left and right sibling and 76 is the child. An entry that
    // is its own sibling sends a tree walk round in a circle.
    damaged("a sibling that is the entry itself", layout.Entry(child, 68), child);
    damaged("a child that is the root", layout.Entry(0, 76), 0);
    // A root whose type is damaged is still the root to the storage, which
    // follows its child beyond the directory.
    {
        Bytes changed = file;
        changed[layout.Entry(0, 66)] = 0xFF;
        CompoundFileLayout::PutInt32(changed, layout.Entry(0, 76), 0x4E2F20F3);
        cases.push_back({"a root of no type whose child is beyond the directory", changed});
    }
    // At 128 bytes an entry, this id would lie about 2 GiB into the directory.
    damaged("a sibling beyond the directory", layout.Entry(child, 72), 0x00FFFFFF);
    // The table has four bytes per sector that name the next one in the chain. If the stream
    // started at sector 5, bytes 20 to 23 would now hold 5 again, and the chain would never end.
    damaged("a stream chain that loops", layout.firstFatSector + 4 * largeStart, largeStart);
    // Sector 0x00100000 would start some 512 MiB into the file, far behind its end.
    damaged("a stream chain that leaves the file", layout.firstFatSector + 4 * largeStart,
            0x00100000);
    damaged("a directory chain that loops", layout.firstFatSector + 4 * layout.Int32At(file, 0x30),
            static_cast<std::uint32_t>(layout.Int32At(file, 0x30)));

    // The undamaged file must pass, otherwise the refusals below would say nothing about the
    // damage.
    EXPECT_EQ(CheckCompoundFileStructure(folder.WidePath("sound.kst").c_str()), S_OK);
    const CStringW sample(kst::testdoc::PrivateSampleCopy(KST_SAMPLE_DOCUMENT).c_str());
    EXPECT_EQ(CheckCompoundFileStructure(sample.GetString()), S_OK);
    for (const Case& c : cases)
    {
        const std::string path = folder.Path("damaged.kst");
        WriteAll(path, c.file);
        EXPECT_EQ(CheckCompoundFileStructure(folder.WidePath("damaged.kst").c_str()),
                  STG_E_DOCFILECORRUPT)
            << c.name;
        // Goes at the end of each round, so no lock is in the way when the next case overwrites
        // the file. Both the check on its own and a normal opening must give the same status.
        CKestrinFile document(path.c_str());
        EXPECT_EQ(OleStatusOf([&] { (void)document.GetRootStorage(); }), STG_E_DOCFILECORRUPT)
            << c.name;
    }
    CKestrinFile document(sound.c_str());
    EXPECT_NE(document.GetRootStorage(), nullptr);
}

// Counts of table sectors that the file cannot hold (found by the fuzzer,
// where the storage walked an extension chain of millions of sectors).
TEST(CompoundFileTest, TableCountsBeyondTheFilesSectorsAreACorruptFile)
{
    ScratchFolder folder;
    WriteDocument(folder.WidePath("sound.kst"));
    const Bytes file = ReadAll(folder.Path("sound.kst"));
    // These header fields count the sectors of the allocation table (0x2C), of the mini table
    // (0x40) and of the extension of the table's sector list (0x48).
    for (const std::size_t field : {std::size_t{0x2C}, std::size_t{0x40}, std::size_t{0x48}})
    {
        Bytes changed = file;
        // At 512 bytes a sector this count would need over 4 GB, while the file holds only a few
        // small streams.
        CompoundFileLayout::PutInt32(changed, field, 8945841);
        WriteAll(folder.Path("damaged.kst"), changed);
        EXPECT_EQ(CheckCompoundFileStructure(folder.WidePath("damaged.kst").c_str()),
                  STG_E_DOCFILECORRUPT)
            << field;
    }
}

// Sector sizes that the format does not have (found by the fuzzer: a mini
// sector shift of 0xFF06 in a document whose directory chain left the file
// kept the storage walking for ever, as the check let the header pass
// unexamined). The storage takes such a shift as the format's own, so the
// check refuses the header rather than leave its links unchecked.
TEST(CompoundFileTest, SectorSizesTheFormatDoesNotHaveAreACorruptFile)
{
    ScratchFolder folder;
    WriteDocument(folder.WidePath("sound.kst"));
    const Bytes file = ReadAll(folder.Path("sound.kst"));
    const CompoundFileLayout layout(file);
    const auto directory = static_cast<std::uint32_t>(layout.Int32At(file, 0x30));
    struct Case
    {
        const char* name;
        std::size_t field;
        // The size is 2 to the power of the shift: 512-byte sectors have 9 and 64-byte mini
        // sectors 6. In 0xFF06 and 0xFF09 the low byte alone looks right, so a check that read one
        // byte would let them pass.
        std::uint16_t shift;
        // Also links the first directory sector to itself, so that accepting the header would lead
        // into an endless chain.
        bool loop;
    };
    const Case cases[] = {
        {"a mini sector shift of 0xFF06 and a directory chain that loops", 0x20, 0xFF06, true},
        {"a mini sector shift of 0xFF06", 0x20, 0xFF06, false},
        {"a mini sector shift of 7", 0x20, 7, false},
        {"a sector shift of 0xFF09 and a directory chain that loops", 0x1E, 0xFF09, true},
        {"a sector shift of 10", 0x1E, 10, false},
    };
    for (const Case& c : cases)
    {
        Bytes changed = file;
        // Stored low byte first: 0xFF06 becomes 06 FF.
        changed[c.field] = static_cast<std::uint8_t>(c.shift);
        changed[c.field + 1] = static_cast<std::uint8_t>(c.shift >> 8);
        if (c.loop)
            CompoundFileLayout::PutInt32(changed, layout.firstFatSector + 4 * directory, directory);
        const std::string path = folder.Path("damaged.kst");
        WriteAll(path, changed);
        // The storage itself would not come back from the looping ones.
        ASSERT_EQ(CheckCompoundFileStructure(folder.WidePath("damaged.kst").c_str()),
                  STG_E_DOCFILECORRUPT)
            << c.name;
        CKestrinFile document(path.c_str());
        EXPECT_EQ(OleStatusOf([&] { (void)document.GetRootStorage(); }), STG_E_DOCFILECORRUPT)
            << c.name;
    }
}

// A stream whose stated size is far beyond what its sectors hold (found by
// the fuzzer as a runaway allocation of the document open) fails as a
// damaged blob without that size ever being allocated.
TEST(CompoundFileTest, AStreamClaimingMoreThanItsSectorsHoldFailsWithoutTakingThatMemory)
{
    ScratchFolder folder;
    {
        kst::testdoc::TestDocumentWriter writer(folder.WidePath("stream.kst"));
        writer.WriteStream(L"Large", Bytes(9000, 0x5A));
        writer.Close();
    }
    Bytes file = ReadAll(folder.Path("stream.kst"));
    const CompoundFileLayout layout(file);
    std::uint32_t large = 0;
    for (std::uint32_t id = 1; id < 4; ++id)
    {
        if (file[layout.Entry(id, 0)] == 'L' && file[layout.Entry(id, 66)] == 2)
            large = id;
    }
    ASSERT_NE(large, 0u);
    // Offset 120 of an entry is the stream's size. It now claims 200 MiB, while the sectors
    // written hold 9000 bytes.
    CompoundFileLayout::PutInt32(file, layout.Entry(large, 120), 200u << 20);
    WriteAll(folder.Path("stream.kst"), file);

    kst::ComRef<IStorage> storage;
    // Opened directly, not through CKestrinFile, so that CDocumentStream itself has to notice the
    // false size.
    ASSERT_HRESULT_SUCCEEDED(::StgOpenStorage(folder.WidePath("stream.kst").c_str(), nullptr,
                                              STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                              storage.put()));
    // The peak is compared, not the current use, because a large block that was allocated and
    // freed again at once would otherwise go unseen.
    PROCESS_MEMORY_COUNTERS before{};
    ASSERT_TRUE(::GetProcessMemoryInfo(::GetCurrentProcess(), &before, sizeof(before)));
    CDocumentStream stream;
    EXPECT_EQ(OleStatusOf([&] { stream.Open(storage.get(), L"Large", TRUE, TRUE); }),
              STG_E_DOCFILECORRUPT);
    PROCESS_MEMORY_COUNTERS after{};
    ASSERT_TRUE(::GetProcessMemoryInfo(::GetCurrentProcess(), &after, sizeof(after)));
    // The margin of 64 MiB leaves room for ordinary allocations and is still far below the 200 MiB
    // that the stream claims.
    EXPECT_LT(after.PeakPagefileUsage, before.PeakPagefileUsage + (SIZE_T{64} << 20));
}

TEST(CompoundFileTest, CreatingMarksTheStorageAsTheCurrentVersion)
{
    ScratchFolder folder;
    {
        // The inner scope ends the file object, and with it the lock, before the reader opens the
        // file.
        CCompoundFile file(folder.Path("new.kst").c_str(), CCompoundFile::modeCreate);
        ASSERT_NE(file.GetRootStorage(), nullptr);
        EXPECT_EQ(file.GetFormatVersion(), 74);
    }
    kst::testdoc::TestDocumentReader reader(folder.WidePath("new.kst"));
    EXPECT_TRUE(::IsEqualCLSID(reader.ClassId(), kst::testdoc::ClassIdOfVersion(74)));
}

TEST(CompoundFileTest, OnlyAMissingStreamWhileReadingIsSwallowed)
{
    struct Case
    {
        // Ownership depends on the answer: a swallowed exception is no longer the caller's, while
        // one that is not swallowed has to be deleted or passed on by the caller.
        CException* e;
        BOOL loading;
        bool swallowed;
    };
    // Class, code and direction must all fit. A CFileException for a missing file is not
    // swallowed, and neither is the storage's own "not found" while writing.
    const Case cases[] = {
        {new COleException(STG_E_FILENOTFOUND), TRUE, true},
        {new COleException(STG_E_FILENOTFOUND), FALSE, false},
        {new COleException(E_FAIL), TRUE, false},
        {new CArchiveException(CArchiveException::endOfFile), TRUE, false},
        {new CFileException(CFileException::fileNotFound), TRUE, false},
    };
    for (const Case& c : cases)
    {
        const bool swallowed = CCompoundFile::SwallowMissingStream(c.e, c.loading);
        EXPECT_EQ(swallowed, c.swallowed) << c.e->GetRuntimeClass()->m_lpszClassName;
        if (!swallowed)
            c.e->Delete();
    }
}

TEST(CompoundFileTest, SameFileIsTheSameFullPathInAnyCase)
{
    // None of these files is created here, so the answers rest on the paths: letter case, ".." and
    // forward slashes make no difference.
    EXPECT_TRUE(CCompoundFile::IsSameFile(L"C:\\Plans\\Office.kst", L"c:\\plans\\OFFICE.KST"));
    EXPECT_TRUE(
        CCompoundFile::IsSameFile(L"C:\\Plans\\Office.kst", L"C:\\Plans\\x\\..\\Office.kst"));
    EXPECT_TRUE(CCompoundFile::IsSameFile(L"C:\\Plans/Office.kst", L"C:\\Plans\\Office.kst"));
    EXPECT_FALSE(CCompoundFile::IsSameFile(L"C:\\Plans\\Office.kst", L"C:\\Plans\\Office2.kst"));
    // A null path is allowed and matches nothing.
    EXPECT_FALSE(CCompoundFile::IsSameFile(L"C:\\Plans\\Office.kst", nullptr));
}

class SaveAsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        WriteDocument(folder.WidePath("office.kst"));
        // Has to be read before the next step opens the document, whose exclusive lock would keep
        // the reader out.
        original = ReadDocument(folder.WidePath("office.kst"));
        file = std::make_unique<CKestrinFile>(folder.Path("office.kst").c_str());
        ASSERT_NE(file->GetRootStorage(), nullptr);
    }

    // Declared before the file so that it is destroyed after it: the document's lock is gone by
    // the time the folder goes.
    ScratchFolder folder;
    StoredDocument original;
    std::unique_ptr<CKestrinFile> file;
};

TEST_F(SaveAsTest, SwitchToANewNameMovesTheDocumentAndItsLock)
{
    file->SwitchToFile(folder.Path("copy.kst").c_str());
    EXPECT_EQ(folder.Files(), (Names{"copy.kst", "office.kst"}));
    // The lock moves with the document: the new file is now held and the old one is free for
    // others.
    EXPECT_FALSE(CanOpenExclusively(folder.WidePath("copy.kst")));
    EXPECT_TRUE(CanOpenExclusively(folder.WidePath("office.kst")));
    // The path keeps naming the file first opened, even though the storage in use is now the copy.
    // Code that needs the current file must not rely on it here.
    EXPECT_EQ(file->GetPath(), CString(folder.Path("office.kst").c_str()));

    // What is written from now on goes to the new file only.
    file->SetLoading(FALSE);
    COLORREF color = RGB(1, 2, 3);
    file->SerializeBackgroundColor(color);
    file.reset();

    StoredDocument copy = ReadDocument(folder.WidePath("copy.kst"));
    // Erasing returns 1 only if the new stream is there. Without it, the copy has to equal the
    // original in class and in every stream.
    EXPECT_EQ(copy.streams.erase(L"Kestrin3DBackgroundColor"), 1u);
    EXPECT_EQ(copy, original);
    EXPECT_EQ(ReadDocument(folder.WidePath("office.kst")), original);
}

TEST_F(SaveAsTest, SwitchOntoAnExistingFileReplacesItAndLeavesNoTemporaryFile)
{
    // The old target is not even a compound file, so the switch must replace it without being able
    // to open it as storage.
    WriteFile(folder.Path("other.kst"), "an older file of that name");
    file->SwitchToFile(folder.Path("other.kst").c_str());
    EXPECT_EQ(folder.Files(), (Names{"office.kst", "other.kst"}));
    file.reset();
    EXPECT_EQ(ReadDocument(folder.WidePath("other.kst")), original);
}

TEST_F(SaveAsTest, FailedSwitchLeavesTheExistingFileAndTheDocumentInPlace)
{
    const std::string target = folder.Path("locked.kst");
    WriteFile(target, "held open elsewhere");
    {
        // A share mode of 0 lets nobody else open, move or delete the file while the handle lives.
        // It closes with the block, so the target can be read again below.
        const kst::UniqueFileHandle lock(::CreateFileW(folder.WidePath("locked.kst").c_str(),
                                                       GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                                                       nullptr));
        ASSERT_TRUE(lock);
        const SCODE status = OleStatusOf([&] { file->SwitchToFile(target.c_str()); });
        // Any failing status will do; what matters is the state of both files afterwards.
        EXPECT_TRUE(FAILED(status)) << std::hex << status;
    }
    EXPECT_EQ(folder.Files(), (Names{"locked.kst", "office.kst"}));
    EXPECT_EQ(ReadFile(target), "held open elsewhere");

    // The document stays open on its own file.
    EXPECT_FALSE(CanOpenExclusively(folder.WidePath("office.kst")));
    COLORREF color = 0;
    file->SerializeFloorColor(color);
    EXPECT_EQ(color, 0x00123456u);
}

TEST_F(SaveAsTest, SwitchToTheOpenFileInOtherLetterCaseChangesNothing)
{
    const std::string path = folder.Path("office.kst");
    // Cuts off the ten characters of "office.kst" and adds the name in capitals; the folder part
    // stays as it was.
    const std::string upper = path.substr(0, path.size() - 10) + "OFFICE.KST";
    file->SwitchToFile(upper.c_str());
    EXPECT_EQ(folder.Files(), (Names{"office.kst"}));
    EXPECT_FALSE(CanOpenExclusively(folder.WidePath("office.kst")));
    COLORREF color = 0;
    file->SerializeFloorColor(color);
    EXPECT_EQ(color, 0x00123456u);
}

TEST(FileSetAsideTest, FailedWritingGetsTheFileBack)
{
    ScratchFolder folder;
    const std::string path = folder.Path("target.kst");
    WriteFile(path, "old");
    {
        CFileSetAside aside(path.c_str());
        ASSERT_TRUE(aside.IsSetAside());
        const CString temporary = aside.GetTemporaryPath();
        // The temporary name is the full path with six more characters at its end, so the file
        // stays in the same folder under a name that leads back to its owner.
        EXPECT_EQ(temporary.GetLength(), static_cast<int>(path.size()) + 6);
        EXPECT_EQ(temporary.Left(static_cast<int>(path.size())), CString(path.c_str()));
        // Still a single file: the old one was renamed rather than copied, and its own name is
        // free for the new content.
        EXPECT_EQ(folder.Files().size(), 1u);
        EXPECT_EQ(ReadFile(temporary.GetString()), "old");

        WriteFile(path, "half written");
        // Restoring has to win over the half-written file that now occupies the name. The
        // destructor follows right after and must leave the result alone.
        aside.Restore();
    }
    EXPECT_EQ(folder.Files(), (Names{"target.kst"}));
    EXPECT_EQ(ReadFile(path), "old");

    // Going out of scope without a verdict restores as well.
    {
        // Here neither Restore nor Discard is called, as when an exception leaves the scope.
        CFileSetAside aside(path.c_str());
        ASSERT_TRUE(aside.IsSetAside());
    }
    EXPECT_EQ(folder.Files(), (Names{"target.kst"}));
    EXPECT_EQ(ReadFile(path), "old");
}

TEST(FileSetAsideTest, SuccessfulWritingRemovesTheOldFile)
{
    ScratchFolder folder;
    const std::string path = folder.Path("target.kst");
    WriteFile(path, "old");
    {
        CFileSetAside aside(path.c_str());
        WriteFile(path, "new");
        // Gives the old file up for good. Without this call the destructor would bring "old" back
        // in place of "new".
        aside.Discard();
    }
    EXPECT_EQ(folder.Files(), (Names{"target.kst"}));
    EXPECT_EQ(ReadFile(path), "new");

    // A target that does not exist is no error: there is simply nothing set aside, and callers can
    // ask for that.
    CFileSetAside nothing(folder.Path("absent.kst").c_str());
    EXPECT_FALSE(nothing.IsSetAside());
}

} // namespace
