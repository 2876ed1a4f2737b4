// The release 2007 container: its codes, CRCs and decompression from the
// format description's own tables, and the AutoCAD sample read into its
// sections, whole and damaged.

#include "acad/DwgR21Container.h"
#include "acad/DwgCrc64.h"
#include "acad/DwgLittleEndian.h"
#include "acad/DwgR21Decompressor.h"
#include "acad/DwgReedSolomon.h"
#include "acad/DxfFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;

TEST(DwgCrc64, OneByteGivesTheFormatsTableEntries)
{
    // Entries of the two tables as the format description prints them.
    const struct
    {
        std::uint8_t byte;
        std::uint64_t normal, mirrored;
    } cases[] = {
        {0x01, 0x42f0e1eba9ea3693ull, 0x7ad870c830358979ull},
        {0x02, 0x85e1c3d753d46d26ull, 0xf5b0e190606b12f2ull},
        {0x80, 0xf6fae5c07d3274cdull, 0x95ac9329ac4bc9b5ull},
        {0xFF, 0x9afce626ce85b507ull, 0x29b7d047efec8728ull},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.byte));
        // From a zero seed one byte is its table entry (the normal CRC is
        // inverted at the end).
        EXPECT_EQ(DwgCrc64Normal(&c.byte, 1, 0), ~c.normal);
        EXPECT_EQ(DwgCrc64Mirrored(&c.byte, 1, 0), c.mirrored);
    }
}

TEST(DwgCrc64, RunsOfEightAreTakenInTheFormatsOrder)
{
    // 6 7 4 5 2 3 0 1 of each run of eight, then the tail's own order.
    const Bytes data = {10, 11, 12, 13, 14, 15, 16, 17, 20, 21, 22, 23};
    const Bytes walked = {16, 17, 14, 15, 12, 13, 10, 11, 22, 23, 20, 21};
    std::uint64_t expected = 0;
    for (std::uint8_t b : walked)
        expected = DwgCrc64Mirrored(&b, 1, expected);
    EXPECT_EQ(DwgCrc64Mirrored(data.data(), data.size(), 0), expected);
}

TEST(DwgCrc64, ManyRunsFromAnySeedEqualTheirBytesOneByOne)
{
    // The runs of eight folded at once against their bytes taken one at a
    // time in the format's order; the tail behind them as it is read alone.
    constexpr std::uint8_t kOrder[8] = {6, 7, 4, 5, 2, 3, 0, 1};
    Bytes data(45);
    std::mt19937 random(3);
    for (std::uint8_t& b : data)
        b = static_cast<std::uint8_t>(random());
    for (std::uint64_t seed : {0ull, 0x0123456789ABCDEFull, ~0ull})
        for (std::size_t size = 0; size <= data.size(); ++size)
        {
            std::uint64_t expected = seed;
            const std::size_t runs = size / 8;
            for (std::size_t run = 0; run < runs; ++run)
                for (std::uint8_t k : kOrder)
                    expected = DwgCrc64Mirrored(&data[run * 8 + k], 1, expected);
            expected = DwgCrc64Mirrored(data.data() + runs * 8, size - runs * 8, expected);
            ASSERT_EQ(DwgCrc64Mirrored(data.data(), size, seed), expected)
                << "seed " << seed << " size " << size;
        }
}

// A run of codewords as stored: interleaved, and one after the other with
// the parity blocks behind the data blocks.
struct StoredRun
{
    Bytes interleaved, sequential;
};
StoredRun Stored(const std::vector<Bytes>& codewords, std::size_t k)
{
    const std::size_t count = codewords.size();
    StoredRun run{Bytes(count * DwgReedSolomon::kCodewordSize), {}};
    for (std::size_t j = 0; j < count; ++j)
        for (std::size_t i = 0; i < DwgReedSolomon::kCodewordSize; ++i)
            run.interleaved[i * count + j] = codewords[j][i];
    for (const Bytes& codeword : codewords)
        run.sequential.insert(run.sequential.end(), codeword.begin(), codeword.begin() + k);
    for (const Bytes& codeword : codewords)
        run.sequential.insert(run.sequential.end(), codeword.begin() + k, codeword.end());
    return run;
}

class ReedSolomonTest : public ::testing::TestWithParam<bool>
{
protected:
    const DwgReedSolomon& code() const
    {
        return GetParam() ? DwgReedSolomon::systemPages() : DwgReedSolomon::dataPages();
    }
};

TEST_P(ReedSolomonTest, UpToHalfTheParityIsRepairedAndMoreIsRefused)
{
    const DwgReedSolomon& rs = code();
    const unsigned t = rs.parityCount() / 2;
    std::mt19937 random(7);
    for (unsigned errors : {0u, 1u, t, t + 1, rs.parityCount()})
    {
        SCOPED_TRACE(errors);
        std::uint8_t original[DwgReedSolomon::kCodewordSize];
        for (std::size_t i = 0; i < rs.dataSize(); ++i)
            original[i] = static_cast<std::uint8_t>(random());
        rs.encode(original);
        std::uint8_t damaged[DwgReedSolomon::kCodewordSize];
        std::memcpy(damaged, original, sizeof damaged);
        // Distinct positions spread over data and parity.
        for (unsigned e = 0; e < errors; ++e)
            damaged[(e * 97 + 3) % DwgReedSolomon::kCodewordSize] ^=
                static_cast<std::uint8_t>(0x5A + e);
        unsigned fixed = 0;
        const bool repaired = rs.correct(damaged, &fixed);
        if (errors <= t)
        {
            ASSERT_TRUE(repaired);
            EXPECT_EQ(fixed, errors);
            EXPECT_EQ(std::memcmp(damaged, original, sizeof damaged), 0);
        }
        else if (repaired)
        {
            // Past what the code corrects a damaged word may sit near another
            // codeword (often so with 4 parity bytes): what comes back is then
            // that codeword, never a word that is none.
            EXPECT_FALSE(GetParam());
            unsigned again = 0;
            EXPECT_TRUE(rs.correct(damaged, &again));
            EXPECT_EQ(again, 0u);
        }
    }
}

TEST_P(ReedSolomonTest, RunsOfCodewordsAreReadInterleavedOrOneAfterTheOther)
{
    const DwgReedSolomon& rs = code();
    const std::size_t k = rs.dataSize(), count = 3;
    std::vector<Bytes> codewords(count, Bytes(DwgReedSolomon::kCodewordSize));
    Bytes data;
    for (std::size_t j = 0; j < count; ++j)
    {
        for (std::size_t i = 0; i < k; ++i)
            codewords[j][i] = static_cast<std::uint8_t>(j * 31 + i);
        rs.encode(codewords[j].data());
        data.insert(data.end(), codewords[j].begin(), codewords[j].begin() + k);
    }
    auto [interleaved, sequential] = Stored(codewords, k);
    interleaved[4] ^= 0xFF;
    sequential[k + 4] ^= 0xFF;
    for (const auto& [stored, isInterleaved] :
         {std::pair{&interleaved, true}, std::pair{&sequential, false}})
    {
        SCOPED_TRACE(isInterleaved);
        const DwgReedSolomon::Decoded decoded = rs.decode(stored->data(), count, isInterleaved);
        EXPECT_EQ(decoded.data, data);
        EXPECT_EQ(decoded.corrected, 1u);
        EXPECT_EQ(decoded.uncorrectable, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(DwgReedSolomon, ReedSolomonTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "SystemPages" : "DataPages"; });

TEST(DwgR21Decompress, LiteralRunsComeOutInTheFormatsOrder)
{
    // Rows of the format's table: the source bytes of a run, in output order.
    const struct
    {
        std::vector<std::uint8_t> order;
    } cases[] = {
        {{9, 1, 2, 3, 4, 5, 6, 7, 8, 0}},             // 10: 1[9], 8[1], 1[0]
        {{12, 8, 9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7}}, // 13: 1[12], 4[8], 8[0]
        {{14, 13, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8,
          0}}, // 15: 2[13], 4[9], 8[1], 1[0] (a block of 2 is swapped)
        {{8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7}}, // 16: 8[8], 8[0]
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.order.size());
        Bytes stream(1, static_cast<std::uint8_t>(c.order.size() - 8));
        for (std::size_t i = 0; i < c.order.size(); ++i)
            stream.push_back(static_cast<std::uint8_t>(100 + i));
        Bytes out;
        ASSERT_EQ(DwgR21Decompress(stream.data(), stream.size(), c.order.size(), out), Acad::eOk);
        Bytes expected;
        for (std::uint8_t source : c.order)
            expected.push_back(static_cast<std::uint8_t>(100 + source));
        EXPECT_EQ(out, expected);
    }
}

TEST(DwgR21Decompress, CopiesRepeatWhatCameBeforeAndBadStreamsFail)
{
    // Opcode 0x2_: two bytes skipped, a literal of 2 (stored swapped); then a
    // copy of 7 bytes from 1 back whose next byte says a literal of 2 follows.
    const Bytes stream = {0x20, 0x00, 0x00, 0x02, 'B', 'A', 0x70, 0x02, 'D', 'C'};
    const Bytes expected = {'A', 'B', 'B', 'B', 'B', 'B', 'B', 'B', 'B', 'C', 'D'};
    Bytes out;
    ASSERT_EQ(DwgR21Decompress(stream.data(), stream.size(), expected.size(), out), Acad::eOk);
    EXPECT_EQ(out, expected);

    const struct
    {
        const char* name;
        Bytes stream;
        std::size_t size;
    } bad[] = {
        {"a copy from before the start",
         {0x20, 0x00, 0x00, 0x02, 'B', 'A', 0x70, 0x22, 'D', 'C'},
         11},
        {"a literal past the input", {0x20, 0x00, 0x00, 0x02, 'B'}, 2},
        {"more output than expected", stream, expected.size() - 1},
        {"less output than expected", stream, expected.size() + 1},
        {"a copy cut short", {0x20, 0x00, 0x00, 0x02, 'B', 'A', 0x70}, 9},
        {"a run length past the output", {0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 100},
    };
    for (const auto& c : bad)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DwgR21Decompress(c.stream.data(), c.stream.size(), c.size, out),
                  Acad::eBadDwgHeader);
        EXPECT_TRUE(out.empty());
    }
}

Bytes SampleBytes()
{
    const std::string folder = KST_ACAD_SAMPLES;
    std::string bytes;
    if (folder.empty() ||
        ReadWholeFile((folder + "/sample_AC1021.dwg").c_str(), bytes) != Acad::eOk)
        return {};
    return Bytes(bytes.begin(), bytes.end());
}

const Bytes kHeaderSentinel = {0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9,
                               0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};
const Bytes kClassesSentinel = {0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5,
                                0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};

bool StartsWith(const DwgSectionBytes& data, const Bytes& prefix)
{
    return data.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), data.begin());
}

TEST(DwgR21Container, TheSampleReadsIntoItsSectionsWithEveryCheckPassing)
{
    const Bytes file = SampleBytes();
    if (file.empty())
        GTEST_SKIP() << "the drawing program's samples are not there";
    DwgR21Container container;
    ASSERT_EQ(DwgR21Container::open(file.data(), file.size(), container), Acad::eOk);
    EXPECT_TRUE(container.warnings().empty()) << container.warnings().front();
    const DwgR21FileHeader& header = container.fileHeader();
    EXPECT_EQ(header.headerSize, 0x70u);
    EXPECT_EQ(header.streamVersion, 0x60100u);
    for (const char* name : {"AcDb:Header", "AcDb:Classes", "AcDb:Handles", "AcDb:AcDbObjects",
                             "AcDb:Preview", "AcDb:SummaryInfo", "AcDb:AppInfo", "AcDb:AuxHeader",
                             "AcDb:Template", "AcDb:ObjFreeSpace", "AcDb:RevHistory"})
    {
        SCOPED_TRACE(name);
        const DwgR21Section* section = container.section(name);
        ASSERT_NE(section, nullptr);
        EXPECT_FALSE(section->data.empty());
    }
    EXPECT_TRUE(StartsWith(container.section("AcDb:Header")->data, kHeaderSentinel));
    EXPECT_TRUE(StartsWith(container.section("AcDb:Classes")->data, kClassesSentinel));
    // The handles section is a run of parts, each a big-endian size of at
    // most 2032 bytes; the last part is empty (size 2).
    const DwgSectionBytes& handles = container.section("AcDb:Handles")->data;
    std::size_t at = 0, parts = 0;
    while (at + 2 <= handles.size())
    {
        const std::size_t size = handles[at] << 8 | handles[at + 1];
        ASSERT_LE(size, 2032u);
        ++parts;
        if (size == 2)
            break;
        at += size + 2; // the part and its CRC
    }
    EXPECT_GT(parts, 1u);
    EXPECT_EQ(handles[at] << 8 | handles[at + 1], 2);
}

TEST(DwgR21Container, DamageTheCodesRepairReadsAndDamageBeyondThemFails)
{
    const Bytes sample = SampleBytes();
    if (sample.empty())
        GTEST_SKIP() << "the drawing program's samples are not there";
    const std::size_t header = DwgR21Container::kFileHeaderOffset;
    {
        // A few bytes of the file header: repaired and told.
        Bytes file = sample;
        for (std::size_t i = 0; i < 5; ++i)
            file[header + 3 * i * 7] ^= 0x33;
        DwgR21Container container;
        ASSERT_EQ(DwgR21Container::open(file.data(), file.size(), container), Acad::eOk);
        ASSERT_FALSE(container.warnings().empty());
        EXPECT_NE(container.warnings().front().find("repaired"), std::string::npos);
        ASSERT_NE(container.section("AcDb:Header"), nullptr);
    }
    {
        // Twenty bytes of one of the header's codewords: beyond repair.
        Bytes file = sample;
        for (std::size_t i = 0; i < 20; ++i)
            file[header + 3 * i] ^= 0x33;
        DwgR21Container container;
        EXPECT_EQ(DwgR21Container::open(file.data(), file.size(), container), Acad::eBadDwgHeader);
        EXPECT_TRUE(container.sections().empty());
    }
    {
        // The file cut short: the maps at its end are gone.
        const Bytes file(sample.begin(), sample.begin() + sample.size() / 2);
        DwgR21Container container;
        EXPECT_EQ(DwgR21Container::open(file.data(), file.size(), container),
                  Acad::eDwgNeedsRecovery);
    }
    {
        // Every byte of the summary's page changed: told, and the other
        // sections read as before.
        DwgR21Container whole;
        ASSERT_EQ(DwgR21Container::open(sample.data(), sample.size(), whole), Acad::eOk);
        Bytes file = sample;
        const std::size_t summaryPage = 0xC80, summaryPageSize = 0xA0;
        for (std::size_t i = 0; i < summaryPageSize; ++i)
            file[summaryPage + i] ^= 0xA5;
        DwgR21Container container;
        ASSERT_EQ(DwgR21Container::open(file.data(), file.size(), container), Acad::eOk);
        ASSERT_FALSE(container.warnings().empty());
        for (const std::string& warning : container.warnings())
            EXPECT_EQ(warning.rfind("AcDb:SummaryInfo", 0), 0u) << warning;
        ASSERT_NE(container.section("AcDb:Header"), nullptr);
        EXPECT_EQ(container.section("AcDb:Header")->data, whole.section("AcDb:Header")->data);
        EXPECT_EQ(container.section("AcDb:AcDbObjects")->data,
                  whole.section("AcDb:AcDbObjects")->data);
    }
    for (std::size_t size : {std::size_t{0}, std::size_t{0x100}, std::size_t{0x47F}})
    {
        SCOPED_TRACE(size);
        DwgR21Container container;
        EXPECT_EQ(DwgR21Container::open(sample.data(), size, container), Acad::eBadDwgHeader);
    }
}

TEST_P(ReedSolomonTest, TheDataOfSoundCodewordsIsTheirDecodedData)
{
    const DwgReedSolomon& rs = code();
    const std::size_t k = rs.dataSize();
    std::mt19937 random(11);
    // One vector for every run: what a longer run left in it is not kept.
    Bytes data;
    for (std::size_t count : {30, 1, 17, 3, 8, 7, 16, 9})
    {
        SCOPED_TRACE(count);
        std::vector<Bytes> codewords(count, Bytes(DwgReedSolomon::kCodewordSize));
        for (Bytes& codeword : codewords)
        {
            for (std::size_t i = 0; i < k; ++i)
                codeword[i] = static_cast<std::uint8_t>(random());
            rs.encode(codeword.data());
        }
        const auto [interleaved, sequential] = Stored(codewords, k);
        for (const auto& [stored, isInterleaved] :
             {std::pair{&interleaved, true}, std::pair{&sequential, false}})
        {
            SCOPED_TRACE(isInterleaved);
            rs.dataOf(stored->data(), count, isInterleaved, data);
            EXPECT_EQ(data, rs.decode(stored->data(), count, isInterleaved).data);
        }
    }
}

// A changed copy of the sample that reads without a warning into the
// sections of the whole file.
void ExpectReadsAsTheWhole(const Bytes& file, const DwgR21Container& whole)
{
    DwgR21Container container;
    ASSERT_EQ(DwgR21Container::open(file.data(), file.size(), container), Acad::eOk);
    EXPECT_TRUE(container.warnings().empty()) << container.warnings().front();
    ASSERT_EQ(container.sections().size(), whole.sections().size());
    for (std::size_t i = 0; i < whole.sections().size(); ++i)
        EXPECT_EQ(container.sections()[i].data, whole.sections()[i].data)
            << whole.sections()[i].name;
}

TEST(DwgR21Container, ADataPageWithAByteChangedReadsAsTheWholeFile)
{
    const Bytes sample = SampleBytes();
    if (sample.empty())
        GTEST_SKIP() << "the drawing program's samples are not there";
    DwgR21Container whole;
    ASSERT_EQ(DwgR21Container::open(sample.data(), sample.size(), whole), Acad::eOk);
    // Bytes inside the objects' pages, in their data or their parity: the
    // code repairs them, or the page's CRC never saw them.
    for (std::size_t at : {sample.size() / 2, sample.size() / 2 + 1001, sample.size() / 3 + 77})
    {
        SCOPED_TRACE(at);
        Bytes file = sample;
        file[at] ^= 0x5A;
        ExpectReadsAsTheWhole(file, whole);
    }
}

// A literal run of every length after a copy, with the input ending behind
// it or going on with more copies: the same bytes either way, in the
// format's order.
TEST(DwgR21Decompress, LiteralRunsOfEveryLengthComeOutAlikeWhereTheInputGoesOn)
{
    for (std::size_t n = 1; n <= 31; ++n)
    {
        SCOPED_TRACE(n);
        // A first literal of 8, then a copy of 3 from 1 back that announces
        // the run (its own count up to 7, a length byte after it from 8).
        Bytes stream = {0x00, 1, 2, 3, 4, 5, 6, 7, 8, 0x30};
        stream.push_back(static_cast<std::uint8_t>(n <= 7 ? n : 0));
        if (n >= 8 && n <= 22)
            stream.push_back(static_cast<std::uint8_t>(n - 8));
        else if (n > 22)
            stream.insert(stream.end(), {0x0F, static_cast<std::uint8_t>(n - 23)});
        for (std::size_t i = 0; i < n; ++i)
            stream.push_back(static_cast<std::uint8_t>(100 + i));
        const std::size_t runEnd = 8 + 3 + n;
        Bytes alone;
        ASSERT_EQ(DwgR21Decompress(stream.data(), stream.size(), runEnd, alone), Acad::eOk);
        // Twenty copies of 3 from 1 back behind it.
        Bytes more = stream;
        for (int i = 0; i < 20; ++i)
            more.insert(more.end(), {0x30, 0x00});
        Bytes followed;
        ASSERT_EQ(DwgR21Decompress(more.data(), more.size(), runEnd + 60, followed), Acad::eOk);
        EXPECT_EQ(Bytes(followed.begin(), followed.begin() + runEnd), alone);
        EXPECT_EQ(Bytes(followed.begin() + runEnd, followed.end()), Bytes(60, alone.back()));
    }
}

} // namespace

// Runs long enough to be folded sixteen bytes at a time, four blocks in
// step, of every length past the first fold, against their bytes taken one
// at a time in the format's order.
TEST(DwgCrc64, LongRunsFromAnySeedEqualTheirBytesOneByOne)
{
    constexpr std::uint8_t kOrder[8] = {6, 7, 4, 5, 2, 3, 0, 1};
    Bytes data(0x7400 + 21);
    std::mt19937 random(8);
    for (std::uint8_t& b : data)
        b = static_cast<std::uint8_t>(random());
    std::vector<std::size_t> sizes = {1000, 4099, data.size()};
    for (std::size_t size = 48; size <= 48 + 96; ++size)
        sizes.push_back(size);
    for (std::uint64_t seed : {0ull, 0xFEDCBA9876543210ull})
        for (std::size_t size : sizes)
        {
            std::uint64_t expected = seed;
            const std::size_t runs = size / 8;
            for (std::size_t run = 0; run < runs; ++run)
                for (std::uint8_t k : kOrder)
                    expected = DwgCrc64Mirrored(&data[run * 8 + k], 1, expected);
            expected = DwgCrc64Mirrored(data.data() + runs * 8, size - runs * 8, expected);
            ASSERT_EQ(DwgCrc64Mirrored(data.data(), size, seed), expected) << size;
        }
}

// Bytes of the page map's first copy changed: its CRC no longer vouches for
// it, so it is decoded with correction and reads as in the whole file.
TEST(DwgR21Container, ASystemPageWithBytesChangedIsRepaired)
{
    const Bytes sample = SampleBytes();
    if (sample.empty())
        GTEST_SKIP() << "the drawing program's samples are not there";
    DwgR21Container whole;
    ASSERT_EQ(DwgR21Container::open(sample.data(), sample.size(), whole), Acad::eOk);
    const std::size_t map = DwgR21Container::kPagesStart + whole.fileHeader().pagesMapOffset;
    Bytes file = sample;
    // Codewords are interleaved: bytes 0, 1 and 2 of the first three.
    for (std::size_t i = 0; i < 3; ++i)
        file[map + i] ^= 0xC3;
    ExpectReadsAsTheWhole(file, whole);
}

namespace
{
// The sample with its objects section's pages listed `times` over, each
// copy placed after the one before: a section of `times` the size whose
// pages are the sample's. The enlarged section map and the page map that
// lists it are stored plain behind the sample's pages, and the file header
// points at them.
Bytes R21SystemPageData(const Bytes& file, std::uint64_t offset, std::uint64_t compressed,
                        std::uint64_t uncompressed, std::uint64_t factor)
{
    const DwgReedSolomon& code = DwgReedSolomon::systemPages();
    const std::uint64_t coded = ((compressed + 7) & ~std::uint64_t{7}) * factor;
    const std::size_t blocks =
        static_cast<std::size_t>((coded + code.dataSize() - 1) / code.dataSize());
    Bytes data;
    code.dataOf(file.data() + offset, blocks, true, data);
    Bytes out;
    if (compressed == uncompressed)
        out.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(compressed));
    else
        EXPECT_EQ(DwgR21Decompress(data.data(), static_cast<std::size_t>(compressed),
                                   static_cast<std::size_t>(uncompressed), out),
                  Acad::eOk);
    return out;
}

// data as interleaved codewords of the system pages' code, padded to 8.
Bytes R21CodedSystemPage(Bytes data)
{
    const DwgReedSolomon& code = DwgReedSolomon::systemPages();
    data.resize((data.size() + 7) & ~std::size_t{7}, 0);
    const std::size_t k = code.dataSize();
    const std::size_t blocks = (data.size() + k - 1) / k;
    Bytes stored(blocks * DwgReedSolomon::kCodewordSize);
    for (std::size_t j = 0; j < blocks; ++j)
    {
        std::uint8_t codeword[DwgReedSolomon::kCodewordSize] = {};
        for (std::size_t i = 0; i < k && j * k + i < data.size(); ++i)
            codeword[i] = data[j * k + i];
        code.encode(codeword);
        for (std::size_t i = 0; i < DwgReedSolomon::kCodewordSize; ++i)
            stored[i * blocks + j] = codeword[i];
    }
    return stored;
}

// Where one of the objects' pages lies in the file, and its codewords.
struct R21CodedPage
{
    std::uint64_t offset = 0;
    std::size_t blocks = 0;
};

Bytes R21WithObjectsTimes(const Bytes& sample, unsigned times,
                          std::vector<R21CodedPage>& objectPages)
{
    DwgR21Container container;
    EXPECT_EQ(DwgR21Container::open(sample.data(), sample.size(), container), Acad::eOk);
    const DwgR21FileHeader& h = container.fileHeader();
    const std::uint64_t start = DwgR21Container::kPagesStart;
    auto crc = [&](const Bytes& data)
    {
        return DwgCrc64Mirrored(
            data.data(), data.size(),
            DwgCrc64UpdateSeed1(h.crcSeed, static_cast<std::uint32_t>(data.size())));
    };
    Bytes pageMap = R21SystemPageData(sample, start + h.pagesMapOffset, h.pagesMapSizeCompressed,
                                      h.pagesMapSizeUncompressed, h.pagesMapCorrectionFactor);
    std::map<std::uint64_t, std::uint64_t> offsets; // of the pages by id
    std::uint64_t end = start;
    for (std::size_t at = 0; at + 16 <= pageMap.size(); at += 16)
    {
        offsets[DwgGet64(pageMap.data() + at + 8)] = end;
        end += DwgGet64(pageMap.data() + at);
    }
    const std::uint64_t mapAt = offsets[h.sectionsMapId];
    const Bytes sectionMap =
        R21SystemPageData(sample, mapAt, h.sectionsMapSizeCompressed, h.sectionsMapSizeUncompressed,
                          h.sectionsMapCorrectionFactor);
    // The objects' entry grows, and its pages are listed again behind it.
    Bytes map;
    for (std::size_t at = 0; sectionMap.size() - at >= 64;)
    {
        const std::uint8_t* e = sectionMap.data() + at;
        const std::uint64_t size = DwgGet64(e);
        const std::uint64_t nameBytes = DwgGet64(e + 0x20);
        const std::uint64_t pages = DwgGet64(e + 0x38);
        const std::size_t whole = 64 + static_cast<std::size_t>(nameBytes + pages * 56);
        Bytes entry(e, e + whole);
        std::string name;
        for (std::size_t i = 0; i + 1 < nameBytes && e[64 + i] != 0; i += 2)
            name.push_back(static_cast<char>(e[64 + i]));
        if (name == "AcDb:AcDbObjects")
        {
            DwgPut64(entry.data(), size * times);
            DwgPut64(entry.data() + 0x38, pages * times);
            const Bytes list(entry.end() - static_cast<std::ptrdiff_t>(pages * 56), entry.end());
            for (std::uint64_t p = 0; p < pages; ++p)
            {
                const std::uint8_t* page = list.data() + p * 56;
                const std::uint64_t coded = (DwgGet64(page + 0x20) + 7) & ~std::uint64_t{7};
                objectPages.push_back(
                    {offsets[DwgGet64(page + 0x10)],
                     static_cast<std::size_t>((coded + DwgReedSolomon::dataPages().dataSize() - 1) /
                                              DwgReedSolomon::dataPages().dataSize())});
            }
            for (unsigned copy = 1; copy < times; ++copy)
                for (std::uint64_t p = 0; p < pages; ++p)
                {
                    Bytes page(list.begin() + static_cast<std::ptrdiff_t>(p * 56),
                               list.begin() + static_cast<std::ptrdiff_t>(p * 56 + 56));
                    DwgPut64(page.data(), DwgGet64(page.data()) + copy * size);
                    entry.insert(entry.end(), page.begin(), page.end());
                }
        }
        map.insert(map.end(), entry.begin(), entry.end());
        at += whole;
    }
    Bytes file(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(end));
    const Bytes mapPage = R21CodedSystemPage(map);
    const std::uint64_t mapId = h.pagesMaxId + 1;
    Bytes entry(16);
    DwgPut64(entry.data(), mapPage.size());
    DwgPut64(entry.data() + 8, mapId);
    pageMap.insert(pageMap.end(), entry.begin(), entry.end());
    file.insert(file.end(), mapPage.begin(), mapPage.end());
    const std::uint64_t pageMapOffset = file.size() - start;
    const Bytes pageMapPage = R21CodedSystemPage(pageMap);
    file.insert(file.end(), pageMapPage.begin(), pageMapPage.end());

    // The file header, stored plain in its three codewords.
    const DwgReedSolomon& code = DwgReedSolomon::systemPages();
    Bytes decoded;
    code.dataOf(file.data() + DwgR21Container::kFileHeaderOffset, 3, true, decoded);
    Bytes header(DwgR21Container::kFileHeaderDataSize);
    const auto stored = static_cast<std::int32_t>(DwgGet32(decoded.data() + 0x18));
    if (stored < 0)
        std::copy(decoded.begin() + 0x20, decoded.begin() + 0x20 + header.size(), header.begin());
    else
        EXPECT_EQ(DwgR21Decompress(decoded.data() + 0x20, static_cast<std::size_t>(stored),
                                   header.size(), header),
                  Acad::eOk);
    std::uint8_t* f = header.data();
    DwgPut64(f + 0x10, crc(pageMap));
    DwgPut64(f + 0x18, 1);
    DwgPut64(f + 0x38, pageMapOffset);
    DwgPut64(f + 0x50, pageMap.size());
    DwgPut64(f + 0x58, pageMap.size());
    DwgPut64(f + 0x68, mapId);
    DwgPut64(f + 0x80, crc(pageMap));
    DwgPut64(f + 0xA8, crc(map));
    DwgPut64(f + 0xB0, map.size());
    DwgPut64(f + 0xC0, mapId);
    DwgPut64(f + 0xC8, map.size());
    DwgPut64(f + 0xD0, crc(map));
    DwgPut64(f + 0xD8, 1);
    DwgPut64(f + 0x108, 0);
    DwgPut64(f + 0x108, DwgCrc64Normal(f, header.size(),
                                       DwgCrc64UpdateSeed2(
                                           h.crcSeed, static_cast<std::uint32_t>(header.size()))));
    DwgPut32(decoded.data() + 0x18,
             static_cast<std::uint32_t>(-static_cast<std::int32_t>(header.size())));
    std::copy(header.begin(), header.end(), decoded.begin() + 0x20);
    for (std::size_t j = 0; j < 3; ++j)
    {
        std::uint8_t codeword[DwgReedSolomon::kCodewordSize] = {};
        std::copy(decoded.begin() + static_cast<std::ptrdiff_t>(j * code.dataSize()),
                  decoded.begin() + static_cast<std::ptrdiff_t>((j + 1) * code.dataSize()),
                  codeword);
        code.encode(codeword);
        for (std::size_t i = 0; i < DwgReedSolomon::kCodewordSize; ++i)
            file[DwgR21Container::kFileHeaderOffset + i * 3 + j] = codeword[i];
    }
    return file;
}

struct R21Read
{
    Acad::ErrorStatus status = Acad::eOk;
    std::vector<std::string> warnings;
    std::vector<std::pair<std::string, Bytes>> sections;
};

R21Read ReadR21(const Bytes& file, bool concurrent)
{
    DwgR21Container container;
    R21Read read;
    read.status = DwgR21Container::open(file.data(), file.size(), container, concurrent);
    read.warnings = container.warnings();
    for (const DwgR21Section& s : container.sections())
        read.sections.emplace_back(s.name, Bytes(s.data.begin(), s.data.end()));
    return read;
}

// count bytes changed of one codeword of the objects' page at this share of
// their pages (0 the first, 1 the last), the codeword at this share of the
// page's.
struct CodewordDamage
{
    double page;
    double codeword;
    std::size_t count;
};

struct R21SharedPagesCase
{
    const char* name;
    std::vector<CodewordDamage> damage;
};

void PrintTo(const R21SharedPagesCase& c, std::ostream* os)
{
    *os << c.name;
}

class DwgR21SharedPages : public testing::TestWithParam<R21SharedPagesCase>
{
};
} // namespace

// The sample's objects listed eight times over make a section whose pages are
// shared between threads. Whichever thread reads a damaged page, what is read
// and told is what reading the pages one after another reads and tells.
TEST_P(DwgR21SharedPages, ReadAsTheyReadOneAfterAnother)
{
    const Bytes sample = SampleBytes();
    if (sample.empty())
        GTEST_SKIP() << "the drawing program's samples are not there";
    constexpr unsigned kTimes = 8;
    std::vector<R21CodedPage> pages;
    Bytes file = R21WithObjectsTimes(sample, kTimes, pages);
    ASSERT_GT(pages.size(), 10u);
    for (const CodewordDamage& d : GetParam().damage)
    {
        const R21CodedPage& page =
            pages[static_cast<std::size_t>(d.page * static_cast<double>(pages.size() - 1))];
        const std::size_t codeword =
            static_cast<std::size_t>(d.codeword * static_cast<double>(page.blocks - 1));
        for (std::size_t i = 0; i < d.count; ++i)
            file[page.offset + i * page.blocks + codeword] ^= 0x5A;
    }
    const R21Read serial = ReadR21(file, false);
    const R21Read shared = ReadR21(file, true);
    EXPECT_EQ(shared.status, serial.status);
    EXPECT_EQ(shared.warnings, serial.warnings);
    ASSERT_EQ(shared.sections.size(), serial.sections.size());
    for (std::size_t i = 0; i < serial.sections.size(); ++i)
    {
        EXPECT_EQ(shared.sections[i].first, serial.sections[i].first);
        EXPECT_TRUE(shared.sections[i].second == serial.sections[i].second)
            << serial.sections[i].first;
    }
    if (GetParam().damage.empty())
    {
        DwgR21Container original;
        ASSERT_EQ(DwgR21Container::open(sample.data(), sample.size(), original), Acad::eOk);
        const DwgSectionBytes& objects = original.section("AcDb:AcDbObjects")->data;
        Bytes expected;
        for (unsigned copy = 0; copy < kTimes; ++copy)
            expected.insert(expected.end(), objects.begin(), objects.end());
        const auto found =
            std::find_if(shared.sections.begin(), shared.sections.end(),
                         [](const auto& s) { return s.first == "AcDb:AcDbObjects"; });
        ASSERT_NE(found, shared.sections.end());
        EXPECT_TRUE(found->second == expected);
        EXPECT_TRUE(shared.warnings.empty());
    }
}

// One byte of a codeword is repaired; three are beyond repair, sixty lose it.
INSTANTIATE_TEST_SUITE_P(
    DwgR21Container, DwgR21SharedPages,
    testing::Values(R21SharedPagesCase{"Sound", {}},
                    R21SharedPagesCase{"ARepairedByteInTheMiddlePage", {{0.5, 0.5, 1}}},
                    R21SharedPagesCase{"TheFirstPageBeyondRepair", {{0.0, 0.0, 3}}},
                    R21SharedPagesCase{"TheLastPageBeyondRepair", {{1.0, 1.0, 3}}},
                    R21SharedPagesCase{"ACodewordOfTheMiddlePageLost", {{0.5, 0.0, 60}}},
                    R21SharedPagesCase{
                        "RepairedAndBeyondRepairPages",
                        {{0.2, 0.3, 1}, {0.4, 0.5, 3}, {0.6, 0.1, 1}, {0.9, 0.9, 3}}}),
    [](const testing::TestParamInfo<R21SharedPagesCase>& info) { return info.param.name; });
