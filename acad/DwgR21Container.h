#pragma once
// The container of release 2007 drawings (AC1021): after 0x80 bytes of
// metadata, a file header protected by Reed-Solomon coding and compressed,
// which locates the page map and the section map (system pages: coded with
// 16 parity bytes per codeword, their data repeated to fill the page), and
// the data pages (4 parity bytes per codeword in the sections that code
// them, compressed or not) that make up each named section. Opening decodes
// every section into its bytes.
//
// Damage the codes can repair is repaired; a codeword beyond repair, a CRC
// that does not match or a section that cannot be read is told in
// warnings() and the error log, and the rest still reads. Only a file
// header (eBadDwgHeader) or a map (eDwgNeedsRecovery) that cannot be read
// fails the whole file. Every size,
// count and offset is checked against the file before it is used, and the
// sections together hold at most kMaxExpansion times the file's size.

#include "acad/AcadStatus.h"
#include "acad/DwgSectionBytes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct DwgR21Section
{
    std::string name; // "AcDb:Header", ...
    std::uint64_t hashCode = 0;
    std::uint64_t encoding = 0;   // 4: pages coded as interleaved codewords, 1: stored plain
    std::uint64_t encryption = 0; // kept as read: encrypted data is not decrypted
    DwgSectionBytes data;
};

// The fields of the decoded file header the reading uses.
struct DwgR21FileHeader
{
    std::uint64_t headerSize = 0;
    std::uint64_t fileSize = 0;
    std::uint64_t pagesMapCrcCompressed = 0, pagesMapCorrectionFactor = 0;
    std::uint64_t pagesMapOffset = 0, pagesMapId = 0;
    std::uint64_t pagesMapSizeCompressed = 0, pagesMapSizeUncompressed = 0;
    std::uint64_t pagesAmount = 0, pagesMaxId = 0;
    std::uint64_t pagesMapCrcUncompressed = 0;
    std::uint64_t sectionsAmount = 0;
    std::uint64_t sectionsMapCrcUncompressed = 0, sectionsMapSizeCompressed = 0;
    std::uint64_t sectionsMapId = 0, sectionsMapSizeUncompressed = 0;
    std::uint64_t sectionsMapCrcCompressed = 0, sectionsMapCorrectionFactor = 0;
    std::uint64_t streamVersion = 0, crcSeed = 0;
    std::uint64_t headerCrc = 0;
};

class DwgR21Container
{
public:
    static constexpr std::size_t kMaxExpansion = 64;
    // Where the decoded file header lives and how long it is.
    static constexpr std::size_t kFileHeaderOffset = 0x80;
    static constexpr std::size_t kFileHeaderSize = 0x400;
    static constexpr std::size_t kFileHeaderDataSize = 0x110;
    // The pages' offsets count from here.
    static constexpr std::size_t kPagesStart = 0x480;

    // concurrent: whether the pages of a large section may be read on
    // several threads (when the program's EnableConcurrency setting is on).
    [[nodiscard]] static Acad::ErrorStatus open(const std::uint8_t* file, std::size_t size,
                                                DwgR21Container& container, bool concurrent = true);

    [[nodiscard]] const DwgR21FileHeader& fileHeader() const noexcept { return m_header; }
    [[nodiscard]] const std::vector<DwgR21Section>& sections() const noexcept { return m_sections; }
    // The section of that name, or null.
    [[nodiscard]] const DwgR21Section* section(std::string_view name) const noexcept;
    // The bytes of the section of that name, taken out of the container
    // (empty for none, and after they were taken).
    [[nodiscard]] DwgSectionBytes takeSectionData(std::string_view name) noexcept;
    [[nodiscard]] const std::vector<std::string>& warnings() const noexcept { return m_warnings; }

private:
    DwgR21FileHeader m_header;
    std::vector<DwgR21Section> m_sections;
    std::vector<std::string> m_warnings;
};
