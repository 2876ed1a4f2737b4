// kstdoc OUT.kst [options]: writes a document whose streams come from files
// of archive bytes. Every input is read before the output is created, and a
// failure removes the partly written output, so that a half-made document
// never passes for a fixture.
#include "framework/Handles.h"
#include "tests/support/TestDocumentError.h"
#include "tests/support/TestDocumentWriter.h"
#include "tools/kstdoc/CommandLine.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace
{

using kst::kstdoc::Request;
using kst::testdoc::Utf8;

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

void Report(const std::string& message)
{
    std::fprintf(stderr, "kstdoc: %s\n", message.c_str());
}

std::string LastErrorText()
{
    const DWORD code = ::GetLastError();
    char text[512] = {};
    const DWORD length =
        ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                         0, text, sizeof text, nullptr);
    std::string result(text, length);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r'))
        result.pop_back();
    return result.empty() ? "error " + std::to_string(code) : result;
}

// The whole file, or nothing with the reason reported.
bool ReadWholeFile(const std::wstring& path, std::vector<std::uint8_t>& bytes)
{
    kst::UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !::GetFileSizeEx(file.get(), &size))
    {
        Report("cannot read \"" + Utf8(path) + "\": " + LastErrorText());
        return false;
    }
    bytes.assign(static_cast<std::size_t>(size.QuadPart), 0);
    std::size_t done = 0;
    while (done < bytes.size())
    {
        DWORD read = 0;
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        if (!::ReadFile(file.get(), bytes.data() + done, chunk, &read, nullptr) || read == 0)
        {
            Report("cannot read \"" + Utf8(path) + "\": " + LastErrorText());
            return false;
        }
        done += read;
    }
    return true;
}

// created is set once the output file exists, so that a failure removes only
// a file of this run's own.
void WriteDocument(const Request& request, const std::vector<std::vector<std::uint8_t>>& inputs,
                   bool& created)
{
    kst::testdoc::TestDocumentWriter writer(request.output);
    created = true;
    writer.SetClassId(request.classId);
    if (request.versionStreamOnly)
    {
        if (!NamesStream(request, L"Version"))
            writer.WriteVersionStream();
    }
    else if (!NamesStream(request, L"KestrinVersion"))
    {
        writer.WriteKestrinVersion(request.version);
    }
    for (std::size_t i = 0; i < request.streams.size(); ++i)
    {
        const auto& input = request.streams[i];
        if (input.framed)
            writer.WriteBlobStream(input.name, inputs[i]);
        else
            writer.WriteStream(input.name, inputs[i]);
    }
    writer.Close();
}

// As in the program, the storage calls run in an initialised COM apartment.
class ComApartment
{
public:
    ComApartment() : m_status(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment()
    {
        if (SUCCEEDED(m_status))
            ::CoUninitialize();
    }

private:
    HRESULT m_status;
};

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const auto parsed = kst::kstdoc::ParseCommandLine(argc, argv);
    if (parsed.help)
    {
        std::fputws(kst::kstdoc::UsageText(), stdout);
        return 0;
    }
    if (!parsed.request)
    {
        Report(Utf8(parsed.error));
        std::fputws(kst::kstdoc::UsageText(), stderr);
        return kExitUsage;
    }
    const Request& request = *parsed.request;

    std::vector<std::vector<std::uint8_t>> inputs(request.streams.size());
    for (std::size_t i = 0; i < request.streams.size(); ++i)
        if (!ReadWholeFile(request.streams[i].file, inputs[i]))
            return kExitFailure;

    ComApartment apartment;
    bool created = false;
    try
    {
        WriteDocument(request, inputs, created);
    }
    catch (const std::exception& error)
    {
        Report("cannot write \"" + Utf8(request.output) + "\": " + error.what());
        if (created)
            ::DeleteFileW(request.output.c_str());
        return kExitFailure;
    }
    return 0;
}
