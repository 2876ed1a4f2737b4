#include "dwgimport/DwgTempFiles.h"

#include <windows.h>

#include <algorithm>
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
} // namespace

CString CreateDwgTempPath()
{
    char folder[MAX_PATH] = {};
    DWORD n = GetTempPathA(MAX_PATH, folder);
    if (n == 0 || n >= MAX_PATH)
        return {};
    char name[MAX_PATH] = {};
    // The system keeps the first three characters of the prefix.
    if (GetTempFileNameA(folder, "XDWG-", 0, name) == 0)
        return {};
    Registry().Add(name);
    return CString(name);
}

void DeleteDwgTempFile(const CString& full)
{
    if (full.IsEmpty())
        return;
    DeleteFileA(full);
    if (GetFileAttributesA(full) == INVALID_FILE_ATTRIBUTES)
        Registry().Remove(full);
}

std::size_t CountRegisteredDwgTempFiles()
{
    return Registry().Count();
}
