// Solid rectangles of the GDI 2D renderer: on a true-colour bitmap the
// renderer fills them with its own solid brush when that brush is the one in
// the DC, else as an opaque box in the fill colour. Either way the pixels
// are exactly the rectangle's, right and bottom edges outside, with no
// outline, in the fill colour whatever else is selected or current; a
// metafile keeps the opaque box.

#include "framework/Handles.h"
#include "framework/MetaFileDC.h"
#include "render2d/GDI2DRenderer.h"
#include "tests/support/DibCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kPlan = RGB(0x90, 0x60, 0x30);

constexpr int kWidth = 200;
constexpr int kHeight = 100;

CRegion2 Box(double minX, double maxX, double minY, double maxY)
{
    return CRegion2{CRange{maxX, minX}, CRange{maxY, minY}};
}

// The picture the renderer should leave, painted here by hand: world x
// 0..100 and y 0..50 over 200 x 100 pixels, y up.
class ExpectedPicture
{
public:
    ExpectedPicture() : m_pixels(static_cast<std::size_t>(kWidth) * kHeight, kWhite) {}

    // corner is the top-left world corner.
    void Fill(const CPoint2& corner, const CPoint2& opposite, COLORREF colour)
    {
        for (int y = DeviceY(corner.y); y < DeviceY(opposite.y); ++y)
            for (int x = DeviceX(corner.x); x < DeviceX(opposite.x); ++x)
                m_pixels[static_cast<std::size_t>(y) * kWidth + x] = colour;
    }
    // A horizontal line, its last point left out as GDI leaves it.
    void Row(double x0, double x1, double y, COLORREF colour)
    {
        for (int x = DeviceX(x0); x < DeviceX(x1); ++x)
            m_pixels[static_cast<std::size_t>(DeviceY(y)) * kWidth + x] = colour;
    }
    [[nodiscard]] COLORREF At(int x, int y) const
    {
        return m_pixels[static_cast<std::size_t>(y) * kWidth + x];
    }

private:
    static int DeviceX(double x) { return static_cast<int>(std::lround(x * 2)); }
    static int DeviceY(double y) { return static_cast<int>(std::lround(kHeight - y * 2)); }

    std::vector<COLORREF> m_pixels;
};

class GDI2DSolidFillTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(renderer.SetupGraphics(nullptr, &canvas.dc));
        renderer.SetViewport(0, 0, kWidth, kHeight);
        renderer.SetWorldWindow(Box(0, 100, 0, 50));
        renderer.BeginFrame({});
    }
    void TearDown() override
    {
        if (renderer.GetTargetDC())
            renderer.EndFrame({});
    }

    // Every pixel that differs from the expected picture, the first few
    // named.
    int Differing(const ExpectedPicture& expected)
    {
        int differing = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                if (canvas.At(x, y) == expected.At(x, y))
                    continue;
                if (++differing <= 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") " << std::hex
                                  << canvas.At(x, y) << " instead of " << expected.At(x, y);
            }
        return differing;
    }

    kst::testdoc::DibCanvas canvas{kWidth, kHeight};
    X2DGDIRenderer renderer;
};

TEST_F(GDI2DSolidFillTest, MixedColoursAndStylesCoverExactlyTheirRectangles)
{
    ExpectedPicture expected;
    renderer.SetPenColor(kGreen);
    // A run of one colour, as a plan's bucket: lines and rectangles.
    renderer.SetFillColor(kPlan);
    for (int i = 0; i < 5; ++i)
    {
        renderer.FillRect({2.0 + 3 * i, 49}, {3.5 + 3 * i, 46}, FillStyle::Solid);
        expected.Fill({2.0 + 3 * i, 49}, {3.5 + 3 * i, 46}, kPlan);
    }
    // Colours change and overlap: the later one covers.
    renderer.SetFillColor(kRed);
    renderer.FillRect({5, 40}, {30, 20}, FillStyle::Solid);
    expected.Fill({5, 40}, {30, 20}, kRed);
    renderer.SetFillColor(kBlue);
    renderer.FillRect({20, 35}, {45, 10}, FillStyle::Solid);
    expected.Fill({20, 35}, {45, 10}, kBlue);
    renderer.DrawLine({0, 30}, {100, 30});
    expected.Row(0, 100, 30, kGreen);
    renderer.SetFillColor(kRed);
    renderer.FillRect({40, 32}, {42, 28}, FillStyle::Solid);
    expected.Fill({40, 32}, {42, 28}, kRed);
    // A hatch as the current style leaves a solid fill solid.
    renderer.SetFillColor(kGreen);
    (void)renderer.SetFillStyle(FillStyle::HatchCross);
    renderer.FillRect({60, 45}, {70, 40}, FillStyle::Solid);
    expected.Fill({60, 45}, {70, 40}, kGreen);
    (void)renderer.SetFillStyle(FillStyle::Solid);
    // Pure white, the white fill's own way.
    renderer.SetFillColor(kWhite);
    renderer.FillRect({22, 25}, {26, 21}, FillStyle::Solid);
    expected.Fill({22, 25}, {26, 21}, kWhite);
    renderer.EndFrame({});

    EXPECT_EQ(Differing(expected), 0);
}

TEST_F(GDI2DSolidFillTest, ABrushSelectedByOtherCodeDoesNotColourTheFill)
{
    renderer.SetFillColor(kBlue);
    renderer.SetBkColor(kRed);
    const HGDIOBJ own = ::SelectObject(canvas.dc, ::GetStockObject(BLACK_BRUSH));
    // The DC's own background colour changed behind the renderer's back.
    ::SetBkColor(canvas.dc, kGreen);
    renderer.FillRect({75, 45}, {85, 35}, FillStyle::Solid);
    EXPECT_EQ(::GetCurrentObject(canvas.dc, OBJ_BRUSH), ::GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(::GetBkColor(canvas.dc), kRed);
    ::SelectObject(canvas.dc, own);
    // With the renderer's brush back, the same fill once more, and the
    // background colour again the stored one.
    ::SetBkColor(canvas.dc, kGreen);
    renderer.FillRect({85, 45}, {95, 35}, FillStyle::Solid);
    EXPECT_EQ(::GetBkColor(canvas.dc), kRed);
    EXPECT_EQ(::GetCurrentObject(canvas.dc, OBJ_BRUSH), own);
    renderer.EndFrame({});

    ExpectedPicture expected;
    expected.Fill({75, 45}, {95, 35}, kBlue);
    EXPECT_EQ(Differing(expected), 0);
}

TEST(GDI2DSolidFillMetafile, AMetafileRecordsTheOpaqueBoxInTheFillColour)
{
    CMetaFileDC recorder;
    ASSERT_TRUE(recorder.CreateEnhanced(nullptr, nullptr, nullptr, nullptr));
    {
        X2DGDIRenderer renderer;
        (void)renderer.SetupGraphics(nullptr, &recorder);
        renderer.SetMemDC(&recorder);
        renderer.SetViewport(0, 0, kWidth, kHeight);
        renderer.SetWorldWindow(Box(0, 100, 0, 50));
        renderer.BeginFrame({});
        renderer.SetFillColor(kRed);
        renderer.FillRect({10, 40}, {30, 20}, FillStyle::Solid);
        renderer.EndFrame({});
    }
    const kst::UniqueEnhMetaFile metafile(recorder.CloseEnhanced());
    ASSERT_NE(nullptr, metafile.get());

    struct Records
    {
        int opaqueBoxes = 0;
        int blits = 0;
        RECTL box{};
        COLORREF background = CLR_INVALID;
        COLORREF boxBackground = CLR_INVALID;
    } records;
    ::EnumEnhMetaFile(
        nullptr, metafile.get(),
        [](HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) -> int
        {
            auto& r = *reinterpret_cast<Records*>(data);
            if (record->iType == EMR_SETBKCOLOR)
                r.background = reinterpret_cast<const EMRSETBKCOLOR*>(record)->crColor;
            if (record->iType == EMR_EXTTEXTOUTW)
            {
                const auto* text = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
                if (text->emrtext.fOptions & ETO_OPAQUE)
                {
                    ++r.opaqueBoxes;
                    r.box = text->emrtext.rcl;
                    r.boxBackground = r.background;
                }
            }
            if (record->iType == EMR_BITBLT || record->iType == EMR_STRETCHBLT)
                ++r.blits;
            return 1;
        },
        &records, nullptr);
    EXPECT_EQ(records.opaqueBoxes, 1);
    EXPECT_EQ(records.blits, 0);
    EXPECT_EQ(records.boxBackground, kRed);
    EXPECT_EQ(records.box.left, 20);
    EXPECT_EQ(records.box.top, 20);
    EXPECT_EQ(records.box.right, 60);
    EXPECT_EQ(records.box.bottom, 60);
}

} // namespace
