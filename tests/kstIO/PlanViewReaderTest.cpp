// The plan-view stream, written byte by byte from its record format into a
// real document, as the layout model receives it: clusters, colour buckets,
// primitives, drawings and extents; and damaged streams, which fail as a
// corrupt file without touching what is not there.
#include "kstIO/KestrinFileIO.h"

#include "framework/Archive.h"
#include "kstIO/ColorBucket.h"
#include "kstIO/Drawing.h"
#include "kstIO/ShapePrim2d.h"
#include "kstIO/StatePrim2d.h"
#include "kstIO/StoredClasses.h"
#include "kstIO/ViewCluster.h"
#include "kstIO/Wksurf.h"
#include "tests/kstIO/ScratchFolder.h"
#include "tests/kstIO/ThrownStatus.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/TestDocumentWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;
using kst::testdoc::ByteWriter;
using kst::testdoc::TestDocumentWriter;
using kstiotest::ArchiveCauseOf;

// A drawing of its own class, stored as one int, so that the records that
// carry drawings can be written by hand.
class CTaggedDrawing : public IDrawing
{
    // The serial macros let the archive create this class from the name in a stream, so the class
    // must be registered before a plan with drawings is loaded.
    DECLARE_SERIAL(CTaggedDrawing)

public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_tag;
        else
            ar >> m_tag;
    }
    int m_tag = 0;
};
IMPLEMENT_SERIAL(CTaggedDrawing, IDrawing, 1)

int TagOf(const IDrawing* drawing)
{
    // A null pointer and a drawing of another class both give -1, which differs from every tag the
    // tests store.
    const auto* tagged = dynamic_cast<const CTaggedDrawing*>(drawing);
    return tagged != nullptr ? tagged->m_tag : -1;
}

// COLORREF order, with red in the lowest byte.
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0xFF0000;

// Plan records: the opcode's two characters, then the operands.
class Plan
{
public:
    // Two leader bytes come before the first opcode, so every plan built here starts with them.
    // The "no leader" case below bypasses this class to write fewer.
    Plan() { m_bytes.U8(0xAB).U8(0xCD); }

    Plan& Op(const char* code)
    {
        // The explicit length of two keeps the literal's terminating null out of the stream.
        m_bytes.Chars(std::string_view(code, 2));
        return *this;
    }
    Plan& Int(std::int32_t value)
    {
        m_bytes.I32(value);
        return *this;
    }
    Plan& Pt(double x, double y)
    {
        m_bytes.F64(x).F64(y);
        return *this;
    }
    Plan& Text(std::string_view text)
    {
        m_bytes.AnsiString(text);
        return *this;
    }
    Plan& WideText(std::u16string_view text)
    {
        m_bytes.WideString(text);
        return *this;
    }
    // The first drawing record names the class (index 1) and the drawing
    // takes index 2; every later one is a new object of that class.
    Plan& Drawing(std::int32_t tag)
    {
        // The flag belongs to the plan because object indexes start anew in each archive. With two
        // drawings the class is 1, the first drawing 2 and the second 3; the second record then
        // holds only the reference to class 1 and its tag.
        if (!m_bDrawingClassSeen)
            m_bytes.ClassRecord(1, "CTaggedDrawing");
        else
            m_bytes.ObjectOfClass(1);
        m_bDrawingClassSeen = true;
        m_bytes.I32(tag);
        return *this;
    }
    // For records the named operands cannot express, such as null objects, back references and
    // cut-off data. What is written here does not touch the class flag, so a hand-written class
    // record is not known to a later Drawing call.
    ByteWriter& Raw() { return m_bytes; }
    Plan& End() { return Op("EF"); }
    [[nodiscard]] Bytes Take() { return m_bytes.Take(); }

private:
    ByteWriter m_bytes;
    bool m_bDrawingClassSeen = false;
};

std::vector<CPoint2> Points(const CPrim2d& primitive)
{
    return primitive.GetPoints();
}

using P = std::vector<CPoint2>;

class PlanViewReaderTest : public testing::Test
{
protected:
    // Runs once before the first test of the suite. The drawing class defined in this test is
    // registered separately from the program's own stored classes, since plans name it and the
    // reader has to find it by that name.
    static void SetUpTestSuite()
    {
        RegisterStoredClasses();
        CRuntimeClass::Register(RUNTIME_CLASS(CTaggedDrawing));
    }

    // Writes a document with the plan stream (none for an empty one) and
    // reads it into model.
    void Load(const Bytes& plan) { Load(plan, model); }
    void Load(const Bytes& plan, CWksurf& target)
    {
        {
            // The inner scope destroys the writer before the same path is opened for reading.
            TestDocumentWriter writer(folder.WidePath("plan.kst"));
            writer.SetClassOfVersion(74);
            writer.WriteKestrinVersion(74);
            // An empty plan writes no stream at all, which is different from a stream of length
            // zero; the missing-stream test depends on it.
            if (!plan.empty())
                writer.WriteBlobStream(L"KestrinPlanView", plan);
        }
        // The file object is local, so it is destroyed even when the read throws. The table of
        // damaged streams needs this, as it loads the same path again and again.
        CKestrinFileIO file(CString(folder.Path("plan.kst").c_str()));
        file.ReadPlanView(target);
    }
    int CauseOfLoading(const Bytes& plan)
    {
        // Each damaged plan gets its own surface; a cluster left by an earlier case could
        // otherwise hide the missing cluster that a later case is about. A load that throws
        // nothing gives -1, which matches none of the expected causes.
        CWksurf fresh;
        return ArchiveCauseOf([&] { Load(plan, fresh); });
    }

    // Ids in the order the model holds the clusters, so a comparison checks order as well as
    // presence.
    std::vector<int> ClusterIds() const
    {
        std::vector<int> ids;
        for (int i = 0; i < model.GetClusterCount(); ++i)
            ids.push_back(model.GetCluster(i)->GetId());
        return ids;
    }

    kstiotest::ScratchFolder folder;
    CWksurf model;
};

// The typeid check demands the exact class, where the cast alone would also accept a derived one.
// If the class does not fit at all, the reference cast throws and ends the test instead of reading
// members of another type.
template <typename T>
const T& As(const CColorBucket& bucket, int index)
{
    const CPrim2d& primitive = bucket.GetAt(index);
    EXPECT_EQ(typeid(primitive), typeid(T)) << index;
    return dynamic_cast<const T&>(primitive);
}

TEST_F(PlanViewReaderTest, EveryRecordKindReachesItsBucket)
{
    // One cluster with one section, in which each record either adds a primitive, changes the
    // bucket or moves the pen. Colour always starts a bucket here, while a line style changes the
    // current bucket as long as it is empty and starts another once it holds something.
    Plan plan;
    plan.Op("VC")
        .Int(7)
        .Op("SO")
        // Style before the first primitive: the bucket's own.
        .Op("CO")
        .Int(kRed)
        .Op("LS")
        .Int(2)
        .Op("LW")
        .Int(3)
        .Op("LI")
        .Pt(0, 0)
        .Pt(1, 2)
        .Op("MV")
        .Pt(1, 1)
        .Op("DR")
        .Pt(2, 2)
        .Op("DR")
        .Pt(3, 1)
        .Op("RE")
        .Pt(-1, -2)
        .Pt(4, 5)
        .Op("RL")
        .Int(6)
        .Pt(0, 1)
        .Pt(2, 3)
        .Op("AR")
        .Pt(0, 0)
        .Pt(4, 4)
        .Pt(4, 2)
        .Pt(2, 4)
        .Op("TR")
        .Pt(0, 0)
        .Pt(1, 0)
        .Pt(0, 1)
        .Op("QU")
        .Pt(5, 5)
        .Pt(6, 5)
        .Pt(6, 6)
        .Pt(5, 6)
        .Op("PO")
        .Int(3)
        .Pt(0, 0)
        .Pt(2, 0)
        .Pt(1, 3)
        .Op("TT")
        .Pt(1.5, 2.5)
        .Text("Desk")
        .Op("TT")
        .Pt(0, 0)
        .WideText(u"W\u00E9")
        .Op("TA")
        .Int(90)
        .Op("TC")
        .Int(kBlue)
        .Op("FO")
        .Text("Arial")
        .Int(12)
        .Op("FB")
        .Int(700)
        // After a primitive: a new bucket of the same colour.
        .Op("LS")
        .Int(1)
        .Op("LI")
        .Pt(0, 0)
        .Pt(0, 1)
        .Op("CO")
        .Int(kGreen)
        .Op("LI")
        .Pt(0, 0)
        .Pt(1, 0)
        .Op("CO")
        .Int(kRed)
        .Op("LI")
        .Pt(1, 0)
        .Pt(1, 1)
        .Op("EO");
    // An unknown opcode carries nothing: the next record follows at once.
    plan.Op("XX").Op("ZQ");
    // The end record has to stop the reader, since the bytes added after it form no valid plan.
    plan.End();
    // Bytes after the end record are not read.
    plan.Raw().Chars("garbage");
    Load(plan.Take());

    ASSERT_EQ(ClusterIds(), std::vector<int>{7});
    const CViewCluster& cluster = *model.GetCluster(0);
    // In order: the bucket opened by the section, red with style 2, red with style 1 after the
    // late style record, green, and red again. Going back to red does not reuse the earlier red
    // buckets, so the drawing order is kept.
    ASSERT_EQ(cluster.GetBucketCount(), 5);
    const CColorBucket& first = cluster.GetBucketAt(0);
    EXPECT_EQ(first.GetColor(), 0u);
    // The colour record starts a second bucket although the first one is still unused, and the
    // unused one stays in the list with colour 0.
    EXPECT_TRUE(first.IsEmpty());
    const CColorBucket& red = cluster.GetBucketAt(1);
    EXPECT_EQ(red.GetColor(), kRed);
    EXPECT_EQ(red.GetLineStyle(), 2);
    // The line width, line, two draws, rectangle, rectangle line, arc, triangle, four-point
    // record, polygon, two texts, angle, text colour, font and weight make 16. The move adds
    // nothing, as it only places the pen.
    ASSERT_EQ(red.GetCount(), 16);
    EXPECT_EQ(As<CLineWidth2d>(red, 0).GetWidth(), 3);
    EXPECT_EQ(Points(As<CLine2d>(red, 1)), (P{{0, 0}, {1, 2}}));
    // The move sets the pen to (1,1). Each draw makes a line from the pen to its own point and
    // leaves the pen there, which is why the next line starts at (2,2).
    EXPECT_EQ(Points(As<CLine2d>(red, 2)), (P{{1, 1}, {2, 2}}));
    EXPECT_EQ(Points(As<CLine2d>(red, 3)), (P{{2, 2}, {3, 1}}));
    EXPECT_EQ(Points(As<CRect2d>(red, 4)), (P{{-1, -2}, {4, 5}}));
    EXPECT_EQ(As<CRectLine>(red, 5).GetWidth(), 6);
    EXPECT_EQ(Points(red.GetAt(5)), (P{{0, 1}, {2, 3}}));
    EXPECT_EQ(Points(As<CArc2d>(red, 6)), (P{{0, 0}, {4, 4}, {4, 2}, {2, 4}}));
    EXPECT_EQ(Points(As<CTri2d>(red, 7)), (P{{0, 0}, {1, 0}, {0, 1}}));
    EXPECT_EQ(Points(As<CTri2d>(red, 8)), (P{{5, 5}, {6, 5}, {6, 6}}));
    EXPECT_EQ(Points(As<CPoly2d>(red, 9)), (P{{0, 0}, {2, 0}, {1, 3}}));
    EXPECT_EQ(As<CText2d>(red, 10).GetText(), CString("Desk"));
    EXPECT_TRUE(As<CText2d>(red, 10).GetPosition() == CPoint2(1.5, 2.5));
    // The wide string keeps its accented letter, so both string forms end in the same text class
    // without a loss.
    EXPECT_EQ(As<CText2d>(red, 11).GetText(), CString(L"W\u00E9"));
    EXPECT_EQ(As<CTextAngle2d>(red, 12).GetAngle(), 90);
    EXPECT_EQ(As<CTextColor2d>(red, 13).GetColor(), kBlue);
    EXPECT_EQ(As<CFont2d>(red, 14).GetFaceName(), CString("Arial"));
    EXPECT_EQ(As<CFont2d>(red, 14).GetSize(), 12);
    EXPECT_EQ(As<CFontBold2d>(red, 15).GetWeight(), 700);

    const CColorBucket& redDotted = cluster.GetBucketAt(2);
    EXPECT_EQ(redDotted.GetColor(), kRed);
    // The new style opened this bucket, but the colour was carried over from the one before.
    EXPECT_EQ(redDotted.GetLineStyle(), 1);
    EXPECT_EQ(redDotted.GetCount(), 1);
    EXPECT_EQ(cluster.GetBucketAt(3).GetColor(), kGreen);
    EXPECT_EQ(cluster.GetBucketAt(4).GetColor(), kRed);
    // The style does not outlive a colour change: the last style record said 1, yet the bucket
    // started by the colour record is back at 0.
    EXPECT_EQ(cluster.GetBucketAt(4).GetLineStyle(), 0);
    EXPECT_EQ(Points(cluster.GetBucketAt(4).GetAt(0)), (P{{1, 0}, {1, 1}}));
}

TEST_F(PlanViewReaderTest, SelectionAndHighlightTakeShapesButNotLinesOrColours)
{
    Plan plan;
    // The move comes before any section is open. It still sets the pen, and the last draw of this
    // test starts from it.
    plan.Op("VC").Int(1).Op("MV").Pt(1, 1);
    // Both sections get the same records, so that the one set of checks below holds for both
    // buckets.
    for (const char* section : {"SI", "SC"})
    {
        plan.Op(section)
            .Op("CO")
            .Int(kGreen)
            .Op("LS")
            .Int(3)
            .Op("LW")
            .Int(2)
            .Op("LI")
            .Pt(0, 0)
            .Pt(9, 9)
            .Op("DR")
            .Pt(9, 9)
            .Op("TR")
            .Pt(0, 0)
            .Pt(1, 0)
            .Pt(0, 1);
        // The closing opcode has the section's second letter: SI ends with EI and SC with EC.
        plan.Op(section[1] == 'I' ? "EI" : "EC");
    }
    // The pen stayed where it was moved to.
    plan.Op("SO").Op("DR").Pt(3, 1).Op("EO").End();
    Load(plan.Take());

    const CViewCluster& cluster = *model.GetCluster(0);
    ASSERT_TRUE(cluster.HasSelectionBucket());
    ASSERT_TRUE(cluster.HasHighlightBucket());
    CViewCluster& mutableCluster = *model.GetCluster(0);
    const CColorBucket& selection = *mutableCluster.GetSelectionBucket();
    const CColorBucket& highlight = *mutableCluster.GetHighlightBucket();
    EXPECT_EQ(selection.GetColor(), 0u);
    // Each bucket keeps its own fixed colour although both sections asked for green.
    EXPECT_EQ(highlight.GetColor(), 0x80FFFFu);
    for (const CColorBucket* bucket : {&selection, &highlight})
    {
        // The style is taken while the bucket is empty.
        EXPECT_EQ(bucket->GetLineStyle(), 3);
        // Of the width, the line, the draw and the triangle only the triangle is kept.
        ASSERT_EQ(bucket->GetCount(), 1);
        EXPECT_EQ(typeid(bucket->GetAt(0)), typeid(CTri2d));
    }
    ASSERT_EQ(cluster.GetBucketCount(), 1);
    // The line starts at (1,1), so neither the line nor the draw to (9,9) inside the two sections
    // moved the pen.
    EXPECT_EQ(Points(cluster.GetBucketAt(0).GetAt(0)), (P{{1, 1}, {3, 1}}));
}

TEST_F(PlanViewReaderTest, ClustersByIdWithMarksDrawingsAndExtents)
{
    Plan plan;
    // A VD record sets both drawings of the cluster, and V3 only the 3D one. Cluster 7 therefore
    // starts with drawing 1 in both places.
    plan.Op("VC").Int(7).Op("VD").Drawing(1).Op("EV");
    // Outside a section there is no bucket: shapes are read and dropped.
    plan.Op("SW")
        .Op("VC")
        .Int(3)
        .Op("RE")
        .Pt(50, 50)
        .Pt(60, 60)
        .Op("SO")
        .Op("LI")
        .Pt(-2, -1)
        .Pt(4, 5)
        .Op("CO")
        .Int(kRed)
        .Op("E2")
        .Op("LI")
        .Pt(100, 100)
        .Pt(101, 101)
        .Op("EO")
        .Op("EW");
    // A cluster met again is the same cluster; its 3D drawing is replaced
    // while the shared 2D one stays.
    plan.Op("VC").Int(7).Op("V3").Drawing(2);
    // Replacing both drawings of a cluster that had two.
    plan.Op("VC").Int(9).Op("VD").Drawing(3).Op("V3").Drawing(4).Op("VD").Drawing(5);
    plan.End();
    Load(plan.Take());

    // Clusters stand in the order of their first appearance, not sorted by id, and the second
    // record for 7 adds none.
    ASSERT_EQ(ClusterIds(), (std::vector<int>{7, 3, 9}));
    const CViewCluster& seven = *model.GetCluster(0);
    const CViewCluster& three = *model.GetCluster(1);
    const CViewCluster& nine = *model.GetCluster(2);
    EXPECT_FALSE(seven.IsMarked());
    // Only cluster 3 is opened between SW and EW; reopening 7 after EW does not mark it.
    EXPECT_TRUE(three.IsMarked());
    EXPECT_FALSE(nine.IsMarked());
    EXPECT_EQ(TagOf(seven.GetDrawing()), 1);
    EXPECT_EQ(TagOf(seven.Get3DDrawing()), 2);
    EXPECT_EQ(TagOf(nine.GetDrawing()), 5);
    // Drawing 5 arrives by VD after 3 and 4, so it takes the place of both and the two getters
    // return the same object again.
    EXPECT_EQ(nine.Get3DDrawing(), nine.GetDrawing());

    // The first bucket has the line from (-2,-1) to (4,5). The red one stays empty because the
    // line after E2 is dropped.
    ASSERT_EQ(three.GetBucketCount(), 2);
    EXPECT_EQ(three.GetBucketAt(0).GetCount(), 1);
    EXPECT_TRUE(three.GetBucketAt(1).IsEmpty());
    // The argument is the cluster's position in the model, not its id; position 1 is cluster 3.
    const CRegion2& extents = model.GetClusterExtents(1);
    // The larger bound comes first in the range. Neither the rectangle read outside the section
    // nor the line at 100 has widened the box, so dropped shapes do not count towards the extents.
    EXPECT_EQ(extents.x, CRange(4, -2));
    EXPECT_EQ(extents.y, CRange(5, -1));
}

TEST_F(PlanViewReaderTest, MissingStreamLeavesNoClusters)
{
    // The empty plan makes Load leave the stream out, and reading must then return normally
    // without adding anything.
    Load({});
    EXPECT_EQ(model.GetClusterCount(), 0);
}

// What a damaged stream throws, and the model it leaves behind stays sound.
TEST_F(PlanViewReaderTest, DamagedStreamsFailAsCorruptFiles)
{
    const auto plan = [] { return Plan(); };
    struct Case
    {
        const char* what;
        Bytes bytes;
        int cause;
    };
    // Two causes are kept apart in the table: contents that break a rule, and data that ends
    // before a record is complete.
    const int corrupt = CArchiveException::badSchema;
    const int eof = CArchiveException::endOfFile;
    std::vector<Case> cases;
    // A section needs an open cluster, and these plans have none.
    for (const char* needsCluster : {"SO", "SI", "SC"})
        cases.push_back({needsCluster, plan().Op(needsCluster).End().Take(), corrupt});
    // A colour with no bucket to go to is an error, unlike a shape, which is dropped outside a
    // section.
    cases.push_back({"CO", plan().Op("CO").Int(kRed).End().Take(), corrupt});
    cases.push_back({"LS", plan().Op("LS").Int(1).End().Take(), corrupt});
    cases.push_back({"VD", plan().Op("VD").Drawing(1).End().Take(), corrupt});
    // EV closes the cluster, so the drawing that follows has no owner even though a cluster exists
    // in the model.
    cases.push_back(
        {"V3 after EV", plan().Op("VC").Int(1).Op("EV").Op("V3").Drawing(1).End().Take(), corrupt});
    {
        // The second drawing record refers to the first one's drawing.
        Plan twice;
        twice.Op("VC").Int(1).Op("VD").Drawing(1).Op("VC").Int(2).Op("VD");
        // Index 2 is the drawing that cluster 1 received, as index 1 went to its class. The
        // reference is valid for the archive, but the reader refuses it: a drawing record must
        // bring an object of its own.
        twice.Raw().ObjectReference(2);
        cases.push_back({"drawing reference", twice.End().Take(), corrupt});
    }
    {
        Plan nullDrawing;
        nullDrawing.Op("VC").Int(1).Op("VD");
        // The archive accepts a null object, so it is the plan reader that has to reject it.
        nullDrawing.Raw().NullObject();
        cases.push_back({"null drawing", nullDrawing.End().Take(), corrupt});
    }
    {
        Plan notDrawing;
        notDrawing.Op("VC").Int(1).Op("VD");
        // An existing serializable class with no strings in it. The object itself is well formed,
        // and the failure is about its type, hence the bad class cause.
        notDrawing.Raw().ClassRecord(0, "CStringList").Count(0);
        cases.push_back({"not a drawing", notDrawing.End().Take(), CArchiveException::badClass});
    }
    // The negative count is refused as corrupt before points are read; otherwise the short data
    // would make this end of file.
    cases.push_back({"negative polygon count",
                     plan().Op("VC").Int(1).Op("SO").Op("PO").Int(-1).End().Take(), corrupt});
    // Only one point of 16 bytes and the end opcode follow, against a count that would need about
    // 32 GB. The expected cause is end of file, not the corrupt one given for a negative count.
    cases.push_back({"polygon beyond the data",
                     plan().Op("VC").Int(1).Op("SO").Op("PO").Int(0x7FFFFFFF).Pt(0, 0).End().Take(),
                     eof});
    // The width is above the line width primitive's maximum, so the record fails although all of
    // its bytes are there.
    cases.push_back({"pen too wide",
                     plan().Op("VC").Int(1).Op("SO").Op("LW").Int(100000).End().Take(), corrupt});
    {
        Plan truncated;
        // A line needs four doubles, and only three are written.
        truncated.Op("VC").Int(1).Op("SO").Op("LI").Pt(0, 0);
        truncated.Raw().F64(1);
        cases.push_back({"truncated line", truncated.Take(), eof});
    }
    // Running out of data between two records is a failure too; only the end record finishes a
    // plan normally.
    cases.push_back({"no end record", plan().Op("VC").Int(1).Take(), eof});
    {
        ByteWriter oneByte;
        // One byte where the leader takes two.
        oneByte.U8(0);
        cases.push_back({"no leader", oneByte.Take(), eof});
    }
    {
        Bytes longString = plan().Op("VC").Int(1).Op("SO").Op("TT").Pt(0, 0).Take();
        ByteWriter prefix;
        // The prefix promises 0x7FFFFFFF characters and three follow.
        prefix.StringPrefix(0x7FFFFFFF).Chars("abc");
        longString.insert(longString.end(), prefix.Data().begin(), prefix.Data().end());
        cases.push_back({"text beyond the data", longString, eof});
    }

    for (const Case& c : cases)
        EXPECT_EQ(CauseOfLoading(c.bytes), c.cause) << c.what;
}

} // namespace
