#pragma once
// XImage: the program's in-memory picture (see XImageBase), loaded from a
// file or a memory block, copied, resized and drawn. Users usually hold
// images in shared pointers.
//
// Files are read by their extension: ".tga" by the program's own TGA reader,
// ".wmf" as a placeable metafile, anything else through GDI+ when the
// application has started it, else as an OLE picture. Loaders are meant for
// fresh images; a failed load leaves the image empty.

#include "render/ImageBase.h"

#include <windows.h>

#include <objidl.h>

#include <memory>

class TgaImage;

class XImage : public XImageBase
{
public:
    XImage() noexcept = default;
    ~XImage() override;

    // 0 on success, else a failure code (E_FAIL for the program's own
    // failures, an OLE picture's code passed on). width and height are the
    // size to fit a metafile into; 0 takes the metafile's own size. A TGA
    // file that cannot be opened throws CFileException*.
    [[nodiscard]] HRESULT Load(LPCSTR path, int width = 0, int height = 0);

    // A picture held in a global memory block, which stays the caller's.
    // Without tga the block is read as a picture file first; with tga, or
    // when that fails, as a TGA file.
    [[nodiscard]] HRESULT LoadFromHGlobal(HGLOBAL memory, bool tga);

    [[nodiscard]] HRESULT LoadFromStream(IStream* stream);

    // A copy of the same size and depth; null when this image is empty or
    // the copy cannot be made.
    [[nodiscard]] std::unique_ptr<XImage> Clone();

    // The picture stretched (halftone) into a new image of the given size
    // and the same depth; with frame a one-pixel black outline is drawn along
    // its border. Null when it cannot be made.
    [[nodiscard]] std::unique_ptr<XImage> Resize(int width, int height, bool frame);

    // Stretches the whole picture into the rectangle with the raster
    // operation; the result of the stretch.
    [[nodiscard]] BOOL StretchDraw(HDC dc, int x, int y, int width, int height, DWORD rop);

private:
    [[nodiscard]] HRESULT LoadTga(const TgaImage& tga);
    [[nodiscard]] HRESULT LoadPicture(LPCSTR path);
    // An empty image of the given size at this image's depth and with its
    // colour table.
    [[nodiscard]] std::unique_ptr<XImage> MakeSibling(int width, int height);
};
