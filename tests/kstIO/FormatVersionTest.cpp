// Format version words, the class id table, kinds of file and the probe of a
// storage, against the fixtures' own copy of the version marks.
#include "kstIO/FormatVersion.h"

#include "framework/Handles.h"
#include "framework/MemFile.h"
#include "kstIO/DocumentStream.h"
#include "tests/kstIO/ScratchFolder.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/CompressedBlob.h"
#include "tests/support/VersionClassIds.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using kst::testdoc::ByteWriter;

// A storage of the test's own, written with plain storage calls.
class ProbeStorage
{
public:
    // The constructor checks with EXPECT because the ASSERT macros return from the function they
    // stand in, which a constructor does not allow.
    explicit ProbeStorage(const std::string& name = "probe.kst")
    {
        EXPECT_EQ(::StgCreateDocfile(m_folder.WidePath(name).c_str(),
                                     STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                     m_storage.put()),
                  S_OK);
    }

    [[nodiscard]] IStorage* Get() const { return m_storage.get(); }

    void SetClass(const CLSID& clsid) { ASSERT_EQ(m_storage->SetClass(clsid), S_OK); }

    void WriteStream(const wchar_t* name, const std::vector<std::uint8_t>& bytes)
    {
        kst::ComRef<IStream> stream;
        // STGM_CREATE replaces a stream of the same name, which lets a test write "KestrinVersion"
        // again and again in a loop. With no bytes given, the stream is still created and stays
        // empty.
        ASSERT_EQ(m_storage->CreateStream(name, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0,
                                          0, stream.put()),
                  S_OK);
        ULONG written = 0;
        if (!bytes.empty())
        {
            ASSERT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written),
                      S_OK);
        }
    }

    // "KestrinVersion" holding a stored value, in its blob frame.
    void WriteVersionValue(std::uint32_t storedValue)
    {
        WriteStream(L"KestrinVersion",
                    kst::testdoc::MakeBlob(ByteWriter().U32(storedValue).Data()));
    }

private:
    // Declared before the storage and so destroyed after it: the storage file is released before
    // its folder goes.
    kstiotest::ScratchFolder m_folder;
    kst::ComRef<IStorage> m_storage;
};

TEST(FormatVersionTest, VersionWordsAreMajorAndMinor)
{
    struct Case
    {
        int version;
        DWORD word;
    };
    // The major number is the high half of the word and the minor the low half. Versions 0 and 1
    // share major 1, as 1.0 and 1.1; from 2 on the version is the major number, so 73 gives 0x0049
    // in the high half.
    const Case cases[] = {{0, 0x00010000}, {1, 0x00010001},  {2, 0x00020000},
                          {9, 0x00090000}, {73, 0x00490000}, {74, 0x004A0000}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(EncodeVersion(c.version), c.word) << c.version;
        EXPECT_EQ(DecodeVersion(c.word), c.version) << c.version;
    }
    for (int n = 0; n < kFormatVersionCount; ++n)
    {
        EXPECT_EQ(EncodeVersion(n), kst::testdoc::VersionWord(n)) << n;
        EXPECT_TRUE(IsKnownVersionWord(EncodeVersion(n))) << n;
    }
    // Near misses of the known words: 0.0, 1.2, 2.1, 75.0 and 0.1. A minor number other than 0 is
    // known with major 1 alone.
    for (DWORD word : {0x00000000ul, 0x00010002ul, 0x00020001ul, 0x004B0000ul, 0x00000001ul})
        EXPECT_FALSE(IsKnownVersionWord(word)) << std::hex << word;

    EXPECT_TRUE(IsPriorVersion(73));
    // The lookup by class id gives -1 for an unknown id, and that counts as prior too. A true
    // result therefore does not mean that the version is a known one.
    EXPECT_TRUE(IsPriorVersion(-1));
    EXPECT_FALSE(IsPriorVersion(74));
}

TEST(FormatVersionTest, ClassIdTableMatchesTheMarksOfEveryVersion)
{
    for (int n = 0; n < kFormatVersionCount; ++n)
    {
        EXPECT_TRUE(::IsEqualCLSID(FormatVersionClassId(n), kst::testdoc::ClassIdOfVersion(n)))
            << n;
        EXPECT_EQ(FormatVersionOfClassId(kst::testdoc::ClassIdOfVersion(n)), n);
    }
    const CLSID unknown = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    EXPECT_EQ(FormatVersionOfClassId(unknown), -1);
    EXPECT_THROW((void)FormatVersionClassId(75), CInvalidArgException*);
}

TEST(FormatVersionTest, KindComesFromTheLastThreeCharactersInAnyCase)
{
    struct Case
    {
        const wchar_t* name;
        int kind;
    };
    // The ending is compared without regard to case. "qtxfile.kst" has the letters in the wrong
    // place, and "tx" and the empty name are shorter than three characters; all of them must fall
    // back to the default kind.
    const Case cases[] = {
        {L"C:\\plans\\office.QTX", fileKindQtx},
        {L"office.qtx", fileKindQtx},
        {L"office.Sco", fileKindSco},
        {L"OFFICE.SCO", fileKindSco},
        {L"C:\\plans\\office.kst", fileKindDefault},
        {L"qtxfile.kst", fileKindDefault},
        {L"tx", fileKindDefault},
        {L"", fileKindDefault},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileKindFromName(c.name), c.kind) << std::wstring(c.name).size();
    EXPECT_EQ(FileKindFromName(nullptr), fileKindDefault);
}

TEST(FormatVersionTest, PackedFormHoldsTheKindLowAndTheVersionHigh)
{
    const StorageVersion value{fileKindSco, 73};
    EXPECT_EQ(value.Packed(), (73ull << 32) | 2u);
    EXPECT_EQ(StorageVersion::FromPacked(value.Packed()), value);
    // The high half is read as a signed number, so 0xFFFFFFFF comes back as -1 and an unknown
    // version survives packing.
    EXPECT_EQ(StorageVersion::FromPacked(0xFFFFFFFF00000001ull), (StorageVersion{1, -1}));
}

TEST(FormatVersionTest, EveryVersionIsRecognisedFromItsClassIdWhateverTheStreamsHold)
{
    ProbeStorage storage;
    // A stream that says otherwise: the class id decides.
    storage.WriteVersionValue(kst::testdoc::StoredVersionValue(3));
    // Version 0 is left out here and covered through the stream in the next test. The stream keeps
    // saying 3 throughout, so a probe that preferred it would fail for every other n.
    for (int n = 1; n < kFormatVersionCount; ++n)
    {
        storage.SetClass(kst::testdoc::ClassIdOfVersion(n));
        EXPECT_EQ(ProbeStorageVersion(storage.Get()).version, n);
    }
}

TEST(FormatVersionTest, EveryVersionIsRecognisedFromTheStreamUnderTheNullClassId)
{
    ProbeStorage storage;
    for (int n = 0; n < kFormatVersionCount; ++n)
    {
        storage.WriteVersionValue(kst::testdoc::StoredVersionValue(n));
        EXPECT_EQ(ProbeStorageVersion(storage.Get()).version, n);
    }
}

TEST(FormatVersionTest, StoredValuesReadMajorThenMinor)
{
    struct Case
    {
        std::uint32_t stored;
        int version;
    };
    // Major 73 minor 0; major 1 minor 1; major 1 minor 0.
    const Case cases[] = {{0x00000049, 73}, {0x00010001, 1}, {0x00000001, 0}};
    ProbeStorage storage;
    for (const Case& c : cases)
    {
        storage.WriteVersionValue(c.stored);
        EXPECT_EQ(ProbeStorageVersion(storage.Get()).version, c.version) << std::hex << c.stored;
    }
}

TEST(FormatVersionTest, OlderDocumentsAreToldByTheirStreams)
{
    {
        ProbeStorage storage;
        // With the null class id and no streams the answer is version 0. A "Version" stream alone
        // makes it 6, and a class id that is not in the table gives -1 instead of falling back to
        // 0.
        EXPECT_EQ(ProbeStorageVersion(storage.Get()), (StorageVersion{fileKindDefault, 0}));
    }
    {
        ProbeStorage storage;
        storage.WriteStream(L"Version", {1, 2, 3});
        EXPECT_EQ(ProbeStorageVersion(storage.Get()).version, 6);
    }
    {
        ProbeStorage storage;
        storage.SetClass({0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}});
        EXPECT_EQ(ProbeStorageVersion(storage.Get()).version, -1);
    }
    EXPECT_EQ(ProbeStorageVersion(nullptr).version, -1);
}

TEST(FormatVersionTest, ProbeTakesTheKindFromTheStorageName)
{
    ProbeStorage storage("layout.QTX");
    storage.SetClass(kst::testdoc::ClassIdOfVersion(40));
    EXPECT_EQ(ProbeStorageVersion(storage.Get()), (StorageVersion{fileKindQtx, 40}));
}

TEST(FormatVersionTest, StreamExistsOnlyForAnOpenableStream)
{
    ProbeStorage storage;
    storage.WriteStream(L"Present", {});
    EXPECT_TRUE(StreamExists(storage.Get(), L"Present"));
    EXPECT_FALSE(StreamExists(storage.Get(), L"Absent"));
    EXPECT_FALSE(StreamExists(nullptr, L"Present"));
}

TEST(FormatVersionTest, ArchiveVersionComesFromTheStorageOfADocumentStream)
{
    ProbeStorage storage;
    storage.SetClass(kst::testdoc::ClassIdOfVersion(12));
    storage.WriteStream(L"Data", kst::testdoc::MakeBlob(ByteWriter().U32(1).Data()));

    CDocumentStream stream;
    stream.Open(storage.Get(), L"Data", TRUE, TRUE);
    EXPECT_EQ(GetArchiveVersion(stream.GetArchive()), (StorageVersion{fileKindDefault, 12}));

    CMemFile memory;
    CArchive other(&memory, CArchive::store);
    // An archive over plain memory has no storage to probe, so it is taken as the current version,
    // 74, and the default kind.
    EXPECT_EQ(GetArchiveVersion(other), (StorageVersion{fileKindDefault, 74}));
}

} // namespace
