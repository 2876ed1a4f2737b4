/*
 * Decodes a TGA stream into one unpadded pixel buffer. LoadFile and LoadMemory wrap their input in
 * a file object and pass it to ReadTga, which picks the format from the first 12 bytes.
 * ReadTgaImageSpec must then run before either pixel reader, because they take their lengths and
 * the buffer from the members it sets. A false from one step ends the load.
 */
#include "render/TgaReader.h"

#include "framework/MemFile.h"
#include "render/ImageBase.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{

// All 12 bytes must match, so besides the image type (2 or 10) a non-zero value in another field,
// such as the origin, is refused too.
constexpr BYTE kUncompressedHeader[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr BYTE kCompressedHeader[12] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// A run-length packet covers at most this many pixels.
constexpr std::int64_t kMaxPacketPixels = 128;

bool ReadExactly(CFile& reader, void* buffer, UINT count)
{
    return reader.Read(buffer, count) == count;
}

std::int64_t BytesLeft(CFile& reader)
{
    const ULONGLONG length = reader.GetLength();
    const ULONGLONG position = reader.GetPosition();
    return position < length ? static_cast<std::int64_t>(length - position) : 0;
}

} // namespace

bool TgaImage::LoadFile(LPCSTR path)
{
    CFile file(path, CFile::modeRead | CFile::shareExclusive | CFile::typeBinary);
    return ReadTga(file);
}

bool TgaImage::LoadMemory(const BYTE* bytes, UINT length)
{
    if (!bytes)
        return false;
    // A memory file with no grow size only reads the buffer it is given.
    CMemFile file(const_cast<BYTE*>(bytes), length);
    return ReadTga(file);
}

bool TgaImage::ReadTga(CFile& reader)
{
    BYTE header[12];
    if (!ReadExactly(reader, header, sizeof(header)))
        return false;
    if (std::memcmp(header, kUncompressedHeader, sizeof(header)) == 0)
        return ReadTgaImageSpec(reader, false) && ReadTgaUncompressed(reader);
    if (std::memcmp(header, kCompressedHeader, sizeof(header)) == 0)
        return ReadTgaImageSpec(reader, true) && ReadTgaCompressed(reader);
    return false;
}

bool TgaImage::ReadTgaImageSpec(CFile& reader, bool compressed)
{
    BYTE spec[6];
    if (!ReadExactly(reader, spec, sizeof(spec)))
        return false;
    // Sizes are little-endian: bytes 44 and 1 give 44 + 256 = 300.
    const int width = spec[0] | (spec[1] << 8);
    const int height = spec[2] | (spec[3] << 8);
    const int bits = spec[4];
    if (width == 0 || height == 0 || (bits != 24 && bits != 32))
        return false;

    const std::int64_t pixelBytes = bits / 8;
    // Computed in 64 bits, as 65535 x 65535 pixels would overflow an int before the limit below
    // could refuse them.
    const std::int64_t pixels = std::int64_t{width} * height;
    const std::int64_t size = pixels * pixelBytes;
    // The fewest bytes that can describe that many pixels: all of them raw,
    // or one full-length run packet per 128 pixels.
    const std::int64_t needed =
        compressed ? (pixels + kMaxPacketPixels - 1) / kMaxPacketPixels * (1 + pixelBytes) : size;
    // For example, 300 compressed 24-bit pixels need at least 3 packets of 4 bytes, so with fewer
    // than 12 bytes left nothing is allocated.
    if (size > XImageBase::kMaxPixelBytes || needed > BytesLeft(reader))
        return false;

    m_pixels.reset(new (std::nothrow) BYTE[static_cast<size_t>(size)]);
    if (!m_pixels)
        return false;
    m_width = width;
    m_height = height;
    m_bitsPerPixel = bits;
    return true;
}

bool TgaImage::ReadTgaUncompressed(CFile& reader)
{
    const UINT size = static_cast<UINT>(GetRowBytes()) * static_cast<UINT>(m_height);
    return ReadExactly(reader, m_pixels.get(), size);
}

bool TgaImage::ReadTgaCompressed(CFile& reader)
{
    const UINT pixelBytes = static_cast<UINT>(m_bitsPerPixel / 8);
    const std::int64_t total = std::int64_t{m_width} * m_height;
    BYTE* out = m_pixels.get();
    std::int64_t filled = 0;
    while (filled < total)
    {
        BYTE packet = 0;
        if (!ReadExactly(reader, &packet, 1))
            return false;
        // Packet byte 130 is a run of 130 - 127 = 3 pixels; byte 2 announces 2 + 1 = 3 raw pixels.
        // Both forms cover 1 to 128 pixels.
        const bool run = packet >= 128;
        const std::int64_t count = run ? packet - 127 : packet + 1;
        // Checked before writing, since a packet reaching past the last pixel would overrun the
        // buffer. Packets may cross row ends.
        if (filled + count > total)
            return false;
        if (run)
        {
            BYTE pixel[4];
            if (!ReadExactly(reader, pixel, pixelBytes))
                return false;
            for (std::int64_t i = 0; i < count; ++i, out += pixelBytes)
                std::memcpy(out, pixel, pixelBytes);
        }
        else
        {
            const UINT bytes = static_cast<UINT>(count) * pixelBytes;
            if (!ReadExactly(reader, out, bytes))
                return false;
            out += bytes;
        }
        filled += count;
    }
    return true;
}
