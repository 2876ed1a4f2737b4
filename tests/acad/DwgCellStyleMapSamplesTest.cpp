// The table style's cell style map of the DWG samples (2000 to 2007, each
// saved by AutoCAD with one) read to the groups the DXF of the same drawing
// gives it: every cell style nested with its content format, margins and
// borders, its id, class and name; and the same once the kit has saved the
// drawing in another release (2007's as 2004's, as the program stores it)
// and read it again.
#include "acad/AcDbDatabase.h"
#include "tests/acad/DwgSampleDxf.h"
#include "tests/acad/DwgWrittenObject.h"
#include "tests/acad/DxfTestDrawing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct MapSample
{
    const char* dwg;
    const char* dxf;
    // The release the kit saves the drawing in before it is compared;
    // unknown for the drawing as read.
    AcDb::AcDbDwgVersion savedAs = AcDb::kDHL_Unknown;
};

class DwgCellStyleMapSamples : public ::testing::TestWithParam<MapSample>
{
};

// The drawing read from the file; null where it does not read.
std::unique_ptr<AcDbDatabase> ReadDwg(const std::string& path)
{
    auto db = std::make_unique<AcDbDatabase>(false, true);
    if (db->readDwgFile(path.c_str()) != Acad::eOk)
        return nullptr;
    return db;
}

TEST_P(DwgCellStyleMapSamples, CellStylesAreTheDxfs)
{
    const std::string dwg = SamplePath(GetParam().dwg);
    const std::string dxf = SamplePath(GetParam().dxf);
    if (dwg.empty() || dxf.empty())
        GTEST_SKIP() << "the shared test data's drawings are not here";
    std::unique_ptr<AcDbDatabase> fromDwg = ReadDwg(dwg);
    ASSERT_NE(fromDwg, nullptr);
    if (GetParam().savedAs != AcDb::kDHL_Unknown)
    {
        const std::filesystem::path saved =
            std::filesystem::temp_directory_path() / "kst-cellstylemap.dwg";
        ASSERT_EQ(fromDwg->saveAs(saved.string().c_str(), false, GetParam().savedAs), Acad::eOk);
        fromDwg = ReadDwg(saved.string());
        ASSERT_NE(fromDwg, nullptr);
    }
    AcDbDatabase fromDxf(false, true);
    ASSERT_EQ(fromDxf.dxfIn(dxf.c_str()), Acad::eOk);
    // Each drawing holds one map, which the DXF save renumbered: it is
    // found by its type.
    const std::vector<DxfGroup> read = GroupsFromMarker(
        dxftest::WrittenGroups(*fromDwg, "0 CELLSTYLEMAP", AcDb::kDHL_1021), "AcDbCellStyleMap");
    const std::vector<DxfGroup> expected = GroupsFromMarker(
        dxftest::WrittenGroups(fromDxf, "0 CELLSTYLEMAP", AcDb::kDHL_1021), "AcDbCellStyleMap");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(DwgGroupsDifference(expected, read), "");
}

INSTANTIATE_TEST_SUITE_P(
    Samples, DwgCellStyleMapSamples,
    ::testing::Values(MapSample{"sample_AC1015.dwg", "sample_AC1015_ascii.dxf"},
                      // Release 2004 has no DXF of its own: 2007's holds the same map.
                      MapSample{"sample_AC1018.dwg", "sample_AC1021_ascii.dxf"},
                      MapSample{"sample_AC1021.dwg", "sample_AC1021_ascii.dxf"},
                      // Saved in another form: through the map's writer.
                      MapSample{"sample_AC1015.dwg", "sample_AC1015_ascii.dxf", AcDb::kDHL_1012},
                      MapSample{"sample_AC1021.dwg", "sample_AC1021_ascii.dxf", AcDb::kDHL_1018}),
    [](const auto& info)
    {
        return std::string(info.param.dwg).substr(7, 6) +
               (info.param.savedAs != AcDb::kDHL_Unknown ? "_saved" : "");
    });
} // namespace
