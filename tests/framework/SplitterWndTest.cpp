// Static splitters: panes created in place and laid out from their ideal
// and minimum sizes and the splitter's metrics, bars dragged with the mouse,
// and splitters inside splitters as a frame's client area.
#include "ControlBarTestSupport.h"

#include "framework/SplitterWnd.h"
#include "framework/View.h"

#include <gtest/gtest.h>

namespace
{

using kst::test::TestFrame;

class CPaneView : public CView
{
    DECLARE_DYNCREATE(CPaneView)

public:
    void OnDraw(CDC*) override {}
};

IMPLEMENT_DYNCREATE(CPaneView, CView)

// Panes side by side with a narrow gap and no borders.
class CThinSplitter : public CSplitterWnd
{
public:
    CThinSplitter()
    {
        m_cxSplitter = m_cySplitter = 4;
        m_cxSplitterGap = m_cySplitterGap = 4;
        m_cxBorder = m_cyBorder = 0;
    }
};

// The splitter's client area in the test frame is 400 x 300.
constexpr int kWidth = 400;
constexpr int kHeight = 300;

CRect PaneRect(const CSplitterWnd& splitter, int row, int col)
{
    CWnd* pPane = splitter.GetPane(row, col);
    if (pPane == nullptr)
        return CRect(-1, -1, -1, -1);
    CRect rect;
    pPane->GetWindowRect(&rect);
    splitter.ScreenToClient(&rect);
    return rect;
}

// Makes the splitter the frame's client area with a view in every pane.
// The first pane, made last, gives its row and column the ideal sizes of
// sizeFirst.
bool MakeSplitter(CFrameWnd* pFrame, CSplitterWnd& splitter, int rows, int cols, CSize sizeFirst)
{
    if (!splitter.CreateStatic(pFrame, rows, cols))
        return false;
    for (int row = rows - 1; row >= 0; --row)
    {
        for (int col = cols - 1; col >= 0; --col)
        {
            const CSize size = row == 0 && col == 0 ? sizeFirst : CSize(10, 10);
            if (!splitter.CreateView(row, col, RUNTIME_CLASS(CPaneView), size, nullptr))
                return false;
        }
    }
    pFrame->RecalcLayout();
    return true;
}

TEST(SplitterWndTest, PanesFollowTheirIdealSizesAndTheMetrics)
{
    const struct
    {
        const char* what;
        bool bThin;
        int rows;
        int cols;
        CSize sizeFirst;
        CRect first;
        CRect second;
    } cases[] = {
        // Borders of 2 around the panes and a gap of 7 between them.
        {"1x2", false, 1, 2, CSize(150, 100), CRect(2, 2, 152, 298), CRect(159, 2, 398, 298)},
        {"2x1", false, 2, 1, CSize(100, 120), CRect(2, 2, 398, 122), CRect(2, 129, 398, 298)},
        // No borders, a gap of 4.
        {"thin 1x2", true, 1, 2, CSize(150, 100), CRect(0, 0, 150, 300), CRect(154, 0, 400, 300)},
        {"thin 2x1", true, 2, 1, CSize(100, 120), CRect(0, 0, 400, 120), CRect(0, 124, 400, 300)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestFrame<> frame(kWidth, kHeight);
        ASSERT_NE(frame.get(), nullptr);
        CSplitterWnd plain;
        CThinSplitter thin;
        CSplitterWnd& splitter = c.bThin ? static_cast<CSplitterWnd&>(thin) : plain;
        ASSERT_TRUE(MakeSplitter(frame.get(), splitter, c.rows, c.cols, c.sizeFirst));

        EXPECT_EQ(frame.RectOf(splitter), CRect(0, 0, kWidth, kHeight));
        EXPECT_EQ(splitter.GetRowCount(), c.rows);
        EXPECT_EQ(splitter.GetColumnCount(), c.cols);
        EXPECT_EQ(PaneRect(splitter, 0, 0), c.first);
        const int row = c.rows - 1;
        const int col = c.cols - 1;
        EXPECT_EQ(PaneRect(splitter, row, col), c.second);
        EXPECT_EQ(splitter.GetPane(row, col)->GetDlgCtrlID(), splitter.IdFromRowCol(row, col));
        EXPECT_NE(dynamic_cast<CPaneView*>(splitter.GetPane(row, col)), nullptr);

        int cur = 0;
        int min = -1;
        if (c.cols == 2)
            splitter.GetColumnInfo(0, cur, min);
        else
            splitter.GetRowInfo(0, cur, min);
        EXPECT_EQ(cur, c.cols == 2 ? c.first.Width() : c.first.Height());
        EXPECT_EQ(min, 0);
    }
}

TEST(SplitterWndTest, PanesBelowTheirMinimumOrBeyondTheRoomCollapse)
{
    TestFrame<> frame(kWidth, kHeight);
    ASSERT_NE(frame.get(), nullptr);
    CSplitterWnd splitter;
    ASSERT_TRUE(MakeSplitter(frame.get(), splitter, 1, 2, CSize(150, 100)));

    // Too small to show: the first pane goes and the second takes its room.
    splitter.SetColumnInfo(0, 10, 20);
    splitter.RecalcLayout();
    EXPECT_TRUE(PaneRect(splitter, 0, 0).IsRectEmpty());
    EXPECT_EQ(PaneRect(splitter, 0, 1), CRect(9, 2, 398, 298));
    int cur = -1;
    int min = 0;
    splitter.GetColumnInfo(0, cur, min);
    EXPECT_EQ(cur, 0);
    EXPECT_EQ(min, 20);

    // Wanting more than there is: the first pane takes it all.
    splitter.SetColumnInfo(0, 1000, 0);
    splitter.RecalcLayout();
    EXPECT_EQ(PaneRect(splitter, 0, 0), CRect(2, 2, 398, 298));
    EXPECT_TRUE(PaneRect(splitter, 0, 1).IsRectEmpty());
}

TEST(SplitterWndTest, PaneCannotBeCreatedTwiceOrOutsideTheGrid)
{
    TestFrame<> frame(kWidth, kHeight);
    ASSERT_NE(frame.get(), nullptr);
    CSplitterWnd splitter;
    ASSERT_TRUE(MakeSplitter(frame.get(), splitter, 1, 2, CSize(150, 100)));
    EXPECT_FALSE(splitter.CreateView(0, 0, RUNTIME_CLASS(CPaneView), CSize(10, 10), nullptr));
    EXPECT_FALSE(splitter.CreateView(1, 0, RUNTIME_CLASS(CPaneView), CSize(10, 10), nullptr));
    EXPECT_EQ(splitter.GetPane(0, 2), nullptr);

    CSplitterWnd tooMany;
    EXPECT_FALSE(tooMany.CreateStatic(frame.get(), 17, 1));
    EXPECT_FALSE(tooMany.CreateStatic(frame.get(), 1, 0));
}

// Drags with the mouse: the button goes down on a bar (or the crossing of
// two), the pointer moves, the button comes up.
TEST(SplitterWndTest, DraggingABarGivesThePaneBeforeItsNewSize)
{
    const struct
    {
        const char* what;
        int rows;
        int cols;
        CPoint down;
        CPoint to;
        CRect first;
    } cases[] = {
        // The bar after the first column is at x 152..158; grabbed 3 to
        // the right of its left edge.
        {"column bar", 1, 2, CPoint(155, 100), CPoint(255, 140), CRect(2, 2, 252, 298)},
        {"row bar", 2, 1, CPoint(200, 125), CPoint(80, 60), CRect(2, 2, 398, 57)},
        {"crossing", 2, 2, CPoint(155, 125), CPoint(255, 60), CRect(2, 2, 252, 57)},
        // The tracker stops where the next pane ends, less its own width.
        {"beyond the next pane", 1, 2, CPoint(155, 100), CPoint(5000, 100), CRect(2, 2, 391, 298)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestFrame<> frame(kWidth, kHeight);
        ASSERT_NE(frame.get(), nullptr);
        CSplitterWnd splitter;
        ASSERT_TRUE(MakeSplitter(frame.get(), splitter, c.rows, c.cols, CSize(150, 120)));

        splitter.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.down.x, c.down.y));
        EXPECT_EQ(::GetCapture(), splitter.GetSafeHwnd());
        splitter.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.to.x, c.to.y));
        // Nothing moves until the button is released.
        EXPECT_EQ(PaneRect(splitter, 0, 0).right, c.cols == 2 ? 152 : 398);
        splitter.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(c.to.x, c.to.y));
        EXPECT_EQ(::GetCapture(), nullptr);
        EXPECT_EQ(PaneRect(splitter, 0, 0), c.first);
        // The last pane takes what is left after the gap.
        const CRect last = PaneRect(splitter, c.rows - 1, c.cols - 1);
        if (c.cols == 2)
        {
            EXPECT_EQ(last.left, c.first.right + 7);
        }
        if (c.rows == 2)
        {
            EXPECT_EQ(last.top, c.first.bottom + 7);
        }
    }
}

TEST(SplitterWndTest, EscapeOrAClickOffTheBarsLeavesThePanesAlone)
{
    TestFrame<> frame(kWidth, kHeight);
    ASSERT_NE(frame.get(), nullptr);
    CSplitterWnd splitter;
    ASSERT_TRUE(MakeSplitter(frame.get(), splitter, 1, 2, CSize(150, 100)));
    const CRect first = PaneRect(splitter, 0, 0);

    splitter.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(155, 100));
    splitter.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, 100));
    splitter.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(::GetCapture(), nullptr);
    splitter.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(300, 100));
    EXPECT_EQ(PaneRect(splitter, 0, 0), first);

    // The border around the panes is no bar.
    splitter.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 100));
    EXPECT_EQ(::GetCapture(), nullptr);
    splitter.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(300, 100));
    EXPECT_EQ(PaneRect(splitter, 0, 0), first);
}

TEST(SplitterWndTest, SplitterDrawsSunkenBordersBarsAndTheTrackerOverThePanes)
{
    using kst::test::PixelOf;
    TestFrame<> frame(kWidth, kHeight);
    ASSERT_NE(frame.get(), nullptr);
    CSplitterWnd splitter;
    ASSERT_TRUE(MakeSplitter(frame.get(), splitter, 1, 2, CSize(150, 100)));
    kst::test::PaintNow(*frame.get());

    // The first pane lies at 2..151: its border is the two columns left
    // of it, shadow outside, dark shadow inside; the bar is the face colour.
    EXPECT_EQ(PixelOf(splitter, CPoint(0, 100)), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(PixelOf(splitter, CPoint(1, 100)), ::GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(PixelOf(splitter, CPoint(152, 100)), ::GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(PixelOf(splitter, CPoint(153, 100)), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(PixelOf(splitter, CPoint(155, 100)), ::GetSysColor(COLOR_BTNFACE));

    // Dragged over the second pane, the tracker inverts every other pixel
    // there; cancelled, it leaves the pane as it was.
    const CPoint a(253, 100);
    const CPoint b(254, 100);
    const COLORREF beforeA = PixelOf(splitter, a);
    const COLORREF beforeB = PixelOf(splitter, b);
    splitter.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(155, 100));
    splitter.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(255, 100));
    EXPECT_NE((PixelOf(splitter, a) != beforeA), (PixelOf(splitter, b) != beforeB));
    splitter.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(PixelOf(splitter, a), beforeA);
    EXPECT_EQ(PixelOf(splitter, b), beforeB);
}

// A frame with a command, for commands that come up from the panes.
class CCommandFrame : public CFrameWnd
{
public:
    int nCommands = 0;
    void OnTestCommand() { ++nCommands; }

protected:
    [[nodiscard]] const CCommandMap* GetCommandMap() const override
    {
        static constexpr CCmdEntry entries[] = {
            CCmdEntry::Command<&CCommandFrame::OnTestCommand>(0x7601),
        };
        static const CCommandMap map{CFrameWnd::GetCommandMap(), entries};
        return &map;
    }
};

TEST(SplitterWndTest, SplitterInAPaneOfAnotherFillsThatPane)
{
    TestFrame<CCommandFrame> frame(kWidth, kHeight);
    ASSERT_NE(frame.get(), nullptr);
    CSplitterWnd outer;
    ASSERT_TRUE(outer.CreateStatic(frame.get(), 1, 2));
    ASSERT_TRUE(outer.CreateView(0, 0, RUNTIME_CLASS(CPaneView), CSize(150, 100), nullptr));
    CThinSplitter inner;
    ASSERT_TRUE(inner.CreateStatic(&outer, 2, 1, WS_CHILD | WS_VISIBLE, outer.IdFromRowCol(0, 1)));
    ASSERT_TRUE(inner.CreateView(0, 0, RUNTIME_CLASS(CPaneView), CSize(10, 100), nullptr));
    ASSERT_TRUE(inner.CreateView(1, 0, RUNTIME_CLASS(CPaneView), CSize(10, 10), nullptr));
    frame->RecalcLayout();

    EXPECT_EQ(outer.GetPane(0, 1), &inner);
    int row = -1;
    int col = -1;
    EXPECT_TRUE(outer.IsChildPane(&inner, &row, &col));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(col, 1);
    EXPECT_FALSE(outer.IsChildPane(inner.GetPane(0, 0), &row, &col));

    EXPECT_EQ(PaneRect(outer, 0, 1), CRect(159, 2, 398, 298));
    EXPECT_EQ(PaneRect(inner, 0, 0), CRect(0, 0, 239, 100));
    EXPECT_EQ(PaneRect(inner, 1, 0), CRect(0, 104, 239, 296));

    // A command sent up from a pane reaches the frame through both.
    inner.GetPane(1, 0)->GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(0x7601, 0), 0);
    EXPECT_EQ(frame->nCommands, 1);
}

} // namespace
