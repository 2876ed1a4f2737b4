// Placed components: CLncRef with its blocks, and the link references a view
// cluster holds.
#include "kstIO/LncRef.h"

#include "framework/Exception.h"
#include "kstIO/CmtBlock.h"
#include "kstIO/Minimal3DDrawInfo.h"
#include "kstIO/ViewCluster.h"
#include "kstIO/Wksurf.h"
#include "tests/support/ThrowsInvalidArg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

using kst::testdoc::ThrowsInvalidArg;

// Checks that placed components, view clusters and layouts keep what they are given and own it.
// Blocks, link references and models are handed over as unique pointers and afterwards reached
// through their holder, by index where there are several. An index below 0 or equal to the count
// is refused with an invalid argument exception.
TEST(LncRefTest, PlacementAndBlocksAreKeptInOrder)
{
    CLncRef ref(12);
    ref.SetPlacement(1.5, -2.0, 3.0, 270.0);
    ref.AddBlock(std::make_unique<CCmtBlock>("oak", "wide", "desk", 4));
    ref.AddBlock(std::make_unique<CCmtBlock>("steel", "", "leg", 0));
    double x = 0, y = 0, z = 0, angle = 0;
    ref.GetPlacement(x, y, z, angle);
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(y, -2.0);
    EXPECT_EQ(z, 3.0);
    EXPECT_EQ(angle, 270.0);
    EXPECT_EQ(ref.GetClusterId(), 12);
    ASSERT_EQ(ref.GetBlockCount(), 2);
    EXPECT_STREQ(ref.GetBlock(0).GetMaterialName(), "oak");
    EXPECT_STREQ(ref.GetBlock(0).GetDeltaName(), "wide");
    EXPECT_STREQ(ref.GetBlock(0).GetMeshName(), "desk");
    EXPECT_EQ(ref.GetBlock(0).GetTransformIndex(), 4);
    EXPECT_STREQ(ref.GetBlock(1).GetMeshName(), "leg");
    EXPECT_TRUE(ThrowsInvalidArg([&] { (void)ref.GetBlock(2); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { (void)ref.GetBlock(-1); }));
}

TEST(LncRefTest, EmptyAndMinusOneDeltaNamesDrawUnstretched)
{
    EXPECT_TRUE(CCmtBlock("m", "5", "x", 0).IsStretched());
    EXPECT_FALSE(CCmtBlock("m", "", "x", 0).IsStretched());
    EXPECT_FALSE(CCmtBlock("m", "-1", "x", 0).IsStretched());
}

TEST(LncRefTest, ClusterHoldsItsLinkReferences)
{
    CViewCluster cluster(3);
    EXPECT_EQ(cluster.GetLinkRefCount(), 0);
    auto ref = std::make_unique<CLncRef>(3);
    // Kept before the move empties ref, so the test can show that the cluster holds this very
    // object and not a copy.
    CLncRef* pRef = ref.get();
    cluster.AddLinkRef(std::move(ref));
    ASSERT_EQ(cluster.GetLinkRefCount(), 1);
    EXPECT_EQ(cluster.GetLinkRef(0), pRef);
    EXPECT_TRUE(ThrowsInvalidArg([&] { (void)cluster.GetLinkRef(1); }));
    // A null reference is refused, unlike a null model, which a layout accepts.
    EXPECT_TRUE(ThrowsInvalidArg([&] { cluster.AddLinkRef(nullptr); }));
}

TEST(LncRefTest, LayoutOwnsOneModelAtATime)
{
    CWksurf layout;
    EXPECT_EQ(layout.Get3DModel(), nullptr);
    layout.NewMinimal3DDrawInfo();
    ASSERT_NE(layout.Get3DModel(), nullptr);
    // A model the layout makes itself owns its contents; the default-constructed one passed in
    // below does not.
    EXPECT_TRUE(layout.Get3DModel()->OwnsContents());
    layout.Set3DModel(std::make_unique<CMinimal3DDrawInfo>());
    EXPECT_FALSE(layout.Get3DModel()->OwnsContents());
    // Passing null removes the current model and leaves the layout as it was when new.
    layout.Set3DModel(nullptr);
    EXPECT_EQ(layout.Get3DModel(), nullptr);
}

} // namespace
