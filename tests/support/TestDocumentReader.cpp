#include "tests/support/TestDocumentReader.h"

#include "tests/support/CompressedBlob.h"
#include "tests/support/TestDocumentError.h"

#include <memory>

namespace kst::testdoc
{

namespace
{

struct TaskMemFree
{
    void operator()(void* p) const noexcept { ::CoTaskMemFree(p); }
};
using TaskMemString = std::unique_ptr<wchar_t, TaskMemFree>;

} // namespace

TestDocumentReader::TestDocumentReader(const std::wstring& path)
{
    CheckStatus(::StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr,
                                 0, m_root.put()),
                "StgOpenStorage of " + Utf8(path));
}

CLSID TestDocumentReader::ClassId() const
{
    STATSTG stat{};
    CheckStatus(m_root->Stat(&stat, STATFLAG_NONAME), "IStorage::Stat");
    return stat.clsid;
}

std::vector<std::wstring> TestDocumentReader::ElementNames() const
{
    ComRef<IEnumSTATSTG> elements;
    CheckStatus(m_root->EnumElements(0, nullptr, 0, elements.put()), "IStorage::EnumElements");
    std::vector<std::wstring> names;
    for (;;)
    {
        STATSTG stat{};
        ULONG fetched = 0;
        const HRESULT status = elements->Next(1, &stat, &fetched);
        CheckStatus(status, "IEnumSTATSTG::Next");
        if (status != S_OK || fetched == 0)
            break;
        const TaskMemString name(stat.pwcsName);
        names.emplace_back(name ? name.get() : L"");
    }
    return names;
}

bool TestDocumentReader::HasStream(std::wstring_view name) const
{
    const std::wstring streamName(name);
    ComRef<IStream> stream;
    return SUCCEEDED(m_root->OpenStream(streamName.c_str(), nullptr,
                                        STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put()));
}

std::optional<std::vector<std::uint8_t>>
TestDocumentReader::ReadStream(std::wstring_view name) const
{
    const std::wstring streamName(name);
    const std::string what = "stream \"" + Utf8(name) + "\": ";
    ComRef<IStream> stream;
    const HRESULT opened = m_root->OpenStream(streamName.c_str(), nullptr,
                                              STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put());
    if (opened == STG_E_FILENOTFOUND)
        return std::nullopt;
    CheckStatus(opened, what + "IStorage::OpenStream");

    STATSTG stat{};
    CheckStatus(stream->Stat(&stat, STATFLAG_NONAME), what + "IStream::Stat");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stat.cbSize.QuadPart));
    std::size_t done = 0;
    while (done < bytes.size())
    {
        ULONG read = 0;
        CheckStatus(
            stream->Read(bytes.data() + done, static_cast<ULONG>(bytes.size() - done), &read),
            what + "IStream::Read");
        if (read == 0)
            throw TestDocumentError(what + "IStream::Read (short)", E_FAIL);
        done += read;
    }
    return bytes;
}

std::optional<std::vector<std::uint8_t>>
TestDocumentReader::ReadBlobStream(std::wstring_view name) const
{
    auto stored = ReadStream(name);
    if (!stored)
        return std::nullopt;
    auto content = ExpandBlob(*stored);
    if (!content)
        throw TestDocumentError("stream \"" + Utf8(name) + "\": expanding its frame", E_FAIL);
    return content;
}

} // namespace kst::testdoc
