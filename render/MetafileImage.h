#pragma once
// Loading placeable Windows metafiles: the metafile is converted to an
// enhanced metafile and played into a new 32-bit image painted white.
//
// A placeable file starts with a 22-byte header: the key 0x9AC6CDD7, a
// handle word, the bounding box (left, top, right, bottom as 16-bit signed
// values in metafile units), the units per inch, a reserved DWORD and a
// checksum; the Windows metafile follows.

#include "render/ImageBase.h"

#include <windows.h>

#include <cstddef>

// With width and height both non-zero the image takes that size and the
// picture is fitted into it, centred, keeping its proportions; otherwise the
// image takes the bounding box's size. 0 on success, E_FAIL for a file that
// cannot be read, a missing key, a metafile that cannot be converted, an
// empty bounding box or an image that cannot be made.
[[nodiscard]] HRESULT LoadPlaceableMetafile(XImageBase& image, LPCSTR path, int width, int height);
[[nodiscard]] HRESULT LoadPlaceableMetafile(XImageBase& image, const BYTE* bytes, size_t length,
                                            int width, int height);
