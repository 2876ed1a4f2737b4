#pragma once
// The file structure of releases 2004 to 2018 read from their containers'
// named sections: the header variables ("AcDb:Header"), the classes
// ("AcDb:Classes"), the object map ("AcDb:Handles") with where each object
// lies in "AcDb:AcDbObjects", the template's MEASUREMENT, the preview and
// the auxiliary header. It gives the same structures as DwgFileR13, so that
// the object reader reads every release alike; the objects section's bytes
// are kept, and the readers it hands out read from them.
//
// From release 2007 on, an object's texts lie in a string stream at the end
// of its data and its handles in a stream after that; every object's three
// streams are found when the map is read and checked to lie inside it.
//
// Every count, size and offset comes from the file and is checked against
// the section before it is used; a CRC that does not match is kept in
// warnings(), and reading goes on.

#include "acad/AcDb.h"
#include "acad/AcadStatus.h"
#include "acad/DwgBitReader.h"
#include "acad/DwgFileR13.h"
#include "acad/DwgHeaderR13.h"
#include "acad/DwgSectionBytes.h"

#include <cstdint>
#include <string>
#include <vector>

// Where an object's streams lie, in bits from the start of its data (its
// type). Before release 2007 the string stream is empty and the data runs
// to the handles.
struct DwgObjectStreamBounds
{
    std::uint64_t dataEnd = 0;     // the string stream's start, or the handles' when none
    std::uint64_t stringBegin = 0; // equal to stringEnd when the object has no string stream
    std::uint64_t stringEnd = 0;
    std::uint64_t handleBegin = 0;
    std::uint64_t handleEnd = 0; // the end of the object's data
};

// An object's three streams, each bounded by its own end.
struct DwgObjectStreams
{
    DwgBitReader data;
    DwgBitReader strings;
    DwgBitReader handles;
};

class DwgFileR18
{
public:
    // Reads a whole file of releases 2004 to 2018. eOk when every part was
    // read; eDwgNotSupported for another release; eBadDwgHeader when the
    // container, the header variables, the classes or the object map cannot
    // be read (nothing is then kept); eDwgObjectImproperlyRead when some
    // objects of the map lie outside the objects section or repeat: those
    // are left out, the rest is kept.
    [[nodiscard]] Acad::ErrorStatus read(const std::uint8_t* data, std::size_t size);

    [[nodiscard]] AcDb::AcDbDwgVersion version() const noexcept { return m_version; }
    [[nodiscard]] std::uint8_t maintenanceVersion() const noexcept { return m_maintenance; }
    [[nodiscard]] std::int16_t codePageNumber() const noexcept { return m_codePageNumber; }
    [[nodiscard]] const std::string& codePageName() const noexcept { return m_codePageName; }
    [[nodiscard]] unsigned codePage() const noexcept { return m_codePage; }
    // $ACADVER, $ACADMAINTVER, $DWGCODEPAGE and $MEASUREMENT are added from
    // the file's other parts, as DwgFileR13 does.
    [[nodiscard]] const DwgHeaderR13& header() const noexcept { return m_header; }
    [[nodiscard]] const std::vector<DwgClass>& classes() const noexcept { return m_classes; }
    // By handle, in the map's order; offsets are in the objects section.
    [[nodiscard]] const std::vector<DwgObjectLocation>& objects() const noexcept
    {
        return m_objects;
    }
    [[nodiscard]] const DwgObjectLocation* object(std::uint64_t handle) const;
    // The streams of objects()[index].
    [[nodiscard]] const DwgObjectStreamBounds& bounds(std::size_t index) const
    {
        return m_bounds.at(index);
    }
    [[nodiscard]] const DwgPreviewImage& preview() const noexcept { return m_preview; }
    [[nodiscard]] const std::vector<std::uint8_t>& auxHeader() const noexcept
    {
        return m_auxHeader;
    }
    // The objects section's bytes, which the objects' offsets count in.
    [[nodiscard]] const DwgSectionBytes& objectsSection() const noexcept
    {
        return m_objectsSection;
    }
    // The data storage's bytes (releases 2013 on; empty where the file has
    // none).
    [[nodiscard]] const DwgSectionBytes& dataStorage() const noexcept { return m_dataStorage; }
    [[nodiscard]] const std::vector<std::string>& warnings() const noexcept { return m_warnings; }
    [[nodiscard]] std::size_t moreWarnings() const noexcept { return m_moreWarnings; }

    // A reader over one object's data from its type on, bounded by its size,
    // told the drawing's code page.
    [[nodiscard]] DwgBitReader objectReader(const DwgObjectLocation& object) const;
    // Its data (from the type to the string stream or the handles), string
    // stream and handle stream, each bounded; objects()[index].
    [[nodiscard]] DwgObjectStreams objectStreams(std::size_t index) const;

private:
    [[nodiscard]] Acad::ErrorStatus readSections(const std::uint8_t* data, std::size_t size);
    [[nodiscard]] Acad::ErrorStatus readHeaderVariables(const DwgSectionBytes& section);
    [[nodiscard]] Acad::ErrorStatus readClasses(const DwgSectionBytes& section);
    [[nodiscard]] Acad::ErrorStatus readObjectMap(const DwgSectionBytes& section);
    void readTemplate(const DwgSectionBytes& section);
    void warn(std::string message);
    void clear();

    AcDb::AcDbDwgVersion m_version = AcDb::kDHL_Unknown;
    std::uint8_t m_maintenance = 0;
    std::int16_t m_codePageNumber = 0;
    std::string m_codePageName;
    unsigned m_codePage = 1252;
    DwgHeaderR13 m_header;
    std::vector<DwgClass> m_classes;
    std::vector<DwgObjectLocation> m_objects;
    std::vector<DwgObjectStreamBounds> m_bounds;
    DwgPreviewImage m_preview;
    std::vector<std::uint8_t> m_auxHeader;
    DwgSectionBytes m_objectsSection;
    DwgSectionBytes m_dataStorage;
    std::vector<std::string> m_warnings;
    std::size_t m_moreWarnings = 0;
};
