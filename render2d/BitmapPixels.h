#pragma once
// Pixel loops over 24-bit copies of bitmaps. Rows run in parallel when the
// program's concurrency setting allows it; each call touches only its own
// pixel, so pixel functions need no locks but must not depend on the order.

#include "framework/Handles.h"

#include <windows.h>

#include <cstdint>
#include <functional>

// One pixel of a 24-bit DIB, in memory order.
struct Pixel
{
    BYTE blue;
    BYTE green;
    BYTE red;
};
static_assert(sizeof(Pixel) == 3);

// In place, with the pixel's column and row (rows counted from the bottom).
using PixelFunction = std::function<void(Pixel&, int x, int y)>;
// From a source pixel to the destination pixel at the same place.
using PixelCopyFunction = std::function<void(const Pixel&, Pixel&)>;

// Bytes of one 24-bit row, padded to 4 bytes.
[[nodiscard]] constexpr std::int64_t PixelRowStride(std::int64_t width) noexcept
{
    return ((24 * width + 31) / 8) & ~std::int64_t{3};
}

// Runs f over every pixel of bitmap and writes the pixels back. Nothing
// changes when the pixels cannot be read.
void BlendBitmapPixels(HBITMAP bitmap, const PixelFunction& f);

// Runs f from every source pixel to the destination pixel. An empty
// destination becomes a new 24-bit bitmap of the source's size; a given one
// is read first (at the source's size) so that f may keep its pixels. When a
// read fails nothing is written.
void FilterBitmapPixels(HBITMAP source, kst::UniqueGdiObject<HBITMAP>& destination,
                        const PixelCopyFunction& f);

// Destination holds a borrowed bitmap: the caller keeps ownership.
void FilterBitmapPixels(HBITMAP source, HBITMAP destination, const PixelCopyFunction& f);

// Each channel = colour channel x opacity + pixel channel x (1 - opacity).
[[nodiscard]] PixelFunction BlendPixel(COLORREF colour, double opacity);
// Non-black source pixels replace the destination's; black ones leave it.
[[nodiscard]] PixelCopyFunction CopyNonBlackPixel();
// Each channel v becomes (v + (255 - v) x amount) x the channel's factor.
[[nodiscard]] PixelCopyFunction LightenAndTintPixel(double amount, double red, double green,
                                                    double blue);
