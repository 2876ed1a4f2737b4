// The tables of the DWG samples of R2007 on read to the groups the DXF of
// the same drawing gives them: from R2010 their cells and overrides come
// from the table content the table holds, in the older form a DXF file
// keeps.
#include "acad/AcDbDatabase.h"
#include "acad/AcDbEntities.h"
#include "acad/AcDbSymbolTableRecord.h"
#include "tests/acad/DwgSampleDxf.h"
#include "tests/acad/DwgWrittenObject.h"
#include "tests/acad/DxfTestDrawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct TableSample
{
    const char* dwg;
    const char* dxf;
    const char* handle;
};

class DwgTableSamples : public ::testing::TestWithParam<TableSample>
{
};

// A cell's block (340) by its record's name: the DXF was saved after the
// DWGs, and that save renumbered the blocks.
void NameBlocks(std::vector<DxfGroup>& groups, const AcDbDatabase& db)
{
    for (DxfGroup& g : groups)
        if (g.code == 340 && g.IsText())
            if (auto* record = AcDbSymbolTableRecord::cast(
                    db.getAcDbObjectId(std::stoull(g.text, nullptr, 16)).object()))
                g = DxfGroup::Text(340, record->getName());
}

TEST_P(DwgTableSamples, CellsAndOverridesAreTheDxfs)
{
    const std::string dwg = SamplePath(GetParam().dwg);
    const std::string dxf = SamplePath(GetParam().dxf);
    if (dwg.empty() || dxf.empty())
        GTEST_SKIP() << "the shared test data's drawings are not here";
    AcDbDatabase fromDwg(false, true), fromDxf(false, true);
    ASSERT_EQ(fromDwg.readDwgFile(dwg.c_str()), Acad::eOk);
    ASSERT_EQ(fromDxf.dxfIn(dxf.c_str()), Acad::eOk);
    std::vector<DxfGroup> read = GroupsFromMarker(
        dxftest::WrittenGroups(fromDwg, GetParam().handle, AcDb::kDHL_1021), "AcDbTable");
    std::vector<DxfGroup> expected = GroupsFromMarker(
        dxftest::WrittenGroups(fromDxf, GetParam().handle, AcDb::kDHL_1021), "AcDbTable");
    NameBlocks(read, fromDwg);
    NameBlocks(expected, fromDxf);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(DwgGroupsDifference(expected, read), "");
}

INSTANTIATE_TEST_SUITE_P(Samples, DwgTableSamples,
                         ::testing::Values(
                             // A title merged over its row, texts, empty cells, and the
                             // table's margins and rows' text heights.
                             TableSample{"sample_AC1032.dwg", "sample_AC1032_ascii.dxf", "528"},
                             // Blocks, values of every kind with their formats, and a cell
                             // of its own colours and borders.
                             TableSample{"sample_AC1032.dwg", "sample_AC1032_ascii.dxf", "A35"},
                             TableSample{"sample_AC1027.dwg", "sample_AC1027_binary.dxf", "528"},
                             TableSample{"sample_AC1027.dwg", "sample_AC1027_binary.dxf", "A35"},
                             TableSample{"sample_AC1021.dwg", "sample_AC1021_ascii.dxf", "528"},
                             TableSample{"sample_AC1021.dwg", "sample_AC1021_ascii.dxf", "A35"}),
                         [](const auto& info) {
                             return std::string(info.param.dwg).substr(7, 6) + "_" +
                                    info.param.handle;
                         });
} // namespace
