// The text engine against GDI's own metrics of the same font: the box of the
// outlines a string is drawn with, and its advance, match what GDI measures
// for that string (normalised to the font's ascent, the engine's unit); the
// %% codes; the TrueType stand-in for shape fonts.

#include "acad/AcGiTextEngine.h"
#include "acad/AcGiTextStyle.h"
#include "framework/Handles.h"
#include "tests/acad/GdiTextMeasure.h"
#include "tools/kstfuzz/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace
{
using Box = GdiBox;

bool FontHasGlyph(const wchar_t* typeface, wchar_t c)
{
    kst::UniqueMemoryDC dc(::CreateCompatibleDC(nullptr));
    kst::UniqueGdiObject<HFONT> font(
        ::CreateFontW(-100, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                      OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, 0, typeface));
    kst::GdiSelection selection(dc.get(), font.get());
    WORD index = 0xFFFF;
    return ::GetGlyphIndicesW(dc.get(), &c, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) == 1 &&
           index != 0xFFFF;
}

AcGiTextStyle TrueTypeStyle(const wchar_t* typeface = L"Arial")
{
    AcGiTextStyle style;
    style.setFileName(L"arial.ttf");
    EXPECT_EQ(style.setFont(typeface, false, false, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS),
              Acad::eOk);
    return style;
}

AcGiTextStyle ShapeStyle()
{
    AcGiTextStyle style;
    style.setFileName(L"txt.shx");
    return style;
}

// What the callbacks were handed.
struct Received
{
    std::vector<std::wstring> runs;
    std::vector<std::vector<AcGePoint3d>> polylines;
    int polylineCalls = 0;

    Box OutlineBox() const
    {
        Box box;
        for (const auto& polyline : polylines)
            for (const AcGePoint3d& p : polyline)
                box.Add(p.x, p.y);
        return box;
    }
};

void OnTrueType(const wchar_t* characters, int count, void* data)
{
    static_cast<Received*>(data)->runs.emplace_back(characters, count);
}

void OnPolylines(int polylineCount, const int* pointCounts, const AcGePoint3d* points, void* data)
{
    auto* received = static_cast<Received*>(data);
    ++received->polylineCalls;
    for (int i = 0; i < polylineCount; ++i)
    {
        received->polylines.emplace_back(points, points + pointCounts[i]);
        points += pointCounts[i];
    }
}

class TextEngineTest : public ::testing::Test
{
protected:
    Received Outlines(const AcGiTextStyle& style, const wchar_t* text, bool raw = false)
    {
        Received received;
        EXPECT_EQ(engine->tessellate(style, text, -1, raw, 0.0, &received, OnPolylines), Acad::eOk);
        return received;
    }

    Received Runs(const AcGiTextStyle& style, const wchar_t* text, bool raw = false)
    {
        Received received;
        EXPECT_EQ(engine->tessellate(style, text, -1, raw, &received, OnTrueType, OnPolylines),
                  Acad::eOk);
        return received;
    }

    std::shared_ptr<AcGiTextEngine> engine = AcGiTextEngine::create();
};

void ExpectBoxNear(const Box& actual, const Box& expected, double tolerance)
{
    EXPECT_NEAR(actual.minX, expected.minX, tolerance);
    EXPECT_NEAR(actual.minY, expected.minY, tolerance);
    EXPECT_NEAR(actual.maxX, expected.maxX, tolerance);
    EXPECT_NEAR(actual.maxY, expected.maxY, tolerance);
}

TEST_F(TextEngineTest, TheOutlinesOfAStringSpanWhatGdiMeasuresForIt)
{
    for (const wchar_t* text : {L"Hello", L"gjpqy", L"W.W", L"o o"})
    {
        SCOPED_TRACE(::testing::Message() << "text " << std::string(text, text + wcslen(text)));
        Received received = Outlines(TrueTypeStyle(), text);
        ASSERT_FALSE(received.polylines.empty());
        // Closed outlines, one call per drawn character.
        for (const auto& polyline : received.polylines)
        {
            ASSERT_GE(polyline.size(), 3u);
            EXPECT_EQ(polyline.front(), polyline.back());
        }
        int drawn = static_cast<int>(
            std::count_if(text, text + wcslen(text), [](wchar_t c) { return c != L' '; }));
        EXPECT_EQ(received.polylineCalls, drawn);
        // Within 1% of the height: GDI's black boxes are whole pixels.
        ExpectBoxNear(received.OutlineBox(), MeasureWithGdi(L"Arial", text).ink, 0.01);
    }
}

TEST_F(TextEngineTest, ExtentsAreTheOutlinesBoxOrTheAdvanceInTheStylesSize)
{
    const std::wstring text = L"Ab c ";
    GdiMeasure gdi = MeasureWithGdi(L"Arial", text);
    AcGiTextStyle style = TrueTypeStyle();
    style.setTextSize(2.5);
    style.setXScale(0.5);
    AcGePoint3d lo, hi;
    ASSERT_EQ(style.extents(text.c_str(), false, -1, false, lo, hi, engine.get()), Acad::eOk);
    EXPECT_NEAR(lo.x, gdi.ink.minX * 2.5 * 0.5, 0.01 * 2.5);
    EXPECT_NEAR(hi.x, gdi.ink.maxX * 2.5 * 0.5, 0.01 * 2.5);
    EXPECT_NEAR(lo.y, gdi.ink.minY * 2.5, 0.01 * 2.5);
    EXPECT_NEAR(hi.y, gdi.ink.maxY * 2.5, 0.01 * 2.5);
    // An engine of its own gives the same.
    AcGePoint3d ownLo, ownHi;
    ASSERT_EQ(style.extents(text.c_str(), false, -1, false, ownLo, ownHi), Acad::eOk);
    EXPECT_EQ(ownLo, lo);
    EXPECT_EQ(ownHi, hi);
    // With the pen's moves: from the origin to past the trailing space.
    ASSERT_EQ(style.extents(text.c_str(), true, -1, false, lo, hi, engine.get()), Acad::eOk);
    EXPECT_NEAR(lo.x, 0, 1e-12);
    EXPECT_NEAR(hi.x, gdi.advance * 2.5 * 0.5, 0.005 * 2.5);
}

TEST_F(TextEngineTest, TheExtentsOfALongTextHoldOneGlyphsOutlineAtATime)
{
    // A damaged drawing's text of 80,000 characters: its box is measured
    // without keeping every glyph's outline at once.
    std::wstring text;
    for (int i = 0; i < 20000; ++i)
        text += L"Text";
    const AcGiTextStyle style = TrueTypeStyle();
    AcGePoint3d shortLo, shortHi;
    ASSERT_EQ(style.extents(L"Text", false, -1, false, shortLo, shortHi, engine.get()), Acad::eOk);
    ASSERT_TRUE(kstfuzz::InstallAllocationCounter());
    kstfuzz::BeginInputAllocations(0);
    AcGePoint3d lo, hi;
    const Acad::ErrorStatus es =
        style.extents(text.c_str(), false, -1, false, lo, hi, engine.get());
    const long long held = kstfuzz::PeakInputBytes();
    ASSERT_EQ(es, Acad::eOk);
    EXPECT_LT(held, static_cast<long long>(256 * text.size())) << held << " bytes held";
    EXPECT_NEAR(lo.y, shortLo.y, 1e-9);
    EXPECT_NEAR(hi.y, shortHi.y, 1e-9);
    EXPECT_GT(hi.x - lo.x, 19999 * (shortHi.x - shortLo.x));
}

TEST_F(TextEngineTest, ObliquingLeansByTheSineAndTrackingSpreadsTheAdvances)
{
    const wchar_t* text = L"II";
    GdiMeasure gdi = MeasureWithGdi(L"Arial", text);
    AcGiTextStyle style = TrueTypeStyle();
    style.setObliquingAngle(std::numbers::pi / 6);
    AcGePoint3d lo, hi;
    ASSERT_EQ(style.extents(text, false, -1, false, lo, hi, engine.get()), Acad::eOk);
    // The top right corner moves right by half the height; the base stays.
    EXPECT_NEAR(hi.x, gdi.ink.maxX + 0.5 * gdi.ink.maxY, 0.01);
    EXPECT_NEAR(lo.x, gdi.ink.minX, 0.01);

    style.setObliquingAngle(0);
    style.setTrackingPercent(2.0);
    ASSERT_EQ(style.extents(text, true, -1, false, lo, hi, engine.get()), Acad::eOk);
    EXPECT_NEAR(hi.x, 2 * gdi.advance, 0.005);
}

TEST_F(TextEngineTest, VerticalTextStacksItsCharactersBelowTheOrigin)
{
    AcGiTextStyle style = TrueTypeStyle();
    style.setVertical(true);
    Received one = Outlines(style, L"H");
    Received three = Outlines(style, L"HHH");
    Box a = one.OutlineBox(), b = three.OutlineBox();
    EXPECT_LE(b.maxY, 1e-9);
    // The same column: each H centred on the y axis.
    EXPECT_NEAR(a.minX, -a.maxX, 0.05);
    EXPECT_NEAR(b.minX, a.minX, 1e-9);
    EXPECT_NEAR(b.maxX, a.maxX, 1e-9);
    EXPECT_NEAR(b.maxY, a.maxY, 1e-9);
    // Two line heights further down.
    EXPECT_LT(b.minY, a.minY - 2 * (a.maxY - a.minY));
}

struct CodeCase
{
    const wchar_t* text;
    bool raw;
    std::wstring run;
};

void PrintTo(const CodeCase& c, std::ostream* os)
{
    for (const wchar_t* t = c.text; *t; ++t)
        *os << static_cast<char>(*t < 0x80 ? *t : '?');
    *os << (c.raw ? " (raw)" : "");
}

class TextCodesTest : public TextEngineTest, public ::testing::WithParamInterface<CodeCase>
{
};

TEST_P(TextCodesTest, CodesBecomeTheirCharactersInTheTrueTypeRun)
{
    const CodeCase& c = GetParam();
    Received received = Runs(TrueTypeStyle(), c.text, c.raw);
    ASSERT_EQ(received.runs.size(), 1u);
    std::wstring expected = c.run;
    // The diameter sign where the font has one, else the letter that looks
    // like it.
    if (!FontHasGlyph(L"Arial", 0x2205))
        std::replace(expected.begin(), expected.end(), L'\x2205', L'\x00D8');
    EXPECT_EQ(received.runs[0], expected);
    EXPECT_TRUE(received.polylines.empty());
}

INSTANTIATE_TEST_SUITE_P(Codes, TextCodesTest,
                         ::testing::Values(CodeCase{L"90%%d", false, L"90\x00B0"},
                                           CodeCase{L"%%p0.5", false,
                                                    L"\x00B1"
                                                    L"0.5"},
                                           CodeCase{L"%%C20", false,
                                                    L"\x2205"
                                                    L"20"},
                                           CodeCase{L"50%%%", false, L"50%"},
                                           CodeCase{L"%%123x%%065", false, L"{xA"},
                                           CodeCase{L"%%233", false, L"\x00E9"},
                                           CodeCase{L"a%%zb%%", false, L"a%%zb%%"},
                                           CodeCase{L"%%d%%u", true, L"%%d%%u"}));

TEST_F(TextEngineTest, UnderlinesAndOverlinesSpanTheirCharacters)
{
    Received received = Runs(TrueTypeStyle(), L"%%uAB%%uC%%oD");
    ASSERT_EQ(received.runs.size(), 1u);
    EXPECT_EQ(received.runs[0], L"ABCD");
    ASSERT_EQ(received.polylines.size(), 2u);
    const auto& under = received.polylines[0];
    const auto& over = received.polylines[1];
    ASSERT_EQ(under.size(), 2u);
    ASSERT_EQ(over.size(), 2u);
    EXPECT_NEAR(under[0].x, 0, 1e-12);
    EXPECT_NEAR(under[1].x, MeasureWithGdi(L"Arial", L"AB").advance, 0.005);
    EXPECT_LT(under[0].y, 0);
    EXPECT_EQ(under[0].y, under[1].y);
    EXPECT_NEAR(over[0].x, MeasureWithGdi(L"Arial", L"ABC").advance, 0.005);
    EXPECT_NEAR(over[1].x, MeasureWithGdi(L"Arial", L"ABCD").advance, 0.005);
    EXPECT_GT(over[0].y, 1);
}

TEST_F(TextEngineTest, AShapeFontDrawsWithTheTrueTypeStandInAsOutlines)
{
    AcGiTextStyle shx = ShapeStyle();
    EXPECT_TRUE(shx.isShxFont());
    Received received = Runs(shx, L"Kestrin");
    // No TrueType run even when the caller takes one: outlines instead.
    EXPECT_TRUE(received.runs.empty());
    ASSERT_FALSE(received.polylines.empty());
    ExpectBoxNear(received.OutlineBox(),
                  Outlines(TrueTypeStyle(AcGiTextEngine::kShxStandIn), L"Kestrin").OutlineBox(),
                  1e-12);
    ExpectBoxNear(received.OutlineBox(),
                  MeasureWithGdi(AcGiTextEngine::kShxStandIn, L"Kestrin").ink, 0.01);
}

TEST_F(TextEngineTest, BoldTypefacesAreReadBold)
{
    AcGiTextStyle bold = TrueTypeStyle();
    EXPECT_EQ(bold.setFont(L"Arial", true, false, ANSI_CHARSET, 0), Acad::eOk);
    AcGePoint3d lo, hi;
    ASSERT_EQ(bold.extents(L"mmm", true, -1, false, lo, hi, engine.get()), Acad::eOk);
    GdiMeasure gdiBold = MeasureWithGdi(L"Arial", L"mmm", true);
    EXPECT_NEAR(hi.x, gdiBold.advance, 0.005);
    EXPECT_GT(gdiBold.advance, MeasureWithGdi(L"Arial", L"mmm").advance);
}

TEST_F(TextEngineTest, LengthLimitsTheTextAndEmptyTextDrawsNothing)
{
    Received two = Outlines(TrueTypeStyle(), L"");
    EXPECT_EQ(two.polylineCalls, 0);
    Received received;
    ASSERT_EQ(engine->tessellate(TrueTypeStyle(), L"ABCD", 2, false, 0.0, &received, OnPolylines),
              Acad::eOk);
    EXPECT_EQ(received.polylineCalls, 2);
    ExpectBoxNear(received.OutlineBox(), MeasureWithGdi(L"Arial", L"AB").ink, 0.01);

    AcGePoint3d lo{1, 1, 1}, hi{1, 1, 1};
    ASSERT_EQ(TrueTypeStyle().extents(L"   ", false, -1, false, lo, hi, engine.get()), Acad::eOk);
    EXPECT_EQ(lo, AcGePoint3d::kOrigin);
    EXPECT_EQ(hi, AcGePoint3d::kOrigin);
    EXPECT_EQ(engine->tessellate(TrueTypeStyle(), nullptr, -1, false, 0.0, &received, OnPolylines),
              Acad::eInvalidInput);
}

// A callback that draws text again, in more fonts than the engine keeps (as
// a linetype's text on a glyph's outline would): the outer text still comes
// whole from the font it started with.
struct Nested
{
    AcGiTextEngine* engine;
    Received outer;
    int depth = 0;
};

void OnPolylinesDrawingMore(int count, const int* pointCounts, const AcGePoint3d* points,
                            void* data)
{
    auto* nested = static_cast<Nested*>(data);
    OnPolylines(count, pointCounts, points, &nested->outer);
    if (nested->depth++ > 0)
        return;
    const wchar_t* faces[] = {L"Courier New", L"Times New Roman", L"Verdana",          L"Georgia",
                              L"Tahoma",      L"Liberation Mono", L"Liberation Serif", L"Wingdings",
                              L"Symbol",      L"Arial Narrow"};
    for (const wchar_t* face : faces)
    {
        Received ignored;
        static_cast<void>(nested->engine->tessellate(TrueTypeStyle(face), L"ABCDEFGHIJKLMNOP", -1,
                                                     false, 0.0, &ignored, OnPolylines));
    }
}

TEST_F(TextEngineTest, TextDrawnFromInsideACallbackLeavesTheOuterTextWhole)
{
    Nested nested{engine.get(), {}};
    ASSERT_EQ(engine->tessellate(ShapeStyle(), L"Wobbly", -1, false, 0.0, &nested,
                                 OnPolylinesDrawingMore),
              Acad::eOk);
    ExpectBoxNear(nested.outer.OutlineBox(), Outlines(ShapeStyle(), L"Wobbly").OutlineBox(), 1e-12);
    EXPECT_EQ(nested.outer.polylineCalls, 6);
}

TEST_F(TextEngineTest, AFinerDeviationGivesMoreChordsOnTheSameOutline)
{
    Received coarse, fine;
    ASSERT_EQ(engine->tessellate(TrueTypeStyle(), L"O", -1, false, 0.05, &coarse, OnPolylines),
              Acad::eOk);
    ASSERT_EQ(engine->tessellate(TrueTypeStyle(), L"O", -1, false, 0.0005, &fine, OnPolylines),
              Acad::eOk);
    ASSERT_EQ(coarse.polylines.size(), fine.polylines.size());
    EXPECT_GT(fine.polylines[0].size(), coarse.polylines[0].size());
    ExpectBoxNear(fine.OutlineBox(), coarse.OutlineBox(), 0.05);
}
} // namespace

TEST_F(TextEngineTest, ATrueTypeRunHasLinesJustWhereItsCodesOrItsStyleDrawThem)
{
    struct Case
    {
        const wchar_t* text;
        bool struckThrough;
        bool vertical;
        std::size_t lines;
    };
    const Case cases[] = {
        {L"Plain", false, false, 0}, {L"%%uUnder", false, false, 1}, {L"%%oOver", false, false, 1},
        {L"Struck", true, false, 1}, {L"%%uBoth", true, false, 2},   {L"%%uUp", false, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.text[3]) << " " << c.struckThrough);
        AcGiTextStyle style = TrueTypeStyle();
        style.setStrikethrough(c.struckThrough);
        style.setVertical(c.vertical);
        const Received received = Runs(style, c.text);
        ASSERT_EQ(received.runs.size(), 1u);
        std::size_t lines = 0;
        for (const auto& polyline : received.polylines)
            lines += polyline.size() / 2;
        EXPECT_EQ(lines, c.lines);
        if (c.struckThrough && !c.vertical)
        {
            // Across the whole run, from the pen's start.
            const auto& struck = received.polylines.back();
            EXPECT_NEAR(struck.front().x, 0, 1e-12);
            EXPECT_NEAR(struck.back().x, MeasureWithGdi(L"Arial", received.runs[0].c_str()).advance,
                        0.005);
        }
    }
}
