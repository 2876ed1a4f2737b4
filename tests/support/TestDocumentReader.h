#pragma once
// Reads a saved document back by its storage alone, so that tests can compare
// what the program wrote with bytes built by hand.

#include "framework/Handles.h"

#include <objbase.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kst::testdoc
{

class TestDocumentReader
{
public:
    // Opens the compound file at path for reading, denying writers while it is
    // open. Storage failures throw TestDocumentError.
    explicit TestDocumentReader(const std::wstring& path);
    TestDocumentReader(const TestDocumentReader&) = delete;
    TestDocumentReader& operator=(const TestDocumentReader&) = delete;

    [[nodiscard]] CLSID ClassId() const;

    // The names of the root storage's elements, streams and storages alike,
    // in the order the storage lists them.
    [[nodiscard]] std::vector<std::wstring> ElementNames() const;

    [[nodiscard]] bool HasStream(std::wstring_view name) const;

    // A stream's bytes as stored; nothing when there is no such stream.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadStream(std::wstring_view name) const;

    // A framed stream's content; nothing when there is no such stream. A frame
    // that does not expand throws TestDocumentError (E_FAIL).
    [[nodiscard]] std::optional<std::vector<std::uint8_t>>
    ReadBlobStream(std::wstring_view name) const;

private:
    ComRef<IStorage> m_root;
};

} // namespace kst::testdoc
