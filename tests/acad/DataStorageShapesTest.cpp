// The regions and solids of drawings of 2013 on, whose modeller's data the
// data storage holds: found in a DXF file's ACDSDATA section, and read from
// it or a DWG file's data storage into the text that files before 2013
// hold, which a save as 2004 keeps.

#include "acad/DataStorageShapes.h"

#include "DwgSampleDxf.h"

#include "acad/AcDbDatabase.h"
#include "acad/AcDbModelerGeometry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
DxfGroup Chunk(std::string bytes)
{
    return DxfGroup::Bytes(310, std::move(bytes));
}

AcDbModelerGeometry* Shape(AcDbDatabase& db, std::uint64_t handle)
{
    return AcDbModelerGeometry::cast(db.getAcDbObjectId(handle).object());
}

std::vector<std::string> SatLines(const AcDbModelerGeometry& shape)
{
    std::vector<std::string> lines;
    const std::string text = shape.satText();
    for (std::size_t from = 0, end; from < text.size(); from = end + 1)
    {
        end = text.find('\n', from);
        lines.push_back(text.substr(from, end - from));
    }
    return lines;
}

std::unique_ptr<AcDbDatabase> Read(const std::string& path)
{
    auto db = std::make_unique<AcDbDatabase>(false, false);
    const bool dwg = path.ends_with(".dwg");
    EXPECT_EQ(dwg ? db->readDwgFile(path.c_str()) : db->dxfIn(path.c_str()), Acad::eOk) << path;
    return db;
}
} // namespace

TEST(DataStorageShapes, DxfRecordsOfTheModellersDataGiveTheirShapes)
{
    const std::string data = "ACIS BinaryFile and more";
    AcDbRawSection section{"ACDSDATA", {}};
    auto& g = section.groups;
    g = {DxfGroup::Int(70, 2), DxfGroup::Int(71, 8), DxfGroup::Text(0, "ACDSSCHEMA"),
         DxfGroup::Text(1, "AcDb3DSolid_ASM_Data"), DxfGroup::Text(2, "ASM_Data"),
         // The shape, its data in two chunks.
         DxfGroup::Text(0, "ACDSRECORD"), DxfGroup::Text(2, "AcDbDs::ID"),
         DxfGroup::Text(320, "D65"), DxfGroup::Text(2, "ASM_Data"),
         DxfGroup::Int(94, static_cast<std::int64_t>(data.size())), Chunk(data.substr(0, 10)),
         Chunk(data.substr(10)),
         // One whose chunks fall short of its size.
         DxfGroup::Text(0, "ACDSRECORD"), DxfGroup::Text(320, "D69"), DxfGroup::Text(2, "ASM_Data"),
         DxfGroup::Int(94, 99), Chunk(data),
         // A thumbnail's.
         DxfGroup::Text(0, "ACDSRECORD"), DxfGroup::Text(320, "59"),
         DxfGroup::Text(2, "Thumbnail_Data"), DxfGroup::Int(94, 4), Chunk("\x89PNG")};
    const std::vector<DataStorageShape> shapes = DataStorageShapesOfDxf(section);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].handle, 0xD65u);
    EXPECT_EQ(shapes[0].data, data);
}

// The samples of 2013 and 2018: the DWG's data storage and the DXF's
// ACDSDATA give each solid and the region the same records (their first
// lines name the modeller's version and the save), which a save as 2004
// keeps.
TEST(DataStorageShapes, SamplesGiveTheirShapesTheSameTextEitherWay)
{
    if (SamplePath("sample_AC1032.dwg").empty())
        GTEST_SKIP() << "the drawing program's samples are not there";
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "kst-shapes.dwg";
    for (const auto& [dwg, dxf] : {std::pair{"sample_AC1027.dwg", "sample_AC1027_binary.dxf"},
                                   std::pair{"sample_AC1032.dwg", "sample_AC1032_ascii.dxf"}})
    {
        SCOPED_TRACE(dwg);
        const std::unique_ptr<AcDbDatabase> fromDwg = Read(SamplePath(dwg));
        const std::unique_ptr<AcDbDatabase> fromDxf = Read(SamplePath(dxf));
        ASSERT_EQ(fromDwg->saveAs(path.string().c_str(), false, AcDb::kDHL_1018), Acad::eOk);
        const std::unique_ptr<AcDbDatabase> saved = Read(path.string());
        for (std::uint64_t handle : {0xD65u, 0xD69u, 0xD6Au})
        {
            SCOPED_TRACE(handle);
            AcDbModelerGeometry* a = Shape(*fromDwg, handle);
            AcDbModelerGeometry* b = Shape(*fromDxf, handle);
            AcDbModelerGeometry* c = Shape(*saved, handle);
            ASSERT_TRUE(a && b && c);
            const std::vector<std::string> lines = SatLines(*a);
            const std::vector<std::string> dxfLines = SatLines(*b);
            ASSERT_GT(lines.size(), 3u);
            ASSERT_GT(dxfLines.size(), 3u);
            EXPECT_EQ(std::vector(lines.begin() + 2, lines.end()),
                      std::vector(dxfLines.begin() + 2, dxfLines.end()));
            EXPECT_EQ(SatLines(*c), lines);
        }
    }
    std::filesystem::remove(path);
}
