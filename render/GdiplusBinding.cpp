#include "render/GdiplusBinding.h"

#include <type_traits>

bool BindGdiplus(GdiplusApi& api) noexcept
{
    // Loading GDI+ here would leave it unstarted: only a module the
    // application loaded and started at start-up is usable.
    HMODULE module = ::GetModuleHandleA("GdiPlus.Dll");
    if (!module)
        return false;
    bool all = true;
    auto bind = [&](auto& entry, const char* name)
    {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(
            reinterpret_cast<void*>(::GetProcAddress(module, name)));
        all = all && entry != nullptr;
    };
#define KST_BIND(name) bind(api.name, #name);
    KST_BIND(GdipDisposeImage)
    KST_BIND(GdipCreateBitmapFromFile)
    KST_BIND(GdipCreateBitmapFromStream)
    KST_BIND(GdipCreateBitmapFromHBITMAP)
    KST_BIND(GdipCreateHBITMAPFromBitmap)
    KST_BIND(GdipGetImagePixelFormat)
    KST_BIND(GdipGetImageWidth)
    KST_BIND(GdipGetImageHeight)
    KST_BIND(GdipSetImagePalette)
    KST_BIND(GdipGetImagePalette)
    KST_BIND(GdipGetImagePaletteSize)
    KST_BIND(GdipBitmapLockBits)
    KST_BIND(GdipBitmapUnlockBits)
    KST_BIND(GdipCreateBitmapFromScan0)
    KST_BIND(GdipGetImageGraphicsContext)
    KST_BIND(GdipDeleteGraphics)
    KST_BIND(GdipDrawImage)
    KST_BIND(GdipDrawImageRect)
    KST_BIND(GdipSaveImageToFile)
    KST_BIND(GdipSaveImageToStream)
    KST_BIND(GdipGetImageEncodersSize)
    KST_BIND(GdipGetImageEncoders)
    KST_BIND(GdipBitmapGetPixel)
    KST_BIND(GdipGetDpiX)
    KST_BIND(GdipGetDpiY)
    KST_BIND(GdipBitmapSetResolution)
#undef KST_BIND
    return all;
}

namespace
{

struct GdiplusBinding
{
    GdiplusApi api;
    bool bound = BindGdiplus(api);
};

const GdiplusBinding& Binding() noexcept
{
    static const GdiplusBinding binding;
    return binding;
}

} // namespace

bool IsGdiplusBound() noexcept
{
    return Binding().bound;
}

const GdiplusApi* GetGdiplus() noexcept
{
    const GdiplusBinding& binding = Binding();
    return binding.bound ? &binding.api : nullptr;
}

void GdiplusImageRef::reset() noexcept
{
    if (m_bitmap)
    {
        if (const GdiplusApi* api = GetGdiplus())
            api->GdipDisposeImage(m_bitmap);
        m_bitmap = nullptr;
    }
}

void GdiplusGraphicsRef::reset() noexcept
{
    if (m_graphics)
    {
        if (const GdiplusApi* api = GetGdiplus())
            api->GdipDeleteGraphics(m_graphics);
        m_graphics = nullptr;
    }
}
