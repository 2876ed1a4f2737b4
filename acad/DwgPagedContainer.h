#pragma once
// DwgPagedContainer: the container of R2004 and later drawings (AC1018,
// AC1024, AC1027, AC1032), which stores each named section ("AcDb:Header",
// "AcDb:AcDbObjects", ...) as pages anywhere in the file. The page map says
// where each page is, the section map which pages make each section; the
// container gives a section's bytes as one buffer of the size the map says.
//
// Every size, count, number and offset the maps hold is checked against the
// file and against each other before it is used; a page checksum or header
// CRC that does not match is logged and the page still read.

#include "acad/AcDb.h"
#include "acad/AcadStatus.h"
#include "acad/DwgPagedFileHeader.h"
#include "acad/DwgSectionBytes.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct DwgPageLocation
{
    std::uint64_t offset = 0; // in the file
    std::uint32_t size = 0;   // of the page's place in the file
};

// One page of a section as the section map lists it.
struct DwgSectionPage
{
    std::uint32_t number = 0;
    std::uint32_t dataSize = 0; // compressed
    std::uint64_t startOffset = 0;
};

struct DwgSectionDescription
{
    std::string name;
    std::uint64_t size = 0;
    std::uint32_t maxPageSize = 0;
    bool compressed = false;
    std::uint32_t id = 0;
    std::uint32_t encrypted = 0;
    std::vector<DwgSectionPage> pages;
};

class DwgPagedContainer
{
public:
    // Reads the header and both maps of a whole file's bytes, which are not
    // copied: they outlive the container's reads of its sections.
    // eDwgNotSupported for a file that is not of the paged releases (R2007's
    // pages are another container), eBadDwgHeader for a header that cannot
    // be read, eDwgNeedsRecovery for maps that are damaged.
    [[nodiscard]] Acad::ErrorStatus open(std::string_view fileBytes);

    [[nodiscard]] AcDb::AcDbDwgVersion version() const { return m_version; }
    [[nodiscard]] const DwgPagedFileHeader& header() const { return m_header; }
    [[nodiscard]] const std::map<std::uint32_t, DwgPageLocation>& pages() const { return m_pages; }
    [[nodiscard]] const std::vector<DwgSectionDescription>& sections() const { return m_sections; }
    // Null when the section map has no section of that name.
    [[nodiscard]] const DwgSectionDescription* section(std::string_view name) const;

    // The section's bytes, decompressed, of the size its description says;
    // pages the file leaves out are zeros. eKeyNotFound when there is no such
    // section, eDwgNotSupported for an encrypted one, eDwgNeedsRecovery for a
    // page that is damaged or does not fit the section.
    [[nodiscard]] Acad::ErrorStatus sectionBytes(std::string_view name, DwgSectionBytes& bytes);

    // Whether the pages of a large section may be read on several threads
    // (and the program's EnableConcurrency setting is on); they are at first.
    void setConcurrent(bool concurrent) noexcept { m_concurrent = concurrent; }

    // What did not match but was read all the same, one line each, oldest
    // first (each is in the error log as well).
    [[nodiscard]] const std::vector<std::string>& warnings() const { return m_warnings; }

private:
    [[nodiscard]] Acad::ErrorStatus readHeader();
    [[nodiscard]] Acad::ErrorStatus readSystemPage(std::uint64_t offset, std::uint32_t type,
                                                   std::vector<std::uint8_t>& data);
    [[nodiscard]] Acad::ErrorStatus readPageMap();
    [[nodiscard]] Acad::ErrorStatus readSectionMap();
    // What reading a data page found, kept to be told on the calling thread
    // (the pages of a section may be read on several).
    struct DataPageResult
    {
        bool headerMatches = false; // a page that does not is not read
        bool dataChecksumMatches = false;
        bool headerChecksumMatches = false;
        Acad::ErrorStatus status = Acad::eDwgNeedsRecovery;
        std::size_t written = 0; // the bytes it gave
    };
    // The page into data, which bounds it.
    [[nodiscard]] DataPageResult decodeDataPage(const DwgSectionDescription& section,
                                                const DwgSectionPage& page,
                                                std::span<std::uint8_t> data) const noexcept;
    // The page into its place in the section's bytes, the rest of its place
    // zeros when it gives less.
    [[nodiscard]] DataPageResult readSectionPage(const DwgSectionDescription& section,
                                                 const DwgSectionPage& page,
                                                 DwgSectionBytes& bytes) noexcept;
    void warn(std::string message);

    std::span<const std::uint8_t> m_file;
    AcDb::AcDbDwgVersion m_version = AcDb::kDHL_Unknown;
    DwgPagedFileHeader m_header;
    std::map<std::uint32_t, DwgPageLocation> m_pages;
    std::vector<DwgSectionDescription> m_sections;
    std::vector<std::string> m_warnings;
    // The room of a page too near its section's end to decompress in place,
    // kept from one section to the next (most sections end in one).
    std::vector<std::uint8_t> m_page;
    bool m_concurrent = true;
};
