#include "tests/kstIO/ErrorLogFile.h"

#include "tests/support/PrivateTempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>


namespace kstiotest
{
namespace
{

[[maybe_unused]] testing::Environment* const g_tempFolder =
    testing::AddGlobalTestEnvironment(new kst::testdoc::PrivateTempFolder("kstIO-tests"));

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
