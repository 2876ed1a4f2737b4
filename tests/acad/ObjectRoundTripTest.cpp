// Every group of every table record and object of the AutoCAD samples is
// written back by our writer as AutoCAD wrote it, in its place: the typed
// fields in their order, what the kit keeps as residual groups where they
// stood, references by their handles. A DWG sample written as DXF leaves
// out what AutoCAD's DXF of the drawing leaves out.

#include "DwgSampleDxf.h"
#include "acad/AcDbDatabase.h"
#include "acad/DxfFile.h"
#include "acad/DxfGroupReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// The drawings AutoCAD wrote (the fixtures are ezdxf's, which writes the
// defaults AutoCAD leaves out).
std::vector<std::string> Samples()
{
    std::vector<std::string> samples;
    std::ifstream listing(KST_ACAD_FIXTURES "/drawings.txt");
    std::string line;
    while (std::getline(listing, line))
    {
        const std::string path = line.substr(0, line.find('\t'));
        if (path.find("fixture_") == std::string::npos)
            samples.push_back(path);
    }
    return samples;
}

// The objects of a file by handle, each its groups from its "0 TYPE" on.
// Release 12 records need no handles (our writer gives them theirs): they
// go by their name and how many of the name came before them, their
// handles left out.
std::map<std::string, std::vector<DxfGroup>> ObjectsOf(const std::string& bytes, bool release12)
{
    std::map<std::string, std::vector<DxfGroup>> objects;
    std::map<std::string, int> seen;
    auto reader = DxfGroupReader::For(bytes);
    std::vector<DxfGroup> current;
    auto keep = [&]
    {
        bool handle = current.size() > 1 && (current[1].code == 5 || current[1].code == 105);
        if (handle && release12)
        {
            current.erase(current.begin() + 1);
            handle = false;
        }
        if (handle)
            objects.emplace(current[0].text + " " + current[1].text, current);
        else
            for (const DxfGroup& g : current)
                if (g.code == 2 && g.IsText())
                {
                    const std::string key = current[0].text + " " + g.text;
                    objects.emplace(key + "#" + std::to_string(seen[key]++), current);
                    break;
                }
        current.clear();
    };
    DxfGroup g;
    while (reader->Next(g) == DxfGroupReader::Result::Group)
    {
        if (g.code == 0)
            keep();
        current.push_back(g);
    }
    keep();
    return objects;
}

bool SameGroup(const DxfGroup& a, const DxfGroup& b)
{
    if (a.code != b.code || a.kind != b.kind)
        return false;
    if (a.kind == DxfValueKind::Real)
        return a.real == b.real ||
               std::fabs(a.real - b.real) <= 1e-14 * std::max(std::fabs(a.real), std::fabs(b.real));
    if (a.IsText() || a.kind == DxfValueKind::Binary)
        return a.text == b.text;
    return a.integer == b.integer;
}

std::string Text(const DxfGroup& g)
{
    return std::to_string(g.code) + " " +
           (g.IsText()                       ? g.text
            : g.kind == DxfValueKind::Real   ? std::to_string(g.real)
            : g.kind == DxfValueKind::Binary ? "<bytes>"
                                             : std::to_string(g.integer));
}

// The types the kit types: the records of its tables and the objects.
const std::set<std::string> kTyped = {
    "LAYER",
    "VPORT",
    "VIEW",
    "UCS",
    "APPID",
    "BLOCK_RECORD",
    "DICTIONARY",
    "ACDBDICTIONARYWDFLT",
    "ACDBPLACEHOLDER",
    "DICTIONARYVAR",
    "XRECORD",
    "LAYOUT",
    "PLOTSETTINGS",
    "MATERIAL",
    "GROUP",
    "SORTENTSTABLE",
    "IMAGEDEF",
    "IMAGEDEF_REACTOR",
    "RASTERVARIABLES",
    "WIPEOUTVARIABLES",
    "LAYER_FILTER",
    "IDBUFFER",
    "VISUALSTYLE",
    "TABLESTYLE",
    "CELLSTYLEMAP",
    "SCALE",
    "DBCOLOR",
    "FIELD",
    "SUN",
    "DIMASSOC",
    "PDFDEFINITION",
    "DWFDEFINITION",
    "DGNDEFINITION",
    "ACDBDETAILVIEWSTYLE",
    "ACDBSECTIONVIEWSTYLE",
    "ACDB_BLOCKREPRESENTATION_DATA",
    "ACDB_DYNAMICBLOCKPURGEPREVENTER_VERSION",
};

TEST(ObjectRoundTrip, RecordsAndObjectsOfAutoCadsDrawingsAreWrittenBackGroupForGroup)
{
    const std::vector<std::string> samples = Samples();
    if (samples.empty())
        GTEST_SKIP() << "the shared test data's drawings are not here";
    for (const std::string& path : samples)
    {
        SCOPED_TRACE(path);
        std::string original;
        ASSERT_EQ(ReadWholeFile(path.c_str(), original), Acad::eOk);
        AcDbDatabase db(false, false);
        ASSERT_EQ(db.dxfInFromMemory(original), Acad::eOk);
        std::string written;
        const int precision = DxfGroupReader::IsBinary(original) ? -1 : 16;
        ASSERT_EQ(db.dxfOutToMemory(written, precision, db.originalFileVersion(), false),
                  Acad::eOk);
        const bool release12 = db.originalFileVersion() <= AcDb::kDHL_1009;
        const auto theirs = ObjectsOf(original, release12);
        const auto ours = ObjectsOf(written, release12);
        std::size_t compared = 0;
        std::string differences;
        for (const auto& [key, groups] : theirs)
        {
            if (!kTyped.count(groups.front().text))
                continue;
            ++compared;
            auto it = ours.find(key);
            if (it == ours.end())
            {
                differences += "missing " + key + "\n";
                continue;
            }
            const std::vector<DxfGroup>& mine = it->second;
            std::size_t i = 0;
            while (i < groups.size() && i < mine.size() && SameGroup(groups[i], mine[i]))
                ++i;
            if (i != groups.size() || i != mine.size())
                differences += key + " from group " + std::to_string(i) + ": theirs " +
                               (i < groups.size() ? Text(groups[i]) : "-") + ", ours " +
                               (i < mine.size() ? Text(mine[i]) : "-") + "\n";
        }
        EXPECT_GT(compared, 0u);
        EXPECT_TRUE(differences.empty()) << differences;
    }
}

// A DWG object gives every field, the optional ones at their defaults too,
// which a DXF file of the drawing leaves out: written as the DXF of its own
// release, a DWG sample's entities give those groups no more often than
// AutoCAD's DXF of the same drawing does.
TEST(ObjectRoundTrip, ADwgWrittenAsDxfLeavesOutTheOptionalGroupsAtTheirDefaults)
{
    // Thickness, linetype scale and extrusion, and a text's width factor,
    // rotation, obliquing and alignments, which most entities leave at their
    // defaults.
    const int kOptional[] = {39, 41, 48, 50, 51, 71, 72, 73, 210, 220, 230};
    const std::set<std::string> kEntities = {"LINE",       "POINT",  "CIRCLE", "ARC",
                                             "LWPOLYLINE", "INSERT", "SOLID",  "TEXT"};
    for (const char* name : {"sample_AC1015", "sample_AC1032"})
    {
        SCOPED_TRACE(name);
        const std::string dwg = SamplePath((std::string(name) + ".dwg").c_str());
        const std::string dxf = SamplePath((std::string(name) + "_ascii.dxf").c_str());
        if (dwg.empty() || dxf.empty())
            GTEST_SKIP() << "the shared test data's drawings are not here";
        AcDbDatabase db(false, false);
        ASSERT_EQ(db.readDwgFile(dwg.c_str()), Acad::eOk);
        std::string written, autocad;
        ASSERT_EQ(db.dxfOutToMemory(written, 16, db.originalFileVersion(), false), Acad::eOk);
        ASSERT_EQ(ReadWholeFile(dxf.c_str(), autocad), Acad::eOk);
        const auto theirs = ObjectsOf(autocad, false);
        std::size_t compared = 0;
        std::string differences;
        for (const auto& [key, mine] : ObjectsOf(written, false))
        {
            auto it = theirs.find(key);
            if (!kEntities.count(mine.front().text) || it == theirs.end())
                continue;
            ++compared;
            for (int code : kOptional)
            {
                auto count = [code](const std::vector<DxfGroup>& groups)
                {
                    return std::count_if(groups.begin(), groups.end(),
                                         [code](const DxfGroup& g) { return g.code == code; });
                };
                if (count(mine) > count(it->second))
                    differences += key + " gives " + std::to_string(code) + "\n";
            }
        }
        EXPECT_GT(compared, 100u);
        EXPECT_TRUE(differences.empty()) << differences;
    }
}
} // namespace
