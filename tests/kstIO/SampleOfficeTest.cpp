// The sample office as the build ships it: its plan, its 3D model and its
// floor-and-wall items read together, and the 3D furniture stands where the
// plan draws it.
#include "dwgimport/DWGModule.h"
#include "dwgimport/DwgImportClasses.h"
#include "kstIO/CmtBlock.h"
#include "kstIO/Delta.h"
#include "kstIO/KestrinFileIO.h"
#include "kstIO/LncRef.h"
#include "kstIO/Mesh.h"
#include "kstIO/Minimal3DDrawInfo.h"
#include "kstIO/StoredClasses.h"
#include "kstIO/ViewCluster.h"
#include "kstIO/Wksurf.h"
#include "render/CacheObject.h"
#include "render/Image.h"
#include "render/RenderMaterial.h"
#include "tests/render/LoggingCacheObjectRenderer.h"
#include "tests/support/PrivateSampleCopy.h"
#include "tests/support/RecordedCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

using Lines = std::vector<std::string>;

// The outline test walks these ids in order. All but 201 must fill their plan outline; 201 only
// has to stay inside its own.
const std::vector<int> kFurnitureClusters{101, 102, 103, 104, 105, 106, 201, 301, 401};
// The storage cabinet kept from the old office, and the imported floor.
constexpr int kMarkedCluster = 401;
constexpr int kImportedFloorCluster = 2;

// Registration happens once for the suite, while gtest builds a new fixture object for each test,
// so every test works on its own freshly read model and lists and cannot disturb the next one.
class SampleOfficeTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // This runs ahead of the first SetUp, so the registrations are in place before any
        // document is read. Keep reads out of this function's earlier lines.
        RegisterStoredClasses();
        // The plan holds imported AutoCAD drawings.
        XDWGModule::GetInstance().StartRealDwg();
        RegisterDwgImportClasses();
    }

    void SetUp() override
    {
        // The reads go through a private copy, so the path in KST_SAMPLE_DOCUMENT itself is never
        // handed to the reader. All three reads fill the same model, and the last one also fills
        // the three lists through the renderer.
        CKestrinFileIO file{CString(kst::testdoc::PrivateSampleCopy(KST_SAMPLE_DOCUMENT).c_str())};
        file.ReadPlanView(model);
        file.Read3D(model, nullptr);
        file.ReadFloorAndWallItems(model, &renderer, solid, transparent, flat);
    }

    // Turns a cluster's stored id into its position in the model, which is what GetCluster and
    // GetClusterExtents take. It returns -1 when no cluster has the id, so check the result before
    // using it as an index.
    [[nodiscard]] int ClusterIndex(int id) const
    {
        for (int i = 0; i < model.GetClusterCount(); ++i)
            if (model.GetCluster(i)->GetId() == id)
                return i;
        return -1;
    }

    // The box that a link reference's blocks cover on the floor: every block's
    // stretched mesh through its transform, at the link's position.
    [[nodiscard]] CRegion2 Footprint(const CLncRef& link) const
    {
        // The model must have its 3D part by now, because the pointer is used without a null
        // check.
        const CMinimal3DDrawInfo& info = *model.Get3DModel();
        double x = 0;
        double y = 0;
        double z = 0;
        double angle = 0;
        link.GetPlacement(x, y, z, angle);
        // The sums below scale and shift but never rotate, so the box is right only for an
        // unturned link. This is an EXPECT because gtest's ASSERT macros need a function that
        // returns void.
        EXPECT_EQ(angle, 0.0);
        CRegion2 box;
        // Both ranges start empty so that the box covers only the points included below, and not
        // the origin as well.
        box.x.SetEmpty();
        box.y.SetEmpty();
        for (int b = 0; b < link.GetBlockCount(); ++b)
        {
            const CCmtBlock& block = link.GetBlock(b);
            CMesh* mesh = nullptr;
            CDelta* delta = nullptr;
            if (!info.LookupMesh(block.GetMeshName(), mesh) ||
                !info.LookupDelta(block.GetDeltaName(), delta))
            {
                ADD_FAILURE() << "block without mesh or delta";
                continue;
            }
            // One transform may serve many blocks; the block holds only an index into the model's
            // list.
            const CMatrix* transform = info.GetTransform(block.GetTransformIndex());
            if (transform == nullptr)
            {
                ADD_FAILURE() << "block without transform";
                continue;
            }
            // The furniture's transform scales and does nothing else.
            const CMatrix& m = *transform;
            // In this 16-value matrix 0, 5 and 10 are the scales for x, y and z, and 15 closes the
            // diagonal. The other twelve must be zero, which rules out rotation, shear and
            // translation and lets the loop below use only m[0] and m[5].
            for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 14})
                EXPECT_EQ(m[i], 0.0) << i;
            CArray<float, float> coords;
            mesh->GetStretchedCoords(*delta, coords);
            // Coordinates lie as x, y, z in a row. The test on v + 2 stops before an incomplete
            // triple: with 7 values, v takes 0 and 3, and 6 is refused because 8 is not below 7.
            for (INT_PTR v = 0; v + 2 < coords.GetSize(); v += 3)
            {
                // Scale first, then shift: a link at x = 100 with m[0] = 2 puts a vertex at 3 on
                // 106. Height is left out, since the box lies on the floor.
                box.x.Include(x + m[0] * coords[v]);
                box.y.Include(y + m[5] * coords[v + 1]);
            }
        }
        return box;
    }

    CWksurf model;
    // Members are destroyed in reverse order, so the three lists go before the renderer they were
    // read with, and the model goes last. Keep that in mind when reordering.
    kst::rendertest::LoggingCacheObjectRenderer renderer;
    RCXCacheObject solid;
    RCXCacheObject transparent;
    RCXCacheObject flat;
};

TEST_F(SampleOfficeTest, EveryBlockNamesAMeshDeltaMaterialAndTransformOfTheModel)
{
    const CMinimal3DDrawInfo* info = model.Get3DModel();
    ASSERT_NE(info, nullptr);
    // These four numbers are tied to the shipped sample. Adding a mesh, size or material to the
    // document means changing them here too.
    EXPECT_EQ(info->GetMeshCount(), 7);
    EXPECT_EQ(info->GetDeltaCount(), 7);
    EXPECT_EQ(info->GetMaterialCount(), 4);
    EXPECT_EQ(info->GetTransformCount(), 1);
    int blocks = 0;
    for (int c = 0; c < model.GetClusterCount(); ++c)
    {
        const CViewCluster& cluster = *model.GetCluster(c);
        for (int l = 0; l < cluster.GetLinkRefCount(); ++l)
        {
            const CLncRef& link = *cluster.GetLinkRef(l);
            // The link stores its cluster's id itself, so the stored id and the cluster that holds
            // the link have to agree.
            EXPECT_EQ(link.GetClusterId(), cluster.GetId());
            EXPECT_GT(link.GetBlockCount(), 0);
            for (int b = 0; b < link.GetBlockCount(); ++b, ++blocks)
            {
                const CCmtBlock& block = link.GetBlock(b);
                // The pointers start as null so that a failed lookup is reported and the checks
                // further down are then skipped instead of using a stray pointer.
                CMesh* mesh = nullptr;
                CDelta* delta = nullptr;
                CRenderMaterial* material = nullptr;
                EXPECT_TRUE(info->LookupMesh(block.GetMeshName(), mesh))
                    << block.GetMeshName().GetString();
                EXPECT_TRUE(info->LookupDelta(block.GetDeltaName(), delta))
                    << block.GetDeltaName().GetString();
                EXPECT_TRUE(info->LookupMaterial(block.GetMaterialName(), material))
                    << block.GetMaterialName().GetString();
                EXPECT_NE(info->GetTransform(block.GetTransformIndex()), nullptr);
                if (mesh != nullptr && delta != nullptr)
                {
                    EXPECT_GT(mesh->GetVertexCount(), 0);
                    // A delta holds one value for each stretch plane and one for each scalar, so a
                    // mesh with two planes and one scalar needs a delta of three.
                    EXPECT_EQ(delta->GetCount(),
                              mesh->GetStretchPlaneCount() + mesh->GetScalarCount());
                }
            }
        }
    }
    // Without this the test would also pass on a model with no links, where the loops check
    // nothing.
    EXPECT_GT(blocks, 0);
}

TEST_F(SampleOfficeTest, EveryFurnitureClusterHasItsItemsAtItsPlanOutline)
{
    for (int id : kFurnitureClusters)
    {
        SCOPED_TRACE(id);
        const int index = ClusterIndex(id);
        // An ASSERT leaves the whole test, so a missing cluster also stops the ids after it. It
        // keeps -1 from being used as an index.
        ASSERT_GE(index, 0);
        const CViewCluster& cluster = *model.GetCluster(index);
        ASSERT_GT(cluster.GetLinkRefCount(), 0);
        const CRegion2& plan = model.GetClusterExtents(index);
        // Gathers the footprints of all the cluster's links, because the outline is filled by the
        // items together and not by each alone.
        CRegion2 all;
        all.x.SetEmpty();
        all.y.SetEmpty();
        for (int l = 0; l < cluster.GetLinkRefCount(); ++l)
        {
            const CLncRef& link = *cluster.GetLinkRef(l);
            double x = 0;
            double y = 0;
            double z = 0;
            double angle = 0;
            link.GetPlacement(x, y, z, angle);
            EXPECT_TRUE(plan.x.Contains(x) && plan.y.Contains(y)) << x << ", " << y;
            const CRegion2 footprint = Footprint(link);
            for (double value : {footprint.x.smallest, footprint.x.largest})
            {
                // Mesh coordinates are floats while the plan's box is compared in doubles, so a
                // thousandth of a unit is allowed for rounding.
                EXPECT_GE(value, plan.x.smallest - 1e-3);
                EXPECT_LE(value, plan.x.largest + 1e-3);
                all.x.Include(value);
            }
            for (double value : {footprint.y.smallest, footprint.y.largest})
            {
                EXPECT_GE(value, plan.y.smallest - 1e-3);
                EXPECT_LE(value, plan.y.largest + 1e-3);
                all.y.Include(value);
            }
        }
        // A workstation's and the reception's furniture fills its outline
        // exactly: desk, return and chair reach every edge the plan draws.
        if (id != 201)
        {
            EXPECT_NEAR(all.x.smallest, plan.x.smallest, 1e-3);
            EXPECT_NEAR(all.x.largest, plan.x.largest, 1e-3);
            EXPECT_NEAR(all.y.smallest, plan.y.smallest, 1e-3);
            EXPECT_NEAR(all.y.largest, plan.y.largest, 1e-3);
        }
    }
}

TEST_F(SampleOfficeTest, OnlyTheStorageCabinetAndTheImportedFloorAreMarked)
{
    for (int c = 0; c < model.GetClusterCount(); ++c)
    {
        const CViewCluster& cluster = *model.GetCluster(c);
        // Comparing the two truth values checks both directions: a marked cluster with another id
        // fails, and so does an unmarked one with either id.
        EXPECT_EQ(cluster.IsMarked(),
                  cluster.GetId() == kMarkedCluster || cluster.GetId() == kImportedFloorCluster)
            << cluster.GetId();
    }
    // The loop sees only clusters that exist, so the presence of these two needs its own check.
    EXPECT_GE(ClusterIndex(kMarkedCluster), 0);
    EXPECT_GE(ClusterIndex(kImportedFloorCluster), 0);
}

TEST_F(SampleOfficeTest, DesksOfDifferentWidthsShareOneMeshAndDifferInDelta)
{
    const CMinimal3DDrawInfo& info = *model.Get3DModel();
    std::set<std::string> deltas;
    for (int c = 0; c < model.GetClusterCount(); ++c)
        for (int l = 0; l < model.GetCluster(c)->GetLinkRefCount(); ++l)
        {
            const CLncRef& link = *model.GetCluster(c)->GetLinkRef(l);
            for (int b = 0; b < link.GetBlockCount(); ++b)
                if (link.GetBlock(b).GetMeshName() == "DeskTop")
                    deltas.insert(link.GetBlock(b).GetDeltaName().GetString());
        }
    // With fewer than two deltas there would be no difference in width to compare.
    ASSERT_GE(deltas.size(), 2u);
    CMesh* mesh = nullptr;
    ASSERT_TRUE(info.LookupMesh("DeskTop", mesh));
    std::set<std::vector<float>> widths;
    for (const std::string& name : deltas)
    {
        CDelta* delta = nullptr;
        ASSERT_TRUE(info.LookupDelta(name.c_str(), delta));
        CArray<float, float> coords;
        mesh->GetStretchedCoords(*delta, coords);
        // Starting from the first x instead of 0 keeps the origin out of the width. The mesh must
        // have at least one vertex. Steps of three then visit x values only.
        float lo = coords[0];
        float hi = coords[0];
        for (INT_PTR v = 0; v < coords.GetSize(); v += 3)
        {
            lo = std::min(lo, coords[v]);
            hi = std::max(hi, coords[v]);
        }
        widths.insert({hi - lo});
    }
    // Equal widths collapse into one set entry. Two deltas giving 1200 and 1600 leave two entries
    // and pass; two giving 1200 leave one entry against two names and fail.
    EXPECT_EQ(widths.size(), deltas.size());
}

TEST_F(SampleOfficeTest, TheWoodMaterialCarriesItsGrainTexture)
{
    CRenderMaterial* wood = nullptr;
    ASSERT_TRUE(model.Get3DModel()->LookupMaterial("Wood", wood));
    const MaterialChannel& channel = wood->GetChannel(0);
    // The kind is settled first, since only an image channel is expected to have an image to
    // measure.
    ASSERT_EQ(channel.GetKind(), MaterialChannel::kindImage);
    ASSERT_NE(channel.GetImage(), nullptr);
    EXPECT_EQ(channel.GetImage()->GetWidth(), 128);
    EXPECT_EQ(channel.GetImage()->GetHeight(), 64);
    EXPECT_EQ(wood->GetChannelKeys(0), "wood.tga");
    // The same file lies beside the document.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(KST_SAMPLE_DOCUMENT).parent_path() /
                                        "wood.tga"));
}

TEST_F(SampleOfficeTest, AllThreeFloorAndWallListsHoldTheWalls)
{
    for (const RCXCacheObject* list : {&solid, &transparent, &flat})
    {
        ASSERT_NE(list->Get(), nullptr);
        EXPECT_FALSE(kst::testdoc::RecordedCommands(*list->Get()).empty());
    }
    // Being filled is not enough: the solid and the flat list must also record different commands,
    // so one cannot be a plain copy of the other.
    EXPECT_NE(kst::testdoc::RecordedCommands(*solid.Get()),
              kst::testdoc::RecordedCommands(*flat.Get()));
}

} // namespace
