#pragma once
// The pictures behind texture channels: how a channel's value becomes an
// image (a texture file found through the data-file resolver, a bitmap, a
// shared image) and how an image becomes a block of pixel rows for upload.

#include "framework/String.h"

#include <windows.h>

#include <memory>
#include <vector>

class MaterialChannel;
class XDataFileLocator;
class XImage;

// An image taken from a channel: owned for files and bitmaps, borrowed for
// the channel's own shared image.
class XChannelImage
{
public:
    XChannelImage() noexcept = default;
    XChannelImage(std::unique_ptr<XImage> owned) noexcept;
    XChannelImage(std::shared_ptr<XImage> shared) noexcept;
    XChannelImage(XChannelImage&&) noexcept;
    XChannelImage& operator=(XChannelImage&&) noexcept;
    ~XChannelImage();

    [[nodiscard]] XImage* get() const noexcept;
    explicit operator bool() const noexcept { return get() != nullptr; }

private:
    std::unique_ptr<XImage> m_owned;
    std::shared_ptr<XImage> m_shared;
};

// The picture of a channel: a file name's image, a copy of a bitmap, the
// shared image itself; nothing for colour values or when the picture
// cannot be had. The bitmap of a channel stays the channel's. Letting the
// result go releases it as the channel's kind requires.
[[nodiscard]] XChannelImage LoadChannelImage(const MaterialChannel& channel,
                                             XDataFileLocator* resolver);

// The resolver's path of a texture file name; the name itself without a
// resolver or when the resolver finds nothing.
[[nodiscard]] CString ResolveTextureName(const CString& name, XDataFileLocator* resolver);

// What a copy of a 32-bit bitmap makes of each pixel's fourth byte.
enum class BitmapAlpha
{
    // Kept as stored.
    AsStored,
    // Alpha, unless it is 0 in every pixel as GDI's own drawing leaves it:
    // such a bitmap is opaque, and taken as alpha it would hide the whole
    // picture.
    OpaqueWhenUnset,
};

// A copy of a bitmap in a top-down DIB section of its own, so that the
// bitmap stays the caller's: a 32-bit bitmap keeps four bytes a pixel (the
// image has alpha only with OpaqueWhenUnset and some alpha in the pixels),
// any other becomes 24-bit colours. Null when the bitmap cannot be read.
[[nodiscard]] std::unique_ptr<XImage> CopyBitmapImage(HBITMAP bitmap, BitmapAlpha alpha);

// A new image read from the resolved file; null when it cannot be read.
[[nodiscard]] std::unique_ptr<XImage> LoadTextureImage(const CString& name,
                                                       XDataFileLocator* resolver);

// An image's pixel rows, top row first.
struct XImagePixels
{
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    // Bytes from one row to the next; rows are padded to 4 bytes.
    int stride = 0;
    std::vector<BYTE> bytes;
};

// False for no image or an image without readable pixels. A 16-bit image
// comes out as 24-bit blue, green, red.
[[nodiscard]] bool GetImagePixels(XImage* image, XImagePixels& pixels);
