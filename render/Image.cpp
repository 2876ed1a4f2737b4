#include "render/Image.h"

#include "framework/Handles.h"
#include "render/GdiplusPicture.h"
#include "render/MetafileImage.h"
#include "render/OlePicture.h"
#include "render/TgaReader.h"

#include <cstring>

namespace
{

// Whether path ends in the four characters of ext, whatever their case.
bool HasExtension(LPCSTR path, const char* ext)
{
    const size_t length = std::strlen(path);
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

} // namespace

XImage::~XImage() = default;

HRESULT XImage::Load(LPCSTR path, int width, int height)
{
    if (!path)
        return E_FAIL;
    HRESULT hr = E_FAIL;
    if (HasExtension(path, ".WMF"))
    {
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
    if (!tga)
    {
        kst::ComRef<IStream> stream;
        if (SUCCEEDED(::CreateStreamOnHGlobal(memory, FALSE, stream.put())) &&
            SUCCEEDED(LoadFromStream(stream.get())))
            return S_OK;
    }
    const SIZE_T size = ::GlobalSize(memory);
    GlobalMemoryLock lock(memory);
    TgaImage image;
    HRESULT hr = E_FAIL;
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
    for (int y = 0; y < GetHeight(); ++y, source += rowBytes)
        std::memcpy(GetRow(y), source, rowBytes);
    return S_OK;
}

std::unique_ptr<XImage> XImage::MakeSibling(int width, int height)
{
    auto image = std::make_unique<XImage>();
    const int bits = GetBitsPerPixel();
    if (IsEmpty() ||
        !image->CreateDIB(width, height, bits, BI_RGB, nullptr, bits == 32 ? kCreateAlpha : 0))
        return nullptr;
    if (bits <= 8)
    {
        // Without the colour table every index would copy as black.
        RGBQUAD table[256];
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
    const int oldMode = ::SetStretchBltMode(target, HALFTONE);
    // Halftone stretching needs the brush origin reset after the mode is set.
    ::SetBrushOrgEx(target, 0, 0, nullptr);
    const BOOL stretched =
        ::StretchBlt(target, 0, 0, width, height, source, 0, 0, GetWidth(), GetHeight(), SRCCOPY);
    if (stretched && frame)
    {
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
    XImageDC source(*this);
    return ::StretchBlt(dc, x, y, width, height, source, 0, 0, GetWidth(), GetHeight(), rop);
}
