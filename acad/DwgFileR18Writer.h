#pragma once
// Writes the file of release 2004 (AC1018) around objects already encoded:
// the header variables, the classes, the objects, the object map and the
// template and auxiliary header as the named sections DwgFileR18 reads, in the paged container
// DwgPagedWriter builds.

#include "acad/AcadStatus.h"
#include "acad/DwgFileR13.h"
#include "acad/DwgFileR13Writer.h"
#include "acad/DwgHeaderR13.h"

#include <cstdint>
#include <vector>

class DwgFileR18Writer
{
public:
    // $DWGCODEPAGE and $MEASUREMENT are taken from the header's variables;
    // $HANDSEED is raised past the largest object handle when it is not
    // already.
    void setHeader(DwgHeaderR13 header) { m_header = std::move(header); }
    // Numbered from 500 in the order given.
    void setClasses(std::vector<DwgClass> classes) { m_classes = std::move(classes); }
    void addObject(DwgEncodedObject object) { m_objects.push_back(std::move(object)); }
    // The auxiliary header, as stored.
    void setAuxHeader(std::vector<std::uint8_t> bytes) { m_auxHeader = std::move(bytes); }

    // eInvalidInput for two objects of one handle, a handle 0, an empty
    // object or one too large for its size code, or a section past 4 GB.
    [[nodiscard]] Acad::ErrorStatus write(std::vector<std::uint8_t>& out) const;

private:
    DwgHeaderR13 m_header;
    std::vector<DwgClass> m_classes;
    std::vector<DwgEncodedObject> m_objects;
    std::vector<std::uint8_t> m_auxHeader;
};
