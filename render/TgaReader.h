#pragma once
// TgaImage: the program's own reader of true-colour TGA files, uncompressed
// or run-length encoded, 24 or 32 bits per pixel, with no image ID and no
// colour map. The pixels are kept as in the file: rows in file order (the
// first row read is the picture's top row), each pixel blue, green, red and,
// for 32 bits, alpha, which is the byte order of the program's images.
//
// Every size in the header is checked against the bytes that can follow it
// before the pixel buffer is made, so a truncated or hostile file fails
// without reading past its data or allocating what it cannot fill.

#include "framework/File.h"

#include <windows.h>

#include <cstdint>
#include <memory>

class TgaImage
{
public:
    TgaImage() noexcept = default;

    // Reads a file opened for reading with exclusive sharing. A file that
    // cannot be opened throws CFileException*; false for anything unreadable.
    [[nodiscard]] bool LoadFile(LPCSTR path);
    // Reads a TGA file held in memory.
    [[nodiscard]] bool LoadMemory(const BYTE* bytes, UINT length);

    // Reads the whole file from the reader's position.
    [[nodiscard]] bool ReadTga(CFile& reader);

    [[nodiscard]] const BYTE* GetPixels() const noexcept { return m_pixels.get(); }
    [[nodiscard]] int GetWidth() const noexcept { return m_width; }
    [[nodiscard]] int GetHeight() const noexcept { return m_height; }
    [[nodiscard]] int GetBitsPerPixel() const noexcept { return m_bitsPerPixel; }
    // Bytes of one row in the pixel buffer (no padding).
    [[nodiscard]] int GetRowBytes() const noexcept { return m_width * (m_bitsPerPixel / 8); }

private:
    // Reads width, height and depth and makes the pixel buffer; compressed
    // says how many bytes at least must follow for the pixels.
    [[nodiscard]] bool ReadTgaImageSpec(CFile& reader, bool compressed);
    [[nodiscard]] bool ReadTgaUncompressed(CFile& reader);
    [[nodiscard]] bool ReadTgaCompressed(CFile& reader);

    std::unique_ptr<BYTE[]> m_pixels;
    int m_bitsPerPixel = 0;
    int m_width = 0;
    int m_height = 0;
};
