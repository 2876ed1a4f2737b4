// QIN drawings stored in documents: a floor drawing of a version 20
// document and a cluster's drawing in the plan view of a version 74 one,
// both written byte by byte, open as XQINDrawing with their picture and
// layers.
#include "app/KstDoc.h"

#include "framework/Handles.h"
#include "kstIO/InPlaceEditStubManager.h"
#include "kstIO/LayerInformation.h"
#include "kstIO/QINDrawing.h"
#include "kstIO/ViewCluster.h"
#include "kstIO/Wksurf.h"
#include "tests/kstIO/ScratchFolder.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/MessageBoxWatcher.h"
#include "tests/support/TestDocumentWriter.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;
using kst::testdoc::ByteWriter;
using kst::testdoc::MessageBoxWatcher;
using kst::testdoc::TestDocumentWriter;

// A metafile of one line, as the system stores it.
Bytes LineMetafileBytes()
{
    // Recorded in memory, as no file is named. The caller gets a copy of the bytes, so both
    // handles can be released on return.
    kst::UniqueEnhMetaFileDC dc(::CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr));
    ::MoveToEx(dc.get(), 0, 0, nullptr);
    ::LineTo(dc.get(), 300, 100);
    const kst::UniqueEnhMetaFile metafile = kst::FinishEnhMetaFile(dc);
    const UINT size = ::GetEnhMetaFileBits(metafile.get(), 0, nullptr);
    Bytes bytes(size);
    ::GetEnhMetaFileBits(metafile.get(), size, bytes.data());
    return bytes;
}

// An XQINDrawing of schema 12: extents x -30..30, y -10..10, placed at
// (100, 50), the metafile, the source layers "0" and "DOORS", and the layer
// settings "0" in colour 0x0000FF.
ByteWriter& QinDrawing(ByteWriter& w, const Bytes& metafile)
{
    // The calls from here on follow the stored order field by field, without names or padding, so
    // one value left out or of the wrong width shifts all that follow.
    w.ClassRecord(12, "XQINDrawing").AnsiString("C:/plans/missing.qin");
    w.ClassRecord(3, "XCacheObject").Count(0).NullObject().NullObject().U8(0);
    // Extents are stored lower end first, -30 then 30, whereas CRange in the checks takes the
    // upper end first.
    w.F64(-30).F64(30).F64(-10).F64(10).F64(-1).F64(144);
    w.F64(100).F64(50).F64(0).F64(0);
    w.I32(2).U32(0).U32(0).U8(1).F64(0).F64(0).F64(0);
    // The length comes before the bytes and must match them, or the layer lists would be read from
    // the wrong place.
    w.U32(static_cast<std::uint32_t>(metafile.size())).Bytes(metafile);
    // The number of source layers, which must equal the records that follow. The settings list
    // after them has its own count, 1.
    w.I32(2);
    w.I32(1).AnsiString("0").I32(0).U8(1).U8(0).U8(0).U8(0).U8(0);
    w.I32(1).AnsiString("DOORS").I32(7).U8(1).U8(0).U8(0).U8(0).U8(0);
    w.I32(1);
    w.I32(1).AnsiString("0").I32(0x0000FF).U8(1).U8(0).U8(0).U8(0).U8(0);
    // Returning the writer lets a caller go on with the records that come after the drawing.
    return w;
}

class KstDocQinDrawingTest : public testing::Test
{
protected:
    // The annotation manager is shared by the whole process, so it is emptied before the next
    // test.
    void TearDown() override { XInPlaceEditStubManager::GetInstance().DeleteAll(); }

    std::string Write(int version, const std::function<void(TestDocumentWriter&)>& fill)
    {
        TestDocumentWriter writer(folder.WidePath("qin.kst"));
        writer.SetClassOfVersion(version);
        writer.WriteKestrinVersion(version);
        fill(writer);
        writer.Close();
        return folder.Path("qin.kst");
    }

    static void ExpectTheStoredDrawing(const IDrawing* drawing, const Bytes& metafile)
    {
        // The cast gives null both for a missing drawing and for one of another class, so the
        // check below covers the two. As ASSERT leaves this helper alone, the calling test would
        // still go on after a failure.
        const auto* qin = dynamic_cast<const XQINDrawing*>(drawing);
        ASSERT_NE(qin, nullptr);
        auto* mutableQin = const_cast<XQINDrawing*>(qin);
        ASSERT_NE(qin->GetSourceMetafile(), nullptr);
        // The size is compared here, not the content of the picture.
        EXPECT_EQ(::GetEnhMetaFileBits(qin->GetSourceMetafile(), 0, nullptr), metafile.size());
        EXPECT_EQ(qin->Get2DExtents().x, CRange(30, -30));
        EXPECT_EQ(qin->GetPlacement(), CPoint3(100, 50, 0));
        EXPECT_NE(mutableQin->GetSourceLayers()->Find("DOORS"), nullptr);
        // The stored settings name layer "0" alone, so "DOORS" must take that layer's colour,
        // 0x0000FF, and not the 7 of its own source record.
        EXPECT_EQ(mutableQin->GetLayerColor("DOORS").GetValue(), 0x0000FFu);
        EXPECT_FALSE(qin->IsHidden());
    }

    kstiotest::ScratchFolder folder;
    MessageBoxWatcher boxes;
};

TEST_F(KstDocQinDrawingTest, AFloorDrawingOfVersion20Reopens)
{
    const Bytes metafile = LineMetafileBytes();
    const std::string path = Write(20,
                                   [&](TestDocumentWriter& writer)
                                   {
                                       ByteWriter floor;
                                       // In this stream the drawing stands alone, without the
                                       // leader bytes and record marks that the plan view puts
                                       // around it.
                                       QinDrawing(floor, metafile);
                                       writer.WriteBlobStream(L"KestrinFloorDrawing", floor.Data());
                                   });
    CKstDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    ASSERT_NE(doc.GetWorkSurface(), nullptr);
    ExpectTheStoredDrawing(doc.GetWorkSurface()->GetFloorDrawing(), metafile);
}

TEST_F(KstDocQinDrawingTest, AClusterDrawingInThePlanViewReopens)
{
    const Bytes metafile = LineMetafileBytes();
    const std::string path = Write(74,
                                   [&](TestDocumentWriter& writer)
                                   {
                                       ByteWriter plan;
                                       // Two leader bytes, then cluster 5 with a drawing in place
                                       // of an object made of lines. The drawing's bytes must
                                       // follow "VD" directly, and "EV" and "EF" close the drawing
                                       // and the file.
                                       plan.U8(0).U8(0).Chars("VC").I32(5).Chars("VD");
                                       QinDrawing(plan, metafile);
                                       plan.Chars("EV").Chars("EF");
                                       writer.WriteBlobStream(L"KestrinPlanView", plan.Data());
                                   });
    CKstDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    // A version 74 document must open without any box. The version 20 test leaves this check out,
    // as old documents bring up a notice.
    EXPECT_TRUE(boxes.Texts().empty());
    const CWksurf& model = *doc.GetWorkSurface();
    ASSERT_EQ(model.GetClusterCount(), 1);
    ExpectTheStoredDrawing(model.GetCluster(0)->GetDrawing(), metafile);
}

} // namespace
