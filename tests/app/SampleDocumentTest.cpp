// The sample office that the README opens reads as a whole into the layout
// model: its plan, its notes and its floor, and its lighting reads from its
// stream.
#include "app/KstDoc.h"

#include "kstIO/InPlaceEditStubManager.h"
#include "kstIO/KestrinFile.h"
#include "kstIO/LightSettings.h"
#include "kstIO/ViewCluster.h"
#include "kstIO/Wksurf.h"
#include "tests/support/MessageBoxWatcher.h"
#include "tests/support/PrivateSampleCopy.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(SampleDocumentTest, OpensWithItsPlanNotesAndFloor)
{
    kst::testdoc::MessageBoxWatcher boxes;
    CKstDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(kst::testdoc::PrivateSampleCopy(KST_SAMPLE_DOCUMENT).c_str()));
    EXPECT_TRUE(boxes.Texts().empty());

    const CWksurf& model = *doc.GetWorkSurface();
    std::vector<int> ids;
    for (int i = 0; i < model.GetClusterCount(); ++i)
        ids.push_back(model.GetCluster(i)->GetId());
    EXPECT_EQ(ids, (std::vector<int>{1, 101, 102, 103, 104, 105, 106, 201, 301, 401, 2, 501, 502,
                                     503, 504, 505}));
    // Every item can be picked by its selection area but the storage cabinet
    // kept from the old office, which is marked and has none; the imported
    // floor (2, marked) and symbols (from 501) are picked by their drawings.
    for (int i = 1; i < model.GetClusterCount(); ++i)
    {
        const bool storage = ids[i] == 401;
        const bool imported = ids[i] == 2 || ids[i] > 500;
        EXPECT_EQ(model.GetCluster(i)->GetDrawing() != nullptr, imported) << ids[i];
        EXPECT_EQ(model.GetCluster(i)->HasSelectionBucket(), !storage && !imported) << ids[i];
        EXPECT_EQ(model.GetCluster(i)->IsMarked(), storage || ids[i] == 2) << ids[i];
    }

    // The walls span 360 by 270, centred on the default floor.
    const CRegion2 extents = model.GetClusterExtents(0);
    EXPECT_EQ(extents.x, CRange(180, -180));
    EXPECT_EQ(extents.y, CRange(135, -135));

    ASSERT_NE(model.GetNotes(), nullptr);
    EXPECT_EQ(model.GetNotes()->GetCount(), 2);
    EXPECT_EQ(model.GetFloorMaterial().GetColorRef(), 0x00B0C8D8u);
    XInPlaceEditStubManager::GetInstance().DeleteAll();
}

TEST(SampleDocumentTest, LightingIsSlightlyWarm)
{
    XLightSettings settings;
    CKestrinFile file(kst::testdoc::PrivateSampleCopy(KST_SAMPLE_DOCUMENT).c_str(),
                      CCompoundFile::modeOpen, STGM_READ | STGM_SHARE_DENY_WRITE);
    file.SerializeLighting(settings);
    EXPECT_EQ(settings.GetFirstLightColor(), CPoint3(0.36, 0.33, 0.29));
    EXPECT_EQ(settings.GetSecondLightColor(), CPoint3(0.42, 0.39, 0.35));
    EXPECT_EQ(settings.GetAmbientColor(), CPoint3(0.72, 0.69, 0.64));
}

} // namespace
