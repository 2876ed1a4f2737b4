#include "tests/support/CompressedBlob.h"

#include "tests/support/ByteWriter.h"

#include <zlib.h>

#include <limits>
#include <stdexcept>

namespace kst::testdoc
{

namespace
{

constexpr std::size_t kHeaderSize = 8;

std::int32_t ReadInt32(std::span<const std::uint8_t> bytes, std::size_t pos)
{
    const std::uint32_t value = static_cast<std::uint32_t>(bytes[pos]) |
                                static_cast<std::uint32_t>(bytes[pos + 1]) << 8 |
                                static_cast<std::uint32_t>(bytes[pos + 2]) << 16 |
                                static_cast<std::uint32_t>(bytes[pos + 3]) << 24;
    return static_cast<std::int32_t>(value);
}

} // namespace

std::vector<std::uint8_t> MakeBlob(std::span<const std::uint8_t> content, const BlobSizes& sizes)
{
    if (content.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("blob content larger than its 32-bit size field");

    const uLong sourceSize = static_cast<uLong>(content.size());
    std::vector<std::uint8_t> packed(compressBound(sourceSize));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    // zlib wants a non-null source even for no bytes.
    static const Bytef kNothing = 0;
    const Bytef* source = content.empty() ? &kNothing : content.data();
    if (compress(packed.data(), &packedSize, source, sourceSize) != Z_OK)
        throw std::runtime_error("zlib compress failed");
    packed.resize(packedSize);

    ByteWriter blob;
    blob.I32(sizes.uncompressedSize.value_or(static_cast<std::int32_t>(content.size())))
        .I32(sizes.packedSize.value_or(static_cast<std::int32_t>(packedSize)))
        .Bytes(packed);
    return blob.Take();
}

std::optional<std::vector<std::uint8_t>> ExpandBlob(std::span<const std::uint8_t> blob)
{
    if (blob.size() < kHeaderSize)
        return std::nullopt;
    const std::int32_t expandedSize = ReadInt32(blob, 0);
    const std::int32_t packedSize = ReadInt32(blob, 4);
    if (expandedSize < 0 || packedSize < 0 ||
        static_cast<std::size_t>(packedSize) != blob.size() - kHeaderSize)
        return std::nullopt;

    // One spare byte: a stream that expands to more than N bytes must fail
    // here rather than be cut to fit.
    std::vector<std::uint8_t> content(static_cast<std::size_t>(expandedSize) + 1);
    uLongf contentSize = static_cast<uLongf>(content.size());
    if (uncompress(content.data(), &contentSize, blob.data() + kHeaderSize,
                   static_cast<uLong>(packedSize)) != Z_OK ||
        contentSize != static_cast<uLongf>(expandedSize))
        return std::nullopt;
    content.resize(contentSize);
    return content;
}

} // namespace kst::testdoc
