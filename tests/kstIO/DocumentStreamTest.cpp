// Document streams: the archive over an expanded blob, the blob written at
// close, failures as status codes, and the character stream over the data.
#include "kstIO/DocumentStream.h"

#include "framework/Handles.h"
#include "tests/kstIO/ThrownStatus.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/CompressedBlob.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;
using kst::testdoc::ByteWriter;
using kstiotest::ArchiveCauseOf;
using kstiotest::OleStatusOf;

// A compound file in memory.
class MemoryStorage
{
public:
    MemoryStorage()
    {
        kst::ComRef<ILockBytes> bytes;
        // TRUE hands the memory block to the byte array, which frees it at its last release. The
        // storage keeps its own reference to the byte array, so the local one may end with the
        // constructor.
        EXPECT_EQ(::CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put()), S_OK);
        EXPECT_EQ(::StgCreateDocfileOnILockBytes(
                      bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                      m_storage.put()),
                  S_OK);
    }

    [[nodiscard]] IStorage* Get() const { return m_storage.get(); }

    // The stream is released on return, which ends its exclusive hold; a later open of the same
    // name in a test depends on that. A failed ASSERT leaves this function but not the calling
    // test.
    void Write(const wchar_t* name, const Bytes& bytes)
    {
        kst::ComRef<IStream> stream;
        ASSERT_EQ(m_storage->CreateStream(name, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0,
                                          0, stream.put()),
                  S_OK);
        ULONG written = 0;
        ASSERT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written), S_OK);
    }

    // A stream that cannot be opened gives nullopt, while an existing stream without bytes gives
    // an empty vector, so callers can tell the two apart.
    [[nodiscard]] std::optional<Bytes> Read(const wchar_t* name) const
    {
        kst::ComRef<IStream> stream;
        if (FAILED(m_storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                         stream.put())))
            return std::nullopt;
        Bytes bytes;
        std::uint8_t chunk[256];
        ULONG read = 0;
        // At the end of the data a read succeeds with a count of 0, so the status alone would not
        // end the loop. 600 bytes arrive as 256, 256 and 88.
        while (SUCCEEDED(stream->Read(chunk, sizeof chunk, &read)) && read > 0)
            bytes.insert(bytes.end(), chunk, chunk + read);
        return bytes;
    }

private:
    kst::ComRef<IStorage> m_storage;
};

TEST(DocumentStreamTest, ReadsTheArchiveInsideTheBlobToItsExactEnd)
{
    MemoryStorage storage;
    storage.Write(L"Data",
                  kst::testdoc::MakeBlob(ByteWriter().U32(0x12345678).AnsiString("abc").Data()));

    CDocumentStream stream;
    stream.Open(storage.Get(), L"Data", TRUE, TRUE);
    CArchive& ar = stream.GetArchive();
    EXPECT_TRUE(ar.IsLoading());
    DWORD value = 0;
    CString text;
    ar >> value >> text;
    EXPECT_EQ(value, 0x12345678u);
    EXPECT_EQ(text, CString("abc"));
    // Nothing may remain after the two values: the archive has to end with the expanded content,
    // not with the end of some larger buffer.
    EXPECT_EQ(ar.GetBytesLeft(), 0u);
    stream.Close();
    EXPECT_FALSE(stream.IsOpen());
}

TEST(DocumentStreamTest, EmptyContentIsAnEmptyArchive)
{
    MemoryStorage storage;
    storage.Write(L"Empty", kst::testdoc::MakeBlob({}));

    CDocumentStream stream;
    stream.Open(storage.Get(), L"Empty", TRUE, TRUE);
    BYTE value = 0;
    // Open stands outside the lambda, so empty content has to open normally; the failure belongs
    // to the first read, even of one byte.
    EXPECT_EQ(ArchiveCauseOf([&] { stream.GetArchive() >> value; }), CArchiveException::endOfFile);
}

TEST(DocumentStreamTest, MissingAndDamagedStreamsFailWithTheirStatus)
{
    MemoryStorage storage;
    const Bytes content = ByteWriter().U32(7).Data();
    const Bytes good = kst::testdoc::MakeBlob(content);
    storage.Write(L"Short", {1, 2, 3});
    // The content is 4 bytes long, so a stated expanded size of 8, and in the next line of almost
    // 2 GB, contradicts the data.
    storage.Write(L"Mismatch", kst::testdoc::MakeBlob(content, {.uncompressedSize = 8}));
    storage.Write(L"Forged", kst::testdoc::MakeBlob(content, {.uncompressedSize = 0x7FFFFFFF}));
    storage.Write(L"Negative", kst::testdoc::MakeBlob(content, {.packedSize = -4}));

    struct Case
    {
        const wchar_t* name;
        SCODE status;
    };
    // Absent was not stored above, so its status is that of the failed open. The other four exist
    // and are refused for their content.
    const Case cases[] = {{L"Absent", STG_E_FILENOTFOUND},
                          {L"Short", STG_E_DOCFILECORRUPT},
                          {L"Mismatch", STG_E_DOCFILECORRUPT},
                          {L"Forged", STG_E_DOCFILECORRUPT},
                          {L"Negative", STG_E_DOCFILECORRUPT}};
    for (const Case& c : cases)
    {
        CDocumentStream stream;
        EXPECT_EQ(OleStatusOf([&] { stream.Open(storage.Get(), c.name, TRUE, TRUE); }), c.status)
            << std::wstring(c.name).size();
        EXPECT_FALSE(stream.IsOpen());
    }
}

TEST(DocumentStreamTest, WritesABlobOfExactlyTheBytesWritten)
{
    MemoryStorage storage;
    {
        CDocumentStream stream;
        stream.Open(storage.Get(), L"Out", FALSE, TRUE);
        EXPECT_TRUE(stream.GetArchive().IsStoring());
        stream.GetArchive() << static_cast<DWORD>(0xA1B2C3D4) << static_cast<BYTE>(0x5E);
        stream.Close();
    }
    const auto stored = storage.Read(L"Out");
    ASSERT_TRUE(stored.has_value());
    const auto content = kst::testdoc::ExpandBlob(*stored);
    ASSERT_TRUE(content.has_value()) << "not a blob of 8 + P bytes expanding to N";
    // The DWORD is stored low byte first, so 0xA1B2C3D4 becomes D4 C3 B2 A1, and the BYTE follows
    // without padding: 5 bytes in all.
    EXPECT_EQ(*content, (Bytes{0xD4, 0xC3, 0xB2, 0xA1, 0x5E}));
}

TEST(DocumentStreamTest, AStreamNotClosedKeepsItsOldContent)
{
    MemoryStorage storage;
    const Bytes old = kst::testdoc::MakeBlob(ByteWriter().U32(1).Data());
    storage.Write(L"Kept", old);
    {
        CDocumentStream stream;
        stream.Open(storage.Get(), L"Kept", FALSE, TRUE);
        stream.GetArchive() << static_cast<DWORD>(2);
        // Dropped, as when the writer fails part-way.
    }
    // Comparing the optional with the bytes also fails when the stream has vanished, so both loss
    // and change are caught.
    EXPECT_EQ(storage.Read(L"Kept"), old);
}

TEST(DocumentStreamTest, PlainStreamsAreReadAndWrittenAsTheyAre)
{
    MemoryStorage storage;
    {
        CDocumentStream stream;
        stream.Open(storage.Get(), L"Plain", FALSE, FALSE);
        stream.GetArchive() << static_cast<WORD>(0x0102);
        stream.Close();
    }
    // Two bytes and nothing else: with FALSE as the last argument of Open there is no size header
    // and no compression.
    EXPECT_EQ(storage.Read(L"Plain"), (Bytes{0x02, 0x01}));

    CDocumentStream stream;
    stream.Open(storage.Get(), L"Plain", TRUE, FALSE);
    WORD value = 0;
    stream.GetArchive() >> value;
    EXPECT_EQ(value, 0x0102);
}

TEST(DocumentStreamTest, CharacterStreamReadsEveryByteValue)
{
    MemoryStorage storage;
    // 0xFF is the awkward value: as a signed char it is -1, the same as end of file, so the buffer
    // has to return it as 255.
    storage.Write(L"Text", kst::testdoc::MakeBlob(Bytes{'A', 0xFF, 'B'}));

    CDocumentStream stream;
    stream.Open(storage.Get(), L"Text", TRUE, TRUE);
    std::iostream& in = stream.GetCharStream();
    EXPECT_EQ(in.get(), 'A');
    EXPECT_EQ(in.peek(), 255);
    EXPECT_EQ(in.get(), 255);
    in.unget();
    EXPECT_EQ(in.get(), 255);
    EXPECT_EQ(in.get(), 'B');
    EXPECT_EQ(in.get(), std::char_traits<char>::eof());
    EXPECT_TRUE(in.eof());
}

TEST(DocumentStreamTest, CharacterStreamWritesIntoTheBlob)
{
    MemoryStorage storage;
    {
        CDocumentStream stream;
        stream.Open(storage.Get(), L"Text", FALSE, TRUE);
        stream.GetCharStream() << "notes\n";
        // No flush comes before this, so Close has to take in characters the stream may still be
        // buffering.
        stream.Close();
    }
    const auto content = kst::testdoc::ExpandBlob(*storage.Read(L"Text"));
    ASSERT_TRUE(content.has_value());
    EXPECT_EQ(std::string(content->begin(), content->end()), "notes\n");
}

} // namespace
