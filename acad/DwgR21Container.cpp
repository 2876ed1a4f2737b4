#include "acad/DwgR21Container.h"

#include "acad/DwgCrc64.h"
#include "acad/DwgLittleEndian.h"
#include "acad/DwgParallelPages.h"
#include "acad/DwgR21Decompressor.h"
#include "acad/DwgReedSolomon.h"
#include "framework/String.h"
#include "log/ErrorLog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <thread>

namespace
{

std::string Hex(std::uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

constexpr std::uint64_t Aligned8(std::uint64_t size) noexcept
{
    return (size + 7) & ~std::uint64_t{7};
}

struct Page
{
    std::uint64_t offset = 0; // in the file
    std::uint64_t size = 0;
};

class Reader
{
public:
    Reader(const std::uint8_t* file, std::size_t size, bool concurrent, DwgR21FileHeader& header,
           std::vector<DwgR21Section>& sections, std::vector<std::string>& warnings)
        : m_file(file), m_size(size), m_concurrent(concurrent), m_header(header),
          m_sections(sections), m_warnings(warnings)
    {
    }

    Acad::ErrorStatus read()
    {
        if (m_size < DwgR21Container::kPagesStart || std::memcmp(m_file, "AC1021", 6) != 0)
            return Acad::eBadDwgHeader;
        if (!fileHeader())
            return Acad::eBadDwgHeader;
        if (!pageMap())
            return Acad::eDwgNeedsRecovery;
        std::vector<std::uint8_t> map;
        const auto found = m_pages.find(m_header.sectionsMapId);
        if (found == m_pages.end() ||
            !systemPage("section map", found->second.offset, m_header.sectionsMapSizeCompressed,
                        m_header.sectionsMapSizeUncompressed, m_header.sectionsMapCorrectionFactor,
                        m_header.sectionsMapCrcCompressed, m_header.sectionsMapCrcUncompressed,
                        map))
            return Acad::eDwgNeedsRecovery;
        sectionMap(map);
        return Acad::eOk;
    }

private:
    void warn(std::string text)
    {
        (void)CErrorLog::GetInstance().LogError(CString("DWG: " + text));
        m_warnings.push_back(std::move(text));
    }

    bool fileHeader()
    {
        const DwgReedSolomon& code = DwgReedSolomon::systemPages();
        // Three interleaved codewords; the check data behind them is not
        // needed to read.
        const DwgReedSolomon::Decoded decoded =
            code.decode(m_file + DwgR21Container::kFileHeaderOffset, 3, true);
        if (decoded.uncorrectable != 0)
            return false;
        if (decoded.corrected != 0)
            warn("file header: " + std::to_string(decoded.corrected) + " bytes repaired");
        const std::uint8_t* d = decoded.data.data();
        const std::int32_t stored = static_cast<std::int32_t>(DwgGet32(d + 0x18));
        const std::size_t room = decoded.data.size() - 0x20;
        std::vector<std::uint8_t> header;
        if (stored < 0)
        {
            const std::uint64_t length = -static_cast<std::int64_t>(stored);
            if (length > room || length < DwgR21Container::kFileHeaderDataSize)
                return false;
            header.assign(d + 0x20, d + 0x20 + DwgR21Container::kFileHeaderDataSize);
        }
        else if (static_cast<std::size_t>(stored) > room ||
                 DwgR21Decompress(d + 0x20, static_cast<std::size_t>(stored),
                                  DwgR21Container::kFileHeaderDataSize, header) != Acad::eOk)
            return false;
        const std::uint8_t* h = header.data();
        auto field = [&](std::size_t at) { return DwgGet64(h + at); };
        DwgR21FileHeader& f = m_header;
        f.headerSize = field(0x00);
        f.fileSize = field(0x08);
        f.pagesMapCrcCompressed = field(0x10);
        f.pagesMapCorrectionFactor = field(0x18);
        f.pagesMapOffset = field(0x38);
        f.pagesMapId = field(0x40);
        f.pagesMapSizeCompressed = field(0x50);
        f.pagesMapSizeUncompressed = field(0x58);
        f.pagesAmount = field(0x60);
        f.pagesMaxId = field(0x68);
        f.pagesMapCrcUncompressed = field(0x80);
        f.sectionsAmount = field(0xA0);
        f.sectionsMapCrcUncompressed = field(0xA8);
        f.sectionsMapSizeCompressed = field(0xB0);
        f.sectionsMapId = field(0xC0);
        f.sectionsMapSizeUncompressed = field(0xC8);
        f.sectionsMapCrcCompressed = field(0xD0);
        f.sectionsMapCorrectionFactor = field(0xD8);
        f.streamVersion = field(0xE8);
        f.crcSeed = field(0xF0);
        f.headerCrc = field(0x108);
        // The header's CRC is taken with its own field zeroed.
        std::memset(header.data() + 0x108, 0, 8);
        const std::uint64_t crc = DwgCrc64Normal(
            header.data(), header.size(),
            DwgCrc64UpdateSeed2(f.crcSeed, static_cast<std::uint32_t>(header.size())));
        if (crc != f.headerCrc)
            warn("file header: CRC " + Hex(crc) + " where " + Hex(f.headerCrc) + " is stored");
        return true;
    }

    // A system page: its compressed data, padded to 8 bytes, is stored
    // `factor` times over and coded as interleaved codewords.
    bool systemPage(const char* what, std::uint64_t offset, std::uint64_t compressed,
                    std::uint64_t uncompressed, std::uint64_t factor, std::uint64_t compressedCrc,
                    std::uint64_t uncompressedCrc, std::vector<std::uint8_t>& out)
    {
        const DwgReedSolomon& code = DwgReedSolomon::systemPages();
        if (compressed == 0 || compressed > m_size || uncompressed > m_size * kMaxMapExpansion ||
            factor == 0 || factor > m_size || compressed > uncompressed)
            return false;
        const std::uint64_t coded = Aligned8(compressed) * factor;
        if (coded / factor != Aligned8(compressed))
            return false;
        const std::uint64_t blocks = (coded + code.dataSize() - 1) / code.dataSize();
        if (offset > m_size || blocks > (m_size - offset) / DwgReedSolomon::kCodewordSize)
            return false;
        // As for data pages: the CRC of the first copy vouches for it as
        // stored; only a page it does not is decoded with correction.
        const std::size_t n = static_cast<std::size_t>(compressed);
        code.dataOf(m_file + offset, static_cast<std::size_t>(blocks), true, m_pageData);
        if (crcOf(m_pageData.data(), n) != compressedCrc)
        {
            DwgReedSolomon::Decoded decoded =
                code.decode(m_file + offset, static_cast<std::size_t>(blocks), true);
            if (decoded.uncorrectable != 0)
                warn(std::string(what) + ": " + std::to_string(decoded.uncorrectable) +
                     " codewords beyond repair");
            m_pageData = std::move(decoded.data);
            checkCrc(what, m_pageData.data(), n, compressedCrc);
        }
        const std::uint8_t* data = m_pageData.data();
        if (compressed == uncompressed)
            out.assign(data, data + n);
        else if (DwgR21Decompress(data, n, static_cast<std::size_t>(uncompressed), out) !=
                 Acad::eOk)
            return false;
        checkCrc(what, out.data(), out.size(), uncompressedCrc);
        return true;
    }

    [[nodiscard]] std::uint64_t crcOf(const std::uint8_t* data, std::size_t size) const
    {
        return DwgCrc64Mirrored(
            data, size, DwgCrc64UpdateSeed1(m_header.crcSeed, static_cast<std::uint32_t>(size)));
    }

    void checkCrc(const char* what, const std::uint8_t* data, std::size_t size,
                  std::uint64_t stored)
    {
        const std::uint64_t crc = crcOf(data, size);
        if (crc != stored)
            warn(std::string(what) + ": CRC " + Hex(crc) + " where " + Hex(stored) + " is stored");
    }

    bool pageMap()
    {
        const std::uint64_t start = DwgR21Container::kPagesStart;
        if (m_header.pagesMapOffset > m_size - start)
            return false;
        std::vector<std::uint8_t> map;
        if (!systemPage("page map", start + m_header.pagesMapOffset,
                        m_header.pagesMapSizeCompressed, m_header.pagesMapSizeUncompressed,
                        m_header.pagesMapCorrectionFactor, m_header.pagesMapCrcCompressed,
                        m_header.pagesMapCrcUncompressed, map))
            return false;
        // Pairs of {size, id}, each page following the one before; a negative
        // id is a gap.
        std::uint64_t offset = start;
        for (std::size_t at = 0; at + 16 <= map.size(); at += 16)
        {
            const std::uint64_t size = DwgGet64(map.data() + at);
            const std::int64_t id = static_cast<std::int64_t>(DwgGet64(map.data() + at + 8));
            if (size > m_size || offset > m_size - size)
            {
                warn("page map: page " + std::to_string(id) + " lies past the end of the file");
                break;
            }
            if (id > 0 &&
                !m_pages.emplace(static_cast<std::uint64_t>(id), Page{offset, size}).second)
                warn("page map: page " + std::to_string(id) + " is listed twice");
            offset += size;
        }
        return true;
    }

    void sectionMap(const std::vector<std::uint8_t>& map)
    {
        constexpr std::size_t kEntry = 64, kPageEntry = 56;
        std::uint64_t budget = static_cast<std::uint64_t>(m_size) * DwgR21Container::kMaxExpansion;
        std::size_t at = 0;
        while (map.size() - at >= kEntry)
        {
            const std::uint8_t* e = map.data() + at;
            DwgR21Section section;
            const std::uint64_t dataSize = DwgGet64(e);
            section.encryption = DwgGet64(e + 0x10);
            section.hashCode = DwgGet64(e + 0x18);
            const std::uint64_t nameBytes = DwgGet64(e + 0x20);
            section.encoding = DwgGet64(e + 0x30);
            const std::uint64_t pageCount = DwgGet64(e + 0x38);
            at += kEntry;
            if (nameBytes > map.size() - at)
            {
                warn("section map: a name runs past the map");
                return;
            }
            section.name = Name(map.data() + at, static_cast<std::size_t>(nameBytes));
            at += static_cast<std::size_t>(nameBytes);
            if (pageCount > (map.size() - at) / kPageEntry)
            {
                warn("section map: the pages of " + section.name + " run past the map");
                return;
            }
            const std::uint8_t* pages = map.data() + at;
            at += static_cast<std::size_t>(pageCount) * kPageEntry;
            if (section.name.empty())
                continue;
            if (dataSize > budget)
            {
                warn(section.name + ": " + std::to_string(dataSize) +
                     " bytes are more than the file can hold");
                continue;
            }
            if (findSection(section.name))
            {
                warn(section.name + ": listed twice, the first is kept");
                continue;
            }
            if (!dataPages(section, dataSize, pages, static_cast<std::size_t>(pageCount)))
                continue;
            if (section.encryption != 0)
                warn(section.name + ": encrypted, kept as stored");
            budget -= dataSize;
            m_sections.push_back(std::move(section));
        }
    }

    // One page of a section as its entry in the section map gives it:
    // {offset in the section, size, id, uncompressed size, compressed size,
    // checksum, CRC}.
    struct PagePlan
    {
        std::uint64_t into = 0, id = 0, uncompressed = 0, compressed = 0, crc = 0;
        const std::uint8_t* stored = nullptr; // its place in the file
        std::size_t blocks = 0;               // its codewords, when coded
    };
    enum class PageFit
    {
        fits,
        outsideSectionOrFile,
        codewordsPastPage,
    };

    [[nodiscard]] PageFit planPage(const DwgR21Section& section, std::uint64_t size,
                                   const std::uint8_t* entry, PagePlan& page) const
    {
        page.into = DwgGet64(entry);
        page.id = DwgGet64(entry + 0x10);
        page.uncompressed = DwgGet64(entry + 0x18);
        page.compressed = DwgGet64(entry + 0x20);
        page.crc = DwgGet64(entry + 0x30);
        const auto found = m_pages.find(page.id);
        if (found == m_pages.end() || page.into > size || page.uncompressed > size - page.into ||
            page.compressed > found->second.size ||
            (page.compressed > page.uncompressed && page.uncompressed != 0))
            return PageFit::outsideSectionOrFile;
        page.stored = m_file + found->second.offset;
        // Pages of encoding 4 are coded; the others are stored as they are.
        if (section.encoding == 4)
        {
            const std::uint64_t blocks =
                (Aligned8(page.compressed) + m_dataCode.dataSize() - 1) / m_dataCode.dataSize();
            if (blocks > found->second.size / DwgReedSolomon::kCodewordSize)
                return PageFit::codewordsPastPage;
            page.blocks = static_cast<std::size_t>(blocks);
        }
        return PageFit::fits;
    }

    // A page's data, as stored or compressed, into its place in the
    // section: straight into it, which a page that fails leaves out.
    [[nodiscard]] static Acad::ErrorStatus PlaceData(DwgR21Section& section, const PagePlan& page,
                                                     const std::uint8_t* data) noexcept
    {
        std::uint8_t* target = section.data.data() + page.into;
        const std::size_t n = static_cast<std::size_t>(page.compressed);
        if (page.compressed == page.uncompressed)
        {
            std::memcpy(target, data, n);
            return Acad::eOk;
        }
        return DwgR21DecompressInto(data, n, target, static_cast<std::size_t>(page.uncompressed));
    }

    // One page of a section into its bytes. Pages not stored (all zeros)
    // leave their room zero.
    bool dataPage(DwgR21Section& section, const std::uint8_t* entry)
    {
        PagePlan page;
        const PageFit fit = planPage(section, section.data.size(), entry, page);
        const std::string what = section.name + " page " + std::to_string(page.id);
        if (fit == PageFit::outsideSectionOrFile)
        {
            warn(what + ": does not fit its section or the file, the section is left out");
            return false;
        }
        if (fit == PageFit::codewordsPastPage)
        {
            warn(what + ": its codewords run past the page, the section is left out");
            return false;
        }
        const std::uint8_t* data = page.stored;
        const std::size_t n = static_cast<std::size_t>(page.compressed);
        if (section.encoding == 4)
        {
            // The page's CRC vouches for its data as stored; only a page
            // it does not is decoded with correction.
            m_dataCode.dataOf(data, page.blocks, true, m_pageData);
            if (crcOf(m_pageData.data(), n) != page.crc)
            {
                DwgReedSolomon::Decoded decoded = m_dataCode.decode(data, page.blocks, true);
                if (decoded.uncorrectable != 0)
                    warn(what + ": " + std::to_string(decoded.uncorrectable) +
                         " codewords beyond repair");
                m_pageData = std::move(decoded.data);
                checkCrc(what.c_str(), m_pageData.data(), n, page.crc);
            }
            data = m_pageData.data();
        }
        else
            checkCrc(what.c_str(), data, n, page.crc);
        if (PlaceData(section, page, data) != Acad::eOk)
        {
            warn(what + ": does not decompress, the section is left out");
            return false;
        }
        return true;
    }

    // What reading a page on any thread found, for this thread to tell.
    struct PageResult
    {
        bool read = false;     // false: left to be read here, as dataPage reads it
        std::uint64_t crc = 0; // of the data of a page stored plain
        Acad::ErrorStatus status = Acad::eOk;
    };

    // The pages of a section into its bytes, as dataPage reads them one
    // after another. Those the map places each after the one before, up to
    // the first that does not fit, are read on several threads, each into
    // its own part of the section; what they found is told here in their
    // order afterwards. A coded page whose CRC does not vouch for it, and
    // every page after that first, are read here by dataPage in their turn,
    // so that what is told and what is kept stay the same.
    bool dataPages(DwgR21Section& section, std::uint64_t size, const std::uint8_t* entries,
                   std::size_t count)
    {
        constexpr std::size_t kPageEntry = 56;
        std::vector<PagePlan> pages;
        pages.reserve(count);
        std::vector<std::size_t> work;
        work.reserve(count);
        std::size_t largest = 0; // of the coded pages' data
        std::uint64_t end = 0;   // of the pages before
        while (pages.size() < count)
        {
            PagePlan page;
            if (planPage(section, size, entries + pages.size() * kPageEntry, page) !=
                    PageFit::fits ||
                page.into < end)
                break;
            end = page.into + page.uncompressed;
            largest = std::max(largest, page.blocks * m_dataCode.dataSize());
            work.push_back(page.blocks != 0 ? page.blocks * DwgReedSolomon::kCodewordSize
                                            : static_cast<std::size_t>(page.compressed));
            pages.push_back(page);
        }
        // A room its pages may write on several threads comes in as they do.
        const bool shared = DwgPagesShareThreads(work, m_concurrent);
        section.data = DwgSectionBytes(static_cast<std::size_t>(size),
                                       DwgSectionAllocator<std::uint8_t>(!shared));
        // A room for the coded data of each chunk of pages read one after
        // another: the first is the one kept from page to page, the others
        // are made here. A chunk beyond them leaves its coded pages to be
        // read here.
        std::size_t rooms = 0;
        std::unique_ptr<std::uint8_t[]> more;
        if (largest != 0)
        {
            rooms = shared ? std::min<std::size_t>(
                                 pages.size(), std::max(1u, std::thread::hardware_concurrency()))
                           : 1;
            m_pageData.resize(largest);
            if (rooms > 1)
                more.reset(new std::uint8_t[(rooms - 1) * largest]);
        }
        std::vector<PageResult> results(pages.size());
        DwgDecodePagesInParallel(
            work, shared,
            [&](std::size_t index, std::size_t chunk)
            {
                const PagePlan& page = pages[index];
                PageResult& result = results[index];
                const std::uint8_t* data = page.stored;
                const std::size_t n = static_cast<std::size_t>(page.compressed);
                if (section.encoding == 4)
                {
                    if (chunk >= rooms)
                        return;
                    std::uint8_t* room =
                        chunk == 0 ? m_pageData.data() : more.get() + (chunk - 1) * largest;
                    m_dataCode.dataOf(data, page.blocks, true, room);
                    if (crcOf(room, n) != page.crc)
                        return;
                    data = room;
                }
                else
                    result.crc = crcOf(data, n);
                result.status = PlaceData(section, page, data);
                result.read = true;
            });

        for (std::size_t i = 0; i < count; ++i)
        {
            if (i >= pages.size() || !results[i].read)
            {
                if (!dataPage(section, entries + i * kPageEntry))
                    return false;
                continue;
            }
            const PagePlan& page = pages[i];
            const PageResult& result = results[i];
            const std::string what = section.name + " page " + std::to_string(page.id);
            if (section.encoding != 4 && result.crc != page.crc)
                warn(what + ": CRC " + Hex(result.crc) + " where " + Hex(page.crc) + " is stored");
            if (result.status != Acad::eOk)
            {
                warn(what + ": does not decompress, the section is left out");
                return false;
            }
        }
        return true;
    }

    static std::string Name(const std::uint8_t* p, std::size_t bytes)
    {
        // UTF-16 names; the format's are ASCII.
        std::string name;
        for (std::size_t i = 0; i + 1 < bytes; i += 2)
        {
            const unsigned c = p[i] | p[i + 1] << 8;
            if (c == 0)
                break;
            name.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        }
        return name;
    }

    [[nodiscard]] bool findSection(const std::string& name) const
    {
        for (const DwgR21Section& s : m_sections)
            if (s.name == name)
                return true;
        return false;
    }

    // A map's decompressed size is bounded by this many times the file.
    static constexpr std::uint64_t kMaxMapExpansion = 16;
    const DwgReedSolomon& m_dataCode = DwgReedSolomon::dataPages();

    const std::uint8_t* m_file;
    std::size_t m_size;
    bool m_concurrent;
    DwgR21FileHeader& m_header;
    std::vector<DwgR21Section>& m_sections;
    std::vector<std::string>& m_warnings;
    std::map<std::uint64_t, Page> m_pages;
    // The data of the coded page being read, its room kept for the next.
    std::vector<std::uint8_t> m_pageData;
};

} // namespace

Acad::ErrorStatus DwgR21Container::open(const std::uint8_t* file, std::size_t size,
                                        DwgR21Container& container, bool concurrent)
{
    container = DwgR21Container();
    if (file == nullptr)
        return Acad::eInvalidInput;
    Reader reader(file, size, concurrent, container.m_header, container.m_sections,
                  container.m_warnings);
    const Acad::ErrorStatus es = reader.read();
    if (es != Acad::eOk)
        container.m_sections.clear();
    return es;
}

DwgSectionBytes DwgR21Container::takeSectionData(std::string_view name) noexcept
{
    for (DwgR21Section& s : m_sections)
        if (s.name == name)
            return std::move(s.data);
    return {};
}

const DwgR21Section* DwgR21Container::section(std::string_view name) const noexcept
{
    for (const DwgR21Section& s : m_sections)
        if (s.name == name)
            return &s;
    return nullptr;
}
