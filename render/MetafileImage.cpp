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

// A Windows metafile's records, walked as the system walks them: from the
// header to the size the header gives (in 16-bit words), each record by its
// own size in words. A record of size 0 would keep the system on the spot,
// one that runs past the bytes would take it beyond them, and a record's
// point or character count beyond its own size would have it read past the
// record; all are refused, as is a metafile without its end record.
bool IsWellFormedWindowsMetafile(const BYTE* bytes, size_t length)
{
    constexpr size_t kHeaderBytes = 18;
    constexpr size_t kRecordHeaderWords = 3;
    if (length < kHeaderBytes)
        return false;
    const size_t headerWords = bytes[2] | (bytes[3] << 8);
    const size_t totalBytes = static_cast<size_t>(ReadDword(bytes + 6)) * 2;
    if (headerWords * 2 != kHeaderBytes || totalBytes > length || totalBytes < kHeaderBytes)
        return false;
    bool bEnded = false;
    for (size_t offset = kHeaderBytes; offset < totalBytes;)
    {
        if (totalBytes - offset < kRecordHeaderWords * 2)
            return false;
        const size_t words = ReadDword(bytes + offset);
        if (words < kRecordHeaderWords || words > (totalBytes - offset) / 2)
            return false;
        const WORD function = static_cast<WORD>(bytes[offset + 4] | (bytes[offset + 5] << 8));
        const size_t parameterWords = words - kRecordHeaderWords;
        const BYTE* parameters = bytes + offset + kRecordHeaderWords * 2;
        // The records whose first parameter counts what follows.
        size_t neededWords = 0;
        if (function == META_POLYGON || function == META_POLYLINE)
            neededWords = parameterWords >= 1
                              ? 1 + 2 * static_cast<size_t>(parameters[0] | (parameters[1] << 8))
                              : 1;
        else if (function == META_TEXTOUT)
            neededWords =
                parameterWords >= 1
                    ? 1 + (static_cast<size_t>(parameters[0] | (parameters[1] << 8)) + 1) / 2 + 2
                    : 1;
        else if (function == META_POLYPOLYGON)
        {
            const size_t polygons = parameterWords >= 1 ? parameters[0] | (parameters[1] << 8) : 0;
            neededWords = 1 + polygons;
            if (parameterWords >= neededWords)
            {
                for (size_t i = 0; i < polygons; ++i)
                    neededWords += 2 * static_cast<size_t>(parameters[2 + 2 * i] |
                                                           (parameters[3 + 2 * i] << 8));
            }
        }
        if (neededWords > parameterWords)
            return false;
        bEnded = bEnded || function == 0;
        offset += words * 2;
    }
    return bEnded;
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
    if (!IsWellFormedWindowsMetafile(bytes + kPlaceableHeaderBytes, length - kPlaceableHeaderBytes))
        return E_FAIL;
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
