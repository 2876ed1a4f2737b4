#include "tools/kstfuzz/WorkerTemporaryFolder.h"

#include <windows.h>

#include <filesystem>
#include <system_error>

namespace kstfuzz
{

WorkerTemporaryFolder::WorkerTemporaryFolder()
{
    wchar_t folder[MAX_PATH] = {};
    const DWORD n = ::GetTempPathW(MAX_PATH, folder);
    if (n == 0 || n >= MAX_PATH)
        return;
    std::wstring path =
        std::wstring(folder, n) + L"kstfuzz-" + std::to_wstring(::GetCurrentProcessId());
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    if (!::CreateDirectoryW(path.c_str(), nullptr))
        return;
    // The workers are started with this process's environment.
    if (!::SetEnvironmentVariableW(L"TMP", path.c_str()) ||
        !::SetEnvironmentVariableW(L"TEMP", path.c_str()))
    {
        (void)::RemoveDirectoryW(path.c_str());
        return;
    }
    m_path = std::move(path);
}

WorkerTemporaryFolder::~WorkerTemporaryFolder()
{
    if (m_path.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace kstfuzz
