// A frame's layout of its control bars: each visible bar takes its strip of
// the client area along its edge, as thick as its own layout says, and the
// view gets what the bars leave.
#include "ControlBarTestSupport.h"

#include "framework/ReBar.h"
#include "framework/StatusBar.h"
#include "framework/ToolBar.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using kst::test::TestFrame;

constexpr UINT kIdFirst = 0x7101;
constexpr UINT kIdSecond = 0x7102;
constexpr UINT kIdThird = 0x7103;
constexpr UINT kBandBarId = 0xE810;

const UINT kButtons[] = {kIdFirst, kIdSecond, ID_SEPARATOR, kIdThird};

// The pane of a frame: a plain child the layout moves.
struct PaneWindow
{
    explicit PaneWindow(CWnd* pParent)
    {
        created = wnd.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), pParent,
                             AFX_IDW_PANE_FIRST);
    }
    CWnd wnd;
    BOOL created = FALSE;
};

int EdgeWidth()
{
    return 2 * ::GetSystemMetrics(SM_CYBORDER);
}

TEST(ControlBarLayoutTest, ToolBarReBarAndStatusBarTakeTheirStripsAndThePaneTheRest)
{
    TestFrame<> frame(640, 480);
    ASSERT_NE(frame.get(), nullptr);

    CToolBar toolBar;
    ASSERT_TRUE(toolBar.CreateEx(frame.get(), TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                                 CRect(0, 2, 0, 2)));
    ASSERT_TRUE(toolBar.SetButtons(kButtons, static_cast<int>(std::size(kButtons))));

    CToolBar bandBar;
    ASSERT_TRUE(bandBar.CreateEx(frame.get(), TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                                 CRect(0, 0, 0, 0), kBandBarId));
    ASSERT_TRUE(bandBar.SetButtons(kButtons, 2));
    CReBar reBar;
    ASSERT_TRUE(reBar.Create(frame.get()));
    ASSERT_TRUE(reBar.AddBar(&bandBar, nullptr, nullptr, RBBS_NOGRIPPER));

    CStatusBar statusBar;
    ASSERT_TRUE(statusBar.Create(frame.get()));
    const UINT indicators[] = {ID_SEPARATOR};
    ASSERT_TRUE(statusBar.SetIndicators(indicators, 1));

    PaneWindow pane(frame.get());
    ASSERT_TRUE(pane.created);
    frame->RecalcLayout();

    const CRect client = frame.Client();
    const CRect tool = frame.RectOf(toolBar);
    const CRect re = frame.RectOf(reBar);
    const CRect status = frame.RectOf(statusBar);

    for (const CRect& bar : {tool, re, status})
    {
        EXPECT_EQ(bar.left, 0);
        EXPECT_EQ(bar.right, client.right);
    }
    // A row of buttons and the borders asked for; the rebar's rows and the
    // edge its CBRS_TOP style draws below them.
    EXPECT_EQ(tool.Height(), toolBar.GetToolBarCtrl().GetButtonSize().cy + 4);
    EXPECT_EQ(re.Height(), static_cast<int>(reBar.GetReBarCtrl().GetBarHeight()) + EdgeWidth());
    EXPECT_GT(status.Height(), 0);

    // The top bars follow each other from the top; the status bar sits at
    // the bottom; the pane fills the gap.
    EXPECT_EQ(std::min(tool.top, re.top), 0);
    EXPECT_EQ(std::max(tool.top, re.top), std::min(tool.bottom, re.bottom));
    EXPECT_EQ(status.bottom, client.bottom);
    EXPECT_EQ(frame.RectOf(pane.wnd),
              CRect(0, std::max(tool.bottom, re.bottom), client.right, status.top));
}

TEST(ControlBarLayoutTest, HiddenBarGivesUpItsStripAndBarsFollowTheFrameSize)
{
    TestFrame<> frame(500, 400);
    ASSERT_NE(frame.get(), nullptr);
    CToolBar toolBar;
    ASSERT_TRUE(toolBar.CreateEx(frame.get()));
    ASSERT_TRUE(toolBar.SetButtons(kButtons, static_cast<int>(std::size(kButtons))));
    CStatusBar statusBar;
    ASSERT_TRUE(statusBar.Create(frame.get()));
    const UINT indicators[] = {ID_SEPARATOR};
    ASSERT_TRUE(statusBar.SetIndicators(indicators, 1));
    PaneWindow pane(frame.get());
    ASSERT_TRUE(pane.created);
    frame->RecalcLayout();
    const int toolHeight = frame.RectOf(toolBar).Height();
    ASSERT_GT(toolHeight, 0);
    EXPECT_EQ(frame.RectOf(pane.wnd).top, toolHeight);

    toolBar.ShowWindow(SW_HIDE);
    frame->RecalcLayout();
    EXPECT_EQ(frame.RectOf(pane.wnd).top, 0);

    toolBar.ShowWindow(SW_SHOWNA);
    // A new frame size lays the bars out again through WM_SIZE.
    CRect window;
    frame->GetWindowRect(&window);
    frame->SetWindowPos(nullptr, 0, 0, window.Width() + 100, window.Height() + 50,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const CRect client = frame.Client();
    EXPECT_EQ(client.Width(), 600);
    EXPECT_EQ(frame.RectOf(toolBar), CRect(0, 0, client.right, toolHeight));
    const CRect status = frame.RectOf(statusBar);
    EXPECT_EQ(status.right, client.right);
    EXPECT_EQ(status.bottom, client.bottom);
    EXPECT_EQ(frame.RectOf(pane.wnd), CRect(0, toolHeight, client.right, status.top));
}

TEST(ControlBarLayoutTest, BarSitsAtTheEdgeItsAlignmentNames)
{
    // Borders 3 along and 2 across the bar, whichever way it lies.
    const CRect borders(3, 2, 3, 2);
    const struct
    {
        DWORD dwAlign;
        bool bHorz;
    } cases[] = {
        {CBRS_ALIGN_TOP, true},
        {CBRS_ALIGN_BOTTOM, true},
        {CBRS_ALIGN_LEFT, false},
        {CBRS_ALIGN_RIGHT, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "alignment 0x" << std::hex << c.dwAlign);
        TestFrame<> frame(400, 300);
        ASSERT_NE(frame.get(), nullptr);
        CToolBar toolBar;
        ASSERT_TRUE(toolBar.CreateEx(frame.get(), TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | c.dwAlign,
                                     borders));
        ASSERT_TRUE(toolBar.SetButtons(kButtons, static_cast<int>(std::size(kButtons))));
        PaneWindow pane(frame.get());
        ASSERT_TRUE(pane.created);
        frame->RecalcLayout();

        const CSize button = toolBar.GetToolBarCtrl().GetButtonSize();
        const CRect client = frame.Client();
        const CRect bar = frame.RectOf(toolBar);
        CRect rest = client;
        if (c.bHorz)
        {
            // A row of buttons, with the borders across it above and below.
            const int thickness = button.cy + borders.top + borders.bottom;
            EXPECT_EQ(bar.Width(), client.Width());
            EXPECT_EQ(bar.Height(), thickness);
            if (c.dwAlign == CBRS_ALIGN_TOP)
            {
                EXPECT_EQ(bar.top, 0);
                rest.top = thickness;
            }
            else
            {
                EXPECT_EQ(bar.bottom, client.bottom);
                rest.bottom -= thickness;
            }
        }
        else
        {
            // A column of buttons: the borders across the bar are now at its
            // left and right.
            const int thickness = button.cx + borders.top + borders.bottom;
            EXPECT_EQ(bar.Height(), client.Height());
            EXPECT_EQ(bar.Width(), thickness);
            if (c.dwAlign == CBRS_ALIGN_LEFT)
            {
                EXPECT_EQ(bar.left, 0);
                rest.left = thickness;
            }
            else
            {
                EXPECT_EQ(bar.right, client.right);
                rest.right -= thickness;
            }
        }
        EXPECT_EQ(frame.RectOf(pane.wnd), rest);
    }
}

TEST(ControlBarLayoutTest, EdgeStylesAddTheirEdgesToTheBar)
{
    TestFrame<> frame(400, 300);
    ASSERT_NE(frame.get(), nullptr);
    CToolBar plain;
    ASSERT_TRUE(plain.CreateEx(frame.get(), TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP));
    ASSERT_TRUE(plain.SetButtons(kButtons, 2));
    CToolBar edged;
    ASSERT_TRUE(edged.CreateEx(frame.get(), TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_TOP |
                                   CBRS_BORDER_BOTTOM,
                               CRect(0, 0, 0, 0), kBandBarId));
    ASSERT_TRUE(edged.SetButtons(kButtons, 2));
    frame->RecalcLayout();

    EXPECT_EQ(frame.RectOf(edged).Height(), frame.RectOf(plain).Height() + 2 * EdgeWidth());
    // The edges are outside the control's client area, which keeps the
    // height of its buttons.
    CRect client;
    edged.GetClientRect(&client);
    EXPECT_EQ(client.Height(), frame.RectOf(plain).Height());
    // Each edge is etched: shadow, then highlight, from the outside in.
    kst::test::PaintNow(*frame.get());
    const int x = frame.RectOf(edged).Width() / 2;
    const int bottom = frame.RectOf(edged).Height() - 1;
    EXPECT_EQ(kst::test::PixelOf(edged, CPoint(x, 0), true), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(kst::test::PixelOf(edged, CPoint(x, 1), true), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(kst::test::PixelOf(edged, CPoint(x, bottom - 1), true),
              ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(kst::test::PixelOf(edged, CPoint(x, bottom), true),
              ::GetSysColor(COLOR_BTNHIGHLIGHT));

    // Taking the edges away gives the room back.
    edged.SetBarStyle(edged.GetBarStyle() & ~CBRS_BORDER_ANY);
    frame->RecalcLayout();
    EXPECT_EQ(frame.RectOf(edged).Height(), frame.RectOf(plain).Height());
}

} // namespace
