/*
 * Reads a DXF file in one pass and sorts its groups by the section they stand in. Group 0 steers
 * the pass: it ends the object before it, opens or closes a section, and decides whether the
 * groups behind it belong to an object. The comparisons work on groups already read and share no
 * state with the pass.
 */
#include "tests/acad/DwgSampleDxf.h"

#include "acad/DxfFile.h"
#include "acad/DxfGroupReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

std::string SamplePath(const char* name)
{
    const std::string folder = KST_ACAD_SAMPLES;
    // An empty folder must not give "/name", since callers skip their test on an empty path.
    return folder.empty() ? std::string() : folder + "/" + name;
}

DxfDrawing ReadDxf(const std::string& path)
{
    DxfDrawing d;
    std::string bytes;
    EXPECT_EQ(ReadWholeFile(path.c_str(), bytes), Acad::eOk);
    auto reader = DxfGroupReader::For(bytes);
    DxfGroup g;
    std::string section, variable;
    bool sectionName = false;
    std::uint64_t objectHandle = 0;
    bool inObject = false, named = false;
    while (reader->Next(g) == DxfGroupReader::Result::Group)
    {
        if (g.code == 0)
        {
            inObject = false;
            named = false;
            if (g.text == "SECTION")
            {
                sectionName = true;
                continue;
            }
            if (g.text == "ENDSEC")
            {
                section.clear();
                continue;
            }
            if (section == "CLASSES" && g.text == "CLASS")
                d.classes.emplace_back();
            inObject = section == "TABLES" || section == "BLOCKS" || section == "ENTITIES" ||
                       section == "OBJECTS";
            // The end of a table is no object of the file.
            if (g.text == "ENDTAB" || g.text == "EOF")
                inObject = false;
            objectHandle = 0;
            continue;
        }
        if (sectionName)
        {
            // The group right behind 0/SECTION is taken as the section's name, whatever its code.
            section = g.text;
            sectionName = false;
            continue;
        }
        if (section == "HEADER")
        {
            if (g.code == 9)
                variable = g.text;
            else
                d.header[variable].push_back(g);
        }
        else if (section == "CLASSES" && !d.classes.empty())
            d.classes.back().push_back(g);
        else if (inObject)
        {
            // Only an object's first handle counts; DIMSTYLE records give theirs in 105.
            if ((g.code == 5 || g.code == 105) && objectHandle == 0)
            {
                objectHandle = ParseDxfHandle(g.text);
                d.handles.insert(objectHandle);
            }
            else if (g.code == 2 && objectHandle != 0 && !named)
            {
                d.recordNames[objectHandle] = g.text;
                named = true;
            }
        }
    }
    return d;
}

bool SameValue(const DxfGroup& a, const DxfGroup& b)
{
    if (a.code != b.code)
        return false;
    // Below 1 the tolerance is absolute: b = 0.5 allows 1e-9, b = 2000 allows 2e-6.
    if (a.kind == DxfValueKind::Real || b.kind == DxfValueKind::Real)
        return std::abs(a.AsReal() - b.AsReal()) <= 1e-9 * std::max(1.0, std::abs(b.AsReal()));
    if (a.IsText() || b.IsText())
        return a.text == b.text;
    return a.AsInt() == b.AsInt();
}

std::vector<DxfGroup> GroupsFromMarker(const std::vector<DxfGroup>& groups, std::string_view marker)
{
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (groups[i].Is(100, marker))
            return {groups.begin() + static_cast<std::ptrdiff_t>(i), groups.end()};
    return {};
}
