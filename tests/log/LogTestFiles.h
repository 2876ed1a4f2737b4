#pragma once
// Real files in a private folder under the temporary folder, for the log's
// tests.

#include <windows.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace logtest
{

// A fresh folder (path with a trailing backslash), removed with its contents.
class TempFolder
{
public:
    TempFolder()
    {
        static int counter = 0;
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        std::ostringstream name;
        name << temp << "kst-log-test-" << ::GetCurrentProcessId() << "-" << ++counter << "\\";
        m_path = name.str();
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    [[nodiscard]] const std::string& Path() const { return m_path; }
    [[nodiscard]] std::string Path(const std::string& relative) const { return m_path + relative; }

private:
    std::string m_path;
};

inline std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool FileExists(const std::string& path)
{
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// 7 March 2024, 09:05:02: every field below ten, so zero padding shows.
inline std::tm MarchMorning()
{
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 7;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 2;
    return t;
}

// 31 December 2023, 23:59:58: the largest value of every field.
inline std::tm NewYearsEve()
{
    std::tm t{};
    t.tm_year = 2023 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 31;
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 58;
    return t;
}

} // namespace logtest
