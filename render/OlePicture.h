#pragma once
// Loading pictures as OLE pictures, the way used when GDI+ is not available:
// the picture's bitmap is rendered into a DIB section of the same size and
// depth.

#include "render/ImageBase.h"

#include <windows.h>

#include <objidl.h>
#include <ocidl.h>

// Each returns 0 on success, the OLE function's own code when the picture
// cannot be loaded or described, E_FAIL when the image cannot be made.
[[nodiscard]] HRESULT LoadOlePicture(XImageBase& image, LPCSTR path);
[[nodiscard]] HRESULT LoadOlePicture(XImageBase& image, IStream* stream);
[[nodiscard]] HRESULT ConvertOlePicture(XImageBase& image, IPicture* picture);
