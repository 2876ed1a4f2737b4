#pragma once
// The failure of a storage call while a fixture document is written or read.

#include <windows.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace kst::testdoc
{

class TestDocumentError : public std::runtime_error
{
public:
    TestDocumentError(std::string_view operation, HRESULT status);

    [[nodiscard]] HRESULT Status() const noexcept { return m_status; }

private:
    HRESULT m_status;
};

// A file or stream name as it goes into a message.
[[nodiscard]] std::string Utf8(std::wstring_view text);

// Throws TestDocumentError for a failed status.
void CheckStatus(HRESULT status, std::string_view operation);

} // namespace kst::testdoc
