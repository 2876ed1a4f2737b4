// View clusters: bucket reuse, extents and pick tests, the ownership of the
// 2D and 3D drawings, and the 2D drawing of a cluster.
#include "kstIO/ViewCluster.h"

#include "kstIO/Drawing.h"
#include "kstIO/ShapePrim2d.h"
#include "tests/kstIO/DrawingFixtures.h"
#include "tests/support/CallLine.h"
#include "tests/support/RecordingRenderer2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The corners start at (x0, y0) and run along the x side first, with no repeated closing point.
// Square(0, 0, 2, 2) gives (0, 0), (2, 0), (2, 2), (0, 2), the order in which the expected
// DrawPolygon calls list them.
std::unique_ptr<CPoly2d> Square(double x0, double y0, double x1, double y1)
{
    return std::make_unique<CPoly2d>(std::vector<CPoint2>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// A drawing that counts its deletions.
class CountedDrawing : public IDrawing
{
public:
    // Holds the counter by reference, so the counter must outlive the drawing, and with it the
    // cluster that owns the drawing.
    explicit CountedDrawing(int& deletions) : m_deletions(deletions) {}
    ~CountedDrawing() override { ++m_deletions; }

private:
    int& m_deletions;
};

// A drawing of width 10 and height 4, centred on its placement.
std::unique_ptr<IDrawing> Box(const CPoint3& placement, double angle)
{
    auto drawing = std::make_unique<IDrawing>();
    // Each pair is largest, then smallest: x from 0 to 10, y from 0 to 4. The placement marks the
    // centre, so a box placed at (20, 30) covers x 15 to 25 and y 28 to 32.
    drawing->Set2DExtents(10.0, 0.0, 4.0, 0.0);
    drawing->SetPlacement(placement);
    drawing->SetAngle(angle);
    return drawing;
}

// Takes the largest value before the smallest, as CRange does: Box2(2, 0, 2, 0) is the region from
// 0 to 2 both ways.
CRegion2 Box2(double xLargest, double xSmallest, double yLargest, double ySmallest)
{
    return {CRange(xLargest, xSmallest), CRange(yLargest, ySmallest)};
}

std::string Line(const CallLine& line)
{
    return line.Str();
}

// A request is compared with the newest bucket only. Red, red, green, red, dashed red therefore
// makes four buckets: red at 0, green at 1, red again at 2 and red with line style 2 at 3. An
// older match is not reused, which keeps the primitives in the order they were added.
TEST(ViewClusterTest, BucketIsReusedOnlyWhenTheLastOneMatches)
{
    CViewCluster cluster(7);
    CColorBucket* red = cluster.GetBucket(RGB(255, 0, 0), 0);
    EXPECT_EQ(cluster.GetBucket(RGB(255, 0, 0), 0), red);
    CColorBucket* green = cluster.GetBucket(RGB(0, 255, 0), 0);
    CColorBucket* redAgain = cluster.GetBucket(RGB(255, 0, 0), 0);
    CColorBucket* redDashed = cluster.GetBucket(RGB(255, 0, 0), 2);
    EXPECT_NE(redAgain, red);
    EXPECT_NE(redDashed, redAgain);
    ASSERT_EQ(cluster.GetBucketCount(), 4);
    EXPECT_EQ(&cluster.GetBucketAt(1), green);
    EXPECT_EQ(cluster.GetBucketAt(3).GetLineStyle(), 2);
}

TEST(ViewClusterTest, HighlightAndSelectionBucketsAreMadeOnce)
{
    CViewCluster cluster(1);
    // The Has calls come before the Get calls because Get makes a bucket that does not exist yet.
    EXPECT_FALSE(cluster.HasHighlightBucket());
    EXPECT_FALSE(cluster.HasSelectionBucket());
    CColorBucket* highlight = cluster.GetHighlightBucket();
    CColorBucket* selection = cluster.GetSelectionBucket();
    EXPECT_EQ(cluster.GetHighlightBucket(), highlight);
    EXPECT_EQ(cluster.GetSelectionBucket(), selection);
    // A COLORREF holds red in its lowest byte, so 0x80FFFF is red 255, green 255, blue 128: a pale
    // yellow.
    EXPECT_EQ(highlight->GetColor(), 0x80FFFFu);
    EXPECT_EQ(selection->GetColor(), 0u);
    // The two special buckets are kept apart from the ordinary ones and do not count among them.
    EXPECT_EQ(cluster.GetBucketCount(), 0);
}

// Without a drawing the extents are the union of all buckets: the square covers x -3 to 4 and y 1
// to 9, the line from (12, 2) to (0, 5) widens x to 12. Once a drawing is set it decides alone,
// even when it has no extents and the result is empty.
TEST(ViewClusterTest, ExtentsComeFromTheDrawingOrTheBuckets)
{
    struct Case
    {
        const char* name;
        std::unique_ptr<IDrawing> drawing;
        CRegion2 expected;
    };
    Case cases[] = {
        {"buckets only", nullptr, {CRange(12.0, -3.0), CRange(9.0, 1.0)}},
        {"drawing centred on (20, 30)",
         Box(CPoint3(20.0, 30.0, 0.0), 0.0),
         {CRange(25.0, 15.0), CRange(32.0, 28.0)}},
        // A quarter turn about the insertion point (the origin).
        {"drawing turned 90",
         Box(CPoint3(0.0, 0.0, 0.0), 90.0),
         {CRange(2.0, -2.0), CRange(5.0, -5.0)}},
        {"drawing without extents", std::make_unique<IDrawing>(), CRegion2()},
    };
    // Not const, because each case gives its drawing away to the cluster.
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CViewCluster cluster(1);
        cluster.GetBucket(0, 0)->AddTail(Square(-3.0, 1.0, 4.0, 9.0));
        cluster.GetBucket(255, 0)->AddTail(
            std::make_unique<CLine2d>(CPoint2(12, 2), CPoint2(0, 5)));
        if (c.drawing)
            cluster.SetDrawing(std::move(c.drawing));
        // Starts as a region that is not empty, so the case without extents shows that
        // ComputeExtents overwrites the caller's value instead of leaving it.
        CRegion2 out{CRange(1.0, 0.0), CRange(1.0, 0.0)};
        EXPECT_TRUE(cluster.ComputeExtents(out));
        EXPECT_NEAR(out.x.largest, c.expected.x.largest, 1e-12);
        EXPECT_NEAR(out.x.smallest, c.expected.x.smallest, 1e-12);
        EXPECT_NEAR(out.y.largest, c.expected.y.largest, 1e-12);
        EXPECT_NEAR(out.y.smallest, c.expected.y.smallest, 1e-12);
        EXPECT_EQ(out.IsEmpty(), c.expected.IsEmpty());
        // ComputeExtents also stores its result in the cluster, where GetExtents reads it.
        EXPECT_EQ(cluster.GetExtents().IsEmpty(), c.expected.IsEmpty());
    }
}

TEST(ViewClusterTest, HitTestUsesTheSelectionAreaThenTheDrawing)
{
    enum Setup
    {
        nothing,
        outlineOnly,
        drawing,
        turnedDrawing,
        drawingAndArea,
    };
    struct Case
    {
        Setup setup;
        CPoint2 point;
        bool hit;
    };
    // The box covers x -5 to 5 and y -2 to 2; turned by 90 degrees it covers x -2 to 2 and y -5 to
    // 5, so (0, 3) misses the first and hits the second. The edge has a small tolerance: 5e-10
    // beyond it still hits, 1e-8 does not.
    const Case cases[] = {
        {nothing, {0.0, 0.0}, false},
        // Outline primitives are drawn, not picked.
        {outlineOnly, {5.0, 5.0}, false},
        {drawing, {4.0, 1.5}, true},
        {drawing, {5.0 + 5e-10, 2.0}, true},
        {drawing, {5.0 + 1e-8, 0.0}, false},
        {drawing, {0.0, 3.0}, false},
        {turnedDrawing, {0.0, 3.0}, true},
        {turnedDrawing, {4.0, 0.0}, false},
        // With a selection area it alone decides.
        {drawingAndArea, {4.0, 1.5}, false},
        {drawingAndArea, {25.0, 25.0}, true},
    };
    for (const Case& c : cases)
    {
        // The setup prints as its number in the enum, from 0 for nothing to 4 for drawingAndArea.
        SCOPED_TRACE(::testing::Message()
                     << "setup " << c.setup << " at " << c.point.x << ", " << c.point.y);
        CViewCluster cluster(1);
        if (c.setup == outlineOnly)
            cluster.GetBucket(0, 0)->AddTail(Square(0.0, 0.0, 10.0, 10.0));
        if (c.setup == drawing || c.setup == drawingAndArea)
            cluster.SetDrawing(Box(CPoint3(), 0.0));
        if (c.setup == turnedDrawing)
            cluster.SetDrawing(Box(CPoint3(), 90.0));
        // The area lies wholly outside the drawing, so each point can hit only one of the two and
        // the result shows which was asked.
        if (c.setup == drawingAndArea)
            cluster.GetSelectionBucket()->AddTail(Square(20.0, 20.0, 30.0, 30.0));
        // No ComputeExtents call comes first, so a pick must not depend on one.
        EXPECT_EQ(cluster.HitTest(c.point), c.hit);
    }
}

TEST(ViewClusterTest, EachDrawingIsDeletedExactlyOnce)
{
    struct Case
    {
        const char* name;
        // Steps: 'D' sets drawing a as both, 'd' sets drawing b as both,
        // '3' sets b as the 3D drawing, 's' hands a back as the 3D drawing.
        const char* steps;
        // Deletions counted while the cluster is still alive. In "D3s" drawing b is the 3D drawing
        // until a is handed back, which deletes b and keeps a: 0 and 1.
        int aDeletedBeforeEnd;
        int bDeletedBeforeEnd;
    };
    const Case cases[] = {
        {"one drawing for both", "D", 0, 0},
        {"separate 3D drawing", "D3", 0, 0},
        {"3D drawing replaced by a shared one", "3D", 0, 1},
        {"2D drawing handed back as the 3D one", "D3s", 0, 1},
        {"both replaced", "Dd", 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int aDeleted = 0;
        int bDeleted = 0;
        {
            // Lives in a block of its own, so that its destructor has run before the final counts
            // are checked, while the counters still exist.
            CViewCluster cluster(1);
            // Plain pointers for comparing only; the cluster owns the drawings.
            IDrawing* a = nullptr;
            IDrawing* b = nullptr;
            for (const char* step = c.steps; *step != '\0'; ++step)
            {
                switch (*step)
                {
                case 'D':
                    a = new CountedDrawing(aDeleted);
                    // SetDrawing fills both roles with one object. In "3D" this removes the
                    // separate 3D drawing b; in "Dd" the shared drawing a goes once, not once for
                    // each role.
                    cluster.SetDrawing(std::unique_ptr<IDrawing>(a));
                    EXPECT_EQ(cluster.Get3DDrawing(), a);
                    break;
                case 'd':
                    b = new CountedDrawing(bDeleted);
                    cluster.SetDrawing(std::unique_ptr<IDrawing>(b));
                    EXPECT_EQ(cluster.Get3DDrawing(), b);
                    break;
                case '3':
                    b = new CountedDrawing(bDeleted);
                    cluster.Set3DDrawing(std::unique_ptr<IDrawing>(b));
                    EXPECT_EQ(cluster.Get3DDrawing(), b);
                    break;
                case 's':
                    // The cluster already owns this drawing as its 2D one, so for a moment there
                    // are two owners. The counts hold only if Set3DDrawing notices that both are
                    // the same object and does not delete it twice. This step needs a 'D' before
                    // it.
                    cluster.Set3DDrawing(std::unique_ptr<IDrawing>(cluster.GetDrawing()));
                    EXPECT_EQ(cluster.Get3DDrawing(), a);
                    break;
                }
            }
            EXPECT_EQ(aDeleted, c.aDeletedBeforeEnd);
            EXPECT_EQ(bDeleted, c.bDeletedBeforeEnd);
        }
        EXPECT_EQ(aDeleted, 1);
        // Every case makes a, but b exists only where the steps contain 'd' or '3'. For "D" alone
        // its count stays 0.
        EXPECT_EQ(bDeleted, std::string(c.steps).find_first_of("d3") == std::string::npos ? 0 : 1);
    }
}

// A cluster of one red square, drawn.
class ViewClusterDrawTest : public ::testing::Test
{
protected:
    ViewClusterDrawTest()
    {
        cluster.GetBucket(RGB(255, 0, 0), 0)->AddTail(Square(0.0, 0.0, 2.0, 2.0));
        // The region itself is not used here; the call is made so that the cluster has its extents
        // before Draw2D runs.
        CRegion2 extents;
        (void)cluster.ComputeExtents(extents);
    }

    std::vector<std::string> Draw()
    {
        // Drops the calls of an earlier draw, so the result holds this one only. The printing and
        // rectVisible settings made before Draw must survive the Clear.
        renderer.Clear();
        cluster.Draw2D(renderer);
        return renderer.calls;
    }

    // Builds one expected entry in the format of Squares(): the polygon call, a bar, then the pen
    // call in force. The last argument of the polygon is -1 for a normal square and -2 for an
    // unfilled one.
    static std::string Square(COLORREF color, int style)
    {
        return Line(CallLine("DrawPolygon")
                        .Points(std::vector<CPoint2>{{0, 0}, {2, 0}, {2, 2}, {0, 2}}.data(), 4)
                        .Arg(4)
                        .Arg(true)
                        .Arg(style)) +
               "|" + Line(CallLine("SetPenColor").Color(color));
    }

    // The polygon call alone, without a pen, so that it can be looked for directly among the
    // recorded calls.
    static std::string BucketSquare()
    {
        return Line(CallLine("DrawPolygon")
                        .Points(std::vector<CPoint2>{{0, 0}, {2, 0}, {2, 2}, {0, 2}}.data(), 4)
                        .Arg(4)
                        .Arg(true)
                        .Arg(-1));
    }

    // The pen colour and the fill of each square drawn, in order.
    std::vector<std::string> Squares() const
    {
        std::vector<std::string> squares;
        // The latest pen call seen so far; it stays in force for all squares until the next one.
        std::string pen;
        for (const std::string& call : renderer.calls)
        {
            // rfind with position 0 matches only at the start of the text, so this tests for a
            // prefix.
            if (call.rfind("SetPenColor", 0) == 0)
                pen = call;
            if (call.rfind("DrawPolygon", 0) == 0)
                squares.push_back(call + "|" + pen);
        }
        return squares;
    }

    // The colour overload above hides the free function inside the fixture and its tests, so this
    // one forwards to it.
    static std::unique_ptr<CPoly2d> Square(double x0, double y0, double x1, double y1)
    {
        return ::Square(x0, y0, x1, y1);
    }

    CViewCluster cluster{5};
    RecordingRenderer2D renderer;
};

// All cases share the fixture's cluster, so each sets every state flag anew. The highlight bucket
// cannot be taken back: once made it stays, which is why the cases that use it come last. While
// printing, the selected square is black and the highlight is left out.
TEST_F(ViewClusterDrawTest, BucketsDrawInTheirStateColours)
{
    struct Case
    {
        const char* name;
        bool selected;
        bool marked;
        bool printing;
        bool highlight;
        std::vector<std::string> squares;
    };
    const Case cases[] = {
        {"plain", false, false, false, false, {Square(RGB(255, 0, 0), -1)}},
        {"marked draws unfilled", false, true, false, false, {Square(RGB(255, 0, 0), -2)}},
        {"selected draws blue", true, false, false, false, {Square(RGB(0, 0, 255), -1)}},
        {"selected with highlight underneath",
         true,
         false,
         false,
         true,
         {Square(0x80FFFF, -1), Square(RGB(0, 0, 255), -1)}},
        {"selected while printing", true, false, true, true, {Square(0, -1)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cluster.SetSelected(c.selected);
        cluster.SetMarked(c.marked);
        renderer.printing = c.printing;
        if (c.highlight)
        {
            CColorBucket* highlight = cluster.GetHighlightBucket();
            // The bucket made for an earlier case still holds its square; adding another would
            // draw the highlight twice.
            if (highlight->IsEmpty())
                highlight->AddTail(Square(0.0, 0.0, 2.0, 2.0));
        }
        (void)Draw();
        EXPECT_EQ(Squares(), c.squares);
        // The bucket keeps its own colour.
        EXPECT_EQ(cluster.GetBucketAt(0).GetColor(), RGB(255, 0, 0));
    }
}

TEST_F(ViewClusterDrawTest, NothingIsDrawnOutsideTheVisibleArea)
{
    cluster.SetSelected(true);
    renderer.rectVisible = false;
    // The visibility question, asked with the cluster's extents, is the only call allowed. The
    // cluster is selected to show that no selection colours get through either.
    const std::vector<std::string> expected{Line(CallLine("IsRectVisible").Arg(Box2(2, 0, 2, 0)))};
    EXPECT_EQ(Draw(), expected);
}

TEST_F(ViewClusterDrawTest, DrawingIsOutlinedWhenSelectedAndRenderedInBlack)
{
    kst::UniqueEnhMetaFile metafile = kst::drawingtest::MakeLineMetafile();
    // Noted before release() gives the handle to the drawing; it serves only to recognise the
    // handle in the recorded calls.
    HENHMETAFILE source = metafile.get();
    auto owned = std::make_unique<IDrawing>(metafile.release(), 2.0, 0.0, 2.0, 0.0);
    IDrawing* drawing = owned.get();
    drawing->SetFirstColor(ColorRGBA(0x123456));
    cluster.SetDrawing(std::move(owned));
    CRegion2 extents;
    (void)cluster.ComputeExtents(extents);

    // The second round also shows that the first draw left the drawing fit to be drawn again.
    for (bool selected : {false, true})
    {
        SCOPED_TRACE(selected ? "selected" : "not selected");
        cluster.SetSelected(selected);
        const std::vector<std::string> calls = Draw();
        // The outline is recognised by its colour, the same 0x80FFFF that highlight buckets have.
        const bool outlined = std::find(calls.begin(), calls.end(),
                                        Line(CallLine("SetColor").Color(0x80FFFF))) != calls.end();
        EXPECT_EQ(outlined, selected);
        // The buckets are not drawn, the metafile is: as a recoloured copy.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), BucketSquare()), 0);
        ASSERT_FALSE(calls.empty());
        // The metafile comes last, so it lies on top of the outline.
        EXPECT_EQ(calls.back().rfind("DrawMetafile", 0), 0u);
        EXPECT_EQ(calls.back().find(CallLine::PointerText(source)), std::string::npos);
        // The drawing's own presentation is back.
        EXPECT_EQ(drawing->GetMode(), PresentationMode::AsDrawn);
        EXPECT_EQ(drawing->GetFirstColor(), ColorRGBA(0x123456));
    }
}

} // namespace
