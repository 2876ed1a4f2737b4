#pragma once
// The header of a 32-bit device-independent bitmap without a colour table.

#include <windows.h>

// Rows run bottom-up for a positive height (as OpenGL reads them), top-down
// for a negative one.
[[nodiscard]] inline BITMAPINFO Make32BitDibInfo(int width, int height) noexcept
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}
