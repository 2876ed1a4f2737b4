#include "tests/support/TestDocumentWriter.h"

#include "tests/support/ByteWriter.h"
#include "tests/support/FloorAndWallRecordWriter.h"
#include "tests/support/TestDocumentError.h"
#include "tests/support/VersionClassIds.h"

#include <algorithm>
#include <stdexcept>

namespace kst::testdoc
{

TestDocumentWriter::TestDocumentWriter(const std::wstring& path)
{
    CheckStatus(::StgCreateDocfile(path.c_str(),
                                   STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                   m_root.put()),
                "StgCreateDocfile of " + Utf8(path));
}

IStorage& TestDocumentWriter::Root()
{
    if (!m_root)
        throw std::logic_error("the test document is already closed");
    return *m_root.get();
}

void TestDocumentWriter::SetClassId(const CLSID& id)
{
    CheckStatus(Root().SetClass(id), "IStorage::SetClass");
}

void TestDocumentWriter::SetClassOfVersion(int version)
{
    SetClassId(ClassIdOfVersion(version));
}

void TestDocumentWriter::WriteKestrinVersion(int version)
{
    WriteKestrinVersionValue(StoredVersionValue(version));
}

void TestDocumentWriter::WriteKestrinVersionValue(std::uint32_t storedValue)
{
    ByteWriter archive;
    archive.U32(storedValue);
    WriteBlobStream(L"KestrinVersion", archive.Data());
}

void TestDocumentWriter::WriteVersionStream(std::span<const std::uint8_t> bytes)
{
    WriteStream(L"Version", bytes);
}

void TestDocumentWriter::WriteStream(std::wstring_view name, std::span<const std::uint8_t> bytes)
{
    const std::wstring streamName(name);
    const std::string what = "stream \"" + Utf8(name) + "\": ";
    ComRef<IStream> stream;
    CheckStatus(Root().CreateStream(streamName.c_str(),
                                    STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, 0,
                                    stream.put()),
                what + "IStorage::CreateStream");

    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ULONG chunk =
            static_cast<ULONG>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        ULONG written = 0;
        CheckStatus(stream->Write(bytes.data() + done, chunk, &written), what + "IStream::Write");
        if (written == 0)
            throw TestDocumentError(what + "IStream::Write", STG_E_MEDIUMFULL);
        done += written;
    }
}

void TestDocumentWriter::WriteModel3D(const Model3DRecords& records, int version)
{
    WriteBlobStream(L"Kestrin3D", Model3DStream(records, version));
}

void TestDocumentWriter::WriteBlobStream(std::wstring_view name,
                                         std::span<const std::uint8_t> archive,
                                         const BlobSizes& sizes)
{
    WriteStream(name, MakeBlob(archive, sizes));
}

void TestDocumentWriter::WriteFloorAndWallItems(const FloorAndWallRecordWriter& records)
{
    WriteBlobStream(L"KestrinFloorAndWallItems", records.Data());
}

void TestDocumentWriter::Close()
{
    CheckStatus(Root().Commit(STGC_DEFAULT), "IStorage::Commit");
    m_root.reset();
}

} // namespace kst::testdoc
