// CMinimal3DDrawInfo: its object record written byte by byte (deltas,
// materials, meshes, transforms), its lookups and its ownership of what it
// holds; damaged records fail as a damaged document.
#include "kstIO/Minimal3DDrawInfo.h"

#include "framework/Archive.h"
#include "kstIO/Delta.h"
#include "kstIO/Mesh.h"
#include "kstIO/StoredClasses.h"
#include "render/RenderMaterial.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/Model3DWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;
using kst::testdoc::ArchiveFailure;
using kst::testdoc::ByteWriter;
using kst::testdoc::LoadWith;

// Version 6 of the material record: ambient, diffuse, emission, shininess,
// specular, rotation, alpha, pixels per unit, no bitmap, the two channel
// names, the transparent flag, and an empty block for the colour map's file.
void Material(ByteWriter& b)
{
    b.I32(6);
    b.F64(0.1).F64(0.2).F64(0.3);
    b.F64(0.5).F64(0.25).F64(1.0);
    b.F64(0).F64(0).F64(0);
    b.F64(40);
    b.F64(1).F64(1).F64(1);
    b.U32(90).F32(0.5f).F64(20).F64(20);
    b.U8(0).AnsiString("oak.bmp").AnsiString("").U8(1);
    b.I32(0);
}

// An empty mesh of schema 3 but for one vertex and its point.
void MeshBody(ByteWriter& b)
{
    // A mesh body is sixteen counted arrays in a fixed order, each with its count before its
    // elements, so a count left out shifts everything after it. This line has four: two empty
    // ones, then the side masks and the fixed masks with one entry each for the single vertex.
    b.Count(0).Count(0).Count(1).U32(0).Count(1).U32(0);
    b.Count(0).Count(0).Count(0).Count(0);
    // The count is of floats, not of vertices: 3 floats make the one vertex (1, 2, 3).
    b.Count(3).F32(1).F32(2).F32(3).Count(0).Count(0);
    // The point index 0 names the only vertex. An index of 1 would be out of range and fail the
    // load.
    b.Count(1).U32(0).Count(0).Count(0).Count(0).Count(0);
}

// The model with two deltas, a material, a mesh and two transforms. Indices:
// the model's class 1, the model 2, the delta class 3, the deltas 4 and 5,
// the mesh class 6, the mesh 7.
Bytes ModelRecord()
{
    ByteWriter b;
    b.ClassRecord(1, "CMinimal3DDrawInfo");
    // Each of the four sections, in the order deltas, materials, meshes, transforms, begins with
    // its own count. This is the number of deltas.
    b.I32(2);
    b.AnsiString("wide").ClassRecord(1, "CDelta").I32(1).I32(0).F64(12).F64(0);
    // The class was introduced by the entry before, so this one refers to it by index 3 instead of
    // repeating the name. The delta itself is empty.
    b.AnsiString("-1").ObjectOfClass(3).I32(0);
    b.I32(1).AnsiString("oak");
    Material(b);
    // Classes and objects share one numbering. The material is written in place without a class
    // record and takes no index, so the mesh class follows delta 5 as number 6.
    b.I32(1).AnsiString("desk").ClassRecord(3, "CMesh");
    MeshBody(b);
    b.I32(2);
    // Elements 0, 5, 10 and 15 are the diagonal, so the first transform is the identity.
    for (int i = 0; i < 16; ++i)
        b.F64(i == 0 || i == 5 || i == 10 || i == 15 ? 1.0 : 0.0);
    // Each element of the second transform equals its index, so a shifted or transposed read shows
    // up at once: element 13 must be 13.
    for (int i = 0; i < 16; ++i)
        b.F64(i);
    return b.Take();
}

class Minimal3DDrawInfoTest : public testing::Test
{
protected:
    // The records name their classes as text, so the classes have to be registered before any test
    // reads an object.
    static void SetUpTestSuite() { RegisterStoredClasses(); }

    // Reads the record through ReadObject, so the class header is checked as well as the body. The
    // caller owns the result; an archive exception passes through to the caller, which the tests
    // of damaged records rely on.
    static std::unique_ptr<CMinimal3DDrawInfo> Load(const Bytes& bytes)
    {
        std::unique_ptr<CMinimal3DDrawInfo> model;
        LoadWith(bytes,
                 [&](CArchive& ar)
                 {
                     model.reset(static_cast<CMinimal3DDrawInfo*>(
                         ar.ReadObject(RUNTIME_CLASS(CMinimal3DDrawInfo))));
                 });
        return model;
    }
};

TEST_F(Minimal3DDrawInfoTest, RecordFillsTheMapsAndTheTransformList)
{
    const std::unique_ptr<CMinimal3DDrawInfo> model = Load(ModelRecord());
    ASSERT_NE(model, nullptr);
    // A model made by reading owns its entries, unlike one made by the default constructor.
    EXPECT_TRUE(model->OwnsContents());
    EXPECT_EQ(model->GetDeltaCount(), 2);
    EXPECT_EQ(model->GetMaterialCount(), 1);
    EXPECT_EQ(model->GetMeshCount(), 1);
    EXPECT_EQ(model->GetTransformCount(), 2);

    CDelta* pDelta = nullptr;
    ASSERT_TRUE(model->LookupDelta("wide", pDelta));
    ASSERT_EQ(pDelta->GetCount(), 1);
    EXPECT_EQ(pDelta->GetValue(0), 12.0);
    ASSERT_TRUE(model->LookupDelta("-1", pDelta));
    EXPECT_EQ(pDelta->GetCount(), 0);
    EXPECT_FALSE(model->LookupDelta("narrow", pDelta));

    CRenderMaterial* pMaterial = nullptr;
    ASSERT_TRUE(model->LookupMaterial("oak", pMaterial));
    // The material record holds no name of its own; the name comes from the key written before it.
    EXPECT_STREQ(pMaterial->GetName(), "oak");
    EXPECT_EQ(pMaterial->GetAmbient(), (MaterialColor{0.1, 0.2, 0.3}));
    EXPECT_EQ(pMaterial->GetDiffuse(), (MaterialColor{0.5, 0.25, 1.0}));
    EXPECT_EQ(pMaterial->GetShininess(), 40.0);
    EXPECT_EQ(pMaterial->GetTextureRotation(), 90u);
    EXPECT_EQ(pMaterial->GetAlpha(), 0.5f);
    EXPECT_TRUE(pMaterial->IsTransparent());

    CMesh* pMesh = nullptr;
    ASSERT_TRUE(model->LookupMesh("desk", pMesh));
    EXPECT_EQ(pMesh->GetVertexCount(), 1);
    // The record states no extents. They follow from the vertices, and with a single vertex at z =
    // 3 the range begins and ends at 3.
    EXPECT_EQ(pMesh->GetExtents().z, CRange(3, 3));

    ASSERT_NE(model->GetTransform(0), nullptr);
    EXPECT_EQ((*model->GetTransform(0))[5], 1.0);
    ASSERT_NE(model->GetTransform(1), nullptr);
    EXPECT_EQ((*model->GetTransform(1))[13], 13.0);
    // One past the last, and before the first.
    EXPECT_EQ(model->GetTransform(2), nullptr);
    EXPECT_EQ(model->GetTransform(-1), nullptr);
}

TEST_F(Minimal3DDrawInfoTest, EmptyModelStoresFourZeroCountsAndReadsBackEmpty)
{
    CMinimal3DDrawInfo empty;
    // Serialize called directly writes the body alone, without a class header, which is why the
    // header is put in front before the bytes are read back below.
    const Bytes stored = kst::testdoc::StoreWith([&](CArchive& ar) { empty.Serialize(ar); });
    EXPECT_EQ(stored, ByteWriter().I32(0).I32(0).I32(0).I32(0).Data());

    ByteWriter record;
    record.ClassRecord(1, "CMinimal3DDrawInfo").Bytes(stored);
    const std::unique_ptr<CMinimal3DDrawInfo> model = Load(record.Data());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetDeltaCount() + model->GetMaterialCount() + model->GetMeshCount() +
                  model->GetTransformCount(),
              0);
    EXPECT_TRUE(model->OwnsContents());
}

TEST_F(Minimal3DDrawInfoTest, StoringWritesWhatWasRead)
{
    const std::unique_ptr<CMinimal3DDrawInfo> model = Load(ModelRecord());
    ASSERT_NE(model, nullptr);
    // WriteObject adds the class header that Load expects. The result is compared by lookups after
    // a second read, not by bytes, so the order in which the maps are written does not matter
    // here.
    const Bytes stored =
        kst::testdoc::StoreWith([&](CArchive& ar) { ar.WriteObject(model.get()); });
    const std::unique_ptr<CMinimal3DDrawInfo> again = Load(stored);
    ASSERT_NE(again, nullptr);
    CMesh* pMesh = nullptr;
    ASSERT_TRUE(again->LookupMesh("desk", pMesh));
    EXPECT_EQ(pMesh->m_Vertices[2], 3.0f);
    CRenderMaterial* pMaterial = nullptr;
    ASSERT_TRUE(again->LookupMaterial("oak", pMaterial));
    EXPECT_EQ(pMaterial->GetDiffuse(), (MaterialColor{0.5, 0.25, 1.0}));
    EXPECT_EQ(again->GetTransformCount(), 2);
    EXPECT_EQ(again->GetDeltaCount(), 2);
}

TEST_F(Minimal3DDrawInfoTest, TheWritersModelRecordIsTheTableOnes)
{
    // The test-document writer's record of the same model, byte for byte.
    kst::testdoc::Model3DRecords records;
    // The initializer puts the integer last, while the record has it before the two doubles:
    // {12.0, 0.0, 0} is written as 0, 12, 0.
    records.deltas = {{"wide", {{12.0, 0.0, 0}}}, {"-1", {}}};
    kst::testdoc::MaterialRecord oak;
    oak.name = "oak";
    oak.ambient = {0.1, 0.2, 0.3};
    oak.diffuse = {0.5, 0.25, 1.0};
    oak.specular = {1, 1, 1};
    oak.shininess = 40;
    oak.rotation = 90;
    oak.alpha = 0.5f;
    oak.transparent = true;
    oak.texture = "oak.bmp";
    records.materials = {oak};
    kst::testdoc::MeshRecord desk;
    desk.name = "desk";
    desk.sideMasks = {0};
    desk.fixedMasks = {0};
    desk.vertices = {1, 2, 3};
    desk.pointIndices = {0};
    records.meshes = {desk};
    records.transforms = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                          {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};
    ByteWriter expected;
    // Floor extents, the model, no link references.
    for (double value : records.floor)
        expected.F64(value);
    // The object indices inside the record stay right although the floor extents precede it,
    // because plain doubles take no index.
    expected.Bytes(ModelRecord());
    expected.I32(0);
    EXPECT_EQ(kst::testdoc::Model3DStream(records, 74), expected.Data());
}

TEST_F(Minimal3DDrawInfoTest, DeltaOrMeshNamedTwiceOrNullIsADamagedDocument)
{
    // The second delta refers back to the first (object 4).
    ByteWriter twice;
    twice.ClassRecord(1, "CMinimal3DDrawInfo").I32(2);
    twice.AnsiString("a").ClassRecord(1, "CDelta").I32(0);
    // Two entries sharing one object would have an owning model delete it twice, so the second
    // reference is refused.
    twice.AnsiString("b").ObjectReference(4);
    twice.I32(0).I32(0).I32(0);
    EXPECT_EQ(ArchiveFailure([&] { (void)Load(twice.Data()); }), CArchiveException::badIndex);

    // The same name twice with the same object.
    ByteWriter sameName;
    sameName.ClassRecord(1, "CMinimal3DDrawInfo").I32(2);
    sameName.AnsiString("a").ClassRecord(1, "CDelta").I32(0);
    // Replacing an entry deletes the old one, which here would be the very object being stored.
    sameName.AnsiString("a").ObjectReference(4);
    sameName.I32(0).I32(0).I32(0);
    EXPECT_EQ(ArchiveFailure([&] { (void)Load(sameName.Data()); }), CArchiveException::badIndex);

    ByteWriter null;
    // The zero counts of deltas and materials come first, so the 1 is the mesh count.
    null.ClassRecord(1, "CMinimal3DDrawInfo").I32(0).I32(0).I32(1).AnsiString("m").NullObject();
    // Room for a mesh entry by the count's check.
    null.I32(0).Repeat(0, 32);
    EXPECT_EQ(ArchiveFailure([&] { (void)Load(null.Data()); }), CArchiveException::badIndex);

    // A delta where a mesh belongs.
    ByteWriter wrongClass;
    wrongClass.ClassRecord(1, "CMinimal3DDrawInfo").I32(0).I32(0).I32(1).AnsiString("m");
    wrongClass.ClassRecord(1, "CDelta").I32(0).I32(0).Repeat(0, 32);
    EXPECT_EQ(ArchiveFailure([&] { (void)Load(wrongClass.Data()); }), CArchiveException::badClass);
}

TEST_F(Minimal3DDrawInfoTest, CountsBeyondTheBytesFailBeforeAnythingIsMade)
{
    // The zeros written first select the count under test: none for deltas, one for materials, two
    // for meshes, three for transforms.
    for (int which = 0; which < 4; ++which)
    {
        ByteWriter b;
        b.ClassRecord(1, "CMinimal3DDrawInfo");
        for (int i = 0; i < which; ++i)
            b.I32(0);
        // 100000 entries cannot fit in 64 bytes even at one byte each. A negative count is a
        // different failure, badIndex, tested below.
        b.I32(100000).Repeat(0, 64);
        EXPECT_EQ(ArchiveFailure([&] { (void)Load(b.Data()); }), CArchiveException::endOfFile)
            << which;
        ByteWriter negative;
        negative.ClassRecord(1, "CMinimal3DDrawInfo");
        for (int i = 0; i < which; ++i)
            negative.I32(0);
        negative.I32(-1).Repeat(0, 64);
        EXPECT_EQ(ArchiveFailure([&] { (void)Load(negative.Data()); }), CArchiveException::badIndex)
            << which;
    }
}

// Counts the deletions of the entries it stands for.
int g_deleted = 0;

// The destructor overrides a virtual one, so a deletion through a CDelta pointer is counted too.
class CountedDelta : public CDelta
{
public:
    ~CountedDelta() override { ++g_deleted; }
};

class CountedMesh : public CMesh
{
public:
    ~CountedMesh() override { ++g_deleted; }
};

class CountedMaterial : public CRenderMaterial
{
public:
    ~CountedMaterial() override { ++g_deleted; }
};

TEST_F(Minimal3DDrawInfoTest, AnOwningModelDeletesItsEntriesAndAnotherLeavesThem)
{
    // The counter is shared by the tests, so each use starts by resetting it.
    g_deleted = 0;
    {
        CMinimal3DDrawInfo owning(true);
        owning.AddDelta("d", new CountedDelta);
        owning.AddMesh("m", new CountedMesh);
        owning.AddMaterial("x", new CountedMaterial);
        owning.AddTransform(new CMatrix);
        // Replacing an entry deletes the one replaced.
        owning.AddDelta("d", new CountedDelta);
        EXPECT_EQ(g_deleted, 1);
        EXPECT_EQ(owning.GetDeltaCount(), 1);
    }
    // Two deltas, the mesh and the material make 4. The transform is a plain CMatrix and is not
    // counted.
    EXPECT_EQ(g_deleted, 4);

    g_deleted = 0;
    // These live on the stack and outlive the borrowing model, which must not delete them. The
    // count is checked before they go out of scope, since their own destructors raise it as well.
    CountedDelta delta;
    CountedMesh mesh;
    CountedMaterial material;
    CMatrix transform;
    {
        CMinimal3DDrawInfo borrowing;
        EXPECT_FALSE(borrowing.OwnsContents());
        borrowing.AddDelta("d", &delta);
        borrowing.AddMesh("m", &mesh);
        borrowing.AddMaterial("x", &material);
        borrowing.AddTransform(&transform);
        CMesh* pMesh = nullptr;
        EXPECT_TRUE(borrowing.LookupMesh("m", pMesh));
        EXPECT_EQ(pMesh, &mesh);
        EXPECT_EQ(borrowing.GetTransform(0), &transform);
    }
    EXPECT_EQ(g_deleted, 0);
}

TEST_F(Minimal3DDrawInfoTest, RemoveAllEmptiesAndOwnsNothingAfterwards)
{
    g_deleted = 0;
    CMinimal3DDrawInfo model(true);
    model.AddDelta("d", new CountedDelta);
    // Deletes the entries while the model still owns them and then drops the ownership, so entries
    // added afterwards stay the caller's to delete.
    model.RemoveAll();
    EXPECT_EQ(g_deleted, 1);
    EXPECT_EQ(model.GetDeltaCount(), 0);
    EXPECT_FALSE(model.OwnsContents());
}

} // namespace
