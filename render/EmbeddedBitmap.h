#pragma once
// The bitmap embedded in a stored material: int32 n, then, when n is not 0,
// four bytes of no meaning, a BITMAPINFOHEADER and n bytes of pixel rows,
// which become a device-dependent bitmap of the screen.
//
// Only headers that describe their own pixels are taken: the block stores no
// colour table and no bit-field masks, so palette and bit-field bitmaps are
// refused rather than have GDI read past the header.

#include "framework/Archive.h"
#include "render/MaterialChannel.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

// The largest side the embedded bitmap may have.
inline constexpr std::int32_t kMaxEmbeddedBitmapSide = 16384;

// Whether header describes a bitmap the block can hold and bitsLength bytes
// cover its rows: the 40-byte header, a width and height that are not 0 and
// at most kMaxEmbeddedBitmapSide (a negative height for top-down rows), one
// plane, 16, 24 or 32 bits per pixel, BI_RGB and no colour table.
[[nodiscard]] bool IsValidEmbeddedBitmap(const BITMAPINFOHEADER& header,
                                         std::int64_t bitsLength) noexcept;

// Reads a block; null when n is 0 or the system cannot make the bitmap. A
// negative n or a header IsValidEmbeddedBitmap refuses is a damaged record
// (CArchiveException genericException); fewer bytes than n is endOfFile.
[[nodiscard]] MaterialChannel::SharedBitmap ReadEmbeddedBitmap(CArchive& ar);

// The pixels of bitmap as bottom-up BI_RGB rows (32 bits per pixel for a
// 32-bit bitmap, else 24) and their header; false when bitmap is null, larger
// than kMaxEmbeddedBitmapSide a side or cannot be read.
[[nodiscard]] bool ReadBitmapRows(HBITMAP bitmap, BITMAPINFOHEADER& header,
                                  std::vector<BYTE>& bits);

// Writes the rows of bitmap as ReadBitmapRows gives them, after what
// writeLead stores for them (the block's length and whatever stands before
// the header), then the header and the rows; an int32 0 alone when bitmap is
// null or its pixels cannot be read. Throws readOnly when ar is loading.
void WriteBitmapRows(CArchive& ar, HBITMAP bitmap,
                     const std::function<void(CArchive& ar, DWORD rowBytes)>& writeLead);

// Writes bitmap as a block of bottom-up rows (32 bits per pixel for a 32-bit
// bitmap, else 24); n 0 when bitmap is null or its pixels cannot be read.
void WriteEmbeddedBitmap(CArchive& ar, HBITMAP bitmap);
