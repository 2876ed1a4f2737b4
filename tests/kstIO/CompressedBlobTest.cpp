// The compressed blob: capacity, header fields and the refusal of damaged or
// forged headers, checked against zlib directly and blobs built by hand.
#include "kstIO/CompressedBlob.h"

#include "tests/support/ByteWriter.h"
#include "tests/support/CompressedBlob.h"

#include <gtest/gtest.h>
#include <psapi.h>
#include <windows.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;
using kst::testdoc::ByteWriter;

// Joins four little-endian bytes, so E8 03 00 00 reads as 1000. Each byte is widened to unsigned
// before its shift, because a top byte of 0x80 or more shifted as an int would run into the sign
// bit. The caller must make sure pos + 3 lies inside the vector.
std::int32_t Int32At(const Bytes& bytes, std::size_t pos)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[pos]) |
                                     static_cast<std::uint32_t>(bytes[pos + 1]) << 8 |
                                     static_cast<std::uint32_t>(bytes[pos + 2]) << 16 |
                                     static_cast<std::uint32_t>(bytes[pos + 3]) << 24);
}

// Repeatable bytes from 0 to 12 (0, 7, 1, 8, 2 and so on) that start over every 13 bytes, so
// deflate has repeats to pack.
Bytes Content(std::size_t size)
{
    Bytes content(size);
    for (std::size_t i = 0; i < size; ++i)
        content[i] = static_cast<std::uint8_t>(i * 7 % 13);
    return content;
}

// Copies count bytes out of the global memory block while it is locked. The count isn't checked
// against nSize, so a caller can ask for one byte more to see the terminator, but must not go past
// the block's end.
Bytes ExpandedBytes(const CExpandedBlob& expanded, std::size_t count)
{
    const auto* p = static_cast<const std::uint8_t*>(::GlobalLock(expanded.block.get()));
    Bytes bytes(p, p + count);
    ::GlobalUnlock(expanded.block.get());
    return bytes;
}

TEST(CompressedBlobTest, CapacityIsTheSizeTimesOnePointZeroZeroOnePlusThirteen)
{
    // 1000 * 1.001 is 1001, and 13 more makes 1014.
    EXPECT_EQ(CompressCapacity(1000), 1014u);
    EXPECT_EQ(CompressCapacity(0), 13u);
    // 999 * 1.001 is 999.999; the fraction is dropped before 13 is added, which gives 1012 and not
    // 1013.
    EXPECT_EQ(CompressCapacity(999), 1012u);
    // Never less than zlib's own bound.
    for (UINT n : {1u, 100u, 4096u, 1u << 20, kMaxBlobContentSize})
        EXPECT_GE(CompressCapacity(n), compressBound(n)) << n;
}

TEST(CompressedBlobTest, BlobHoldsBothSizesAndZlibData)
{
    // Empty content must still give a blob with a full header and a valid zlib stream.
    for (std::size_t size : {std::size_t{0}, std::size_t{1000}})
    {
        const Bytes content = Content(size);
        const auto blob = CompressBuffer(content.data(), static_cast<UINT>(content.size()));
        ASSERT_TRUE(blob.has_value());
        ASSERT_GE(blob->size(), 8u);
        EXPECT_EQ(Int32At(*blob, 0), static_cast<std::int32_t>(size));
        // The second field counts only the packed bytes, without the 8 of the header.
        EXPECT_EQ(Int32At(*blob, 4), static_cast<std::int32_t>(blob->size() - 8));

        // The spare byte keeps the buffer from being empty at size 0 and lets output one byte too
        // long show up in the comparison below.
        Bytes unpacked(size + 1);
        uLongf unpackedSize = static_cast<uLongf>(unpacked.size());
        ASSERT_EQ(uncompress(unpacked.data(), &unpackedSize, blob->data() + 8,
                             static_cast<uLong>(blob->size() - 8)),
                  Z_OK);
        // uncompress has put the real length into unpackedSize, so this drops the unused tail.
        unpacked.resize(unpackedSize);
        EXPECT_EQ(unpacked, content);
    }
}

TEST(CompressedBlobTest, ExpandsToTheContentWithATerminator)
{
    const std::string text = "annotation text";
    const Bytes blob = kst::testdoc::MakeBlob(ByteWriter().Chars(text).Data());
    CExpandedBlob expanded;
    ASSERT_TRUE(UncompressBuffer(blob, expanded));
    // nSize leaves the terminator out: it is 15 here, while 16 bytes are read back below.
    EXPECT_EQ(expanded.nSize, text.size());
    const Bytes bytes = ExpandedBytes(expanded, text.size() + 1);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end() - 1), text);
    EXPECT_EQ(bytes.back(), 0);

    // Zero bytes of content is a success with size 0, not a refusal.
    CExpandedBlob empty;
    ASSERT_TRUE(UncompressBuffer(kst::testdoc::MakeBlob({}), empty));
    EXPECT_EQ(empty.nSize, 0u);
}

TEST(CompressedBlobTest, DamagedOrForgedHeadersAreRefused)
{
    const Bytes content = Content(100);
    const Bytes good = kst::testdoc::MakeBlob(content);
    const std::int32_t packed = Int32At(good, 4);

    struct Case
    {
        const char* what;
        Bytes blob;
    };
    // The zlib data cut short, with a packed size that says so.
    Bytes truncated = good;
    // Five bytes go from the end and the header is rewritten to match, so the two lengths agree
    // and only the zlib stream itself can give the damage away.
    truncated.resize(good.size() - 5);
    const std::uint32_t shorter = static_cast<std::uint32_t>(packed - 5);
    for (int i = 0; i < 4; ++i)
        truncated[4 + i] = static_cast<std::uint8_t>(shorter >> (8 * i));
    Bytes garbage = good;
    // Starts at 8 to leave both sizes as they were. The first packed byte becomes 0xA5 ^ 8 = 0xAD,
    // whose low four bits are not zlib's deflate method, 8.
    for (std::size_t i = 8; i < garbage.size(); ++i)
        garbage[i] = static_cast<std::uint8_t>(0xA5 ^ i);
    // The content is really 100 bytes long, so the claims of 101 and 99 show that the size must
    // match exactly in both directions.
    const Case cases[] = {
        {"shorter than the header", Bytes{0x64, 0, 0, 0, 0x10}},
        {"negative size", kst::testdoc::MakeBlob(content, {.uncompressedSize = -1})},
        {"size over the limit",
         kst::testdoc::MakeBlob(
             content, {.uncompressedSize = static_cast<std::int32_t>(kMaxBlobContentSize) + 1})},
        {"negative packed size", kst::testdoc::MakeBlob(content, {.packedSize = -1})},
        {"packed size beyond the stream",
         kst::testdoc::MakeBlob(content, {.packedSize = packed + 1})},
        {"packed data cut short", truncated},
        {"content shorter than its size",
         kst::testdoc::MakeBlob(content, {.uncompressedSize = 101})},
        {"content longer than its size", kst::testdoc::MakeBlob(content, {.uncompressedSize = 99})},
        {"packed data not zlib's", garbage},
    };
    for (const Case& c : cases)
    {
        CExpandedBlob expanded;
        EXPECT_FALSE(UncompressBuffer(c.blob, expanded)) << c.what;
        // A refusal must also leave the caller without a block, even when it comes after unpacking
        // has begun.
        EXPECT_FALSE(expanded.block) << c.what;
    }
}

// A header whose N is more than its packed bytes can ever expand to (a
// stream of a few bytes claiming hundreds of megabytes) is refused before
// N bytes are allocated: the fuzzer's runaway allocation on the stream of a
// document's version.
TEST(CompressedBlobTest, SizeBeyondWhatThePackedBytesCanHoldIsRefusedBeforeAllocating)
{
    const Bytes content = Content(100);
    const std::int32_t packed = Int32At(kst::testdoc::MakeBlob(content), 4);
    const auto claimed = static_cast<std::int32_t>(kMaxBlobContentSize);
    // Makes sure the claim is really over the bound, as the test would otherwise prove nothing.
    // The product is taken in 64 bits so that it can't overflow.
    ASSERT_GT(static_cast<long long>(claimed),
              static_cast<long long>(packed) * kMaxExpansionRatio + kMaxExpansionSlack);
    const Bytes forged = kst::testdoc::MakeBlob(content, {.uncompressedSize = claimed});

    PROCESS_MEMORY_COUNTERS before{};
    ASSERT_TRUE(::GetProcessMemoryInfo(::GetCurrentProcess(), &before, sizeof(before)));
    CExpandedBlob expanded;
    EXPECT_FALSE(UncompressBuffer(forged, expanded));
    EXPECT_FALSE(expanded.block);
    PROCESS_MEMORY_COUNTERS after{};
    ASSERT_TRUE(::GetProcessMemoryInfo(::GetCurrentProcess(), &after, sizeof(after)));
    // The peak is a high-water mark, so a large block that was allocated and freed again inside
    // the call can still show. The 64 MiB leave room for ordinary small allocations.
    EXPECT_LT(after.PeakPagefileUsage, before.PeakPagefileUsage + (SIZE_T{64} << 20));
}

// Content that deflate packs as tightly as it can still expands: the bound
// leaves room for the best ratio zlib reaches.
TEST(CompressedBlobTest, MostTightlyPackedContentStillExpands)
{
    const Bytes zeros(4u << 20, 0);
    const Bytes blob = kst::testdoc::MakeBlob(zeros);
    // Confirms a ratio above 1000 to 1: the 4,194,304 zeros must pack into at most 4194 bytes. A
    // tighter limit on expansion would refuse this valid blob.
    ASSERT_GT(static_cast<long long>(zeros.size()),
              static_cast<long long>(Int32At(blob, 4)) * 1000);
    CExpandedBlob expanded;
    ASSERT_TRUE(UncompressBuffer(blob, expanded));
    EXPECT_EQ(expanded.nSize, zeros.size());
    EXPECT_EQ(ExpandedBytes(expanded, zeros.size()), zeros);
}

} // namespace
