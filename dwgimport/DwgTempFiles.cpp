#include "dwgimport/DwgTempFiles.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace
{
class TempFileRegistry
{
public:
    ~TempFileRegistry()
    {
        for (const CString& path : m_paths)
            DeleteFileA(path);
    }
    void Add(const CString& path)
    {
        std::lock_guard lock(m_lock);
        m_paths.push_back(path);
    }
    void Remove(const CString& path)
    {
        std::lock_guard lock(m_lock);
        std::erase_if(m_paths, [&](const CString& p) { return p.CompareNoCase(path) == 0; });
    }
    std::size_t Count()
    {
        std::lock_guard lock(m_lock);
        return m_paths.size();
    }

private:
    std::mutex m_lock;
    std::vector<CString> m_paths;
};

TempFileRegistry& Registry()
{
    static TempFileRegistry registry;
    return registry;
}

// The system's unique file behind each "XDWG-" file.
std::map<CString, CString>& Placeholders()
{
    static std::map<CString, CString> placeholders;
    return placeholders;
}
} // namespace

CString CreateDwgTempPath()
{
    char folder[MAX_PATH] = {};
    DWORD n = GetTempPathA(MAX_PATH, folder);
    if (n == 0 || n >= MAX_PATH)
        return {};
    // The system keeps only three characters of a prefix: its unique name
    // ("4F2.tmp", created and registered as made) goes behind "XDWG-", and
    // that file is made too, never over an existing one.
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        char unique[MAX_PATH] = {};
        if (GetTempFileNameA(folder, "", 0, unique) == 0)
            return {};
        Registry().Add(unique);
        const CString uniquePath(unique);
        const int slash = uniquePath.ReverseFind('\\');
        const CString path = CString(folder) + "XDWG-" + uniquePath.Mid(slash + 1);
        HANDLE made = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (made == INVALID_HANDLE_VALUE)
        {
            DeleteFileA(unique);
            Registry().Remove(uniquePath);
            continue;
        }
        CloseHandle(made);
        Registry().Add(path);
        Placeholders()[path] = uniquePath;
        return path;
    }
    return {};
}

void DeleteDwgTempFile(const CString& full)
{
    if (full.IsEmpty())
        return;
    DeleteFileA(full);
    if (GetFileAttributesA(full) == INVALID_FILE_ATTRIBUTES)
        Registry().Remove(full);
    auto placeholder = Placeholders().find(full);
    if (placeholder != Placeholders().end())
    {
        DeleteFileA(placeholder->second);
        if (GetFileAttributesA(placeholder->second) == INVALID_FILE_ATTRIBUTES)
            Registry().Remove(placeholder->second);
        Placeholders().erase(placeholder);
    }
}

std::size_t CountRegisteredDwgTempFiles()
{
    return Registry().Count();
}
