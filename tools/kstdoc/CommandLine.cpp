#include "tools/kstdoc/CommandLine.h"

#include "tests/support/GuidText.h"
#include "tests/support/TestDocumentError.h"
#include "tests/support/VersionClassIds.h"

#include <cwchar>
#include <string_view>
#include <utility>

namespace kst::kstdoc
{

namespace
{

// A whole decimal number in 0 .. 74.
std::optional<int> ParseVersion(std::wstring_view text)
{
    if (text.empty() || text.size() > 3)
        return std::nullopt;
    int value = 0;
    for (wchar_t c : text)
    {
        if (c < L'0' || c > L'9')
            return std::nullopt;
        value = value * 10 + (c - L'0');
    }
    if (value >= testdoc::kVersionCount)
        return std::nullopt;
    return value;
}

// Element names of a storage compare without regard to case.
bool SameElementName(const std::wstring& a, const std::wstring& b)
{
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

ParsedCommandLine Fail(std::wstring message)
{
    ParsedCommandLine result;
    result.error = std::move(message);
    return result;
}

} // namespace

const wchar_t* UsageText()
{
    return L"usage: kstdoc OUT.kst [options]\n"
           L"  --version N            format version 0..74 (default 74): the class id of\n"
           L"                         version N and a \"KestrinVersion\" stream for N\n"
           L"  --clsid-version N      the class id of version N instead (0: the null id)\n"
           L"  --clsid GUID           any class id instead\n"
           L"  --version-stream-only  no \"KestrinVersion\" but a plain \"Version\" stream,\n"
           L"                         with the null class id unless one is given\n"
           L"  --stream NAME=FILE     stream NAME holds the bytes of FILE as they are\n"
           L"  --blob NAME=FILE       stream NAME holds the archive bytes of FILE in the\n"
           L"                         compressed-blob frame\n"
           L"A stream named here replaces the one the options above would write.\n";
}

ParsedCommandLine ParseCommandLine(int argc, wchar_t** argv)
{
    Request request;
    std::optional<CLSID> classId;
    std::optional<int> classVersion;

    for (int i = 1; i < argc; ++i)
    {
        const std::wstring arg = argv[i];
        if (arg == L"--help" || arg == L"-h" || arg == L"/?")
        {
            ParsedCommandLine result;
            result.help = true;
            return result;
        }
        if (arg == L"--version-stream-only")
        {
            request.versionStreamOnly = true;
            continue;
        }
        if (arg.starts_with(L"--"))
        {
            if (arg != L"--version" && arg != L"--clsid-version" && arg != L"--clsid" &&
                arg != L"--stream" && arg != L"--blob")
                return Fail(L"unknown option " + arg);
            if (i + 1 >= argc)
                return Fail(L"option " + arg + L" needs a value");
            const std::wstring value = argv[++i];
            if (arg == L"--version" || arg == L"--clsid-version")
            {
                const auto version = ParseVersion(value);
                if (!version)
                    return Fail(L"option " + arg + L": \"" + value +
                                L"\" is not a format version 0..74");
                if (arg == L"--version")
                {
                    request.version = *version;
                    request.versionGiven = true;
                }
                else
                {
                    if (classVersion || classId)
                        return Fail(L"more than one class id given");
                    classVersion = *version;
                }
            }
            else if (arg == L"--clsid")
            {
                if (classVersion || classId)
                    return Fail(L"more than one class id given");
                classId = testdoc::ParseGuid(testdoc::Utf8(value));
                if (!classId)
                    return Fail(L"option --clsid: \"" + value + L"\" is not a GUID");
            }
            else // --stream or --blob
            {
                const auto equals = value.find(L'=');
                if (equals == 0 || equals == std::wstring::npos || equals + 1 == value.size())
                    return Fail(L"option " + arg + L" needs NAME=FILE, not \"" + value + L"\"");
                StreamInput input{value.substr(0, equals), value.substr(equals + 1),
                                  arg == L"--blob"};
                for (const StreamInput& earlier : request.streams)
                    if (SameElementName(earlier.name, input.name))
                        return Fail(L"stream \"" + input.name + L"\" given twice");
                request.streams.push_back(std::move(input));
            }
            continue;
        }
        if (!request.output.empty())
            return Fail(L"more than one output file: \"" + request.output + L"\" and \"" + arg +
                        L"\"");
        request.output = arg;
    }

    if (request.output.empty())
        return Fail(L"no output file given");
    if (request.versionStreamOnly && request.versionGiven)
        return Fail(L"--version and --version-stream-only exclude each other");

    if (classId)
        request.classId = *classId;
    else if (classVersion)
        request.classId = testdoc::ClassIdOfVersion(*classVersion);
    else if (!request.versionStreamOnly)
        request.classId = testdoc::ClassIdOfVersion(request.version);
    // else the null id: the streams decide the version.

    ParsedCommandLine result;
    result.request = std::move(request);
    return result;
}

bool NamesStream(const Request& request, const std::wstring& name)
{
    for (const StreamInput& input : request.streams)
        if (SameElementName(input.name, name))
            return true;
    return false;
}

} // namespace kst::kstdoc
