#pragma once
// TempFileRegistry: the temporary files this process created, by full path,
// in one process-wide ordered set. Made during static initialisation; at
// process exit every file in it is deleted (a file that is gone or locked
// is skipped). Names are added, never removed, and only names of files this
// process created itself, so the exit never deletes another program's file.

#include "framework/String.h"

#include <set>

class TempFileRegistry
{
public:
    [[nodiscard]] static TempFileRegistry& GetInstance();

    TempFileRegistry(const TempFileRegistry&) = delete;
    TempFileRegistry& operator=(const TempFileRegistry&) = delete;
    // Deletes every registered file.
    ~TempFileRegistry();

    void Add(const CString& path);
    [[nodiscard]] bool Contains(const CString& path) const;
    [[nodiscard]] const std::set<CString>& GetPaths() const noexcept { return m_paths; }

private:
    TempFileRegistry() = default;

    std::set<CString> m_paths;
};
