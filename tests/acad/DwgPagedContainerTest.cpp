#include "acad/DwgPagedContainer.h"
#include "acad/DwgChecksums.h"
#include "acad/DwgLittleEndian.h"
#include "acad/DwgLz77Decompress.h"
#include "acad/DwgPagedFileHeader.h"
#include "acad/DwgPagedPageHeaders.h"
#include "acad/DwgPagedWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

std::string_view View(const Bytes& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

Bytes Pattern(std::size_t size, unsigned seed)
{
    // Words of a small vocabulary in a random order: compressible, but not
    // trivially.
    static const char* const words[] = {"LINE ",   "CIRCLE ", "0.5 ", "12.25 ",
                                        "LAYER0 ", "\n",      "-7 "};
    std::mt19937 random(seed);
    Bytes bytes;
    while (bytes.size() < size)
    {
        const std::string_view word = words[random() % std::size(words)];
        bytes.insert(bytes.end(), word.begin(), word.end());
    }
    bytes.resize(size);
    return bytes;
}

// A drawing as the writer writes it taken apart: the header, the data
// pages as they are, and both maps decompressed, to be damaged and put back
// together with the maps behind the data pages again.
struct PagedDrawing
{
    DwgPagedFileHeader header;
    Bytes dataPages;
    Bytes pageMap;
    Bytes sectionMap;

    static Bytes SystemPageData(const Bytes& file, std::uint64_t offset)
    {
        const DwgSystemPageHeader h = DecodeDwgSystemPageHeader(file.data() + offset);
        Bytes data;
        EXPECT_EQ(DwgLz77Decompress(file.data() + offset + kDwgSystemPageHeaderSize,
                                    h.compressedSize, h.decompressedSize, data),
                  Acad::eOk);
        return data;
    }

    static PagedDrawing Split(const Bytes& file)
    {
        PagedDrawing d;
        bool crc = false;
        EXPECT_EQ(ReadDwgPagedPlainHeader(file.data(), file.size(), d.header), Acad::eOk);
        EXPECT_EQ(DecodeDwgEncryptedHeader(file.data() + 0x80, d.header, crc), Acad::eOk);
        d.pageMap = SystemPageData(file, d.header.pageMapOffset);
        // The writer puts the section map right after the data pages, the
        // page map after it: walk the map up to the section map.
        std::uint64_t address = 0x100;
        for (std::size_t at = 0; at + 8 <= d.pageMap.size(); at += 8)
        {
            if (DwgGet32(d.pageMap.data() + at) == d.header.sectionMapId)
                break;
            address += DwgGet32(d.pageMap.data() + at + 4);
        }
        d.dataPages.assign(file.begin() + 0x100,
                           file.begin() + static_cast<std::ptrdiff_t>(address));
        d.sectionMap = SystemPageData(file, address);
        return d;
    }

    // A system page whose data is one literal run: its size is known before
    // it is written.
    static Bytes LiteralPage(std::uint32_t type, const Bytes& data)
    {
        Bytes stream{0x00};
        std::size_t rest = data.size() - 3 - 0x0F;
        while (rest > 0xFF)
        {
            stream.push_back(0x00);
            rest -= 0xFF;
        }
        stream.push_back(static_cast<std::uint8_t>(rest));
        stream.insert(stream.end(), data.begin(), data.end());
        stream.push_back(0x11);
        Bytes page = EncodeDwgSystemPage(type, static_cast<std::uint32_t>(data.size()), stream);
        page.resize((page.size() + 0x1F) / 0x20 * 0x20, 0);
        return page;
    }

    void SetPageSize(std::uint32_t number, std::uint32_t size)
    {
        for (std::size_t at = 0; at + 8 <= pageMap.size(); at += 8)
            if (DwgGet32(pageMap.data() + at) == number)
                DwgPut32(pageMap.data() + at + 4, size);
    }

    Bytes Join()
    {
        // The header's place first, written once the maps are placed.
        Bytes file = dataPages;
        file.insert(file.begin(), 0x100, 0);
        const Bytes sectionPage = LiteralPage(kDwgSectionMapType, sectionMap);
        SetPageSize(header.sectionMapId, static_cast<std::uint32_t>(sectionPage.size()));
        file.insert(file.end(), sectionPage.begin(), sectionPage.end());
        header.pageMapOffset = file.size();
        // The page map's own size does not change what it compresses to
        // here: literals only.
        SetPageSize(header.pageMapId,
                    static_cast<std::uint32_t>(LiteralPage(kDwgPageMapType, pageMap).size()));
        const Bytes mapPage = LiteralPage(kDwgPageMapType, pageMap);
        file.insert(file.end(), mapPage.begin(), mapPage.end());
        header.secondHeaderAddress = file.size();
        const Bytes first = EncodeDwgPagedHeader(header);
        std::copy(first.begin(), first.end(), file.begin());
        const Bytes copy = EncodeDwgEncryptedHeader(header);
        file.insert(file.end(), copy.begin(), copy.end());
        return file;
    }

    // The section map's description of a section, and its page entries.
    std::uint8_t* Description(const std::string& name)
    {
        const std::uint32_t count = DwgGet32(sectionMap.data());
        std::size_t at = 0x14;
        for (std::uint32_t i = 0; i < count; ++i)
        {
            std::uint8_t* d = sectionMap.data() + at;
            if (name == reinterpret_cast<const char*>(d + 0x20))
                return d;
            at += 0x60 + 0x10 * std::size_t{DwgGet32(d + 8)};
        }
        ADD_FAILURE() << "no section " << name;
        return sectionMap.data();
    }

    std::uint8_t* PageEntry(const std::string& name, std::size_t page)
    {
        return Description(name) + 0x60 + 0x10 * page;
    }
};

const Bytes kObjects = Pattern(0x7400 * 2 + 0x123, 1);
const Bytes kHeader = Pattern(870, 2);
const Bytes kSummary = Pattern(300, 3); // more than one 0x100-byte page, not compressed
const Bytes kAcDs = Pattern(5000, 4);

class DwgPagedContainerFile : public testing::Test
{
protected:
    DwgPagedContainerFile()
    {
        DwgPagedWriter writer;
        writer.setSection("AcDb:Header", kHeader);
        writer.setSection("AcDb:AcDbObjects", kObjects);
        writer.setSection("AcDb:SummaryInfo", kSummary);
        writer.setSection("AcDb:AcDsPrototype_1b", kAcDs);
        writer.setSection("AcDb:Template", {});
        EXPECT_EQ(writer.write(file), Acad::eOk);
    }

    Bytes Section(DwgPagedContainer& container, const std::string& name)
    {
        DwgSectionBytes bytes;
        EXPECT_EQ(container.sectionBytes(name, bytes), Acad::eOk) << name;
        return {bytes.begin(), bytes.end()};
    }

    Bytes file;
};
} // namespace

TEST_F(DwgPagedContainerFile, ReadsBackEverySectionWritten)
{
    DwgPagedContainer container;
    ASSERT_EQ(container.open(View(file)), Acad::eOk);
    EXPECT_EQ(container.version(), AcDb::kDHL_1018);
    EXPECT_EQ(Section(container, "AcDb:Header"), kHeader);
    EXPECT_EQ(Section(container, "AcDb:AcDbObjects"), kObjects);
    EXPECT_EQ(Section(container, "AcDb:SummaryInfo"), kSummary);
    EXPECT_EQ(Section(container, "AcDb:AcDsPrototype_1b"), kAcDs);
    EXPECT_TRUE(Section(container, "AcDb:Template").empty());
    EXPECT_TRUE(container.warnings().empty());

    const DwgSectionDescription* objects = container.section("AcDb:AcDbObjects");
    ASSERT_NE(objects, nullptr);
    EXPECT_TRUE(objects->compressed);
    EXPECT_EQ(objects->pages.size(), 3u);
    const DwgSectionDescription* summary = container.section("AcDb:SummaryInfo");
    ASSERT_NE(summary, nullptr);
    EXPECT_FALSE(summary->compressed);
    EXPECT_EQ(summary->pages.size(), 2u);
    // The empty section opens the map with id 0.
    ASSERT_FALSE(container.sections().empty());
    EXPECT_EQ(container.sections().front().name, "");
    EXPECT_EQ(container.sections().front().id, 0u);
    // The header's summary address is its page plus the page header.
    EXPECT_EQ(container.header().summaryInfoAddress,
              container.pages().at(summary->pages.front().number).offset + 0x20);

    DwgSectionBytes missing;
    EXPECT_EQ(container.sectionBytes("AcDb:Classes", missing), Acad::eKeyNotFound);
}

TEST_F(DwgPagedContainerFile, CompressesWhatRepeats)
{
    // The compressed sections' words take well under their size; only the
    // summary's pages are stored as they are.
    const std::size_t compressedSections = kObjects.size() + kHeader.size() + kAcDs.size();
    EXPECT_LT(file.size(), compressedSections * 6 / 10 + 2 * 0x100 + 0x800);
}

TEST_F(DwgPagedContainerFile, SurgeryAloneKeepsTheFileReadable)
{
    // The test's own reassembly changes nothing the reader depends on.
    const Bytes joined = PagedDrawing::Split(file).Join();
    DwgPagedContainer container;
    ASSERT_EQ(container.open(View(joined)), Acad::eOk);
    EXPECT_EQ(Section(container, "AcDb:AcDbObjects"), kObjects);
    EXPECT_TRUE(container.warnings().empty());
}

struct MapDamage
{
    const char* what;
    std::function<void(PagedDrawing&)> damage;
};

class DwgPagedDamagedMaps : public DwgPagedContainerFile,
                            public testing::WithParamInterface<MapDamage>
{
};

TEST_P(DwgPagedDamagedMaps, AreRefusedWhenOpened)
{
    PagedDrawing drawing = PagedDrawing::Split(file);
    GetParam().damage(drawing);
    const Bytes damaged = drawing.Join();
    DwgPagedContainer container;
    EXPECT_EQ(container.open(View(damaged)), Acad::eDwgNeedsRecovery);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DwgPagedDamagedMaps,
    testing::Values(MapDamage{"a page size that puts the later pages past the file",
                              [](PagedDrawing& d) { d.SetPageSize(1, 0x7FFFFFF0); }},
                    MapDamage{"a page size that puts a page's data past its place",
                              [](PagedDrawing& d)
                              {
                                  // Page 1 (summary) shrinks, page 2 grows: the sum stays.
                                  const std::uint32_t one = DwgGet32(d.pageMap.data() + 4);
                                  const std::uint32_t two = DwgGet32(d.pageMap.data() + 12);
                                  d.SetPageSize(1, one - 0x20);
                                  d.SetPageSize(2, two + 0x20);
                              }},
                    MapDamage{"a page number that repeats",
                              [](PagedDrawing& d) { DwgPut32(d.pageMap.data() + 8, 1); }},
                    MapDamage{"a page number zero",
                              [](PagedDrawing& d) { DwgPut32(d.pageMap.data(), 0); }},
                    MapDamage{"a gap entry cut short",
                              [](PagedDrawing& d) {
                                  d.pageMap.insert(d.pageMap.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0x20,
                                                                     0, 0, 0, 0, 0, 0, 0});
                              }},
                    MapDamage{"more section descriptions than the map holds",
                              [](PagedDrawing& d) { DwgPut32(d.sectionMap.data(), 1000); }},
                    MapDamage{"more pages than the description holds", [](PagedDrawing& d)
                              { DwgPut32(d.Description("AcDb:Header") + 8, 50); }},
                    MapDamage{"a section larger than the file could hold", [](PagedDrawing& d)
                              { DwgPut64(d.Description("AcDb:Header"), std::uint64_t{1} << 40); }},
                    MapDamage{"a page starting past its section's end", [](PagedDrawing& d)
                              { DwgPut64(d.PageEntry("AcDb:Header", 0) + 8, 5000); }},
                    MapDamage{"pages that overlap", [](PagedDrawing& d)
                              { DwgPut64(d.PageEntry("AcDb:AcDbObjects", 1) + 8, 0x100); }},
                    MapDamage{"a page the page map does not have", [](PagedDrawing& d)
                              { DwgPut32(d.PageEntry("AcDb:Header", 0), 999); }},
                    MapDamage{"a page two sections share",
                              [](PagedDrawing& d) {
                                  DwgPut32(d.PageEntry("AcDb:Header", 0),
                                           DwgGet32(d.PageEntry("AcDb:AcDbObjects", 0)));
                              }},
                    MapDamage{"a section whose page is the section map", [](PagedDrawing& d)
                              { DwgPut32(d.PageEntry("AcDb:Header", 0), d.header.sectionMapId); }},
                    MapDamage{"a page's data larger than its place", [](PagedDrawing& d)
                              { DwgPut32(d.PageEntry("AcDb:Header", 0) + 4, 0x8000); }},
                    MapDamage{"a section id that repeats",
                              [](PagedDrawing& d)
                              {
                                  DwgPut32(d.Description("AcDb:Header") + 0x18,
                                           DwgGet32(d.Description("AcDb:AcDbObjects") + 0x18));
                              }},
                    MapDamage{"a section name that repeats",
                              [](PagedDrawing& d)
                              {
                                  std::uint8_t* name = d.Description("AcDb:Template") + 0x20;
                                  std::fill(name, name + 0x40, 0);
                                  std::copy_n("AcDb:Header", 11, name);
                              }},
                    MapDamage{"an unknown compression", [](PagedDrawing& d)
                              { DwgPut32(d.Description("AcDb:Header") + 0x14, 7); }},
                    MapDamage{"a section map page the page map does not have",
                              [](PagedDrawing& d) { d.header.sectionMapId = 12345; }}));

TEST_F(DwgPagedContainerFile, APageMapOutsideTheFileIsRefused)
{
    PagedDrawing drawing = PagedDrawing::Split(file);
    Bytes damaged = drawing.Join();
    drawing.header.pageMapOffset = damaged.size() + 0x1000;
    const Bytes first = EncodeDwgPagedHeader(drawing.header);
    std::copy(first.begin(), first.end(), damaged.begin());
    std::copy_n(first.begin() + 0x80, 0x6C, damaged.end() - 0x6C);
    DwgPagedContainer container;
    EXPECT_EQ(container.open(View(damaged)), Acad::eDwgNeedsRecovery);
}

TEST_F(DwgPagedContainerFile, AMaxPageSizeBelowWhatAPageDecompressesToFailsThatSection)
{
    PagedDrawing drawing = PagedDrawing::Split(file);
    DwgPut32(drawing.Description("AcDb:AcDbObjects") + 0x0C, 0x100);
    const Bytes damaged = drawing.Join();
    DwgPagedContainer container;
    ASSERT_EQ(container.open(View(damaged)), Acad::eOk);
    DwgSectionBytes bytes;
    EXPECT_EQ(container.sectionBytes("AcDb:AcDbObjects", bytes), Acad::eDwgNeedsRecovery);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(Section(container, "AcDb:Header"), kHeader);
}

// A maximum page size far past what any page holds: a section of one page
// still reads, into room for what its data can decompress to.
TEST_F(DwgPagedContainerFile, AMaxPageSizePastWhatAPageCanHoldStillReads)
{
    PagedDrawing drawing = PagedDrawing::Split(file);
    for (const char* name : {"AcDb:Header", "AcDb:AcDsPrototype_1b"})
        DwgPut32(drawing.Description(name) + 0x0C, 0xFFFFFFF0);
    const Bytes damaged = drawing.Join();
    DwgPagedContainer container;
    ASSERT_EQ(container.open(View(damaged)), Acad::eOk);
    EXPECT_EQ(Section(container, "AcDb:Header"), kHeader);
    EXPECT_EQ(Section(container, "AcDb:AcDsPrototype_1b"), kAcDs);
}

TEST_F(DwgPagedContainerFile, AGapInThePageMapTakesItsPlaceInTheFile)
{
    // A gap of 0x40 unused bytes before the section map: its entry carries
    // four more longs, and the pages after it lie behind it.
    PagedDrawing drawing = PagedDrawing::Split(file);
    std::size_t at = 0;
    while (DwgGet32(drawing.pageMap.data() + at) != drawing.header.sectionMapId)
        at += 8;
    const Bytes gap{0xFE, 0xFF, 0xFF, 0xFF, 0x40, 0, 0, 0, 0, 0, 0, 0,
                    0,    0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0};
    drawing.pageMap.insert(drawing.pageMap.begin() + static_cast<std::ptrdiff_t>(at), gap.begin(),
                           gap.end());
    drawing.dataPages.insert(drawing.dataPages.end(), 0x40, 0xAA);
    const Bytes withGap = drawing.Join();
    DwgPagedContainer container;
    ASSERT_EQ(container.open(View(withGap)), Acad::eOk);
    EXPECT_EQ(Section(container, "AcDb:Header"), kHeader);
    EXPECT_TRUE(container.warnings().empty());
}

TEST_F(DwgPagedContainerFile, AnEncryptedSectionIsNotGiven)
{
    PagedDrawing drawing = PagedDrawing::Split(file);
    DwgPut32(drawing.Description("AcDb:Header") + 0x1C, 1);
    const Bytes damaged = drawing.Join();
    DwgPagedContainer container;
    ASSERT_EQ(container.open(View(damaged)), Acad::eOk);
    DwgSectionBytes bytes;
    EXPECT_EQ(container.sectionBytes("AcDb:Header", bytes), Acad::eDwgNotSupported);
    EXPECT_EQ(Section(container, "AcDb:AcDbObjects"), kObjects);
}

TEST_F(DwgPagedContainerFile, PagesLeftOutAreZeros)
{
    // The objects' first page dropped from its list: the section's first
    // 0x7400 bytes are a zero page, the rest as written; and a size past the
    // last page adds zeros at the end.
    PagedDrawing drawing = PagedDrawing::Split(file);
    std::uint8_t* objects = drawing.Description("AcDb:AcDbObjects");
    DwgPut32(objects + 8, 2);
    const std::size_t entry = static_cast<std::size_t>(drawing.PageEntry("AcDb:AcDbObjects", 0) -
                                                       drawing.sectionMap.data());
    drawing.sectionMap.erase(drawing.sectionMap.begin() + static_cast<std::ptrdiff_t>(entry),
                             drawing.sectionMap.begin() +
                                 static_cast<std::ptrdiff_t>(entry + 0x10));
    DwgPut64(drawing.Description("AcDb:Header"), kHeader.size() + 100);
    const Bytes damaged = drawing.Join();
    DwgPagedContainer container;
    ASSERT_EQ(container.open(View(damaged)), Acad::eOk);
    Bytes expected = kObjects;
    std::fill(expected.begin(), expected.begin() + 0x7400, 0);
    EXPECT_EQ(Section(container, "AcDb:AcDbObjects"), expected);
    Bytes header = kHeader;
    header.resize(kHeader.size() + 100, 0);
    EXPECT_EQ(Section(container, "AcDb:Header"), header);
}

TEST_F(DwgPagedContainerFile, ChecksumsThatDoNotMatchAreWarnedAndTheDataStillReads)
{
    DwgPagedContainer reference;
    ASSERT_EQ(reference.open(View(file)), Acad::eOk);
    const DwgSectionDescription* summary = reference.section("AcDb:SummaryInfo");
    ASSERT_NE(summary, nullptr);
    const std::uint64_t page = reference.pages().at(summary->pages.front().number).offset;
    Bytes damaged = file;
    damaged[page + 0x20 + 5] ^= 0x40; // data of a page that is not compressed
    damaged[reference.header().pageMapOffset + 0x10] ^= 0x01; // the page map's checksum
    DwgPagedContainer container;
    ASSERT_EQ(container.open(View(damaged)), Acad::eOk);
    EXPECT_EQ(container.warnings().size(), 1u);
    Bytes expected = kSummary;
    expected[5] ^= 0x40;
    EXPECT_EQ(Section(container, "AcDb:SummaryInfo"), expected);
    EXPECT_EQ(container.warnings().size(), 2u);
}

TEST_F(DwgPagedContainerFile, ADataPageOfAnotherTypeFailsOnlyItsSection)
{
    DwgPagedContainer reference;
    ASSERT_EQ(reference.open(View(file)), Acad::eOk);
    const std::uint64_t page =
        reference.pages().at(reference.section("AcDb:Header")->pages.front().number).offset;
    Bytes damaged = file;
    damaged[page] ^= 0x01;
    DwgPagedContainer container;
    ASSERT_EQ(container.open(View(damaged)), Acad::eOk);
    DwgSectionBytes bytes;
    EXPECT_EQ(container.sectionBytes("AcDb:Header", bytes), Acad::eDwgNeedsRecovery);
    EXPECT_EQ(Section(container, "AcDb:AcDbObjects"), kObjects);
}

TEST_F(DwgPagedContainerFile, AFileHeaderWithABadCrcIsReadFromItsCopy)
{
    Bytes damaged = file;
    damaged[0x80 + 0x5C] ^= 0x01; // the section map id
    DwgPagedContainer container;
    ASSERT_EQ(container.open(View(damaged)), Acad::eOk);
    EXPECT_EQ(Section(container, "AcDb:Header"), kHeader);
    EXPECT_EQ(container.warnings().size(), 1u);

    // With the copy damaged too, the header as it is: the section map id
    // is wrong now.
    damaged[damaged.size() - 0x6C + 0x5C] ^= 0x01;
    EXPECT_EQ(container.open(View(damaged)), Acad::eDwgNeedsRecovery);
    // Without its file ID string in either, there is no header.
    damaged[0x80] ^= 0x01;
    damaged[damaged.size() - 0x6C] ^= 0x01;
    EXPECT_EQ(container.open(View(damaged)), Acad::eBadDwgHeader);
}

struct OtherFile
{
    const char* what;
    Bytes bytes;
    Acad::ErrorStatus status;
};

class DwgPagedOtherFiles : public testing::TestWithParam<OtherFile>
{
};

TEST_P(DwgPagedOtherFiles, AreRefused)
{
    DwgPagedContainer container;
    EXPECT_EQ(container.open(View(GetParam().bytes)), GetParam().status);
}

Bytes Prefix(const char* text, std::size_t size)
{
    Bytes bytes(size, 0);
    std::copy_n(text, 6, bytes.begin());
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, DwgPagedOtherFiles,
    testing::Values(OtherFile{"empty", {}, Acad::eDwgNotSupported},
                    OtherFile{"R2000", Prefix("AC1015", 0x200), Acad::eDwgNotSupported},
                    OtherFile{"R2007's container", Prefix("AC1021", 0x200), Acad::eDwgNotSupported},
                    OtherFile{"cut inside the header", Prefix("AC1018", 0x80), Acad::eBadDwgHeader},
                    OtherFile{"no encrypted header", Prefix("AC1032", 0x200),
                              Acad::eBadDwgHeader}));

TEST(DwgPagedWriter, RefusesNamesTheMapCannotHold)
{
    for (const std::string& name : {std::string(), std::string(64, 'x')})
    {
        DwgPagedWriter writer;
        writer.setSection(name, {1, 2, 3, 4});
        Bytes file;
        EXPECT_EQ(writer.write(file), Acad::eInvalidInput);
    }
}

// The objects' first page alone, in room for two: it gives one page's bytes
// and is told, and the rest of its room is zeros whatever the decompressor
// wrote past what it gave.
TEST_F(DwgPagedContainerFile, APageThatGivesLessThanItsRoomLeavesZerosBehindIt)
{
    PagedDrawing drawing = PagedDrawing::Split(file);
    std::uint8_t* objects = drawing.Description("AcDb:AcDbObjects");
    const std::uint32_t pages = DwgGet32(objects + 8);
    ASSERT_GT(pages, 1u);
    DwgPut32(objects + 8, 1);
    DwgPut32(objects + 0x0C, 0x7400 * 2);
    const std::size_t second = static_cast<std::size_t>(drawing.PageEntry("AcDb:AcDbObjects", 1) -
                                                        drawing.sectionMap.data());
    drawing.sectionMap.erase(drawing.sectionMap.begin() + static_cast<std::ptrdiff_t>(second),
                             drawing.sectionMap.begin() +
                                 static_cast<std::ptrdiff_t>(second + 0x10 * (pages - 1)));
    const Bytes damaged = drawing.Join();
    DwgPagedContainer container;
    ASSERT_EQ(container.open(View(damaged)), Acad::eOk);
    Bytes expected(kObjects.size(), 0);
    std::copy(kObjects.begin(), kObjects.begin() + 0x7400, expected.begin());
    EXPECT_EQ(Section(container, "AcDb:AcDbObjects"), expected);
    ASSERT_EQ(container.warnings().size(), 1u);
    EXPECT_NE(container.warnings().front().find("holds 29696 bytes of 59392"), std::string::npos)
        << container.warnings().front();
}

namespace
{
// Random bytes do not compress: their pages come to more than a section
// needs to be shared between threads.
const Bytes& LargeObjects()
{
    static const Bytes objects = []
    {
        std::mt19937 random(9);
        Bytes bytes(std::size_t{5} << 20);
        for (std::uint8_t& b : bytes)
            b = static_cast<std::uint8_t>(random());
        return bytes;
    }();
    return objects;
}

const Bytes& LargeObjectsFile()
{
    static const Bytes file = []
    {
        DwgPagedWriter writer;
        writer.setSection("AcDb:Header", kHeader);
        writer.setSection("AcDb:AcDbObjects", LargeObjects());
        Bytes bytes;
        EXPECT_EQ(writer.write(bytes), Acad::eOk);
        return bytes;
    }();
    return file;
}

struct SectionRead
{
    Acad::ErrorStatus status = Acad::eOk;
    Bytes bytes;
    std::vector<std::string> warnings;
};

SectionRead ReadObjects(const Bytes& file, bool concurrent)
{
    DwgPagedContainer container;
    container.setConcurrent(concurrent);
    SectionRead read;
    EXPECT_EQ(container.open(View(file)), Acad::eOk);
    DwgSectionBytes bytes;
    read.status = container.sectionBytes("AcDb:AcDbObjects", bytes);
    read.bytes.assign(bytes.begin(), bytes.end());
    read.warnings = container.warnings();
    return read;
}

// A byte changed in the page at this share of the section's pages (0 the
// first, 1 the last), at this offset from the page's start: below 0x20 its
// header, from there its data.
struct PageDamage
{
    double page;
    std::size_t at;
};

struct SharedPagesCase
{
    const char* name;
    std::vector<PageDamage> damage;
};

void PrintTo(const SharedPagesCase& c, std::ostream* os)
{
    *os << c.name;
}

class DwgPagedSharedPages : public testing::TestWithParam<SharedPagesCase>
{
};
} // namespace

// Whichever thread reads a damaged page, the section gives what it gives
// when its pages are read one after another: the same status, the same
// warnings in the same order, the same bytes.
TEST_P(DwgPagedSharedPages, ReadAsTheyReadOneAfterAnother)
{
    const Bytes& file = LargeObjectsFile();
    DwgPagedContainer reference;
    ASSERT_EQ(reference.open(View(file)), Acad::eOk);
    const DwgSectionDescription* objects = reference.section("AcDb:AcDbObjects");
    ASSERT_NE(objects, nullptr);
    ASSERT_GT(objects->pages.size(), 100u);
    Bytes damaged = file;
    for (const PageDamage& d : GetParam().damage)
    {
        const DwgSectionPage& page = objects->pages[static_cast<std::size_t>(
            d.page * static_cast<double>(objects->pages.size() - 1))];
        damaged[reference.pages().at(page.number).offset + d.at] ^= 0x5A;
    }
    const SectionRead serial = ReadObjects(damaged, false);
    const SectionRead shared = ReadObjects(damaged, true);
    EXPECT_EQ(shared.status, serial.status);
    EXPECT_EQ(shared.warnings, serial.warnings);
    EXPECT_TRUE(shared.bytes == serial.bytes);
    if (GetParam().damage.empty())
    {
        EXPECT_TRUE(shared.bytes == LargeObjects());
        EXPECT_TRUE(shared.warnings.empty());
    }
    else
        EXPECT_TRUE(serial.status != Acad::eOk || !serial.warnings.empty());
}

INSTANTIATE_TEST_SUITE_P(
    DwgPagedContainer, DwgPagedSharedPages,
    testing::Values(SharedPagesCase{"Sound", {}}, SharedPagesCase{"FirstPageHeader", {{0.0, 4}}},
                    SharedPagesCase{"MiddlePageFirstDataByte", {{0.5, 0x20}}},
                    SharedPagesCase{"MiddlePageLiteral", {{0.5, 0x20 + 0x1000}}},
                    SharedPagesCase{"LastPageHeader", {{1.0, 8}}},
                    SharedPagesCase{"LastPageLiteral", {{1.0, 0x20 + 0x100}}},
                    SharedPagesCase{"LiteralsAroundARefusedPage",
                                    {{0.1, 0x20 + 0x2000}, {0.6, 12}, {0.9, 0x20 + 0x2000}}},
                    SharedPagesCase{"LiteralsThenAPageThatDoesNotDecompress",
                                    {{0.3, 0x20 + 0x40}, {0.45, 0x20}, {0.7, 0x20}}}),
    [](const testing::TestParamInfo<SharedPagesCase>& info) { return info.param.name; });
