#include "acad/DwgPagedContainer.h"
#include "acad/DwgPagedWriter.h"
#include "acad/DxfFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

const Bytes kHeaderSentinel{0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9,
                            0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};
const Bytes kClassesSentinel{0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5,
                             0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};

bool StartsWith(const Bytes& bytes, const Bytes& prefix)
{
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// The object map's two integer codes, read byte-wise: a modular char (7
// bits a byte, high bit for more; signed by bit 6 of its last byte) and a
// modular short (15 bits per little-endian pair, bit 15 for more).
class MapReader
{
public:
    MapReader(const Bytes& bytes, std::size_t at, std::size_t end)
        : m_bytes(bytes), m_at(at), m_end(end)
    {
    }

    [[nodiscard]] bool Done() const { return m_at >= m_end; }
    [[nodiscard]] bool Failed() const { return m_failed; }

    std::int64_t ModularChar(bool isSigned)
    {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 63; shift += 7)
        {
            if (m_at >= m_end)
                break;
            const std::uint8_t byte = m_bytes[m_at++];
            if ((byte & 0x80) == 0)
            {
                if (isSigned && (byte & 0x40))
                    return -static_cast<std::int64_t>(value |
                                                      (std::uint64_t{byte & 0x3Fu} << shift));
                return static_cast<std::int64_t>(value | (std::uint64_t{byte} << shift));
            }
            value |= std::uint64_t{byte & 0x7Fu} << shift;
        }
        m_failed = true;
        return 0;
    }

private:
    const Bytes& m_bytes;
    std::size_t m_at;
    std::size_t m_end;
    bool m_failed = false;
};

std::uint32_t ModularShortAt(const Bytes& bytes, std::size_t at, bool& ok)
{
    std::uint32_t value = 0;
    for (int shift = 0; shift < 30 && at + 1 < bytes.size(); shift += 15, at += 2)
    {
        const std::uint32_t unit = bytes[at] | (bytes[at + 1] << 8);
        value |= (unit & 0x7FFF) << shift;
        if ((unit & 0x8000) == 0)
        {
            ok = true;
            return value;
        }
    }
    ok = false;
    return 0;
}

struct MapEntry
{
    std::uint64_t handle;
    std::int64_t offset;
};

// The object map: chunks of a big-endian size (counting its own two bytes),
// handle and offset deltas, a CRC; a chunk of size 2 ends it. Each chunk's
// deltas start again from handle 0 at offset 0.
std::vector<MapEntry> ObjectMap(const Bytes& handles, std::string& fault)
{
    std::vector<MapEntry> entries;
    std::size_t at = 0;
    for (;;)
    {
        if (at + 2 > handles.size())
        {
            fault = "the map ends inside a chunk's size";
            return entries;
        }
        const std::size_t size = (handles[at] << 8) | handles[at + 1];
        if (size == 2)
            return entries;
        if (size < 2 || at + size + 2 > handles.size())
        {
            fault = "a chunk of size " + std::to_string(size) + " at " + std::to_string(at);
            return entries;
        }
        MapReader reader(handles, at + 2, at + size);
        std::uint64_t handle = 0;
        std::int64_t offset = 0;
        while (!reader.Done())
        {
            handle += static_cast<std::uint64_t>(reader.ModularChar(false));
            offset += reader.ModularChar(true);
            if (reader.Failed())
            {
                fault = "a pair cut short in the chunk at " + std::to_string(at);
                return entries;
            }
            entries.push_back({handle, offset});
        }
        at += size + 2;
    }
}

std::vector<std::string> PagedSamples()
{
    std::vector<std::string> paths;
    const std::string folder = KST_ACAD_SAMPLES;
    if (folder.empty())
        return paths;
    for (const char* name : {"sample_AC1018.dwg", "sample_AC1027.dwg", "sample_AC1032.dwg"})
        paths.push_back(folder + "/" + name);
    return paths;
}

Bytes Section(DwgPagedContainer& container, const std::string& name)
{
    DwgSectionBytes bytes;
    EXPECT_EQ(container.sectionBytes(name, bytes), Acad::eOk) << name;
    return {bytes.begin(), bytes.end()};
}
} // namespace

TEST(DwgPagedSamples, EverySectionDecompressesToItsSizeWithEveryChecksumMatching)
{
    const std::vector<std::string> samples = PagedSamples();
    if (samples.empty())
        GTEST_SKIP() << "the drawing program's samples are not there";
    for (const std::string& path : samples)
    {
        SCOPED_TRACE(path);
        std::string file;
        ASSERT_EQ(ReadWholeFile(path.c_str(), file), Acad::eOk);
        DwgPagedContainer container;
        ASSERT_EQ(container.open(file), Acad::eOk);
        std::size_t named = 0;
        for (const DwgSectionDescription& s : container.sections())
        {
            const Bytes bytes = Section(container, s.name);
            EXPECT_EQ(bytes.size(), s.size) << s.name;
            named += s.name.empty() ? 0 : 1;
        }
        EXPECT_GE(named, 12u);
        for (const char* name :
             {"AcDb:Header", "AcDb:Classes", "AcDb:Handles", "AcDb:AcDbObjects", "AcDb:Preview",
              "AcDb:SummaryInfo", "AcDb:AppInfo", "AcDb:ObjFreeSpace", "AcDb:Template",
              "AcDb:AuxHeader", "AcDb:RevHistory"})
            EXPECT_NE(container.section(name), nullptr) << name;
        if (container.version() >= AcDb::kDHL_1027)
            EXPECT_NE(container.section("AcDb:AcDsPrototype_1b"), nullptr);
        for (const std::string& warning : container.warnings())
            ADD_FAILURE() << warning;
    }
}

TEST(DwgPagedSamples, SectionsHoldWhatTheirKindsHold)
{
    const std::vector<std::string> samples = PagedSamples();
    if (samples.empty())
        GTEST_SKIP() << "the drawing program's samples are not there";
    for (const std::string& path : samples)
    {
        SCOPED_TRACE(path);
        std::string file;
        ASSERT_EQ(ReadWholeFile(path.c_str(), file), Acad::eOk);
        DwgPagedContainer container;
        ASSERT_EQ(container.open(file), Acad::eOk);
        EXPECT_TRUE(StartsWith(Section(container, "AcDb:Header"), kHeaderSentinel));
        EXPECT_TRUE(StartsWith(Section(container, "AcDb:Classes"), kClassesSentinel));

        const Bytes objects = Section(container, "AcDb:AcDbObjects");
        ASSERT_GE(objects.size(), 4u);
        EXPECT_EQ(objects[0] | (objects[1] << 8) | (objects[2] << 16) | (objects[3] << 24), 0x0DCA);

        std::string fault;
        const std::vector<MapEntry> map = ObjectMap(Section(container, "AcDb:Handles"), fault);
        EXPECT_EQ(fault, "");
        EXPECT_GT(map.size(), 500u);
        std::uint64_t previous = 0;
        for (const MapEntry& entry : map)
        {
            SCOPED_TRACE("handle " + std::to_string(entry.handle));
            ASSERT_GT(entry.handle, previous);
            previous = entry.handle;
            ASSERT_GE(entry.offset, 4);
            ASSERT_LT(static_cast<std::uint64_t>(entry.offset), objects.size());
            bool ok = false;
            const std::uint32_t size =
                ModularShortAt(objects, static_cast<std::size_t>(entry.offset), ok);
            ASSERT_TRUE(ok);
            ASSERT_GT(size, 0u);
            ASSERT_LE(entry.offset + size, objects.size());
        }
    }
}

TEST(DwgPagedSamples, TheWriterRebuildsTheR2004SampleSectionForSection)
{
    const std::vector<std::string> samples = PagedSamples();
    if (samples.empty())
        GTEST_SKIP() << "the drawing program's samples are not there";
    std::string file;
    ASSERT_EQ(ReadWholeFile(samples.front().c_str(), file), Acad::eOk);
    DwgPagedContainer original;
    ASSERT_EQ(original.open(file), Acad::eOk);
    DwgPagedWriter writer;
    std::vector<std::pair<std::string, Bytes>> sections;
    for (const DwgSectionDescription& s : original.sections())
        if (!s.name.empty())
        {
            sections.emplace_back(s.name, Section(original, s.name));
            writer.setSection(s.name, sections.back().second);
        }
    Bytes written;
    ASSERT_EQ(writer.write(written), Acad::eOk);
    // AutoCAD's own compression of the same sections is the yardstick.
    EXPECT_LT(written.size(), file.size() * 11 / 10);

    DwgPagedContainer reread;
    ASSERT_EQ(reread.open({reinterpret_cast<const char*>(written.data()), written.size()}),
              Acad::eOk);
    for (const auto& [name, bytes] : sections)
        EXPECT_EQ(Section(reread, name), bytes) << name;
    EXPECT_TRUE(reread.warnings().empty());
}

TEST(DwgPagedSamples, TheR2007SampleIsAnotherContainer)
{
    const std::vector<std::string> samples = PagedSamples();
    if (samples.empty())
        GTEST_SKIP() << "the drawing program's samples are not there";
    std::string file;
    ASSERT_EQ(ReadWholeFile((std::string(KST_ACAD_SAMPLES) + "/sample_AC1021.dwg").c_str(), file),
              Acad::eOk);
    DwgPagedContainer container;
    EXPECT_EQ(container.open(file), Acad::eDwgNotSupported);
}
