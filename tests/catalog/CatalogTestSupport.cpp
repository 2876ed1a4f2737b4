#include "tests/catalog/CatalogTestSupport.h"

#include "tests/support/ErrorLogText.h"
#include "tests/support/PrivateTempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace cattest
{
namespace
{

[[maybe_unused]] testing::Environment* const g_tempFolder =
    testing::AddGlobalTestEnvironment(new kst::testdoc::PrivateTempFolder("kst-catalog-tests"));

} // namespace

std::filesystem::path Folder(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    return folder;
}

void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

LogWatch::LogWatch() : m_start(kst::testdoc::ReadErrorLog().size()) {}

std::string LogWatch::Text() const
{
    const std::string text = kst::testdoc::ReadErrorLog();
    return m_start <= text.size() ? text.substr(m_start) : text;
}

} // namespace cattest
