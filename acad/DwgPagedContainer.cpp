#include "acad/DwgPagedContainer.h"

#include "acad/DwgChecksums.h"
#include "acad/DwgLittleEndian.h"
#include "acad/DwgLz77Decompress.h"
#include "acad/DwgPagedPageHeaders.h"
#include "acad/DwgParallelPages.h"
#include "log/ErrorLog.h"

#include <algorithm>
#include <set>

namespace
{
// What the sections may claim in all: this much per byte of the file, and a
// fixed allowance for small files. A page compresses at best about 255 to 1;
// drawings come to a few to one.
constexpr std::uint64_t kExpansionPerFileByte = 32;
constexpr std::uint64_t kExpansionAllowance = std::uint64_t{16} << 20;

constexpr std::size_t kPageMapEntrySize = 8;
constexpr std::size_t kPageMapGapExtra = 16;
constexpr std::size_t kSectionMapHeaderSize = 0x14;
constexpr std::size_t kSectionDescriptionSize = 0x60;
constexpr std::size_t kSectionNameSize = 0x40;
constexpr std::size_t kSectionPageEntrySize = 0x10;
constexpr std::uint32_t kNotCompressed = 1;
constexpr std::uint32_t kCompressed = 2;
constexpr std::uint32_t kEncrypted = 1;

[[nodiscard]] std::string Hex(std::uint64_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    do
    {
        text.insert(text.begin(), digits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    return "0x" + text;
}

[[nodiscard]] bool IsPagedRelease(AcDb::AcDbDwgVersion version)
{
    return version == AcDb::kDHL_1018 || version == AcDb::kDHL_1024 || version == AcDb::kDHL_1027 ||
           version == AcDb::kDHL_1032;
}
} // namespace

Acad::ErrorStatus DwgPagedContainer::open(std::string_view fileBytes)
{
    m_file = {reinterpret_cast<const std::uint8_t*>(fileBytes.data()), fileBytes.size()};
    m_version = AcDb::kDHL_Unknown;
    m_header = DwgPagedFileHeader{};
    m_pages.clear();
    m_sections.clear();
    m_warnings.clear();
    if (Acad::ErrorStatus status = readHeader(); status != Acad::eOk)
        return status;
    if (Acad::ErrorStatus status = readPageMap(); status != Acad::eOk)
        return status;
    return readSectionMap();
}

const DwgSectionDescription* DwgPagedContainer::section(std::string_view name) const
{
    for (const DwgSectionDescription& s : m_sections)
        if (s.name == name)
            return &s;
    return nullptr;
}

void DwgPagedContainer::warn(std::string message)
{
    (void)CErrorLog::GetInstance().LogError(CString("DWG: " + message));
    m_warnings.push_back(std::move(message));
}

Acad::ErrorStatus DwgPagedContainer::readHeader()
{
    if (m_file.size() < 6)
        return Acad::eDwgNotSupported;
    const std::string name(reinterpret_cast<const char*>(m_file.data()), 6);
    const AcDb::AcDbDwgVersion version = AcDbDwgVersionFromName(name.c_str());
    if (!IsPagedRelease(version))
        return Acad::eDwgNotSupported;
    if (Acad::ErrorStatus status = ReadDwgPagedPlainHeader(m_file.data(), m_file.size(), m_header);
        status != Acad::eOk)
        return status;
    bool crcMatches = false;
    Acad::ErrorStatus status =
        DecodeDwgEncryptedHeader(m_file.data() + kDwgEncryptedHeaderOffset, m_header, crcMatches);
    if (status != Acad::eOk || !crcMatches)
    {
        // The file ends with a copy of the encrypted header: when the first
        // is damaged and the copy is sound, the copy is the header.
        DwgPagedFileHeader copy = m_header;
        bool copyMatches = false;
        const bool copyReads =
            m_file.size() >= kDwgPagedHeaderSize + kDwgEncryptedHeaderSize &&
            DecodeDwgEncryptedHeader(m_file.data() + m_file.size() - kDwgEncryptedHeaderSize, copy,
                                     copyMatches) == Acad::eOk;
        if (copyReads && copyMatches)
        {
            warn("the file header's CRC does not match; its copy at the end is read");
            m_header = copy;
            status = Acad::eOk;
        }
        else if (status == Acad::eOk)
            warn("the file header's CRC does not match");
    }
    if (status != Acad::eOk)
        return status;
    m_version = version;
    return Acad::eOk;
}

Acad::ErrorStatus DwgPagedContainer::readSystemPage(std::uint64_t offset, std::uint32_t type,
                                                    std::vector<std::uint8_t>& data)
{
    const std::uint64_t size = m_file.size();
    if (offset < kDwgPagedHeaderSize || offset > size || size - offset < kDwgSystemPageHeaderSize)
        return Acad::eDwgNeedsRecovery;
    const std::uint8_t* page = m_file.data() + offset;
    const DwgSystemPageHeader header = DecodeDwgSystemPageHeader(page);
    if (header.type != type || header.compressionType != kDwgCompressionType ||
        header.compressedSize > size - offset - kDwgSystemPageHeaderSize)
        return Acad::eDwgNeedsRecovery;
    const std::uint8_t* compressed = page + kDwgSystemPageHeaderSize;
    if (DwgSystemPageChecksum(header, compressed) != header.checksum)
        warn("the checksum of the system page at " + Hex(offset) + " does not match");
    // A map is a small fraction of the file it describes.
    if (header.decompressedSize > size)
        return Acad::eDwgNeedsRecovery;
    if (DwgLz77Decompress(compressed, header.compressedSize, header.decompressedSize, data) !=
        Acad::eOk)
        return Acad::eDwgNeedsRecovery;
    if (data.size() != header.decompressedSize)
        return Acad::eDwgNeedsRecovery;
    return Acad::eOk;
}

Acad::ErrorStatus DwgPagedContainer::readPageMap()
{
    std::vector<std::uint8_t> map;
    if (Acad::ErrorStatus status = readSystemPage(m_header.pageMapOffset, kDwgPageMapType, map);
        status != Acad::eOk)
        return status;
    // Pages follow each other from the end of the file header; a negative
    // number is a gap, which takes its place in the file as well.
    std::uint64_t address = kDwgPagedHeaderSize;
    std::size_t at = 0;
    while (map.size() - at >= kPageMapEntrySize)
    {
        const auto number = static_cast<std::int32_t>(DwgGet32(map.data() + at));
        const std::uint32_t pageSize = DwgGet32(map.data() + at + 4);
        at += kPageMapEntrySize;
        if (number < 0)
        {
            if (map.size() - at < kPageMapGapExtra)
                return Acad::eDwgNeedsRecovery;
            at += kPageMapGapExtra;
        }
        else if (number == 0 || !m_pages
                                     .emplace(static_cast<std::uint32_t>(number),
                                              DwgPageLocation{address, pageSize})
                                     .second)
            return Acad::eDwgNeedsRecovery;
        address += pageSize;
    }
    const auto own = m_pages.find(m_header.pageMapId);
    if (own == m_pages.end() || own->second.offset != m_header.pageMapOffset)
        warn("the page map does not list itself where the file header says it is");
    return Acad::eOk;
}

Acad::ErrorStatus DwgPagedContainer::readSectionMap()
{
    const auto mapPage = m_pages.find(m_header.sectionMapId);
    if (mapPage == m_pages.end())
        return Acad::eDwgNeedsRecovery;
    std::vector<std::uint8_t> map;
    if (Acad::ErrorStatus status = readSystemPage(mapPage->second.offset, kDwgSectionMapType, map);
        status != Acad::eOk)
        return status;
    if (map.size() < kSectionMapHeaderSize)
        return Acad::eDwgNeedsRecovery;
    const std::uint32_t count = DwgGet32(map.data());
    std::size_t at = kSectionMapHeaderSize;
    if (count > (map.size() - at) / kSectionDescriptionSize)
        return Acad::eDwgNeedsRecovery;

    const std::uint64_t fileSize = m_file.size();
    const std::uint64_t bound = kExpansionPerFileByte * fileSize + kExpansionAllowance;
    std::uint64_t claimed = 0;
    // The maps' own pages hold no section.
    std::set<std::uint32_t> used{m_header.sectionMapId, m_header.pageMapId};
    std::set<std::uint32_t> ids;
    std::set<std::string> names;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (map.size() - at < kSectionDescriptionSize)
            return Acad::eDwgNeedsRecovery;
        const std::uint8_t* d = map.data() + at;
        DwgSectionDescription section;
        section.size = DwgGet64(d);
        const std::uint32_t pageCount = DwgGet32(d + 0x08);
        section.maxPageSize = DwgGet32(d + 0x0C);
        const std::uint32_t compression = DwgGet32(d + 0x14);
        section.id = DwgGet32(d + 0x18);
        section.encrypted = DwgGet32(d + 0x1C);
        const char* name = reinterpret_cast<const char*>(d + 0x20);
        section.name.assign(name, std::find(name, name + kSectionNameSize, '\0'));
        at += kSectionDescriptionSize;

        if (compression != kNotCompressed && compression != kCompressed)
            return Acad::eDwgNeedsRecovery;
        section.compressed = compression == kCompressed;
        if (!ids.insert(section.id).second || !names.insert(section.name).second)
            return Acad::eDwgNeedsRecovery;
        if (section.size > bound - claimed)
            return Acad::eDwgNeedsRecovery;
        claimed += section.size;
        if (pageCount > (map.size() - at) / kSectionPageEntrySize)
            return Acad::eDwgNeedsRecovery;
        if (pageCount != 0 && section.maxPageSize == 0)
            return Acad::eDwgNeedsRecovery;

        std::uint64_t filled = 0;
        for (std::uint32_t p = 0; p < pageCount; ++p)
        {
            const std::uint8_t* e = map.data() + at;
            at += kSectionPageEntrySize;
            DwgSectionPage page{DwgGet32(e), DwgGet32(e + 4), DwgGet64(e + 8)};
            const auto location = m_pages.find(page.number);
            if (location == m_pages.end() || !used.insert(page.number).second)
                return Acad::eDwgNeedsRecovery;
            // The page's header and data lie in the file and in its own place.
            const DwgPageLocation& where = location->second;
            const std::uint64_t extent = std::uint64_t{kDwgDataPageHeaderSize} + page.dataSize;
            if (where.offset > fileSize || extent > fileSize - where.offset || extent > where.size)
                return Acad::eDwgNeedsRecovery;
            // Pages come in order; a later start leaves zero pages between.
            if (page.startOffset < filled || page.startOffset >= section.size)
                return Acad::eDwgNeedsRecovery;
            filled = page.startOffset +
                     std::min<std::uint64_t>(section.maxPageSize, section.size - page.startOffset);
            section.pages.push_back(page);
        }
        m_sections.push_back(std::move(section));
    }
    return Acad::eOk;
}

DwgPagedContainer::DataPageResult
DwgPagedContainer::decodeDataPage(const DwgSectionDescription& section, const DwgSectionPage& page,
                                  std::span<std::uint8_t> data) const noexcept
{
    DataPageResult result;
    // The section map has placed the page inside the file.
    const DwgPageLocation& where = m_pages.find(page.number)->second;
    const std::uint8_t* bytes = m_file.data() + where.offset;
    const DwgDataPageHeader header = DecodeDwgDataPageHeader(bytes, where.offset);
    if (header.type != kDwgDataPageType || header.sectionId != section.id ||
        header.compressedSize != page.dataSize || header.startOffset != page.startOffset)
        return result;
    result.headerMatches = true;
    const std::uint8_t* compressed = bytes + kDwgDataPageHeaderSize;
    result.dataChecksumMatches =
        DwgPageChecksum(0, compressed, page.dataSize) == header.dataChecksum;
    result.headerChecksumMatches = DwgDataPageHeaderChecksum(header) == header.headerChecksum;
    if (section.compressed)
    {
        result.status = DwgLz77DecompressInto(compressed, page.dataSize, data, result.written);
        return result;
    }
    result.written = std::min<std::size_t>(page.dataSize, data.size());
    std::copy(compressed, compressed + result.written, data.begin());
    result.status = Acad::eOk;
    return result;
}

DwgPagedContainer::DataPageResult
DwgPagedContainer::readSectionPage(const DwgSectionDescription& s, const DwgSectionPage& p,
                                   DwgSectionBytes& bytes) noexcept
{
    // A page that has a whole page's room left in the section decompresses
    // straight into it; the one nearer the end (which may hold more than
    // the section takes) goes through the room kept for it.
    const bool inPlace = s.size - p.startOffset >= s.maxPageSize;
    const std::span<std::uint8_t> room =
        inPlace ? std::span<std::uint8_t>(bytes.data() + p.startOffset, s.maxPageSize)
                : std::span<std::uint8_t>(m_page);
    DataPageResult result = decodeDataPage(s, p, room);
    if (result.status != Acad::eOk)
        return result;
    const std::uint64_t expected = std::min<std::uint64_t>(s.maxPageSize, s.size - p.startOffset);
    // The decompressor may have written past what it gave; the rest of a
    // short page is zeros.
    if (inPlace && result.written < expected)
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(p.startOffset + result.written),
                  bytes.begin() + static_cast<std::ptrdiff_t>(p.startOffset + expected),
                  std::uint8_t{0});
    if (!inPlace)
        std::copy(m_page.begin(),
                  m_page.begin() + static_cast<std::ptrdiff_t>(
                                       std::min<std::uint64_t>(result.written, expected)),
                  bytes.begin() + static_cast<std::ptrdiff_t>(p.startOffset));
    return result;
}

Acad::ErrorStatus DwgPagedContainer::sectionBytes(std::string_view name, DwgSectionBytes& bytes)
{
    bytes.clear();
    const DwgSectionDescription* found = section(name);
    if (!found)
        return Acad::eKeyNotFound;
    const DwgSectionDescription& s = *found;
    if (s.encrypted == kEncrypted)
        return Acad::eDwgNotSupported;
    // The section map's checks bound the size by the file's and place every
    // page's start inside it, each at least a whole maximum page after the
    // one before: the pages' rooms do not overlap, and only the last page
    // can lie too near the end to decompress in place. Its room is no
    // larger than its data can decompress to: the maximum page size is the
    // file's word, and may be anything.
    std::vector<std::size_t> work(s.pages.size());
    for (std::size_t i = 0; i < s.pages.size(); ++i)
    {
        const DwgSectionPage& p = s.pages[i];
        work[i] = p.dataSize;
        if (s.size - p.startOffset < s.maxPageSize)
            m_page.resize(std::min<std::size_t>(s.maxPageSize, DwgLz77MostOutput(p.dataSize)));
    }
    // A room its pages may write on several threads comes in as they do.
    const bool shared = DwgPagesShareThreads(work, m_concurrent);
    bytes = DwgSectionBytes(static_cast<std::size_t>(s.size),
                            DwgSectionAllocator<std::uint8_t>(!shared));
    std::vector<DataPageResult> results(s.pages.size());
    DwgDecodePagesInParallel(work, shared,
                             [&](std::size_t page, std::size_t)
                             { results[page] = readSectionPage(s, s.pages[page], bytes); });

    // What the pages found is told in their order, up to the first that
    // fails the section, as though they had been read one after another.
    for (std::size_t i = 0; i < s.pages.size(); ++i)
    {
        const DwgSectionPage& p = s.pages[i];
        const DataPageResult& result = results[i];
        if (!result.headerMatches)
        {
            bytes.clear();
            return Acad::eDwgNeedsRecovery;
        }
        const std::string place = " of page " + std::to_string(p.number) + " of " + s.name;
        if (!result.dataChecksumMatches)
            warn("the data checksum" + place + " does not match");
        if (!result.headerChecksumMatches)
            warn("the header checksum" + place + " does not match");
        if (result.status != Acad::eOk)
        {
            bytes.clear();
            return Acad::eDwgNeedsRecovery;
        }
        const std::uint64_t expected =
            std::min<std::uint64_t>(s.maxPageSize, s.size - p.startOffset);
        if (result.written < expected)
            warn("page " + std::to_string(p.number) + " of " + s.name + " holds " +
                 std::to_string(result.written) + " bytes of " + std::to_string(expected));
    }
    return Acad::eOk;
}
