// The rebar's bands: bars and plain windows moved into it, sized from what
// they ask for, following a bar whose size changes, and the frame's layout
// following the rebar's height. Bars in bands still serve the frame's
// commands and idle updates.
#include "ControlBarTestSupport.h"

#include "framework/CmdUI.h"
#include "framework/ReBar.h"
#include "framework/ToolBar.h"

#include <gtest/gtest.h>

namespace
{

using kst::test::TestFrame;

constexpr UINT kMenuBarId = 0xE800;
constexpr UINT kToolBarId = 0xE811;
constexpr UINT kLogoId = 0xE802;
constexpr UINT kFileCommand = 0x7501;
constexpr UINT kEditCommand = 0x7502;
constexpr UINT kViewCommand = 0x7503;

class CBandFrame : public CFrameWnd
{
public:
    int nFileCommands = 0;

    void OnFile() { ++nFileCommands; }
    void OnEdit() {}
    void OnUpdateEdit(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

protected:
    [[nodiscard]] const CCommandMap* GetCommandMap() const override
    {
        static constexpr CCmdEntry entries[] = {
            CCmdEntry::Command<&CBandFrame::OnFile>(kFileCommand),
            CCmdEntry::Command<&CBandFrame::OnEdit>(kEditCommand),
            CCmdEntry::UpdateUI<&CBandFrame::OnUpdateEdit>(kEditCommand),
        };
        static const CCommandMap map{CFrameWnd::GetCommandMap(), entries};
        return &map;
    }
};

// A frame's rebar with two tool bars, the second on a row of its own, and
// a fixed-size logo after it; a pane below.
class ReBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(frame.get(), nullptr);
        const UINT first[] = {kFileCommand, kEditCommand, kViewCommand};
        ASSERT_TRUE(menuBar.CreateEx(frame.get(), TBSTYLE_FLAT,
                                     WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0),
                                     kMenuBarId));
        ASSERT_TRUE(menuBar.SetButtons(first, 3));
        ASSERT_TRUE(toolBar.CreateEx(frame.get(), TBSTYLE_FLAT,
                                     WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 1, 0, 1),
                                     kToolBarId));
        ASSERT_TRUE(toolBar.SetButtons(first, 2));
        ASSERT_TRUE(logo.Create("STATIC", nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 270, 20),
                                frame.get(), kLogoId));
        ASSERT_TRUE(pane.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10),
                                frame.get(), AFX_IDW_PANE_FIRST));

        ASSERT_TRUE(reBar.Create(frame.get()));
        ASSERT_TRUE(reBar.AddBar(&menuBar, nullptr, nullptr, RBBS_NOGRIPPER));
        ASSERT_TRUE(reBar.AddBar(&toolBar, nullptr, nullptr, RBBS_NOGRIPPER | RBBS_BREAK));
        ASSERT_TRUE(reBar.AddBar(&logo, nullptr, nullptr, RBBS_FIXEDSIZE | RBBS_FIXEDBMP));
        frame->RecalcLayout();
    }

    [[nodiscard]] REBARBANDINFO Band(UINT uBand) const
    {
        REBARBANDINFO info{};
        info.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_STYLE | RBBIM_ID;
        reBar.GetReBarCtrl().GetBandInfo(uBand, &info);
        return info;
    }
    [[nodiscard]] CRect BandRect(UINT uBand) const
    {
        CRect rect;
        reBar.GetReBarCtrl().GetRect(uBand, &rect);
        return rect;
    }
    // The rebar's rows, and the edge its CBRS_TOP style draws below them.
    [[nodiscard]] int ExpectedHeight() const
    {
        return static_cast<int>(reBar.GetReBarCtrl().GetBarHeight()) +
               2 * ::GetSystemMetrics(SM_CYBORDER);
    }

    TestFrame<CBandFrame> frame{600, 400};
    CToolBar menuBar;
    CToolBar toolBar;
    CWnd logo;
    CWnd pane;
    CReBar reBar;
};

TEST_F(ReBarTest, BandsHoldTheirWindowsAtTheSizesTheyAskFor)
{
    ASSERT_EQ(reBar.GetReBarCtrl().GetBandCount(), 3u);
    EXPECT_EQ(reBar.GetCount(), 3);
    const struct
    {
        CWnd* pChild;
        UINT wID;
        CSize minChild;
    } expected[] = {
        {&menuBar, kMenuBarId, menuBar.CalcFixedLayout(FALSE, TRUE)},
        {&toolBar, kToolBarId, toolBar.CalcFixedLayout(FALSE, TRUE)},
        {&logo, kLogoId, CSize(270, 20)},
    };
    for (UINT i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const REBARBANDINFO info = Band(i);
        EXPECT_EQ(info.hwndChild, expected[i].pChild->GetSafeHwnd());
        EXPECT_EQ(info.wID, expected[i].wID);
        EXPECT_EQ(CSize(info.cxMinChild, info.cyMinChild), expected[i].minChild);
        EXPECT_EQ(::GetParent(expected[i].pChild->GetSafeHwnd()), reBar.GetSafeHwnd());
    }
    // The tool bar's height is its buttons' and borders'.
    EXPECT_EQ(expected[1].minChild.cy, toolBar.GetToolBarCtrl().GetButtonSize().cy + 2);

    // The tool bar's band starts the second row; the logo follows it there.
    EXPECT_EQ(reBar.GetReBarCtrl().GetRowCount(), 2u);
    EXPECT_GE(BandRect(1).top, BandRect(0).bottom);
    EXPECT_EQ(BandRect(2).top, BandRect(1).top);

    // The frame gives the rebar its rows and the pane the rest.
    CRect client = frame.Client();
    const CRect re = frame.RectOf(reBar);
    EXPECT_EQ(re, CRect(0, 0, client.right, ExpectedHeight()));
    EXPECT_EQ(frame.RectOf(pane), CRect(0, re.bottom, client.right, client.bottom));
}

TEST_F(ReBarTest, BandFollowsItsBarAndTheFrameFollowsTheRebar)
{
    const int before = frame.RectOf(reBar).Height();
    // Bigger buttons make a taller tool bar; the next layout passes that on.
    toolBar.SetSizes(CSize(40, 36), CSize(32, 30));
    frame->RecalcLayout();
    const int toolHeight = toolBar.GetToolBarCtrl().GetButtonSize().cy + 2;
    EXPECT_EQ(static_cast<int>(Band(1).cyMinChild), toolHeight);
    const CRect re = frame.RectOf(reBar);
    EXPECT_EQ(re.Height(), ExpectedHeight());
    EXPECT_GT(re.Height(), before);
    EXPECT_EQ(frame.RectOf(pane).top, re.bottom);

    // A row that goes away shrinks the rebar: the frame lays itself out
    // again once the rebar says so.
    reBar.GetReBarCtrl().ShowBand(1, FALSE);
    reBar.GetReBarCtrl().ShowBand(2, FALSE);
    kst::test::PumpMessages();
    EXPECT_EQ(reBar.GetReBarCtrl().GetRowCount(), 1u);
    EXPECT_EQ(frame.RectOf(reBar).Height(), ExpectedHeight());
    EXPECT_LT(frame.RectOf(reBar).Height(), re.Height());
    EXPECT_EQ(frame.RectOf(pane).top, frame.RectOf(reBar).bottom);
}

TEST_F(ReBarTest, BarsInBandsServeTheFramesCommandsAndIdleUpdates)
{
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    const CToolBarCtrl& menu = menuBar.GetToolBarCtrl();
    EXPECT_TRUE(menu.IsButtonEnabled(kFileCommand));
    EXPECT_FALSE(menu.IsButtonEnabled(kEditCommand));
    EXPECT_FALSE(menu.IsButtonEnabled(kViewCommand));
    EXPECT_FALSE(toolBar.GetToolBarCtrl().IsButtonEnabled(kEditCommand));

    CRect rect;
    menuBar.GetItemRect(0, &rect);
    const LPARAM at = MAKELPARAM(rect.CenterPoint().x, rect.CenterPoint().y);
    menuBar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    menuBar.SendMessage(WM_LBUTTONUP, 0, at);
    EXPECT_EQ(frame->nFileCommands, 1);
}

} // namespace
