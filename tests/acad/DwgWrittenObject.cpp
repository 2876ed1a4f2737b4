#include "DwgWrittenObject.h"

#include "DwgSampleDxf.h"

#include "acad/AcDbDatabase.h"
#include "acad/DwgDatabaseWriter.h"
#include "acad/DwgObjectDecoder.h"
#include "acad/DwgObjectEncoder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string_view>

DwgObjectRecord DwgTestObject(std::string dxfName, std::vector<DxfGroup> own)
{
    DwgObjectRecord r;
    r.dxfName = std::move(dxfName);
    r.handle = 0x2A;
    r.owner = 0x1;
    r.groups = {DxfGroup::Text(5, "2A"), DxfGroup::Text(330, "1")};
    r.groups.insert(r.groups.end(), own.begin(), own.end());
    return r;
}

DwgObjectRecord DwgTestEntity(std::string dxfName, std::vector<DxfGroup> own)
{
    DwgObjectRecord r;
    r.dxfName = std::move(dxfName);
    r.handle = 0x2A;
    r.entity = true;
    r.space = DwgObjectRecord::Space::Model;
    r.linksDefault = true;
    r.groups = {DxfGroup::Text(5, "2A"), DxfGroup::Text(100, "AcDbEntity"),
                DxfGroup::Text(8, "10")};
    r.handleNames.push_back(8);
    r.groups.insert(r.groups.end(), own.begin(), own.end());
    return r;
}

DwgObjectRecord DwgWriteAndRead(const DwgObjectRecord& record, AcDb::AcDbDwgVersion version,
                                int classNumber, const AcDbDatabase* database)
{
    std::vector<DwgClassEntry> classes;
    if (classNumber != 0)
        classes.push_back({classNumber, record.dxfName, record.entity});
    const DwgObjectEncoder encoder(version);
    const DwgEncodedObject encoded = encoder.encodeRecord(record, database, classNumber);
    const DwgObjectDecoder decoder(version, classes);
    return decoder.decodeAt(encoded.data.data(), encoded.data.size(), 0);
}

std::vector<DxfGroup> DwgOwnGroups(const DwgObjectRecord& record)
{
    const std::vector<DxfGroup>& g = record.groups;
    std::size_t begin = 0;
    while (begin < g.size() && !(g[begin].code == 100 && g[begin].text != "AcDbEntity"))
        ++begin;
    // A control's table name stands before its marker.
    if (begin > 0 && g[begin - 1].code == 2)
        --begin;
    std::size_t end = begin;
    while (end < g.size() && g[end].code != 1001)
        ++end;
    return {g.begin() + static_cast<std::ptrdiff_t>(begin),
            g.begin() + static_cast<std::ptrdiff_t>(end)};
}

std::string DescribeDxfGroup(const DxfGroup& g)
{
    std::ostringstream s;
    s << g.code << " ";
    if (g.IsText())
        s << '"' << g.text << '"';
    else
        s << g.AsReal();
    return s.str();
}

std::string DwgGroupsDifference(const std::vector<DxfGroup>& expected,
                                const std::vector<DxfGroup>& actual)
{
    const std::size_t n = std::min(expected.size(), actual.size());
    for (std::size_t i = 0; i < n; ++i)
        if (!SameValue(actual[i], expected[i]))
            return "group " + std::to_string(i) + ": expected " + DescribeDxfGroup(expected[i]) +
                   ", got " + DescribeDxfGroup(actual[i]);
    if (expected.size() != actual.size())
    {
        const bool more = actual.size() > expected.size();
        return std::to_string(expected.size()) + " groups expected, got " +
               std::to_string(actual.size()) +
               (more ? ", the first extra " + DescribeDxfGroup(actual[n]) : std::string());
    }
    return {};
}

std::vector<AcDb::AcDbDwgVersion> DwgWrittenReleases()
{
    return {AcDb::kDHL_1012, AcDb::kDHL_1014, AcDb::kDHL_1015, AcDb::kDHL_1018};
}

std::string DwgReleaseName(AcDb::AcDbDwgVersion version)
{
    switch (version)
    {
    case AcDb::kDHL_1012:
        return "R13";
    case AcDb::kDHL_1014:
        return "R14";
    case AcDb::kDHL_1015:
        return "R2000";
    case AcDb::kDHL_1018:
        return "R2004";
    default:
        return "release " + std::to_string(static_cast<int>(version));
    }
}

bool DwgSaveAndRead(const AcDbDatabase& database, AcDb::AcDbDwgVersion version, AcDbDatabase& back,
                    DwgWriteReport* report)
{
    std::vector<std::uint8_t> bytes;
    if (const Acad::ErrorStatus es = WriteDatabaseAsDwg(database, version, bytes, report);
        es != Acad::eOk)
    {
        ADD_FAILURE() << "the save failed: " << acadErrorStatusText(es);
        return false;
    }
    const std::string_view file(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (const Acad::ErrorStatus es = back.readDwgFromMemory(file); es != Acad::eOk)
    {
        ADD_FAILURE() << "the saved file does not read: " << acadErrorStatusText(es);
        return false;
    }
    return true;
}
