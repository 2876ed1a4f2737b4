// Drawings vectorized through their handles: what the regenerations make of
// a small drawing's lines and faces, where they are stored, and how handles
// with equal or different layer states share vectorizations.
#include "acad/AcDbMaterial.h"
#include "acad/AcGiMaterial.h"
#include "dwgimport/DWGDbObject.h"
#include "dwgimport/DWGHandle.h"
#include "dwgimport/DWGModule.h"
#include "dwgimport/DbDatabaseCache.h"
#include "dwgimport/DwgDbHelpers.h"
#include "dwgimport/DwgImportClasses.h"
#include "dwgimport/GiContextForDbDatabase.h"
#include "dwgimport/GiTraits.h"
#include "dwgimport/VectorizedDWG.h"
#include "dwgimport/VectorizedDWGCache.h"
#include "tests/dwgimport/DrawingFiles.h"
#include "tests/dwgimport/VectorizeTestSupport.h"
#include "tests/support/ErrorLogText.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using namespace dwgtest;

// Layers 0 (white, 0.35 mm), Walls (red, 0.50 mm) and Doors (green, by
// default weight); a wall line from (100, 50) to (300, 50), a door line and
// a 3D face at z 10, in a drawing that shows line weights.
std::string OfficeDrawing(const Groups& extraEntities = {})
{
    Groups g = {{0, "SECTION"}, {2, "HEADER"},     {9, "$ACADVER"}, {1, "AC1015"}, {9, "$CLAYER"},
                {8, "0"},       {9, "$LWDISPLAY"}, {290, "1"},      {0, "ENDSEC"}, {0, "SECTION"},
                {2, "TABLES"},  {0, "TABLE"},      {2, "LAYER"},    {70, "3"}};
    const auto layer = [&](const char* name, const char* color, const char* weight)
    {
        const Groups record = {{0, "LAYER"},
                               {100, "AcDbSymbolTableRecord"},
                               {100, "AcDbLayerTableRecord"},
                               {2, name},
                               {70, "0"},
                               {62, color},
                               {6, "CONTINUOUS"},
                               {370, weight}};
        g.insert(g.end(), record.begin(), record.end());
    };
    layer("0", "7", "35");
    layer("Walls", "1", "50");
    layer("Doors", "3", "-3");
    const Groups tail = {
        {0, "ENDTAB"},       {0, "ENDSEC"}, {0, "SECTION"},    {2, "ENTITIES"}, {0, "LINE"},
        {100, "AcDbEntity"}, {8, "Walls"},  {100, "AcDbLine"}, {10, "100"},     {20, "50"},
        {30, "0"},           {11, "300"},   {21, "50"},        {31, "0"},       {0, "LINE"},
        {100, "AcDbEntity"}, {8, "Doors"},  {100, "AcDbLine"}, {10, "300"},     {20, "50"},
        {30, "0"},           {11, "300"},   {21, "150"},       {31, "0"},       {0, "3DFACE"},
        {100, "AcDbEntity"}, {8, "Walls"},  {100, "AcDbFace"}, {10, "100"},     {20, "50"},
        {30, "10"},          {11, "200"},   {21, "50"},        {31, "10"},      {12, "200"},
        {22, "150"},         {32, "10"},    {13, "100"},       {23, "150"},     {33, "10"}};
    g.insert(g.end(), tail.begin(), tail.end());
    g.insert(g.end(), extraEntities.begin(), extraEntities.end());
    g.push_back({0, "ENDSEC"});
    g.push_back({0, "EOF"});
    return DxfText(g);
}

class VectorizeDrawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        XDWGModule::GetInstance().StartRealDwg();
        RegisterDwgImportClasses();
        path = WriteTempDrawing("vectorize-office.dxf", OfficeDrawing()).c_str();
    }
    void TearDown() override { DbDatabaseCache::GetInstance().Clear(); }

    std::unique_ptr<DWGHandle> OpenFloor()
    {
        auto handle = DWGHandle::Open(path, false);
        EXPECT_TRUE(handle->IsLoaded());
        return handle;
    }

    CString path;
};

const LineSet2D* SetOf(const VectorizedDWG& drawing, COLORREF color)
{
    for (const auto& [key, set] : drawing.GetLineSets())
        if (key.color == color && set.size > 0)
            return &set;
    return nullptr;
}

TEST_F(VectorizeDrawing, LinesGoIntoLineSetsOfTheirLayersColourAndWeightStoredAroundTheCentre)
{
    auto handle = OpenFloor();
    const VectorizedDWG* drawing = handle->EnsureVectorized();
    ASSERT_NE(drawing, nullptr);
    const VectorizedBounds& bounds = drawing->GetBounds();
    EXPECT_EQ(bounds.minX, 100.0);
    EXPECT_EQ(bounds.maxX, 300.0);
    EXPECT_EQ(bounds.minY, 50.0);
    EXPECT_EQ(bounds.maxY, 150.0);
    EXPECT_EQ(bounds.maxZ, 10.0);

    const LineSet2D* walls = SetOf(*drawing, RGB(255, 0, 0));
    ASSERT_NE(walls, nullptr);
    EXPECT_EQ(walls->lineWeight, 50);
    // The wall line, and the 3D face's outline in standard display, stored
    // relative to the centre (200, 100).
    ASSERT_GE(walls->lineVertexCount, 2u);
    EXPECT_EQ(walls->SegmentEnds()[0].x, -100.0);
    EXPECT_EQ(walls->SegmentEnds()[0].y, -50.0);
    const LineSet2D* doors = SetOf(*drawing, RGB(0, 255, 0));
    ASSERT_NE(doors, nullptr);
    // A layer of the default weight draws as thin as the drawing allows.
    EXPECT_EQ(doors->lineWeight, 0);
}

TEST_F(VectorizeDrawing, AByLayerWeightWithoutALayerIsLayerZerosAsTheColourIs)
{
    auto handle = OpenFloor();
    GiContextForDbDatabase context;
    context.setDatabase(handle->GetDrawing()->GetDatabase().get());
    GiTraits traits;
    context.setTraits(&traits);
    traits.setLayer(AcDbObjectId());
    traits.setLineWeight(-1);
    traits.setColor(256);
    EXPECT_EQ(context.byBlockLineWeight(), 35);
    EXPECT_EQ(ColorToRgb(context.effectiveColor()), RGB(0, 0, 0));
    // By block outside every reference, and the default weight: thin.
    traits.setLineWeight(-2);
    EXPECT_EQ(context.byBlockLineWeight(), 0);
    traits.setLineWeight(-3);
    EXPECT_EQ(context.byBlockLineWeight(), 0);
}

TEST_F(VectorizeDrawing, FacesBecomeLitTrianglesOfTheLayersMaterialKeyWithZKept)
{
    auto handle = OpenFloor();
    const VectorizedDWG* drawing = handle->EnsureVectorized();
    ASSERT_NE(drawing, nullptr);
    const auto found = drawing->GetMeshes().find("Walls||0000FF");
    ASSERT_NE(found, drawing->GetMeshes().end());
    const MaterialMesh& mesh = found->second;
    EXPECT_EQ(mesh.triangleVertexCount, 6u);
    EXPECT_EQ(mesh.trianglesWritten, 6u);
    for (std::uint32_t i = 0; i < mesh.triangleVertexCount; ++i)
    {
        EXPECT_EQ(mesh.Positions()[i].z, 10.0f);
        EXPECT_EQ(std::abs(mesh.Normals()[i].z), 1.0f);
    }
    const auto minX = std::min_element(mesh.Positions(), mesh.Positions() + 6,
                                       [](const Float3& a, const Float3& b) { return a.x < b.x; });
    EXPECT_EQ(minX->x, -100.0f);
    // The lines are in the mesh of their layer as line ends.
    EXPECT_GT(mesh.lineVertexCount, 0u);
    EXPECT_EQ(mesh.material.GetDiffuse().r, 1.0);
    EXPECT_EQ(mesh.material.GetDiffuse().g, 0.0);

    std::map<CString, CRenderMaterial> materials;
    handle->CollectMaterials(materials);
    EXPECT_EQ(materials.count("Walls||0000FF"), 1u);
    EXPECT_EQ(materials.count("Doors||00FF00"), 1u);
}

TEST_F(VectorizeDrawing, HandlesOfEqualStatesShareOneVectorizationAndAChangedLayerMakesItsOwn)
{
    auto first = OpenFloor();
    auto second = OpenFloor();
    const VectorizedDWGCache& cache = first->GetDrawing()->GetVectorizations();
    ASSERT_EQ(first->GetDrawing(), second->GetDrawing());
    const VectorizedDWG* shared = first->EnsureVectorized();
    EXPECT_EQ(second->EnsureVectorized(), shared);
    EXPECT_EQ(cache.GetCreateCount(), 1u);

    // Freezing Doors for the second placement changes that placement only.
    second->HideLayer("Doors");
    second->ReleaseLayerResources();
    const VectorizedDWG* own = second->EnsureVectorized();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    EXPECT_EQ(cache.GetCreateCount(), 2u);
    EXPECT_EQ(SetOf(*own, RGB(0, 255, 0)), nullptr);
    EXPECT_NE(SetOf(*own, RGB(255, 0, 0)), nullptr);
    EXPECT_NE(SetOf(*shared, RGB(0, 255, 0)), nullptr);

    // Switched off instead of frozen, in a third placement: the same picture
    // as the second, made anew since the states differ.
    auto third = OpenFloor();
    third->GetLayerInfo("Doors")->flags[0] = false;
    third->ReleaseLayerResources();
    const VectorizedDWG* off = third->EnsureVectorized();
    EXPECT_EQ(SetOf(*off, RGB(0, 255, 0)), nullptr);
    EXPECT_EQ(cache.GetCreateCount(), 3u);

    // Back to the states of the first: the first's vectorization again.
    second->ShowLayer("Doors");
    second->ReleaseLayerResources();
    EXPECT_EQ(second->EnsureVectorized(), shared);
    EXPECT_EQ(cache.GetCreateCount(), 3u);
}

TEST_F(VectorizeDrawing, AVectorizationLetGoByEveryHandleIsMadeAgain)
{
    auto handle = OpenFloor();
    const VectorizedDWGCache& cache = handle->GetDrawing()->GetVectorizations();
    ASSERT_NE(handle->EnsureVectorized(), nullptr);
    handle->ReleaseLayerResources();
    ASSERT_NE(handle->EnsureVectorized(), nullptr);
    EXPECT_EQ(cache.GetCreateCount(), 2u);
}

TEST_F(VectorizeDrawing, APlacementWithoutOverridesIsDrawnInTheDrawingsOwnStates)
{
    auto hiding = OpenFloor();
    hiding->HideLayer("Walls");
    hiding->ReleaseLayerResources();
    ASSERT_EQ(SetOf(*hiding->EnsureVectorized(), RGB(255, 0, 0)), nullptr);

    // The database still holds the states the first placement wrote.
    auto plain = OpenFloor();
    plain->SetLayers(nullptr);
    const VectorizedDWG* drawing = plain->EnsureVectorized();
    ASSERT_NE(drawing, nullptr);
    EXPECT_NE(SetOf(*drawing, RGB(255, 0, 0)), nullptr);
    EXPECT_NE(SetOf(*drawing, RGB(0, 255, 0)), nullptr);
}

// Gives every entity of model space the material Oak, whose diffuse colour is
// its own blue or the object's.
void PaintWithOak(const DatabasePtr& database, bool ownColour)
{
    auto* oak = new AcDbMaterial();
    ASSERT_EQ(oak->setName("Oak"), Acad::eOk);
    AcGiMaterialColor diffuse;
    diffuse.setMethod(ownColour ? AcGiMaterialColor::kOverride : AcGiMaterialColor::kInherit);
    AcCmColor blue;
    blue.setRGB(0, 0, 255);
    diffuse.setColor(blue);
    oak->setDiffuse(diffuse, AcGiMaterialMap());
    AcDbObjectId id;
    ASSERT_EQ(database->addAcDbObject(id, oak), Acad::eOk);
    auto space = OpenModelSpace(database, AcDb::kForRead);
    for (auto it = NewBlockIterator(*space); !it->done(); it->step())
    {
        AcDbObjectId entity;
        ASSERT_EQ(it->getEntityId(entity), Acad::eOk);
        ASSERT_EQ(OpenDwgObjectAs<AcDbEntity>(entity, AcDb::kForWrite)->setMaterial(id), Acad::eOk);
    }
}

TEST_F(VectorizeDrawing, MeshKeysNameLayerAndMaterialAndTheObjectsColourWhenTheMaterialTakesIt)
{
    struct Case
    {
        bool ownColour;
        const char* wallsKey;
        const char* doorsKey;
        double wallsRed;
    };
    const Case cases[] = {
        {true, "Walls|Oak", "Doors|Oak", 0.0},
        {false, "Walls|Oak|0000FF", "Doors|Oak|00FF00", 1.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.wallsKey);
        auto handle = OpenFloor();
        PaintWithOak(handle->GetDrawing()->GetDatabase(), c.ownColour);
        const VectorizedDWG* drawing = handle->EnsureVectorized();
        ASSERT_NE(drawing, nullptr);
        const auto walls = drawing->GetMeshes().find(c.wallsKey);
        ASSERT_NE(walls, drawing->GetMeshes().end());
        EXPECT_EQ(walls->second.material.GetDiffuse().r, c.wallsRed);
        EXPECT_EQ(walls->second.material.GetDiffuse().b, c.ownColour ? 1.0 : 0.0);
        EXPECT_EQ(walls->second.material.GetCategory(), "CAD");
        EXPECT_NE(drawing->GetMeshes().find(c.doorsKey), drawing->GetMeshes().end());
        handle.reset();
        DbDatabaseCache::GetInstance().Clear();
    }
}

TEST_F(VectorizeDrawing, OnLayerZeroInIndexSevenAnObjectColouredMaterialIsBlack)
{
    path = WriteTempDrawing("vectorize-zero.dxf", OfficeDrawing({{0, "LINE"},
                                                                 {100, "AcDbEntity"},
                                                                 {8, "0"},
                                                                 {100, "AcDbLine"},
                                                                 {10, "0"},
                                                                 {20, "0"},
                                                                 {30, "0"},
                                                                 {11, "1"},
                                                                 {21, "1"},
                                                                 {31, "0"}}))
               .c_str();
    auto handle = OpenFloor();
    PaintWithOak(handle->GetDrawing()->GetDatabase(), false);
    const VectorizedDWG* drawing = handle->EnsureVectorized();
    ASSERT_NE(drawing, nullptr);
    const auto zero = drawing->GetMeshes().find("0|Oak|000000");
    ASSERT_NE(zero, drawing->GetMeshes().end());
    const MaterialColor& diffuse = zero->second.material.GetDiffuse();
    EXPECT_EQ(diffuse.r + diffuse.g + diffuse.b, 0.0);
}

TEST_F(VectorizeDrawing, DrawingThroughTheHandleDrawsTheLineSetsWithTheServices)
{
    auto handle = OpenFloor();
    SegmentKeepingRenderer renderer;
    TestRenderServices services;
    renderer.Accept(*handle, &services);
    ASSERT_FALSE(renderer.drawn.empty());
    const bool red = std::any_of(renderer.drawn.begin(), renderer.drawn.end(),
                                 [](const DrawnSegments& d)
                                 { return d.color == RGB(255, 0, 0) && !d.ends.empty(); });
    EXPECT_TRUE(red);

    SetKeepingRenderer renderer3D;
    handle->Render3D(renderer3D, services, CMatrix::Translation(1, 2, 3));
    EXPECT_FALSE(renderer3D.sets.empty());
    EXPECT_EQ(renderer3D.cullMode, CullMode::None);
}

TEST_F(VectorizeDrawing, ADrawingThatCannotBeVectorizedIsTriedAndLoggedOnceAndDrawsNothing)
{
    // A line whose material is an object that is not a material: drawing it
    // fails.
    auto handle = OpenFloor();
    {
        const DatabasePtr& database = handle->GetDrawing()->GetDatabase();
        auto space = OpenModelSpace(database, AcDb::kForRead);
        auto it = NewBlockIterator(*space);
        AcDbObjectId line;
        ASSERT_EQ(it->getEntityId(line), Acad::eOk);
        auto entity = OpenDwgObjectAs<AcDbEntity>(line, AcDb::kForWrite);
        ASSERT_EQ(entity->setMaterial(ModelSpaceId(database)), Acad::eOk);
    }
    const VectorizedDWGCache& cache = handle->GetDrawing()->GetVectorizations();
    const std::string before = kst::testdoc::ReadErrorLog();
    for (int frame = 0; frame < 3; ++frame)
    {
        handle->ReleaseLayerResources();
        EXPECT_EQ(handle->EnsureVectorized(), nullptr);
    }
    EXPECT_EQ(cache.GetCreateCount(), 1u);
    EXPECT_EQ(cache.GetFailureCount(), 1u);
    const std::string log = kst::testdoc::ReadErrorLog().substr(before.size());
    const auto first = log.find("DWG Vectorize Error");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("DWG Vectorize Error", first + 1), std::string::npos);
    SegmentKeepingRenderer renderer;
    TestRenderServices services;
    renderer.Accept(*handle, &services);
    EXPECT_TRUE(renderer.drawn.empty());
}

} // namespace

// What a context keeps of its database (layer traits, linetype patterns,
// MTEXT layouts) goes when it is given another: nothing laid out for the
// first database's texts serves the second's.
TEST_F(VectorizeDrawing, AContextGivenAnotherDatabaseKeepsNoLayoutOfTheFirst)
{
    auto handle = OpenFloor();
    GiContextForDbDatabase context;
    context.setDatabase(handle->GetDrawing()->GetDatabase().get());
    AcDbMTextLayoutCache* layouts = context.mtextLayouts();
    ASSERT_NE(layouts, nullptr);
    AcDbMTextLayoutKey key;
    key.contents = "ROOM";
    static_cast<void>(layouts->laidOut(key, [] { return AcDbMTextLaidOut{}; }));
    ASSERT_EQ(layouts->size(), 1u);
    context.setDatabase(nullptr);
    EXPECT_EQ(layouts->size(), 0u);
}
