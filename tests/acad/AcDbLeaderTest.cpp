// LEADER: its fields and vertices read from a file written from the DXF
// reference and written back group for group, and what it draws: its line
// or spline through its vertices, the arrowhead its dimension style (or the
// overrides of its extended data) sizes and names, and the run under text
// placed above the line.

#include "acad/AcDbDatabase.h"
#include "acad/AcDbEntities.h"
#include "tests/acad/ArrowHeadExpect.h"
#include "tests/acad/DxfSnippets.h"
#include "tests/support/RecordingWorldDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// The dimension style ISO-25: DIMSCALE, DIMASZ, DIMTAD, DIMGAP and, when
// given, DIMLDRBLK.
std::string DimStyles(double scale, int textAbove, const std::string& leaderBlock = {})
{
    // Handle 27 and the name ISO-25 must stay as they are: the leader names its style by that
    // name, and the first test looks the style up by 27. With no leaderBlock the 341 group is left
    // out altogether rather than written empty, which leaves the style without an arrow block of
    // its own.
    return "  0\nTABLE\n  2\nDIMSTYLE\n  5\nA\n330\n0\n100\nAcDbSymbolTable\n 70\n1\n"
           "  0\nDIMSTYLE\n105\n27\n330\nA\n100\nAcDbSymbolTableRecord\n"
           "100\nAcDbDimStyleTableRecord\n  2\nISO-25\n 70\n0\n 40\n" +
           std::to_string(scale) + "\n 41\n2.5\n 77\n" + std::to_string(textAbove) +
           "\n147\n0.625\n" + (leaderBlock.empty() ? "" : "341\n" + leaderBlock + "\n") +
           "  0\nENDTAB\n";
}

// A block of one line across the origin, as an arrow block.
const std::string kArrowRecord =
    "  0\nTABLE\n  2\nBLOCK_RECORD\n  5\n1\n330\n0\n100\nAcDbSymbolTable\n 70\n1\n"
    "  0\nBLOCK_RECORD\n  5\n90\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n"
    "  2\n_ArchTick\n  0\nENDTAB\n";
// The block's contents are tied to record 90 by their 330 groups, and the style's 341 group must
// give that record's handle, not 91 of the BLOCK entity. Handle 92, the line, is the one entity
// the block test expects to be drawn.
const std::string kArrowBlock =
    "  0\nBLOCK\n  5\n91\n330\n90\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockBegin\n  2\n_ArchTick\n"
    " 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n  3\n_ArchTick\n  1\n\n"
    "  0\nLINE\n  5\n92\n330\n90\n100\nAcDbEntity\n  8\n0\n100\nAcDbLine\n"
    " 10\n-0.5\n 20\n-0.5\n 30\n0.0\n 11\n0.5\n 21\n0.5\n 31\n0.0\n"
    "  0\nENDBLK\n  5\n93\n330\n90\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockEnd\n";

// From (0, 0) up to (4, 3), then along to (8, 3); more groups may follow
// the vertices.
std::string Leader(const std::string& head, const std::string& tail = {},
                   const std::string& xdata = {})
{
    // The head goes before the vertices, the tail after them and extended data last, where an
    // entity's groups end. Handle 80 is the one Drawing looks up. The first segment is 5 long (4
    // across, 3 up), so its direction is exactly (0.8, 0.6), which the expected arrow points rely
    // on.
    return "  0\nLEADER\n  5\n80\n330\n1F\n100\nAcDbEntity\n  8\n0\n100\nAcDbLeader\n"
           "  3\nISO-25\n" +
           head +
           " 76\n3\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 10\n4.0\n 20\n3.0\n 30\n0.0\n"
           " 10\n8.0\n 20\n3.0\n 30\n0.0\n" +
           tail + xdata;
}

// Annotation type 3 means no annotation, and there is no hook line. Group 71 is left out, and the
// tests expect an arrowhead all the same, so a missing 71 counts as on.
const std::string kPlain = " 73\n3\n 74\n0\n 75\n0\n 40\n0.0\n 41\n0.0\n";

// Keeps the source text beside the database so that a test can compare what is written with what
// was read. The recorder is declared after the database and so is destroyed before it, while the
// entities it points to still exist.
struct Drawing
{
    // The body runs once the database is constructed, and status has no value until then. Tests
    // assert it before they use the leader.
    explicit Drawing(const std::string& text) : text(text) { status = db.dxfInFromMemory(text); }
    AcDbLeader* Leader() { return AcDbLeader::cast(db.getAcDbObjectId(0x80).object()); }
    // ASSERT_NE can stand here because the function returns void. When it fails it leaves Draw
    // alone, before the null leader is used, and the calling test goes on.
    void Draw()
    {
        draw.drawContext.drawingDatabase = &db;
        ASSERT_NE(Leader(), nullptr);
        Leader()->setAttributes(&draw.traits);
        EXPECT_TRUE(Leader()->worldDraw(&draw));
    }

    std::string text;
    AcDbDatabase db{false, false};
    Acad::ErrorStatus status;
    RecordingWorldDraw draw;
};

// For points that come out of trigonometry or a matrix, where rounding rules out exact equality.
// Vertices taken straight from the file are compared exactly instead.
void ExpectNear(const AcGePoint3d& got, const AcGePoint3d& want, double tolerance = 1e-9)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

TEST(AcDbLeader, FieldsAndVerticesAreTypedAndWrittenBack)
{
    // Handle 81 is what the leader's 340 group refers to, so the annotation id has a real object
    // to resolve to.
    const std::string mtext = "  0\nMTEXT\n  5\n81\n330\n1F\n100\nAcDbEntity\n  8\n0\n100\n"
                              "AcDbMText\n 10\n8.5\n 20\n3.0\n 30\n0.0\n 40\n1.0\n  1\nNote\n";
    // The flags here are the reverse of those in kPlain: no arrowhead, hook line present and on
    // the direction's side, text attached. A field that was ignored on reading would show up as a
    // wrong value.
    Drawing d(DxfDrawing("AC1015",
                         Leader(" 71\n0\n 73\n0\n 74\n1\n 75\n1\n 40\n1.8\n 41\n16.4\n",
                                " 77\n3\n340\n81\n211\n0.0\n221\n1.0\n231\n0.0\n") +
                             mtext,
                         {}, DimStyles(1, 1)));
    ASSERT_EQ(d.status, Acad::eOk);
    AcDbLeader* l = d.Leader();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->dimensionStyleName(), "ISO-25");
    // The file gives the style only by name, so this checks that the name was resolved to the
    // table record with handle 27.
    EXPECT_EQ(l->dimensionStyle(), d.db.getAcDbObjectId(0x27));
    EXPECT_FALSE(l->hasArrowHead());
    EXPECT_FALSE(l->isSplined());
    EXPECT_EQ(l->annoType(), AcDbLeader::kMText);
    EXPECT_TRUE(l->isHookLineOnXDir());
    EXPECT_TRUE(l->hasHookLine());
    EXPECT_EQ(l->annoHeight(), 1.8);
    EXPECT_EQ(l->annoWidth(), 16.4);
    EXPECT_EQ(l->vertices(), (std::vector<AcGePoint3d>{{0, 0, 0}, {4, 3, 0}, {8, 3, 0}}));
    EXPECT_EQ(l->byBlockColorIndex(), 3);
    EXPECT_EQ(l->annotationObjId(), d.db.getAcDbObjectId(0x81));
    EXPECT_EQ(l->horizontalDirection(), AcGeVector3d(0, 1, 0));
    // The leader's text has no offset group, so the offset has to come out as the zero vector.
    EXPECT_EQ(l->annotationOffset(), AcGeVector3d());
    // The size is the style's 2.5 times its scale of 1, and it is reported even though the
    // arrowhead is switched off.
    EXPECT_EQ(l->arrowSize(), 2.5);
    // Written in the R2000 format to match the AC1015 source, since another version could differ
    // in its groups. Both sides pass through BodyLines, so they are reduced in the same way before
    // they are compared.
    EXPECT_EQ(BodyLines(WrittenObjectGroups(d.db, "80", AcDb::kDHL_1015)),
              BodyLines(ObjectGroupsIn(d.text, "80")));
}

TEST(AcDbLeader, DrawsItsLineAndTheClosedFilledArrowAtItsFirstVertex)
{
    Drawing d(DxfDrawing("AC1015", Leader(kPlain), {}, DimStyles(1, 0)));
    ASSERT_EQ(d.status, Acad::eOk);
    d.Draw();
    const auto lines = d.draw.recorder.ofKind(RecordedPrimitive::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    // The line still starts at the tip: it is not shortened to make room for the arrow.
    EXPECT_EQ(lines[0].worldPoints, (std::vector<AcGePoint3d>{{0, 0, 0}, {4, 3, 0}, {8, 3, 0}}));
    // The arrow points from (4, 3) to its tip at the origin, 2.5 long.
    ExpectClosedArrowHead(d.draw.recorder.primitives, {0, 0, 0}, {4, 3, 0}, 2.5);
    // The arrow is filled, so the fill has to be off again afterwards, or later geometry drawn
    // with the same traits would be filled too.
    EXPECT_EQ(d.draw.traits.fillType(), kAcGiFillNever);
}

TEST(AcDbLeader, TheArrowIsSizedByTheStyleAndItsOverrides)
{
    struct Case
    {
        const char* name;
        double scale;
        std::string xdata;
        double length;
    };
    // The length is size times scale: 2.5 * 2 = 5, and with the override 0.5 * 2 = 1, so an
    // override replaces the size but is still scaled. In the override list 1070 gives the style's
    // group code, 41, and 1040 its value. At 5 the arrow is as long as the whole first segment and
    // is still drawn.
    const Case cases[] = {
        {"the style's size", 1, {}, 2.5},
        {"scaled", 2, {}, 5},
        {"a scale of 0 is 1", 0, {}, 2.5},
        {"an overridden size", 2,
         "1001\nACAD\n1000\nDSTYLE\n1002\n{\n1070\n41\n1040\n0.5\n1002\n}\n", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Drawing d(DxfDrawing("AC1015", Leader(kPlain, {}, c.xdata), {}, DimStyles(c.scale, 0)));
        ASSERT_EQ(d.status, Acad::eOk);
        d.Draw();
        ExpectClosedArrowHead(d.draw.recorder.primitives, {0, 0, 0}, {4, 3, 0}, c.length);
    }
}

TEST(AcDbLeader, AnArrowBlockIsDrawnAlongTheFirstSegmentAtTheArrowsSize)
{
    Drawing d(DxfDrawing("AC1015", Leader(kPlain), {}, kArrowRecord + DimStyles(1, 0, "90"),
                         kArrowBlock));
    ASSERT_EQ(d.status, Acad::eOk);
    ASSERT_EQ(d.Leader()->arrowBlock(), d.db.getAcDbObjectId(0x90));
    d.Draw();
    // The block takes the place of the filled arrow, so no polygon may appear beside it.
    EXPECT_TRUE(d.draw.recorder.ofKind(RecordedPrimitive::Polygon).empty());
    const auto nested = d.draw.recorder.ofKind(RecordedPrimitive::Draw);
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_EQ(nested[0].drawable, AcDbEntity::cast(d.db.getAcDbObjectId(0x92).object()));
    // The block's X axis runs from the leader to the tip, 2.5 long.
    ExpectNear(nested[0].modelToWorld * AcGePoint3d(0, 0, 0), {0, 0, 0});
    // One unit back from the tip lies 2.5 along the first segment: 2.5 * (0.8, 0.6) = (2, 1.5).
    ExpectNear(nested[0].modelToWorld * AcGePoint3d(-1, 0, 0), {2, 1.5, 0});
    // The block's X axis points at (-0.8, -0.6), and a quarter turn counterclockwise gives its Y
    // axis, (0.6, -0.8). A mirrored block would pass the two checks above and fail here.
    ExpectNear(nested[0].modelToWorld * AcGePoint3d(0, 1, 0), {0.6 * 2.5, -0.8 * 2.5, 0});
}

TEST(AcDbLeader, UnderTextAboveTheLineTheLastSegmentRunsOnByTheTextsWidthAndGap)
{
    struct Case
    {
        int textAbove;
        const char* annotation;
        AcGePoint3d end;
    };
    // The run needs both text above the line and a text annotation. Only the first case has both,
    // and its end moves from 8 by the width 10 and the gap 0.625 to 18.625. The other two keep the
    // width of 10 in the file and must ignore it.
    const Case cases[] = {
        {1, " 73\n0\n", {8 + 10 + 0.625, 3, 0}},
        {0, " 73\n0\n", {8, 3, 0}},
        {1, " 73\n3\n", {8, 3, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.textAbove);
        SCOPED_TRACE(c.annotation);
        Drawing d(DxfDrawing(
            "AC1015", Leader(std::string(c.annotation) + " 74\n0\n 75\n1\n 40\n1.0\n 41\n10.0\n"),
            {}, DimStyles(1, c.textAbove)));
        ASSERT_EQ(d.status, Acad::eOk);
        d.Draw();
        const auto lines = d.draw.recorder.ofKind(RecordedPrimitive::Polyline);
        ASSERT_EQ(lines.size(), 1u);
        ExpectNear(lines[0].worldPoints.back(), c.end);
    }
}

TEST(AcDbLeader, ASplineLeaderRunsThroughEveryVertex)
{
    Drawing d(DxfDrawing("AC1015", Leader(" 72\n1\n" + kPlain), {}, DimStyles(1, 0)));
    ASSERT_EQ(d.status, Acad::eOk);
    ASSERT_TRUE(d.Leader()->isSplined());
    d.Draw();
    const auto lines = d.draw.recorder.ofKind(RecordedPrimitive::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<AcGePoint3d>& path = lines[0].worldPoints;
    // A straight polyline through the three vertices would pass the loop below, so more points
    // than vertices are required to show that a curve was sampled.
    EXPECT_GT(path.size(), 3u);
    // The tolerance is far finer than any sampling step, so each vertex has to be a sample itself;
    // a curve merely passing between samples near it is not enough.
    for (const AcGePoint3d& vertex : d.Leader()->vertices())
        EXPECT_TRUE(std::any_of(path.begin(), path.end(),
                                [&](const AcGePoint3d& p) { return p.distanceTo(vertex) < 1e-9; }))
            << vertex.x << " " << vertex.y;
}

TEST(AcDbLeader, WithoutItsArrowOrWithAVertexThatIsNotFiniteItDrawsLess)
{
    Drawing none(DxfDrawing("AC1015", Leader(" 71\n0\n" + kPlain), {}, DimStyles(1, 0)));
    ASSERT_EQ(none.status, Acad::eOk);
    none.Draw();
    EXPECT_TRUE(none.draw.recorder.ofKind(RecordedPrimitive::Polygon).empty());
    EXPECT_EQ(none.draw.recorder.ofKind(RecordedPrimitive::Polyline).size(), 1u);

    std::string text = Leader(kPlain);
    // The pattern is eight characters long, and its first match is the x of the second vertex, so
    // one coordinate is spoiled and the groups stay in step.
    text.replace(text.find(" 10\n4.0\n"), 8, " 10\nnan\n");
    Drawing broken(DxfDrawing("AC1015", text, {}, DimStyles(1, 0)));
    ASSERT_EQ(broken.status, Acad::eOk);
    broken.Draw();
    // The file still reads without error and worldDraw still returns true, but one bad vertex
    // suppresses the line and the arrow together, even though the first vertex is good.
    EXPECT_TRUE(broken.draw.recorder.primitives.empty());
}
} // namespace

// A DWG file keeps no hook line: it is derived for a leader that comes to
// its annotation at a slant to its horizontal direction, an arrow long, on
// the side its direction flag gives.
TEST(AcDbLeader, AHookLineIsDerivedWhereTheLeaderComesToItsAnnotationAtASlant)
{
    const std::string mtext = "  0\nMTEXT\n  5\n81\n330\n1F\n100\nAcDbEntity\n  8\n0\n100\n"
                              "AcDbMText\n 10\n8.5\n 20\n3.0\n 30\n0.0\n 40\n1.0\n  1\nNote\n";
    // The horizontal direction is the Y axis, at right angles to the last segment, which runs
    // along X.
    const std::string upwards = "340\n81\n211\n0.0\n221\n1.0\n231\n0.0\n";
    // 10 degrees from the last stretch, (4, 3) to (8, 3).
    const std::string nearlyAlong = "340\n81\n211\n" + std::to_string(std::cos(0.1745)) +
                                    "\n221\n" + std::to_string(std::sin(0.1745)) + "\n231\n0.0\n";
    struct Case
    {
        const char* name;
        std::string head;
        std::string tail;
        std::vector<AcGePoint3d> vertices;
        bool hook;
    };
    const std::vector<AcGePoint3d> plain = {{0, 0, 0}, {4, 3, 0}, {8, 3, 0}};
    // The new vertex goes in before the last one, an arrow length of 2.5 from it along the
    // direction: 3 - 2.5 = 0.5 when group 74 is 0, and 3 + 2.5 = 5.5 when it is 1. The end at (8,
    // 3) does not move. In the last case the file already declares a hook line, so the flag stays
    // true and the vertices are left alone.
    const Case cases[] = {
        {"across, against the direction",
         " 73\n0\n 74\n0\n",
         upwards,
         {{0, 0, 0}, {4, 3, 0}, {8, 0.5, 0}, {8, 3, 0}},
         true},
        {"across, along the direction",
         " 73\n0\n 74\n1\n",
         upwards,
         {{0, 0, 0}, {4, 3, 0}, {8, 5.5, 0}, {8, 3, 0}},
         true},
        {"along the direction", " 73\n0\n 74\n0\n", "340\n81\n", plain, false},
        {"within 15 degrees of it", " 73\n0\n 74\n0\n", nearlyAlong, plain, false},
        {"without an annotation", " 73\n3\n 74\n0\n", upwards, plain, false},
        {"given its hook line", " 73\n0\n 74\n0\n 75\n1\n", upwards, plain, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Drawing d(DxfDrawing("AC1015", Leader(c.head, c.tail) + mtext, {}, DimStyles(1, 0)));
        ASSERT_EQ(d.status, Acad::eOk);
        AcDbLeader* l = d.Leader();
        ASSERT_NE(l, nullptr);
        l->deriveHookLine();
        EXPECT_EQ(l->hasHookLine(), c.hook);
        // The sizes must match before the loop, which indexes both lists by the expected count.
        ASSERT_EQ(l->vertices().size(), c.vertices.size());
        for (std::size_t i = 0; i < c.vertices.size(); ++i)
            ExpectNear(l->vertices()[i], c.vertices[i]);
        // Once derived, it is not derived again.
        l->deriveHookLine();
        // A second vertex would otherwise be added on a repeated call. After the first derivation
        // the flag is set, and the last stretch, (8, 0.5) to (8, 3), already runs along the
        // direction.
        EXPECT_EQ(l->vertices().size(), c.vertices.size());
    }
}
