// DwgFileR18 on damaged sections: the sections of the shared samples, spoiled
// one at a time and written back into a paged container, are refused or read
// without what is damaged, never read outside the section.
#include "acad/DwgFileR18.h"
#include "acad/DwgBitWriter.h"
#include "acad/DwgCrc.h"
#include "acad/DwgLittleEndian.h"
#include "acad/DwgPagedContainer.h"
#include "acad/DwgPagedWriter.h"
#include "acad/DxfFile.h"
#include "tests/acad/DwgSampleDxf.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
using Sections = std::map<std::string, std::vector<std::uint8_t>>;

// The named sections of a sample and a paged file written from them,
// marked as the sample's release and maintenance version.
class DamagedSections
{
public:
    explicit DamagedSections(const char* sample)
    {
        std::string bytes;
        if (SamplePath(sample).empty() || ReadWholeFile(SamplePath(sample).c_str(), bytes))
            return;
        m_original.assign(bytes.begin(), bytes.end());
        DwgPagedContainer container;
        if (container.open(bytes) != Acad::eOk)
            return;
        for (const auto& d : container.sections())
        {
            DwgSectionBytes section;
            if (!d.name.empty() && container.sectionBytes(d.name, section) == Acad::eOk)
                m_sections[d.name].assign(section.begin(), section.end());
        }
    }
    [[nodiscard]] bool empty() const { return m_sections.empty(); }
    Sections& sections() { return m_sections; }

    std::vector<std::uint8_t> file(const Sections& sections) const
    {
        DwgPagedWriter writer;
        for (const auto& [name, bytes] : sections)
            writer.setSection(name, bytes);
        std::vector<std::uint8_t> out;
        EXPECT_EQ(writer.write(out), Acad::eOk);
        // The release, maintenance version and code page as the sample's.
        std::copy(m_original.begin(), m_original.begin() + 6, out.begin());
        out[11] = m_original[11];
        out[0x13] = m_original[0x13];
        out[0x14] = m_original[0x14];
        return out;
    }

private:
    std::vector<std::uint8_t> m_original;
    Sections m_sections;
};

struct Damage
{
    const char* what;
    std::function<void(Sections&)> spoil;
    Acad::ErrorStatus expected;
};

void Put32(std::vector<std::uint8_t>& s, std::size_t at, std::uint32_t v)
{
    ASSERT_GE(s.size(), at + 4);
    DwgPut32(s.data() + at, v);
}

// The map's second entry repeats the first's handle (a handle step of 0).
void MapRepeatsAHandle(Sections& s)
{
    auto& map = s["AcDb:Handles"];
    // Length (2 bytes), then the first entry's handle and location steps,
    // one byte each in the samples, then the second's handle step.
    ASSERT_GE(map.size(), 8u);
    ASSERT_EQ(map[4], 0x01);
    map[4] = 0x00;
}

void CheckRead(const DamagedSections& source, const Damage& d, const Sections& spoiled)
{
    SCOPED_TRACE(d.what);
    const std::vector<std::uint8_t> file = source.file(spoiled);
    DwgFileR18 read;
    EXPECT_EQ(read.read(file.data(), file.size()), d.expected);
    if (d.expected != Acad::eOk && d.expected != Acad::eDwgObjectImproperlyRead)
    {
        EXPECT_TRUE(read.objects().empty());
        EXPECT_TRUE(read.header().variables().empty());
        return;
    }
    // What is kept lies inside the objects section, streams in order.
    for (std::size_t i = 0; i < read.objects().size(); ++i)
    {
        const DwgObjectLocation& o = read.objects()[i];
        ASSERT_LE(o.dataOffset + o.size + 2, read.objectsSection().size());
        const DwgObjectStreamBounds& b = read.bounds(i);
        ASSERT_LE(b.dataEnd, b.stringBegin);
        ASSERT_LE(b.stringBegin, b.stringEnd);
        ASSERT_LE(b.stringEnd, b.handleBegin);
        ASSERT_LE(b.handleBegin, b.handleEnd);
        ASSERT_EQ(b.handleEnd, o.size * 8ull);
    }
}

const Damage kDamages[] = {
    {"the header's size past its section",
     [](Sections& s) { Put32(s["AcDb:Header"], 16, 0x7FFFFFF0); }, Acad::eBadDwgHeader},
    {"the header cut short", [](Sections& s) { s["AcDb:Header"].resize(60); }, Acad::eBadDwgHeader},
    {"no header", [](Sections& s) { s.erase("AcDb:Header"); }, Acad::eBadDwgHeader},
    {"the classes' size past their section",
     [](Sections& s) { Put32(s["AcDb:Classes"], 16, 0xFFFFFFFF); }, Acad::eBadDwgHeader},
    {"the map's first length past the map",
     [](Sections& s)
     {
         auto& map = s["AcDb:Handles"];
         map[0] = 0x7F;
         map[1] = 0xFF;
     },
     Acad::eBadDwgHeader},
    {"the map without its closing section", [](Sections& s) { s["AcDb:Handles"].resize(100); },
     Acad::eBadDwgHeader},
    {"a handle repeated", &MapRepeatsAHandle, Acad::eDwgObjectImproperlyRead},
    {"the objects cut to a tenth",
     [](Sections& s)
     {
         auto& objects = s["AcDb:AcDbObjects"];
         objects.resize(objects.size() / 10);
     },
     Acad::eDwgObjectImproperlyRead},
    {"every object's size huge",
     [](Sections& s)
     {
         // Each object's MS starts where the map says; spoil the bytes of
         // every sixteenth byte of the section instead: some sizes and
         // stream sizes become huge.
         auto& objects = s["AcDb:AcDbObjects"];
         for (std::size_t i = 4; i < objects.size(); i += 16)
             objects[i] = 0xFF;
     },
     Acad::eDwgObjectImproperlyRead},
};

TEST(DwgFileR18Damage, SpoiledSectionsAreRefusedOrLeftOut)
{
    for (const char* sample : {"sample_AC1018.dwg", "sample_AC1027.dwg"})
    {
        SCOPED_TRACE(sample);
        DamagedSections source(sample);
        if (source.empty())
            GTEST_SKIP() << "the shared test data's drawings are not here";
        {
            // Written back unspoiled, it reads whole.
            const std::vector<std::uint8_t> file = source.file(source.sections());
            DwgFileR18 read;
            ASSERT_EQ(read.read(file.data(), file.size()), Acad::eOk);
            EXPECT_FALSE(read.objects().empty());
        }
        for (const Damage& d : kDamages)
        {
            Sections spoiled = source.sections();
            d.spoil(spoiled);
            CheckRead(source, d, spoiled);
        }
    }
}

TEST(DwgFileR18Damage, OtherReleasesAndNoBytesAreRefused)
{
    DwgFileR18 read;
    EXPECT_EQ(read.read(nullptr, 0), Acad::eBadDwgHeader);
    std::vector<std::uint8_t> r2000(0x100, 0);
    std::copy_n("AC1015", 6, r2000.begin());
    EXPECT_EQ(read.read(r2000.data(), r2000.size()), Acad::eDwgNotSupported);
    std::vector<std::uint8_t> junk(0x100, 0x5A);
    EXPECT_EQ(read.read(junk.data(), junk.size()), Acad::eBadDwgHeader);
}

// One object of release 2010 on as the format lays it out: MS size, MC bits
// of handles, then the data with the type, the handle, a BS, the string
// stream, its size (in one RS, or with the 0x8000 bit in two) and the flag,
// and the handle stream.
struct ObjectLayout
{
    bool highSizeForm = false;
    std::int32_t sizeDelta = 0; // added to the string stream's size as stored
};

struct WrittenObject
{
    std::vector<std::uint8_t> bytes; // MS, MC, data and CRC
    DwgObjectStreamBounds bounds;
};

WrittenObject WriteObject(const ObjectLayout& layout)
{
    DwgBitWriter data(AcDb::kDHL_1027);
    data.BB(0);
    data.RC(42); // a dictionary
    data.H(0, 0x10);
    data.BS(7);
    WrittenObject out;
    out.bounds.dataEnd = out.bounds.stringBegin = data.bitPosition();
    data.TU("abc");
    out.bounds.stringEnd = data.bitPosition();
    const auto size = static_cast<std::uint32_t>(out.bounds.stringEnd - out.bounds.stringBegin +
                                                 layout.sizeDelta);
    if (layout.highSizeForm)
    {
        data.RS(static_cast<std::int16_t>(size >> 15));
        data.RS(static_cast<std::int16_t>(0x8000 | (size & 0x7FFF)));
    }
    else
        data.RS(static_cast<std::int16_t>(size));
    data.B(true);
    out.bounds.handleBegin = data.bitPosition();
    data.H(4, 0x20);
    data.alignToByte();
    out.bounds.handleEnd = data.bitPosition();

    DwgBitWriter object(AcDb::kDHL_1027);
    object.MS(static_cast<std::uint32_t>(data.bytes().size()));
    object.UMC(out.bounds.handleEnd - out.bounds.handleBegin);
    object.bytes(data.bytes().data(), data.bytes().size());
    object.writeCRC8(0xC0C1, 0);
    out.bytes = object.bytes();
    return out;
}

// A map of one object at `offset`, then the closing empty section.
std::vector<std::uint8_t> MapOf(std::uint64_t handle, std::uint64_t offset)
{
    DwgBitWriter entries(AcDb::kDHL_1027);
    entries.RS(0); // the length, set below
    entries.UMC(handle);
    entries.MC(static_cast<std::int64_t>(offset));
    std::vector<std::uint8_t> map = entries.bytes();
    const auto length = static_cast<std::uint16_t>(map.size());
    map[0] = static_cast<std::uint8_t>(length >> 8);
    map[1] = static_cast<std::uint8_t>(length);
    // Each section's CRC follows it, most significant byte first.
    auto sealed = [](std::vector<std::uint8_t> section)
    {
        const std::uint16_t crc = DwgCrc8(0xC0C1, section.data(), section.size());
        section.push_back(static_cast<std::uint8_t>(crc >> 8));
        section.push_back(static_cast<std::uint8_t>(crc));
        return section;
    };
    map = sealed(std::move(map));
    const std::vector<std::uint8_t> closing = sealed({0x00, 0x02});
    map.insert(map.end(), closing.begin(), closing.end());
    return map;
}

TEST(DwgFileR18Streams, AnObjectsStringAndHandleStreamsAreFoundFromItsEnd)
{
    DamagedSections source("sample_AC1027.dwg");
    if (source.empty())
        GTEST_SKIP() << "the shared test data's drawings are not here";
    const struct
    {
        const char* what;
        ObjectLayout layout;
        bool kept;
    } cases[] = {
        {"a size in one short", {false, 0}, true},
        {"a size with its high part", {true, 0}, true},
        {"a size past the object's data", {false, 4000}, false},
        {"a high part past the object's data", {true, 1 << 16}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const WrittenObject written = WriteObject(c.layout);
        Sections sections = source.sections();
        std::vector<std::uint8_t> objects = {0xCA, 0x0D, 0x00, 0x00};
        objects.insert(objects.end(), written.bytes.begin(), written.bytes.end());
        sections["AcDb:AcDbObjects"] = objects;
        sections["AcDb:Handles"] = MapOf(0x10, 4);
        const std::vector<std::uint8_t> file = source.file(sections);
        DwgFileR18 read;
        ASSERT_EQ(read.read(file.data(), file.size()),
                  c.kept ? Acad::eOk : Acad::eDwgObjectImproperlyRead);
        if (!c.kept)
        {
            EXPECT_TRUE(read.objects().empty());
            continue;
        }
        ASSERT_EQ(read.objects().size(), 1u);
        EXPECT_EQ(read.objects()[0].handle, 0x10u);
        EXPECT_EQ(read.objects()[0].type, 42);
        const DwgObjectStreamBounds& b = read.bounds(0);
        EXPECT_EQ(b.dataEnd, written.bounds.dataEnd);
        EXPECT_EQ(b.stringBegin, written.bounds.stringBegin);
        EXPECT_EQ(b.stringEnd, written.bounds.stringEnd);
        EXPECT_EQ(b.handleBegin, written.bounds.handleBegin);
        EXPECT_EQ(b.handleEnd, written.bounds.handleEnd);
        DwgObjectStreams streams = read.objectStreams(0);
        EXPECT_EQ(streams.data.BB(), 0);
        EXPECT_EQ(streams.data.RC(), 42);
        EXPECT_EQ(streams.data.H().value, 0x10u);
        EXPECT_EQ(streams.data.BS(), 7);
        EXPECT_EQ(streams.data.bitsLeft(), 0u);
        EXPECT_EQ(streams.strings.TU(), "abc");
        EXPECT_EQ(streams.strings.bitsLeft(), 0u);
        EXPECT_EQ(streams.handles.H(), (DwgHandleRef{4, 0x20}));
    }
}
} // namespace
