/*
 * Checks the table of styles behind the one shared CFontStyleManager. Each index is compared with
 * a row of expected fill colour, height and weight, and the nearest indices outside the table must
 * throw. System colours and the GUI font's weight are asked for at run time, so the rows follow
 * the desktop's settings.
 */
#include "render/FontStyleManager.h"

#include "framework/Exception.h"

#include <gtest/gtest.h>

namespace
{

COLORREF BrushColor(HBRUSH brush)
{
    LOGBRUSH lb{};
    EXPECT_EQ(::GetObjectA(brush, sizeof(lb), &lb), static_cast<int>(sizeof(lb)));
    return lb.lbColor;
}

} // namespace

TEST(FontStyleManager, SetsUpTheSevenStyles)
{
    LOGFONTA gui{};
    ASSERT_EQ(::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(gui), &gui),
              static_cast<int>(sizeof(gui)));
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF scrollBar = ::GetSysColor(COLOR_SCROLLBAR);
    const LONG guiWeight = gui.lfWeight;
    // Rows stand in index order. The loop below reads expected[i] unchecked, so a new style needs
    // a row here too.
    const struct
    {
        COLORREF fill;
        LONG height;
        LONG weight;
    } expected[] = {
        {window, -11, guiWeight}, {face, -11, guiWeight},    {window, -14, FW_BOLD},
        {window, -15, FW_BOLD},   {scrollBar, -12, FW_BOLD}, {scrollBar, -11, FW_NORMAL},
        {face, -11, guiWeight},
    };
    CFontStyleManager& manager = CFontStyleManager::GetInstance();
    EXPECT_EQ(&manager, &CFontStyleManager::GetInstance());
    for (int i = 0; i < CFontStyleManager::kStyleCount; ++i)
    {
        const CFontStyle& style = manager.GetStyle(i);
        EXPECT_EQ(BrushColor(style.GetFillBrush()), expected[i].fill) << i;
        EXPECT_EQ(style.GetLogFont().lfHeight, expected[i].height) << i;
        EXPECT_EQ(style.GetLogFont().lfWeight, expected[i].weight) << i;
        EXPECT_FALSE(style.GetLogFont().lfItalic) << i;
        EXPECT_STREQ(style.GetLogFont().lfFaceName, "Arial") << i;
        EXPECT_EQ(style.GetTextColor(), ::GetSysColor(COLOR_WINDOWTEXT)) << i;

        // The description alone makes a real font, and the style holds one.
        EXPECT_NE(style.GetFont(), nullptr) << i;
        // This second font belongs to the test and is deleted at the end of each turn, apart from
        // the style's own.
        const kst::UniqueGdiObject<HFONT> made(::CreateFontIndirectA(&style.GetLogFont()));
        EXPECT_TRUE(made) << i;
    }
}

TEST(FontStyleManager, RejectsIndicesOutsideTheTable)
{
    for (int index : {-1, CFontStyleManager::kStyleCount})
    {
        bool thrown = false;
        try
        {
            (void)CFontStyleManager::GetInstance().GetStyle(index);
        }
        catch (CInvalidArgException* e)
        {
            // The exception arrives as a pointer, so whoever catches it has to release it with
            // Delete().
            e->Delete();
            thrown = true;
        }
        EXPECT_TRUE(thrown) << index;
    }
}
