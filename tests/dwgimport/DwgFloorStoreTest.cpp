// An imported floor whose file is a DWG, stored in a document as the
// drawing's image and read again: the image is the drawing written as DWG
// by the kit, in the drawing's own release or, for one the kit does not
// write, in release 2004.

#include "acad/AcDbDatabase.h"
#include "acad/DrawingDump.h"
#include "dwgimport/DWGDbObject.h"
#include "dwgimport/DWGModule.h"
#include "dwgimport/DbDatabaseCache.h"
#include "dwgimport/DwgDatabaseIO.h"
#include "dwgimport/DwgImportClasses.h"
#include "tests/dwgimport/DrawingFiles.h"
#include "tests/support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using namespace dwgtest;
using kst::testdoc::LoadWith;
using kst::testdoc::StoreWith;

class DwgFloorStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        XDWGModule::GetInstance().StartRealDwg();
        RegisterDwgImportClasses();
    }
    void TearDown() override { DbDatabaseCache::GetInstance().Clear(); }

    // The small drawing as a DWG file of the release, written by the kit.
    static std::string DwgFloor(const char* name, AcDb::AcDbDwgVersion version)
    {
        const std::string dxf = WriteTempDrawing(std::string(name) + ".dxf", SmallDrawing());
        AcDbDatabase db(false, false);
        EXPECT_EQ(db.dxfIn(dxf.c_str()), Acad::eOk);
        DeleteFileA(dxf.c_str());
        const std::string path = WriteTempDrawing(std::string(name) + ".dwg", "");
        EXPECT_EQ(db.saveAs(path.c_str(), false, version), Acad::eOk);
        return path;
    }
};

// The floor's image holds the drawing: once the file is gone, the floor
// reopens from the document with its line and circle on their layers.
TEST_F(DwgFloorStore, AFloorOfADwgFileReopensFromTheDocument)
{
    for (AcDb::AcDbDwgVersion version : {AcDb::kDHL_1015, AcDb::kDHL_1018})
    {
        SCOPED_TRACE(AcDbDwgVersionName(version));
        const std::string path = DwgFloor("dwgfloor", version);
        auto stored = std::make_unique<DWGDbObject>(path.c_str(), false);
        ASSERT_NE(stored->GetDatabase(), nullptr);
        const std::string before = DumpDrawing(*stored->GetDatabase());
        ASSERT_NE(before.find("ENTITY LINE Locked 1\n"), std::string::npos) << before;
        const auto bytes = StoreWith([&](CArchive& ar) { stored->Serialize(ar); });
        stored.reset();
        DbDatabaseCache::GetInstance().Clear();
        DeleteFileA(path.c_str());
        DWGDbObject read;
        LoadWith(bytes, [&](CArchive& ar) { read.Serialize(ar); });
        ASSERT_NE(read.GetDatabase(), nullptr);
        EXPECT_FALSE(read.IsSymbolDrawing());
        EXPECT_EQ(read.GetDatabase()->originalFileVersion(), version);
        const std::string after = DumpDrawing(*read.GetDatabase());
        EXPECT_NE(after.find("ENTITY LINE Locked 1\n"), std::string::npos) << after;
        EXPECT_NE(after.find("ENTITY CIRCLE 0 1\n"), std::string::npos) << after;
        EXPECT_EQ(read.GetLayerInformation().GetCount(), 3u);
    }
}

// A drawing of a release the kit does not write (2007 on) is stored as
// release 2004, and reads back from it.
TEST_F(DwgFloorStore, ADrawingOfALaterReleaseIsWrittenAs2004)
{
    const std::string path = DwgFloor("later", AcDb::kDHL_1015);
    AcDbDatabase db(false, false);
    ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk);
    DeleteFileA(path.c_str());
    db.setOriginalFileVersion(AcDb::kDHL_1027);
    std::vector<BYTE> image;
    ASSERT_TRUE(WriteDwgToMemory(db, image, kDwgKind, AcDb::kDHL_1027, false, 16));
    ASSERT_GE(image.size(), 6u);
    EXPECT_EQ(std::string(image.begin(), image.begin() + 6), "AC1018");
    AcDbDatabase back(false, false);
    ASSERT_EQ(back.readDwgFromMemory(
                  std::string_view(reinterpret_cast<const char*>(image.data()), image.size())),
              Acad::eOk);
    EXPECT_NE(DumpDrawing(back).find("ENTITY CIRCLE 0 1\n"), std::string::npos);
}
} // namespace
