#include "acad/DwgDataStorage.h"

#include "acad/AcisSabText.h"
#include "acad/DwgLittleEndian.h"
#include "acad/DwgReadError.h"

#include <algorithm>

namespace
{
// Every file segment starts with a header of this size; a data segment's
// records stand behind their own headers at the alignment it gives.
constexpr std::size_t kSegmentHeader = 48;
constexpr std::size_t kObjectAlignmentAt = 36;
constexpr std::size_t kRecordHeader = 20;
// A record whose size is this refers to the pages of a blob.
constexpr std::uint32_t kBlobReference = 0xBB106BB1;

class Stream
{
public:
    Stream(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    // The bytes [at, at + count), which must lie in the stream.
    [[nodiscard]] const std::uint8_t* At(std::uint64_t at, std::uint64_t count) const
    {
        if (at > m_size || count > m_size - at)
            throw DwgReadError("data storage: an offset or size outside the section");
        return m_data + at;
    }
    [[nodiscard]] std::uint32_t U32(std::uint64_t at) const { return DwgGet32(At(at, 4)); }
    [[nodiscard]] std::uint64_t U64(std::uint64_t at) const { return DwgGet64(At(at, 8)); }
    [[nodiscard]] std::size_t size() const noexcept { return m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

struct Segment
{
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

class Reader
{
public:
    explicit Reader(const Stream& s) : m_s(s) {}

    std::vector<DataStorageShape> Read()
    {
        const std::uint64_t indexAt = m_s.U32(24);
        const std::uint32_t segments = m_s.U32(32);
        const std::uint32_t dataIndex = m_s.U32(40);
        (void)m_s.At(indexAt + kSegmentHeader, std::uint64_t(segments) * 12);
        m_segments.reserve(segments);
        for (std::uint32_t i = 0; i < segments; ++i)
        {
            const std::uint64_t at = indexAt + kSegmentHeader + 12 * std::uint64_t(i);
            m_segments.push_back({m_s.U64(at), m_s.U32(at + 8)});
        }

        const std::uint64_t entriesAt = SegmentAt(dataIndex).offset + kSegmentHeader;
        const std::uint32_t entries = m_s.U32(entriesAt);
        (void)m_s.At(entriesAt + 8, std::uint64_t(entries) * 12);
        std::vector<DataStorageShape> shapes;
        for (std::uint32_t i = 0; i < entries; ++i)
        {
            const std::uint64_t at = entriesAt + 8 + 12 * std::uint64_t(i);
            const std::uint32_t segment = m_s.U32(at);
            if (segment == 0)
                continue; // a stub
            DataStorageShape shape;
            if (Record(segment, m_s.U32(at + 4), shape))
                shapes.push_back(std::move(shape));
        }
        return shapes;
    }

private:
    const Segment& SegmentAt(std::uint32_t index) const
    {
        if (index >= m_segments.size())
            throw DwgReadError("data storage: a segment the index has not");
        const Segment& segment = m_segments[index];
        (void)m_s.At(segment.offset, std::max<std::uint64_t>(segment.size, kSegmentHeader));
        return segment;
    }

    // The record whose header stands at the local offset among the data
    // segment's record headers; true when it holds the modeller's data.
    bool Record(std::uint32_t index, std::uint32_t local, DataStorageShape& shape)
    {
        const Segment& segment = SegmentAt(index);
        const std::uint64_t header = segment.offset + kSegmentHeader + local;
        (void)m_s.At(header, kRecordHeader);
        shape.handle = m_s.U64(header + 8);
        const std::uint64_t dataStart =
            segment.offset + (std::uint64_t(m_s.U32(segment.offset + kObjectAlignmentAt)) << 4);
        const std::uint64_t at = dataStart + m_s.U32(header + 16);
        const std::uint64_t end = segment.offset + segment.size;
        if (at + 4 > end)
            throw DwgReadError("data storage: a record outside its segment");
        const std::uint32_t size = m_s.U32(at);
        if (size == kBlobReference)
            Blob(at + 4, end, shape.data);
        else
        {
            if (at + 4 + std::uint64_t(size) > end)
                throw DwgReadError("data storage: a record longer than its segment");
            Take(size);
            const auto* bytes = m_s.At(at + 4, size);
            shape.data.assign(reinterpret_cast<const char*>(bytes), size);
        }
        return AcisIsSab(shape.data);
    }

    // A blob's pages, each in a segment of its own, one after another.
    void Blob(std::uint64_t at, std::uint64_t end, std::string& data)
    {
        // Its size, its pages' count, sizes and two unknowns; then each page's
        // segment and size.
        constexpr std::uint64_t kBlobHeader = 32;
        if (at + kBlobHeader > end)
            throw DwgReadError("data storage: a blob reference outside its segment");
        const std::uint64_t total = m_s.U64(at);
        const std::uint32_t pages = m_s.U32(at + 8);
        if (total > m_s.size() || at + kBlobHeader + 8 * std::uint64_t(pages) > end)
            throw DwgReadError("data storage: a blob larger than the section");
        Take(total);
        data.reserve(static_cast<std::size_t>(total));
        for (std::uint32_t p = 0; p < pages; ++p)
        {
            const Segment& page = SegmentAt(m_s.U32(at + kBlobHeader + 8 * std::uint64_t(p)));
            // The blob's size, the page's place in it, its index and count,
            // its size, then its bytes.
            const std::uint64_t pageAt = page.offset + kSegmentHeader;
            const std::uint64_t pageSize = m_s.U64(pageAt + 24);
            const auto* bytes = m_s.At(pageAt + 32, pageSize);
            if (pageAt + 32 + pageSize > page.offset + page.size || data.size() + pageSize > total)
                throw DwgReadError("data storage: a blob page larger than its segment or blob");
            data.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(pageSize));
        }
        if (data.size() != total)
            throw DwgReadError("data storage: a blob shorter than its size");
    }

    // Counts the bytes of a record about to be copied: entries naming one
    // record again and again cannot copy more than the section holds.
    void Take(std::uint64_t size)
    {
        m_taken += size;
        if (m_taken > m_s.size())
            throw DwgReadError("data storage: records larger than the section");
    }

    const Stream& m_s;
    std::vector<Segment> m_segments;
    std::uint64_t m_taken = 0;
};
} // namespace

std::vector<DataStorageShape> DwgDataStorageShapes(const std::uint8_t* data, std::size_t size)
{
    const Stream stream(data, size);
    return Reader(stream).Read();
}
