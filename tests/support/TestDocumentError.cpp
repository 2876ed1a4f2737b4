#include "tests/support/TestDocumentError.h"

#include <cstdio>

namespace kst::testdoc
{

namespace
{

std::string Describe(std::string_view operation, HRESULT status)
{
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
    return std::string(operation) + " failed with " + code;
}

} // namespace

TestDocumentError::TestDocumentError(std::string_view operation, HRESULT status)
    : std::runtime_error(Describe(operation, status)), m_status(status)
{
}

std::string Utf8(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int wideLength = static_cast<int>(text.size());
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), wideLength, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), wideLength, result.data(), length, nullptr,
                          nullptr);
    return result;
}

void CheckStatus(HRESULT status, std::string_view operation)
{
    if (FAILED(status))
        throw TestDocumentError(operation, status);
}

} // namespace kst::testdoc
