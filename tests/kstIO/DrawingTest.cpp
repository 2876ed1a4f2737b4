// A drawing's extents, placement, presentation copies and drawing in 2D and
// 3D, and how one drawing is assigned to another.
#include "kstIO/Drawing.h"

#include "tests/kstIO/DrawingFixtures.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/RecordingRenderer2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using namespace kst::drawingtest;

// COLORREF holds red in the low byte: kRed is 0x0000FF and kBlue 0xFF0000, the form in which
// SetColor is recorded below.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// The colour of the first pen the metafile creates; CLR_INVALID without one.
COLORREF FirstPenColor(HENHMETAFILE metafile)
{
    const auto bytes = MetafileBytes(metafile);
    // Walks the records of the metafile, each starting with a 4-byte type and a 4-byte size that
    // counts the whole record; the condition keeps both within the data.
    for (std::size_t at = 0; at + 8 <= bytes.size();)
    {
        DWORD type = 0;
        DWORD size = 0;
        std::memcpy(&type, &bytes[at], 4);
        std::memcpy(&size, &bytes[at + 4], 4);
        // A size below 8 cannot cover its own header, and 0 would keep the loop at the same place
        // for ever.
        if (size < 8)
            break;
        // EMR_CREATEPEN: type, size, index, style, width (a POINT), colour.
        // EMR_EXTCREATEPEN: type, size, index, four bitmap fields, style,
        // width, brush style, colour.
        const std::size_t colorAt = type == EMR_CREATEPEN ? 24 : type == EMR_EXTCREATEPEN ? 40 : 0;
        // The colour follows 8 + 4 + 4 + 8 = 24 bytes in a plain pen and 8 + 4 + 16 + 4 + 4 + 4 =
        // 40 in an extended one; other records leave 0 and are skipped.
        if (colorAt != 0 && at + colorAt + 4 <= bytes.size())
        {
            COLORREF color = 0;
            std::memcpy(&color, &bytes[at + colorAt], 4);
            return color;
        }
        at += size;
    }
    return CLR_INVALID;
}

IDrawing MakeDrawing()
{
    // The drawing takes over the released handle. Its limits are given rather than measured: x -10
    // to 10 and y -5 to 5, for a line that runs 100 by 50 in the metafile.
    return IDrawing(MakeLineMetafile().release(), 10, -10, 5, -5);
}

TEST(DrawingTest, ANewDrawingHasTheBaseAnswers)
{
    IDrawing drawing;
    EXPECT_TRUE(drawing.Get3DBounds().x.IsEmpty());
    EXPECT_TRUE(drawing.Get3DBounds().y.IsEmpty());
    EXPECT_TRUE(drawing.Get3DBounds().z.IsEmpty());
    EXPECT_EQ(drawing.GetMode(), 2);
    EXPECT_TRUE(drawing.IsCentred());
    EXPECT_EQ(drawing.GetPlacement(), CPoint3());
    EXPECT_EQ(drawing.GetMetafile(), nullptr);
    EXPECT_EQ(drawing.GetFadedMetafile(kRed, 0.5f), nullptr);
    EXPECT_EQ(drawing.Clone(), nullptr);
    EXPECT_FALSE(drawing.HasSourceFile());
    EXPECT_FALSE(drawing.LocateMissingSource());
    EXPECT_FALSE(drawing.KeepsFillColours());
    EXPECT_FALSE(drawing.HasCache());
    EXPECT_TRUE(drawing.GetCacheObject().IsSameGroup(drawing.GetCacheObject()));
    EXPECT_TRUE(drawing.GetSnapPoints().IsEmpty());
    // Two drawings alive at once return the same address, so the empty list is shared between them
    // and does not belong to one drawing.
    EXPECT_EQ(&drawing.GetSnapPoints(), &IDrawing().GetSnapPoints());

    // No layers.
    EXPECT_EQ(drawing.GetSourceLayers(), nullptr);
    EXPECT_EQ(drawing.GetLayers(), nullptr);
    EXPECT_EQ(drawing.GetLayerInfo("0"), nullptr);
    EXPECT_EQ(drawing.GetOrAddLayerInfo("0"), nullptr);
    EXPECT_EQ(drawing.GetLayerColor("0").GetValue(), 0xFF000000u);
    EXPECT_EQ(drawing.GetLayerReserved(), 0);
}

TEST(DrawingTest, ExtentsAndPlacement)
{
    IDrawing drawing;
    drawing.Set2DExtents(10, -10, 5, -5);
    EXPECT_EQ(drawing.Get3DBounds().z, CRange(1.0, 0.0));
    EXPECT_EQ(drawing.Get2DExtents().x, CRange(10, -10));
    EXPECT_EQ(drawing.Get2DExtents().y, CRange(5, -5));
    drawing.SetPlacement({100, 200, 3});
    drawing.SetInsertionPoint({-10, -5, 1});

    struct PlacedCase
    {
        bool centred;
        CRange x, y, z;
    };
    // The placement is (100, 200, 3). Centred, x spans 10 either side of 100, y 5 either side of
    // 200, and z 0 to 1 becomes 3 to 4. With the insertion point (-10, -5, 1) the shift is (110,
    // 205, 2): x becomes 100 to 120, y 200 to 210, z 2 to 3.
    const PlacedCase cases[] = {
        // Centred: the extents' centre goes to the placement; z only moves.
        {true, {110, 90}, {205, 195}, {4, 3}},
        // Otherwise the insertion point goes to the placement.
        {false, {120, 100}, {210, 200}, {3, 2}},
    };
    for (const PlacedCase& c : cases)
    {
        SCOPED_TRACE(c.centred ? "centred" : "at the insertion point");
        drawing.SetCentred(c.centred);
        EXPECT_EQ(drawing.GetPlacedExtents().x, c.x);
        EXPECT_EQ(drawing.GetPlacedExtents().y, c.y);
        const CRegion3 placed = drawing.GetPlacedExtents3d();
        EXPECT_EQ(placed.x, c.x);
        EXPECT_EQ(placed.y, c.y);
        EXPECT_EQ(placed.z, c.z);
    }
    drawing.Set3DBounds(1, 0, 2, 0, 3, 0);
    EXPECT_EQ(drawing.Get3DBounds().z, CRange(3, 0));
    EXPECT_TRUE(IDrawing().GetPlacedExtents().IsEmpty());
}

TEST(DrawingTest, TransformTurnsAboutTheCentreOrTheInsertionPoint)
{
    IDrawing drawing;
    drawing.Set2DExtents(30, 10, 20, 0);
    drawing.SetPlacement({100, 200, 0});
    // The angle is in degrees. The extents' centre (20, 10) does not show in the first result,
    // since the 3D form already has its centre at the origin.
    drawing.SetAngle(90);
    // The 3D form is centred on the origin: (1, 0) turns to (0, 1).
    CPoint3 p(1, 0, 0);
    p.Transform(drawing.GetTransform());
    EXPECT_NEAR(p.x, 100, 1e-9);
    EXPECT_NEAR(p.y, 201, 1e-9);

    // The insertion point (10, 0), at (-10, -10) from the centre (20, 10),
    // lands on the placement.
    drawing.SetCentred(false);
    drawing.SetInsertionPoint({10, 0, 0});
    CPoint3 insertion(-10, -10, 0);
    insertion.Transform(drawing.GetTransform());
    EXPECT_NEAR(insertion.x, 100, 1e-9);
    EXPECT_NEAR(insertion.y, 200, 1e-9);
}

TEST(DrawingTest, PresentationRecoloursWithTheColourOfTheMode)
{
    IDrawing drawing = MakeDrawing();
    HENHMETAFILE source = drawing.GetSourceMetafile();
    drawing.SetFirstColor(ColorRGBA(kRed));
    drawing.SetSecondColor(ColorRGBA(kBlue));
    EXPECT_EQ(drawing.GetPresentationMetafile(), source);

    // As drawn, the faded copies of the source are the recoloured ones.
    HENHMETAFILE red = drawing.GetFadedMetafile(kRed, 1.0f);
    // The top byte is ignored: this copy is the very one that the second colour, set without that
    // byte, gets below.
    HENHMETAFILE blue = drawing.GetFadedMetafile(0xFF000000 | kBlue, 1.0f);
    ASSERT_TRUE(IsLiveMetafile(blue));
    EXPECT_EQ(FirstPenColor(blue), kBlue);
    EXPECT_NE(red, blue);
    // Mode 1 takes the first colour, mode 2 none, and the values tried here, 0 and 7, the second.
    for (int mode : {0, 7})
    {
        drawing.SetMode(mode);
        EXPECT_EQ(drawing.GetPresentationMetafile(), blue) << mode;
    }
    drawing.SetMode(1);
    EXPECT_EQ(drawing.GetPresentationMetafile(), red);
    EXPECT_EQ(drawing.GetMetafile(), red);
    // Made once each.
    EXPECT_EQ(drawing.GetVariantCount(), 2u);
}

TEST(DrawingTest, AColourChangeDropsOnlyTheCopiesOfTheOldColours)
{
    IDrawing drawing = MakeDrawing();
    drawing.SetFirstColor(ColorRGBA(kRed));
    drawing.SetSecondColor(ColorRGBA(kBlue));
    drawing.SetMode(1);
    // Mode 1 makes the red copy and mode 0 the blue one; with the half-faded green copy that is
    // three.
    ASSERT_NE(drawing.GetPresentationMetafile(), nullptr);
    drawing.SetMode(0);
    ASSERT_NE(drawing.GetPresentationMetafile(), nullptr);
    drawing.SetMode(2);
    HENHMETAFILE green = drawing.GetFadedMetafile(kGreen, 0.5f);
    ASSERT_EQ(drawing.GetVariantCount(), 3u);

    // The same colour with another alpha byte is no change.
    drawing.SetFirstColor(ColorRGBA(0x80000000 | kRed));
    EXPECT_EQ(drawing.GetVariantCount(), 3u);
    EXPECT_EQ(drawing.GetFirstColor().GetValue(), kRed);

    drawing.SetFirstColor(ColorRGBA(RGB(255, 255, 0)));
    // Changing the first colour drops the blue copy as well as the red one, so of three the green
    // one is left, still under the same handle.
    EXPECT_EQ(drawing.GetVariantCount(), 1u);
    EXPECT_EQ(drawing.GetFadedMetafile(kGreen, 0.5f), green);
    ASSERT_NE(drawing.GetCacheObject()->GetColorOverride(), nullptr);
}

TEST(DrawingTest, RenderDrawsThePictureAtThePlacedExtents)
{
    IDrawing drawing = MakeDrawing();
    drawing.SetPlacement({100, 200, 0});
    drawing.SetAngle(30);
    CMatrix shift;
    shift.SetIdentity();
    // Elements 12 and 13 are the x and y shift. The placed box, x 90 to 110 and y 195 to 205,
    // moves by (10, 5) to x 100 to 120 and y 200 to 210, with its centre at (110, 205).
    shift[12] = 10;
    shift[13] = 5;

    RecordingRenderer2D renderer;
    drawing.Render(renderer, kRed, 0.0, shift);
    const std::vector<std::string> expected = {
        "IsPrinting()", "DrawMetafile(" + CallLine::PointerText(drawing.GetSourceMetafile()) +
                            ", (110 205), 30, {x 100..120, y 200..210})"};
    EXPECT_EQ(renderer.calls, expected);

    renderer.Clear();
    drawing.Render(renderer, kRed, 0.5, shift);
    ASSERT_EQ(renderer.calls.size(), 2u);
    // Searching backwards from position 0 tests for a prefix, so the unchanged arguments are not
    // compared again. The faded copy is kept, so asking for it afterwards gives the same handle.
    EXPECT_EQ(renderer.calls[1].rfind(
                  "DrawMetafile(" + CallLine::PointerText(drawing.GetFadedMetafile(kRed, 0.5f)), 0),
              0u);

    renderer.Clear();
    IDrawing().Render(renderer, kRed, 0.0, shift);
    EXPECT_TRUE(renderer.calls.empty());
}

TEST(DrawingTest, RenderToAPrinterDrawsABlackCopyAndDeletesIt)
{
    // A copy is made for every page and must not outlive it.
    struct PrintingRenderer : RecordingRenderer2D
    {
        void DrawMetafile(HENHMETAFILE metafile, const CPoint2& origin, double angle,
                          const CRegion2& rect) override
        {
            drawn = metafile;
            // The colour has to be read during the call, since the copy is gone once Render
            // returns.
            colorWhenDrawn = FirstPenColor(metafile);
            RecordingRenderer2D::DrawMetafile(metafile, origin, angle, rect);
        }
        HENHMETAFILE drawn = nullptr;
        COLORREF colorWhenDrawn = CLR_INVALID;
    };
    IDrawing drawing = MakeDrawing();
    PrintingRenderer printer;
    printer.printing = true;
    CMatrix identity;
    identity.SetIdentity();
    drawing.Render(printer, kRed, 0.0, identity);
    ASSERT_NE(printer.drawn, nullptr);
    EXPECT_NE(printer.drawn, drawing.GetSourceMetafile());
    EXPECT_EQ(printer.colorWhenDrawn, RGB(0, 0, 0));
    // The deleted handle is used just to ask whether it still names a metafile; the source must
    // not be deleted with the copy.
    EXPECT_FALSE(IsLiveMetafile(printer.drawn));
    EXPECT_TRUE(IsLiveMetafile(drawing.GetSourceMetafile()));
}

TEST(DrawingTest, Draw2DOutlinesThePlacedExtentsInTheColour)
{
    IDrawing drawing = MakeDrawing();
    drawing.SetPlacement({100, 200, 0});
    RecordingRenderer2D renderer;
    renderer.textColor = kGreen;
    drawing.Draw2D(renderer, kBlue);
    // The outline runs around the placed box, x 90 to 110 and y 195 to 205, and the text colour is
    // put back afterwards.
    const std::vector<std::string> expected = {
        "SetColor(0xFF0000)",
        "DrawPolygon([(90 205), (110 205), (110 195), (90 195)], 4, true, -1)",
        "SetColor(0x00FF00)",
    };
    EXPECT_EQ(renderer.calls, expected);
}

TEST(DrawingTest, Render3DBuildsTheCacheOnceAndReplaysItPlaced)
{
    IDrawing drawing = MakeDrawing();
    RecordingRenderer renderer;
    drawing.Render3D(&renderer);
    EXPECT_TRUE(drawing.HasCache());
    // The placement is multiplied in between a push and a pop, so the renderer's matrix is
    // unchanged for what is drawn next.
    const auto names = renderer.CallNames();
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names.front(), "PushMatrix");
    EXPECT_EQ(names[1], "MultMatrix");
    EXPECT_EQ(names.back(), "PopMatrix");

    const auto commands = drawing.GetCacheObject()->GetCommands().GetCount();
    drawing.Render3D(&renderer);
    // An equal count shows that the second render replays the recorded commands instead of adding
    // to them.
    EXPECT_EQ(drawing.GetCacheObject()->GetCommands().GetCount(), commands);

    IDrawing empty;
    empty.Render3D(&renderer);
    EXPECT_FALSE(empty.HasCache());
}

TEST(DrawingTest, AssignmentCopiesThePictureAndSharesTheCache)
{
    IDrawing source = MakeDrawing();
    source.SetPlacement({1, 2, 3});
    source.SetAngle(15);
    source.SetMode(1);
    source.SetFirstColor(ColorRGBA(kRed));
    source.SetSecondColor(ColorRGBA(kBlue));
    source.SetCentred(false);
    source.SetInsertionPoint({4, 5, 6});
    source.SetSourcePath(CFilePath("C:/plans/desk.emf"));

    IDrawing copy;
    copy = source;
    // Each drawing frees its own metafile, so the copy needs a separate handle with equal bytes; a
    // shared handle would be deleted twice.
    EXPECT_NE(copy.GetSourceMetafile(), source.GetSourceMetafile());
    EXPECT_EQ(MetafileBytes(copy.GetSourceMetafile()), MetafileBytes(source.GetSourceMetafile()));
    EXPECT_TRUE(copy.GetCacheObject().IsSameGroup(source.GetCacheObject()));
    EXPECT_EQ(copy.Get3DBounds(), source.Get3DBounds());
    EXPECT_EQ(copy.GetPlacement(), source.GetPlacement());
    EXPECT_EQ(copy.GetAngle(), 15);
    EXPECT_EQ(copy.GetMode(), 1);
    EXPECT_EQ(copy.GetFirstColor(), source.GetFirstColor());
    EXPECT_EQ(copy.GetSecondColor(), source.GetSecondColor());
    EXPECT_FALSE(copy.IsCentred());
    EXPECT_EQ(copy.GetInsertionPoint(), CPoint3(4, 5, 6));
    EXPECT_STREQ(copy.GetSourcePath().GetFullPath().GetString(), "C:/plans/desk.emf");

    HENHMETAFILE held = source.GetSourceMetafile();
    IDrawing& self = source;
    // Assigning to itself must not free the metafile before it is copied, or the picture would be
    // lost.
    source = self;
    EXPECT_EQ(source.GetSourceMetafile(), held);
    EXPECT_TRUE(IsLiveMetafile(held));
    EXPECT_EQ(source.Get2DExtents().x, CRange(10, -10));
}

TEST(DrawingTest, InvalidateCacheDropsPictureCopiesFormAndBounds)
{
    IDrawing drawing = MakeDrawing();
    drawing.SetMode(1);
    ASSERT_NE(drawing.GetPresentationMetafile(), nullptr);
    RecordingRenderer renderer;
    drawing.Render3D(&renderer);
    // Kept to show at the end that the drawing gets a different cache object. Assigned drawings
    // share one, so clearing it in place would also empty theirs.
    const RCXCacheObject before = drawing.GetCacheObject();
    HENHMETAFILE picture = drawing.GetSourceMetafile();

    drawing.InvalidateCache();
    EXPECT_EQ(drawing.GetSourceMetafile(), nullptr);
    EXPECT_FALSE(IsLiveMetafile(picture));
    EXPECT_EQ(drawing.GetVariantCount(), 0u);
    EXPECT_TRUE(drawing.Get3DBounds().x.IsEmpty());
    EXPECT_FALSE(drawing.HasCache());
    EXPECT_FALSE(drawing.GetCacheObject().IsSameGroup(before));
}

} // namespace
