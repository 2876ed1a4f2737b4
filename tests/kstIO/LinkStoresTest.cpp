// The link and comment stores: their stored forms read from bytes written by
// hand and written back byte for byte, the answer-set queries, the merging
// read of the root, the extreme vertices of a comment store, and damaged
// records refused with the class's log line.
#include "kstIO/BasicLNKParamSet.h"
#include "kstIO/CMTStore.h"
#include "kstIO/LNKStore.h"
#include "kstIO/LNKStoreRoot.h"

#include "tests/kstIO/DrawingFixtures.h"
#include "tests/kstIO/ErrorLogFile.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/ThrowsInvalidArg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;
using kst::testdoc::ByteWriter;
using kst::testdoc::ThrowsInvalidArg;
using namespace kst::drawingtest;

// Builds stored records byte by byte and checks that parameter sets, link stores, roots and
// comment stores read them correctly and write the same bytes. The builder functions give each
// record once, for use as input to LoadWith and as the expected result of StoreWith. Strings
// writes a count followed by that many texts and returns the writer, so calls can be chained.
// Classes and objects in an archive share one numbering by order of appearance, which the builders
// must follow when they refer back to a class. Refused records are checked by the exception's
// cause or by the line in the error log.
ByteWriter& Strings(ByteWriter& w, const std::vector<const char*>& strings)
{
    w.Count(strings.size());
    for (const char* s : strings)
        w.AnsiString(s);
    return w;
}

class LinkStoresTest : public testing::Test
{
protected:
    void SetUp() override { RegisterOnce(); }
};

// Integer "I1" 7; numbers "N1" 1.5 and "N2" -2; text "T1" "v".
Bytes ParamSetBytes()
{
    // All three name lists come first (integers, numbers, texts), then the three value lists in
    // the same order. Each value list has its own count, which must match that of its names.
    ByteWriter w;
    Strings(w, {"I1"});
    Strings(w, {"N1", "N2"});
    Strings(w, {"T1"});
    w.Count(1).I32(7);
    w.Count(2).F64(1.5).F64(-2);
    Strings(w, {"v"});
    return w.Take();
}

TEST_F(LinkStoresTest, AParamSetReadsAnswersAndWritesItsBytesBack)
{
    XBasicLNKParamSet set;
    LoadWith(ParamSetBytes(), [&](CArchive& ar) { set.Serialize(ar); });
    // The queries go through the IAnswerSet interface, so they test what a caller knowing only
    // that interface gets.
    const IAnswerSet& answers = set;
    int integer = 0;
    double number = 0;
    CString text;
    EXPECT_TRUE(answers.GetInteger("I1", integer));
    EXPECT_EQ(integer, 7);
    EXPECT_TRUE(answers.GetNumber("N2", number));
    EXPECT_EQ(number, -2.0);
    EXPECT_TRUE(answers.GetText("T1", text));
    EXPECT_STREQ(text.GetString(), "v");
    // Exact names only.
    EXPECT_FALSE(answers.GetInteger("i1", integer));
    // The name exists, but as a text: each kind is looked up among its own names.
    EXPECT_FALSE(answers.GetNumber("T1", number));
    EXPECT_STREQ(set.GetFirstText().GetString(), "NULLANDVOID");

    // The first text is not part of the record, so the bytes match although the set reports
    // "NULLANDVOID" for it.
    EXPECT_EQ(StoreWith([&](CArchive& ar) { set.Serialize(ar); }), ParamSetBytes());
}

TEST_F(LinkStoresTest, AddingSettingAndIndexingParameters)
{
    XBasicLNKParamSet set;
    // The result is the position in the list of that kind, so numbers, integers and texts each
    // count from 0.
    EXPECT_EQ(set.AddNumber("width"), 0);
    EXPECT_EQ(set.AddNumber("depth"), 1);
    EXPECT_TRUE(set.SetNumber("width", 30.0));
    // An existing name keeps its index and gets the default again.
    EXPECT_EQ(set.AddNumber("width"), 0);
    double number = 0;
    EXPECT_TRUE(set.GetNumberAt(0, number));
    // The 30.0 set above is gone: adding the name again put back the default of -99.
    EXPECT_EQ(number, -99.0);
    // Setting does not create a name; an unknown one gives false.
    EXPECT_FALSE(set.SetNumber("height", 1.0));

    EXPECT_EQ(set.AddInteger("count"), 0);
    // Starts at 5 so that a getter leaving the variable untouched would not pass for the default
    // of 0.
    int integer = 5;
    EXPECT_TRUE(set.GetIntegerAt(0, integer));
    EXPECT_EQ(integer, 0);
    EXPECT_EQ(set.AddText("colour"), 0);
    EXPECT_TRUE(set.SetText("colour", "red"));
    CString text;
    EXPECT_TRUE(set.GetTextAt(0, text));
    EXPECT_STREQ(text.GetString(), "red");
    // An index equal to the number of names, or below 0, is none.
    EXPECT_FALSE(set.GetTextAt(1, text));
    EXPECT_FALSE(set.GetTextAt(-1, text));
    EXPECT_FALSE(set.GetNumberAt(2, number));

    // Index 1 is "depth", the second name added, so the value must show when asked for by name.
    set.SetNumberAt(1, 4.5);
    EXPECT_TRUE(set.GetNumber("depth", number));
    EXPECT_EQ(number, 4.5);
    // A bad index makes the setters throw, whereas the getters above return false. Two numbers
    // exist, so 2 is the first index outside.
    EXPECT_TRUE(ThrowsInvalidArg([&] { set.SetNumberAt(2, 1.0); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { set.SetIntegerAt(-1, 1); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { set.SetTextAt(1, "x"); }));
    set.SetFirstText("named");
    EXPECT_STREQ(set.GetFirstText().GetString(), "named");
}

TEST_F(LinkStoresTest, AParamSetWhoseNamesAndValuesDifferIsRefusedAndLogged)
{
    ByteWriter w;
    // Two integer names meet one integer value below. The numbers and texts are empty on both
    // sides, so the integers alone cause the refusal.
    Strings(w, {"I1", "I2"});
    Strings(w, {});
    Strings(w, {});
    w.Count(1).I32(7);
    w.Count(0);
    Strings(w, {});
    XBasicLNKParamSet set;
    EXPECT_TRUE(
        ArchiveFailure([&] { LoadWith(w.Data(), [&](CArchive& ar) { set.Serialize(ar); }); })
            .has_value());
    EXPECT_NE(kstiotest::ReadErrorLog().find("XBasicLNKParamSet::Serialize error: "),
              std::string::npos);
}

// A link store as stored: the values in their stored order, one attach
// point named "AP" with names "n1", "n2" and one link of its own.
Bytes LinkStoreRecord()
{
    ByteWriter w;
    // The class record uses up two numbers, 1 for the class and 2 for this object, which is why
    // the attach point's class is 3 and the nested link can name class 1.
    w.ClassRecord(1, "XLNKStore");
    w.I32(42).AnsiString("first").AnsiString("second").AnsiString("ABC").AnsiString("DeF");
    w.I32(2).I32(3).I32(4);
    // The seventh text is stored ahead of the fifth and sixth. The distinct words make a swapped
    // pair show.
    w.AnsiString("seventh").AnsiString("fifth").AnsiString("sixth");
    // Five value lists follow: numbers, first strings, floats, an empty string list and third
    // strings. The attach points come last, so a miscounted list would put the reader out of step
    // for them.
    w.Count(2).F64(1.0).F64(2.0);
    Strings(w, {"s1"});
    w.Count(1).F32(0.5f);
    Strings(w, {});
    Strings(w, {"t1", "t2"});
    // The attach points: class 3, object 4.
    w.Count(1).ClassRecord(1, "CAttachPoint");
    w.I32(9).AnsiString("AP");
    Strings(w, {"n1", "n2"});
    // Its one link: an XLNKStore object of class 1, with nothing in it.
    w.Count(1).ObjectOfClass(1);
    // These are the values of a newly made XLNKStore, which lets the writing test add an untouched
    // link and get exactly these bytes.
    w.I32(-1).AnsiString("-1").AnsiString("-1").AnsiString("").AnsiString("");
    w.I32(0).I32(0).I32(0);
    w.AnsiString("").AnsiString("").AnsiString("UNDEFINED");
    w.Count(0).Count(0).Count(0).Count(0).Count(0).Count(0);
    return w.Take();
}

TEST_F(LinkStoresTest, ALinkStoreReadsItsFieldsAttachPointsAndLinks)
{
    std::unique_ptr<XLNKStore> store;
    LoadWith(LinkStoreRecord(), [&](CArchive& ar)
             { store.reset(static_cast<XLNKStore*>(ar.ReadObject(RUNTIME_CLASS(XLNKStore)))); });
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->m_nFirst, 42);
    EXPECT_STREQ(store->m_strFirst.GetString(), "first");
    EXPECT_STREQ(store->m_strSecond.GetString(), "second");
    // The third and fourth texts come back in lower case.
    EXPECT_STREQ(store->m_strThird.GetString(), "abc");
    EXPECT_STREQ(store->m_strFourth.GetString(), "def");
    EXPECT_EQ(store->m_nSecond, 2);
    EXPECT_EQ(store->m_nThird, 3);
    EXPECT_EQ(store->m_nFourth, 4);
    EXPECT_STREQ(store->m_strSeventh.GetString(), "seventh");
    EXPECT_STREQ(store->m_strFifth.GetString(), "fifth");
    EXPECT_STREQ(store->m_strSixth.GetString(), "sixth");
    ASSERT_EQ(store->m_numbers.GetSize(), 2);
    EXPECT_EQ(store->m_numbers[1], 2.0);
    ASSERT_EQ(store->m_floats.GetSize(), 1);
    EXPECT_EQ(store->m_floats[0], 0.5f);
    EXPECT_EQ(store->m_thirdStrings.GetSize(), 2);
    ASSERT_EQ(store->m_attachPoints.size(), 1u);
    // The attach point stays owned by the store; the reference is good only while the store lives.
    const CAttachPoint& point = *store->m_attachPoints[0];
    EXPECT_EQ(point.m_nCount, 9);
    EXPECT_STREQ(point.m_strName.GetString(), "AP");
    ASSERT_EQ(point.m_names.GetSize(), 2);
    EXPECT_STREQ(point.m_names[1].GetString(), "n2");
    ASSERT_EQ(point.m_links.size(), 1u);
    // This text lies behind the other fields of the innermost record, so finding it intact shows
    // that the fields before it were read at their right lengths.
    EXPECT_STREQ(point.m_links[0]->m_strSixth.GetString(), "UNDEFINED");
}

TEST_F(LinkStoresTest, ALinkStoreWritesItsStoredForm)
{
    XLNKStore store;
    // The defaults matter beyond this check, because the nested link added below is written with
    // them.
    EXPECT_EQ(store.m_nFirst, -1);
    EXPECT_STREQ(store.m_strFirst.GetString(), "-1");
    EXPECT_STREQ(store.m_strSixth.GetString(), "UNDEFINED");
    store.m_nFirst = 42;
    store.m_strFirst = "first";
    store.m_strSecond = "second";
    // Capitals go out as they are; the lower case seen in the reading test is made on loading. A
    // record holding "ABC" therefore does not return byte for byte after being read and stored
    // again.
    store.m_strThird = "ABC";
    store.m_strFourth = "DeF";
    store.m_nSecond = 2;
    store.m_nThird = 3;
    store.m_nFourth = 4;
    store.m_strSeventh = "seventh";
    store.m_strFifth = "fifth";
    store.m_strSixth = "sixth";
    store.m_numbers.Add(1.0);
    store.m_numbers.Add(2.0);
    store.m_firstStrings.Add("s1");
    store.m_floats.Add(0.5f);
    store.m_thirdStrings.Add("t1");
    store.m_thirdStrings.Add("t2");
    auto point = std::make_unique<CAttachPoint>();
    point->m_nCount = 9;
    point->m_strName = "AP";
    point->m_names.Add("n1");
    point->m_names.Add("n2");
    // Links are full stores owned by the attach point, so stores and attach points nest to further
    // levels.
    point->m_links.push_back(std::make_unique<XLNKStore>());
    store.m_attachPoints.push_back(std::move(point));
    // WriteObject rather than Serialize, because the expected record begins with the class header.
    EXPECT_EQ(StoreWith([&](CArchive& ar) { ar.WriteObject(&store); }), LinkStoreRecord());
}

TEST_F(LinkStoresTest, AnAttachPointThatRefersBackIsRefused)
{
    // The link's attach point is a reference to the store's own attach
    // point (object 4), which would be owned twice.
    ByteWriter w;
    w.ClassRecord(1, "XLNKStore");
    w.I32(-1).AnsiString("-1").AnsiString("-1").AnsiString("").AnsiString("");
    w.I32(0).I32(0).I32(0).AnsiString("").AnsiString("").AnsiString("");
    w.Count(0).Count(0).Count(0).Count(0).Count(0);
    w.Count(1).ClassRecord(1, "CAttachPoint").I32(0).AnsiString("AP").Count(0);
    w.Count(1).ObjectOfClass(1);
    w.I32(-1).AnsiString("-1").AnsiString("-1").AnsiString("").AnsiString("");
    w.I32(0).I32(0).I32(0).AnsiString("").AnsiString("").AnsiString("");
    w.Count(0).Count(0).Count(0).Count(0).Count(0);
    w.Count(1).ObjectReference(2);
    const auto failure = ArchiveFailure(
        [&] {
            LoadWith(w.Data(),
                     [](CArchive& ar) { delete ar.ReadObject(RUNTIME_CLASS(XLNKStore)); });
        });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(*failure, CArchiveException::badIndex);
    EXPECT_NE(kstiotest::ReadErrorLog().find("CAttachPoint::Serialize error: "), std::string::npos);
}

TEST_F(LinkStoresTest, ALinkStoreCountBeyondTheBytesLeftIsRefused)
{
    // Just the body of a store, without a class record, since Serialize is called on the object
    // directly.
    ByteWriter w;
    w.I32(-1).AnsiString("-1").AnsiString("-1").AnsiString("").AnsiString("");
    w.I32(0).I32(0).I32(0).AnsiString("").AnsiString("").AnsiString("");
    w.Count(0).Count(0).Count(0).Count(0).Count(0);
    // Announces 4294967280 attach points with not one byte behind the count, so the read must fail
    // with endOfFile.
    w.Count(0xFFFFFFF0u);
    XLNKStore store;
    const auto failure =
        ArchiveFailure([&] { LoadWith(w.Data(), [&](CArchive& ar) { store.Serialize(ar); }); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(*failure, CArchiveException::endOfFile);
}

// A root: name "R", no root object, then the fourth, third and first name
// lists as archived string arrays.
Bytes RootBytes(const std::vector<const char*>& fourth, const std::vector<const char*>& third,
                const std::vector<const char*>& first)
{
    ByteWriter w;
    // A null object takes no number in the archive, so the string array class that follows becomes
    // class 1 and the later two arrays refer to it by that number.
    w.AnsiString("R").NullObject();
    w.ClassRecord(0, "CStringArray");
    Strings(w, fourth);
    w.ObjectOfClass(1);
    Strings(w, third);
    w.ObjectOfClass(1);
    Strings(w, first);
    return w.Take();
}

TEST_F(LinkStoresTest, ReadingARootMergesItsListsAndKeepsTheirPartners)
{
    XLNKStoreRoot root;
    // The first and second names run in parallel: "a" at index 0 belongs to "A". Reading {"A",
    // "B"} must keep that pair and append "B" alone.
    root.m_firstNames.Add("A");
    root.m_secondNames.Add("a");
    // "X" has no entry in the fifth names, yet these end with two after the read: the partner list
    // is brought to the length of its names, not just extended for the new "Y".
    root.m_fourthNames.Add("X");
    LoadWith(RootBytes({"X", "Y"}, {"P"}, {"A", "B"}), [&](CArchive& ar) { root.Serialize(ar); });
    EXPECT_STREQ(root.m_strName.GetString(), "R");
    ASSERT_EQ(root.m_firstNames.GetSize(), 2);
    EXPECT_STREQ(root.m_firstNames[0].GetString(), "A");
    EXPECT_STREQ(root.m_firstNames[1].GetString(), "B");
    ASSERT_EQ(root.m_secondNames.GetSize(), 2);
    EXPECT_STREQ(root.m_secondNames[0].GetString(), "a");
    // The record stores no partners, so the new name "B" gets an empty text.
    EXPECT_TRUE(root.m_secondNames[1].IsEmpty());
    ASSERT_EQ(root.m_thirdNames.GetSize(), 1);
    ASSERT_EQ(root.m_firstNumbers.GetSize(), 1);
    // A new third name likewise gets an entry in all three number lists, with 0 in the first.
    EXPECT_EQ(root.m_firstNumbers[0], 0.0);
    EXPECT_EQ(root.m_secondNumbers.GetSize(), 1);
    EXPECT_EQ(root.m_thirdNumbers.GetSize(), 1);
    ASSERT_EQ(root.m_fourthNames.GetSize(), 2);
    EXPECT_STREQ(root.m_fourthNames[1].GetString(), "Y");
    EXPECT_EQ(root.m_fifthNames.GetSize(), 2);
    EXPECT_EQ(root.m_pRootObject, nullptr);
}

TEST_F(LinkStoresTest, ARootWritesItsStoredFormAndOwnsItsRootObject)
{
    XLNKStoreRoot root;
    root.m_strName = "R";
    root.m_fourthNames.Add("X");
    root.m_thirdNames.Add("P");
    root.m_firstNames.Add("A");
    // Only the name, the root object and three of the lists are stored; the partner lists leave no
    // trace in the bytes.
    EXPECT_EQ(StoreWith([&](CArchive& ar) { root.Serialize(ar); }), RootBytes({"X"}, {"P"}, {"A"}));

    // A root object of any stored class: here a parameter set.
    ByteWriter w;
    w.AnsiString("R").ClassRecord(1, "XBasicLNKParamSet").Bytes(ParamSetBytes());
    // The parameter set took numbers 1 and 2 for its class and object, so the string array class
    // is 3 here, not 1 as in RootBytes.
    w.ClassRecord(0, "CStringArray").Count(0).ObjectOfClass(3).Count(0).ObjectOfClass(3).Count(0);
    XLNKStoreRoot read;
    LoadWith(w.Data(), [&](CArchive& ar) { read.Serialize(ar); });
    // The cast finds out the stored class, and get() leaves the object in the root's ownership.
    auto* set = dynamic_cast<XBasicLNKParamSet*>(read.m_pRootObject.get());
    ASSERT_NE(set, nullptr);
    int integer = 0;
    EXPECT_TRUE(set->GetInteger("I1", integer));
}

// A comment store as written: name "c", the mesh's vertex count, the six
// extreme vertices, the mesh's two further values, its vertices and
// normals, the flags, and the lists in the store's order.
Bytes CommentStoreBytes(const std::vector<int>& extremes, const std::vector<float>& vertices,
                        const std::vector<std::uint32_t>& points, int vertexCount)
{
    ByteWriter w;
    // The vertex count is passed in rather than derived from the floats, because a fresh store
    // writes -1 there whatever its mesh holds.
    w.AnsiString("c").I32(vertexCount);
    for (int e : extremes)
        w.I32(e);
    w.I32(0).I32(0);
    // This counts floats, three to a vertex: three vertices give 9.
    w.Count(vertices.size());
    for (float v : vertices)
        w.F32(v);
    w.Count(0);
    w.I32(0).I32(1);
    w.Count(0);
    // The integer 11 and the text "note" are fixed, so a store compared with these bytes must hold
    // both.
    w.Count(1).I32(11);
    Strings(w, {"note"});
    w.Count(0);
    Strings(w, {});
    // Stretch planes and masks, end planes, scalars: all empty.
    for (int i = 0; i < 8; ++i)
        w.Count(0);
    w.Count(points.size());
    for (std::uint32_t p : points)
        w.U32(p);
    w.Count(0).Count(0).Count(0).Count(0);
    return w.Take();
}

TEST_F(LinkStoresTest, ACommentStoreWritesItsExtremesFromItsIndices)
{
    XCMTStore store;
    EXPECT_EQ(store.m_nSecondFlag, 1);
    store.m_strName = "c";
    // Three vertices: 0 at (0, 0, 0), 1 at (5, -1, 2) and 2 at (-3, 4, 2).
    const std::vector<float> vertices = {0, 0, 0, 5, -1, 2, -3, 4, 2};
    for (float v : vertices)
        store.m_mesh.m_Vertices.Add(v);
    // Extremes are taken from vertices named by an index list, so all three must be named here to
    // take part.
    for (UINT p : {0u, 1u, 2u})
        store.m_mesh.m_PointIndices.Add(p);
    store.m_firstIntegers.Add(11);
    store.m_firstStrings.Add("note");
    // Smallest x: vertex 2, y: 1, z: 0; largest x: 1, y: 2, z: 1 (the tie
    // with vertex 2 keeps the earlier one).
    const std::vector<int> extremes = {2, 1, 0, 1, 2, 1};
    // Storing works out the extremes itself; nothing in this test calls ComputeExtremeVertices
    // first.
    EXPECT_EQ(StoreWith([&](CArchive& ar) { store.Serialize(ar); }),
              CommentStoreBytes(extremes, vertices, {0, 1, 2}, -1));

    XCMTStore read;
    LoadWith(CommentStoreBytes(extremes, vertices, {0, 1, 2}, 3),
             [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_STREQ(read.m_strName.GetString(), "c");
    EXPECT_EQ(read.m_extremeVertices, (std::array<int, 6>{2, 1, 0, 1, 2, 1}));
    EXPECT_EQ(read.m_mesh.m_Vertices.GetSize(), 9);
    EXPECT_EQ(read.m_mesh.m_PointIndices.GetSize(), 3);
    ASSERT_EQ(read.m_firstStrings.GetSize(), 1);
    EXPECT_STREQ(read.m_firstStrings[0].GetString(), "note");
    EXPECT_EQ(read.m_nSecondFlag, 1);
}

TEST_F(LinkStoresTest, EmptyIndexListsLeaveTheExtremesAndABadIndexIsRefused)
{
    XCMTStore store;
    // With no index to go by, storing keeps the initial -1 in all six places.
    static_cast<void>(StoreWith([&](CArchive& ar) { store.Serialize(ar); }));
    EXPECT_EQ(store.m_extremeVertices, (std::array<int, 6>{-1, -1, -1, -1, -1, -1}));

    store.m_mesh.m_Vertices.Add(1.0f);
    store.m_mesh.m_Vertices.Add(2.0f);
    store.m_mesh.m_Vertices.Add(3.0f);
    // The three floats make one vertex, number 0, so index 1 is the first one outside.
    store.m_mesh.m_LineIndices.Add(1);
    EXPECT_TRUE(ThrowsInvalidArg([&] { store.ComputeExtremeVertices(); }));

    // Extremes read from a record take part, and must name a vertex too.
    XCMTStore read;
    // Loading accepts the extremes of 7 as they stand. The later computation starts from them and
    // refuses, although the point index 0 is itself valid.
    LoadWith(CommentStoreBytes({7, 7, 7, 7, 7, 7}, {0, 0, 0}, {0}, 1),
             [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_TRUE(ThrowsInvalidArg([&] { read.ComputeExtremeVertices(); }));
}

} // namespace
