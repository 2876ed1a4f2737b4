/*
 * Encodes a drawing into its named sections and lets the paged writer build the file from them at
 * the end. The objects are sorted first, because the header, the objects section and the object
 * map all work from that one sorted list. The output is emptied at the start, so a failed sort or
 * an oversized section leaves it empty. The members are only read, and a header copy takes the
 * changes.
 */
#include "acad/DwgFileR18Writer.h"

#include "acad/DwgBitWriter.h"
#include "acad/DwgLittleEndian.h"
#include "acad/DwgPagedWriter.h"
#include "acad/DwgSectionsOut.h"
#include "acad/DwgSentinels.h"

#include <limits>

namespace
{
constexpr AcDb::AcDbDwgVersion kVersion = AcDb::kDHL_1018;
// What the objects section opens with.
constexpr std::uint32_t kObjectsMark = 0x0DCA;

// Three classes give 500 + 3 - 1 = 502 as the highest number, and no classes give 500. An entry's
// number comes from its place in the vector, so reordering the classes renumbers them.
std::vector<std::uint8_t> ClassesSection(const std::vector<DwgClass>& classes, unsigned codePage)
{
    DwgBitWriter w(kVersion);
    w.setCodePage(codePage);
    // The highest class number, two zero bytes and a set bit.
    w.BS(static_cast<std::int16_t>(500 + classes.size() - (classes.empty() ? 0 : 1)));
    w.RC(0);
    w.RC(0);
    w.B(true);
    for (std::size_t i = 0; i < classes.size(); ++i)
    {
        DwgWriteClassEntry(w, classes[i], static_cast<int>(500 + i));
        w.BL(0); // the count of its objects, which readers do not need
        w.BL(static_cast<std::int32_t>(kVersion));
        w.BL(0);
        w.BL(0);
        w.BL(0);
    }
    std::vector<std::uint8_t> out;
    DwgAppendFramed(out, kDwgClassesBegin, w.bytes(), kDwgClassesEnd);
    return out;
}
} // namespace

Acad::ErrorStatus DwgFileR18Writer::write(std::vector<std::uint8_t>& out) const
{
    out.clear();
    std::vector<const DwgEncodedObject*> objects;
    if (const Acad::ErrorStatus es = DwgSortObjects(m_objects, objects); es != Acad::eOk)
        return es;
    DwgHeaderR13 header = DwgHeaderToWrite(m_header, objects);
    // Replaces whatever version the caller's header carried, so that the variable agrees with the
    // encoding used below.
    header.setVariable("$ACADVER", {DxfGroup::Text(1, AcDbDwgVersionName(kVersion))});
    const int codePageNumber = DwgHeaderCodePageNumber(header);
    const unsigned codePage = DwgWindowsCodePage(DwgCodePageName(codePageNumber));

    DwgPagedWriter file;
    file.setCodePage(static_cast<std::uint16_t>(codePageNumber));
    {
        DwgBitWriter w(kVersion);
        w.setCodePage(codePage);
        header.write(w);
        std::vector<std::uint8_t> section;
        DwgAppendFramed(section, kDwgHeaderBegin, w.bytes(), kDwgHeaderEnd);
        file.setSection("AcDb:Header", std::move(section));
    }
    file.setSection("AcDb:Classes", ClassesSection(m_classes, codePage));

    std::vector<std::uint8_t> section;
    DwgAppend32(section, kObjectsMark);
    // The offsets belong to the objects by position, so the map below must be given the same
    // sorted list, unchanged.
    const std::vector<std::uint64_t> offsets = DwgAppendObjects(section, objects, kVersion);
    if (section.size() > std::numeric_limits<std::uint32_t>::max())
        return Acad::eInvalidInput;
    file.setSection("AcDb:AcDbObjects", std::move(section));
    std::vector<std::uint8_t> map;
    DwgAppendObjectMap(map, objects, offsets, kVersion);
    file.setSection("AcDb:Handles", std::move(map));

    // The template: an empty description and MEASUREMENT.
    std::vector<std::uint8_t> templ = {0, 0};
    const auto measurement =
        static_cast<std::uint16_t>(DwgHeaderInteger(header, "$MEASUREMENT", 0));
    // Low byte first: a $MEASUREMENT of 1 makes the section 00 00 01 00.
    templ.push_back(static_cast<std::uint8_t>(measurement));
    templ.push_back(static_cast<std::uint8_t>(measurement >> 8));
    file.setSection("AcDb:Template", std::move(templ));
    if (!m_auxHeader.empty())
        file.setSection("AcDb:AuxHeader", m_auxHeader);
    return file.write(out);
}
