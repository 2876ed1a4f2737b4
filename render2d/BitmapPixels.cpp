/*
 * Runs caller-supplied functions over the pixels of GDI bitmaps. GetDIBits converts a bitmap into
 * 24-bit rows in a ScratchRows buffer, ForEachRow calls the function on them, and SetDIBits
 * converts the rows back. BlendBitmapPixels does this in place; both FilterBitmapPixels overloads
 * read a second bitmap as the source and meet in FilterInto. The bitmaps must not be selected into
 * a device context meanwhile, as GetDIBits requires. The last three methods build functions to
 * pass in.
 */
#include "render2d/BitmapPixels.h"

#include "foundation/ProgramSettings.h"
#include "framework/Exception.h"
#include "framework/ParallelFor.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace
{

// Rows of pixels: small bitmaps stay on the stack.
class ScratchRows
{
public:
    // BITMAPINFOHEADER takes 40 bytes, so the local array has 984: 18 x 17 pixels need 56 x 17 =
    // 952 and stay in it, 18 x 18 need 1008 and go to the heap.
    explicit ScratchRows(std::int64_t bytes)
    {
        if (bytes <= static_cast<std::int64_t>(sizeof(m_local)))
        {
            m_data = m_local;
            return;
        }
        try
        {
            m_heap.resize(static_cast<size_t>(bytes));
        }
        catch (const std::bad_alloc&)
        {
            AfxThrowMemoryException();
        }
        m_data = m_heap.data();
    }
    // Not copyable, because m_data may point into the object's own m_local.
    ScratchRows(const ScratchRows&) = delete;
    ScratchRows& operator=(const ScratchRows&) = delete;

    [[nodiscard]] BYTE* data() noexcept { return m_data; }

private:
    BYTE m_local[1024 - sizeof(BITMAPINFOHEADER)];
    std::vector<BYTE> m_heap;
    BYTE* m_data = nullptr;
};

struct BitmapSize
{
    int width = 0;
    int height = 0;
};

bool GetBitmapSize(HBITMAP bitmap, BitmapSize& size) noexcept
{
    BITMAP info{};
    if (bitmap == nullptr || ::GetObjectA(bitmap, sizeof(info), &info) == 0 || info.bmWidth <= 0 ||
        info.bmHeight == 0)
        return false;
    size.width = info.bmWidth;
    size.height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    return true;
}

BITMAPINFO MakeHeader(const BitmapSize& size) noexcept
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size.width;
    // A positive height means bottom-up rows, so y = 0 in the pixel loops is the picture's bottom
    // row.
    info.bmiHeader.biHeight = size.height;
    info.bmiHeader.biPlanes = 1;
    // Pixels of 24 bits need no colour table, so a plain BITMAPINFO is large enough.
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage =
        static_cast<DWORD>(PixelRowStride(size.width) * static_cast<std::int64_t>(size.height));
    return info;
}

bool ConcurrencyEnabled()
{
    // Read once, on the first call; a later change of the setting has no effect in this process.
    static const bool enabled = EnableConcurrencySetting.Get();
    return enabled;
}

template <typename Body>
void ForEachRow(int height, Body&& body)
{
    kst::ParallelFor(0, height, &ConcurrencyEnabled,
                     [&body](std::ptrdiff_t y) { body(static_cast<int>(y)); });
}

Pixel* RowPixels(BYTE* rows, std::int64_t stride, int y) noexcept
{
    // Rows must be reached through the stride: 5 pixels fill 15 bytes, but the next row starts at
    // byte 16.
    return reinterpret_cast<Pixel*>(rows + stride * y);
}

void FilterInto(HBITMAP source, HBITMAP destination, const BitmapSize& size, HDC dc,
                BYTE* sourceRows, const PixelCopyFunction& f)
{
    BITMAPINFO info = MakeHeader(size);
    const std::int64_t stride = PixelRowStride(size.width);
    ScratchRows destinationRows(stride * size.height);
    // The destination is read at the source's size, so both buffers share one stride and y and x
    // mean the same place in each.
    if (::GetDIBits(dc, destination, 0, static_cast<UINT>(size.height), destinationRows.data(),
                    &info, DIB_RGB_COLORS) == 0)
        return;
    ForEachRow(size.height,
               [&](int y)
               {
                   const Pixel* from = RowPixels(sourceRows, stride, y);
                   Pixel* to = RowPixels(destinationRows.data(), stride, y);
                   for (int x = 0; x < size.width; ++x)
                       f(from[x], to[x]);
               });
    // GetDIBits may change the header it is given, so the write uses a fresh one.
    info = MakeHeader(size);
    ::SetDIBits(dc, destination, 0, static_cast<UINT>(size.height), destinationRows.data(), &info,
                DIB_RGB_COLORS);
}

bool ReadSource(HBITMAP source, BitmapSize& size, HDC dc, std::unique_ptr<ScratchRows>& rows)
{
    if (!GetBitmapSize(source, size))
        return false;
    rows = std::make_unique<ScratchRows>(PixelRowStride(size.width) * size.height);
    BITMAPINFO info = MakeHeader(size);
    return ::GetDIBits(dc, source, 0, static_cast<UINT>(size.height), rows->data(), &info,
                       DIB_RGB_COLORS) != 0;
}

} // namespace

void BlendBitmapPixels(HBITMAP bitmap, const PixelFunction& f)
{
    BitmapSize size;
    if (!GetBitmapSize(bitmap, size))
        return;
    kst::UniqueMemoryDC dc(::CreateCompatibleDC(nullptr));
    if (!dc)
        return;
    const std::int64_t stride = PixelRowStride(size.width);
    ScratchRows rows(stride * size.height);
    BITMAPINFO info = MakeHeader(size);
    if (::GetDIBits(dc.get(), bitmap, 0, static_cast<UINT>(size.height), rows.data(), &info,
                    DIB_RGB_COLORS) == 0)
        return;
    ForEachRow(size.height,
               [&](int y)
               {
                   Pixel* row = RowPixels(rows.data(), stride, y);
                   for (int x = 0; x < size.width; ++x)
                       f(row[x], x, y);
               });
    info = MakeHeader(size);
    ::SetDIBits(dc.get(), bitmap, 0, static_cast<UINT>(size.height), rows.data(), &info,
                DIB_RGB_COLORS);
}

void FilterBitmapPixels(HBITMAP source, HBITMAP destination, const PixelCopyFunction& f)
{
    kst::UniqueMemoryDC dc(::CreateCompatibleDC(nullptr));
    BitmapSize size;
    std::unique_ptr<ScratchRows> sourceRows;
    if (!dc || destination == nullptr || !ReadSource(source, size, dc.get(), sourceRows))
        return;
    FilterInto(source, destination, size, dc.get(), sourceRows->data(), f);
}

void FilterBitmapPixels(HBITMAP source, kst::UniqueGdiObject<HBITMAP>& destination,
                        const PixelCopyFunction& f)
{
    // A bitmap already held is written in place and keeps its handle; the code below serves an
    // empty destination.
    if (destination)
    {
        FilterBitmapPixels(source, destination.get(), f);
        return;
    }
    kst::UniqueMemoryDC dc(::CreateCompatibleDC(nullptr));
    BitmapSize size;
    std::unique_ptr<ScratchRows> sourceRows;
    if (!dc || !GetBitmapSize(source, size))
        return;
    // A failed read does not end the method: destination then receives a new bitmap of the
    // source's size, left at zeros.
    const bool read = ReadSource(source, size, dc.get(), sourceRows);
    BITMAPINFO info = MakeHeader(size);
    void* bits = nullptr;
    kst::UniqueGdiObject<HBITMAP> created(
        ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!created)
        return;
    // A fresh bitmap holds zeros, so reading it back gives f a defined start.
    if (read)
        FilterInto(source, created.get(), size, dc.get(), sourceRows->data(), f);
    // Handed over last, so the early returns above leave destination empty.
    destination = std::move(created);
}

PixelFunction BlendPixel(COLORREF colour, double opacity)
{
    // Captured by value, as the function outlives this call. Opacity must lie between 0 and 1 for
    // the mix to fit a byte. Fractions are cut off: colour 255 over 0 at opacity 0.5 gives 127.5,
    // stored as 127.
    return [colour, opacity](Pixel& p, int, int)
    {
        const auto mix = [opacity](int c, int v)
        { return static_cast<BYTE>(static_cast<int>(c * opacity + v * (1 - opacity))); };
        p.red = mix(GetRValue(colour), p.red);
        p.green = mix(GetGValue(colour), p.green);
        p.blue = mix(GetBValue(colour), p.blue);
    };
}

PixelCopyFunction CopyNonBlackPixel()
{
    return [](const Pixel& from, Pixel& to)
    {
        // Black in the source acts as transparent; one non-zero channel is enough for a pixel to
        // be copied.
        if (from.red != 0 || from.green != 0 || from.blue != 0)
            to = from;
    };
}

PixelCopyFunction LightenAndTintPixel(double amount, double red, double green, double blue)
{
    return [amount, red, green, blue](const Pixel& from, Pixel& to)
    {
        // Lightening comes before tinting: 100 with amount 0.2 becomes 131, then factor 1.5 gives
        // 196, while factor 2 gives 262, held at 255.
        const auto tint = [amount](int v, double factor)
        {
            // Factors above 1 would wrap a channel round to dark.
            return static_cast<BYTE>(
                std::clamp(static_cast<int>((v + (255 - v) * amount) * factor), 0, 255));
        };
        to.red = tint(from.red, red);
        to.green = tint(from.green, green);
        to.blue = tint(from.blue, blue);
    };
}
