#pragma once
// Shared by the image tests: GDI+ started the way the application starts it,
// a scratch folder, byte fixtures written to files and memory blocks, and
// pixel readers.

#include "framework/Handles.h"
#include "render/GdiplusBinding.h"
#include "render/ImageBase.h"

#include <windows.h>

#include <string>
#include <vector>

namespace imagetest
{

// Set in a child test process that must run without GDI+.
inline constexpr char kWithoutGdiplusVariable[] = "KST_IMAGE_TESTS_WITHOUT_GDIPLUS";

// A folder of its own under the temporary folder, removed with its files.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    [[nodiscard]] std::string Path(const std::string& name) const { return m_path + "\\" + name; }

private:
    std::string m_path;
};

void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes);
[[nodiscard]] std::vector<BYTE> ReadBytes(const std::string& path);

// A movable global memory block holding bytes, freed when it goes.
[[nodiscard]] kst::UniqueGlobalMemory GlobalFromBytes(const std::vector<BYTE>& bytes);

// A BMP file: 14-byte file header, 40-byte info header, the three colour
// masks when compression is BI_BITFIELDS, then rows (bottom row first, each
// padded to 4 bytes by the caller).
[[nodiscard]] std::vector<BYTE> BmpFile(int width, int height, int bits, DWORD compression,
                                        const std::vector<DWORD>& masks,
                                        const std::vector<BYTE>& rows);

struct Bgra
{
    int blue, green, red, alpha;
};

// The stored bytes of pixel (x, y), y = 0 the top row, of a 24- or 32-bit
// image (alpha 255 for 24 bits).
[[nodiscard]] Bgra RawPixel(const XImageBase& image, int x, int y);
// The pixel as GDI reads it through the image's lent DC.
[[nodiscard]] COLORREF DrawnPixel(XImageBase& image, int x, int y);
// Whether two colours are within tolerance in every channel.
[[nodiscard]] bool Near(COLORREF a, COLORREF b, int tolerance);

// The bound GDI+ interface; fails the calling test when GDI+ is not bound.
[[nodiscard]] const GdiplusApi& Gdiplus();
// The CLSID of GDI+'s encoder for a MIME type such as L"image/png".
[[nodiscard]] CLSID EncoderFor(const wchar_t* mimeType);

// Saves a width x height 32-bit ARGB picture (one value per pixel, rows from
// the top) with GDI+'s encoder for mimeType.
void SavePicture(const std::string& path, const wchar_t* mimeType, int width, int height,
                 const std::vector<Gdiplus::ARGB>& pixels);

} // namespace imagetest
