#include "render/MetafileImage.h"

#include "framework/Handles.h"

#include <cstdint>
#include <vector>

namespace
{

constexpr DWORD kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableHeaderBytes = 22;

std::int16_t ReadInt16(const BYTE* p) noexcept
{
    return static_cast<std::int16_t>(p[0] | (p[1] << 8));
}

DWORD ReadDword(const BYTE* p) noexcept
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24);
}

// Reads the whole file; false when it cannot be opened or read.
bool ReadWholeFile(LPCSTR path, std::vector<BYTE>& bytes)
{
    kst::UniqueFileHandle file(::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    // A metafile's records count their length in 32-bit units, so nothing
    // real comes near this.
    if (!file || !::GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 ||
        size.QuadPart > XImageBase::kMaxPixelBytes)
        return false;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    return bytes.empty() || (::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()),
                                        &read, nullptr) &&
                             read == bytes.size());
}

} // namespace

HRESULT LoadPlaceableMetafile(XImageBase& image, LPCSTR path, int width, int height)
{
    std::vector<BYTE> bytes;
    if (!ReadWholeFile(path, bytes))
        return E_FAIL;
    return LoadPlaceableMetafile(image, bytes.data(), bytes.size(), width, height);
}

HRESULT LoadPlaceableMetafile(XImageBase& image, const BYTE* bytes, size_t length, int width,
                              int height)
{
    if (!bytes || length <= kPlaceableHeaderBytes || ReadDword(bytes) != kPlaceableKey)
        return E_FAIL;
    const int left = ReadInt16(bytes + 6);
    const int top = ReadInt16(bytes + 8);
    const int right = ReadInt16(bytes + 10);
    const int bottom = ReadInt16(bytes + 12);
    const int unitsPerInch = bytes[14] | (bytes[15] << 8);
    const int boxWidth = right - left;
    const int boxHeight = bottom - top;
    // An empty or inverted frame has nothing to size or fit the picture by.
    if (boxWidth <= 0 || boxHeight <= 0)
        return E_FAIL;

    // The frame of the enhanced metafile comes from the bounding box, in
    // HIMETRIC units, so that playing it maps the box onto the rectangle.
    METAFILEPICT picture{};
    picture.mm = MM_ANISOTROPIC;
    if (unitsPerInch > 0)
    {
        picture.xExt = MulDiv(boxWidth, 2540, unitsPerInch);
        picture.yExt = MulDiv(boxHeight, 2540, unitsPerInch);
    }
    kst::UniqueEnhMetaFile metafile(::SetWinMetaFileBits(
        static_cast<UINT>(length - kPlaceableHeaderBytes), bytes + kPlaceableHeaderBytes, nullptr,
        unitsPerInch > 0 ? &picture : nullptr));
    if (!metafile)
        return E_FAIL;

    const bool fitted = width != 0 && height != 0;
    if (!fitted)
    {
        width = boxWidth;
        height = boxHeight;
    }
    if (width <= 0 || height <= 0 || !image.CreateDIB(width, height, 32, BI_RGB, nullptr, 0))
        return E_FAIL;

    RECT target{0, 0, width, height};
    if (fitted)
    {
        // Products in 64 bits: a large request times a large box would
        // overflow 32.
        const std::int64_t w = width;
        const std::int64_t h = height;
        if (h * boxWidth < w * boxHeight)
        {
            const auto fittedWidth = static_cast<LONG>(h * boxWidth / boxHeight);
            target.left = (width - fittedWidth) / 2;
            target.right = target.left + fittedWidth;
        }
        else
        {
            const auto fittedHeight = static_cast<LONG>(w * boxHeight / boxWidth);
            target.top = (height - fittedHeight) / 2;
            target.bottom = target.top + fittedHeight;
        }
    }

    XImageDC dc(image);
    {
        kst::GdiSelection pen(dc, ::GetStockObject(WHITE_PEN));
        kst::GdiSelection brush(dc, ::GetStockObject(WHITE_BRUSH));
        ::Rectangle(dc, 0, 0, width, height);
    }
    ::PlayEnhMetaFile(dc, metafile.get(), &target);
    return S_OK;
}
