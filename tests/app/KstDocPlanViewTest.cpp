// The document's reading of the plan view, the floor drawing by format
// version and the in-place annotations, and its saving of the annotations
// alone, on real compound files written stream by stream.
#include "app/KstDoc.h"

#include "framework/Archive.h"
#include "framework/Handles.h"
#include "kstIO/Drawing.h"
#include "kstIO/InPlaceEditStub.h"
#include "kstIO/InPlaceEditStubManager.h"
#include "kstIO/ViewCluster.h"
#include "kstIO/Wksurf.h"
#include "render/RenderMaterial.h"
#include "render/RenderMaterialArchive.h"
#include "resources/resource.h"
#include "tests/kstIO/ScratchFolder.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/MessageBoxWatcher.h"
#include "tests/support/TestDocumentReader.h"
#include "tests/support/TestDocumentWriter.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;
using Strings = std::vector<std::string>;
using kst::testdoc::ByteWriter;
using kst::testdoc::MessageBoxWatcher;
using kst::testdoc::TestDocumentReader;
using kst::testdoc::TestDocumentWriter;

// Builds the expected message from the program's own closing string, so the tests follow the
// resource. The path must be spelled exactly as it was given to OnOpenDocument.
std::string CorruptText(const std::string& path)
{
    CString closing;
    EXPECT_TRUE(closing.LoadString(IDS_CFE_CLOSING));
    return "Operation failed.  The file " + path + " is corrupt or invalid." + closing.GetString();
}

// Two leader bytes, cluster 5 with one red line, the end record.
Bytes OneClusterPlan()
{
    // The records in order: cluster 5 opens, an object opens, its colour is 0xFF (red, as COLORREF
    // keeps red in the low byte), a line runs from (0, 0) to (2, 1), then the object and the file
    // end.
    ByteWriter plan;
    plan.U8(0).U8(0).Chars("VC").I32(5).Chars("SO").Chars("CO").I32(0xFF);
    plan.Chars("LI").F64(0).F64(0).F64(2).F64(1).Chars("EO").Chars("EF");
    return plan.Take();
}

// Reads the whole file into a map by stream name, so two files can be compared without regard to
// the order of their elements. An element that cannot be read as a stream still appears, with
// empty bytes.
std::map<std::wstring, Bytes> StreamsOf(const std::wstring& path)
{
    TestDocumentReader reader(path);
    std::map<std::wstring, Bytes> streams;
    for (const std::wstring& name : reader.ElementNames())
        streams[name] = reader.ReadStream(name).value_or(Bytes{});
    return streams;
}

class KstDocPlanViewTest : public testing::Test
{
protected:
    // The annotation manager is one instance shared by the whole process. Stubs left in it would
    // carry over into the next test, which may count on starting with none.
    void TearDown() override { XInPlaceEditStubManager::GetInstance().DeleteAll(); }

    std::string Write(int version, const std::function<void(TestDocumentWriter&)>& fill = {})
    {
        TestDocumentWriter writer(folder.WidePath("doc.kst"));
        writer.SetClassOfVersion(version);
        writer.WriteKestrinVersion(version);
        // The default fill is an empty std::function, and calling that would throw, so a document
        // without extra streams skips the call.
        if (fill)
            fill(writer);
        writer.Close();
        return folder.Path("doc.kst");
    }

    kstiotest::ScratchFolder folder;
    MessageBoxWatcher boxes;
    // The notice shown for documents of an older version: the tests below expect it for versions
    // 8, 20 and 46, and not for 74. It is loaded in a lambda that runs at once, so that a missing
    // string is reported while the member can stay const.
    const std::string prior = []
    {
        CString text;
        EXPECT_TRUE(text.LoadString(IDS_PRIOR_VERSION_DATA));
        return std::string(text.GetString());
    }();
};

TEST_F(KstDocPlanViewTest, PlanViewReachesTheModel)
{
    const std::string path =
        Write(74, [](TestDocumentWriter& writer)
              { writer.WriteBlobStream(L"KestrinPlanView", OneClusterPlan()); });
    CKstDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    const CWksurf& model = *doc.GetWorkSurface();
    ASSERT_EQ(model.GetClusterCount(), 1);
    EXPECT_EQ(model.GetCluster(0)->GetId(), 5);
    // The line runs from x = 0 to x = 2, and the range is written upper end first.
    EXPECT_EQ(model.GetClusterExtents(0).x, CRange(2, 0));
    EXPECT_EQ(model.GetFloorDrawing(), nullptr);
}

// A floor material record as the program writes it.
Bytes MaterialRecord(COLORREF diffuse)
{
    // The bytes come from the program's own writer, so the test shows that reading and writing
    // agree, not that either matches a fixed byte layout.
    CRenderMaterial material;
    material.SetDiffuseColorRef(diffuse);
    return kst::testdoc::StoreWith([&](CArchive& ar) { WriteRenderMaterial(ar, material); });
}

TEST_F(KstDocPlanViewTest, FloorMaterialComesFromItsStreamOrTheFloorColour)
{
    struct Case
    {
        bool material;
        bool colour;
        COLORREF expected;
    };
    // The material stream wins when both are there, the plain colour is used when it stands alone,
    // and without either the floor gets the default 128, 179, 179. The channels of the two stored
    // colours all differ, so a swap of red and blue would show: 0x00123456 is red 0x56, green
    // 0x34, blue 0x12.
    for (const Case c : {Case{true, true, RGB(10, 20, 30)}, Case{false, true, 0x00123456},
                         Case{false, false, RGB(128, 179, 179)}})
    {
        const std::string path =
            Write(74,
                  [&](TestDocumentWriter& writer)
                  {
                      if (c.material)
                          writer.WriteBlobStream(L"KestrinFloorMaterial",
                                                 MaterialRecord(RGB(10, 20, 30)));
                      if (c.colour)
                          writer.WriteBlobStream(L"KestrinFloorColor",
                                                 ByteWriter().I32(0x00123456).Take());
                  });
        CKstDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
        EXPECT_EQ(doc.GetWorkSurface()->GetFloorMaterial().GetColorRef(), c.expected)
            << c.material << c.colour;
    }
}

TEST_F(KstDocPlanViewTest, FloorDrawingStreamsByVersion)
{
    // Version 8 reads only the metafile stream, which may be missing; 20
    // requires the drawing stream; 46 reads neither.
    struct Case
    {
        int version;
        bool opens;
    };
    for (const Case c : {Case{8, true}, Case{20, false}, Case{46, true}})
    {
        // The watcher lives as long as the fixture, so without this the boxes of the previous case
        // would be counted in the next one.
        boxes.Clear();
        const std::string path = Write(c.version);
        CKstDoc doc;
        EXPECT_EQ(doc.OnOpenDocument(path.c_str()), c.opens ? TRUE : FALSE) << c.version;
        // The order matters: the notice about the old version comes first, and for version 20 the
        // corrupt file message follows it.
        const Strings expected = c.opens ? Strings{prior} : Strings{prior, CorruptText(path)};
        EXPECT_EQ(boxes.Texts(), expected) << c.version;
        ASSERT_NE(doc.GetWorkSurface(), nullptr);
        EXPECT_EQ(doc.GetWorkSurface()->GetFloorDrawing(), nullptr) << c.version;
    }
}

TEST_F(KstDocPlanViewTest, ImportedFloorMetafileBecomesTheFloorDrawing)
{
    // With no file name given, the metafile is recorded in memory.
    kst::UniqueEnhMetaFileDC recorder(::CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(recorder);
    const RECT square{10, 10, 90, 60};
    ::FillRect(recorder.get(), &square, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    // The recording must be finished before its bits can be read; the device context alone does
    // not give them.
    const kst::UniqueEnhMetaFile metafile = kst::FinishEnhMetaFile(recorder);
    ASSERT_TRUE(metafile);
    // The first call, without a buffer, returns the size needed; the second one fills a buffer of
    // exactly that size.
    const UINT size = ::GetEnhMetaFileBits(metafile.get(), 0, nullptr);
    ASSERT_GT(size, 0u);
    Bytes bits(size);
    ASSERT_EQ(::GetEnhMetaFileBits(metafile.get(), size, bits.data()), size);

    // The stored extents differ from the floor so that keeping them shows.
    ByteWriter floor;
    // Four extents, the byte count, then the metafile itself. The count must match the bytes that
    // follow.
    floor.F64(50).F64(-10).F64(40).F64(-20).U32(size).Bytes(bits);
    const std::string path =
        Write(8, [&](TestDocumentWriter& writer)
              { writer.WriteBlobStream(L"KestrinImportedACADFloor", floor.Data()); });
    CKstDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    EXPECT_EQ(boxes.Texts(), Strings{prior});
    const CWksurf& model = *doc.GetWorkSurface();
    IDrawing* drawing = model.GetFloorDrawing();
    ASSERT_NE(drawing, nullptr);
    ASSERT_NE(drawing->GetMetafile(), nullptr);
    EXPECT_EQ(::GetEnhMetaFileBits(drawing->GetMetafile(), 0, nullptr), size);
    // The drawing must take the floor's region, -180 to 180 both ways, in place of the stored 50,
    // -10, 40 and -20.
    const CRegion2 floorRegion{CRange(180, -180), CRange(180, -180)};
    EXPECT_EQ(model.GetFloorRegion(), floorRegion);
    EXPECT_EQ(drawing->Get2DExtents(), floorRegion);
}

TEST_F(KstDocPlanViewTest, DamagedPlanViewFailsAsCorrupt)
{
    ByteWriter plan;
    // A colour before any cluster has nothing to go to.
    plan.U8(0).U8(0).Chars("CO").I32(0xFF).Chars("EF");
    const std::string path = Write(74, [&](TestDocumentWriter& writer)
                                   { writer.WriteBlobStream(L"KestrinPlanView", plan.Data()); });
    CKstDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(path.c_str()));
    // Version 74 brings no notice about an old version, so the corrupt file message stands alone.
    EXPECT_EQ(boxes.Texts(), Strings{CorruptText(path)});
    // After the failed open the document is not loaded, yet it still has a work surface, which is
    // empty, so code that asks for one need not expect null.
    EXPECT_FALSE(doc.IsLoaded());
    ASSERT_NE(doc.GetWorkSurface(), nullptr);
    EXPECT_EQ(doc.GetWorkSurface()->GetClusterCount(), 0);
}

TEST_F(KstDocPlanViewTest, InPlaceAnnotationsSurviveSaveAndReopen)
{
    const std::string path =
        Write(74, [](TestDocumentWriter& writer)
              { writer.WriteBlobStream(L"KestrinPlanView", OneClusterPlan()); });
    // Taken before the save, as the test saves over the same file.
    const auto before = StreamsOf(folder.WidePath("doc.kst"));
    XInPlaceEditStubManager& manager = XInPlaceEditStubManager::GetInstance();
    {
        CKstDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
        EXPECT_EQ(manager.GetStubs().GetCount(), 0);
        // The stubs are made with new and handed to the manager. The test keeps no pointer and
        // must not delete them, since DeleteContents and TearDown clear the manager.
        manager.Add(new XInPlaceEditStub("back", CPoint2(0, 0), CPoint2(4, 2), 10.0, 0.0));
        manager.Add(new XInPlaceEditStub("front", CPoint2(1, 1), CPoint2(5, 3), 12.0, 90.0));
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
        // Emptying the document takes the annotations with it.
        doc.DeleteContents();
        EXPECT_EQ(manager.GetStubs().GetCount(), 0);
    }

    auto after = StreamsOf(folder.WidePath("doc.kst"));
    EXPECT_EQ(after.count(L"InPlaceAnnotations"), 1u);
    // These are the streams that a save may write, so they are left out of the comparison. Erasing
    // a name that is not there does nothing, so the second may be absent.
    for (const wchar_t* written : {L"InPlaceAnnotations", L"KestrinAnnotations2"})
        after.erase(written);
    // Everything else, the plan view included, must come through the save byte for byte.
    EXPECT_EQ(after, before);

    // A new document starts with the manager already empty, as checked above, so the texts read
    // below can come from the file alone.
    CKstDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    Strings texts;
    const auto& stubs = manager.GetStubs();
    for (POSITION pos = stubs.GetHeadPosition(); pos != nullptr;)
        texts.emplace_back(stubs.GetNext(pos)->GetText().GetString());
    // From the head of the list the stub added last comes first, so "front" precedes "back" after
    // reopening too.
    EXPECT_EQ(texts, (Strings{"front", "back"}));
}

} // namespace
