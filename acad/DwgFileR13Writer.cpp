#include "acad/DwgFileR13Writer.h"

#include "acad/DwgBitWriter.h"
#include "acad/DwgCrc.h"
#include "acad/DwgLittleEndian.h"
#include "acad/DwgSectionsOut.h"
#include "acad/DwgSentinels.h"

#include <limits>

namespace
{
constexpr std::uint16_t kLocatorCrcXor[] = {0, 0, 0, 0xA598, 0x8101, 0x3CC4, 0x8461};
constexpr std::size_t kPadding = 0x200;

} // namespace

Acad::ErrorStatus DwgFileR13Writer::write(std::vector<std::uint8_t>& out) const
{
    out.clear();
    if (m_version != AcDb::kDHL_1012 && m_version != AcDb::kDHL_1014 &&
        m_version != AcDb::kDHL_1015)
        return Acad::eDwgNotSupported;

    std::vector<const DwgEncodedObject*> objects;
    if (const Acad::ErrorStatus es = DwgSortObjects(m_objects, objects); es != Acad::eOk)
        return es;
    DwgHeaderR13 header = DwgHeaderToWrite(m_header, objects);
    const std::uint64_t handSeed = ParseDxfHandle(header.variable("$HANDSEED")->values[0].text);
    const int codePageNumber = DwgHeaderCodePageNumber(header);
    const unsigned codePage = DwgWindowsCodePage(DwgCodePageName(codePageNumber));
    const auto maintenance =
        static_cast<std::uint8_t>(DwgHeaderInteger(header, "$ACADMAINTVER", 0));
    const std::uint32_t locatorCount = m_version == AcDb::kDHL_1015 ? 6 : 5;
    std::vector<DwgSectionLocator> locators(locatorCount);
    for (std::uint32_t i = 0; i < locatorCount; ++i)
        locators[i].number = static_cast<std::uint8_t>(i);

    // The file header, its locators filled in at the end.
    const char* magic = AcDbDwgVersionName(m_version);
    out.insert(out.end(), magic, magic + 6);
    for (std::uint8_t b : {0, 0, 0, 0, 0})
        out.push_back(b);
    out.push_back(maintenance);
    out.push_back(1);
    const std::size_t previewSeekerAt = out.size();
    DwgAppend32(out, 0);
    DwgAppend16(out, 0);
    DwgAppend16(out, static_cast<std::uint16_t>(codePageNumber));
    DwgAppend32(out, locatorCount);
    const std::size_t locatorsAt = out.size();
    out.resize(out.size() + 9 * locatorCount + 2, 0);
    DwgAppendSentinel(out, kDwgFileHeaderEnd);

    if (locatorCount > 5 && !m_auxHeader.empty())
    {
        locators[5].seeker = static_cast<std::uint32_t>(out.size());
        locators[5].size = static_cast<std::uint32_t>(m_auxHeader.size());
        out.insert(out.end(), m_auxHeader.begin(), m_auxHeader.end());
    }

    // The preview: its images' addresses are absolute.
    DwgPut32(out.data() + previewSeekerAt, static_cast<std::uint32_t>(out.size()));
    {
        DwgAppendSentinel(out, kDwgPreviewBegin);
        const std::size_t overallAt = out.size();
        DwgAppend32(out, 0);
        std::vector<std::pair<std::uint8_t, const std::vector<std::uint8_t>*>> images;
        if (!m_preview.header.empty())
            images.emplace_back(1, &m_preview.header);
        if (!m_preview.bmp.empty())
            images.emplace_back(2, &m_preview.bmp);
        if (!m_preview.wmf.empty())
            images.emplace_back(3, &m_preview.wmf);
        out.push_back(static_cast<std::uint8_t>(images.size()));
        std::size_t at = out.size() + 9 * images.size();
        for (const auto& [code, bytes] : images)
        {
            out.push_back(code);
            DwgAppend32(out, static_cast<std::uint32_t>(at));
            DwgAppend32(out, static_cast<std::uint32_t>(bytes->size()));
            at += bytes->size();
        }
        for (const auto& [code, bytes] : images)
            out.insert(out.end(), bytes->begin(), bytes->end());
        DwgPut32(out.data() + overallAt, static_cast<std::uint32_t>(out.size() - overallAt - 4));
        DwgAppendSentinel(out, kDwgPreviewEnd);
    }

    // Header variables.
    locators[0].seeker = static_cast<std::uint32_t>(out.size());
    {
        DwgBitWriter w(m_version);
        w.setCodePage(codePage);
        header.write(w);
        DwgAppendFramed(out, kDwgHeaderBegin, w.bytes(), kDwgHeaderEnd);
    }
    locators[0].size = static_cast<std::uint32_t>(out.size() - locators[0].seeker);

    // Classes.
    locators[1].seeker = static_cast<std::uint32_t>(out.size());
    {
        DwgBitWriter w(m_version);
        w.setCodePage(codePage);
        for (std::size_t i = 0; i < m_classes.size(); ++i)
        {
            DwgWriteClassEntry(w, m_classes[i], static_cast<int>(500 + i));
        }
        DwgAppendFramed(out, kDwgClassesBegin, w.bytes(), kDwgClassesEnd);
    }
    locators[1].size = static_cast<std::uint32_t>(out.size() - locators[1].seeker);
    out.resize(out.size() + kPadding, 0);

    // Objects: MS size, data, CRC of both.
    const std::vector<std::uint64_t> offsets = DwgAppendObjects(out, objects, m_version);
    if (out.size() > std::numeric_limits<std::uint32_t>::max())
        return out.clear(), Acad::eInvalidInput;

    locators[2].seeker = static_cast<std::uint32_t>(out.size());
    DwgAppendObjectMap(out, objects, offsets, m_version);
    locators[2].size = static_cast<std::uint32_t>(out.size() - locators[2].seeker);

    // The second header repeats the locators and the header's main handles.
    {
        const std::size_t start = out.size();
        DwgAppendSentinel(out, kDwgSecondHeaderBegin);
        const std::size_t sizeAt = out.size();
        DwgAppend32(out, 0);
        DwgBitWriter w(m_version);
        w.BL(static_cast<std::int32_t>(start));
        for (int i = 0; i < 6; ++i)
            w.RC(static_cast<std::uint8_t>(magic[i]));
        for (std::uint8_t b : {0, 0, 0, 0, 0})
            w.RC(b);
        w.RC(maintenance);
        w.RC(1);
        w.BB(0);
        w.BB(0);
        for (std::uint8_t b : {0x87, 0xFC, 0x78, 0x01})
            w.RC(b);
        w.RC(static_cast<std::uint8_t>(locatorCount));
        // The template's record (4) is not repeated, as AutoCAD does.
        for (const auto& l : locators)
        {
            w.RC(l.number);
            w.BL(l.number == 4 ? 0 : static_cast<std::int32_t>(l.seeker));
            w.BL(l.number == 4 ? 0 : static_cast<std::int32_t>(l.size));
        }
        w.BS(static_cast<std::int16_t>(std::size(kDwgSecondHeaderHandles)));
        for (std::size_t i = 0; i < std::size(kDwgSecondHeaderHandles); ++i)
        {
            std::uint64_t value = i == 0 ? handSeed : 0;
            if (i > 0)
                if (const DwgHeaderHandle* h = header.handle(kDwgSecondHeaderHandles[i]))
                    value = h->ref.value;
            std::uint8_t length = 0;
            for (std::uint64_t v = value; v != 0; v >>= 8)
                ++length;
            w.RC(length);
            w.RC(static_cast<std::uint8_t>(i));
            for (std::uint8_t k = length; k > 0; --k)
                w.RC(static_cast<std::uint8_t>(value >> (8 * (k - 1))));
        }
        w.alignToByte();
        out.insert(out.end(), w.bytes().begin(), w.bytes().end());
        // The size counts itself, the data, the CRC and eight bytes of junk;
        // the CRC covers the size.
        DwgPut32(out.data() + sizeAt, static_cast<std::uint32_t>(out.size() + 2 + 8 - sizeAt));
        DwgAppend16(out, DwgCrc8(0xC0C1, out.data() + sizeAt, out.size() - sizeAt));
        out.resize(out.size() + 8, 0);
        DwgAppendSentinel(out, kDwgSecondHeaderEnd);
    }

    // The template: an empty description and MEASUREMENT.
    locators[4].seeker = static_cast<std::uint32_t>(out.size());
    DwgAppend16(out, 0);
    DwgAppend16(out, static_cast<std::uint16_t>(DwgHeaderInteger(header, "$MEASUREMENT", 0)));
    locators[4].size = 4;

    if (out.size() > std::numeric_limits<std::uint32_t>::max())
    {
        out.clear();
        return Acad::eInvalidInput;
    }
    for (std::uint32_t i = 0; i < locatorCount; ++i)
    {
        const std::size_t at = locatorsAt + 9 * i;
        out[at] = locators[i].number;
        DwgPut32(out.data() + at + 1, locators[i].seeker);
        DwgPut32(out.data() + at + 5, locators[i].size);
    }
    const std::size_t crcAt = locatorsAt + 9 * locatorCount;
    const std::uint16_t crc = DwgCrc8(0, out.data(), crcAt) ^ kLocatorCrcXor[locatorCount];
    out[crcAt] = static_cast<std::uint8_t>(crc);
    out[crcAt + 1] = static_cast<std::uint8_t>(crc >> 8);
    return Acad::eOk;
}
