// The sample office's imported floor and furniture symbols as the program
// reads them from the shipped document.

#include "dwgimport/DWGModule.h"
#include "dwgimport/DbDatabaseCache.h"
#include "dwgimport/DwgDbHelpers.h"
#include "dwgimport/DwgImportClasses.h"
#include "dwgimport/XACADDrawing.h"
#include "dwgimport/XACADSymbol.h"
#include "kstIO/KestrinFileIO.h"
#include "kstIO/LayerInformation.h"
#include "kstIO/StoredClasses.h"
#include "kstIO/ViewCluster.h"
#include "kstIO/Wksurf.h"
#include "tests/support/PrivateSampleCopy.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

constexpr int kFloorCluster = 2;
constexpr int kFirstSymbolCluster = 501;
constexpr int kSymbolCount = 5;

class SampleImports : public testing::Test
{
protected:
    void SetUp() override
    {
        XDWGModule::GetInstance().StartRealDwg();
        RegisterStoredClasses();
        RegisterDwgImportClasses();
        CKestrinFileIO file{CString(kst::testdoc::PrivateSampleCopy(KST_SAMPLE_DOCUMENT).c_str())};
        file.ReadPlanView(model);
    }
    void TearDown() override { DbDatabaseCache::GetInstance().Clear(); }

    [[nodiscard]] IDrawing* DrawingOf(int id) const
    {
        for (int i = 0; i < model.GetClusterCount(); ++i)
            if (model.GetCluster(i)->GetId() == id)
                return model.GetCluster(i)->GetDrawing();
        return nullptr;
    }

    CWksurf model;
};

TEST_F(SampleImports, TheFloorComesWithItsDrawingAndHidesItsDimension)
{
    auto* floor = dynamic_cast<XACADDrawing*>(DrawingOf(kFloorCluster));
    ASSERT_NE(floor, nullptr);
    EXPECT_FALSE(floor->IsSymbol());
    ASSERT_TRUE(floor->GetHandle().IsLoaded());
    const LayerInformationMap& file = *floor->GetSourceLayers();
    for (const char* layer : {"0", "A-WALL", "A-DOOR", "S-COLS", "A-HATCH", "A-DIMS", "A-TEXT"})
        EXPECT_NE(file.Find(layer), nullptr) << layer;
    EXPECT_EQ(file.Find("S-COLS")->colorValue, 0x0000FF) << "red, as the drawing says";
    ASSERT_NE(floor->GetLayers()->Find("A-DIMS"), nullptr);
    EXPECT_TRUE(floor->GetLayers()->Find("A-DIMS")->IsHidden());
    EXPECT_FALSE(floor->GetLayers()->Find("A-WALL")->IsHidden());
    // Its model space: the walls, doors, columns, hatch, dimension and text.
    auto space = OpenModelSpace(floor->GetHandle().GetDrawing()->GetDatabase(), AcDb::kForRead);
    EXPECT_EQ(space->entityIds().size(), 20u);
    const CRegion3 bounds = floor->Get3DBounds();
    EXPECT_EQ(bounds.x.largest, 180);
    EXPECT_EQ(bounds.y.smallest, -135);
}

TEST_F(SampleImports, SymbolsOfOneFileShareTheirDrawingAndCarryTheirOrderData)
{
    std::set<const DWGDbObject*> drawings;
    int chairs = 0;
    for (int id = kFirstSymbolCluster; id < kFirstSymbolCluster + kSymbolCount; ++id)
    {
        SCOPED_TRACE(id);
        auto* symbol = dynamic_cast<XACADSymbol*>(DrawingOf(id));
        ASSERT_NE(symbol, nullptr);
        ASSERT_TRUE(symbol->GetHandle().IsLoaded());
        EXPECT_TRUE(symbol->GetHandle().IsSymbolDrawing());
        drawings.insert(symbol->GetHandle().GetDrawing().get());
        ASSERT_GE(symbol->GetOrderData().GetCount(), 1);
        const SymbolOrderLineItem& item = *symbol->GetOrderData().GetHead();
        EXPECT_FALSE(item.catalogCode.IsEmpty());
        EXPECT_FALSE(item.partNumber.IsEmpty());
        EXPECT_FALSE(item.listPrice.IsEmpty());
        EXPECT_EQ(symbol->GetSnapPoints().GetCount(), 4);
        EXPECT_FALSE(symbol->GetMaterialTable()->empty());
        if (item.catalogCode.GetValue() == "KST-LNG")
        {
            ++chairs;
            EXPECT_EQ(item.leadTime.GetValue(), 28);
            EXPECT_EQ(item.options.GetCount(), 2);
            EXPECT_EQ(symbol->GetMaterialTable()->count("Fabric Blue"), 1u);
        }
    }
    EXPECT_EQ(chairs, 3);
    EXPECT_EQ(drawings.size(), 2u) << "one drawing per file";
}

} // namespace
