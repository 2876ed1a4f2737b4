#include "tools/kstfuzz/SeedCorpus.h"

#include "framework/Handles.h"
#include "kstIO/CompoundFileStructure.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <fstream>
#include <iterator>

namespace kstfuzz
{

namespace
{

std::wstring Extension(const std::wstring& path)
{
    const std::size_t dot = path.find_last_of(L'.');
    const std::size_t slash = path.find_last_of(L"\\/");
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        return {};
    std::wstring extension = path.substr(dot);
    for (wchar_t& c : extension)
        c = static_cast<wchar_t>(std::towlower(c));
    return extension;
}

// Every stream of the root storage; false when the file is no compound file.
bool ReadStreams(const std::wstring& path, SeedDocument& document)
{
    // A damaged seed (an input saved by an earlier pass) may hold chains
    // that the storage would follow for ever; it stays a seed of the
    // document open only.
    if (FAILED(CheckCompoundFileStructure(path.c_str())))
        return false;
    kst::ComRef<IStorage> storage;
    if (FAILED(::StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr,
                                0, storage.put())))
        return false;
    STATSTG root{};
    if (SUCCEEDED(storage->Stat(&root, STATFLAG_NONAME)))
        document.classId = root.clsid;
    kst::ComRef<IEnumSTATSTG> elements;
    if (FAILED(storage->EnumElements(0, nullptr, 0, elements.put())))
        return false;
    STATSTG stat{};
    while (elements->Next(1, &stat, nullptr) == S_OK)
    {
        const kst::UniqueCoTaskMem<OLECHAR> name(stat.pwcsName);
        if (stat.type != STGTY_STREAM || !name)
            continue;
        kst::ComRef<IStream> stream;
        if (FAILED(storage->OpenStream(name.get(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                       stream.put())))
            continue;
        Bytes bytes(static_cast<std::size_t>(stat.cbSize.QuadPart));
        ULONG nRead = 0;
        if (!bytes.empty() &&
            (FAILED(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &nRead)) ||
             nRead != bytes.size()))
            continue;
        document.streams.emplace(name.get(), std::move(bytes));
    }
    return true;
}

} // namespace

bool ReadWholeFile(const std::wstring& path, Bytes& bytes)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteWholeFile(const std::wstring& path, const Bytes& bytes)
{
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool SeedCorpus::LoadFile(const std::wstring& path)
{
    Bytes bytes;
    if (!ReadWholeFile(path, bytes))
    {
        std::fprintf(stderr, "kstfuzz: cannot read %ls\n", path.c_str());
        return false;
    }
    const std::wstring extension = Extension(path);
    if (extension == L".kst")
    {
        SeedDocument document;
        document.path = path;
        document.file = std::move(bytes);
        (void)ReadStreams(path, document);
        m_documents.push_back(std::move(document));
        return true;
    }
    m_files.push_back(SeedFile{path, extension, std::move(bytes)});
    return true;
}

bool SeedCorpus::Load(const std::vector<std::wstring>& paths)
{
    for (const std::wstring& path : paths)
    {
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
        {
            std::fprintf(stderr, "kstfuzz: no such file or folder: %ls\n", path.c_str());
            return false;
        }
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        {
            if (!LoadFile(path))
                return false;
            continue;
        }
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found{};
        const std::wstring folder =
            path.back() == L'\\' || path.back() == L'/' ? path : path + L"\\";
        HANDLE search = ::FindFirstFileW((folder + L"*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE)
        {
            const kst::UniqueFindHandle owner(search);
            do
            {
                if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                    names.emplace_back(found.cFileName);
            } while (::FindNextFileW(search, &found));
        }
        std::sort(names.begin(), names.end());
        for (const std::wstring& name : names)
        {
            if (!LoadFile(folder + name))
                return false;
        }
    }
    return true;
}

} // namespace kstfuzz
