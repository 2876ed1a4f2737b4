// The document's reading of the 3D model stream "Kestrin3D" into the layout
// it hands on: from the stream's records, without the stream, and from a
// damaged stream, which fails the open as a corrupt file.
#include "app/KstDoc.h"

#include "kstIO/LncRef.h"
#include "kstIO/Mesh.h"
#include "kstIO/Minimal3DDrawInfo.h"
#include "kstIO/ViewCluster.h"
#include "kstIO/Wksurf.h"
#include "resources/resource.h"
#include "tests/kstIO/ScratchFolder.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/MessageBoxWatcher.h"
#include "tests/support/Model3DWriter.h"
#include "tests/support/TestDocumentWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using Strings = std::vector<std::string>;
using kst::testdoc::MessageBoxWatcher;
using kst::testdoc::TestDocumentWriter;

class KstDoc3DTest : public testing::Test
{
protected:
    // The version goes in twice, as the file's class id and as the Kestrin version record, and
    // both must agree with the layout that fill writes. The streams are added before Close, and
    // the returned path is the narrow form of the one the writer was given.
    std::string Write(int version, const std::function<void(TestDocumentWriter&)>& fill)
    {
        TestDocumentWriter writer(folder.WidePath("doc.kst"));
        writer.SetClassOfVersion(version);
        writer.WriteKestrinVersion(version);
        fill(writer);
        writer.Close();
        return folder.Path("doc.kst");
    }

    kstiotest::ScratchFolder folder;
    // A clean open must leave this list of texts empty, and a failed one must leave exactly the
    // expected message.
    MessageBoxWatcher boxes;
};

// A desk of one triangle, placed twice in cluster 5.
kst::testdoc::Model3DRecords Desk()
{
    kst::testdoc::Model3DRecords records;
    // The right edge, 100, is the mark by which the tests tell that this floor was read, or that
    // it was dropped after a failure.
    records.floor = {-100, -50, 100, 50};
    kst::testdoc::MeshRecord mesh;
    mesh.name = "desk";
    mesh.sideMasks = {0, 0, 0};
    mesh.fixedMasks = {0, 0, 0};
    // Three corners of x, y, z each: (0, 0, 0), (60, 0, 0) and (0, 30, 0). The x extent is
    // therefore 0 to 60, which the layout test checks.
    mesh.vertices = {0, 0, 0, 60, 0, 0, 0, 30, 0};
    // Corner numbers count from zero, so with three vertices 2 is the highest valid one.
    mesh.triangleIndices = {0, 1, 2};
    records.meshes = {mesh};
    kst::testdoc::MaterialRecord oak;
    oak.name = "oak";
    records.materials = {oak};
    // The identity matrix, so the mesh's own coordinates are left as they are.
    records.transforms = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    kst::testdoc::LinkReferenceRecord left;
    left.clusterId = 5;
    // The block finds its material and mesh by the names given above. A test that renames either
    // must rewrite the blocks too, as the old document test does.
    left.blocks = {{"oak", "", "desk", 0}};
    // The copy keeps cluster 5 and the same block, so both links must end up in one cluster and
    // differ by x alone.
    kst::testdoc::LinkReferenceRecord right = left;
    right.x = 80;
    records.links = {left, right};
    return records;
}

TEST_F(KstDoc3DTest, ModelAndLinkReferencesReachTheLayout)
{
    const std::string path =
        Write(74, [](TestDocumentWriter& writer) { writer.WriteModel3D(Desk(), 74); });
    CKstDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    EXPECT_TRUE(boxes.Texts().empty());
    const CWksurf& layout = *doc.GetWorkSurface();
    EXPECT_EQ(layout.GetFloorRect().x2, 100);
    ASSERT_NE(layout.Get3DModel(), nullptr);
    CMesh* pMesh = nullptr;
    ASSERT_TRUE(layout.Get3DModel()->LookupMesh("desk", pMesh));
    // CRange takes the upper end first here: 60, then 0.
    EXPECT_EQ(pMesh->GetExtents().x, CRange(60, 0));
    ASSERT_EQ(layout.GetClusterCount(), 1);
    ASSERT_EQ(layout.GetCluster(0)->GetLinkRefCount(), 2);
    double x = 0, y = 0, z = 0, angle = 0;
    // Index 1 is the link written second, the one moved to x = 80, so this also checks that the
    // stored order is kept.
    layout.GetCluster(0)->GetLinkRef(1)->GetPlacement(x, y, z, angle);
    EXPECT_EQ(x, 80);
}

TEST_F(KstDoc3DTest, DocumentWithoutTheStreamOpensWithAnEmptyModel)
{
    const std::string path = Write(74, [](TestDocumentWriter&) {});
    CKstDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    EXPECT_TRUE(boxes.Texts().empty());
    ASSERT_NE(doc.GetWorkSurface(), nullptr);
    // A missing stream is no error: the layout exists, but its model pointer is null, so callers
    // must test it before use.
    EXPECT_EQ(doc.GetWorkSurface()->Get3DModel(), nullptr);
    EXPECT_EQ(doc.GetWorkSurface()->GetClusterCount(), 0);
}

TEST_F(KstDoc3DTest, DamagedStreamFailsAsCorruptAndLeavesAnEmptyModel)
{
    kst::testdoc::Model3DRecords records = Desk();
    // The triangle's last corner names a fourth vertex.
    records.meshes[0].triangleIndices = {0, 1, 3};
    const std::string path =
        Write(74, [&](TestDocumentWriter& writer) { writer.WriteModel3D(records, 74); });
    CKstDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(path.c_str()));
    CString closing;
    ASSERT_TRUE(closing.LoadString(IDS_CFE_CLOSING));
    // Comparing the whole list also proves that one box was shown and no second one followed.
    EXPECT_EQ(boxes.Texts(), Strings{"Operation failed.  The file " + path +
                                     " is corrupt or invalid." + closing.GetString()});
    // The floor read before the damage is not kept either.
    ASSERT_NE(doc.GetWorkSurface(), nullptr);
    // The floor must equal that of a newly made CWksurf, whatever its default is.
    EXPECT_EQ(doc.GetWorkSurface()->GetFloorRect().x2, CWksurf().GetFloorRect().x2);
    // Guards the check above: if the default edge were 100 as well, a floor kept from the damaged
    // stream would go unnoticed.
    EXPECT_NE(doc.GetWorkSurface()->GetFloorRect().x2, 100);
    EXPECT_EQ(doc.GetWorkSurface()->Get3DModel(), nullptr);
}

TEST_F(KstDoc3DTest, OldDocumentReadsItsBlocksByTheClassIdsVersion)
{
    kst::testdoc::Model3DRecords records = Desk();
    // In this version 1 document the names are numbers written as text, and the blocks below refer
    // to them by the same text.
    records.meshes[0].name = "12";
    records.materials[0].name = "3";
    records.links[0].blocks = {{"3", "-1", "12", 0}};
    records.links[1].blocks = {{"3", "-1", "12", 0}};
    const std::string path =
        Write(1, [&](TestDocumentWriter& writer) { writer.WriteModel3D(records, 1); });
    CKstDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    const CWksurf& layout = *doc.GetWorkSurface();
    ASSERT_NE(layout.Get3DModel(), nullptr);
    CMesh* pMesh = nullptr;
    ASSERT_TRUE(layout.Get3DModel()->LookupMesh("12", pMesh));
    // Old meshes have no extents.
    EXPECT_TRUE(pMesh->GetExtents().IsEmpty());
    ASSERT_EQ(layout.GetClusterCount(), 1);
    // The material is still known by its stored text "3", not by a converted name.
    EXPECT_STREQ(layout.GetCluster(0)->GetLinkRef(0)->GetBlock(0).GetMaterialName(), "3");
}

} // namespace
