#include "foundation/TempFileRegistry.h"

#include <windows.h>

namespace
{
// Made during static initialisation, so that it outlives every object that
// may still ask for a temporary file.
[[maybe_unused]] TempFileRegistry& g_registry = TempFileRegistry::GetInstance();
} // namespace

TempFileRegistry& TempFileRegistry::GetInstance()
{
    static TempFileRegistry registry;
    return registry;
}

TempFileRegistry::~TempFileRegistry()
{
    for (const CString& path : m_paths)
        ::DeleteFileA(path.GetString());
}

void TempFileRegistry::Add(const CString& path)
{
    m_paths.insert(path);
}

bool TempFileRegistry::Contains(const CString& path) const
{
    return m_paths.count(path) != 0;
}
