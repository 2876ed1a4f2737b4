#include "acad/DwgBitReader.h"
#include "acad/DwgBitWriter.h"
#include "acad/DwgCrc.h"
#include "acad/DwgReadError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Bytes from a string of bits as the format description writes them, most
// significant bit first (dashes only separate codes); the last byte is padded
// with zeros.
std::vector<std::uint8_t> FromBits(std::string bits)
{
    std::erase(bits, '-');
    std::vector<std::uint8_t> out((bits.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (bits[i] == '1')
            out[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
    return out;
}

DwgBitReader ReaderOf(const std::vector<std::uint8_t>& bytes,
                      AcDb::AcDbDwgVersion version = AcDb::kDHL_1015)
{
    return DwgBitReader(bytes.data(), bytes.size(), version);
}

TEST(DwgBitReader, BitShortsOfTheDescriptionsExample)
{
    auto bytes = FromBits("0000000001000000011011010000111110");
    auto r = ReaderOf(bytes);
    EXPECT_EQ(r.BS(), 257);
    EXPECT_EQ(r.BS(), 0);
    EXPECT_EQ(r.BS(), 256);
    EXPECT_EQ(r.BS(), 15);
    EXPECT_EQ(r.BS(), 0);
    EXPECT_EQ(r.bitPosition(), 34u);
}

TEST(DwgBitReader, BitLongsOfTheDescriptionsExample)
{
    auto bytes = FromBits("000000000100000001000000000000000010010000111110");
    auto r = ReaderOf(bytes);
    EXPECT_EQ(r.BL(), 257);
    EXPECT_EQ(r.BL(), 0);
    EXPECT_EQ(r.BL(), 15);
    EXPECT_EQ(r.BL(), 0);
    EXPECT_EQ(r.bitPosition(), 48u);
}

TEST(DwgBitReader, ModularCharsAndShortsOfTheDescriptionsExamples)
{
    struct Case
    {
        std::vector<std::uint8_t> bytes;
        std::int64_t value;
    };
    const Case cases[] = {
        {{0x82, 0x24}, 4610},
        {{0xE9, 0x97, 0xE6, 0x35}, 112823273},
        {{0x85, 0x4B}, -1413},
    };
    for (const auto& c : cases)
    {
        auto r = ReaderOf(c.bytes);
        EXPECT_EQ(r.MC(), c.value);
        EXPECT_EQ(r.bitPosition(), 8 * c.bytes.size());
    }
    // Unsigned, the 0x40 bit of the last byte is a value bit.
    std::vector<std::uint8_t> offset = {0x85, 0x4B};
    EXPECT_EQ(ReaderOf(offset).UMC(), 0x05u + (0x4Bu << 7));

    std::vector<std::uint8_t> ms = {0x31, 0xF4, 0x8D, 0x00};
    auto r = ReaderOf(ms);
    EXPECT_EQ(r.MS(), 4650033u);
    EXPECT_EQ(r.bitPosition(), 32u);
}

TEST(DwgBitReader, HandleOfTheDescriptionsExampleAndItsRelativeCodes)
{
    std::vector<std::uint8_t> layer = {0x52, 0x05, 0xE7};
    auto r = ReaderOf(layer);
    EXPECT_EQ(r.H(), (DwgHandleRef{5, 0x5E7}));

    struct Case
    {
        std::vector<std::uint8_t> bytes;
        std::uint64_t resolved;
    };
    const Case cases[] = {
        {{0x40}, 0},                // absolute null
        {{0x31, 0x1F}, 0x1F},       // absolute
        {{0x60}, 0x101},            // reference + 1
        {{0x80}, 0xFF},             // reference - 1
        {{0xA1, 0x10}, 0x110},      // reference + offset
        {{0xC2, 0x00, 0x10}, 0xF0}, // reference - offset
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReaderOf(c.bytes).H(0x100), c.resolved);

    std::vector<std::uint8_t> undefined = {0x71, 0x01};
    EXPECT_THROW(ReaderOf(undefined).H(0x100), DwgReadError);
    std::vector<std::uint8_t> tooLong = {0x59, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_THROW(ReaderOf(tooLong).H(), DwgReadError);
}

TEST(DwgBitReader, CrcOfTheDescriptionsObjectExample)
{
    // One bitshort (3), unused bits, then the CRC on the byte boundary.
    auto bytes = FromBits("01000000111000000101010101010101");
    auto r = ReaderOf(bytes);
    EXPECT_EQ(r.BS(), 3);
    r.alignToByte();
    EXPECT_EQ(r.bitPosition(), 16u);
    EXPECT_EQ(static_cast<std::uint16_t>(r.RS()), 0x5555u);
    // The CRC of two bytes continued over two more equals the CRC of four.
    EXPECT_EQ(r.CRC8(0xC0C1, 0, 4), DwgCrc8(r.CRC8(0xC0C1, 0, 2), bytes.data() + 2, 2));
    EXPECT_THROW((void)r.CRC8(0, 2, 5), DwgReadError);
    EXPECT_THROW((void)r.CRC8(0, 3, 2), DwgReadError);
}

TEST(DwgCrc, KnownValues)
{
    // A table-driven CRC-16 (reflected 0x8005): "123456789" gives 0xBB3D from
    // zero.
    const char* digits = "123456789";
    auto data = reinterpret_cast<const std::uint8_t*>(digits);
    EXPECT_EQ(DwgCrc8(0, data, 9), 0xBB3Du);
}

// The CRC bit by bit (reflected 0x8005 is 0xA001).
std::uint16_t BitwiseCrc(std::uint16_t crc, const std::uint8_t* p, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
    {
        crc ^= p[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>(crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1);
    }
    return crc;
}

// Bytes of a linear congruential run from the seed.
std::vector<std::uint8_t> RunOfBytes(std::size_t n, std::uint32_t x)
{
    std::vector<std::uint8_t> bytes(n);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>((x = x * 1103515245u + 12345u) >> 16);
    return bytes;
}

TEST(DwgCrc, EveryLengthAndSeedAgreesWithTheBitwiseCrc)
{
    // The CRC bit by bit against the table's run over every length around
    // its eight-byte steps and every offset.
    const std::vector<std::uint8_t> bytes = RunOfBytes(64, 12345);
    for (std::uint16_t seed : {0x0000, 0xC0C1, 0xFFFF})
        for (std::size_t from = 0; from < 8; ++from)
            for (std::size_t n = 0; from + n <= bytes.size(); ++n)
                ASSERT_EQ(DwgCrc8(seed, bytes.data() + from, n),
                          BitwiseCrc(seed, bytes.data() + from, n))
                    << "seed " << seed << " from " << from << " length " << n;
}

TEST(DwgBitReader, RawValuesAndRunsReadAtEveryBitOffsetUpToTheBuffersEnd)
{
    // Each value starts at every offset within a byte, and the last ones
    // end at the buffer's very end, where the reader has no eight bytes
    // left to load at once.
    std::uint8_t run[23];
    for (std::size_t i = 0; i < sizeof run; ++i)
        run[i] = static_cast<std::uint8_t>(0xA5 ^ (i * 29));
    for (unsigned offset = 0; offset < 8; ++offset)
    {
        SCOPED_TRACE(offset);
        DwgBitWriter w(AcDb::kDHL_1021);
        for (unsigned i = 0; i < offset; ++i)
            w.B(i % 2 == 0);
        w.RS(static_cast<std::int16_t>(0x81F2));
        w.RL(static_cast<std::int32_t>(0x89ABCDEF));
        w.RLL(0x0123456789ABCDEFull);
        w.RD(-1234.5678);
        w.BLL(0x00A1B2C3D4E5F6ull);
        w.bytes(run, sizeof run);
        w.TU("R\u00e9seau \u4e2d");
        w.RD(3.25);
        w.RS(0x7F01);
        const std::vector<std::uint8_t> bytes = w.bytes();
        auto r = ReaderOf(bytes, AcDb::kDHL_1021);
        for (unsigned i = 0; i < offset; ++i)
            EXPECT_EQ(r.B(), i % 2 == 0);
        EXPECT_EQ(static_cast<std::uint16_t>(r.RS()), 0x81F2u);
        EXPECT_EQ(static_cast<std::uint32_t>(r.RL()), 0x89ABCDEFu);
        EXPECT_EQ(r.RLL(), 0x0123456789ABCDEFull);
        EXPECT_EQ(r.RD(), -1234.5678);
        EXPECT_EQ(r.BLL(), 0x00A1B2C3D4E5F6ull);
        std::uint8_t back[sizeof run] = {};
        r.bytes(back, sizeof back);
        EXPECT_EQ(0, std::memcmp(back, run, sizeof run));
        EXPECT_EQ(r.TU(), "R\u00e9seau \u4e2d");
        EXPECT_EQ(r.RD(), 3.25);
        EXPECT_EQ(r.RS(), 0x7F01);
        EXPECT_LT(r.bitsLeft(), 8u);
        EXPECT_THROW((void)r.RS(), DwgReadError);
    }
}

TEST(DwgBitReader, ARunThatEndsTheBufferReadsWholeAtEveryBitOffset)
{
    // The run is taken several bytes a step while eight bytes are left to
    // load, then byte by byte; both ways meet the buffer's end here.
    for (std::size_t length : {1u, 7u, 8u, 9u, 15u, 40u})
        for (unsigned offset = 1; offset < 8; ++offset)
        {
            SCOPED_TRACE(testing::Message() << length << " bytes at bit " << offset);
            std::vector<std::uint8_t> run(length);
            for (std::size_t i = 0; i < length; ++i)
                run[i] = static_cast<std::uint8_t>(0x3C ^ (i * 53));
            DwgBitWriter w(AcDb::kDHL_1015);
            for (unsigned i = 0; i < offset; ++i)
                w.B(true);
            w.bytes(run.data(), run.size());
            const std::vector<std::uint8_t> bytes = w.bytes();
            ASSERT_EQ(bytes.size(), length + 1);
            auto r = ReaderOf(bytes);
            for (unsigned i = 0; i < offset; ++i)
                EXPECT_TRUE(r.B());
            std::vector<std::uint8_t> back(length);
            r.bytes(back.data(), back.size());
            EXPECT_EQ(back, run);
            EXPECT_LT(r.bitsLeft(), 8u);
        }
}

TEST(DwgBitReader, DoubleWithDefaultPatchesTheDefaultsBytes)
{
    const double def = 12.5;
    std::uint64_t defBits;
    std::memcpy(&defBits, &def, 8);

    DwgBitWriter w(AcDb::kDHL_1015);
    w.BB(0);
    w.BB(1);
    for (std::uint8_t b : {0x11, 0x22, 0x33, 0x44})
        w.RC(b);
    w.BB(2);
    for (std::uint8_t b : {0xAA, 0xBB, 0x11, 0x22, 0x33, 0x44})
        w.RC(b);
    w.BB(3);
    w.RD(-7.25);
    auto r = ReaderOf(w.bytes());
    EXPECT_EQ(r.DD(def), def);
    double four = r.DD(def);
    std::uint64_t fourBits;
    std::memcpy(&fourBits, &four, 8);
    EXPECT_EQ(fourBits, (defBits & 0xFFFFFFFF00000000ull) | 0x44332211ull);
    double six = r.DD(def);
    std::uint64_t sixBits;
    std::memcpy(&sixBits, &six, 8);
    EXPECT_EQ(sixBits, (defBits & 0xFFFF000000000000ull) | 0xBBAA44332211ull);
    EXPECT_EQ(r.DD(def), -7.25);
}

TEST(DwgBitReader, ThicknessAndExtrusionTakeTheFlagBitFromRelease2000)
{
    auto bytes = FromBits("11"); // R2000: thickness 0.0, extrusion 0,0,1
    auto r2000 = ReaderOf(bytes, AcDb::kDHL_1015);
    EXPECT_EQ(r2000.BT(), 0.0);
    auto up = r2000.BE();
    EXPECT_EQ(r2000.bitPosition(), 2u);
    EXPECT_EQ(up.z, 1.0);

    auto bytes14 = FromBits("10101001"); // R14: BD 0; then BD 0 0 1
    auto r14 = ReaderOf(bytes14, AcDb::kDHL_1014);
    EXPECT_EQ(r14.BT(), 0.0);
    auto e = r14.BE();
    EXPECT_EQ(r14.bitPosition(), 8u);
    EXPECT_EQ(e.x, 0.0);
    EXPECT_EQ(e.z, 1.0);
}

TEST(DwgBitReader, BitTripletsAndLongLongs)
{
    // 3B 0, 2, 6, 7; then a BLL of length 2.
    auto bytes = FromBits("0-10-110-111-10-00000001-00000010");
    auto r = ReaderOf(bytes);
    EXPECT_EQ(r.B3(), 0);
    EXPECT_EQ(r.B3(), 2);
    EXPECT_EQ(r.B3(), 6);
    EXPECT_EQ(r.B3(), 7);
    EXPECT_EQ(r.BLL(), 0x0201u); // length 2, least significant byte first
}

TEST(DwgBitReader, ReadsPastTheEndOrTheLimitThrowAndLeaveTheBufferAlone)
{
    std::vector<std::uint8_t> one = {0xFF};
    auto r = ReaderOf(one);
    EXPECT_THROW(r.RS(), DwgReadError);
    EXPECT_EQ(r.bitPosition(), 0u);

    using Read = void (*)(DwgBitReader&);
    const Read reads[] = {
        [](DwgBitReader& x) { (void)x.RL(); },
        [](DwgBitReader& x) { (void)x.RD(); },
        [](DwgBitReader& x) { (void)x.RLL(); },
        [](DwgBitReader& x) { (void)x.MC(); },
        [](DwgBitReader& x) { (void)x.UMC(); },
        [](DwgBitReader& x) { (void)x.MS(); },
        [](DwgBitReader& x) { (void)x.H(); },
        [](DwgBitReader& x) { (void)x.TV(); },
        [](DwgBitReader& x) { (void)x.TU(); },
        [](DwgBitReader& x) { (void)x.BD3(); },
        [](DwgBitReader& x)
        {
            std::uint8_t out[2];
            x.bytes(out, 2);
        },
    };
    for (Read read : reads)
    {
        auto again = ReaderOf(one);
        EXPECT_THROW(read(again), DwgReadError);
    }

    // A limit stops reads inside the buffer.
    std::vector<std::uint8_t> four = {0x00, 0x00, 0x00, 0x00};
    auto limited = ReaderOf(four);
    limited.setBitLimit(12);
    EXPECT_EQ(limited.RC(), 0);
    EXPECT_THROW(limited.RC(), DwgReadError);
    EXPECT_EQ(limited.bitsLeft(), 4u);
    EXPECT_THROW(limited.setBitLimit(33), DwgReadError);
    EXPECT_THROW(limited.setBitPosition(33), DwgReadError);
    limited.setBitPosition(32);
    EXPECT_EQ(limited.bitsLeft(), 0u);
    EXPECT_THROW(limited.B(), DwgReadError);

    DwgBitReader empty(nullptr, 0, AcDb::kDHL_1015);
    EXPECT_THROW(empty.B(), DwgReadError);
}

TEST(DwgBitReader, ModularCodesWithoutAnEndThrow)
{
    std::vector<std::uint8_t> endless(32, 0xFF);
    EXPECT_THROW(ReaderOf(endless).MC(), DwgReadError);
    EXPECT_THROW(ReaderOf(endless).UMC(), DwgReadError);
    EXPECT_THROW(ReaderOf(endless).MS(), DwgReadError);
}

TEST(DwgBitReader, UnusedCodesOfLongsAndDoublesThrow)
{
    EXPECT_THROW(ReaderOf(FromBits("11000000")).BL(), DwgReadError);
    EXPECT_THROW(ReaderOf(FromBits("11000000")).BD(), DwgReadError);
}

TEST(DwgBitReader, TextLengthsLongerThanTheDataThrowBeforeAllocating)
{
    // BS 0x7FFF characters announced, three bytes there.
    DwgBitWriter w(AcDb::kDHL_1015);
    w.BS(0x7FFF);
    w.RC('a');
    w.RC('b');
    w.RC('c');
    EXPECT_THROW(ReaderOf(w.bytes()).TV(), DwgReadError);
    EXPECT_THROW(ReaderOf(w.bytes()).TU(), DwgReadError);
}

TEST(DwgBitReader, EightBitTextsAreDecodedFromTheCodePage)
{
    DwgBitWriter w(AcDb::kDHL_1015);
    // "Größe" in 1252, with its terminating zero counted and junk after it.
    const std::uint8_t raw[] = {'G', 'r', 0xF6, 0xDF, 'e', 0, 'x'};
    w.BS(7);
    w.bytes(raw, 7);
    // A character outside the code page as the format escapes it.
    const char escaped[] = "\\U+4E2D";
    w.BS(7);
    w.bytes(reinterpret_cast<const std::uint8_t*>(escaped), 7);
    // A byte the code page does not map.
    const std::uint8_t odd[] = {0x81};
    w.BS(1);
    w.bytes(odd, 1);
    auto r = ReaderOf(w.bytes());
    EXPECT_EQ(r.TV(), "Gr\xC3\xB6\xC3\x9F"
                      "e");
    EXPECT_EQ(r.TV(), "\xE4\xB8\xAD");
    std::string oddText = r.TV();
    EXPECT_FALSE(oddText.empty());
    EXPECT_LT(r.bitsLeft(), 8u);

    // Told another code page (1251), the same byte is another character.
    const std::uint8_t cyrillic[] = {0xC4};
    DwgBitWriter c(AcDb::kDHL_1015);
    c.BS(1);
    c.bytes(cyrillic, 1);
    auto rc = ReaderOf(c.bytes());
    rc.setCodePage(1251);
    EXPECT_EQ(rc.TV(), "\xD0\x94"); // U+0414
}

TEST(DwgBitReader, Utf16TextsWithOddOrUnpairedUnitsComeOutSafely)
{
    DwgBitWriter w(AcDb::kDHL_1021);
    // U+1F600 as a pair, a lone high surrogate, a lone low one, a zero and junk.
    const std::uint16_t units[] = {'a', 0xD83D, 0xDE00, 0xD800, 'b', 0xDC00, 0, 'z'};
    w.BS(8);
    for (std::uint16_t u : units)
        w.RS(static_cast<std::int16_t>(u));
    auto r = ReaderOf(w.bytes(), AcDb::kDHL_1021);
    EXPECT_EQ(r.T(), "a\xF0\x9F\x98\x80\xEF\xBF\xBD"
                     "b\xEF\xBF\xBD");

    // An odd number of bytes for the announced units.
    std::vector<std::uint8_t> odd = FromBits("01"
                                             "00000010"
                                             "01100001000000000110001");
    EXPECT_THROW(ReaderOf(odd, AcDb::kDHL_1021).TU(), DwgReadError);
}

// A text of 2007 on may still hold the escapes of the earlier code page
// texts; they stand for their characters, as in a DXF file of 2007.
TEST(DwgBitReader, Utf16TextsDecodeTheirUnicodeEscapes)
{
    DwgBitWriter w(AcDb::kDHL_1021);
    const std::u16string text = u"94\\U+00B0 \\U+D83D\\U+DE00 \\U+12";
    w.BS(static_cast<std::int16_t>(text.size()));
    for (char16_t u : text)
        w.RS(static_cast<std::int16_t>(u));
    // A surrogate pair's two escapes make one character; a short escape is
    // text.
    EXPECT_EQ(ReaderOf(w.bytes(), AcDb::kDHL_1021).T(), "94\xC2\xB0 \xF0\x9F\x98\x80 \\U+12");
}

TEST(DwgBitReader, NotFiniteDoublesAreReadAsStored)
{
    const double values[] = {
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), -0.0, std::numeric_limits<double>::denorm_min()};
    DwgBitWriter w(AcDb::kDHL_1015);
    for (double v : values)
    {
        w.BD(v);
        w.RD(v);
        w.DD(v, 1.0);
    }
    auto r = ReaderOf(w.bytes());
    for (double v : values)
    {
        for (double got : {r.BD(), r.RD(), r.DD(1.0)})
        {
            std::uint64_t a, b;
            std::memcpy(&a, &v, 8);
            std::memcpy(&b, &got, 8);
            EXPECT_EQ(a, b) << v;
        }
    }
}

TEST(DwgBitReader, ColoursOfRelease2000AreIndexesAndOf2004TheFullForm)
{
    std::vector<std::uint8_t> index = FromBits("01"
                                               "00000101");
    AcCmColor five = ReaderOf(index, AcDb::kDHL_1015).CMC();
    EXPECT_TRUE(five.isByACI());
    EXPECT_EQ(five.colorIndex(), 5);

    DwgBitWriter w(AcDb::kDHL_1018);
    w.BS(0);
    w.BL(static_cast<std::int32_t>(0xC2102030u));
    w.RC(3);
    w.TV("Rot");
    w.TV("BOOK");
    w.BS(0);
    w.BL(static_cast<std::int32_t>(0xC1000000u));
    w.RC(0);
    auto r = ReaderOf(w.bytes(), AcDb::kDHL_1018);
    AcCmColor rgb = r.CMC();
    EXPECT_TRUE(rgb.isByColor());
    EXPECT_EQ(rgb.red(), 0x10);
    EXPECT_EQ(rgb.green(), 0x20);
    EXPECT_EQ(rgb.blue(), 0x30);
    EXPECT_EQ(rgb.colorName(), "Rot");
    EXPECT_EQ(rgb.bookName(), "BOOK");
    EXPECT_TRUE(r.CMC().isByBlock());
}
// Bytes that may be loaded behind the buffer change no value read from it
// and no place where the reading stops, at every bit alignment.
TEST(DwgBitReader, BytesThatMayBeLoadedBehindTheBufferAreNeverRead)
{
    DwgBitWriter w(AcDb::kDHL_1015);
    w.RL(0x12345678);
    w.BD(0.5);
    w.RS(0x4321);
    w.BS(7);
    w.H(5, 0xABCDEF);
    w.RC(0x5A);
    const std::vector<std::uint8_t> written = w.bytes();
    struct Read
    {
        const char* name;
        std::uint64_t (*read)(DwgBitReader&);
    };
    const Read reads[] = {
        {"RC", [](DwgBitReader& r) { return std::uint64_t{r.RC()}; }},
        {"RS", [](DwgBitReader& r) { return static_cast<std::uint64_t>(r.RS()); }},
        {"RL", [](DwgBitReader& r) { return static_cast<std::uint64_t>(r.RL()); }},
        {"BS", [](DwgBitReader& r) { return static_cast<std::uint64_t>(r.BS()); }},
        {"H", [](DwgBitReader& r) { return r.H().value; }},
        {"RC run",
         [](DwgBitReader& r)
         {
             std::uint8_t run[9] = {};
             r.bytes(run, sizeof run);
             std::uint64_t sum = 0;
             for (std::uint8_t b : run)
                 sum = sum * 31 + b;
             return sum;
         }},
    };
    for (const Read& read : reads)
        for (std::size_t start = 0; start < 16; ++start)
        {
            SCOPED_TRACE(testing::Message() << read.name << " from bit " << start);
            std::vector<std::uint8_t> behind = written;
            behind.insert(behind.end(), 16, 0xFF);
            DwgBitReader alone(written.data(), written.size(), AcDb::kDHL_1015);
            DwgBitReader loading(behind.data(), written.size(), AcDb::kDHL_1015, behind.size());
            alone.setBitPosition(start);
            loading.setBitPosition(start);
            // Reads until the buffer ends: the same values, then the same
            // refusal at the same place.
            for (;;)
            {
                std::uint64_t expected = 0, got = 0;
                bool aloneEnded = false, loadingEnded = false;
                try
                {
                    expected = read.read(alone);
                }
                catch (const DwgReadError&)
                {
                    aloneEnded = true;
                }
                try
                {
                    got = read.read(loading);
                }
                catch (const DwgReadError&)
                {
                    loadingEnded = true;
                }
                ASSERT_EQ(loadingEnded, aloneEnded);
                if (aloneEnded)
                    break;
                ASSERT_EQ(got, expected);
                ASSERT_EQ(loading.bitPosition(), alone.bitPosition());
            }
        }
}

// Runs long enough to be folded sixteen bytes a step, around the steps'
// ends, against the CRC bit by bit.
TEST(DwgCrc, LongRunsAgreeWithTheBitwiseCrc)
{
    const std::vector<std::uint8_t> bytes = RunOfBytes(70000, 777);
    std::vector<std::size_t> lengths = {bytes.size() - 3};
    for (std::size_t n = 30; n <= 100; ++n)
        lengths.push_back(n);
    for (std::size_t n : {255, 256, 257, 4095, 4096, 4097})
        lengths.push_back(n);
    for (std::uint16_t seed : {0x0000, 0xC0C1, 0xFFFF})
        for (std::size_t n : lengths)
            for (std::size_t from : {0, 3})
                ASSERT_EQ(DwgCrc8(seed, bytes.data() + from, n),
                          BitwiseCrc(seed, bytes.data() + from, n))
                    << "seed " << seed << " from " << from << " length " << n;
}
} // namespace
