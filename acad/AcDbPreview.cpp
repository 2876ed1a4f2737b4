#include "acad/AcDbPreview.h"

#include "acad/DwgPreviewReader.h"
#include "acad/DxfGroupReader.h"
#include "acad/FileBytes.h"

#include <cstring>
#include <string>
#include <string_view>

namespace
{
constexpr LONG kLargestSide = 4096;

// The bytes of the THUMBNAILIMAGE section; empty when there is none.
std::string ThumbnailBytes(std::string_view file)
{
    auto reader = DxfGroupReader::For(file);
    DxfGroup g;
    bool inThumbnail = false, sectionName = false;
    std::string bytes;
    while (reader->Next(g) == DxfGroupReader::Result::Group)
    {
        if (g.Is(0, "SECTION"))
        {
            sectionName = true;
            continue;
        }
        if (sectionName)
        {
            inThumbnail = g.Is(2, "THUMBNAILIMAGE");
            sectionName = false;
            continue;
        }
        if (g.code == 0)
        {
            if (inThumbnail)
                return bytes;
            continue;
        }
        if (inThumbnail && g.code == 310)
            bytes += g.text;
    }
    return inThumbnail ? bytes : std::string();
}
} // namespace

bool acdbGetPreviewBitmapFromDwg(const char* fileName, HBITMAP* bitmap, HPALETTE* palette)
{
    if (bitmap)
        *bitmap = nullptr;
    if (palette)
        *palette = nullptr;
    if (!fileName || !bitmap)
        return false;
    // Mapped, a DWG file's preview reads only the pages that hold it.
    FileBytes mapped;
    if (mapped.open(fileName) != Acad::eOk)
        return false;
    const std::string_view file = mapped.bytes();
    // A DWG file keeps its preview where its file header points; a DXF file
    // in its THUMBNAILIMAGE section.
    std::string dib = file.rfind("AC10", 0) == 0 ? DwgPreviewBitmap(file) : ThumbnailBytes(file);
    if (dib.size() >= 14 && dib[0] == 'B' && dib[1] == 'M')
        dib.erase(0, 14);
    // The image comes from the file: every size is checked against its bytes.
    BITMAPINFOHEADER header{};
    if (dib.size() < sizeof header)
        return false;
    std::memcpy(&header, dib.data(), sizeof header);
    const LONG width = header.biWidth;
    const LONG height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    const WORD bits = header.biBitCount;
    if (header.biSize < sizeof header || header.biSize > dib.size() || width <= 0 || height <= 0 ||
        width > kLargestSide || height > kLargestSide || header.biCompression != BI_RGB ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        return false;
    std::size_t colours = bits <= 8 ? (header.biClrUsed ? header.biClrUsed : 1u << bits) : 0;
    if (colours > 256)
        return false;
    const std::size_t tableBytes = colours * sizeof(RGBQUAD);
    const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    const std::size_t pixelBytes = stride * static_cast<std::size_t>(height);
    if (header.biSize + tableBytes + pixelBytes > dib.size())
        return false;
    const std::size_t storedHeaderSize = header.biSize;
    std::string info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), '\0');
    header.biSize = sizeof header;
    std::memcpy(info.data(), &header, sizeof header);
    std::memcpy(info.data() + sizeof header, dib.data() + storedHeaderSize, tableBytes);
    void* pixels = nullptr;
    HBITMAP made = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(info.data()),
                                    DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!made || !pixels)
    {
        if (made)
            DeleteObject(made);
        return false;
    }
    std::memcpy(pixels, dib.data() + storedHeaderSize + tableBytes, pixelBytes);
    *bitmap = made;
    return true;
}
