/*
 * Tests one CFontStyle on its own: its defaults, its setters and the limit on face names. A style
 * keeps a LOGFONT description and a GDI font made from it, so the tests look at both: GetLogFont
 * for the description and FontOf for what GDI really holds.
 */
#include "render/FontStyle.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The expected defaults are read from the stock GUI font at run time, because its height, weight
// and character set depend on the machine.
LOGFONTA GuiFont()
{
    LOGFONTA lf{};
    EXPECT_EQ(::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf),
              static_cast<int>(sizeof(lf)));
    return lf;
}

COLORREF BrushColor(HBRUSH brush)
{
    LOGBRUSH lb{};
    EXPECT_EQ(::GetObjectA(brush, sizeof(lb), &lb), static_cast<int>(sizeof(lb)));
    return lb.lbColor;
}

// What GDI made the style's font from.
LOGFONTA FontOf(const CFontStyle& style)
{
    LOGFONTA lf{};
    EXPECT_NE(style.GetFont(), nullptr);
    EXPECT_EQ(::GetObjectA(style.GetFont(), sizeof(lf), &lf), static_cast<int>(sizeof(lf)));
    return lf;
}

} // namespace

TEST(FontStyle, StartsFromTheGuiFontWithArialAndSystemColours)
{
    const CFontStyle style;
    const LOGFONTA gui = GuiFont();
    EXPECT_EQ(style.GetLogFont().lfHeight, gui.lfHeight);
    EXPECT_EQ(style.GetLogFont().lfWeight, gui.lfWeight);
    EXPECT_EQ(style.GetLogFont().lfCharSet, gui.lfCharSet);
    EXPECT_STREQ(style.GetLogFont().lfFaceName, "Arial");
    EXPECT_STREQ(FontOf(style).lfFaceName, "Arial");
    EXPECT_EQ(style.GetTextColor(), ::GetSysColor(COLOR_WINDOWTEXT));
    // Stock objects can be compared by handle, while the fill brush is compared by the colour read
    // back from it.
    EXPECT_EQ(style.GetBackgroundBrush(), ::GetStockObject(NULL_BRUSH));
    EXPECT_EQ(BrushColor(style.GetFillBrush()), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_FALSE(style.HasBrushColor()) << "the button face is no colour of its own";
}

TEST(FontStyle, SettersRebuildTheFontFromTheDescription)
{
    CFontStyle style;
    // The height goes in as 15 and is kept as -15, a character height to GDI. All four values are
    // checked after the last setter, so no setter may drop what an earlier one set.
    style.SetHeight(15);
    style.SetBold(true);
    style.SetItalic(true);
    style.SetFaceName("Courier New");
    EXPECT_EQ(style.GetLogFont().lfHeight, -15);
    EXPECT_EQ(style.GetLogFont().lfWeight, FW_BOLD);
    EXPECT_TRUE(style.GetLogFont().lfItalic);
    const LOGFONTA made = FontOf(style);
    EXPECT_EQ(made.lfHeight, -15);
    EXPECT_EQ(made.lfWeight, FW_BOLD);
    EXPECT_TRUE(made.lfItalic);
    EXPECT_STREQ(made.lfFaceName, "Courier New");

    // Clearing goes to the normal weight, whatever the GUI font had.
    style.SetBold(false);
    style.SetItalic(false);
    EXPECT_EQ(FontOf(style).lfWeight, FW_NORMAL);
    EXPECT_FALSE(FontOf(style).lfItalic);

    style.SetBrushColor(RGB(12, 34, 56));
    EXPECT_EQ(BrushColor(style.GetFillBrush()), RGB(12, 34, 56));
    EXPECT_TRUE(style.HasBrushColor());
}

TEST(FontStyle, FaceNamesAreCutToTheFaceField)
{
    // lfFaceName has room for 32 characters with the terminator, so at most 31 letters are kept:
    // 31 stay whole, while 32 and 80 are both cut to 31.
    const struct
    {
        size_t length;
        size_t kept;
    } cases[] = {{30, 30}, {31, 31}, {32, 31}, {80, 31}};
    for (const auto& c : cases)
    {
        std::string name;
        for (size_t i = 0; i < c.length; ++i)
            name += static_cast<char>('a' + i % 26);
        CFontStyle style;
        style.SetFaceName(name.c_str());
        EXPECT_EQ(std::string(style.GetLogFont().lfFaceName), name.substr(0, c.kept)) << c.length;
        // An overrun would land on the fields after the description.
        EXPECT_EQ(style.GetBackgroundBrush(), ::GetStockObject(NULL_BRUSH)) << c.length;
        EXPECT_NE(style.GetFont(), nullptr) << c.length;
    }
}
