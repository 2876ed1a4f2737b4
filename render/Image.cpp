/*
 * Fills an image from a path, a stream or a global memory block, and makes copies, resized copies
 * and stretched drawings of it. A path picks its reader by extension, while a memory block has to
 * pass a header check before the system's picture readers see it, and is otherwise tried as a TGA.
 * TGA rows are copied into a new DIB section; the copying operations build a sibling bitmap of
 * equal depth and let GDI transfer between two lent DCs. The loaders call Destroy when a reader
 * fails.
 */
#include "render/Image.h"

#include "framework/Handles.h"
#include "render/GdiplusPicture.h"
#include "render/MetafileImage.h"
#include "render/OlePicture.h"
#include "render/TgaReader.h"

#include <cstdint>
#include <cstring>

namespace
{

// Whether path ends in the four characters of ext, whatever their case.
bool HasExtension(LPCSTR path, const char* ext)
{
    const size_t length = std::strlen(path);
    // The length test comes first so that the pointer cannot start before the string; for "a.tga"
    // the comparison starts at index 1.
    return length >= 4 && ::lstrcmpiA(path + length - 4, ext) == 0;
}

// Holds a global memory block locked.
class GlobalMemoryLock
{
public:
    explicit GlobalMemoryLock(HGLOBAL memory) noexcept
        : m_memory(memory), m_bytes(static_cast<const BYTE*>(::GlobalLock(memory)))
    {
    }
    ~GlobalMemoryLock()
    {
        // A failed GlobalLock leaves m_bytes null, and an unlock then would upset the block's lock
        // count.
        if (m_bytes)
            ::GlobalUnlock(m_memory);
    }
    GlobalMemoryLock(const GlobalMemoryLock&) = delete;
    GlobalMemoryLock& operator=(const GlobalMemoryLock&) = delete;

    [[nodiscard]] const BYTE* Bytes() const noexcept { return m_bytes; }

private:
    HGLOBAL m_memory;
    const BYTE* m_bytes;
};

std::uint32_t Read32(const BYTE* p) noexcept
{
    // Little-endian: 28 00 00 00 gives 40. The top byte is widened to unsigned first, because
    // shifting a value of 0x80 or more by 24 would overflow an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Whether the bytes begin as a picture file that the system's picture
// readers take, and, for the forms whose directory of sizes and offsets the
// system follows without checking (bitmaps, icons and cursors), whether that
// directory stays inside the bytes. Anything else is not handed to them: a
// damaged file from a document must not take them past its end.
bool IsPictureFileForTheSystem(const BYTE* bytes, SIZE_T size) noexcept
{
    // Eight bytes cover the signature reads below that have no size test of their own.
    if (bytes == nullptr || size < 8)
        return false;
    if (bytes[0] == 'B' && bytes[1] == 'M')
    {
        // File header, then an information header whose size is its first
        // field; the pixels start inside the file.
        constexpr SIZE_T kFileHeader = 14;
        if (size < kFileHeader + 4)
            return false;
        const std::uint32_t infoSize = Read32(bytes + kFileHeader);
        const std::uint32_t pixels = Read32(bytes + 10);
        // The size is at least 18 here, so the subtraction cannot wrap. A 54-byte file with a
        // 40-byte information header and pixels at 54 just passes.
        return infoSize >= 12 && infoSize <= size - kFileHeader && pixels <= size;
    }
    if (bytes[0] == 0 && bytes[1] == 0 && (bytes[2] == 1 || bytes[2] == 2) && bytes[3] == 0)
    {
        // An icon or cursor directory: every image inside the bytes.
        const SIZE_T count = bytes[4] | (bytes[5] << 8);
        // Six bytes of header and 16 for each entry: two images need at least 38 bytes before any
        // entry may be read.
        if (count == 0 || 6 + 16 * count > size)
            return false;
        for (SIZE_T i = 0; i < count; ++i)
        {
            const BYTE* entry = bytes + 6 + 16 * i;
            const std::uint32_t length = Read32(entry + 8);
            const std::uint32_t offset = Read32(entry + 12);
            // The order matters: offset is checked before the unsigned size - offset, which would
            // otherwise wrap, and a length of at least 40 that fits makes the four bytes at offset
            // readable.
            if (length < 40 || offset > size || length > size - offset ||
                Read32(bytes + offset) > length)
                return false;
        }
        return true;
    }
    const bool jpeg = bytes[0] == 0xFF && bytes[1] == 0xD8;
    const bool gif = std::memcmp(bytes, "GIF8", 4) == 0;
    const bool png = std::memcmp(bytes, "\x89PNG", 4) == 0;
    const bool placeable = Read32(bytes) == 0x9AC6CDD7;
    const bool enhanced =
        Read32(bytes) == EMR_HEADER && size > 44 && Read32(bytes + 40) == ENHMETA_SIGNATURE;
    return jpeg || gif || png || placeable || enhanced;
}

} // namespace

XImage::~XImage() = default;

HRESULT XImage::Load(LPCSTR path, int width, int height)
{
    if (!path)
        return E_FAIL;
    HRESULT hr = E_FAIL;
    if (HasExtension(path, ".WMF"))
    {
        // Only this reader uses width and height; the other formats keep their own size.
        hr = LoadPlaceableMetafile(*this, path, width, height);
    }
    else if (HasExtension(path, ".TGA"))
    {
        TgaImage tga;
        hr = tga.LoadFile(path) ? LoadTga(tga) : E_FAIL;
    }
    else
    {
        hr = LoadPicture(path);
    }
    if (FAILED(hr))
        Destroy();
    return hr;
}

HRESULT XImage::LoadPicture(LPCSTR path)
{
    // The choice depends only on whether GDI+ is available: a picture that GDI+ rejects is not
    // tried again through OLE.
    if (const GdiplusApi* api = GetGdiplus())
        return LoadGdiplusPicture(*this, *api, path);
    return LoadOlePicture(*this, path);
}

HRESULT XImage::LoadFromStream(IStream* stream)
{
    const GdiplusApi* api = GetGdiplus();
    const HRESULT hr =
        api ? LoadGdiplusPicture(*this, *api, stream) : LoadOlePicture(*this, stream);
    if (FAILED(hr))
        Destroy();
    return hr;
}

HRESULT XImage::LoadFromHGlobal(HGLOBAL memory, bool tga)
{
    if (!memory)
        return E_FAIL;
    bool bPicture = false;
    if (!tga)
    {
        // The inner scope unlocks the block before a stream is opened on it. If the lock failed,
        // Bytes is null and the check answers false.
        GlobalMemoryLock lock(memory);
        bPicture = IsPictureFileForTheSystem(lock.Bytes(), ::GlobalSize(memory));
    }
    if (bPicture)
    {
        // FALSE keeps the stream from freeing the caller's block on release. When the stream load
        // fails, it has already emptied the image, and control goes on to the TGA attempt.
        kst::ComRef<IStream> stream;
        if (SUCCEEDED(::CreateStreamOnHGlobal(memory, FALSE, stream.put())) &&
            SUCCEEDED(LoadFromStream(stream.get())))
            return S_OK;
    }
    const SIZE_T size = ::GlobalSize(memory);
    GlobalMemoryLock lock(memory);
    TgaImage image;
    HRESULT hr = E_FAIL;
    // The size must fit a DWORD, or the cast to UINT would cut it short.
    if (lock.Bytes() && size <= MAXDWORD && image.LoadMemory(lock.Bytes(), static_cast<UINT>(size)))
        hr = LoadTga(image);
    if (FAILED(hr))
        Destroy();
    return hr;
}

HRESULT XImage::LoadTga(const TgaImage& tga)
{
    const int bits = tga.GetBitsPerPixel();
    if (!CreateDIB(tga.GetWidth(), tga.GetHeight(), bits, BI_RGB, nullptr,
                   bits == 32 ? kCreateAlpha : 0))
        return E_FAIL;
    const size_t rowBytes = static_cast<size_t>(tga.GetRowBytes());
    const BYTE* source = tga.GetPixels();
    // The positive height made a bottom-up section, so GetRow walks backwards through memory while
    // source moves forwards.
    for (int y = 0; y < GetHeight(); ++y, source += rowBytes)
        std::memcpy(GetRow(y), source, rowBytes);
    return S_OK;
}

std::unique_ptr<XImage> XImage::MakeSibling(int width, int height)
{
    auto image = std::make_unique<XImage>();
    const int bits = GetBitsPerPixel();
    // IsEmpty is tested first, so CreateDIB is never asked for the depth of 0 that an empty image
    // reports.
    if (IsEmpty() ||
        !image->CreateDIB(width, height, bits, BI_RGB, nullptr, bits == 32 ? kCreateAlpha : 0))
        return nullptr;
    if (bits <= 8)
    {
        // Without the colour table every index would copy as black.
        RGBQUAD table[256];
        // The colour table calls work on the bitmap selected into a DC, so both images are lent
        // for this block only. Just the count entries that were read are written.
        XImageDC source(*this);
        const UINT count = ::GetDIBColorTable(source, 0, 256, table);
        XImageDC target(*image);
        ::SetDIBColorTable(target, 0, count, table);
    }
    return image;
}

std::unique_ptr<XImage> XImage::Clone()
{
    auto copy = MakeSibling(GetWidth(), GetHeight());
    if (!copy)
        return nullptr;
    XImageDC source(*this);
    // Declared after copy, so on the failure path the DC is given back before the new image is
    // deleted.
    XImageDC target(*copy);
    if (!::BitBlt(target, 0, 0, GetWidth(), GetHeight(), source, 0, 0, SRCCOPY))
        return nullptr;
    return copy;
}

std::unique_ptr<XImage> XImage::Resize(int width, int height, bool frame)
{
    auto resized = MakeSibling(width, height);
    if (!resized)
        return nullptr;
    XImageDC source(*this);
    XImageDC target(*resized);
    // The DC goes back to a shared pool, so the old mode is kept and restored whether or not the
    // stretch succeeds.
    const int oldMode = ::SetStretchBltMode(target, HALFTONE);
    // Halftone stretching needs the brush origin reset after the mode is set.
    ::SetBrushOrgEx(target, 0, 0, nullptr);
    const BOOL stretched =
        ::StretchBlt(target, 0, 0, width, height, source, 0, 0, GetWidth(), GetHeight(), SRCCOPY);
    if (stretched && frame)
    {
        // The hollow brush leaves the picture inside the outline untouched; Rectangle excludes its
        // right and bottom edges, so width and height put the line on the last column and row.
        kst::GdiSelection pen(target, ::GetStockObject(BLACK_PEN));
        kst::GdiSelection brush(target, ::GetStockObject(HOLLOW_BRUSH));
        ::Rectangle(target, 0, 0, width, height);
    }
    ::SetStretchBltMode(target, oldMode);
    if (!stretched)
        return nullptr;
    return resized;
}

BOOL XImage::StretchDraw(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    // The stretch mode is whatever dc has set; unlike Resize, nothing here selects halftone.
    XImageDC source(*this);
    return ::StretchBlt(dc, x, y, width, height, source, 0, 0, GetWidth(), GetHeight(), rop);
}
