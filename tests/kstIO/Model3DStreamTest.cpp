// The stream "Kestrin3D", written byte by byte from its tables into real
// documents of the format versions on both sides of each threshold: tags
// below version 2 (and the model in five blocks there), the two leading
// strings of link references below version 6. Damaged streams fail as a
// corrupt file, keeping what was read before the damage; a document without
// the stream leaves the layout as it was. The test-document writer's streams
// are checked against the same tables.
#include "kstIO/KestrinFileIO.h"

#include "framework/Archive.h"
#include "kstIO/CmtBlock.h"
#include "kstIO/Delta.h"
#include "kstIO/LncRef.h"
#include "kstIO/Mesh.h"
#include "kstIO/Minimal3DDrawInfo.h"
#include "kstIO/StoredClasses.h"
#include "kstIO/ViewCluster.h"
#include "kstIO/Wksurf.h"
#include "render/PrimitiveSet.h"
#include "render/RenderMaterial.h"
#include "tests/kstIO/ScratchFolder.h"
#include "tests/kstIO/ThrownStatus.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/Model3DWriter.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/TestDocumentWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;
using kst::testdoc::ByteWriter;
using kst::testdoc::TestDocumentWriter;
using kstiotest::ArchiveCauseOf;

// Tags carry nothing; this one is the writer's.
void Tag(ByteWriter& b)
{
    b.U16(0x5441);
}

void Floor(ByteWriter& b, int version, double x1, double y1, double x2, double y2)
{
    for (double value : {x1, y1, x2, y2})
    {
        if (version < 2)
            Tag(b);
        b.F64(value);
    }
}

// One link reference of cluster 7 at (1, 2, 3) turned by 90 degrees with a
// stretched and an unstretched block, and one of cluster 99 without blocks.
void Links(ByteWriter& b, int version)
{
    b.I32(2);
    if (version < 6)
        b.AnsiString("first").AnsiString("second");
    b.I32(7).F64(1).F64(2).F64(3).F64(90);
    b.I32(2);
    b.AnsiString("oak").AnsiString("5").AnsiString("desk").I32(0);
    b.AnsiString("oak").AnsiString("-1").AnsiString("desk").I32(1);
    if (version < 6)
        b.AnsiString("").AnsiString("");
    b.I32(99).F64(0).F64(0).F64(0).F64(0).I32(0);
}

// A document of version 2 on: a model of one delta, no materials, meshes or
// transforms; then the links.
Bytes ObjectModelStream(int version)
{
    ByteWriter b;
    Floor(b, version, 10, 20, -10, -20);
    b.ClassRecord(1, "CMinimal3DDrawInfo");
    b.I32(1).AnsiString("5").ClassRecord(1, "CDelta").I32(1).I32(0).F64(10).F64(0);
    b.I32(0).I32(0).I32(0);
    Links(b, version);
    return b.Take();
}

// A legacy mesh: one vertex at x, no planes, one point.
void LegacyMesh(ByteWriter& b, double x)
{
    Tag(b);
    b.Count(0).Count(0).Count(1).U32(0).Count(1).U32(0);
    b.Count(3).F64(x).F64(0).F64(0).Count(0).Count(0);
    b.Count(1).U32(0).Count(0).Count(0).Count(0);
}

// A document of version 0 or 1: the five blocks, then the links.
Bytes LegacyStream(bool withImages)
{
    ByteWriter b;
    Floor(b, 1, 10, 20, -10, -20);
    Tag(b);
    b.I32(1);
    Tag(b);
    b.I32(5).I32(1).I32(0).F64(10).F64(0);
    Tag(b);
    b.I32(2);
    b.I32(9);
    for (double m : {1.0, 0.5, 0.0, 0.2, 0.4, 0.6, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 30.0})
        b.F64(m);
    b.AnsiString("");
    b.I32(10);
    for (int i = 0; i < 12; ++i)
        b.F64(1.0);
    b.F64(100.0).AnsiString("wood.tga");
    Tag(b);
    b.I32(1);
    for (int i = 0; i < 16; ++i)
        b.F64(i);
    Tag(b);
    if (withImages)
    {
        b.I32(3);
        b.AnsiString("none").I32(0);
        b.AnsiString("less").I32(-1);
        b.AnsiString("three").I32(3).U8(1).U8(2).U8(3);
    }
    else
    {
        b.I32(0);
    }
    Tag(b);
    b.I32(2);
    b.I32(7).AnsiString("7");
    LegacyMesh(b, 1.0);
    b.I32(7).AnsiString("7");
    LegacyMesh(b, 2.0);
    // One link of cluster 4 whose block ints are 7, 2, 5, 9.
    Tag(b);
    b.I32(1);
    Tag(b);
    b.AnsiString("a").AnsiString("b").I32(4).F64(5).F64(6).F64(0).F64(45);
    Tag(b);
    b.I32(1).I32(7).I32(2).I32(5).I32(9).I32(0);
    return b.Take();
}

class Model3DStreamTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterStoredClasses(); }

    // Writes a document of the version with the stream (none when empty)
    // and reads it into layout.
    void Load(int version, const Bytes& stream, CWksurf& target)
    {
        {
            TestDocumentWriter writer(folder.WidePath("model.kst"));
            writer.SetClassOfVersion(version);
            writer.WriteKestrinVersion(version);
            if (!stream.empty())
                writer.WriteBlobStream(L"Kestrin3D", stream);
        }
        CKestrinFileIO file(CString(folder.Path("model.kst").c_str()));
        file.Read3D(target, nullptr);
    }
    void Load(int version, const Bytes& stream) { Load(version, stream, layout); }

    kstiotest::ScratchFolder folder;
    CWksurf layout;
};

void ExpectFloor(const CWksurf& layout)
{
    const CWksurf::FloorRect& rect = layout.GetFloorRect();
    EXPECT_EQ(rect.x1, 10);
    EXPECT_EQ(rect.y1, 20);
    EXPECT_EQ(rect.x2, -10);
    EXPECT_EQ(rect.y2, -20);
    EXPECT_EQ(layout.GetFloorCenter().x, 0);
    EXPECT_EQ(layout.GetFloorCenter().y, 0);
    EXPECT_EQ(layout.GetFloorRegion().x, CRange(10, -10));
    EXPECT_EQ(layout.GetFloorRegion().y, CRange(20, -20));
}

void ExpectObjectLinks(const CWksurf& layout)
{
    ASSERT_EQ(layout.GetClusterCount(), 2);
    const CViewCluster& first = *layout.GetCluster(0);
    EXPECT_EQ(first.GetId(), 7);
    ASSERT_EQ(first.GetLinkRefCount(), 1);
    const CLncRef& ref = *first.GetLinkRef(0);
    EXPECT_EQ(ref.GetClusterId(), 7);
    double x = 0, y = 0, z = 0, angle = 0;
    ref.GetPlacement(x, y, z, angle);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(z, 3);
    EXPECT_EQ(angle, 90);
    ASSERT_EQ(ref.GetBlockCount(), 2);
    EXPECT_STREQ(ref.GetBlock(0).GetMaterialName(), "oak");
    EXPECT_STREQ(ref.GetBlock(0).GetDeltaName(), "5");
    EXPECT_STREQ(ref.GetBlock(0).GetMeshName(), "desk");
    EXPECT_EQ(ref.GetBlock(0).GetTransformIndex(), 0);
    EXPECT_TRUE(ref.GetBlock(0).IsStretched());
    EXPECT_EQ(ref.GetBlock(1).GetTransformIndex(), 1);
    EXPECT_FALSE(ref.GetBlock(1).IsStretched());
    EXPECT_EQ(layout.GetCluster(1)->GetId(), 99);
    EXPECT_EQ(layout.GetCluster(1)->GetLinkRef(0)->GetBlockCount(), 0);
}

TEST_F(Model3DStreamTest, CurrentDocumentGivesFloorModelAndLinks)
{
    Load(74, ObjectModelStream(74));
    ExpectFloor(layout);
    ASSERT_NE(layout.Get3DModel(), nullptr);
    EXPECT_TRUE(layout.Get3DModel()->OwnsContents());
    CDelta* pDelta = nullptr;
    ASSERT_TRUE(layout.Get3DModel()->LookupDelta("5", pDelta));
    EXPECT_EQ(pDelta->GetValue(0), 10.0);
    ExpectObjectLinks(layout);
}

TEST_F(Model3DStreamTest, VersionsTwoAndSixHaveNoTagsOrLeadingStrings)
{
    for (int version : {2, 6})
    {
        CWksurf target;
        Load(version, ObjectModelStream(version), target);
        ExpectFloor(target);
        ExpectObjectLinks(target);
    }
}

TEST_F(Model3DStreamTest, VersionFiveLinksBeginWithTwoStrings)
{
    Load(5, ObjectModelStream(5));
    ExpectObjectLinks(layout);
    // Read as version 6, the first string's length byte becomes part of the
    // cluster id.
    CWksurf misread;
    EXPECT_NE(ArchiveCauseOf([&] { Load(6, ObjectModelStream(5), misread); }), -1);
}

TEST_F(Model3DStreamTest, LinksGoToTheirClustersAfterThePlansOwn)
{
    CViewCluster* planCluster = layout.GetOrCreateCluster(99);
    Load(74, ObjectModelStream(74));
    ASSERT_EQ(layout.GetClusterCount(), 2);
    EXPECT_EQ(layout.GetCluster(0), planCluster);
    EXPECT_EQ(planCluster->GetLinkRefCount(), 1);
    EXPECT_EQ(layout.GetCluster(1)->GetId(), 7);
}

void ExpectLegacyModel(const CWksurf& layout)
{
    ExpectFloor(layout);
    const CMinimal3DDrawInfo* model = layout.Get3DModel();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->OwnsContents());

    CDelta* pDelta = nullptr;
    ASSERT_TRUE(model->LookupDelta("5", pDelta));
    EXPECT_EQ(pDelta->GetValue(0), 10.0);

    CRenderMaterial* pMaterial = nullptr;
    ASSERT_TRUE(model->LookupMaterial("9", pMaterial));
    EXPECT_EQ(pMaterial->GetAmbient(), (MaterialColor{1.0, 128.0 / 255.0, 0.0}));
    EXPECT_EQ(pMaterial->GetDiffuse(), (MaterialColor{51.0 / 255.0, 102.0 / 255.0, 153.0 / 255.0}));
    EXPECT_EQ(pMaterial->GetSpecular(), (MaterialColor{0, 0, 0}));
    EXPECT_EQ(pMaterial->GetShininess(), 30.0);
    EXPECT_EQ(pMaterial->GetChannel(0).GetKind(), MaterialChannel::kindColor);
    EXPECT_EQ(pMaterial->GetChannel(0).GetColor(), RGB(255, 255, 255));
    ASSERT_TRUE(model->LookupMaterial("10", pMaterial));
    EXPECT_EQ(pMaterial->GetEmission(), (MaterialColor{1, 1, 1}));
    EXPECT_EQ(pMaterial->GetShininess(), 100.0);
    EXPECT_EQ(pMaterial->GetChannel(0).GetKind(), MaterialChannel::kindFileName);
    EXPECT_STREQ(pMaterial->GetChannel(0).GetFileName(), "wood.tga");

    ASSERT_EQ(model->GetTransformCount(), 1);
    EXPECT_EQ((*model->GetTransform(0))[15], 15.0);

    // The second mesh of id 7 replaced the first; legacy meshes have no
    // extents.
    EXPECT_EQ(model->GetMeshCount(), 1);
    CMesh* pMesh = nullptr;
    ASSERT_TRUE(model->LookupMesh("7", pMesh));
    EXPECT_EQ(pMesh->m_Vertices[0], 2.0f);
    EXPECT_TRUE(pMesh->GetExtents().IsEmpty());

    ASSERT_EQ(layout.GetClusterCount(), 1);
    const CViewCluster& cluster = *layout.GetCluster(0);
    EXPECT_EQ(cluster.GetId(), 4);
    ASSERT_EQ(cluster.GetLinkRefCount(), 1);
    const CLncRef& ref = *cluster.GetLinkRef(0);
    double x = 0, y = 0, z = 0, angle = 0;
    ref.GetPlacement(x, y, z, angle);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(angle, 45);
    ASSERT_EQ(ref.GetBlockCount(), 1);
    EXPECT_STREQ(ref.GetBlock(0).GetMeshName(), "7");
    EXPECT_EQ(ref.GetBlock(0).GetTransformIndex(), 2);
    EXPECT_STREQ(ref.GetBlock(0).GetDeltaName(), "5");
    EXPECT_STREQ(ref.GetBlock(0).GetMaterialName(), "9");
}

TEST_F(Model3DStreamTest, VersionsZeroAndOneReadTheFiveBlocks)
{
    for (int version : {0, 1})
    {
        CWksurf target;
        // The model the blocks replace.
        target.NewMinimal3DDrawInfo();
        target.Get3DModel()->AddMesh("old", new CMesh);
        Load(version, LegacyStream(true), target);
        ExpectLegacyModel(target);
        CMesh* pMesh = nullptr;
        EXPECT_FALSE(target.Get3DModel()->LookupMesh("old", pMesh));
    }
}

TEST_F(Model3DStreamTest, DocumentWithoutTheStreamKeepsTheLayoutAsItWas)
{
    Load(74, {});
    EXPECT_EQ(layout.Get3DModel(), nullptr);
    EXPECT_EQ(layout.GetClusterCount(), 0);
    EXPECT_EQ(layout.GetFloorRect().x1, -180);
    EXPECT_EQ(layout.GetFloorRegion().x, CRange(180, -180));
}

TEST_F(Model3DStreamTest, NullModelReplacesTheModel)
{
    ByteWriter b;
    Floor(b, 74, 10, 20, -10, -20);
    b.NullObject().I32(0);
    layout.NewMinimal3DDrawInfo();
    Load(74, b.Data());
    EXPECT_EQ(layout.Get3DModel(), nullptr);
    ExpectFloor(layout);
}

TEST_F(Model3DStreamTest, DamagedStreamsFailAsACorruptFileAndKeepWhatWasRead)
{
    // More link references than bytes.
    ByteWriter links;
    Floor(links, 74, 10, 20, -10, -20);
    links.NullObject().I32(1000000).Repeat(0, 40);
    CWksurf target;
    EXPECT_EQ(ArchiveCauseOf([&] { Load(74, links.Data(), target); }),
              CArchiveException::endOfFile);
    ExpectFloor(target);
    EXPECT_EQ(target.GetClusterCount(), 0);

    // More blocks than bytes, and a negative count.
    ByteWriter blocks;
    Floor(blocks, 74, 10, 20, -10, -20);
    blocks.NullObject().I32(1).I32(3).F64(0).F64(0).F64(0).F64(0).I32(0x40000000).Repeat(0, 14);
    EXPECT_EQ(ArchiveCauseOf([&] { Load(74, blocks.Data()); }), CArchiveException::endOfFile);
    ByteWriter negative;
    Floor(negative, 74, 10, 20, -10, -20);
    negative.NullObject().I32(-1);
    EXPECT_EQ(ArchiveCauseOf([&] { Load(74, negative.Data()); }), CArchiveException::badIndex);

    // A legacy block count beyond the bytes.
    ByteWriter legacy;
    Floor(legacy, 1, 0, 0, 0, 0);
    Tag(legacy);
    legacy.I32(0x10000000).Repeat(0, 20);
    EXPECT_EQ(ArchiveCauseOf([&] { Load(1, legacy.Data()); }), CArchiveException::endOfFile);

    // A legacy image larger than the stream.
    ByteWriter image;
    Floor(image, 1, 0, 0, 0, 0);
    for (int block = 0; block < 3; ++block)
    {
        Tag(image);
        image.I32(0);
    }
    Tag(image);
    image.I32(1).AnsiString("big").I32(0x7FFFFFFF).Repeat(0, 8);
    EXPECT_EQ(ArchiveCauseOf([&] { Load(1, image.Data()); }), CArchiveException::endOfFile);

    // A mesh whose point names a vertex it does not have.
    ByteWriter mesh;
    Floor(mesh, 74, 0, 0, 0, 0);
    mesh.ClassRecord(1, "CMinimal3DDrawInfo").I32(0).I32(0).I32(1).AnsiString("m");
    mesh.ClassRecord(3, "CMesh");
    for (int i = 0; i < 8; ++i)
        mesh.Count(0);
    mesh.Count(3).F32(0).F32(0).F32(0).Count(0).Count(0);
    mesh.Count(1).U32(1).Count(0).Count(0).Count(0).Count(0);
    mesh.I32(0).I32(0);
    CWksurf damaged;
    EXPECT_EQ(ArchiveCauseOf([&] { Load(74, mesh.Data(), damaged); }), CArchiveException::badIndex);
    EXPECT_EQ(damaged.Get3DModel(), nullptr);

    // A stream that ends within the floor extents.
    Bytes cut = ObjectModelStream(74);
    cut.resize(20);
    EXPECT_EQ(ArchiveCauseOf([&] { Load(74, cut); }), CArchiveException::endOfFile);
}

// The records of the two fixtures, for the test-document writer.
kst::testdoc::Model3DRecords FixtureRecords()
{
    kst::testdoc::Model3DRecords records;
    records.floor = {10, 20, -10, -20};
    records.deltas = {{"5", {{10.0, 0.0, 0}}}};
    kst::testdoc::LinkReferenceRecord first;
    first.clusterId = 7;
    first.x = 1;
    first.y = 2;
    first.z = 3;
    first.angle = 90;
    first.blocks = {{"oak", "5", "desk", 0}, {"oak", "-1", "desk", 1}};
    first.firstLegacyText = "first";
    first.secondLegacyText = "second";
    kst::testdoc::LinkReferenceRecord second;
    second.clusterId = 99;
    records.links = {first, second};
    return records;
}

TEST_F(Model3DStreamTest, TheWritersStreamIsTheTablesOne)
{
    for (int version : {2, 5, 6, 74})
        EXPECT_EQ(kst::testdoc::Model3DStream(FixtureRecords(), version),
                  ObjectModelStream(version))
            << version;

    kst::testdoc::Model3DRecords legacy;
    legacy.floor = {10, 20, -10, -20};
    legacy.deltas = {{"5", {{10.0, 0.0, 0}}}};
    kst::testdoc::MaterialRecord plain;
    plain.name = "9";
    plain.ambient = {1.0, 0.5, 0.0};
    plain.diffuse = {0.2, 0.4, 0.6};
    plain.shininess = 30;
    kst::testdoc::MaterialRecord wood;
    wood.name = "10";
    wood.ambient = wood.diffuse = wood.specular = wood.emission = {1, 1, 1};
    wood.texture = "wood.tga";
    legacy.materials = {plain, wood};
    std::array<double, 16> transform{};
    for (int i = 0; i < 16; ++i)
        transform[static_cast<std::size_t>(i)] = i;
    legacy.transforms = {transform};
    kst::testdoc::MeshRecord mesh;
    mesh.name = "7";
    mesh.sideMasks = {0};
    mesh.fixedMasks = {0};
    mesh.pointIndices = {0};
    mesh.vertices = {1, 0, 0};
    kst::testdoc::MeshRecord replacing = mesh;
    replacing.vertices = {2, 0, 0};
    legacy.meshes = {mesh, replacing};
    kst::testdoc::LinkReferenceRecord link;
    link.clusterId = 4;
    link.x = 5;
    link.y = 6;
    link.angle = 45;
    link.blocks = {{"9", "5", "7", 2}};
    link.firstLegacyText = "a";
    link.secondLegacyText = "b";
    legacy.links = {link};
    EXPECT_EQ(kst::testdoc::Model3DStream(legacy, 1), LegacyStream(false));

    // And a document it writes reads as the tables say.
    {
        TestDocumentWriter writer(folder.WidePath("written.kst"));
        writer.SetClassOfVersion(1);
        writer.WriteKestrinVersion(1);
        writer.WriteModel3D(legacy, 1);
    }
    CKestrinFileIO file(CString(folder.Path("written.kst").c_str()));
    file.Read3D(layout, nullptr);
    ExpectLegacyModel(layout);
}

} // namespace

namespace
{

// A stream with something of every record: a delta, a material, a
// stretchable mesh with an end plane, a scalar and a vertex range, a
// transform and a placed component.
kst::testdoc::Model3DRecords FullRecords()
{
    kst::testdoc::Model3DRecords records = FixtureRecords();
    kst::testdoc::MaterialRecord oak;
    oak.name = "3";
    oak.texture = "oak.bmp";
    records.materials = {oak};
    kst::testdoc::MeshRecord mesh;
    mesh.name = "12";
    mesh.csPlanes = {1, 0, 0, 0, 0};
    mesh.csPlanesTV = {0};
    mesh.sideMasks = {0, 1, 0, 1};
    mesh.fixedMasks = {0, 0, 0, 0};
    mesh.ePlanes = {0, 0, 1, 2};
    mesh.ePlanesTV = {0};
    mesh.scalars = {0, 1, 0, 0, 100};
    mesh.scalarsTV = {0};
    mesh.vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    mesh.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    mesh.texCoords = {0, 0, 1, 0, 0, 1, 1, 1};
    mesh.pointIndices = {3};
    mesh.lineIndices = {0, 1};
    mesh.triangleIndices = {0, 1, 2};
    mesh.quadIndices = {0, 1, 3, 2};
    mesh.vertexRanges = {2, 2};
    records.meshes = {mesh};
    records.transforms = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    records.deltas = {{"5", {{10.0, 0.0, 0}, {150.0, 0.0, 0}}}};
    for (auto& link : records.links)
        for (auto& block : link.blocks)
            block = {"3", "5", "12", 0};
    return records;
}

// Stretches and draws every block as the scene does: a mesh that cannot be
// stretched fails with the invalid-argument exception or the suite's check,
// one that cannot be drawn says so; nothing is read outside its arrays.
// Returns the number of blocks drawn.
int StretchAndDrawEveryBlock(const CWksurf& layout)
{
    int drawn = 0;
    const CMinimal3DDrawInfo* model = layout.Get3DModel();
    if (model == nullptr)
        return drawn;
    for (int c = 0; c < layout.GetClusterCount(); ++c)
    {
        const CViewCluster& cluster = *layout.GetCluster(c);
        for (int r = 0; r < cluster.GetLinkRefCount(); ++r)
        {
            const CLncRef& ref = *cluster.GetLinkRef(r);
            for (int b = 0; b < ref.GetBlockCount(); ++b)
            {
                const CCmtBlock& block = ref.GetBlock(b);
                CMesh* pMesh = nullptr;
                CDelta* pDelta = nullptr;
                if (!model->LookupMesh(block.GetMeshName(), pMesh))
                    continue;
                CArray<float, float> coords;
                CArray<float, float> tex;
                try
                {
                    coords.Copy(pMesh->m_Vertices);
                    tex.Copy(pMesh->m_TexCoords);
                    if (block.IsStretched() && model->LookupDelta(block.GetDeltaName(), pDelta))
                    {
                        pMesh->GetStretchedCoords(*pDelta, coords);
                        pMesh->GetStretchedTexCoords(*pDelta, tex);
                    }
                }
                catch (CInvalidArgException* e)
                {
                    e->Delete();
                    continue;
                }
                catch (const CString&)
                {
                    continue;
                }
                const int count = pMesh->GetVertexCount();
                XPrimitiveSet set;
                set.Init(PrimitiveType::Triangles, 0, nullptr, 3 * count, coords.GetData(),
                         static_cast<std::uint32_t>(3 * count), pMesh->m_Normals.GetData(),
                         static_cast<std::uint32_t>(2 * count), tex.GetData(), 2, false, 0);
                RecordingRenderer renderer;
                if (pMesh->Draw(renderer, set) == nullptr)
                    ++drawn;
            }
        }
    }
    return drawn;
}

// Reads the stream from memory; true when it read, false when it failed as
// a damaged document. Anything else fails the test.
bool ReadsOrFailsAsDamaged(const Bytes& stream, int version)
{
    try
    {
        CWksurf layout;
        kst::testdoc::LoadWith(stream, [&](CArchive& ar) { layout.ReadModel3D(ar, version); });
        (void)StretchAndDrawEveryBlock(layout);
        return true;
    }
    catch (CArchiveException* e)
    {
        e->Delete();
        return false;
    }
}

TEST_F(Model3DStreamTest, EveryDamagedByteReadsOrFailsAsADamagedDocument)
{
    for (int version : {1, 5, 74})
    {
        const Bytes stream = kst::testdoc::Model3DStream(FullRecords(), version);
        CWksurf whole;
        kst::testdoc::LoadWith(stream, [&](CArchive& ar) { whole.ReadModel3D(ar, version); });
        // Two blocks of the first placement.
        EXPECT_EQ(StretchAndDrawEveryBlock(whole), 2) << version;
        int failures = 0;
        for (std::size_t at = 0; at < stream.size(); ++at)
        {
            for (std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0xFF},
                                       static_cast<std::uint8_t>(stream[at] ^ 0x01)})
            {
                Bytes damaged = stream;
                damaged[at] = value;
                if (!ReadsOrFailsAsDamaged(damaged, version))
                    ++failures;
            }
        }
        // The damage is noticed somewhere, and nothing but the archive's
        // failure ever leaves the reader.
        EXPECT_GT(failures, 0) << version;
        for (std::size_t length = 0; length < stream.size(); ++length)
            EXPECT_FALSE(ReadsOrFailsAsDamaged(
                Bytes(stream.begin(), stream.begin() + static_cast<long>(length)), version))
                << version << " cut at " << length;
    }
}

} // namespace
