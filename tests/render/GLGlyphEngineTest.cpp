/*
 * Draws and measures text through a renderer on a 320 by 120 off-screen buffer and compares the
 * results with what GDI reports for the same font. The free functions get the expected widths and
 * ink positions from GDI in units of one line height, and the tests scale them by the cell height
 * in pixels. The fixture makes the off-screen target, sets a projection with y up and clears to
 * black with red as the current colour. A test then selects a face, draws, and takes a Picture,
 * which copies the buffer at the moment it is constructed.
 */
#include "render/GLGlyphEngine.h"

#include "framework/Handles.h"
#include "render/GLGlyphSet.h"
#include "render/GLTexture.h"
#include "render/OpenGLRendererBase.h"
#include "tests/render/GLTestSupport.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr int kWidth = 320;
constexpr int kHeight = 120;
constexpr unsigned kBlack = 0x000000;
constexpr unsigned kRed = 0xFF0000;
constexpr unsigned kGreen = 0x00FF00;

// The GDI font selected into a device context, at another height.
LOGFONTA SelectedFont(HDC dc, LONG height)
{
    // A negative height asks GDI for that em size and a positive one for that cell height. The
    // callers rely on this: -1024 gives an em of 1024 units, 16 gives a cell 16 high.
    LOGFONTA font{};
    ::GetObjectA(::GetCurrentObject(dc, OBJ_FONT), sizeof font, &font);
    font.lfHeight = height;
    return font;
}

// A screen-compatible memory DC with a font of its own selected.
class FontDC
{
public:
    explicit FontDC(const LOGFONTA& font)
        : m_dc(::CreateCompatibleDC(nullptr)), m_font(::CreateFontIndirectA(&font)),
          m_selection(m_dc.get(), m_font.get())
    {
    }
    FontDC(const FontDC&) = delete;
    FontDC& operator=(const FontDC&) = delete;

    [[nodiscard]] HDC get() const noexcept { return m_dc.get(); }

private:
    // The order of these members matters. The selection needs the DC and the font to exist first,
    // and on destruction it goes before either of them.
    kst::UniqueMemoryDC m_dc;
    kst::UniqueGdiObject<HFONT> m_font;
    kst::GdiSelection m_selection;
};

// Outline glyphs are one em high a line: GDI's advances at an em of 1024
// pixels, over 1024, are their widths in lines.
double OutlineLines(HDC rendererDC, const std::string& text)
{
    const FontDC em(SelectedFont(rendererDC, -1024));
    SIZE extent{};
    ::GetTextExtentPoint32A(em.get(), text.data(), static_cast<int>(text.size()), &extent);
    return extent.cx / 1024.0;
}

double OutlineLinesW(HDC rendererDC, const std::wstring& text)
{
    const FontDC em(SelectedFont(rendererDC, -1024));
    SIZE extent{};
    ::GetTextExtentPoint32W(em.get(), text.data(), static_cast<int>(text.size()), &extent);
    return extent.cx / 1024.0;
}

GLYPHMETRICS OutlineMetrics(HDC rendererDC, char c)
{
    const FontDC em(SelectedFont(rendererDC, -1024));
    // Each entry is a fixed-point pair with the fraction first, so {0, 1} is 1.0 and the glyph is
    // measured unscaled.
    const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS metrics{};
    // With GGO_METRICS and no buffer GDI fills in only the metrics. The cast keeps characters
    // above 0x7F from being sign-extended into another code. On failure the zeroed metrics are
    // returned and the test is marked as failed.
    if (::GetGlyphOutlineA(em.get(), static_cast<unsigned char>(c), GGO_METRICS, &metrics, 0,
                           nullptr, &identity) == GDI_ERROR)
        ADD_FAILURE() << "no metrics of " << c;
    return metrics;
}

// Where a line's ink lies, in lines from its start: from the first
// character's black box to the last one's.
std::pair<double, double> InkSpan(HDC rendererDC, const std::string& line)
{
    // The line must not be empty, because front() and back() are read without a check.
    const GLYPHMETRICS first = OutlineMetrics(rendererDC, line.front());
    const GLYPHMETRICS last = OutlineMetrics(rendererDC, line.back());
    // The last character starts where the advances of all the others end. For "two" that is the
    // width of "tw", to which the left edge and the width of the black box of 'o' are then added.
    const double lastStart = OutlineLines(rendererDC, line.substr(0, line.size() - 1));
    return {first.gmptGlyphOrigin.x / 1024.0,
            lastStart + (last.gmptGlyphOrigin.x + static_cast<int>(last.gmBlackBoxX)) / 1024.0};
}

// Texture glyphs show each character's GDI cell, drawn 16 high, a line high.
double TextureLines(HDC rendererDC, const std::string& text)
{
    // Adds up one ratio of width to height per character, so the text is not measured as a whole.
    // A character 8 wide in a cell 16 high adds 0.5 lines, which the caller multiplies by its own
    // cell height.
    const FontDC cell(SelectedFont(rendererDC, 16));
    double lines = 0.0;
    for (const char c : text)
    {
        SIZE extent{};
        ::GetTextExtentPoint32A(cell.get(), &c, 1, &extent);
        lines += static_cast<double>(extent.cx) / extent.cy;
    }
    return lines;
}

// The pixels of a colour within a part of the picture.
struct Area
{
    // The limits start inverted so that the first pixel found sets all four. An area with a count
    // of 0 keeps these extremes, and sums such as maxX + 1 or maxX - minX mean nothing then, so
    // look at the count first.
    int minX = INT_MAX;
    int minY = INT_MAX;
    int maxX = INT_MIN;
    int maxY = INT_MIN;
    int count = 0;
};

// A copy of the buffer's pixels, independent of whatever is drawn later. Construction reads from
// the context that is current, so it has to come after the drawing it is to show and before the
// next Clear.
class Picture
{
public:
    Picture() : m_rgba(static_cast<std::size_t>(kWidth) * kHeight * 4)
    {
        // Drawing has to be complete before the pixels are read. Rows arrive bottom first, so y
        // here is the same as the window y of OpenGL.
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, m_rgba.data());
    }

    [[nodiscard]] unsigned At(int x, int y) const
    {
        // Four bytes a pixel, row by row: pixel (2, 1) starts at (1 * 320 + 2) * 4 = 1288. The
        // alpha byte is left out of the result, so colours compare directly with constants such as
        // kRed.
        const unsigned char* p = &m_rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4];
        return (unsigned{p[0]} << 16) | (unsigned{p[1]} << 8) | p[2];
    }

    // Pixels that pass the test, in the rows from bottom to top (inclusive).
    [[nodiscard]] Area Find(const std::function<bool(unsigned)>& test, int bottom = 0,
                            int top = kHeight - 1) const
    {
        // Rows outside the picture are cut off rather than read, so callers may pass limits
        // computed from a text position. The limits of the result are inclusive, which makes maxX
        // + 1 the right edge of the ink.
        Area area;
        for (int y = std::max(bottom, 0); y <= std::min(top, kHeight - 1); ++y)
        {
            for (int x = 0; x < kWidth; ++x)
            {
                if (!test(At(x, y)))
                    continue;
                area.minX = std::min(area.minX, x);
                area.maxX = std::max(area.maxX, x);
                area.minY = std::min(area.minY, y);
                area.maxY = std::max(area.maxY, y);
                ++area.count;
            }
        }
        return area;
    }
    // Matches the colour exactly, so a blended shade at an edge is not counted as text.
    [[nodiscard]] Area Find(unsigned colour, int bottom = 0, int top = kHeight - 1) const
    {
        return Find([colour](unsigned c) { return c == colour; }, bottom, top);
    }
    [[nodiscard]] Area Lit() const
    {
        return Find([](unsigned c) { return c != kBlack; });
    }

    // Compares the raw bytes, alpha included, which is stricter than comparing At() for each
    // pixel.
    [[nodiscard]] bool operator==(const Picture& other) const { return m_rgba == other.m_rgba; }

private:
    std::vector<unsigned char> m_rgba;
};

class GLGlyphEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gltest::RequireDisplay();
        // The pixel format comes first because the off-screen target is set up on a renderer that
        // already has its window context. UnitsOf and Clear follow, since they change the state of
        // the context that is current by then.
        ASSERT_TRUE(renderer.SetupPixelFormat(window.Window(), window.DC(), false, false, 0));
        ASSERT_TRUE(renderer.SetupOffscreen(window.Window(), kWidth, kHeight));
        UnitsOf(1.0);
        Clear();
    }
    void TearDown() override { renderer.ReleaseOffscreen(); }

    // The whole buffer in world units of the given size in pixels, y up;
    // the model-view at the identity.
    static void UnitsOf(double pixels)
    {
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // At 2.5 pixels a unit the buffer is 320 / 2.5 = 128 units wide and 48 high. The depth
        // range of -1 to 1 keeps text at z = 0 visible.
        glOrtho(0.0, kWidth / pixels, 0.0, kHeight / pixels, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    static void Clear()
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // Red stays the current colour after the clear, and the tests find the text by it. A test
        // that sets another colour would have to look for that one instead.
        glColor3f(1.0f, 0.0f, 0.0f);
    }

    // Sets the face (24 points, regular) and returns its glyph set.
    XGLGlyphSet* UseFont(const char* face)
    {
        renderer.SetFont(face, 400, 24);
        return renderer.GetGlyphSet();
    }

    // In pixels, whatever the units of the projection. It needs a glyph set, so call it only after
    // UseFont has returned one.
    [[nodiscard]] double CellHeight() { return renderer.GetGlyphSet()->GetTextMetrics().tmHeight; }

    // Draws with the top left of the text at window pixel (x, y).
    void DrawAt(double x, double y, const std::string& text, const double* box = nullptr,
                UINT flags = 0, const COLORREF* background = nullptr, int backgroundMode = 1)
    {
        // The text is placed by the model-view origin alone and hangs down from it, as y points
        // up. This relies on UnitsOf having left the model-view matrix selected. The matrix is
        // reset afterwards so that one placement does not add to the next.
        glLoadIdentity();
        glTranslated(x, y, 0.0);
        renderer.DrawTextAtA(text.c_str(), box, flags, background, backgroundMode);
        glLoadIdentity();
    }

    // Declared before the renderer so that the window and its DC outlive it.
    kst::testdoc::GLTestWindow window;
    gltest::TestRenderer renderer;
};

TEST_F(GLGlyphEngineTest, MeasuresAsTheGdiFontAdvances)
{
    ASSERT_NE(UseFont("Arial"), nullptr);
    ASSERT_TRUE(renderer.GetGlyphSet()->IsTrueType());
    const HDC dc = renderer.GetDC();
    const double cell = CellHeight();
    ASSERT_GT(cell, 0.0);
    // One pixel more than "words" needs, which leaves room for rounding but is still too narrow
    // for "two words".
    const double wordsFit = OutlineLines(dc, "words") * cell + 1.0;

    struct Case
    {
        const char* what;
        std::string text;
        UINT flags;
        double maxWidthPixels;
        // The lines the text should be split into. The widest one gives the expected width and
        // their number gives the expected height.
        std::vector<std::string> lines;
    };
    // The pair of line break cases shows the rule: an LF straight after a break is absorbed by it,
    // so "A\n\nB" has two lines, while a second CR starts another, so "A\r\rB" has three with an
    // empty one between. Single-line text drops the LF without putting a space in its place.
    const Case cases[] = {
        {"one line", "Kestrin text", 0, 0.0, {"Kestrin text"}},
        {"alignment and prefixes do not count",
         "A&bc",
         DT_CENTER | DT_RIGHT | DT_BOTTOM,
         0.0,
         {"A&bc"}},
        {"a tab is a character", "a\tb", DT_EXPANDTABS, 0.0, {"a\tb"}},
        {"word wrap at the width", "two words", DT_WORDBREAK, wordsFit, {"two", "words"}},
        {"no wrap without the flag", "two words", 0, wordsFit, {"two words"}},
        {"no wrap without a width", "two words", DT_WORDBREAK | DT_EDITCONTROL, 0.0, {"two words"}},
        {"CR LF", "AB\r\nC", 0, 0.0, {"AB", "C"}},
        {"an LF after a break belongs to it", "A\n\nB", 0, 0.0, {"A", "B"}},
        {"two CRs", "A\r\rB", 0, 0.0, {"A", "", "B"}},
        {"single line", "A\nB", DT_SINGLELINE, 0.0, {"AB"}},
    };
    // In pixels and in units of 2.5 pixels.
    for (const double unit : {1.0, 2.5})
    {
        // The font keeps its size in pixels, so sizes in world units shrink as the unit grows. Two
        // lines of a 35 pixel cell are 70 units high at 1.0 and 28 at 2.5.
        UnitsOf(unit);
        for (const Case& c : cases)
        {
            double lines = 0.0;
            for (const std::string& line : c.lines)
                lines = std::max(lines, OutlineLines(dc, line));
            const double width = lines * cell / unit;
            const double height = c.lines.size() * cell / unit;
            // Widening character by character is enough because the texts of all the cases are
            // plain ASCII.
            const std::wstring wide(c.text.begin(), c.text.end());

            // One row for each string type. The first element goes in as the width to wrap at, 0
            // for none, and comes back as the measured width. The second comes back as the height.
            // Each call needs a row of its own because it overwrites its input.
            double sizes[4][2] = {};
            for (auto& size : sizes)
                size[0] = c.maxWidthPixels / unit;
            renderer.DrawTextInRectA(c.text.c_str(), sizes[0], c.flags);
            renderer.DrawTextInRectW(wide.c_str(), sizes[1], c.flags);
            renderer.DrawTextInRectStr(CString(c.text.c_str()), sizes[2], c.flags);
            renderer.DrawTextInRectStrW(CStringW(wide.c_str()), sizes[3], c.flags);
            for (int type = 0; type < 4; ++type)
            {
                // Half a pixel expressed in the current units, so 0.2 at 2.5 pixels a unit. The
                // height is a whole number of cells and gets a much tighter tolerance.
                EXPECT_NEAR(sizes[type][0], width, 0.5 / unit)
                    << c.what << ", unit " << unit << ", string type " << type;
                EXPECT_NEAR(sizes[type][1], height, 1e-4)
                    << c.what << ", unit " << unit << ", string type " << type;
            }
        }
    }
}

TEST_F(GLGlyphEngineTest, WithoutAFaceNothingIsMeasuredOrDrawn)
{
    // The 7 is there to be overwritten: a height left untouched would fail the check for 0 below,
    // whereas a width left untouched is what is expected.
    double size[2] = {50.0, 7.0};
    renderer.DrawTextInRectA("text", size, 0);
    EXPECT_EQ(size[0], 50.0) << "the width asked for stays";
    EXPECT_EQ(size[1], 0.0);
    const double box[2] = {100.0, 50.0};
    const COLORREF green = RGB(0, 255, 0);
    // Mode 2 with a colour would fill the cells if there were a font, so this checks that no
    // background appears either.
    DrawAt(10, 100, "text", box, 0, &green, 2);
    EXPECT_EQ(Picture().Lit().count, 0);
}

// The outline of 'H' lands where GDI's metrics put it: on the baseline,
// the font's descent above the bottom of a cell that hangs down from the
// origin, in the current colour and nothing else.
TEST_F(GLGlyphEngineTest, DrawsTheGlyphInTheCurrentColourWhereGdiPutsIt)
{
    ASSERT_NE(UseFont("Arial"), nullptr);
    const double cell = CellHeight();
    const double descent = renderer.GetGlyphSet()->GetTextMetrics().tmDescent;
    const GLYPHMETRICS metrics = OutlineMetrics(renderer.GetDC(), 'H');
    // The metrics are in 1024ths of an em and an em is drawn one cell high. With a cell of 32
    // pixels, a black box 704 units wide covers 22 pixels.
    const double scale = cell / 1024.0;
    const double left = 20 + metrics.gmptGlyphOrigin.x * scale;
    const double right = left + metrics.gmBlackBoxX * scale;
    // The cell's top is at 100, so its bottom is at 100 - cell and the baseline lies the descent
    // above that. A cell of 32 with a descent of 6 puts it at 74.
    const double baseline = 100 - cell + descent;
    const double top = baseline + metrics.gmptGlyphOrigin.y * scale;
    const double bottom = top - metrics.gmBlackBoxY * scale;

    // The expected edges do not move with dx, because offsets below half a pixel round back to
    // (20, 100): 20.3 and 99.7, or 19.6 and 100.4.
    for (const double dx : {0.0, 0.3, -0.4})
    {
        Clear();
        DrawAt(20 + dx, 100 - dx, "H");
        const Picture picture;
        const Area red = picture.Find(kRed);
        ASSERT_GT(red.count, 0) << dx;
        EXPECT_EQ(picture.Find([](unsigned c) { return c != kRed && c != kBlack; }).count, 0)
            << "only text and clear colour, at " << dx;
        // Pixel centres inside the outline.
        EXPECT_NEAR(red.minX, left, 1.0) << dx;
        // The largest column is inclusive, so the right edge of the ink is one further. The same
        // holds for the top edge below.
        EXPECT_NEAR(red.maxX + 1, right, 1.0) << dx;
        EXPECT_NEAR(red.minY, bottom, 1.0) << dx;
        EXPECT_NEAR(red.maxY + 1, top, 1.0) << dx;
    }
}

TEST_F(GLGlyphEngineTest, TheOriginSnapsToAPixel)
{
    ASSERT_NE(UseFont("Arial"), nullptr);
    DrawAt(20, 100, "Snap");
    const Picture whole;
    // All the fractions lie within half a pixel of the whole position, and the largest, 0.49,
    // comes close to the limit. The pictures must match byte for byte, so a glyph placed at a
    // fraction would show as changed edge pixels.
    for (const double fraction : {0.2, 0.49, -0.3})
    {
        Clear();
        DrawAt(20 + fraction, 100 + fraction, "Snap");
        EXPECT_TRUE(Picture() == whole) << fraction;
    }
}

TEST_F(GLGlyphEngineTest, BackgroundFillsTheCellsUnlessTransparent)
{
    ASSERT_NE(UseFont("Arial"), nullptr);
    const double cell = CellHeight();
    const double width = OutlineLines(renderer.GetDC(), "Hi") * cell;
    const COLORREF green = RGB(0, 255, 0);
    struct Case
    {
        int mode;
        bool filled;
    };
    // Mode 1 is GDI's TRANSPARENT and 2 its OPAQUE. Mode 0 is filled too, so every value tried
    // here other than 1 paints the background.
    for (const Case c : {Case{1, false}, Case{2, true}, Case{0, true}})
    {
        Clear();
        DrawAt(20, 100, "Hi", nullptr, 0, &green, c.mode);
        const Picture picture;
        EXPECT_GT(picture.Find(kRed).count, 0) << c.mode;
        const Area lit = picture.Lit();
        if (!c.filled)
        {
            EXPECT_EQ(picture.Find(kGreen).count, 0) << c.mode;
            continue;
        }
        // The cells, and nothing else, are text or background.
        EXPECT_EQ(
            picture.Find([](unsigned p) { return p != kRed && p != kGreen && p != kBlack; }).count,
            0)
            << c.mode;
        EXPECT_EQ(lit.minX, 20) << c.mode;
        EXPECT_NEAR(lit.maxX + 1, 20 + width, 1.0) << c.mode;
        EXPECT_EQ(lit.maxY + 1, 100) << c.mode;
        EXPECT_NEAR(lit.minY, 100 - cell, 1.0) << c.mode;
        // The lit pixels fill their bounding box exactly when there is no gap: a box of 30 by 35
        // has to count 1050. A hole between two cells or a ragged edge would lower the count.
        EXPECT_EQ(lit.count, (lit.maxX - lit.minX + 1) * (lit.maxY - lit.minY + 1))
            << "a solid box, mode " << c.mode;
        // The top left pixel of the first cell, which the 'H' does not reach, so the background
        // has to show there.
        EXPECT_EQ(picture.At(20, 99), kGreen) << c.mode;
    }
    // The text colour comes back after the background.
    float colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0], 1.0f);
    EXPECT_EQ(colour[1], 0.0f);
}

TEST_F(GLGlyphEngineTest, AlignmentFlagsMoveTheText)
{
    ASSERT_NE(UseFont("Arial"), nullptr);
    const double cell = CellHeight();
    const double width = OutlineLines(renderer.GetDC(), "Hi") * cell;
    // Three cells high, so bottom alignment moves the single line down by two cells and vertical
    // centring by one.
    const double box[2] = {200.0, 3 * cell};

    DrawAt(20, 110, "Hi", box, 0);
    const Area reference = Picture().Find(kRed);
    ASSERT_GT(reference.count, 0);

    // Without a box the text aligns on the origin, placed further in.
    struct Case
    {
        const char* what;
        const double* box;
        UINT flags;
        double dx;
        double dy;
    };
    const Case cases[] = {
        {"centre", box, DT_CENTER, (box[0] - width) / 2, 0.0},
        {"right", box, DT_RIGHT, box[0] - width, 0.0},
        {"bottom", box, DT_BOTTOM, 0.0, -(box[1] - cell)},
        {"vertical centre", box, DT_VCENTER, 0.0, -(box[1] - cell) / 2},
        {"right bottom", box, DT_RIGHT | DT_BOTTOM, box[0] - width, -(box[1] - cell)},
        {"no box, centre", nullptr, DT_CENTER, -width / 2, 0.0},
        {"no box, right and bottom", nullptr, DT_RIGHT | DT_BOTTOM, -width, cell},
        {"no box, vertical centre", nullptr, DT_VCENTER, 0.0, cell / 2},
    };
    for (const Case& c : cases)
    {
        // Text that aligns on the origin can extend to the left of it or above it. Starting 120
        // pixels to the right and one cell lower keeps it inside the buffer. The shift is
        // subtracted again before the comparison with dx and dy.
        const double inX = c.box ? 0 : 120;
        const double inY = c.box ? 0 : -cell;
        Clear();
        DrawAt(20 + inX, 110 + inY, "Hi", c.box, c.flags);
        const Area red = Picture().Find(kRed);
        // Equal counts show that nothing was clipped and that the same shape was only moved, which
        // is what makes comparing the two minima meaningful.
        ASSERT_EQ(red.count, reference.count) << c.what;
        EXPECT_NEAR(red.minX - reference.minX - inX, c.dx, 1.0) << c.what;
        EXPECT_NEAR(red.minY - reference.minY - inY, c.dy, 1.0) << c.what;
    }
}

TEST_F(GLGlyphEngineTest, LinesBreakWrapAndAlignEachOnItsOwn)
{
    ASSERT_NE(UseFont("Arial"), nullptr);
    const HDC dc = renderer.GetDC();
    const double cell = CellHeight();
    const double left = 100;
    const double top = 110;
    // Wide enough for "words" but not for "two words". The cases that keep everything on one line
    // therefore add DT_NOCLIP, or the ink outside the box would be cut off and the edge checks
    // would fail.
    const double box[2] = {OutlineLines(dc, "words") * cell + 2, 3 * cell};

    struct Case
    {
        const char* what;
        std::string text;
        UINT flags;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"wrapped at the space", "two words", DT_WORDBREAK | DT_CENTER, {"two", "words"}},
        {"not wrapped without the flag", "two words", DT_NOCLIP | DT_CENTER, {"two words"}},
        {"broken at LF", "two\nwords", DT_CENTER, {"two", "words"}},
        {"one line with the LF left out",
         "two\nwords",
         DT_SINGLELINE | DT_NOCLIP | DT_CENTER,
         {"twowords"}},
    };
    for (const Case& c : cases)
    {
        Clear();
        DrawAt(left, top, c.text, box, c.flags);
        const Picture picture;
        // Three rows of text are looked at in each case, as many as the box holds, so that an
        // unexpected extra line is noticed as ink below the last expected one.
        for (std::size_t i = 0; i < 3; ++i)
        {
            const int lineTop = static_cast<int>(top - i * cell) - 1;
            const int lineBottom = static_cast<int>(top - (i + 1) * cell) + 1;
            const Area red = picture.Find(kRed, lineBottom, lineTop);
            if (i >= c.lines.size())
            {
                EXPECT_EQ(red.count, 0) << c.what << ", line " << i;
                continue;
            }
            ASSERT_GT(red.count, 0) << c.what << ", line " << i;
            // Centred by its own width.
            const double start = left + box[0] / 2 - OutlineLines(dc, c.lines[i]) * cell / 2;
            // The start is where the advance begins, but pixels show only ink, so the side
            // bearings have to be added before comparing.
            const auto [inkLeft, inkRight] = InkSpan(dc, c.lines[i]);
            EXPECT_NEAR(red.minX, start + inkLeft * cell, 1.0) << c.what << ", line " << i;
            EXPECT_NEAR(red.maxX + 1, start + inkRight * cell, 1.0) << c.what << ", line " << i;
        }
    }
}

TEST_F(GLGlyphEngineTest, ClipsToTheBoxUnlessNoClip)
{
    ASSERT_NE(UseFont("Arial"), nullptr);
    const double cell = CellHeight();
    // Each box is too small in one direction only: the first cuts "Hello world" at the right, the
    // second cuts off the lower half of the line.
    const double narrow[2] = {40.0, cell};
    const double low[2] = {200.0, cell / 2};
    struct Case
    {
        const char* what;
        const double* box;
        UINT flags;
        bool clipped;
    };
    const Case cases[] = {
        {"narrow", narrow, DT_SINGLELINE, true},
        {"narrow, no clip", narrow, DT_SINGLELINE | DT_NOCLIP, false},
        {"low", low, 0, true},
        {"low, no clip", low, DT_NOCLIP, false},
    };
    for (const Case& c : cases)
    {
        Clear();
        DrawAt(20, 100, "Hello world", c.box, c.flags);
        const Area red = Picture().Find(kRed);
        ASSERT_GT(red.count, 0) << c.what;
        // Only the right and bottom edges are tested, as the text starts at the top left corner of
        // the box. For the narrow box the ink has to stay left of column 60. Without clipping it
        // must go beyond, which also proves that the box was too small.
        const bool inside = red.maxX < 20 + c.box[0] && red.minY >= 100 - c.box[1];
        EXPECT_EQ(inside, c.clipped) << c.what;
    }
    // The planes do not outlive the call.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE0 + i)) << i;
}

TEST_F(GLGlyphEngineTest, TheFourStringTypesDrawAlike)
{
    ASSERT_NE(UseFont("Arial"), nullptr);
    const double box[2] = {150.0, 100.0};
    const COLORREF green = RGB(0, 255, 0);
    const char* text = "Ab c\r\nxyz";
    const wchar_t* wide = L"Ab c\r\nxyz";
    const std::function<void()> draws[] = {
        [&] { renderer.DrawTextAtA(text, box, DT_CENTER, &green, 2); },
        [&] { renderer.DrawTextAtW(wide, box, DT_CENTER, &green, 2); },
        [&] { renderer.DrawTextAtStr(CString(text), box, DT_CENTER, &green, 2); },
        [&] { renderer.DrawTextAtStrW(CStringW(wide), box, DT_CENTER, &green, 2); },
    };
    // Empty until the first string type has been drawn. A plain Picture would read the buffer as
    // soon as it was declared, before there was anything to compare.
    std::optional<Picture> first;
    for (const auto& draw : draws)
    {
        Clear();
        glLoadIdentity();
        glTranslated(20, 110, 0);
        draw();
        Picture picture;
        if (!first)
        {
            // The reference has to show both text and background, since four blank pictures would
            // also be equal.
            EXPECT_GT(picture.Find(kRed).count, 0);
            EXPECT_GT(picture.Find(kGreen).count, 0);
            first = std::move(picture);
        }
        else
        {
            EXPECT_TRUE(picture == *first);
        }
    }
}

TEST_F(GLGlyphEngineTest, CodesBeyondTheBlockGetListsOfTheirOwn)
{
    XGLGlyphSet* glyphs = UseFont("Arial");
    ASSERT_NE(glyphs, nullptr);
    const HDC dc = renderer.GetDC();
    double size[2] = {};
    // Measuring is enough to build the glyphs and their lists, so nothing has to be drawn before
    // they are looked up.
    renderer.DrawTextInRectA("\xFE\xFF", size, 0);
    const GLuint base = glyphs->GetListBase();
    ASSERT_NE(base, 0u);
    const XGLGlyph* last = glyphs->FindGlyph(0xFE);
    const XGLGlyph* own = glyphs->FindGlyph(0xFF);
    ASSERT_TRUE(last && own);
    // The block holds 255 lists, for codes 0 to 0xFE, each at the base plus its code. Code 0xFF
    // would be base + 255, just past the end, so its list must have a name outside the block.
    EXPECT_EQ(last->displayList, base + 0xFE);
    EXPECT_TRUE(own->displayList < base || own->displayList >= base + 255) << own->displayList;
    EXPECT_TRUE(glIsList(own->displayList));
    EXPECT_NEAR(size[0], OutlineLines(dc, "\xFE\xFF") * CellHeight(), 0.5);

    // The euro sign is code 0x80 of the 8-bit text and U+20AC of wide text.
    double eight[2] = {};
    double wide[2] = {};
    renderer.DrawTextInRectA("\x80", eight, 0);
    renderer.DrawTextInRectW(L"\u20AC", wide, 0);
    const double euro = OutlineLinesW(dc, L"\u20AC") * CellHeight();
    // Without a width from GDI the two comparisons below could pass with zero on both sides.
    ASSERT_GT(euro, 0.0);
    EXPECT_NEAR(eight[0], euro, 0.5);
    EXPECT_NEAR(wide[0], euro, 0.5);
    EXPECT_NE(glyphs->FindGlyph(0x20AC), nullptr);
}

TEST_F(GLGlyphEngineTest, ReturningToAFontReusesItsGlyphs)
{
    XGLGlyphSet* arial = UseFont("Arial");
    ASSERT_NE(arial, nullptr);
    DrawAt(20, 100, "abc");
    const XGLGlyph* a = arial->FindGlyph('a');
    ASSERT_TRUE(a && a->metrics);
    // Kept as an address to compare with later. Metrics that had been built again would be
    // expected to sit in another allocation.
    const GLYPHMETRICSFLOAT* built = a->metrics.get();
    const GLuint list = a->displayList;

    renderer.SetFont("Times New Roman", 700, 24);
    DrawAt(20, 60, "abc");
    EXPECT_NE(renderer.GetGlyphSet(), arial);

    // Another spelling and another height still have to find the first set, so the face is matched
    // without regard to case and the size plays no part. The weight is the same 400 as before.
    renderer.SetFont("ARIAL", 400, 12);
    DrawAt(20, 30, "abc");
    EXPECT_EQ(renderer.GetGlyphSet(), arial);
    EXPECT_EQ(arial->FindGlyph('a')->metrics.get(), built) << "not built again";
    EXPECT_EQ(arial->FindGlyph('a')->displayList, list);
}

// Faces without TrueType outlines, as this system lists them.
std::vector<std::string> FacesWithoutOutlines(HDC dc)
{
    std::vector<std::string> faces;
    LOGFONTA wanted{};
    wanted.lfCharSet = ANSI_CHARSET;
    ::EnumFontFamiliesExA(
        dc, &wanted,
        [](const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD, LPARAM faces) -> int
        {
            // Skips names that start with '@', the faces GDI offers for vertical text. The vector
            // travels through the LPARAM because a callback passed as a plain function pointer
            // cannot capture it. Returning 1 keeps the enumeration going.
            if (!(metrics->tmPitchAndFamily & TMPF_TRUETYPE) && font->lfFaceName[0] != '@')
                reinterpret_cast<std::vector<std::string>*>(faces)->push_back(font->lfFaceName);
            return 1;
        },
        reinterpret_cast<LPARAM>(&faces), 0);
    return faces;
}

TEST_F(GLGlyphEngineTest, OtherFontsDrawTexturedQuads)
{
    XGLGlyphSet* glyphs = nullptr;
    for (const std::string& face : FacesWithoutOutlines(window.DC()))
    {
        glyphs = UseFont(face.c_str());
        // The listing alone does not decide: the glyph set made for the face must itself report no
        // TrueType outlines. A face that fails is reset to null, so the test is skipped when the
        // last one fails too.
        if (glyphs && !glyphs->IsTrueType())
            break;
        glyphs = nullptr;
    }
    if (!glyphs)
        GTEST_SKIP() << "this system has no font without TrueType outlines";
    const double cell = CellHeight();

    double size[2] = {};
    renderer.DrawTextInRectA("Hi", size, 0);
    EXPECT_NEAR(size[0], TextureLines(renderer.GetDC(), "Hi") * cell, 0.5);
    EXPECT_NEAR(size[1], cell, 1e-4);

    DrawAt(20, 100, "Hi");
    const XGLGlyph* h = glyphs->FindGlyph('H');
    ASSERT_TRUE(h && h->texture);
    EXPECT_NE(h->texture->GetTextureName(), 0u);
    EXPECT_TRUE(glIsList(h->displayList));

    // Shades of the text colour over the clear colour, inside the cells.
    const Picture picture;
    const Area lit = picture.Lit();
    ASSERT_GT(lit.count, 0);
    // Red may have any strength but green and blue must be 0, as blending red over black gives
    // nothing else.
    EXPECT_EQ(picture.Find([](unsigned c) { return (c & 0x00FFFF) != 0; }).count, 0);
    EXPECT_GE(lit.minX, 20);
    EXPECT_LE(lit.maxX + 1, 20 + size[0] + 1);
    EXPECT_LE(lit.maxY + 1, 100);
    EXPECT_GE(lit.minY, 100 - cell - 1);
    EXPECT_GT(picture.Find([](unsigned c) { return c >= 0xC00000; }).count, 0)
        << "near full strength where GDI drew";

    // Upright: the bar of a T is at the top.
    Clear();
    DrawAt(20, 100, "T");
    const Picture t;
    const Area tee = t.Lit();
    ASSERT_GT(tee.count, 0);
    // Compares the two highest lit rows with the two lowest. The bar has to be at least five
    // pixels wider than the stem, so a glyph drawn upside down would fail.
    const Area bar = t.Find([](unsigned c) { return c != kBlack; }, tee.maxY - 1, tee.maxY);
    const Area stem = t.Find([](unsigned c) { return c != kBlack; }, tee.minY, tee.minY + 1);
    EXPECT_GT(bar.maxX - bar.minX, stem.maxX - stem.minX + 4);
}

TEST_F(GLGlyphEngineTest, TheGlyphListsGoWithTheRenderer)
{
    // The fixture's own off-screen target is not needed here, as this test works with window
    // contexts. TearDown will call this again.
    renderer.ReleaseOffscreen();
    kst::testdoc::GLTestWindow otherWindow;
    gltest::TestRenderer other;
    ASSERT_TRUE(other.SetupPixelFormat(otherWindow.Window(), otherWindow.DC(), false, false, 0));

    GLuint base = 0;
    GLuint wide = 0;
    {
        kst::testdoc::GLTestWindow ownWindow;
        gltest::TestRenderer own;
        ASSERT_TRUE(own.SetupPixelFormat(ownWindow.Window(), ownWindow.DC(), false, false, 0));
        own.SetFont("Arial", 400, 10);
        double size[2] = {};
        own.DrawTextInRectW(L"a\u20AC", size, 0);
        ASSERT_NE(own.GetGlyphSet(), nullptr);
        base = own.GetGlyphSet()->GetListBase();
        // U+20AC lies outside the block, so this covers a list made singly as well as those in the
        // block.
        wide = own.GetGlyphSet()->FindGlyph(0x20AC)->displayList;
        // Another context is current when the scope ends, so the renderer goes away while its own
        // context is not the current one.
        other.MakeCurrent();
        ASSERT_TRUE(glIsList(base)) << "shared with the other context";
        ASSERT_TRUE(glIsList(wide));
    }
    // Shared lists live on as long as one context of the group does. Finding them gone from here
    // shows that they were deleted, not merely lost along with their context. The context is made
    // current again because destroying the other renderer may have changed it.
    other.MakeCurrent();
    EXPECT_FALSE(glIsList(base));
    EXPECT_FALSE(glIsList(wide));
}

} // namespace
