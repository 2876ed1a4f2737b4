// The tool bar's own size and wrap computation, checked against where the
// tool-bar control itself puts the buttons once the bar's wrapping is
// committed to it.
#include "ControlBarTestSupport.h"

#include "framework/ToolBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

using kst::test::TestFrame;

constexpr UINT kA = 0x7201;
constexpr UINT kB = 0x7202;
constexpr UINT kC = 0x7203;
constexpr UINT kD = 0x7204;
constexpr UINT kE = 0x7205;

// Two buttons, a separator, three buttons.
const UINT kGroups[] = {kA, kB, ID_SEPARATOR, kC, kD, kE};
const CRect kBorders(4, 3, 5, 2);

// Exposes the bar's layout state.
class CInspectedToolBar : public CToolBar
{
public:
    using CToolBar::m_nMRUWidth;
};

// The union of the control's rectangles of the buttons (separators that end
// a row lie outside the rows).
CRect ButtonsExtent(const CToolBar& bar)
{
    CRect extent;
    for (int i = 0; i < bar.GetToolBarCtrl().GetButtonCount(); ++i)
    {
        if ((bar.GetButtonStyle(i) & TBBS_SEPARATOR) != 0)
            continue;
        CRect item;
        bar.GetItemRect(i, &item);
        extent.UnionRect(&extent, &item);
    }
    return extent;
}

int TopOf(const CToolBar& bar, UINT nID)
{
    CRect item;
    bar.GetItemRect(bar.CommandToIndex(nID), &item);
    return item.top;
}

class ToolBarLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(frame.get(), nullptr);
        ASSERT_TRUE(bar.CreateEx(frame.get(), TBSTYLE_FLAT,
                                 WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC,
                                 kBorders));
        ASSERT_TRUE(bar.SetButtons(kGroups, static_cast<int>(std::size(kGroups))));
        button = bar.GetToolBarCtrl().GetButtonSize();
    }

    [[nodiscard]] CSize WithBorders(CSize inner) const
    {
        return CSize(inner.cx + kBorders.left + kBorders.right,
                     inner.cy + kBorders.top + kBorders.bottom);
    }

    TestFrame<> frame{640, 480};
    CInspectedToolBar bar;
    CSize button;
};

TEST_F(ToolBarLayoutTest, HorizontalLayoutIsOneRowOfAllButtons)
{
    const CSize size = bar.CalcFixedLayout(FALSE, TRUE);
    const CRect extent = ButtonsExtent(bar);
    EXPECT_EQ(extent.top, 0);
    EXPECT_EQ(extent.Height(), button.cy);
    EXPECT_EQ(size, WithBorders(CSize(extent.right, button.cy)));
    // The separator is the only thing between the two groups.
    CRect separator;
    bar.GetItemRect(2, &separator);
    EXPECT_EQ(extent.right, 5 * button.cx + separator.Width());

    // Stretched, the bar claims the whole edge but keeps its thickness.
    EXPECT_EQ(bar.CalcFixedLayout(TRUE, TRUE), CSize(32767, size.cy));
}

TEST_F(ToolBarLayoutTest, VerticalLayoutPutsEachButtonOnARowOfItsOwn)
{
    const CSize size = bar.CalcFixedLayout(FALSE, FALSE);
    for (UINT nID : {kA, kB, kC, kD, kE})
    {
        CRect item;
        bar.GetItemRect(bar.CommandToIndex(nID), &item);
        EXPECT_EQ(item.left, 0) << nID;
    }
    EXPECT_LT(TopOf(bar, kA), TopOf(bar, kB));
    EXPECT_LT(TopOf(bar, kB), TopOf(bar, kC));
    // The separator between B and C leaves a gap rather than a row.
    EXPECT_GT(TopOf(bar, kC) - TopOf(bar, kB), button.cy);
    EXPECT_LT(TopOf(bar, kC) - TopOf(bar, kB), 2 * button.cy);

    // Across a vertical bar the borders are the ones given for top and
    // bottom; along it those for left and right.
    const CRect extent = ButtonsExtent(bar);
    EXPECT_EQ(size.cx, button.cx + kBorders.top + kBorders.bottom);
    EXPECT_EQ(size.cy, extent.bottom + kBorders.left + kBorders.right);
}

TEST_F(ToolBarLayoutTest, DynamicLayoutWrapsAtTheSeparatorAndNarrowsToTheWidestRow)
{
    // Room for A, B, the separator and C, but not D: the row ends at the
    // separator, and the bar is then as wide as C, D and E.
    CRect separator;
    bar.GetItemRect(2, &separator);
    const int length = 3 * button.cx + separator.Width() + kBorders.left + kBorders.right;
    const CSize size = bar.CalcDynamicLayout(length, LM_HORZ | LM_COMMIT);

    EXPECT_EQ(TopOf(bar, kA), TopOf(bar, kB));
    EXPECT_GT(TopOf(bar, kC), TopOf(bar, kB));
    EXPECT_EQ(TopOf(bar, kC), TopOf(bar, kD));
    EXPECT_EQ(TopOf(bar, kD), TopOf(bar, kE));
    const CRect extent = ButtonsExtent(bar);
    EXPECT_EQ(extent.right, 3 * button.cx);
    EXPECT_EQ(size, WithBorders(CSize(extent.right, extent.bottom)));
    EXPECT_EQ(bar.m_nMRUWidth, extent.right);

    // The same question without committing leaves the control as it is.
    const CSize single = bar.CalcDynamicLayout(32767, LM_HORZ);
    EXPECT_EQ(single.cy, WithBorders(CSize(0, button.cy)).cy);
    EXPECT_GT(TopOf(bar, kC), TopOf(bar, kB));
    // The remembered width gives the committed layout back.
    EXPECT_EQ(bar.CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH), size);
}

TEST_F(ToolBarLayoutTest, DynamicLayoutToAHeightFindsTheNarrowestThatFits)
{
    const struct
    {
        int rows;
        int expectedWidth; // in buttons
    } cases[] = {
        {1, 5}, // everything in one row (plus the separator)
        {5, 1}, // a column
    };
    CRect separator;
    bar.GetItemRect(2, &separator);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rows);
        // Rows of buttons, and room for the separator's gap.
        const int height = c.rows * button.cy + button.cy / 2 + kBorders.top + kBorders.bottom;
        const CSize size = bar.CalcDynamicLayout(height, LM_HORZ | LM_LENGTHY | LM_COMMIT);
        const CRect extent = ButtonsExtent(bar);
        EXPECT_LE(size.cy, height);
        EXPECT_EQ(size, WithBorders(CSize(extent.right, extent.bottom)));
        const int separatorInRow = c.expectedWidth == 5 ? separator.Width() : 0;
        EXPECT_EQ(extent.right, c.expectedWidth * button.cx + separatorInRow);
    }
}

TEST_F(ToolBarLayoutTest, FixedSizeBarKeepsTheRowsItsButtonsSay)
{
    bar.SetBarStyle((bar.GetBarStyle() & ~CBRS_SIZE_DYNAMIC) | CBRS_SIZE_FIXED);
    bar.SetButtonStyle(0, bar.GetButtonStyle(0) | TBBS_WRAPPED);
    const CSize size = bar.CalcFixedLayout(FALSE, TRUE);
    EXPECT_EQ(size.cy, WithBorders(CSize(0, 2 * button.cy)).cy);
    EXPECT_GT(TopOf(bar, kB), TopOf(bar, kA));
    EXPECT_EQ(TopOf(bar, kB), TopOf(bar, kE));
}

// A bar that wraps after every button, whatever the length.
class CColumnToolBar : public CToolBar
{
protected:
    int WrapToolBar(TBBUTTON* pData, int nCount, int) override
    {
        for (int i = 0; i < nCount; ++i)
            pData[i].fsState |= TBSTATE_WRAP;
        return nCount;
    }
};

TEST(ToolBarOverrideTest, FrameLayoutUsesTheBarsOwnWrapping)
{
    TestFrame<> frame(400, 300);
    ASSERT_NE(frame.get(), nullptr);
    CColumnToolBar bar;
    ASSERT_TRUE(bar.CreateEx(frame.get()));
    const UINT buttons[] = {kA, kB, kC};
    ASSERT_TRUE(bar.SetButtons(buttons, 3));
    frame->RecalcLayout();

    const CSize button = bar.GetToolBarCtrl().GetButtonSize();
    CRect rect;
    bar.GetWindowRect(&rect);
    EXPECT_EQ(rect.Height(), 3 * button.cy);
    EXPECT_EQ(TopOf(bar, kC), 2 * button.cy);
}

} // namespace
