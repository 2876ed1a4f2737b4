// A DWG file's data storage: the records of the modeller's data found
// through the segment and data indexes, in a data segment or the pages of a
// blob, and every offset, size and count outside the stream refused.

#include "acad/DwgDataStorage.h"
#include "acad/DwgReadError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr std::size_t kSegmentIndex = 0x100, kDataIndex = 0x300, kData = 0x400, kPage1 = 0x800,
                      kPage2 = 0x900, kEnd = 0xA00;
const std::string kShape = "ACIS BinaryFile and the rest of a shape's data";
const std::string kPicture = "\x89PNG a thumbnail";
const std::string kPageOne = "ASM BinaryFile4 the first page, ";
const std::string kPageTwo = "then the second";

// A data storage of one data segment with a shape's record, a picture's and
// a blob reference whose two pages hold another shape's data.
class Storage
{
public:
    Storage() : m_bytes(kEnd, 0x70)
    {
        Put32(0, 0x6472616A); // "jard"
        Put32(24, kSegmentIndex);
        Put32(32, 6); // segments
        Put32(40, 2); // the data index's segment
        const std::size_t segments[][2] = {
            {0, 0},         {kSegmentIndex, 0x100}, {kDataIndex, 0x100},
            {kData, 0x400}, {kPage1, 0x100},        {kPage2, 0x100}};
        for (std::size_t i = 0; i < 6; ++i)
        {
            Put64(kSegmentIndex + 48 + 12 * i, segments[i][0]);
            Put32(kSegmentIndex + 48 + 12 * i + 8, static_cast<std::uint32_t>(segments[i][1]));
        }
        // The data index: the shape, the picture, a stub, the blob.
        const std::uint32_t entries[][3] = {{3, 0, 0}, {3, 20, 0}, {0, 0, 0}, {3, 40, 5}};
        Put32(kDataIndex + 48, 4);
        for (std::size_t i = 0; i < 4; ++i)
            for (std::size_t j = 0; j < 3; ++j)
                Put32(kDataIndex + 56 + 12 * i + 4 * j, entries[i][j]);
        // The data segment: its records behind 10 << 4 bytes.
        Put32(kData + 36, 10);
        const std::uint64_t handles[] = {0xD65, 0x59, 0xD69};
        const std::uint32_t offsets[] = {0, 64, 128};
        for (std::size_t i = 0; i < 3; ++i)
        {
            const std::size_t header = kData + 48 + 20 * i;
            Put32(header, 20);
            Put32(header + 4, 1);
            Put64(header + 8, handles[i]);
            Put32(header + 16, offsets[i]);
        }
        Record(0, kShape);
        Record(64, kPicture);
        const std::size_t blob = kData + 160 + 128;
        Put32(blob, 0xBB106BB1);
        Put64(blob + 4, kPageOne.size() + kPageTwo.size());
        Put32(blob + 12, 2);
        Put32(blob + 36, 4);
        Put32(blob + 40, static_cast<std::uint32_t>(kPageOne.size()));
        Put32(blob + 44, 5);
        Put32(blob + 48, static_cast<std::uint32_t>(kPageTwo.size()));
        Page(kPage1, kPageOne);
        Page(kPage2, kPageTwo);
    }

    void Put32(std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    void Put64(std::size_t at, std::uint64_t v)
    {
        Put32(at, static_cast<std::uint32_t>(v));
        Put32(at + 4, static_cast<std::uint32_t>(v >> 32));
    }
    [[nodiscard]] std::vector<DataStorageShape> Shapes() const
    {
        return DwgDataStorageShapes(m_bytes.data(), m_bytes.size());
    }

private:
    void Record(std::uint32_t offset, const std::string& data)
    {
        Put32(kData + 160 + offset, static_cast<std::uint32_t>(data.size()));
        std::memcpy(&m_bytes[kData + 164 + offset], data.data(), data.size());
    }
    void Page(std::size_t at, const std::string& data)
    {
        Put64(at + 48 + 24, data.size());
        std::memcpy(&m_bytes[at + 48 + 32], data.data(), data.size());
    }

    std::vector<std::uint8_t> m_bytes;
};

void NameOneBlobSixteenTimes(Storage& s)
{
    const std::size_t blob = kData + 160 + 128;
    s.Put32(kDataIndex + 48, 16);
    for (std::size_t i = 0; i < 16; ++i)
    {
        s.Put32(kDataIndex + 56 + 12 * i, 3);
        s.Put32(kDataIndex + 60 + 12 * i, 40);
        s.Put32(kDataIndex + 64 + 12 * i, 5);
    }
    s.Put64(blob + 4, 0xC0);
    s.Put32(blob + 12, 1);
    s.Put32(blob + 36, 4);
    s.Put64(kPage1 + 48 + 24, 0xC0);
}
} // namespace

TEST(DwgDataStorage, FindsTheShapesOfTheDataSegmentAndOfBlobs)
{
    const std::vector<DataStorageShape> shapes = Storage().Shapes();
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].handle, 0xD65u);
    EXPECT_EQ(shapes[0].data, kShape);
    EXPECT_EQ(shapes[1].handle, 0xD69u);
    EXPECT_EQ(shapes[1].data, kPageOne + kPageTwo);
}

TEST(DwgDataStorage, RefusesWhatLiesOutsideTheStream)
{
    const std::size_t blob = kData + 160 + 128;
    const std::vector<std::pair<const char*, std::function<void(Storage&)>>> faults = {
        {"more segments than the stream holds", [](Storage& s) { s.Put32(32, 0x10000000); }},
        {"a data index the segments have not", [](Storage& s) { s.Put32(40, 99); }},
        {"a segment past the end", [](Storage& s) { s.Put64(kSegmentIndex + 48 + 36, kEnd); }},
        {"more data index entries than it holds",
         [](Storage& s) { s.Put32(kDataIndex + 48, 0x40000000); }},
        {"a record header past the segment",
         [](Storage& s) { s.Put32(kDataIndex + 56 + 4, 0xFFFFFF00); }},
        {"a record's data past its segment",
         [](Storage& s) { s.Put32(kData + 48 + 16, 0x7FFFFFF0); }},
        {"a record longer than its segment", [](Storage& s) { s.Put32(kData + 160, 0x3FF); }},
        {"a blob larger than the section", [](Storage& s) { s.Put64(blob + 4, 1u << 30); }},
        {"a blob's page larger than its segment",
         [](Storage& s) { s.Put64(kPage1 + 48 + 24, 0x1000); }},
        {"a blob's page in a segment the index has not",
         [](Storage& s) { s.Put32(blob + 36, 77); }},
        {"a blob shorter than its size",
         [](Storage& s) { s.Put64(blob + 4, kPageOne.size() + kPageTwo.size() + 1); }},
        // Sixteen entries naming one blob of 192 bytes, more than the
        // section's 2,560, whether the blob holds a shape or not.
        {"one record named past the section's size",
         [](Storage& s) { NameOneBlobSixteenTimes(s); }},
        {"one record of no shape named past the section's size",
         [](Storage& s)
         {
             NameOneBlobSixteenTimes(s);
             s.Put32(kPage1 + 48 + 32, 0x58585858);
         }},
    };
    for (const auto& [what, fault] : faults)
    {
        Storage s;
        fault(s);
        EXPECT_THROW((void)s.Shapes(), DwgReadError) << what;
    }
}
