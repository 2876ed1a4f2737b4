// Faded copies of metafiles drawn with real GDI calls, played into a DIB and
// read back at pixels inside each drawn area.

#include "render2d/MetaFader.h"
#include "framework/Handles.h"
#include "tests/support/DibCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

constexpr int kSize = 100;

// A filled rectangle (pen red, brush), a thick horizontal line in its own pen
// and a background-filled box made by opaque text output.
struct SourceColours
{
    COLORREF rectanglePen;
    COLORREF brush;
    COLORREF linePen;
    COLORREF background;
    COLORREF text;
};

kst::UniqueEnhMetaFile MakeSource(const SourceColours& c)
{
    kst::UniqueEnhMetaFileDC dc(::CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr));
    kst::UniqueGdiObject<HPEN> framePen(::CreatePen(PS_SOLID, 1, c.rectanglePen));
    kst::UniqueGdiObject<HBRUSH> brush(::CreateSolidBrush(c.brush));
    kst::UniqueGdiObject<HPEN> linePen(::CreatePen(PS_SOLID, 9, c.linePen));
    {
        const kst::GdiSelection fill(dc.get(), brush.get());
        {
            const kst::GdiSelection frame(dc.get(), framePen.get());
            ::Rectangle(dc.get(), 0, 0, kSize, kSize);
        }
        const kst::GdiSelection line(dc.get(), linePen.get());
        ::MoveToEx(dc.get(), 10, 30, nullptr);
        ::LineTo(dc.get(), 90, 30);
        ::SetTextColor(dc.get(), c.text);
        ::SetBkColor(dc.get(), c.background);
        const RECT box{20, 60, 80, 90};
        ::ExtTextOutA(dc.get(), 20, 60, ETO_OPAQUE, &box, "", 0, nullptr);
    }
    return kst::FinishEnhMetaFile(dc);
}

struct Played
{
    COLORREF brush; // inside the rectangle, away from everything else
    COLORREF linePen;
    COLORREF background;
};

// Plays the metafile at its recorded size into a top-down 32-bit DIB.
Played Play(HENHMETAFILE metafile)
{
    const kst::testdoc::DibCanvas canvas(kSize, kSize, kst::testdoc::DibFormat{});
    EXPECT_TRUE(canvas.Bitmap() && canvas.DC());
    const RECT target{0, 0, kSize - 1, kSize - 1};
    EXPECT_TRUE(::PlayEnhMetaFile(canvas.DC(), metafile, &target));
    return {canvas.At(50, 12), canvas.At(50, 30), canvas.At(50, 75)};
}

// The colour rule: each channel moves factor of the way to the target,
// truncated.
COLORREF Faded(COLORREF c, COLORREF t, double factor)
{
    const auto ch = [factor](int from, int to)
    { return static_cast<int>(from + (to - from) * factor); };
    return RGB(ch(GetRValue(c), GetRValue(t)), ch(GetGValue(c), GetGValue(t)),
               ch(GetBValue(c), GetBValue(t)));
}

std::vector<COLORREF> RecordedTextColours(HENHMETAFILE metafile)
{
    std::vector<COLORREF> colours;
    ::EnumEnhMetaFile(
        nullptr, metafile,
        [](HDC, HANDLETABLE*, const ENHMETARECORD* r, int, LPARAM data) -> int
        {
            if (r->iType == EMR_SETTEXTCOLOR)
                reinterpret_cast<std::vector<COLORREF>*>(data)->push_back(
                    reinterpret_cast<const EMRSETTEXTCOLOR*>(r)->crColor);
            return 1;
        },
        &colours, nullptr);
    return colours;
}

const SourceColours kSource{RGB(0, 0, 255), RGB(255, 0, 0), RGB(0, 0, 0), RGB(0, 200, 40),
                            RGB(10, 20, 30)};

TEST(MetaFaderTest, PlayedCopyHasTheFadedColours)
{
    const struct
    {
        const char* name;
        COLORREF target;
        double factor;
        bool pensOnly;
    } cases[] = {
        {"factor 0 keeps colours", RGB(255, 255, 255), 0.0, false},
        {"half way to white", RGB(255, 255, 255), 0.5, false},
        {"all black", RGB(0, 0, 0), 1.0, false},
        {"half way to a colour", RGB(100, 50, 250), 0.5, false},
        {"pens only keep fills", RGB(255, 255, 255), 0.5, true},
    };
    kst::UniqueEnhMetaFile source = MakeSource(kSource);
    ASSERT_TRUE(source);
    for (const auto& c : cases)
    {
        HENHMETAFILE out = nullptr;
        ASSERT_TRUE(CreateFadedMetafile(source.get(), out, c.target, c.factor, c.pensOnly))
            << c.name;
        kst::UniqueEnhMetaFile copy(out);
        ASSERT_TRUE(copy) << c.name;

        const double fillFactor = c.pensOnly ? 0.0 : c.factor;
        const Played played = Play(copy.get());
        EXPECT_EQ(played.linePen, Faded(kSource.linePen, c.target, c.factor)) << c.name;
        EXPECT_EQ(played.brush, Faded(kSource.brush, c.target, fillFactor)) << c.name;
        EXPECT_EQ(played.background, Faded(kSource.background, c.target, fillFactor)) << c.name;
        // The enumeration also records the DC's default (black) text colour
        // around the copy; every other text colour must be the faded one.
        const COLORREF text = Faded(kSource.text, c.target, fillFactor);
        const std::vector<COLORREF> texts = RecordedTextColours(copy.get());
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << c.name;
        for (COLORREF recorded : texts)
            EXPECT_TRUE(recorded == text || recorded == RGB(0, 0, 0)) << c.name;
    }
}

TEST(MetaFaderTest, HalfWayExamples)
{
    // Black to white and white to black both land on 127 (truncated); red
    // towards white keeps its red.
    MetaFader toWhite(RGB(255, 255, 255), 0.5, false);
    MetaFader toBlack(RGB(0, 0, 0), 0.5, false);
    COLORREF black = RGB(0, 0, 0);
    COLORREF red = RGB(255, 0, 0);
    COLORREF white = RGB(255, 255, 255);
    toWhite.FadeColour(black);
    toWhite.FadeColour(red);
    toBlack.FadeColour(white);
    EXPECT_EQ(black, RGB(127, 127, 127));
    EXPECT_EQ(red, RGB(255, 127, 127));
    EXPECT_EQ(white, RGB(127, 127, 127));
}

TEST(MetaFaderTest, PensDifferingInWidthAreCachedApartAndStockObjectsPassThrough)
{
    MetaFader fader(RGB(0, 0, 0), 1.0, false);
    kst::UniqueGdiObject<HPEN> thin(::CreatePen(PS_SOLID, 1, RGB(9, 9, 9)));
    kst::UniqueGdiObject<HPEN> thick(::CreatePen(PS_SOLID, 4, RGB(9, 9, 9)));
    kst::UniqueGdiObject<HPEN> thinAgain(::CreatePen(PS_SOLID, 1, RGB(9, 9, 9)));
    kst::UniqueGdiObject<HBRUSH> brush(::CreateSolidBrush(RGB(1, 2, 3)));
    const kst::UniqueGdiObject<HRGN> region(::CreateRectRgn(0, 0, 1, 1));
    std::vector<BYTE> storage(sizeof(HANDLETABLE) + 4 * sizeof(HGDIOBJ));
    auto* table = reinterpret_cast<HANDLETABLE*>(storage.data());
    table->objectHandle[0] = thin.get();
    table->objectHandle[1] = thick.get();
    table->objectHandle[2] = thinAgain.get();
    table->objectHandle[3] = brush.get();
    table->objectHandle[4] = region.get();

    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(fader.SelectReplacement(i, table, 5)) << i;
    EXPECT_EQ(fader.CachedPenCount(), 2u);
    EXPECT_EQ(fader.CachedBrushCount(), 1u);

    EXPECT_FALSE(fader.SelectReplacement(4, table, 5)); // a region is neither
    EXPECT_FALSE(fader.SelectReplacement(5, table, 5));
    EXPECT_FALSE(
        fader.SelectReplacement(static_cast<int>(ENHMETA_STOCK_OBJECT | BLACK_PEN), table, 5));
}

TEST(MetaFaderTest, StockObjectsInTheSourceAreDrawnUnchanged)
{
    // A stock white brush under a factor-1 fade to black stays white: only
    // objects the metafile created are replaced.
    kst::UniqueEnhMetaFileDC dc(::CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr));
    // Selected by hand and left so: the recorded stock selections are what
    // the fader must pass through.
    ::SelectObject(dc.get(), ::GetStockObject(NULL_PEN));
    ::SelectObject(dc.get(), ::GetStockObject(WHITE_BRUSH));
    ::Rectangle(dc.get(), 0, 0, kSize, kSize);
    kst::UniqueEnhMetaFile source = kst::FinishEnhMetaFile(dc);
    HENHMETAFILE out = nullptr;
    ASSERT_TRUE(CreateFadedMetafile(source.get(), out, RGB(0, 0, 0), 1.0, false));
    kst::UniqueEnhMetaFile copy(out);
    EXPECT_EQ(Play(copy.get()).brush, RGB(255, 255, 255));
}

TEST(MetaFaderTest, UnreadableSourceGivesFalseAndNull)
{
    HENHMETAFILE out = reinterpret_cast<HENHMETAFILE>(1);
    EXPECT_FALSE(CreateFadedMetafile(nullptr, out, RGB(0, 0, 0), 1.0, false));
    EXPECT_EQ(out, nullptr);
}

} // namespace
