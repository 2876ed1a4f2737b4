#pragma once
// A temporary folder of the test process's own. The program's error log
// lives in the temporary folder, and other test processes that run at the
// same time would otherwise write, lock and trim the same file.

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>

namespace kst::testdoc
{

// Points TMP and TEMP at a new folder before the first test, and so before
// the log is first used and fixes its file; the folder goes after the last.
class PrivateTempFolder : public testing::Environment
{
public:
    explicit PrivateTempFolder(std::string prefix) : m_prefix(std::move(prefix)) {}

    void SetUp() override
    {
        char temp[MAX_PATH] = {};
        ASSERT_NE(::GetTempPathA(MAX_PATH, temp), 0u);
        const std::string folder =
            std::string(temp) + m_prefix + "-" + std::to_string(::GetCurrentProcessId());
        std::filesystem::create_directories(folder);
        ::SetEnvironmentVariableA("TMP", folder.c_str());
        ::SetEnvironmentVariableA("TEMP", folder.c_str());
        m_folder = folder;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    std::string m_prefix;
    std::string m_folder;
};

} // namespace kst::testdoc
