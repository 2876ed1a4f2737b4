#include "acad/DwgLz77Compress.h"
#include "acad/DwgLz77Decompress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes Decompressed(const Bytes& stream, std::size_t bound = 0x10000)
{
    Bytes out;
    EXPECT_EQ(DwgLz77Decompress(stream.data(), stream.size(), bound, out), Acad::eOk);
    return out;
}

Bytes RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (std::uint8_t& b : bytes)
        b = static_cast<std::uint8_t>(random());
    return bytes;
}
} // namespace

// Streams written by hand from the format's opcodes: the copy's offset counts
// back from the last byte written, so offset 0 repeats that byte.
struct HandStream
{
    const char* what;
    Bytes stream;
    Bytes expected;
};

class DwgLz77HandStreams : public testing::TestWithParam<HandStream>
{
};

TEST_P(DwgLz77HandStreams, DecompressAsTheOpcodesSay)
{
    EXPECT_EQ(Decompressed(GetParam().stream), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Opcodes, DwgLz77HandStreams,
    testing::Values(
        HandStream{"literal length 0x05 is 8 bytes", Concat({{0x05}, Text("ABCDEFGH"), {0x11}}),
                   Text("ABCDEFGH")},
        HandStream{"literal length 0x00 0x02 is 0x14 bytes",
                   Concat({{0x00, 0x02}, Text("0123456789abcdefghij"), {0x11}}),
                   Text("0123456789abcdefghij")},
        // 0x51: 4 bytes from offset (0x01 << 2) | 0 = 4, then one literal.
        HandStream{"short copy with one literal",
                   Concat({{0x05}, Text("ABCDEFGH"), {0x51, 0x01}, Text("Z"), {0x11}}),
                   Text("ABCDEFGHDEFGZ")},
        // 0x24: 6 bytes from offset 0, overlapping what it writes.
        HandStream{"overlapping copy", Concat({{0x01}, Text("abcd"), {0x24, 0x00, 0x00}, {0x11}}),
                   Text("abcddddddd")},
        // 0x4C: 3 bytes from offset 3 (in the opcode's bits 2-3), then a
        // literal length of 4 after the copy.
        HandStream{"copy followed by a literal length",
                   Concat({{0x01}, Text("wxyz"), {0x4C, 0x00, 0x01}, Text("1234"), {0x11}}),
                   Text("wxyzwxy1234")},
        HandStream{"a stream of no data", {0x11}, {}}));

TEST(DwgLz77, LongCountsAddTheirZeroBytes)
{
    // 0x20 with the long count 0x00 0x00 0x34 copies 0x232 + 0x21 bytes.
    const Bytes stream =
        Concat({{0x01}, Text("abcd"), {0x20, 0x00, 0x00, 0x34, 0x0C, 0x00}, {0x11}});
    const Bytes out = Decompressed(stream);
    ASSERT_EQ(out.size(), 4u + 0x232 + 0x21);
    for (std::size_t i = 4; i < out.size(); ++i)
        ASSERT_EQ(out[i], out[i - 4]) << i;
}

TEST(DwgLz77, FarOpcodesReachPast0x4000)
{
    // A first literal run of 0x5000 bytes, then 0x12 (4 bytes) and 0x10
    // (long count 1 + 9 = 10 bytes) from 0x4000 + 0x3FFF back.
    const Bytes literals = RandomBytes(0x5000, 1);
    Bytes stream{0x00};
    std::size_t rest = literals.size() - 3 - 0x0F;
    while (rest > 0xFF)
    {
        stream.push_back(0x00);
        rest -= 0xFF;
    }
    stream.push_back(static_cast<std::uint8_t>(rest));
    stream.insert(stream.end(), literals.begin(), literals.end());
    // Offset 1 + 0x3FFF: the copy starts 0x4001 bytes back.
    stream.insert(stream.end(), {0x12, 0x04, 0x00, 0x10, 0x01, 0x00, 0x00, 0x11});
    const Bytes out = Decompressed(stream);
    ASSERT_EQ(out.size(), 0x5000u + 4 + 10);
    for (std::size_t i = 0x5000; i < 0x5004; ++i)
        EXPECT_EQ(out[i], out[i - 0x4001]) << i;
    for (std::size_t i = 0x5004; i < out.size(); ++i)
        EXPECT_EQ(out[i], out[i - 0x4000]) << i;
}

struct BadStream
{
    const char* what;
    Bytes stream;
    std::size_t bound;
};

class DwgLz77BadStreams : public testing::TestWithParam<BadStream>
{
};

TEST_P(DwgLz77BadStreams, AreRefused)
{
    Bytes out;
    EXPECT_EQ(DwgLz77Decompress(GetParam().stream.data(), GetParam().stream.size(),
                                GetParam().bound, out),
              Acad::eDwgNeedsRecovery);
    EXPECT_LE(out.size(), GetParam().bound);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DwgLz77BadStreams,
    testing::Values(
        BadStream{"copy from before the start",
                  Concat({{0x01}, Text("abcd"), {0x24, 0x10, 0x00, 0x11}}), 100},
        BadStream{"copy with nothing written", {0x24, 0x00, 0x00, 0x11}, 100},
        BadStream{"copy past the bound", Concat({{0x01}, Text("abcd"), {0x3F, 0x00, 0x00, 0x11}}),
                  10},
        BadStream{"literals past the bound", Concat({{0x05}, Text("ABCDEFGH"), {0x11}}), 7},
        BadStream{"literals past the input", Concat({{0x05}, Text("ABC")}), 100},
        BadStream{"no terminator", Concat({{0x01}, Text("abcd")}), 100},
        BadStream{"a literal length where an opcode belongs",
                  Concat({{0x01}, Text("abcd"), {0x4D, 0x00}, Text("x"), {0x05}}), 100},
        BadStream{"a long count that runs to the end",
                  Concat({{0x01}, Text("abcd"), {0x20, 0x00, 0x00}}), 100000},
        BadStream{"a two-byte offset cut short", Concat({{0x01}, Text("abcd"), {0x24, 0x00}}), 100},
        BadStream{
            "a huge count in a short stream",
            Concat({{0x01}, Text("abcd"), {0x20}, Bytes(4000, 0x00), {0x01, 0x00, 0x00, 0x11}}),
            0x7400}));

struct RoundTrip
{
    const char* what;
    Bytes input;
    // The compressed stream is at most this fraction of the input.
    double mostRatio;
};

class DwgLz77RoundTrips : public testing::TestWithParam<RoundTrip>
{
};

TEST_P(DwgLz77RoundTrips, CompressAndDecompressToTheSameBytes)
{
    const Bytes& input = GetParam().input;
    Bytes compressed;
    ASSERT_EQ(DwgLz77Compress(input.data(), input.size(), compressed), Acad::eOk);
    Bytes out;
    ASSERT_EQ(DwgLz77Decompress(compressed.data(), compressed.size(), input.size(), out),
              Acad::eOk);
    EXPECT_EQ(out, input);
    EXPECT_LE(static_cast<double>(compressed.size()), GetParam().mostRatio * input.size() + 8);

    // Into room of its own inside a larger buffer, as a section's page: the
    // bytes around it stay, and room one byte short is too little.
    constexpr std::size_t kAround = 16;
    for (std::size_t shortBy : {0u, 1u})
    {
        SCOPED_TRACE(shortBy);
        if (input.size() < shortBy)
            continue;
        Bytes buffer(input.size() + 2 * kAround, 0xEE);
        const std::span<std::uint8_t> room(buffer.data() + kAround, input.size() - shortBy);
        std::size_t written = 0;
        const Acad::ErrorStatus es =
            DwgLz77DecompressInto(compressed.data(), compressed.size(), room, written);
        EXPECT_EQ(es, shortBy == 0 ? Acad::eOk : Acad::eDwgNeedsRecovery);
        ASSERT_LE(written, room.size());
        EXPECT_TRUE(std::equal(room.begin(), room.begin() + static_cast<std::ptrdiff_t>(written),
                               input.begin()));
        if (shortBy == 0)
            EXPECT_EQ(written, input.size());
        for (std::size_t i = kAround + room.size(); i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], 0xEE) << i;
        for (std::size_t i = 0; i < kAround; ++i)
            EXPECT_EQ(buffer[i], 0xEE) << i;
    }
}

Bytes RepeatedText(std::size_t size)
{
    const std::string line = "LINE\n  8\n0\n 10\n12.5\n 20\n-3.25\n";
    Bytes bytes;
    for (int i = 0; bytes.size() < size; ++i)
    {
        const std::string text = line + std::to_string(i * 7 % 1000) + "\n";
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    bytes.resize(size);
    return bytes;
}

// A random block repeated beyond the middle opcodes' reach: only the far
// opcodes can copy it.
Bytes FarRepeat()
{
    const Bytes block = RandomBytes(0x5000, 7);
    return Concat({block, block});
}

INSTANTIATE_TEST_SUITE_P(Inputs, DwgLz77RoundTrips,
                         testing::Values(RoundTrip{"nothing", {}, 1.0},
                                         RoundTrip{"four bytes", Text("abcd"), 2.0},
                                         RoundTrip{"a page of zeros", Bytes(0x7400, 0), 0.01},
                                         RoundTrip{"repeated text", RepeatedText(0x7400), 0.35},
                                         RoundTrip{"random bytes", RandomBytes(0x7400, 3), 1.02},
                                         RoundTrip{"a block repeated far back", FarRepeat(), 0.55},
                                         RoundTrip{"runs of every length",
                                                   []
                                                   {
                                                       Bytes b;
                                                       for (int n = 1; n < 300; ++n)
                                                           b.insert(b.end(),
                                                                    static_cast<std::size_t>(n),
                                                                    static_cast<std::uint8_t>(n));
                                                       return b;
                                                   }(),
                                                   0.2}));

TEST(DwgLz77, OneToThreeBytesCannotBeAFirstLiteralRun)
{
    const Bytes three = Text("abc");
    Bytes compressed;
    EXPECT_EQ(DwgLz77Compress(three.data(), three.size(), compressed), Acad::eInvalidInput);
}
