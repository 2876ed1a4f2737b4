#pragma once
// Writes a document's compound file stream by stream in its stored form, for
// tests and samples whose fixtures must not come from the program's own
// serializer.

#include "framework/Handles.h"
#include "tests/support/CompressedBlob.h"
#include "tests/support/Model3DWriter.h"

#include <objbase.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kst::testdoc
{

class FloorAndWallRecordWriter;

class TestDocumentWriter
{
public:
    // Creates the compound file at path, replacing any file there. The new
    // storage has the null class id until one is set. Storage failures throw
    // TestDocumentError.
    explicit TestDocumentWriter(const std::wstring& path);
    TestDocumentWriter(const TestDocumentWriter&) = delete;
    TestDocumentWriter& operator=(const TestDocumentWriter&) = delete;

    void SetClassId(const CLSID& id);
    // The class id of format version (0 .. 74).
    void SetClassOfVersion(int version);

    // "KestrinVersion" in its framed form, for a format version (0 .. 74) or
    // for any stored value (the version word with its halves already swapped).
    void WriteKestrinVersion(int version);
    void WriteKestrinVersionValue(std::uint32_t storedValue);

    // A plain "Version" stream, which marks a document from before
    // "KestrinVersion".
    void WriteVersionStream(std::span<const std::uint8_t> bytes = {});

    // A stream holding bytes as they are.
    void WriteStream(std::wstring_view name, std::span<const std::uint8_t> bytes);
    // A stream holding archive bytes in the compressed-blob frame, with the
    // header sizes overridden where sizes says so.
    void WriteBlobStream(std::wstring_view name, std::span<const std::uint8_t> archive,
                         const BlobSizes& sizes = {});

    // "Kestrin3D" from records, in the form of format version (which the
    // storage's class id should say as well).
    void WriteModel3D(const Model3DRecords& records, int version);

    // "KestrinFloorAndWallItems" from its records. The reader takes the
    // format version from the class id, which should be that of the
    // records' version (SetClassOfVersion).
    void WriteFloorAndWallItems(const FloorAndWallRecordWriter& records);

    // Commits and releases the file so that others can open it; the writer
    // takes no more streams. Going out of scope releases it as well.
    void Close();

private:
    IStorage& Root();

    ComRef<IStorage> m_root;
};

} // namespace kst::testdoc
