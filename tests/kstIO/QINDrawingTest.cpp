// QIN drawings: their stored form with the two layer maps (fixtures built
// byte by byte), the picture read from the QIN file only while the drawing
// has none, the one shared layer entry that hides the whole drawing, and
// the drawing in the plan (pixels) and in 3D.
#include "kstIO/QINDrawing.h"

#include "framework/Archive.h"
#include "render2d/GDI2DRenderer.h"
#include "render2d/MetafileSegments.h"
#include "tests/kstIO/DrawingFixtures.h"
#include "tests/kstIO/ScratchFolder.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/DibCanvas.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/RecordingRenderer2D.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

using kst::testdoc::ByteWriter;
using namespace kst::drawingtest;

constexpr double kUnit = 12.0 / 101.595;

// A square outline of 500 file units with its lower left corner at (x, 0).
std::string SquareAt(int x)
{
    const std::string left = std::to_string(x);
    const std::string right = std::to_string(x + 500);
    return "IN;SP1;PU;PA" + left + ",0;PD;PA" + right + ",0;PA" + right + ",500;PA" + left +
           ",500;PA" + left + ",0;PU;";
}

struct LayerRecord
{
    const char* name;
    std::int32_t color;
    bool flags[5];
};

ByteWriter& LayerBlock(ByteWriter& w, const std::vector<LayerRecord>& records)
{
    w.I32(static_cast<std::int32_t>(records.size()));
    for (const LayerRecord& r : records)
    {
        w.I32(1).AnsiString(r.name).I32(r.color);
        for (bool flag : r.flags)
            w.U8(flag ? 1 : 0);
    }
    return w;
}

// An XQINDrawing record of the schema as a writer of it stored one: the
// drawing part with an empty cache object, placement (7, 8, 0), the
// metafile bytes, and from schema 12 the two layer blocks.
std::vector<std::uint8_t> QinRecord(int schema, const std::vector<std::uint8_t>& metafile,
                                    const std::vector<LayerRecord>& sourceLayers,
                                    const std::vector<LayerRecord>& layerSettings,
                                    const char* path = "C:/plans/desk.qin")
{
    ByteWriter w;
    w.ClassRecord(static_cast<std::uint16_t>(schema), "XQINDrawing");
    w.AnsiString(path);
    w.ClassRecord(3, "XCacheObject").Count(0).NullObject().NullObject().U8(0);
    w.F64(-10).F64(10).F64(-5).F64(5).F64(-1).F64(144);
    w.F64(7).F64(8).F64(0);
    w.F64(0);
    w.I32(2).U32(0).U32(0).U8(1);
    w.F64(0).F64(0).F64(0);
    w.U32(static_cast<std::uint32_t>(metafile.size())).Bytes(metafile);
    if (schema > 11)
    {
        LayerBlock(w, sourceLayers);
        LayerBlock(w, layerSettings);
    }
    return w.Take();
}

std::unique_ptr<XQINDrawing> ReadQin(const std::vector<std::uint8_t>& bytes)
{
    std::unique_ptr<XQINDrawing> drawing;
    LoadWith(bytes,
             [&drawing](CArchive& ar)
             {
                 CObject* object = ar.ReadObject(RUNTIME_CLASS(IDrawing));
                 drawing.reset(dynamic_cast<XQINDrawing*>(object));
                 if (!drawing)
                     delete object;
             });
    return drawing;
}

class QINDrawingTest : public testing::Test
{
protected:
    void SetUp() override { RegisterOnce(); }

    std::string WriteFile(const std::string& text, const std::string& name = "plan.qin")
    {
        const std::string path = folder.Path(name);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return path;
    }

    // A drawing as a document brings it without picture: its source path
    // names the QIN file.
    std::unique_ptr<XQINDrawing> WithoutPicture(const std::string& path)
    {
        auto drawing =
            ReadQin(QinRecord(12, {}, {{"0", 0, {true}}}, {{"0", 0, {true}}}, path.c_str()));
        EXPECT_NE(drawing, nullptr);
        if (drawing)
        {
            EXPECT_EQ(drawing->GetSourceMetafile(), nullptr);
        }
        return drawing;
    }

    kstiotest::ScratchFolder folder;
};

TEST_F(QINDrawingTest, ANewDrawingHasTheLayerZeroInBothMaps)
{
    XQINDrawing drawing;
    for (LayerInformationMap* map : {drawing.GetSourceLayers(), drawing.GetLayers()})
    {
        ASSERT_NE(map, nullptr);
        ASSERT_EQ(map->GetCount(), 1u);
        const LayerInformation* info = map->Find("0");
        ASSERT_NE(info, nullptr);
        EXPECT_STREQ(info->name.GetString(), "0");
        EXPECT_EQ(info->colorValue, 0);
        EXPECT_TRUE(info->flags[0]);
        for (int i = 1; i < 5; ++i)
            EXPECT_FALSE(info->flags[i]);
    }
    EXPECT_TRUE(drawing.KeepsFillColours());
    EXPECT_FALSE(drawing.IsHidden());
    EXPECT_EQ(drawing.GetLayerReserved(), 0);
}

TEST_F(QINDrawingTest, StoringWritesTheDrawingThenBothLayerBlocks)
{
    XQINDrawing drawing;
    drawing.SetPlacement({7, 8, 0});
    drawing.Set3DBounds(10, -10, 5, -5, 144, -1);
    drawing.SetSourcePath(CFilePath("C:/plans/desk.qin"));
    drawing.GetSourceLayers()->Set(std::make_unique<LayerInformation>("WALLS"));
    drawing.SetLayerColor("any", 0x123456);
    const auto stored = StoreWith([&](CArchive& ar) { ar.WriteObject(&drawing); });
    const auto expected =
        QinRecord(12, {}, {{"0", 0, {true}}, {"WALLS", 0, {true}}}, {{"0", 0x123456, {true}}});
    EXPECT_EQ(stored, expected);
}

TEST_F(QINDrawingTest, AStoredDrawingBringsItsPictureAndLayers)
{
    auto metafile = MakeLineMetafile();
    const auto bytes = MetafileBytes(metafile.get());
    // The source path names no file: the stored picture is all there is.
    auto drawing = ReadQin(QinRecord(12, bytes, {{"0", 0, {true}}, {"A", 3, {true, false, true}}},
                                     {{"0", 0x00FF00, {true, true}}}, "C:/nowhere/none.qin"));
    ASSERT_NE(drawing, nullptr);
    ASSERT_NE(drawing->GetSourceMetafile(), nullptr);
    EXPECT_EQ(MetafileBytes(drawing->GetSourceMetafile()), bytes);
    EXPECT_EQ(drawing->GetPresentationMetafile(), drawing->GetSourceMetafile());
    EXPECT_EQ(drawing->Get2DExtents().x, CRange(10, -10));
    EXPECT_EQ(drawing->GetPlacement(), CPoint3(7, 8, 0));

    ASSERT_EQ(drawing->GetSourceLayers()->GetCount(), 2u);
    const LayerInformation* a = drawing->GetSourceLayers()->Find("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->colorValue, 3);
    EXPECT_TRUE(a->flags[2]);
    ASSERT_EQ(drawing->GetLayers()->GetCount(), 1u);
    EXPECT_TRUE(drawing->IsHidden());
    EXPECT_EQ(drawing->GetLayerColor("whatever").GetValue(), 0x00FF00u);
}

TEST_F(QINDrawingTest, SchemaElevenHasNoLayerBlocksAndKeepsLayerZero)
{
    auto metafile = MakeLineMetafile();
    // Bytes after the record that must not be taken for layer blocks.
    auto bytes = QinRecord(11, MetafileBytes(metafile.get()), {}, {});
    const std::size_t recordSize = bytes.size();
    ByteWriter tail;
    LayerBlock(tail, {{"X", 1, {true}}});
    bytes.insert(bytes.end(), tail.Data().begin(), tail.Data().end());

    std::unique_ptr<XQINDrawing> drawing;
    ULONGLONG left = 0;
    LoadWith(bytes,
             [&](CArchive& ar)
             {
                 drawing.reset(dynamic_cast<XQINDrawing*>(ar.ReadObject(RUNTIME_CLASS(IDrawing))));
                 left = ar.GetBytesLeft();
             });
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(left, bytes.size() - recordSize);
    EXPECT_EQ(drawing->GetLayers()->GetCount(), 1u);
    EXPECT_NE(drawing->GetLayers()->Find("0"), nullptr);
    EXPECT_EQ(drawing->GetSourceLayers()->Find("X"), nullptr);
}

TEST_F(QINDrawingTest, ReadingABlockAddsToTheMapAndReplacesEntriesOfTheSameName)
{
    auto drawing = ReadQin(QinRecord(12, {}, {{"B", 5, {}}}, {{"0", 9, {false, true}}}));
    ASSERT_NE(drawing, nullptr);
    // The new drawing's "0" stays beside "B"; the read "0" replaces the
    // default one.
    EXPECT_EQ(drawing->GetSourceLayers()->GetCount(), 2u);
    ASSERT_NE(drawing->GetSourceLayers()->Find("0"), nullptr);
    EXPECT_TRUE(drawing->GetSourceLayers()->Find("0")->flags[0]);
    ASSERT_EQ(drawing->GetLayers()->GetCount(), 1u);
    EXPECT_EQ(drawing->GetLayers()->Find("0")->colorValue, 9);
    EXPECT_FALSE(drawing->GetLayers()->Find("0")->flags[0]);
}

TEST_F(QINDrawingTest, AnEntrySortingBeforeZeroIsTheSharedEntry)
{
    auto drawing = ReadQin(QinRecord(12, {}, {}, {{"-FIRST", 0, {true}}}));
    ASSERT_NE(drawing, nullptr);
    ASSERT_EQ(drawing->GetLayers()->GetCount(), 2u);
    drawing->HideLayer("0");
    EXPECT_TRUE(drawing->GetLayers()->Find("-FIRST")->IsHidden());
    EXPECT_FALSE(drawing->GetLayers()->Find("0")->IsHidden());
    EXPECT_TRUE(drawing->IsHidden());
    EXPECT_EQ(drawing->GetLayerInfo("0"), drawing->GetLayers()->Find("-FIRST"));
    EXPECT_EQ(drawing->GetOrAddLayerInfo("NEW"), drawing->GetLayers()->Find("-FIRST"));
    EXPECT_EQ(drawing->GetLayers()->GetCount(), 2u);
}

TEST_F(QINDrawingTest, DamagedLayerBlocksAreRefusedBeforeAnythingIsMade)
{
    struct Case
    {
        const char* name;
        std::int32_t count;
    };
    for (const Case c : {Case{"beyond the bytes", 0x7FFFFFFF}, Case{"negative", -1},
                         Case{"one more than there is", 2}})
    {
        ByteWriter w;
        const auto head = QinRecord(12, {}, {}, {});
        // The record up to its second block (an empty one), which is replaced.
        w.Bytes(std::vector<std::uint8_t>(head.begin(), head.end() - 4));
        w.I32(c.count).I32(1).AnsiString("0").I32(0).Repeat(0, 5);
        const auto failure = ArchiveFailure([&] { static_cast<void>(ReadQin(w.Data())); });
        EXPECT_TRUE(failure.has_value()) << c.name;
    }
}

TEST_F(QINDrawingTest, WithoutPictureTheFileIsReadForExtentsAndBounds)
{
    auto drawing = WithoutPicture(WriteFile(SquareAt(0)));
    ASSERT_NE(drawing, nullptr);
    const CRegion2 extents = drawing->Get2DExtents();
    ASSERT_NE(drawing->GetSourceMetafile(), nullptr);
    const double side = 500 * kUnit;
    const double tolerance = 2 * side / 2 / 32767;
    EXPECT_NEAR(extents.x.smallest, 0, tolerance);
    EXPECT_NEAR(extents.x.largest, side, tolerance);
    EXPECT_NEAR(extents.y.smallest, -side, tolerance);
    EXPECT_NEAR(extents.y.largest, 0, tolerance);
    const CRegion3 bounds = drawing->Get3DBounds();
    EXPECT_EQ(bounds.z, CRange(144.0, -1.0));

    // Once built, the picture stays, whatever happens to the file.
    HENHMETAFILE picture = drawing->GetSourceMetafile();
    WriteFile(SquareAt(3000));
    EXPECT_EQ(drawing->GetPresentationMetafile(), picture);
    EXPECT_EQ(drawing->Get2DExtents(), extents);
}

TEST_F(QINDrawingTest, AMissingFileLeavesNoPictureAndIsTriedAgain)
{
    const std::string path = folder.Path("late.qin");
    auto drawing = WithoutPicture(path);
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->GetPresentationMetafile(), nullptr);
    // The stored extents stay.
    EXPECT_EQ(drawing->Get2DExtents().x, CRange(10, -10));
    RecordingRenderer2D renderer;
    CMatrix identity;
    identity.SetIdentity();
    drawing->Render(renderer, RGB(0, 0, 0), 0.0, identity);
    EXPECT_TRUE(renderer.calls.empty());

    WriteFile(SquareAt(0), "late.qin");
    EXPECT_NE(drawing->GetPresentationMetafile(), nullptr);
    EXPECT_NEAR(drawing->Get2DExtents().x.largest, 500 * kUnit, 0.01);
}

TEST_F(QINDrawingTest, AFileThatDrawsNothingStillGivesAPicture)
{
    auto drawing = WithoutPicture(WriteFile("IN;PU;PA5,5;"));
    ASSERT_NE(drawing, nullptr);
    EXPECT_NE(drawing->GetPresentationMetafile(), nullptr);
    EXPECT_EQ(drawing->Get2DExtents().x, CRange(0, 0));
}

TEST_F(QINDrawingTest, HidingAnyLayerHidesTheWholeDrawingIn2DAnd3D)
{
    auto drawing = WithoutPicture(WriteFile(SquareAt(0)));
    ASSERT_NE(drawing, nullptr);
    CMatrix identity;
    identity.SetIdentity();
    drawing->HideLayer("some layer");
    {
        RecordingRenderer2D renderer;
        drawing->Render(renderer, RGB(0, 0, 0), 0.0, identity);
        drawing->Draw2D(renderer, RGB(0, 0, 0));
        EXPECT_TRUE(renderer.calls.empty());
        RecordingRenderer renderer3d;
        drawing->Render3D(&renderer3d);
        EXPECT_TRUE(renderer3d.CallNames().empty());
    }
    drawing->ShowLayer("another layer");
    {
        RecordingRenderer2D renderer;
        drawing->Render(renderer, RGB(0, 0, 0), 0.0, identity);
        EXPECT_FALSE(renderer.calls.empty());
        RecordingRenderer renderer3d;
        drawing->Render3D(&renderer3d);
        EXPECT_FALSE(renderer3d.CallNames().empty());
    }
}

TEST_F(QINDrawingTest, TheSquareDrawsInThePlanInBlack)
{
    auto drawing = WithoutPicture(WriteFile(SquareAt(0)));
    ASSERT_NE(drawing, nullptr);
    drawing->SetPlacement({0, 0, 0});
    // World x -100..100 and y -50..50 on 400 × 200 pixels, y up.
    kst::testdoc::DibCanvas canvas(400, 200);
    X2DGDIRenderer renderer;
    ASSERT_TRUE(renderer.SetupGraphics(nullptr, &canvas.dc));
    renderer.SetViewport(0, 0, 400, 200);
    renderer.SetWorldWindow(CRegion2{CRange(100, -100), CRange(50, -50)});
    renderer.BeginFrame({});
    CMatrix identity;
    identity.SetIdentity();
    drawing->Render(renderer, RGB(0, 0, 0), 0.0, identity);
    renderer.EndFrame({});
    ::GdiFlush();

    const double half = 500 * kUnit / 2;
    const auto device = [](double x, double y) {
        return POINT{static_cast<LONG>((x + 100) * 2), static_cast<LONG>((50 - y) * 2)};
    };
    const auto blackNear = [&](POINT p)
    {
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                if (canvas.At(p.x + dx, p.y + dy) == RGB(0, 0, 0))
                    return true;
        return false;
    };
    EXPECT_TRUE(blackNear(device(-half, 0)));
    EXPECT_TRUE(blackNear(device(half, 0)));
    EXPECT_TRUE(blackNear(device(0, half)));
    EXPECT_TRUE(blackNear(device(0, -half)));
    EXPECT_EQ(canvas.At(device(0, 0)), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(device(-90, 40)), RGB(255, 255, 255));
}

TEST_F(QINDrawingTest, In3DTheSegmentsOfThePictureAreRecorded)
{
    auto drawing = WithoutPicture(WriteFile(SquareAt(0)));
    ASSERT_NE(drawing, nullptr);
    RecordingRenderer renderer;
    drawing->Render3D(&renderer);
    // Four sides, two end points each.
    EXPECT_EQ(CountMetafileSegments(drawing->GetSourceMetafile()), 8);
    EXPECT_TRUE(drawing->HasCache());
    const auto names = renderer.CallNames();
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names.front(), "PushMatrix");
    EXPECT_EQ(names.back(), "PopMatrix");
}

TEST_F(QINDrawingTest, ReloadKeepsThePicturesCentreWhereItWas)
{
    const std::string path = WriteFile(SquareAt(0));
    auto drawing = WithoutPicture(path);
    ASSERT_NE(drawing, nullptr);
    drawing->SetPlacement({40, 30, 0});
    const CRegion3 before = drawing->Get3DBounds();
    WriteFile(SquareAt(10));
    drawing->Reload();
    const CRegion3 after = drawing->Get3DBounds();
    const double moved = 10 * kUnit;
    const double tolerance = 4 * 500 * kUnit / 32767;
    EXPECT_NEAR(after.x.smallest - before.x.smallest, moved, tolerance);
    EXPECT_NEAR(drawing->GetPlacement().x, 40 - moved, tolerance);
    EXPECT_NEAR(drawing->GetPlacement().y, 30, tolerance);
    EXPECT_DOUBLE_EQ(drawing->GetPlacement().z, 0);
}

TEST_F(QINDrawingTest, ReloadWithoutTheFileChangesNothing)
{
    auto metafile = MakeLineMetafile();
    auto drawing =
        ReadQin(QinRecord(12, MetafileBytes(metafile.get()), {}, {}, "C:/nowhere/x.qin"));
    ASSERT_NE(drawing, nullptr);
    HENHMETAFILE picture = drawing->GetSourceMetafile();
    drawing->Reload();
    EXPECT_EQ(drawing->GetSourceMetafile(), picture);
    EXPECT_EQ(drawing->GetPlacement(), CPoint3(7, 8, 0));
}

TEST_F(QINDrawingTest, CloneCopiesPictureAndBothMaps)
{
    auto metafile = MakeLineMetafile();
    auto drawing = ReadQin(
        QinRecord(12, MetafileBytes(metafile.get()), {{"S", 1, {}}}, {{"0", 2, {true, true}}}));
    ASSERT_NE(drawing, nullptr);
    std::unique_ptr<IDrawing> clone(drawing->Clone());
    auto* copy = dynamic_cast<XQINDrawing*>(clone.get());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->GetSourceMetafile(), nullptr);
    EXPECT_NE(copy->GetSourceMetafile(), drawing->GetSourceMetafile());
    EXPECT_EQ(MetafileBytes(copy->GetSourceMetafile()),
              MetafileBytes(drawing->GetSourceMetafile()));
    EXPECT_NE(copy->GetSourceLayers()->Find("S"), nullptr);
    EXPECT_NE(copy->GetLayers()->Find("0"), drawing->GetLayers()->Find("0"));
    EXPECT_TRUE(copy->IsHidden());
    copy->ShowLayer("0");
    EXPECT_TRUE(drawing->IsHidden());
}

TEST_F(QINDrawingTest, AnEmptiedLayerMapHidesNothing)
{
    XQINDrawing drawing;
    LayerInformationMap empty;
    drawing.SetLayers(&empty);
    EXPECT_TRUE(drawing.GetLayers()->IsEmpty());
    drawing.HideLayer("0");
    EXPECT_FALSE(drawing.IsHidden());
    EXPECT_EQ(drawing.GetLayerInfo("0"), nullptr);
    EXPECT_NE(drawing.GetOrAddLayerInfo("0"), nullptr);
    EXPECT_EQ(drawing.GetLayers()->GetCount(), 1u);
}

} // namespace
