/*
 * Gives each sample path one copy per process and remembers it, so that later calls return the
 * same file.
 */
#include "tests/support/PrivateSampleCopy.h"

#include <windows.h>

#include <filesystem>
#include <map>
#include <stdexcept>

namespace kst::testdoc
{

std::string PrivateSampleCopy(const std::string& sample)
{
    // Made once, as a test may still hold an earlier one open.
    static std::map<std::string, std::string> copies;
    // The key is the path as written; another spelling of it gets another copy.
    const auto known = copies.find(sample);
    if (known != copies.end())
        return known->second;
    char temp[MAX_PATH] = {};
    if (::GetTempPathA(MAX_PATH, temp) == 0)
        throw std::runtime_error("no temporary folder");
    // The map's size numbers the folders, 0 and then 1, so samples of the same file name stay
    // apart.
    const std::filesystem::path folder =
        std::filesystem::path(temp) / ("kst-samples-" + std::to_string(::GetCurrentProcessId()) +
                                       "-" + std::to_string(copies.size()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path copy =
        std::filesystem::absolute(folder / std::filesystem::path(sample).filename());
    std::filesystem::copy_file(sample, copy, std::filesystem::copy_options::overwrite_existing);
    // Reached only when copying has not thrown.
    return copies.emplace(sample, copy.string()).first->second;
}

} // namespace kst::testdoc
