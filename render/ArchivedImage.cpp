#include "render/ArchivedImage.h"

#include "framework/Exception.h"
#include "framework/Handles.h"
#include "render/EmbeddedBitmap.h"
#include "render/Image.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

void WriteBlock(CArchive& ar, const void* bytes, std::uint64_t length)
{
    if (bytes == nullptr || length == 0 || length > INT32_MAX)
    {
        ar << std::int32_t{0};
        return;
    }
    ar << static_cast<std::int32_t>(length);
    ar.Write(bytes, static_cast<UINT>(length));
}

} // namespace

std::unique_ptr<XImage> ReadArchivedImage(CArchive& ar, bool tga)
{
    std::int32_t length = 0;
    ar >> length;
    if (length <= 0)
        return nullptr;
    ar.RequireBytesLeft(static_cast<ULONGLONG>(length));

    kst::UniqueGlobalMemory block(::GlobalAlloc(GMEM_FIXED, static_cast<SIZE_T>(length)));
    if (!block)
        AfxThrowMemoryException();
    // A fixed block's handle is its address.
    if (ar.Read(block.get(), static_cast<UINT>(length)) != static_cast<UINT>(length))
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName.GetString());

    auto image = std::make_unique<XImage>();
    // An unreadable picture still gives an image, one without a bitmap:
    // drawing then falls back to the texture file.
    (void)image->LoadFromHGlobal(block.get(), tga);
    return image;
}

void WriteArchivedPicture(CArchive& ar, HBITMAP bitmap)
{
    // Written directly rather than through IPicture::SaveAsFile, whose output
    // is not a plain picture file on every platform the program runs on.
    WriteBitmapRows(ar, bitmap,
                    [](CArchive& out, DWORD rowBytes)
                    {
                        constexpr DWORD kPixelOffset =
                            sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
                        BITMAPFILEHEADER fileHeader{};
                        fileHeader.bfType = 0x4D42; // "BM"
                        fileHeader.bfSize = kPixelOffset + rowBytes;
                        fileHeader.bfOffBits = kPixelOffset;
                        out << static_cast<std::int32_t>(fileHeader.bfSize);
                        out.Write(&fileHeader, sizeof(fileHeader));
                    });
}

void WriteArchivedTga(CArchive& ar, const XImage& image)
{
    if (!ar.IsStoring())
        AfxThrowArchiveException(CArchiveException::readOnly, ar.m_strFileName.GetString());

    const int bits = image.GetBitsPerPixel();
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    if (!image.IsDIB() || (bits != 24 && bits != 32) || width <= 0 || height <= 0 ||
        width > 0xFFFF || height > 0xFFFF)
    {
        ar << std::int32_t{0};
        return;
    }

    // Uncompressed true colour, no image ID, no colour map; the descriptor
    // says top row first and, for 32 bits, eight bits of alpha.
    BYTE header[18] = {};
    header[2] = 2;
    header[12] = static_cast<BYTE>(width & 0xFF);
    header[13] = static_cast<BYTE>(width >> 8);
    header[14] = static_cast<BYTE>(height & 0xFF);
    header[15] = static_cast<BYTE>(height >> 8);
    header[16] = static_cast<BYTE>(bits);
    header[17] = static_cast<BYTE>(bits == 32 ? 0x28 : 0x20);
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(bits / 8);
    std::vector<BYTE> file(sizeof(header) + rowBytes * static_cast<size_t>(height));
    std::memcpy(file.data(), header, sizeof(header));
    BYTE* row = file.data() + sizeof(header);
    for (int y = 0; y < height; ++y, row += rowBytes)
        std::memcpy(row, image.GetRow(y), rowBytes);
    WriteBlock(ar, file.data(), file.size());
}
