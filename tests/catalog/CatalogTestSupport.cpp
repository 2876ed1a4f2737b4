/*
 * Shared setup for the catalog tests. Loading this code registers a test environment built on
 * PrivateTempFolder, and the helpers then work below the process's temporary folder. A test asks
 * for an emptied folder, writes menu text or generated bitmap bytes into it, and can make a log
 * watch before the step it wants to observe. The watch keeps only a length, so it has to exist
 * before the records it is to report.
 */
#include "tests/catalog/CatalogTestSupport.h"

#include "tests/support/ErrorLogText.h"
#include "tests/support/PrivateTempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace cattest
{
namespace
{

// Runs during static initialisation, so the environment is registered before the tests start.
// GoogleTest takes ownership of the pointer, which therefore must not be deleted here.
[[maybe_unused]] testing::Environment* const g_tempFolder =
    testing::AddGlobalTestEnvironment(new kst::testdoc::PrivateTempFolder("kst-catalog-tests"));

} // namespace

std::filesystem::path Folder(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
    std::error_code ignored;
    // Uses the error_code overload, so a failed removal does not throw; create_directories below
    // has no such argument and does throw on failure.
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
    // If the log is now shorter than at the start, the whole text is returned, because substr
    // would throw for a start past the end.
    return m_start <= text.size() ? text.substr(m_start) : text;
}

std::string OneColourBitmap(int width, int height, std::uint8_t red)
{
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes of pixels, and (15
    // + 3) & ~3 is 16.
    const int rowBytes = (width * 3 + 3) & ~3;
    const std::uint32_t imageBytes = static_cast<std::uint32_t>(rowBytes * height);
    std::string bytes;
    // Writes the low byte first, whatever the machine's own byte order, as the format asks.
    const auto u16 = [&](std::uint16_t v)
    {
        bytes += static_cast<char>(v & 0xFF);
        bytes += static_cast<char>(v >> 8);
    };
    const auto u32 = [&](std::uint32_t v)
    {
        u16(static_cast<std::uint16_t>(v & 0xFFFF));
        u16(static_cast<std::uint16_t>(v >> 16));
    };
    bytes += "BM";
    // The 14-byte file header and the 40-byte info header put the pixels at offset 54.
    u32(54 + imageBytes);
    u32(0);
    u32(54);
    u32(40);
    u32(static_cast<std::uint32_t>(width));
    u32(static_cast<std::uint32_t>(height));
    u16(1);
    u16(24);
    u32(0);
    u32(imageBytes);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // Pixels are stored blue, green, red, so the caller's value goes last.
            bytes += static_cast<char>(0x20);
            bytes += static_cast<char>(0x40);
            bytes += static_cast<char>(red);
        }
        bytes.append(static_cast<std::size_t>(rowBytes - width * 3), '\0');
    }
    return bytes;
}

} // namespace cattest
