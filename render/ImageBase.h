#pragma once
// XImageBase: a picture held as a Windows bitmap, normally a DIB section
// whose pixels the program reads and writes in place. The description
// (pixels, row step) always starts at the picture's top row and steps down,
// whether the rows lie top-down or bottom-up in memory. A memory DC with the
// bitmap selected is lent on request from the shared DC pool.
//
// Pixels use the DIB layout: rows padded to 4 bytes, each pixel blue, green,
// red (then alpha for 32 bits).

#include "framework/Handles.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>

class XImageBase
{
public:
    // How UpdateBitmapInfo learns the row order of a DIB section.
    enum Orientation : int
    {
        orientationFromBitmap = 0,
        orientationTopDown = 1,
        orientationBottomUp = 2,
    };

    // CreateDIB flag: 32-bit pixels carry alpha.
    static constexpr int kCreateAlpha = 0x1;

    // The largest pixel block an image takes; bigger requests are refused
    // before anything is allocated (a 8192 x 8192 32-bit picture fits).
    static constexpr std::int64_t kMaxPixelBytes = std::int64_t{256} << 20;

    XImageBase() noexcept = default;
    XImageBase(const XImageBase&) = delete;
    XImageBase& operator=(const XImageBase&) = delete;
    virtual ~XImageBase();

    // Makes a DIB section of width x height (a negative height gives top-down
    // rows) at the depth and compression given; colorMasks (three DWORDs,
    // red, green, blue) are needed with BI_BITFIELDS. For 8 bits or fewer
    // the colour table starts cleared. On success the new bitmap replaces
    // the image's and the description is read from it; on failure (also for
    // sizes beyond kMaxPixelBytes, or while the image is lent) the image is
    // unchanged.
    [[nodiscard]] bool CreateDIB(int width, int height, int bitsPerPixel, int compression,
                                 const DWORD* colorMasks, int flags);

    // Reads the description from the image's bitmap. For a DIB section the
    // orientation says how its rows lie (orientationFromBitmap: from the sign
    // of its stored height, which GDI reports as positive for most sections,
    // so whoever made a top-down section says so); any other bitmap gets no
    // pixel address.
    void UpdateBitmapInfo(int orientation);

    // Takes ownership of bitmap (the previous one is deleted). The caller
    // then describes it with UpdateBitmapInfo. Refused while lent.
    [[nodiscard]] bool AttachBitmap(kst::UniqueGdiObject<HBITMAP> bitmap);

    // Lends a memory DC with the bitmap selected; nested calls share it.
    // Every GetDC is matched by one ReleaseDC (see XImageDC).
    [[nodiscard]] HDC GetDC();
    void ReleaseDC();

    // Makes the image empty again.
    void Destroy() noexcept;

    [[nodiscard]] HBITMAP GetBitmap() const noexcept { return m_bitmap.get(); }
    [[nodiscard]] bool IsEmpty() const noexcept { return !m_bitmap; }
    // First byte of the top row; null unless IsDIB().
    [[nodiscard]] BYTE* GetPixels() const noexcept { return m_pixels; }
    // First byte of row y (0 = top) of a DIB section.
    [[nodiscard]] BYTE* GetRow(int y) const noexcept
    {
        return m_pixels + static_cast<std::ptrdiff_t>(y) * m_rowStep;
    }
    [[nodiscard]] int GetWidth() const noexcept { return m_width; }
    [[nodiscard]] int GetHeight() const noexcept { return m_height; }
    // Bytes from one row to the row below; negative for bottom-up rows.
    [[nodiscard]] int GetRowStep() const noexcept { return m_rowStep; }
    [[nodiscard]] int GetBitsPerPixel() const noexcept { return m_bitsPerPixel; }
    [[nodiscard]] bool IsDIB() const noexcept { return m_isDIB; }
    [[nodiscard]] bool HasAlpha() const noexcept { return m_hasAlpha; }
    void SetAlpha(bool hasAlpha) noexcept { m_hasAlpha = hasAlpha; }
    [[nodiscard]] bool IsLent() const noexcept { return m_lentDC != nullptr; }

    // Bytes of one padded DIB row.
    [[nodiscard]] static std::int64_t DIBRowBytes(std::int64_t width, int bitsPerPixel) noexcept
    {
        return ((width * bitsPerPixel + 31) / 32) * 4;
    }

private:
    void ClearDescription() noexcept;

    kst::UniqueGdiObject<HBITMAP> m_bitmap;
    BYTE* m_pixels = nullptr;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_rowStep = 0;
    std::uint16_t m_bitsPerPixel = 0;
    bool m_isDIB = false;
    bool m_hasAlpha = false;
    // Borrowed from the pool while lent, given back by the last ReleaseDC.
    HDC m_lentDC = nullptr;
    std::int32_t m_lendCount = 0;
    // The bitmap in m_lentDC while lent.
    kst::GdiSelection m_lentSelection;
};

// Lends an image's DC for the lifetime of the object.
class XImageDC
{
public:
    explicit XImageDC(XImageBase& image) : m_image(image), m_dc(image.GetDC()) {}
    ~XImageDC() { m_image.ReleaseDC(); }
    XImageDC(const XImageDC&) = delete;
    XImageDC& operator=(const XImageDC&) = delete;

    [[nodiscard]] HDC get() const noexcept { return m_dc; }
    operator HDC() const noexcept { return m_dc; }

private:
    XImageBase& m_image;
    HDC m_dc;
};
