#pragma once
// Bitmaps of the catalog buttons: tinted copies, the "unavailable" sign laid
// over a picture, framed copies and button faces cut from a strip of images.
// Every bitmap made here belongs to the caller.

#include "framework/Handles.h"

#include <windows.h>

class XImage;

// out = source lightened by amount and tinted by the channel factors.
[[nodiscard]] bool CreateFilteredBitmap(HBITMAP source, kst::UniqueGdiObject<HBITMAP>& out,
                                        double amount, double red, double green, double blue);

// out = a copy of base with the overlay's non-black pixels painted on it.
[[nodiscard]] bool OverlayBitmap(HBITMAP base, HBITMAP overlay, kst::UniqueGdiObject<HBITMAP>& out);

// out = base under the program's "not allowed" sign.
[[nodiscard]] bool UpdateDisabledImage(HBITMAP base, kst::UniqueGdiObject<HBITMAP>& out);

// out = a copy of source with frames one-pixel frames of colour inside its
// border.
[[nodiscard]] bool DrawFramedImage(HBITMAP source, kst::UniqueGdiObject<HBITMAP>& out, int frames,
                                   COLORREF colour);

// A width x height face at the source's depth: the band of the source
// (from its top-left corner, two rows more than its height, width wide) sits
// at the bottom and everything above it is white; with frame, a black outline
// around (0, 0, band width, height). Rows and columns of the band that fall
// outside the source or the face are left out. Null when it cannot be made.
[[nodiscard]] kst::UniqueGdiObject<HBITMAP> DrawButtonFace(XImage& source, UINT unused, int width,
                                                           int height, RECT band, bool frame);
