#pragma once
// The GDI+ flat interface, bound by name from the gdiplus module when the
// application has already loaded (and started) it; this code never loads it.
// Without it, pictures are loaded as OLE pictures instead.

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

// The entry points the image code uses, bound once per process.
struct GdiplusApi
{
#define KST_GDIPLUS_ENTRY(name) decltype(&Gdiplus::DllExports::name) name = nullptr;
    KST_GDIPLUS_ENTRY(GdipDisposeImage)
    KST_GDIPLUS_ENTRY(GdipCreateBitmapFromFile)
    KST_GDIPLUS_ENTRY(GdipCreateBitmapFromStream)
    KST_GDIPLUS_ENTRY(GdipCreateBitmapFromHBITMAP)
    KST_GDIPLUS_ENTRY(GdipCreateHBITMAPFromBitmap)
    KST_GDIPLUS_ENTRY(GdipGetImagePixelFormat)
    KST_GDIPLUS_ENTRY(GdipGetImageWidth)
    KST_GDIPLUS_ENTRY(GdipGetImageHeight)
    KST_GDIPLUS_ENTRY(GdipSetImagePalette)
    KST_GDIPLUS_ENTRY(GdipGetImagePalette)
    KST_GDIPLUS_ENTRY(GdipGetImagePaletteSize)
    KST_GDIPLUS_ENTRY(GdipBitmapLockBits)
    KST_GDIPLUS_ENTRY(GdipBitmapUnlockBits)
    KST_GDIPLUS_ENTRY(GdipCreateBitmapFromScan0)
    KST_GDIPLUS_ENTRY(GdipGetImageGraphicsContext)
    KST_GDIPLUS_ENTRY(GdipDeleteGraphics)
    KST_GDIPLUS_ENTRY(GdipDrawImage)
    KST_GDIPLUS_ENTRY(GdipDrawImageRect)
    KST_GDIPLUS_ENTRY(GdipSaveImageToFile)
    KST_GDIPLUS_ENTRY(GdipSaveImageToStream)
    KST_GDIPLUS_ENTRY(GdipGetImageEncodersSize)
    KST_GDIPLUS_ENTRY(GdipGetImageEncoders)
    KST_GDIPLUS_ENTRY(GdipBitmapGetPixel)
    KST_GDIPLUS_ENTRY(GdipGetDpiX)
    KST_GDIPLUS_ENTRY(GdipGetDpiY)
    KST_GDIPLUS_ENTRY(GdipBitmapSetResolution)
#undef KST_GDIPLUS_ENTRY
};

// Binds the entry points from the loaded module; true only when the module
// and every entry point were found.
[[nodiscard]] bool BindGdiplus(GdiplusApi& api) noexcept;

// Whether GDI+ is bound; the first call binds it for the rest of the run.
[[nodiscard]] bool IsGdiplusBound() noexcept;

// The bound entry points, or null when GDI+ is not bound.
[[nodiscard]] const GdiplusApi* GetGdiplus() noexcept;

// Owns a GDI+ image and disposes of it through the bound interface.
class GdiplusImageRef
{
public:
    GdiplusImageRef() noexcept = default;
    explicit GdiplusImageRef(Gdiplus::GpBitmap* bitmap) noexcept : m_bitmap(bitmap) {}
    GdiplusImageRef(const GdiplusImageRef&) = delete;
    GdiplusImageRef& operator=(const GdiplusImageRef&) = delete;
    ~GdiplusImageRef() { reset(); }

    [[nodiscard]] Gdiplus::GpBitmap* get() const noexcept { return m_bitmap; }
    explicit operator bool() const noexcept { return m_bitmap != nullptr; }
    Gdiplus::GpBitmap** put() noexcept
    {
        reset();
        return &m_bitmap;
    }
    void reset() noexcept;

private:
    Gdiplus::GpBitmap* m_bitmap = nullptr;
};

// Owns a GDI+ graphics context.
class GdiplusGraphicsRef
{
public:
    GdiplusGraphicsRef() noexcept = default;
    GdiplusGraphicsRef(const GdiplusGraphicsRef&) = delete;
    GdiplusGraphicsRef& operator=(const GdiplusGraphicsRef&) = delete;
    ~GdiplusGraphicsRef() { reset(); }

    [[nodiscard]] Gdiplus::GpGraphics* get() const noexcept { return m_graphics; }
    Gdiplus::GpGraphics** put() noexcept
    {
        reset();
        return &m_graphics;
    }
    void reset() noexcept;

private:
    Gdiplus::GpGraphics* m_graphics = nullptr;
};
