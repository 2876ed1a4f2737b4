#pragma once
// What the catalog suites share: a folder of the test's own for menu files,
// pictures to put in it, and the error log's records since a point in the test.

#include <cstdint>
#include <filesystem>
#include <string>

namespace cattest
{

// A fresh folder under the process's temporary folder, emptied first.
[[nodiscard]] std::filesystem::path Folder(const std::string& name);
// Writes the text to the file, replacing it.
void WriteFile(const std::filesystem::path& path, const std::string& text);
// The bytes of a 24-bit bottom-up BMP file of one colour, of the red given.
[[nodiscard]] std::string OneColourBitmap(int width, int height, std::uint8_t red);

// What the error log gained after the watch was made.
class LogWatch
{
public:
    LogWatch();
    [[nodiscard]] std::string Text() const;

private:
    std::size_t m_start = 0;
};

} // namespace cattest
