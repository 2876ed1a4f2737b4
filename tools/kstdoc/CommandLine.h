#pragma once
// What kstdoc is asked to write, read from its arguments.

#include "tests/support/VersionClassIds.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace kst::kstdoc
{

struct StreamInput
{
    std::wstring name;
    std::wstring file;
    bool framed = false; // in the compressed-blob frame, as document streams are
};

struct Request
{
    std::wstring output;
    int version = testdoc::kNewestVersion;
    bool versionGiven = false;
    CLSID classId{};
    bool versionStreamOnly = false;
    std::vector<StreamInput> streams;
};

struct ParsedCommandLine
{
    std::optional<Request> request; // empty on an error or a request for help
    bool help = false;
    std::wstring error;
};

[[nodiscard]] ParsedCommandLine ParseCommandLine(int argc, wchar_t** argv);

// Whether the request names a stream of this name itself.
[[nodiscard]] bool NamesStream(const Request& request, const std::wstring& name);

// The usage text, one option a line.
[[nodiscard]] const wchar_t* UsageText();

} // namespace kst::kstdoc
