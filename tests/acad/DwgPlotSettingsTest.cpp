// A named page setup (a PLOTSETTINGS object in the drawing's plot settings
// dictionary), read from a DXF file, saved as DWG in each release the kit
// writes and read back.

#include "DwgWrittenObject.h"
#include "DxfSnippets.h"
#include "acad/AcDbDatabase.h"
#include "acad/AcDbDictionary.h"
#include "acad/AcDbLayout.h"
#include "acad/DwgDatabaseWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using G = DxfGroup;

// Every value told apart from the others, so that two fields swapped in
// the writing or the reading read back otherwise.
const std::string kPageSetup =
    "  0\nDICTIONARY\n  5\nC\n330\n0\n100\nAcDbDictionary\n281\n1\n"
    "  3\nACAD_PLOTSETTINGS\n350\n1A\n"
    "  0\nDICTIONARY\n  5\n1A\n330\nC\n100\nAcDbDictionary\n281\n1\n"
    "  3\nA3 Façade\n350\n1B\n"
    "  0\nPLOTSETTINGS\n  5\n1B\n102\n{ACAD_REACTORS\n330\n1A\n102\n}\n330\n1A\n"
    "100\nAcDbPlotSettings\n  1\nA3 Façade\n  2\nDWG To PDF.pc3\n"
    "  4\nISO_full_bleed_A3_(420.00_x_297.00_MM)\n  6\nNorth elevation\n"
    " 40\n1.25\n 41\n2.5\n 42\n3.75\n 43\n4.5\n 44\n420.0\n 45\n297.0\n"
    " 46\n11.5\n 47\n-12.25\n 48\n-5.0\n 49\n-6.0\n140\n105.0\n141\n74.5\n"
    "142\n1.0\n143\n50.0\n 70\n11952\n 72\n1\n 73\n3\n 74\n4\n  7\nmonochrome.ctb\n"
    " 75\n25\n147\n0.02\n 76\n2\n 77\n5\n 78\n450\n148\n0.75\n149\n-0.5\n";

// The view the page setup plots, which R2004 on names by handle.
const std::string kViews =
    "  0\nTABLE\n  2\nVIEW\n  5\n6\n330\n0\n100\nAcDbSymbolTable\n 70\n1\n"
    "  0\nVIEW\n  5\n30\n330\n6\n100\nAcDbSymbolTableRecord\n100\nAcDbViewTableRecord\n"
    "  2\nNorth elevation\n 70\n0\n 40\n30.0\n 10\n15.0\n 20\n12.0\n 41\n45.0\n"
    "  0\nENDTAB\n";

// The typed fields of the plot settings, a line each.
std::vector<std::string> Fields(const AcDbPlotSettings& p)
{
    std::vector<std::string> lines;
    auto real = [&](const char* name, double v)
    { lines.push_back(name + (" " + std::to_string(v))); };
    auto text = [&](const char* name, const std::string& v)
    { lines.push_back(name + (" '" + v + "'")); };
    text("name", p.getPlotSettingsName());
    text("device", p.getPlotCfgName());
    text("paper", p.getCanonicalMediaName());
    text("view", p.getPlotViewName());
    text("style sheet", p.getCurrentStyleSheet());
    double a, b, c, d;
    p.getPlotPaperMargins(a, b, c, d);
    for (auto [name, v] : {std::pair{"left", a}, {"bottom", b}, {"right", c}, {"top", d}})
        real(name, v);
    p.getPlotPaperSize(a, b);
    real("width", a);
    real("height", b);
    p.getPlotOrigin(a, b);
    real("origin x", a);
    real("origin y", b);
    p.getPlotWindowArea(a, b, c, d);
    for (auto [name, v] :
         {std::pair{"window x1", a}, {"window y1", b}, {"window x2", c}, {"window y2", d}})
        real(name, v);
    p.getCustomPrintScale(a, b);
    real("numerator", a);
    real("denominator", b);
    p.getPaperImageOrigin(a, b);
    real("image x", a);
    real("image y", b);
    real("scale", p.stdScale());
    for (auto [name, v] : {std::pair{"flags", p.plotLayoutFlags()},
                           {"units", int(p.plotPaperUnits())},
                           {"rotation", int(p.plotRotation())},
                           {"type", int(p.plotType())},
                           {"scale type", p.stdScaleType()},
                           {"shade plot", p.shadePlot()},
                           {"shade level", p.shadePlotResLevel()},
                           {"shade dpi", p.shadePlotCustomDPI()}})
        lines.push_back(name + (" " + std::to_string(v)));
    return lines;
}

const AcDbPlotSettings* PageSetup(const AcDbDatabase& db, const std::string& name)
{
    auto* setups = AcDbDictionary::cast(db.plotSettingsDictionaryId().object());
    AcDbObjectId id;
    if (!setups || setups->getAt(name, id) != Acad::eOk)
        return nullptr;
    return AcDbPlotSettings::cast(id.object());
}

// The page setup keeps every field a release holds: the shade plot's only
// from R2004, and the view it plots, by name before R2004 and by handle
// from it.
TEST(DwgPlotSettings, PageSetupReadsBackInEveryRelease)
{
    AcDbDatabase db(false, false);
    ASSERT_EQ(db.dxfInFromMemory(DxfDrawing("AC1021", "", kPageSetup, kViews)), Acad::eOk);
    const AcDbPlotSettings* given = PageSetup(db, "A3 Façade");
    ASSERT_NE(given, nullptr);
    ASSERT_EQ(given->getPlotViewName(), "North elevation");
    ASSERT_EQ(given->shadePlotCustomDPI(), 450);
    const std::vector<std::string> full = Fields(*given);
    const AcDbPlotSettings blank;
    const std::vector<std::string> defaults = Fields(blank);
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        DwgWriteReport report;
        AcDbDatabase back(false, false);
        ASSERT_TRUE(DwgSaveAndRead(db, version, back, &report));
        EXPECT_EQ(report.leftOut, 0u);
        const AcDbPlotSettings* read = PageSetup(back, "A3 Façade");
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->dxfName(), "PLOTSETTINGS");
        std::vector<std::string> expected = full;
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (expected[i].starts_with("shade") && version < AcDb::kDHL_1018)
                expected[i] = defaults[i];
        EXPECT_EQ(Fields(*read), expected);
    }
}

// The object's groups read back in each release as written, but for the
// fields the release does not hold.
TEST(DwgPlotSettings, GroupsReadBackAsWritten)
{
    std::vector<DxfGroup> own = {G::Text(100, "AcDbPlotSettings"), G::Text(1, "Setup 1"),
                                 G::Text(2, "plotter.pc3"), G::Int(70, 688)};
    for (int code : {40, 41, 42, 43, 44, 45})
        own.push_back(G::Real(code, code / 8.0));
    own.push_back(G::Text(4, "Letter"));
    for (int code : {46, 47})
        own.push_back(G::Real(code, -code / 4.0));
    for (int code : {72, 73, 74})
        own.push_back(G::Int(code, code - 71));
    for (int code : {48, 49, 140, 141})
        own.push_back(G::Real(code, code * 1.5));
    own.push_back(G::Text(6, "Plan"));
    own.push_back(G::Real(142, 3.0));
    own.push_back(G::Real(143, 7.0));
    own.push_back(G::Text(7, "acad.stb"));
    own.push_back(G::Int(75, 16));
    own.push_back(G::Real(147, 0.125));
    own.push_back(G::Real(148, 2.25));
    own.push_back(G::Real(149, 3.5));
    for (auto [code, v] : {std::pair{76, 3}, {77, 4}, {78, 1200}})
        own.push_back(G::Int(code, v));
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        std::vector<DxfGroup> expected = own;
        // From R2004 the view is named by the handle of its record, which
        // a file without a database has none of.
        if (version >= AcDb::kDHL_1018)
            std::find_if(expected.begin(), expected.end(),
                         [](const DxfGroup& g) { return g.code == 6; })
                ->text.clear();
        else
            std::erase_if(expected, [](const DxfGroup& g) { return g.code >= 76 && g.code <= 78; });
        EXPECT_EQ(
            DwgGroupsDifference(expected, DwgOwnGroups(DwgWriteAndRead(
                                              DwgTestObject("PLOTSETTINGS", own), version, 502))),
            "");
    }
}
} // namespace
