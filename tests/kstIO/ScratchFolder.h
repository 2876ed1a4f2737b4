#pragma once
// A folder of one test's own under the temporary folder, removed with all it
// holds when the test ends, so that a test can see every file it leaves.

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

namespace kstiotest
{

class ScratchFolder
{
public:
    ScratchFolder()
    {
        static std::atomic<int> next{0};
        m_folder =
            std::filesystem::temp_directory_path() /
            ("scratch-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(next++));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder()
    {
        // Read-only files would stay behind otherwise.
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder, ignored))
            ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        std::filesystem::remove_all(m_folder, ignored);
    }

    [[nodiscard]] std::string Path(const std::string& name) const
    {
        return (m_folder / name).string();
    }
    [[nodiscard]] std::wstring WidePath(const std::string& name) const
    {
        return (m_folder / name).wstring();
    }

    // The names of the files in the folder, sorted.
    [[nodiscard]] std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path m_folder;
};

} // namespace kstiotest
