#pragma once
// Loading pictures through GDI+: the decoded bitmap is copied into a DIB
// section of the image, in the bitmap's own format when GDI can hold it, else
// as 32-bit RGB (ARGB when the picture has alpha).

#include "render/GdiplusBinding.h"
#include "render/ImageBase.h"

#include <windows.h>

#include <objidl.h>

// Each returns 0 on success, E_FAIL when GDI+ cannot read the picture or the
// image cannot be made.
[[nodiscard]] HRESULT LoadGdiplusPicture(XImageBase& image, const GdiplusApi& api, LPCSTR path);
[[nodiscard]] HRESULT LoadGdiplusPicture(XImageBase& image, const GdiplusApi& api, IStream* stream);
[[nodiscard]] HRESULT ConvertGdiplusBitmap(XImageBase& image, const GdiplusApi& api,
                                           Gdiplus::GpBitmap* bitmap);
