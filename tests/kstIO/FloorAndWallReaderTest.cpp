// The floor-and-wall stream, written byte by byte from its record format and
// replayed into the three display lists: what each list records, operand
// widths on both sides of every format-version threshold, segments drawn for
// an off-screen renderer, and damaged records, which fail as a corrupt file
// without reading outside the arrays.
#include "kstIO/FloorAndWallReader.h"

#include "framework/Archive.h"
#include "kstIO/CompoundFileException.h"
#include "kstIO/KestrinFileIO.h"
#include "kstIO/StoredClasses.h"
#include "kstIO/Wksurf.h"
#include "render/CacheObject.h"
#include "tests/kstIO/ScratchFolder.h"
#include "tests/kstIO/ThrownStatus.h"
#include "tests/render/LoggingCacheObjectRenderer.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/CallLine.h"
#include "tests/support/FloorAndWallRecordWriter.h"
#include "tests/support/RecordedCommands.h"
#include "tests/support/TestDocumentWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;
using kst::rendertest::LoggingCacheObjectRenderer;
using kst::testdoc::ByteWriter;
using kst::testdoc::FloorAndWallRecordWriter;
using kst::testdoc::LoadWith;
using kst::testdoc::RecordedCommands;
using kst::testdoc::TestDocumentWriter;
using kstiotest::ArchiveCauseOf;
using P = FloorAndWallRecordWriter::Point;

// Hand-written records: the leader, then opcodes and operands as the tables
// give them, with no knowledge of format versions.
ByteWriter Stream()
{
    // Hand-built streams start from these two bytes, so a test can append its first opcode
    // straight away. TheRecordWriterWritesTheTablesForm patches the same pair into the record
    // writer's output before it compares, so both places must change together.
    ByteWriter w;
    w.U8(0x00).U8(0xFF);
    return w;
}

// Appends a point as three doubles, 24 bytes, and returns the same writer so that calls nest. The
// inner call is an argument of the outer one and so finishes first: Pt(Pt(w.Chars("CI"), 1, 2, 3),
// 1, 2, 4) writes the opcode, then (1 2 3), then (1 2 4).
ByteWriter& Pt(ByteWriter& w, double x, double y, double z)
{
    return w.F64(x).F64(y).F64(z);
}

// The three handles that one read fills. A default-built handle can already be dereferenced: tests
// call HasCommands() on lists that the read never touched. A copy of the struct points to the same
// objects, which CauseOf relies on when it compares pointers before and after a failed read.
struct Lists
{
    RCXCacheObject solid;
    RCXCacheObject transparent;
    RCXCacheObject flat;
};

// Turns a list into text, one line for each recorded command in order, so that one comparison
// checks the commands, their arguments and their sequence. The handle is dereferenced without a
// check and must hold an object.
Lines Commands(const RCXCacheObject& list)
{
    return RecordedCommands(*list.Get());
}

// Runs a byte stream through CFloorAndWallReader with a logging renderer. Read is for streams that
// must load, CauseOf for streams that must fail. Both work on the same lists member, so a test
// that reads several times resets it between passes.
class FloorAndWallReaderTest : public testing::Test
{
protected:
    // Reads the records as a document of the version does, into lists;
    // every byte up to the end record must be read, and none after it.
    void Read(const Bytes& bytes, int version, std::size_t trailing = 0)
    {
        LoadWith(bytes,
                 [&](CArchive& ar)
                 {
                     CFloorAndWallReader(version, &renderer)
                         .Read(ar, lists.solid, lists.transparent, lists.flat);
                     // The bytes left tell whether the operand widths were right, since a flag
                     // read too short or too long shifts everything behind it. A test that puts
                     // bytes after the end record passes their number as trailing, such as 2 for
                     // one extra opcode.
                     EXPECT_EQ(ar.GetBytesLeft(), trailing) << "bytes of the records left unread";
                 });
    }

    // The archive cause a damaged stream ends with; the lists stay as they
    // were.
    int CauseOf(const Bytes& bytes, int version = 74)
    {
        // Copies of the handles from before the read. Each handle must still point to the same
        // object afterwards, so a reader that handed over a half-filled list before it met the
        // damage would show up as a changed pointer.
        const Lists before = lists;
        const int cause = ArchiveCauseOf(
            [&]
            {
                LoadWith(bytes,
                         [&](CArchive& ar) {
                             CFloorAndWallReader(version, &renderer)
                                 .Read(ar, lists.solid, lists.transparent, lists.flat);
                         });
            });
        EXPECT_EQ(lists.solid.Get(), before.solid.Get());
        EXPECT_EQ(lists.transparent.Get(), before.transparent.Get());
        EXPECT_EQ(lists.flat.Get(), before.flat.Get());
        return cause;
    }

    // A cause that the document reports with its corrupt-file message.
    static bool IsCorrupt(int cause)
    {
        // The value -1 is ruled out before the mapping, so it never counts as corrupt. Any other
        // cause goes through the mapping to the document's own error, which means that tests using
        // this check pin the kind of failure reported and not the exact archive cause.
        return cause != -1 && XCompoundFileException::CauseFromArchiveCause(cause) ==
                                  XCompoundFileException::causeCorrupt;
    }

    // Declared before lists and therefore destroyed after them. The recorded lists name this
    // renderer as their owner, so it has to be there until their handles are gone.
    LoggingCacheObjectRenderer renderer;
    Lists lists;
};

// A marker switches the list that the following records go to: XP the transparent one, SO the
// solid one, IN the flat one. The three sections hold different commands, so a record that landed
// in the wrong list would show in two expectations at once.
TEST_F(FloorAndWallReaderTest, EachSectionHoldsOnlyItsOwnRecords)
{
    ByteWriter w = Stream();
    // In front of the first marker: recorded into the scratch object and
    // dropped.
    w.Chars("CO").F32(0.25f).F32(0.25f).F32(0.25f).F32(1.0f);
    w.Chars("XP");
    w.Chars("CO").F32(1.0f).F32(0.5f).F32(0.25f).F32(0.75f);
    w.Chars("AT").U8(1);
    w.Chars("SO");
    // The operands are two points, a double and two 32-bit integers, which makes 2 + 48 + 8 + 8 =
    // 66 bytes with the opcode. The circle below ends in one integer and a flag instead, and the
    // width of that flag depends on the version.
    Pt(Pt(w.Chars("CY"), 0, 0, 0), 0, 0, 10).F64(0.5).I32(12).I32(3);
    w.Chars("IN");
    Pt(Pt(w.Chars("CI"), 1, 2, 3), 1, 2, 4).F64(2.0).I32(16).U8(0);
    w.Chars("ZZ");
    Read(w.Take(), 74);

    EXPECT_EQ(Commands(lists.transparent),
              (Lines{"SetColor(1, 0.5, 0.25, 0.75)", "EnableAlpha(true)"}));
    EXPECT_EQ(Commands(lists.solid), (Lines{"DrawCylinder((0 0 0), (0 0 10), 0.5, 12, 3)"}));
    EXPECT_EQ(Commands(lists.flat), (Lines{"DrawCircle((1 2 3), (1 2 4), 2, 16, false)"}));
    // Each list is a cache object of the 3D view's renderer, which keeps it.
    for (const RCXCacheObject* list : {&lists.solid, &lists.transparent, &lists.flat})
        EXPECT_EQ(list->Get()->GetOwner(), &renderer);
    // One object for each of the three sections. The scratch object that took the records in front
    // of XP is not among them.
    EXPECT_EQ(renderer.GetCacheObjectCount(), 3);
    EXPECT_NE(lists.solid.Get(), lists.transparent.Get());
    EXPECT_NE(lists.flat.Get(), lists.transparent.Get());
}

TEST_F(FloorAndWallReaderTest, ASectionTheStreamLacksLeavesItsHandle)
{
    // The pointers are kept because HasCommands() alone could not tell an untouched list from a
    // new empty one. Only SO occurs in the stream, so the other two handles must still point to
    // these same objects after the read.
    const XCacheObject* transparentBefore = lists.transparent.Get();
    const XCacheObject* flatBefore = lists.flat.Get();
    ByteWriter w = Stream();
    w.Chars("SO").Chars("SQ");
    Pt(Pt(Pt(Pt(w.Chars("QU"), 0, 0, 0), 1, 0, 0), 1, 1, 0), 0, 1, 0);
    w.Chars("EQ").Chars("ZZ");
    Read(w.Take(), 74);

    EXPECT_EQ(Commands(lists.solid),
              (Lines{"BeginQuads()", "DrawQuadColored([(0 0 0), (1 0 0), (1 1 0), (0 1 0)], null)",
                     "EndQuads()"}));
    EXPECT_EQ(lists.transparent.Get(), transparentBefore);
    EXPECT_EQ(lists.flat.Get(), flatBefore);
    EXPECT_FALSE(lists.transparent->HasCommands());
    EXPECT_FALSE(lists.flat->HasCommands());
}

// The markers run XP, SO, XP. The second XP starts a new list instead of adding to the first, so
// the colour (1, 0, 0, 1) is gone and (0, 0, 1, 1) stands alone, while the solid section in
// between keeps its own colour.
TEST_F(FloorAndWallReaderTest, ALaterSectionOfOneMarkerReplacesTheEarlierOne)
{
    ByteWriter w = Stream();
    w.Chars("XP").Chars("CO").F32(1).F32(0).F32(0).F32(1);
    w.Chars("SO").Chars("CO").F32(0).F32(1).F32(0).F32(1);
    w.Chars("XP").Chars("CO").F32(0).F32(0).F32(1).F32(1);
    w.Chars("ZZ");
    Read(w.Take(), 74);
    EXPECT_EQ(Commands(lists.transparent), (Lines{"SetColor(0, 0, 1, 1)"}));
    EXPECT_EQ(Commands(lists.solid), (Lines{"SetColor(0, 1, 0, 1)"}));
}

TEST_F(FloorAndWallReaderTest, FlagsAreFourBytesBeforeVersion6AndOneFromIt)
{
    for (int version : {0, 1, 5, 6, 7, 74})
    {
        SCOPED_TRACE(version);
        const bool wide = version < 6;
        ByteWriter w = Stream();
        w.Chars("IN").Chars("AT");
        wide ? w.I32(2) : w.U8(2);
        Pt(Pt(w.Chars("CI"), 0, 0, 0), 0, 0, 1).F64(1.5).I32(8);
        // Both values are chosen to catch a flag that is cut short. The low byte of 0x100 is 0, so
        // a reader that looked at one byte of the four would record false; 0x80 sets just the top
        // bit of the single byte.
        wide ? w.I32(0x100) : w.U8(0x80);
        w.Chars("AT");
        wide ? w.I32(0) : w.U8(0);
        w.Chars("ZZ");
        // Fresh handles for each version, so that the expectation below cannot be met by a list
        // left over from the pass before.
        lists = Lists();
        Read(w.Take(), version);
        // Any value other than 0 is true.
        EXPECT_EQ(Commands(lists.flat),
                  (Lines{"EnableAlpha(true)", "DrawCircle((0 0 0), (0 0 1), 1.5, 8, true)",
                         "EnableAlpha(false)"}));
    }
}

TEST_F(FloorAndWallReaderTest, VertexArraysTakeTheFormOfTheirVersion)
{
    // Two vertices (0.1, 2, 3) and (4, 5.5, -6).
    const double vertices[2][3] = {{0.1, 2, 3}, {4, 5.5, -6}};
    // The versions sit on both sides of two thresholds. Below 2 the coordinates are doubles, from
    // 2 on they are floats. Up to 31 the count is in vertices, from 32 on it is in floats, so the
    // same two vertices are announced as 2 and then as 6.
    for (int version : {0, 1, 2, 31, 32, 74})
    {
        SCOPED_TRACE(version);
        ByteWriter w = Stream();
        w.Chars("XP").Chars("LM");
        if (version < 2)
        {
            w.I32(2);
            for (const auto& v : vertices)
                w.F64(v[0]).F64(v[1]).F64(v[2]);
        }
        else
        {
            w.I32(version < 32 ? 2 : 6);
            for (const auto& v : vertices)
                w.F32(static_cast<float>(v[0]))
                    .F32(static_cast<float>(v[1]))
                    .F32(static_cast<float>(v[2]));
        }
        // Two indices make one segment. Vertex 1 is named before vertex 0, so the expected line
        // starts with (4 5.5 -6); a reader that ignored the indices and took the vertices in
        // stored order would give the points the other way round.
        w.Chars("PL").I32(2).I32(1).I32(0);
        w.Chars("ZZ");
        lists = Lists();
        Read(w.Take(), version);
        // Stored doubles are narrowed to floats; the floats are widened for
        // the renderer.
        const std::string first = "(" + CallLine::Number(static_cast<double>(0.1f)) + " 2 3)";
        EXPECT_EQ(Commands(lists.transparent),
                  (Lines{"BeginSegments()", "DrawSegment([(4 5.5 -6), " + first + "], true)",
                         "EndSegments()"}));
    }
}

TEST_F(FloorAndWallReaderTest, IndexedQuadsAndSegmentsUseTheLastVertexArray)
{
    FloorAndWallRecordWriter w(74);
    w.Solid();
    // This array is there to be replaced. Its point (9 9 9) appears in none of the expected lines,
    // and index 0 must give (0 0 0) from the array that follows.
    w.Vertices({P{9, 9, 9}});
    w.Vertices({P{0, 0, 0}, P{1, 0, 0}, P{1, 1, 0}, P{0, 1, 0}, P{0, 0, 2}});
    // Every four indices form a quad, so these eight give two: vertices 0 1 2 3, then 3 2 1 4. The
    // second group runs backwards and ends at (0 0 2), which shows that indices are looked up one
    // by one.
    w.IndexedQuads({0, 1, 2, 3, 3, 2, 1, 4});
    w.IndexedSegments({4, 0, 2, 3});
    // Zero indices are a whole number of groups, so the record is accepted once a vertex array
    // exists. It still records BeginQuads() and EndQuads(), with nothing between them.
    w.IndexedQuads({});
    w.End();
    Read(w.Take(), 74);
    EXPECT_EQ(Commands(lists.solid),
              (Lines{"BeginQuads()", "DrawQuadColored([(0 0 0), (1 0 0), (1 1 0), (0 1 0)], null)",
                     "DrawQuadColored([(0 1 0), (1 1 0), (1 0 0), (0 0 2)], null)", "EndQuads()",
                     "BeginSegments()", "DrawSegment([(0 0 2), (0 0 0)], true)",
                     "DrawSegment([(1 1 0), (0 1 0)], true)", "EndSegments()", "BeginQuads()",
                     "EndQuads()"}));
}

TEST_F(FloorAndWallReaderTest, ColouredQuadsCarryOneColourPerCorner)
{
    ByteWriter w = Stream();
    w.Chars("XP").Chars("QR");
    // Each row is one corner as stored, three doubles of colour and then three of position. The
    // reader has to pull them apart: the row {0, 1, 0, 1, 0, 0} gives the point (1 0 0) and the
    // second triple, 0, 1, 0, of the twelve colour values.
    const double corners[4][6] = {
        {1, 0, 0, 0, 0, 0}, {0, 1, 0, 1, 0, 0}, {0, 0, 1, 1, 1, 0}, {0.5, 0.5, 0.5, 0, 1, 0}};
    for (const auto& c : corners)
        for (double v : c)
            w.F64(v);
    // A plain quad straight after a coloured one must be recorded with null colours, so nothing of
    // the corner colours may carry over.
    Pt(Pt(Pt(Pt(w.Chars("QU"), 0, 0, 1), 1, 0, 1), 1, 1, 1), 0, 1, 1);
    w.Chars("ZZ");
    Read(w.Take(), 74);
    EXPECT_EQ(Commands(lists.transparent),
              (Lines{"DrawQuadColored([(0 0 0), (1 0 0), (1 1 0), (0 1 0)], "
                     "[1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5, 0.5, 0.5])",
                     "DrawQuadColored([(0 0 1), (1 0 1), (1 1 1), (0 1 1)], null)"}));
}

TEST_F(FloorAndWallReaderTest, MaterialsAreRecordedAsCopies)
{
    FloorAndWallRecordWriter w(74);
    w.Solid();
    // The recorded line shows the second triple, 0.5, 0.25 and 1. These values differ from each
    // other and from the other arguments, so a field read from the wrong place would change the
    // line.
    w.Material(FloorAndWallRecordWriter::PlainMaterialRecord({0.1, 0.1, 0.1}, {0.5, 0.25, 1.0},
                                                             {0, 0, 0}, 30.0, {0, 0, 0}));
    w.End();
    Read(w.Take(), 74);
    EXPECT_EQ(Commands(lists.solid), (Lines{"SetMaterial(0.5, 0.25, 1, 1)"}));
}

TEST_F(FloorAndWallReaderTest, UnknownPairsAreSkippedAsTwoBytes)
{
    ByteWriter w = Stream();
    // An unknown pair is skipped without operands, and case matters. Were "zz" taken for the end
    // record, the read would stop there with four bytes left, "ZZ" and "XP", instead of the two
    // that are expected.
    w.Chars("SO").Chars("QQ").Chars("CO").F32(1).F32(1).F32(1).F32(1).Chars("zz").Chars("ZZ");
    // Nothing after the end record is read.
    w.Chars("XP");
    Read(w.Take(), 74, 2);
    EXPECT_EQ(Commands(lists.solid), (Lines{"SetColor(1, 1, 1, 1)"}));
    EXPECT_FALSE(lists.transparent->HasCommands());
}

// The segments of an off-screen picture are dark grey and opaque; colour and
// alpha come back afterwards.
TEST_F(FloorAndWallReaderTest, OffscreenSegmentsAreGreyAndOpaque)
{
    // Set before the read, because the grey is written into the lists while the records are
    // replayed. Changing the flag afterwards would not alter what they hold.
    renderer.log.offscreen = true;
    FloorAndWallRecordWriter w(74);
    w.Transparent().Alpha(true).Color(0.5f, 0.25f, 0.75f, 0.5f);
    w.BeginSegments().Segment(P{0, 0, 0}, P{1, 0, 0}).EndSegments();
    w.Vertices({P{0, 0, 0}, P{0, 1, 0}}).IndexedSegments({0, 1});
    w.Solid().Color(1, 1, 1, 1);
    w.BeginSegments().Segment(P{0, 0, 0}, P{0, 0, 1}).EndSegments();
    w.End();
    Read(w.Take(), 74);

    // Each run of segments is wrapped in its own commands: grey and alpha off in front, the last
    // colour and alpha on behind. The reader must therefore remember the latest CO and AT values.
    // An indexed record gets the same wrapping as a BeginSegments and EndSegments pair.
    EXPECT_EQ(
        Commands(lists.transparent),
        (Lines{"EnableAlpha(true)", "SetColor(0.5, 0.25, 0.75, 0.5)", "SetColor(0.2, 0.2, 0.2, 1)",
               "EnableAlpha(false)", "BeginSegments()", "DrawSegment([(0 0 0), (1 0 0)], true)",
               "EndSegments()", "SetColor(0.5, 0.25, 0.75, 0.5)", "EnableAlpha(true)",
               "SetColor(0.2, 0.2, 0.2, 1)", "EnableAlpha(false)", "BeginSegments()",
               "DrawSegment([(0 0 0), (0 1 0)], true)", "EndSegments()",
               "SetColor(0.5, 0.25, 0.75, 0.5)", "EnableAlpha(true)"}));
    // The alpha flag carries over into the next section.
    EXPECT_EQ(Commands(lists.solid),
              (Lines{"SetColor(1, 1, 1, 1)", "SetColor(0.2, 0.2, 0.2, 1)", "EnableAlpha(false)",
                     "BeginSegments()", "DrawSegment([(0 0 0), (0 0 1)], true)", "EndSegments()",
                     "SetColor(1, 1, 1, 1)", "EnableAlpha(true)"}));
}

TEST_F(FloorAndWallReaderTest, OffscreenSegmentsWithoutAlphaLeaveAlphaAlone)
{
    renderer.log.offscreen = true;
    FloorAndWallRecordWriter w(74);
    // No alpha record comes first, so alpha counts as off and no EnableAlpha() is recorded on
    // either side. Switching it on at the end regardless would enable alpha for a stream that
    // never asked for it.
    w.Flat().BeginSegments().EndSegments().End();
    Read(w.Take(), 74);
    // The colour comes back as it was at the start: all 0.
    EXPECT_EQ(Commands(lists.flat), (Lines{"SetColor(0.2, 0.2, 0.2, 1)", "BeginSegments()",
                                           "EndSegments()", "SetColor(0, 0, 0, 0)"}));
}

TEST_F(FloorAndWallReaderTest, OnscreenSegmentsRecordNoColour)
{
    FloorAndWallRecordWriter w(74);
    w.Flat().Alpha(true).BeginSegments().EndSegments();
    // One vertex named twice is accepted: indices need only lie inside the array, and the segment
    // of no length is recorded like any other.
    w.Vertices({P{0, 0, 0}}).IndexedSegments({0, 0}).End();
    Read(w.Take(), 74);
    EXPECT_EQ(Commands(lists.flat),
              (Lines{"EnableAlpha(true)", "BeginSegments()", "EndSegments()", "BeginSegments()",
                     "DrawSegment([(0 0 0), (0 0 0)], true)", "EndSegments()"}));
}

// In front of the first marker there is no list and so no renderer to ask:
// those segments count as on screen, and what they record is dropped.
TEST_F(FloorAndWallReaderTest, SegmentsBeforeTheFirstSectionAskNoRenderer)
{
    renderer.log.offscreen = true;
    FloorAndWallRecordWriter w(74);
    w.Alpha(true).BeginSegments().Segment(P{0, 0, 0}, P{1, 1, 1}).EndSegments();
    w.Vertices({P{0, 0, 0}, P{1, 0, 0}}).IndexedSegments({0, 1});
    w.Solid().End();
    Read(w.Take(), 74);
    // The solid section has no segments, so a call counted here could come only from the records
    // in front of its marker.
    EXPECT_EQ(std::count(renderer.log.calls.begin(), renderer.log.calls.end(), "IsOffscreen"), 0);
    EXPECT_EQ(Commands(lists.solid), Lines{});

    // Without any renderer the lists are recorded without owner.
    FloorAndWallRecordWriter again(74);
    again.Solid().BeginSegments().EndSegments().End();
    // Lists of its own, so that nothing recorded with the fixture's renderer is involved. With a
    // null renderer there is none to ask about off-screen drawing either, and the segments are
    // recorded without the grey.
    Lists own;
    LoadWith(again.Take(), [&](CArchive& ar)
             { CFloorAndWallReader(74, nullptr).Read(ar, own.solid, own.transparent, own.flat); });
    EXPECT_EQ(own.solid->GetOwner(), nullptr);
    EXPECT_EQ(Commands(own.solid), (Lines{"BeginSegments()", "EndSegments()"}));
}

// Other tests build their input with FloorAndWallRecordWriter, so a mistake shared by that writer
// and the reader would go unseen there. Here its bytes are compared with records spelled out by
// hand.
TEST_F(FloorAndWallReaderTest, TheRecordWriterWritesTheTablesForm)
{
    FloorAndWallRecordWriter v5(5);
    v5.Solid().Alpha(true).Circle(P{1, 2, 3}, P{4, 5, 6}, 7, 8, false).Vertices({P{1, 2, 3}});
    ByteWriter expected5 = Stream();
    expected5.Chars("SO").Chars("AT").I32(1);
    Pt(Pt(expected5.Chars("CI"), 1, 2, 3), 4, 5, 6).F64(7).I32(8).I32(0);
    expected5.Chars("LM").I32(1).F32(1).F32(2).F32(3);
    Bytes written = v5.Take();
    // The leader bytes carry nothing.
    written[0] = 0x00;
    written[1] = 0xFF;
    EXPECT_EQ(written, expected5.Data());

    FloorAndWallRecordWriter v1(1);
    v1.Vertices({P{1, 2, 3}}).IndexedQuads({0, 0, 0, 0});
    ByteWriter expected1 = Stream();
    Pt(expected1.Chars("LM").I32(1), 1, 2, 3).Chars("PQ").I32(4).I32(0).I32(0).I32(0).I32(0);
    written = v1.Take();
    written[0] = 0x00;
    written[1] = 0xFF;
    EXPECT_EQ(written, expected1.Data());

    // The same single vertex takes three forms in this test: count 1 with three doubles at version
    // 1, count 1 with three floats at version 5, and count 3 with three floats at version 32.
    FloorAndWallRecordWriter v32(32);
    v32.Alpha(false).Vertices({P{1, 2, 3}});
    ByteWriter expected32 = Stream();
    expected32.Chars("AT").U8(0).Chars("LM").I32(3).F32(1).F32(2).F32(3);
    written = v32.Take();
    written[0] = 0x00;
    written[1] = 0xFF;
    EXPECT_EQ(written, expected32.Data());
}

// Damaged records ----------------------------------------------------------------

Bytes WithSolidVertices(int count, const std::function<void(ByteWriter&)>& records)
{
    ByteWriter w = Stream();
    w.Chars("SO").Chars("LM").I32(count);
    for (int i = 0; i < count; ++i)
        w.F32(static_cast<float>(i)).F32(0).F32(0);
    records(w);
    w.Chars("ZZ");
    return w.Take();
}

TEST_F(FloorAndWallReaderTest, IndexCountsThatLeaveAGroupIncompleteAreCorrupt)
{
    for (int count : {1, 2, 3, 5, 6, 7})
    {
        SCOPED_TRACE(count);
        const Bytes quads = WithSolidVertices(4,
                                              [&](ByteWriter& w)
                                              {
                                                  w.Chars("PQ").I32(count);
                                                  for (int i = 0; i < count; ++i)
                                                      w.I32(i % 4);
                                              });
        EXPECT_TRUE(IsCorrupt(CauseOf(quads)));
    }
    for (int count : {1, 3, 5})
    {
        SCOPED_TRACE(count);
        const Bytes segments = WithSolidVertices(4,
                                                 [&](ByteWriter& w)
                                                 {
                                                     w.Chars("PL").I32(count);
                                                     for (int i = 0; i < count; ++i)
                                                         w.I32(0);
                                                 });
        EXPECT_TRUE(IsCorrupt(CauseOf(segments)));
    }
}

TEST_F(FloorAndWallReaderTest, IndicesOutsideTheVertexArrayAreCorrupt)
{
    for (std::int32_t index : {3, -1, 0x7FFFFFFF, static_cast<std::int32_t>(0x80000000u)})
    {
        SCOPED_TRACE(index);
        EXPECT_TRUE(IsCorrupt(CauseOf(
            WithSolidVertices(3, [&](ByteWriter& w) { w.Chars("PL").I32(2).I32(0).I32(index); }))));
        EXPECT_TRUE(IsCorrupt(CauseOf(WithSolidVertices(
            3, [&](ByteWriter& w) { w.Chars("PQ").I32(4).I32(0).I32(1).I32(index).I32(2); }))));
    }
    // Version 32 counts floats: 7 floats hold two whole vertices, and the
    // third, partial one cannot be drawn.
    ByteWriter w = Stream();
    w.Chars("XP").Chars("LM").I32(7);
    for (int i = 0; i < 7; ++i)
        w.F32(1.0f);
    // Index 1 uses floats 3 to 5 and is whole. Index 2 would need floats 6 to 8, of which only
    // number 6 exists, so a check that rounded the vertex count up would let it through.
    w.Chars("PL").I32(2).I32(1).I32(2).Chars("ZZ");
    EXPECT_TRUE(IsCorrupt(CauseOf(w.Take(), 32)));
    // An empty vertex array has no vertex at all.
    EXPECT_TRUE(IsCorrupt(
        CauseOf(WithSolidVertices(0, [](ByteWriter& w) { w.Chars("PL").I32(2).I32(0).I32(0); }))));
}

TEST_F(FloorAndWallReaderTest, IndicesBeforeAnyVertexArrayAreCorrupt)
{
    for (const char* op : {"PL", "PQ"})
    {
        SCOPED_TRACE(op);
        // A count of 0 names no vertex, so the missing array itself has to cause the failure. A
        // count of 4 makes whole groups for segments and quads alike, which rules out an
        // incomplete group as the reason.
        for (int count : {0, 4})
        {
            ByteWriter w = Stream();
            w.Chars("XP").Chars(op).I32(count);
            for (int i = 0; i < count; ++i)
                w.I32(0);
            w.Chars("ZZ");
            EXPECT_TRUE(IsCorrupt(CauseOf(w.Take())));
        }
    }
}

TEST_F(FloorAndWallReaderTest, CountsBeyondTheBytesLeftAreCorruptBeforeAnyAllocation)
{
    // Each count asks for far more than the stream holds; the read must fail
    // on the count, not on an allocation of its size.
    for (int version : {1, 2, 32})
    {
        SCOPED_TRACE(version);
        ByteWriter w = Stream();
        // The size behind this count does not fit in 32 bits. Even at four bytes an element it is
        // 0x1FFFFFFFC, so a check that multiplied in 32 bits would compare a wrapped value.
        w.Chars("SO").Chars("LM").I32(0x7FFFFFFF).F32(0).Chars("ZZ");
        EXPECT_TRUE(IsCorrupt(CauseOf(w.Take(), version)));
        // Just one vertex more than is there.
        ByteWriter v = Stream();
        // One vertex follows, 24 bytes at version 1 and 12 at versions 2 and 32. The count asks
        // for 48, 24 and 16 bytes in turn, so the check has to weigh it by the element size of the
        // version.
        v.Chars("SO").Chars("LM").I32(version < 32 ? 2 : 4);
        version < 2 ? Pt(v, 0, 0, 0) : v.F32(0).F32(0).F32(0);
        EXPECT_TRUE(IsCorrupt(CauseOf(v.Take(), version)));
    }
    for (const char* op : {"PL", "PQ"})
    {
        SCOPED_TRACE(op);
        EXPECT_TRUE(IsCorrupt(CauseOf(WithSolidVertices(
            1, [&](ByteWriter& w) { w.Chars(op).I32(0x40000000).I32(0).Chars("ZZ"); }))));
    }
    for (const char* op : {"LM", "PL", "PQ"})
    {
        SCOPED_TRACE(op);
        EXPECT_TRUE(IsCorrupt(CauseOf(
            WithSolidVertices(1, [&](ByteWriter& w) { w.Chars(op).I32(-4).Chars("ZZ"); }))));
    }
}

TEST_F(FloorAndWallReaderTest, AStreamThatEndsBeforeItsEndRecordIsCorrupt)
{
    ByteWriter w = Stream();
    w.Chars("XP").Chars("CO").F32(1).F32(1).F32(1).F32(1);
    // The three streams end between two records, inside the operands of a colour, and inside the
    // two leader bytes. Each must give exactly endOfFile.
    EXPECT_EQ(CauseOf(w.Data()), CArchiveException::endOfFile);
    ByteWriter cut = Stream();
    cut.Chars("SO").Chars("CO").F32(1);
    EXPECT_EQ(CauseOf(cut.Data()), CArchiveException::endOfFile);
    EXPECT_EQ(CauseOf(Bytes{0x00}), CArchiveException::endOfFile);
}

// Through a document ------------------------------------------------------------

class FloorAndWallDocumentTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterStoredClasses(); }

    // A document of the version with the records (none: no stream).
    void Write(int version, const Bytes* records)
    {
        // The writer is destroyed on return, so it is gone before ReadDocument opens the same
        // path. Tests that use a writer directly put it in a block of its own for the same reason.
        TestDocumentWriter writer(folder.WidePath("office.kst"));
        writer.SetClassOfVersion(version);
        writer.WriteKestrinVersion(version);
        if (records != nullptr)
            writer.WriteBlobStream(L"KestrinFloorAndWallItems", *records);
    }
    void ReadDocument()
    {
        CKestrinFileIO file(CString(folder.Path("office.kst").c_str()));
        // No version is passed in, so the width of the operands has to follow from the document
        // itself.
        file.ReadFloorAndWallItems(model, &renderer, lists.solid, lists.transparent, lists.flat);
    }

    kstiotest::ScratchFolder folder;
    CWksurf model;
    LoggingCacheObjectRenderer renderer;
    Lists lists;
};

TEST_F(FloorAndWallDocumentTest, TheVersionComesFromTheDocumentsClassId)
{
    // Versions 5 and 6 lie on either side of the change in flag width. Taken for version 6, the
    // flag 01 00 00 00 of version 5 would leave three zero bytes behind; the next pairs would be
    // out of step and the XP marker would be missed.
    for (int version : {5, 6})
    {
        SCOPED_TRACE(version);
        FloorAndWallRecordWriter records(version);
        records.Solid().Alpha(true).Transparent().Alpha(false).End();
        {
            TestDocumentWriter writer(folder.WidePath("office.kst"));
            writer.SetClassOfVersion(version);
            writer.WriteKestrinVersion(version);
            writer.WriteFloorAndWallItems(records);
        }
        lists = Lists();
        ReadDocument();
        EXPECT_EQ(Commands(lists.solid), (Lines{"EnableAlpha(true)"}));
        EXPECT_EQ(Commands(lists.transparent), (Lines{"EnableAlpha(false)"}));
        EXPECT_EQ(lists.solid->GetOwner(), &renderer);
    }
}

TEST_F(FloorAndWallDocumentTest, TheClassIdDecidesNotTheVersionStream)
{
    // The class id says version 5 and "KestrinVersion" says 74: the flags
    // are four bytes wide, as in version 5.
    FloorAndWallRecordWriter records(5);
    records.Flat().Alpha(true).Circle(P{0, 0, 0}, P{0, 0, 1}, 1, 4, true).End();
    {
        TestDocumentWriter writer(folder.WidePath("office.kst"));
        writer.SetClassOfVersion(5);
        writer.WriteKestrinVersion(74);
        writer.WriteFloorAndWallItems(records);
    }
    ReadDocument();
    EXPECT_EQ(Commands(lists.flat),
              (Lines{"EnableAlpha(true)", "DrawCircle((0 0 0), (0 0 1), 1, 4, true)"}));
}

TEST_F(FloorAndWallDocumentTest, ADocumentWithoutTheStreamLeavesTheHandlesEmpty)
{
    Write(74, nullptr);
    const Lists before = lists;
    ReadDocument();
    EXPECT_EQ(lists.solid.Get(), before.solid.Get());
    EXPECT_EQ(lists.transparent.Get(), before.transparent.Get());
    EXPECT_EQ(lists.flat.Get(), before.flat.Get());
    EXPECT_FALSE(lists.solid->HasCommands());
    // Without the stream no list is created for the renderer at all, not even an empty one.
    EXPECT_EQ(renderer.GetCacheObjectCount(), 0);
}

TEST_F(FloorAndWallDocumentTest, ADamagedStreamFailsTheReadAsCorrupt)
{
    FloorAndWallRecordWriter records(74);
    // Four indices make a whole quad, but no vertex array comes before them. The reader rejects
    // this on a bare stream too; here the failure has to come through the document and leave the
    // solid handle as it was.
    records.Solid().IndexedQuads({0, 1, 2, 3}).End();
    const Bytes bytes = records.Take();
    Write(74, &bytes);
    const XCacheObject* solidBefore = lists.solid.Get();
    const int cause = ArchiveCauseOf([&] { ReadDocument(); });
    EXPECT_EQ(XCompoundFileException::CauseFromArchiveCause(cause),
              XCompoundFileException::causeCorrupt);
    EXPECT_EQ(lists.solid.Get(), solidBefore);
}

} // namespace
