/*
 * Writes a picture as a 32-bit bitmap file: the file header, the info header and the pixel rows
 * follow each other without gaps.
 */
#include "tests/support/BitmapFile.h"

#include "framework/Handles.h"
#include "render/DibInfo.h"

#include <windows.h>

namespace kst::testdoc
{

bool WriteBitmapFile(const std::filesystem::path& path, int width, int height, const void* pixels)
{
    // A negative height marks the rows as top-down, so the pixels go out in the order given.
    const BITMAPINFOHEADER info = Make32BitDibInfo(width, -height).bmiHeader;
    const DWORD imageSize = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 4;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + imageSize;
    const UniqueFileHandle out(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out)
        return false;
    const auto write = [&](const void* data, DWORD size)
    {
        DWORD written = 0;
        return ::WriteFile(out.get(), data, size, &written, nullptr) && written == size;
    };
    // The first failed or short write stops the chain.
    return write(&file, sizeof file) && write(&info, sizeof info) && write(pixels, imageSize);
}

} // namespace kst::testdoc
