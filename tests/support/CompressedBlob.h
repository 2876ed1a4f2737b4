#pragma once
// The compressed-blob frame that every document stream is stored in: the
// uncompressed size N and the packed size P as signed 32-bit values, then the
// P bytes of zlib's compress output.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kst::testdoc
{

// Header fields to write instead of the true ones, for fixtures of damaged
// streams; the packed bytes stay as zlib made them.
struct BlobSizes
{
    std::optional<std::int32_t> uncompressedSize;
    std::optional<std::int32_t> packedSize;
};

// The framed form of content. Throws std::runtime_error when zlib fails.
[[nodiscard]] std::vector<std::uint8_t> MakeBlob(std::span<const std::uint8_t> content,
                                                 const BlobSizes& sizes = {});

// The content of a framed stream, read by the frame alone; nothing unless the
// stream is exactly 8 + P bytes long and the P bytes expand to exactly N.
[[nodiscard]] std::optional<std::vector<std::uint8_t>>
ExpandBlob(std::span<const std::uint8_t> blob);

} // namespace kst::testdoc
