// The GDI renderer's text operations, drawn into a DIB section and, where the
// calls themselves matter, recorded into an enhanced metafile. Sizes are
// compared with what GDI measures for the same font.

#include "framework/Handles.h"
#include "render2d/GDI2DRenderer.h"
#include "tests/support/DibCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

// These tests drive the renderer's text calls and compare the result with plain GDI. The fixture
// binds one renderer to one DIB canvas, fixes the viewport, world window, font and modes, and
// opens a frame; each test then draws and reads pixels or DC state back from the same DC. Expected
// sizes come from GDI measuring the font the renderer selected, so they hold whatever size that
// font turns out to have. Where the single calls matter, a second renderer draws into an enhanced
// metafile, whose records are then walked in order.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

CRegion2 Box(double minX, double maxX, double minY, double maxY)
{
    // CRange is filled with the larger value first, so Box(0, 200, 0, 100) has x.largest 200 and
    // x.smallest 0. Callers can keep the usual minimum-first order.
    return CRegion2{CRange{maxX, minX}, CRange{maxY, minY}};
}

// Reads the font from the DC, not from the renderer, so a test can see what GDI would really draw
// with. Compare GetFont, which asks the renderer for its own idea of the font.
LOGFONTA SelectedFont(HDC dc)
{
    LOGFONTA font{};
    ::GetObjectA(::GetCurrentObject(dc, OBJ_FONT), sizeof(font), &font);
    return font;
}

// World x 0..200 and y 0..100 on a 400 x 200 canvas: 2 pixels a unit, y up;
// black 12-point Arial, transparent background.
class GDI2DTextTest : public ::testing::Test
{
protected:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 200;

    void SetUp() override
    {
        // Nothing below makes sense without a DC, so a failure here ends the test before its body
        // runs. The viewport and world window are set before BeginFrame, and the font and modes
        // after it.
        ASSERT_TRUE(renderer.SetupGraphics(nullptr, &canvas.dc));
        renderer.SetViewport(0, 0, kWidth, kHeight);
        renderer.SetWorldWindow(Box(0, 200, 0, 100));
        renderer.BeginFrame({});
        LOGFONTA unused{};
        renderer.SetFontByName(unused, "Arial", 12, FW_NORMAL);
        renderer.SetTextColor(kBlack);
        renderer.SetBkMode(TRANSPARENT);
    }
    void TearDown() override
    {
        // CenteredTextHasATranslucentBackgroundOnScreenOnly ends its frame itself, so the frame is
        // ended here only while the renderer still reports a target DC.
        if (renderer.GetTargetDC())
            renderer.EndFrame({});
    }

    // Turns world units into pixels with y flipped: world (100, 50) becomes (200, 200 - 100) =
    // (200, 100). It repeats the mapping set in SetUp by hand, so it must change together with the
    // viewport or world window.
    static CPoint Device(double x, double y)
    {
        return {static_cast<int>(std::lround(x * 2)),
                static_cast<int>(std::lround(kHeight - y * 2))};
    }
    // The inverse of Device for whole pixels: (2, 100) becomes world (1, 50). Dividing by 2.0
    // keeps the half units of odd pixels.
    static CPoint2 World(POINT p) { return {p.x / 2.0, (kHeight - p.y) / 2.0}; }

    // What GDI gives for the text in the selected font.
    CSize Extent(const char* text) const
    {
        // The result is in pixels and depends on the font selected at the time of the call, so
        // tests take it before they change the font. This GDI call does not break lines, so it is
        // only used for single-line text.
        SIZE size{};
        ::GetTextExtentPoint32A(canvas.dc, text, static_cast<int>(std::strlen(text)), &size);
        return size;
    }

    // Declared before the renderer, so it is destroyed after it: the DC outlives the object that
    // draws into it.
    kst::testdoc::DibCanvas canvas{kWidth, kHeight};
    X2DGDIRenderer renderer;
};

TEST_F(GDI2DTextTest, MeasuresLikeGdiForEveryStringType)
{
    const CSize extent = Extent("Kestrin");
    // Without this, a font that measures nothing would let the comparisons below pass as 0 equal
    // to 0.
    ASSERT_GT(extent.cx, 0);
    const CString narrow("Kestrin");
    const CStringW wide(L"Kestrin");
    // Wraps the four overloads, narrow and wide, string object and plain pointer, in one
    // signature, so that the same checks run on each.
    const std::function<CRegion2(UINT)> measures[] = {
        [&](UINT format) { return renderer.MeasureText(narrow, format); },
        [&](UINT format) { return renderer.MeasureText("Kestrin", format); },
        [&](UINT format) { return renderer.MeasureText(wide, format); },
        [&](UINT format) { return renderer.MeasureText(L"Kestrin", format); },
    };
    for (const auto& measure : measures)
    {
        // Alignment flags do not change the size.
        for (UINT format : {0u, static_cast<UINT>(DT_CENTER | DT_VCENTER | DT_SINGLELINE)})
        {
            const CRegion2 r = measure(format);
            // Extent counts pixels and MeasureText world units, at 2 pixels a unit: a width of 40
            // pixels must come back as 20.
            EXPECT_DOUBLE_EQ(extent.cx / 2.0, r.x.largest - r.x.smallest);
            EXPECT_DOUBLE_EQ(extent.cy / 2.0, r.y.largest - r.y.smallest);
        }
    }

    // Two lines are twice as high.
    const CRegion2 lines = renderer.MeasureText("Kestrin\nKestrin", 0);
    // Two lines are 2 x cy pixels, which at 2 pixels a unit is exactly cy world units; hence no
    // division here.
    EXPECT_DOUBLE_EQ(extent.cy, lines.y.largest - lines.y.smallest);

    // An empty text leaves the extent alone; by value it is all zero.
    CRegion2 kept = Box(1, 2, 3, 4);
    // Four different start values make a write to any one bound show up. This overload takes the
    // region by reference, while the one returning a region has no earlier value to keep and gives
    // zeros.
    renderer.MeasureText("", kept, 0);
    EXPECT_EQ(Box(1, 2, 3, 4), kept);
    renderer.MeasureText(CStringW(), kept, 0);
    EXPECT_EQ(Box(1, 2, 3, 4), kept);
    EXPECT_EQ(Box(0, 0, 0, 0), renderer.MeasureText(L"", 0));
}

// GDI's own DrawText heeds DT_VCENTER and DT_BOTTOM only together with DT_SINGLELINE. For text of
// several lines the renderer has to work out the starting height itself, which is what the cases
// check.
TEST_F(GDI2DTextTest, SeveralLinesCentreAndSinkInTheirRectangle)
{
    // A capital and a letter with a descender, so the ink uses much of the cell above and below
    // the baseline.
    const CSize line = Extent("Wg");
    // 80 pixels high: room for two lines and more.
    const CRegion2 rect = Box(20, 120, 20, 60);
    // World y 60 is the upper edge, so it gives the top: the rectangle is (40, 80) to (240, 160)
    // in pixels.
    const CRect device(Device(20, 60), Device(120, 20));
    struct Case
    {
        UINT format;
        int expectedTop;
    };
    // The block is two cells high. Centred, it starts one cell above the middle, at 120 - cy; at
    // the bottom it starts two cells above the edge, at 160 - 2 x cy; at the top it starts at 80.
    const Case cases[] = {
        {DT_VCENTER, (device.top + device.bottom) / 2 - line.cy},
        {DT_BOTTOM, device.bottom - 2 * line.cy},
        {DT_TOP, device.top},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        // InkBox sees the whole canvas, so what the previous case drew has to go first.
        canvas.Clear(kWhite);
        renderer.DrawTextInRect("Wg\nWg", rect, c.format, TRANSPARENT);
        const CRect ink = canvas.InkBox(kWhite);
        ASSERT_FALSE(ink.IsRectEmpty());
        // The ink lies within the two line cells that start at the top.
        EXPECT_GE(ink.top, c.expectedTop);
        EXPECT_LE(ink.bottom, c.expectedTop + 2 * line.cy);
        // More than one cell of ink proves that both lines were drawn and not on top of each
        // other.
        EXPECT_GT(ink.Height(), line.cy);
    }
}

// Aligning several lines involves the clip region, background mode and text alignment of the DC.
// The test checks that all three read the same after the call, both with and without a clip region
// set beforehand.
TEST_F(GDI2DTextTest, EmulatedAlignmentPutsTheClipBack)
{
    CDC& dc = canvas.dc;
    // None before: none after.
    renderer.DrawTextInRect("A\nB", Box(20, 120, 20, 60), DT_VCENTER, TRANSPARENT);
    CRgn after;
    // GetClipRgn copies into a region that must already exist, so an empty one is made first. It
    // returns 0 when the DC has no clip region and 1 when it has one.
    after.CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(0, ::GetClipRgn(dc, after));

    // Larger than the text rectangle on every side, so a clip left behind from the text would
    // differ from this one.
    renderer.SetClipRect(Box(10, 150, 10, 90));
    CRgn before;
    before.CreateRectRgn(0, 0, 0, 0);
    ASSERT_EQ(1, ::GetClipRgn(dc, before));
    // The mode is TRANSPARENT from SetUp and the next call draws with OPAQUE, so a mode that is
    // not put back is noticed.
    const int mode = ::GetBkMode(dc);
    renderer.DrawTextInRect("A\nB", Box(20, 120, 20, 60), DT_BOTTOM, OPAQUE);
    ASSERT_EQ(1, ::GetClipRgn(dc, after));
    EXPECT_TRUE(after.EqualRgn(&before));
    EXPECT_EQ(mode, ::GetBkMode(dc));
    EXPECT_EQ(static_cast<UINT>(TA_LEFT | TA_TOP), ::GetTextAlign(dc));
}

TEST_F(GDI2DTextTest, TextInRectIsClippedToTheRectangle)
{
    // A long text in a narrow box, bottom-aligned: nothing leaves the box.
    const CRegion2 rect = Box(20, 40, 20, 60);
    // Only 40 pixels wide and 80 high, from (40, 80) to (80, 160), for a text of five lines whose
    // first holds two words.
    const CRect device(Device(20, 60), Device(40, 20));
    renderer.DrawTextInRect("Kestrin Kestrin\nKestrin\nKestrin\nKestrin\nKestrin", rect, DT_BOTTOM,
                            TRANSPARENT);
    // Shows that something was drawn at all; otherwise the check for a clean outside would also
    // pass on an empty canvas.
    EXPECT_GT(canvas.CountOther(kWhite, device), 0);
    EXPECT_EQ(0, canvas.CountOther(kWhite, device, false));
}

TEST_F(GDI2DTextTest, LabelBoxesStayInsideTheView)
{
    const CSize extent = Extent("Label");
    // The box is built from rounded half sizes plus a margin of one pixel on each side. A text of
    // 30 x 16 pixels gives hw 15 and hh 8, so a box of 32 x 18, and an anchor at (200, 100) puts
    // its corner at (184, 91).
    const int hw = RoundToPixel(extent.cx * 0.5);
    const int hh = RoundToPixel(extent.cy * 0.5);
    struct Case
    {
        CPoint anchor; // device
        // When true, the box stays centred on the anchor even if it crosses the edge, and the
        // anchor is not changed. When false, the box is pushed inside and the anchor follows to
        // its new centre.
        bool keep;
        CPoint boxTopLeft;
    };
    const Case cases[] = {
        // 2 pixels from the left edge: moved 5 pixels inside.
        {{2, 100}, false, {5, 100 - hh - 1}},
        {{2, 100}, true, {2 - hw - 1, 100 - hh - 1}},
        // Past the bottom-right corner: moved to 5 pixels inside both edges.
        {{kWidth - 2, kHeight - 2}, false, {kWidth - 5 - (2 * hw + 2), kHeight - 5 - (2 * hh + 2)}},
        // Well inside: where it was.
        {{200, 100}, false, {200 - hw - 1, 100 - hh - 1}},
    };
    for (const Case& c : cases)
    {
        // Gives each case its own number in a failure message: 2100, 2101, 398198 and 200100.
        SCOPED_TRACE(c.anchor.x * 1000 + c.anchor.y + c.keep);
        const CPoint2 start = World(c.anchor);
        // DrawLabelBox may write to its anchor argument, so the starting point is kept apart for
        // the comparison.
        CPoint2 anchor = start;
        const CRect box = renderer.DrawLabelBox("Label", anchor, c.keep);
        EXPECT_EQ(c.boxTopLeft, box.TopLeft());
        EXPECT_EQ(CSize(2 * hw + 2, 2 * hh + 2), box.Size());
        if (c.keep)
        {
            EXPECT_EQ(start, anchor);
        }
        else
        {
            // Box width and height are even (2 x hw + 2), so the halving is exact and the centre
            // falls on a whole pixel. For the case that needs no move this is the original anchor
            // again.
            const CPoint2 center = World(
                {(box.right - box.left) / 2 + box.left, (box.bottom - box.top) / 2 + box.top});
            EXPECT_NEAR(center.x, anchor.x, 1e-9);
            EXPECT_NEAR(center.y, anchor.y, 1e-9);
        }
    }
}

TEST_F(GDI2DTextTest, LabelBoxBackgroundAndFrameOnlyWhenOpaque)
{
    // Frame and background get different colours, neither used by the text, so each can be counted
    // alone.
    renderer.SetPenColor(kRed);
    renderer.SetBkColor(kGreen);

    CPoint2 anchor{100, 50};
    const CRect transparent = renderer.DrawLabelBox("Label", anchor, true);
    EXPECT_EQ(0, canvas.Count(kGreen, CRect(0, 0, kWidth, kHeight)));
    EXPECT_EQ(0, canvas.Count(kRed, CRect(0, 0, kWidth, kHeight)));
    const CRect ink = canvas.InkBox(kWhite);
    EXPECT_FALSE(ink.IsRectEmpty());
    EXPECT_GE(ink.left, transparent.left);
    // The frame line runs on the coordinates right and bottom themselves, while InkBox returns
    // edges one past the last pixel; hence the extra 1.
    EXPECT_LE(ink.right, transparent.right + 1);
    EXPECT_GE(ink.top, transparent.top);
    EXPECT_LE(ink.bottom, transparent.bottom + 1);

    canvas.Clear(kWhite);
    renderer.SetBkMode(OPAQUE);
    const CRect opaque = renderer.DrawLabelBox("Label", anchor, true);
    EXPECT_EQ(kRed, canvas.At(opaque.TopLeft()));
    // Two pixels away from the corner, on the right edge, and below the same on the bottom edge:
    // the frame is checked on the sides as well as at the corner.
    EXPECT_EQ(kRed, canvas.At(opaque.right, opaque.top + 2));
    EXPECT_EQ(kRed, canvas.At(opaque.left + 2, opaque.bottom));
    // The first pixel inside the frame on both axes, where the background must already show.
    EXPECT_EQ(kGreen, canvas.At(opaque.left + 1, opaque.top + 1));
    EXPECT_EQ(
        0, canvas.CountOther(
               kWhite, CRect(opaque.left, opaque.top, opaque.right + 1, opaque.bottom + 1), false));
}

TEST_F(GDI2DTextTest, RotatedTextTurnsInWholeDegreesAndStaysTurned)
{
    const UINT align = ::GetTextAlign(canvas.dc);
    renderer.DrawRotatedText("Kestrin", {100, 50}, 12.7, TA_BASELINE | TA_CENTER);
    // GDI counts escapement in tenths of a degree: 12.7 is brought to 12 whole degrees and stored
    // as 120.
    EXPECT_EQ(120, SelectedFont(canvas.dc).lfEscapement);
    EXPECT_EQ(120, SelectedFont(canvas.dc).lfOrientation);
    EXPECT_EQ(align, ::GetTextAlign(canvas.dc));

    renderer.DrawRotatedText("Kestrin", {100, 50}, -0.9999999999, TA_LEFT);
    // The value just short of -1 becomes -1 degree, so -10. Plain truncation toward zero would
    // give 0.
    EXPECT_EQ(-10, SelectedFont(canvas.dc).lfEscapement);

    // Upright text runs up the screen: its ink is taller than it is wide.
    canvas.Clear(kWhite);
    // The baseline starts at pixel (200, 160) and climbs, so apart from one pixel of slack no ink
    // may lie below that point.
    renderer.DrawRotatedText("Kestrin", {100, 20}, 90, TA_LEFT | TA_BASELINE);
    const CRect ink = canvas.InkBox(kWhite);
    EXPECT_GT(ink.Height(), ink.Width());
    EXPECT_LE(ink.bottom, Device(100, 20).y + 1);
    // Later text keeps the angle.
    LOGFONTA font{};
    // The angle is part of the renderer's font and not only of the DC: 90 degrees read back as
    // 900.
    renderer.GetFont(font);
    EXPECT_EQ(900, font.lfEscapement);
}

TEST_F(GDI2DTextTest, ScaledTextFollowsTheZoomAndTurnsAboutTheRectangle)
{
    LOGFONTA before{};
    renderer.GetFont(before);
    const CRegion2 rect = Box(60, 140, 40, 60);

    renderer.DrawScaledText("Kestrin", rect, 10.0, 0.0);
    const CRect ink = canvas.InkBox(kWhite);

    // The same text drawn by GDI with the height the rule gives: 10 world
    // units are 20 pixels, taken as points of the screen.
    kst::testdoc::DibCanvas reference(kWidth, kHeight);
    CClientDC screen(nullptr);
    LOGFONTA scaled = before;
    // On a screen of 96 dots per inch this is -27, from 20 x 96 / 72 = 26.7 rounded. The negative
    // sign asks GDI for the character height, not the cell height.
    scaled.lfHeight = -::MulDiv(20, screen.GetDeviceCaps(LOGPIXELSY), 72);
    CFont font;
    font.CreateFontIndirect(&scaled);
    {
        const kst::GdiSelection scaledFont(reference.dc.m_hDC, reference.dc.m_hAttribDC, font);
        reference.dc.SetBkMode(TRANSPARENT);
        CRect box(Device(60, 60), Device(140, 40));
        // Word breaking, tabs and prefix handling all affect where glyphs land, so the flags
        // belong to the expected result: the ink boxes are compared to the pixel.
        reference.dc.DrawText("Kestrin", -1, &box,
                              DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL);
        EXPECT_EQ(reference.InkBox(kWhite), ink);
    }

    // The font is the renderer's own again.
    LOGFONTA after{};
    renderer.GetFont(after);
    // Compares every byte, including those after the end of the face name. Both structures start
    // zeroed so that unwritten bytes match.
    EXPECT_EQ(0, std::memcmp(&before, &after, sizeof(before)));
    EXPECT_EQ(before.lfHeight, SelectedFont(canvas.dc).lfHeight);
    EXPECT_EQ(GM_COMPATIBLE, ::GetGraphicsMode(canvas.dc));

    // A quarter turn about the rectangle's centre stands the line up.
    canvas.Clear(kWhite);
    renderer.DrawScaledText("Kestrin", rect, 10.0, 90.0);
    const CRect turned = canvas.InkBox(kWhite);
    // Width and height change places under a quarter turn. Two pixels are allowed because glyphs
    // are rasterised differently when turned.
    EXPECT_NEAR(ink.Width(), turned.Height(), 2);
    EXPECT_NEAR(ink.Height(), turned.Width(), 2);
}

TEST_F(GDI2DTextTest, CenteredTextHasATranslucentBackgroundOnScreenOnly)
{
    const CSize extent = Extent("Kestrin");
    const CPoint center = Device(100, 50);
    renderer.DrawCenteredText("Kestrin", {100, 50}, DT_SINGLELINE | DT_CENTER | DT_VCENTER, kBlue);
    // 0.6 blue over white: each channel (int)(c x 0.6 + 255 x (1 - 0.6)), with
    // 0.6 as the single-precision value the renderer passes.
    const double opacity = 0.6f;
    const auto mix = [&](int c) { return static_cast<int>(c * opacity + 255 * (1 - opacity)); };
    // Works out to RGB(101, 101, 255). The single-precision 0.6 is slightly above 0.6, so 255 x (1
    // - 0.6) falls just under 102 and is cut to 101; with a double 0.6 it would be 102.
    const COLORREF tint = RGB(mix(0), mix(0), mix(255));
    const CRect box(center.x - extent.cx / 2, center.y - extent.cy / 2, center.x + extent.cx / 2,
                    center.y + extent.cy / 2);
    EXPECT_EQ(tint, canvas.At(box.left + 1, box.top + 1));
    // Three pixels left of the text the canvas must be untouched, so the background is no wider
    // than the text needs.
    EXPECT_EQ(kWhite, canvas.At(box.left - 3, box.top));
    EXPECT_GT(canvas.Count(kBlack, box), 0);
    EXPECT_EQ(TRANSPARENT, ::GetBkMode(canvas.dc));

    // While printing the text stands on what is there.
    renderer.EndFrame({});
    canvas.Clear(kWhite);
    // A second CDC on the same handle, marked as printing. The output still lands in the canvas,
    // where its pixels can be counted.
    CDC printer = CDC::FromHandle(canvas.dc);
    printer.m_bPrinting = TRUE;
    X2DGDIRenderer printing;
    (void)printing.SetupGraphics(nullptr, &printer);
    printing.SetViewport(0, 0, kWidth, kHeight);
    printing.SetWorldWindow(Box(0, 200, 0, 100));
    printing.BeginFrame({});
    printing.DrawCenteredText("Kestrin", {100, 50}, DT_SINGLELINE | DT_CENTER | DT_VCENTER, kBlue);
    printing.EndFrame({});
    EXPECT_EQ(0, canvas.Count(tint, CRect(0, 0, kWidth, kHeight)));
    EXPECT_GT(canvas.CountOther(kWhite, CRect(0, 0, kWidth, kHeight)), 0);
}

// The text calls of a recording, with their reference points and the text
// colour in force.
struct TextCall
{
    CPoint at;
    COLORREF color;
};

// Lets the given function draw through a fresh renderer into an enhanced metafile and returns its
// text records in drawing order. The renderer lives in an inner block, so it is gone before the
// metafile is closed.
std::vector<TextCall> RecordTextCalls(const std::function<void(X2DGDIRenderer&)>& draw)
{
    CMetaFileDC recorder;
    recorder.CreateEnhanced(nullptr, nullptr, nullptr, nullptr);
    {
        X2DGDIRenderer renderer;
        (void)renderer.SetupGraphics(nullptr, &recorder);
        renderer.SetViewport(0, 0, 400, 200);
        renderer.SetWorldWindow(Box(0, 200, 0, 100));
        renderer.SetMemDC(&recorder);
        renderer.BeginFrame({});
        draw(renderer);
        renderer.EndFrame({});
    }
    const kst::UniqueEnhMetaFile metafile(recorder.CloseEnhanced());
    struct State
    {
        // Black, the text colour a DC starts with, in case text comes before any colour record.
        COLORREF color = 0;
        std::vector<TextCall> calls;
    } state;
    ::EnumEnhMetaFile(
        nullptr, metafile.get(),
        [](HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) -> int
        {
            // The callback is a plain function pointer and cannot capture, so the state travels
            // through the LPARAM.
            auto& s = *reinterpret_cast<State*>(data);
            // A text record does not carry its colour, so the latest colour record is remembered
            // for the texts that follow.
            if (record->iType == EMR_SETTEXTCOLOR)
                s.color = reinterpret_cast<const EMRSETTEXTCOLOR*>(record)->crColor;
            if (record->iType == EMR_EXTTEXTOUTW || record->iType == EMR_EXTTEXTOUTA)
            {
                // The ANSI and wide text records share one layout, so a single cast serves both.
                const auto* text = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
                s.calls.push_back(
                    {{text->emrtext.ptlReference.x, text->emrtext.ptlReference.y}, s.color});
            }
            // Returning 0 would stop the enumeration at this record.
            return 1;
        },
        &state, nullptr);
    return state.calls;
}

TEST(GDI2DOutlinedTextTest, HaloIsTheTextInTheBackgroundColourAroundIt)
{
    const CPoint p(200, 100); // world (100, 50)
    const auto calls = RecordTextCalls(
        [](X2DGDIRenderer& r)
        {
            r.SetTextColor(kBlack);
            r.SetBkColor(kGreen);
            r.DrawOutlinedText("Kestrin", {100, 50}, 1);
        });
    // An assertion and not an expectation, because the lines below index up to calls[3].
    ASSERT_EQ(4u, calls.size());
    // A halo of 1 covers offsets 0 and 1 in both directions, which is 2 x 2 positions. The fourth,
    // (0, 0), is the text itself and comes last, so that it lies over the halo.
    const CPoint halo[] = {p + CSize(1, 1), p + CSize(1, 0), p + CSize(0, 1)};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(halo[i], calls[i].at);
        EXPECT_EQ(kGreen, calls[i].color);
    }
    EXPECT_EQ(p, calls[3].at);
    EXPECT_EQ(kBlack, calls[3].color);

    const auto plain = RecordTextCalls(
        [](X2DGDIRenderer& r) {
            r.DrawOutlinedText(L"Kestrin", {100, 50}, 0);
        });
    ASSERT_EQ(1u, plain.size());
    EXPECT_EQ(p, plain[0].at);

    // A halo of 2 covers offsets -1 to 2 in both directions.
    const auto wide = RecordTextCalls(
        [](X2DGDIRenderer& r) {
            r.DrawOutlinedText("Kestrin", {100, 50}, 2);
        });
    // Four offsets each way make 16 positions: 15 for the halo and one for the text.
    EXPECT_EQ(16u, wide.size());
}

TEST_F(GDI2DTextTest, OutlinedTextLeavesModesAsTheyWere)
{
    renderer.SetBkMode(OPAQUE);
    renderer.SetBkColor(kGreen);
    renderer.SetTextColor(kBlue);
    renderer.DrawOutlinedText("Kestrin", {100, 50}, 2);
    EXPECT_EQ(OPAQUE, ::GetBkMode(canvas.dc));
    EXPECT_EQ(kBlue, ::GetTextColor(canvas.dc));
    EXPECT_EQ(static_cast<UINT>(TA_LEFT | TA_TOP), ::GetTextAlign(canvas.dc));
    // Both colours show, bottom-centred on the point.
    EXPECT_GT(canvas.Count(kGreen, CRect(0, 0, kWidth, kHeight)), 0);
    EXPECT_GT(canvas.Count(kBlue, CRect(0, 0, kWidth, kHeight)), 0);
    const CRect ink = canvas.InkBox(kWhite);
    // The text ends at pixel row 100 and the halo reaches at most 2 pixels further down.
    EXPECT_LE(ink.bottom, Device(100, 50).y + 2);
    // The offsets -1 to 2 are not symmetrical and glyphs have side bearings, so the middle of the
    // ink may miss the point slightly.
    EXPECT_NEAR((ink.left + ink.right) / 2.0, Device(100, 50).x, 3);
}

TEST(GDI2DCenteredTextTest, RecordingsGetNoBlendedBackground)
{
    CMetaFileDC recorder;
    recorder.CreateEnhanced(nullptr, nullptr, nullptr, nullptr);
    {
        X2DGDIRenderer renderer;
        (void)renderer.SetupGraphics(nullptr, &recorder);
        renderer.SetViewport(0, 0, 400, 200);
        renderer.SetWorldWindow(Box(0, 200, 0, 100));
        renderer.SetMemDC(&recorder);
        renderer.BeginFrame({});
        renderer.DrawCenteredText("Kestrin", {100, 50}, DT_SINGLELINE, kBlue);
        renderer.EndFrame({});
    }
    const kst::UniqueEnhMetaFile metafile(recorder.CloseEnhanced());
    int blits = 0;
    int texts = 0;
    // Bundles both counters, since the callback receives a single LPARAM.
    struct Counts
    {
        int* blits;
        int* texts;
    } counts{&blits, &texts};
    ::EnumEnhMetaFile(
        nullptr, metafile.get(),
        [](HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) -> int
        {
            auto& c = *reinterpret_cast<Counts*>(data);
            if (record->iType == EMR_BITBLT || record->iType == EMR_STRETCHBLT)
                ++*c.blits;
            if (record->iType == EMR_EXTTEXTOUTW || record->iType == EMR_EXTTEXTOUTA)
                ++*c.texts;
            return 1;
        },
        &counts, nullptr);
    // A blended background would need bitmap records; the recording must hold the text alone.
    EXPECT_EQ(0, blits);
    EXPECT_EQ(1, texts);
}

} // namespace
