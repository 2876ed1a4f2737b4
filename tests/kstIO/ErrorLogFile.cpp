#include "tests/kstIO/ErrorLogFile.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>

namespace kstiotest
{
namespace
{

// Points TMP and TEMP at a folder of this process before the first test, and
// so before the log is first used and fixes its file.
class PrivateTempFolder : public testing::Environment
{
public:
    void SetUp() override
    {
        char temp[MAX_PATH] = {};
        ASSERT_NE(::GetTempPathA(MAX_PATH, temp), 0u);
        const std::string folder =
            std::string(temp) + "kstIO-tests-" + std::to_string(::GetCurrentProcessId());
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
    std::string m_folder;
};

[[maybe_unused]] testing::Environment* const g_tempFolder =
    testing::AddGlobalTestEnvironment(new PrivateTempFolder);

} // namespace

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string ErrorRecordTail(const std::string& message)
{
    return " | DNM | error   | " + message + "\r\n";
}

} // namespace kstiotest
