/*
 * Moves bitmaps between GDI handles and a length-prefixed block of pixel rows in an archive.
 * Reading checks the length, then the bytes left, then the header, and only then allocates and
 * hands the rows to GDI, so each step rests on limits set by the one before. Writing first pulls
 * the rows out of GDI into memory, because their total length has to be stored ahead of them. The
 * part before the header comes from a callback, so other block layouts can share the same header
 * and row writing.
 */
#include "render/EmbeddedBitmap.h"

#include "framework/Exception.h"
#include "framework/Handles.h"
#include "render/ImageBase.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

[[noreturn]] void ThrowDamaged(const CArchive& ar)
{
    AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName.GetString());
}

void ReadExactly(CArchive& ar, void* buffer, UINT length)
{
    if (ar.Read(buffer, length) != length)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName.GetString());
}

} // namespace

bool IsValidEmbeddedBitmap(const BITMAPINFOHEADER& header, std::int64_t bitsLength) noexcept
{
    if (header.biSize != sizeof(BITMAPINFOHEADER) || header.biPlanes != 1)
        return false;
    if (header.biBitCount != 16 && header.biBitCount != 24 && header.biBitCount != 32)
        return false;
    if (header.biCompression != BI_RGB || header.biClrUsed != 0)
        return false;

    const std::int64_t width = header.biWidth;
    // Widened to 64 bits before the sign is dropped, because the most negative 32-bit height has
    // no positive 32-bit counterpart.
    const std::int64_t height = std::llabs(static_cast<long long>(header.biHeight));
    if (width <= 0 || width > kMaxEmbeddedBitmapSide || height == 0 ||
        height > kMaxEmbeddedBitmapSide)
    {
        return false;
    }
    const std::int64_t pixelBytes = XImageBase::DIBRowBytes(width, header.biBitCount) * height;
    // The block may hold more bytes than the rows need, but not fewer.
    return pixelBytes <= XImageBase::kMaxPixelBytes && pixelBytes <= bitsLength;
}

MaterialChannel::SharedBitmap ReadEmbeddedBitmap(CArchive& ar)
{
    std::int32_t length = 0;
    ar >> length;
    if (length == 0)
        return nullptr;
    if (length < 0)
        ThrowDamaged(ar);
    // Stands before the allocation below, whose size comes from the stored length. A length of
    // 1000 asks for 4 + 40 + 1000 = 1044 bytes.
    ar.RequireBytesLeft(sizeof(DWORD) + sizeof(BITMAPINFOHEADER) + static_cast<ULONGLONG>(length));

    DWORD unused = 0;
    ar >> unused;
    BITMAPINFO info{};
    ReadExactly(ar, &info.bmiHeader, sizeof(BITMAPINFOHEADER));
    if (!IsValidEmbeddedBitmap(info.bmiHeader, length))
        ThrowDamaged(ar);

    // The whole stored length is read, even when the rows need less, so that the archive ends up
    // just past the block.
    std::vector<BYTE> bits(static_cast<size_t>(length));
    ReadExactly(ar, bits.data(), static_cast<UINT>(length));

    // The bitmap to make has the picture's size; the row order is the
    // description's alone.
    BITMAPINFOHEADER target = info.bmiHeader;
    // Cannot overflow, since the header check has already limited the height to
    // kMaxEmbeddedBitmapSide either way.
    target.biHeight = std::abs(target.biHeight);
    const kst::UniqueWindowDC screen = kst::UniqueWindowDC::Screen();
    if (screen.get() == nullptr)
        return nullptr;
    // target gives the size to create while info describes the stored rows: a stored height of -64
    // makes a bitmap 64 high, filled from top-down rows.
    auto bitmap = std::make_shared<kst::UniqueGdiObject<HBITMAP>>(
        ::CreateDIBitmap(screen.get(), &target, CBM_INIT, bits.data(), &info, DIB_RGB_COLORS));
    // The shared pointer itself is set even when GDI fails, so the handle inside it is what gets
    // tested.
    if (!*bitmap)
        return nullptr;
    return bitmap;
}

bool ReadBitmapRows(HBITMAP bitmap, BITMAPINFOHEADER& header, std::vector<BYTE>& bits)
{
    BITMAP description{};
    if (bitmap == nullptr || ::GetObjectA(bitmap, sizeof(description), &description) == 0 ||
        description.bmWidth <= 0 || description.bmHeight <= 0 ||
        description.bmWidth > kMaxEmbeddedBitmapSide ||
        description.bmHeight > kMaxEmbeddedBitmapSide)
    {
        return false;
    }

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = description.bmWidth;
    info.bmiHeader.biHeight = description.bmHeight;
    info.bmiHeader.biPlanes = 1;
    // Neither depth needs a colour table, so a plain BITMAPINFO has room enough; GetDIBits
    // converts bitmaps of other depths to 24 bits.
    info.bmiHeader.biBitCount = description.bmBitsPixel == 32 ? 32 : 24;
    info.bmiHeader.biCompression = BI_RGB;
    const std::int64_t length =
        XImageBase::DIBRowBytes(info.bmiHeader.biWidth, info.bmiHeader.biBitCount) *
        info.bmiHeader.biHeight;
    if (length > XImageBase::kMaxPixelBytes)
        return false;
    bits.assign(static_cast<size_t>(length), 0);
    const kst::UniqueWindowDC screen = kst::UniqueWindowDC::Screen();
    // GetDIBits returns the number of rows copied, and anything short of the full height counts as
    // failure. By then bits has been resized, while the caller's header is still untouched.
    if (screen.get() == nullptr ||
        ::GetDIBits(screen.get(), bitmap, 0, static_cast<UINT>(info.bmiHeader.biHeight),
                    bits.data(), &info, DIB_RGB_COLORS) != info.bmiHeader.biHeight)
    {
        return false;
    }
    // GetDIBits may fill in fields of its own; the header describes the rows
    // alone.
    header = info.bmiHeader;
    header.biSizeImage = static_cast<DWORD>(length);
    header.biClrUsed = 0;
    header.biClrImportant = 0;
    return true;
}

void WriteBitmapRows(CArchive& ar, HBITMAP bitmap,
                     const std::function<void(CArchive& ar, DWORD rowBytes)>& writeLead)
{
    if (!ar.IsStoring())
        AfxThrowArchiveException(CArchiveException::readOnly, ar.m_strFileName.GetString());
    BITMAPINFOHEADER header{};
    std::vector<BYTE> bits;
    if (!ReadBitmapRows(bitmap, header, bits))
    {
        // A reader takes this zero as the whole block, so writeLead is not called and no header
        // follows.
        ar << std::int32_t{0};
        return;
    }
    writeLead(ar, static_cast<DWORD>(bits.size()));
    ar.Write(&header, sizeof(header));
    ar.Write(bits.data(), static_cast<UINT>(bits.size()));
}

void WriteEmbeddedBitmap(CArchive& ar, HBITMAP bitmap)
{
    // rowBytes is the size of all rows together. The length and the four zero bytes match the two
    // values ReadEmbeddedBitmap takes before the header.
    WriteBitmapRows(ar, bitmap,
                    [](CArchive& out, DWORD rowBytes)
                    { out << static_cast<std::int32_t>(rowBytes) << DWORD{0}; });
}
