#include "render/TextureImage.h"

#include "foundation/DataFileLocator.h"
#include "framework/Exception.h"
#include "framework/Handles.h"
#include "render/Image.h"
#include "render/MaterialChannel.h"

#include <cstring>
#include <utility>

XChannelImage::XChannelImage(std::unique_ptr<XImage> owned) noexcept : m_owned(std::move(owned)) {}

XChannelImage::XChannelImage(std::shared_ptr<XImage> shared) noexcept : m_shared(std::move(shared))
{
}

XChannelImage::XChannelImage(XChannelImage&&) noexcept = default;
XChannelImage& XChannelImage::operator=(XChannelImage&&) noexcept = default;
XChannelImage::~XChannelImage() = default;

XImage* XChannelImage::get() const noexcept
{
    return m_owned ? m_owned.get() : m_shared.get();
}

namespace
{

// Whether any pixel of a 32-bit image has a fourth byte other than 0.
bool HasAnyAlpha(const XImage& image)
{
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        const BYTE* row = image.GetRow(y);
        for (int x = 0; x < image.GetWidth(); ++x)
            if (row[4 * x + 3] != 0)
                return true;
    }
    return false;
}

void MakeOpaque(XImage& image)
{
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        BYTE* row = image.GetRow(y);
        for (int x = 0; x < image.GetWidth(); ++x)
            row[4 * x + 3] = 0xFF;
    }
    image.SetAlpha(false);
}

} // namespace

std::unique_ptr<XImage> CopyBitmapImage(HBITMAP bitmap, BitmapAlpha alpha)
{
    BITMAP description{};
    if (!bitmap || ::GetObject(bitmap, sizeof description, &description) != sizeof description)
        return nullptr;
    const int width = description.bmWidth;
    const int height = description.bmHeight < 0 ? -description.bmHeight : description.bmHeight;
    const int bits = description.bmBitsPixel == 32 ? 32 : 24;
    if (width <= 0 || height <= 0)
        return nullptr;
    const bool alphaFromPixels = bits == 32 && alpha == BitmapAlpha::OpaqueWhenUnset;

    auto image = std::make_unique<XImage>();
    if (!image->CreateDIB(width, -height, bits, BI_RGB, nullptr,
                          alphaFromPixels ? XImageBase::kCreateAlpha : 0) ||
        !image->GetPixels())
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bits);
    info.bmiHeader.biCompression = BI_RGB;
    const kst::UniqueMemoryDC dc(::CreateCompatibleDC(nullptr));
    if (!dc || ::GetDIBits(dc.get(), bitmap, 0, height, image->GetPixels(), &info,
                           DIB_RGB_COLORS) != height)
        return nullptr;
    if (alphaFromPixels && !HasAnyAlpha(*image))
        MakeOpaque(*image);
    return image;
}

XChannelImage LoadChannelImage(const MaterialChannel& channel, XDataFileLocator* resolver)
{
    switch (channel.GetKind())
    {
    case MaterialChannel::kindFileName:
        return XChannelImage(LoadTextureImage(channel.GetFileName(), resolver));
    case MaterialChannel::kindBitmap:
        return XChannelImage(CopyBitmapImage(channel.GetBitmap(), BitmapAlpha::AsStored));
    case MaterialChannel::kindImage:
        return XChannelImage(channel.GetImage());
    default:
        return {};
    }
}

CString ResolveTextureName(const CString& name, XDataFileLocator* resolver)
{
    if (!resolver)
        return name;
    CString path;
    try
    {
        path = resolver->ResolveCustomFile(name, nullptr);
    }
    catch (CException* e)
    {
        // A file the resolver cannot find is looked for under its own name.
        e->Delete();
    }
    return path.IsEmpty() ? name : path;
}

std::unique_ptr<XImage> LoadTextureImage(const CString& name, XDataFileLocator* resolver)
{
    if (name.IsEmpty())
        return nullptr;
    const CString path = ResolveTextureName(name, resolver);
    auto image = std::make_unique<XImage>();
    HRESULT hr = E_FAIL;
    try
    {
        hr = image->Load(path);
    }
    catch (CException* e)
    {
        // A texture file that cannot be opened leaves the texture out.
        e->Delete();
        hr = E_FAIL;
    }
    if (FAILED(hr) || image->IsEmpty())
        return nullptr;
    return image;
}

bool GetImagePixels(XImage* image, XImagePixels& pixels)
{
    if (!image || image->IsEmpty())
        return false;
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    const int bits = image->GetBitsPerPixel();
    if (width <= 0 || height <= 0)
        return false;

    if (bits == 16)
    {
        // 16-bit layouts differ (5-5-5, 5-6-5); GDI reads them as colours.
        const int stride = 3 * width + width % 4;
        pixels.bytes.assign(static_cast<std::size_t>(stride) * height, 0);
        XImageDC dc(*image);
        if (!dc.get())
            return false;
        for (int y = 0; y < height; ++y)
        {
            BYTE* out = pixels.bytes.data() + static_cast<std::size_t>(y) * stride;
            for (int x = 0; x < width; ++x, out += 3)
            {
                const COLORREF colour = ::GetPixel(dc, x, y);
                out[0] = GetBValue(colour);
                out[1] = GetGValue(colour);
                out[2] = GetRValue(colour);
            }
        }
        pixels.width = width;
        pixels.height = height;
        pixels.bitsPerPixel = 24;
        pixels.stride = stride;
        return true;
    }

    if (!image->GetPixels() || bits <= 0)
        return false;
    const std::int64_t rowBytes = XImageBase::DIBRowBytes(width, bits);
    pixels.bytes.resize(static_cast<std::size_t>(rowBytes) * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.bytes.data() + static_cast<std::size_t>(y) * rowBytes, image->GetRow(y),
                    static_cast<std::size_t>(rowBytes));
    pixels.width = width;
    pixels.height = height;
    pixels.bitsPerPixel = bits;
    pixels.stride = static_cast<int>(rowBytes);
    return true;
}
