// Idle-time update of the tool bar's buttons through CCmdUI against the
// frame, and the tool bar's tips and fly-by help from the string table.
#include "ControlBarTestSupport.h"
#include "FrameworkTestResource.h"

#include "framework/CmdUI.h"
#include "framework/StatusBar.h"
#include "framework/ToolBar.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using kst::test::TestFrame;

constexpr UINT kDisabledByHandler = 0x7401;
constexpr UINT kChecked = 0x7402;
constexpr UINT kCommandOnly = 0x7403;
// Has no entry in the frame's map, so whether its button is enabled depends on the flag passed
// with the idle update.
constexpr UINT kNobody = 0x7404;

// A frame whose update handlers say what the buttons show.
class CUpdateFrame : public CFrameWnd
{
public:
    // Starts FALSE although new buttons are enabled, so the very first update has something to
    // change.
    BOOL bEnableFirst = FALSE;
    // Follows SetCheck: 0 is unchecked, 1 checked and 2 indeterminate.
    int nCheck = 1;
    int nCommands = 0;

    void OnUpdateFirst(CCmdUI* pCmdUI) { pCmdUI->Enable(bEnableFirst); }
    void OnUpdateChecked(CCmdUI* pCmdUI) { pCmdUI->SetCheck(nCheck); }
    void OnCommand() { ++nCommands; }

protected:
    // The base class's map is passed in first, so commands without an entry here still reach the
    // handlers of CFrameWnd. Entries and map are static because the caller gets a pointer that
    // must outlive the call.
    [[nodiscard]] const CCommandMap* GetCommandMap() const override
    {
        // The ids cover the combinations: kDisabledByHandler has only an update handler, kChecked
        // has both kinds, and kCommandOnly has only a command handler.
        static constexpr CCmdEntry entries[] = {
            CCmdEntry::UpdateUI<&CUpdateFrame::OnUpdateFirst>(kDisabledByHandler),
            CCmdEntry::UpdateUI<&CUpdateFrame::OnUpdateChecked>(kChecked),
            CCmdEntry::Command<&CUpdateFrame::OnCommand>(kChecked),
            CCmdEntry::Command<&CUpdateFrame::OnCommand>(kCommandOnly),
            CCmdEntry::Command<&CUpdateFrame::OnCommand>(ID_TEST_VIEW_ONLY),
        };
        static const CCommandMap map{CFrameWnd::GetCommandMap(), entries};
        return &map;
    }
};

const UINT kButtons[] = {kDisabledByHandler, kChecked, ID_SEPARATOR, kCommandOnly, kNobody};

class ToolBarUpdateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(frame.get(), nullptr);
        ASSERT_TRUE(bar.CreateEx(frame.get()));
        ASSERT_TRUE(bar.SetButtons(kButtons, static_cast<int>(std::size(kButtons))));
    }

    // What the thread's idle time does.
    void IdleUpdate(BOOL bDisableIfNoHandler = TRUE)
    {
        // The flag travels as wParam, and the message goes to the frame's descendants, so the bar
        // gets it without being named here.
        frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, bDisableIfNoHandler, 0, TRUE, TRUE);
    }
    [[nodiscard]] bool Enabled(UINT nID) const
    {
        return bar.GetToolBarCtrl().IsButtonEnabled(static_cast<int>(nID)) != FALSE;
    }
    // The control answers -1 for a command it does not have, and that would pass any test for a
    // set bit, so ask only for ids the bar holds.
    [[nodiscard]] int State(UINT nID) const
    {
        return bar.GetToolBarCtrl().GetState(static_cast<int>(nID));
    }

    TestFrame<CUpdateFrame> frame{400, 300};
    CToolBar bar;
};

TEST_F(ToolBarUpdateTest, HandlersEnableAndCheckAndCommandsWithoutHandlerAreDisabled)
{
    IdleUpdate();
    EXPECT_FALSE(Enabled(kDisabledByHandler));
    // SetCheck alone says nothing about enabling: the command handler does.
    EXPECT_TRUE(Enabled(kChecked));
    EXPECT_EQ(State(kChecked) & TBSTATE_CHECKED, TBSTATE_CHECKED);
    // No update handler speaks for this one; that a command handler exists is enough to keep it
    // enabled.
    EXPECT_TRUE(Enabled(kCommandOnly));
    EXPECT_FALSE(Enabled(kNobody));

    // The next idle time follows the handlers.
    frame->bEnableFirst = TRUE;
    frame->nCheck = 2;
    IdleUpdate();
    EXPECT_TRUE(Enabled(kDisabledByHandler));
    // Both bits are masked because the two states exclude each other: going from 1 to 2 must also
    // clear the checked bit.
    EXPECT_EQ(State(kChecked) & (TBSTATE_CHECKED | TBSTATE_INDETERMINATE), TBSTATE_INDETERMINATE);
    frame->nCheck = 0;
    IdleUpdate();
    EXPECT_EQ(State(kChecked) & (TBSTATE_CHECKED | TBSTATE_INDETERMINATE), 0);
}

TEST_F(ToolBarUpdateTest, WithoutDisablingCommandsNobodyHandlesStayAsTheyAre)
{
    IdleUpdate(FALSE);
    EXPECT_TRUE(Enabled(kNobody));
    // The flag concerns only commands without a handler. An update handler that disables its
    // button is still obeyed.
    EXPECT_FALSE(Enabled(kDisabledByHandler));
}

TEST_F(ToolBarUpdateTest, HiddenBarIsNotUpdated)
{
    bar.ShowWindow(SW_HIDE);
    IdleUpdate();
    // On a visible bar this same update would disable both buttons, so their staying enabled shows
    // that the hidden bar skipped it.
    EXPECT_TRUE(Enabled(kDisabledByHandler));
    EXPECT_TRUE(Enabled(kNobody));
}

TEST_F(ToolBarUpdateTest, ClickedButtonRunsTheFramesCommand)
{
    // The layout gives the bar its final place and size before rectangles are read, and the update
    // disables the button that the second half clicks.
    frame->RecalcLayout();
    IdleUpdate();
    CRect rect;
    bar.GetItemRect(bar.CommandToIndex(kCommandOnly), &rect);
    // GetItemRect and mouse messages both use the bar's client coordinates, so the centre can be
    // sent as it is.
    const LPARAM at = MAKELPARAM(rect.CenterPoint().x, rect.CenterPoint().y);
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    bar.SendMessage(WM_LBUTTONUP, 0, at);
    EXPECT_EQ(frame->nCommands, 1);

    // A disabled button does nothing.
    bar.GetItemRect(bar.CommandToIndex(kDisabledByHandler), &rect);
    const LPARAM atDisabled = MAKELPARAM(rect.CenterPoint().x, rect.CenterPoint().y);
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, atDisabled);
    bar.SendMessage(WM_LBUTTONUP, 0, atDisabled);
    // Still 1 from the first click, so the second one added nothing.
    EXPECT_EQ(frame->nCommands, 1);
}

// The text the bar gives its tool tip for a button, asked as the tool tip
// asks.
CString TipOf(CToolBar& bar, UINT nID)
{
    NMTTDISPINFOA info{};
    info.hdr.hwndFrom = bar.GetToolBarCtrl().GetToolTips();
    info.hdr.idFrom = nID;
    info.hdr.code = TTN_GETDISPINFOA;
    bar.SendMessage(WM_NOTIFY, nID, reinterpret_cast<LPARAM>(&info));
    // The text is copied at once, because the pointer belongs to whoever answered. A null pointer
    // counts as no tip.
    return CString(info.lpszText != nullptr ? info.lpszText : "");
}

TEST(ToolBarHelpTest, TipIsTheSecondLineOfTheCommandsStringWithToolTipsOn)
{
    TestFrame<CUpdateFrame> frame(400, 300);
    ASSERT_NE(frame.get(), nullptr);
    CToolBar bar;
    ASSERT_TRUE(bar.CreateEx(frame.get()));
    const UINT buttons[] = {ID_TEST_VIEW_ONLY, kNobody};
    ASSERT_TRUE(bar.SetButtons(buttons, 2));
    ASSERT_NE(bar.GetToolBarCtrl().GetToolTips(), nullptr);

    // The bar was made without CBRS_TOOLTIPS, so the string is held back although the command has
    // one. Setting the style later must work on the existing bar.
    EXPECT_EQ(TipOf(bar, ID_TEST_VIEW_ONLY), "");
    bar.SetBarStyle(bar.GetBarStyle() | CBRS_TOOLTIPS);
    EXPECT_EQ(TipOf(bar, ID_TEST_VIEW_ONLY), "View only");
    // A command without a string has no tip.
    EXPECT_EQ(TipOf(bar, kNobody), "");
}

TEST(ToolBarHelpTest, FlyByShowsTheFirstLineInTheMessageBarWhileTheButtonIsHot)
{
    TestFrame<CUpdateFrame> frame(400, 300);
    ASSERT_NE(frame.get(), nullptr);
    CToolBar bar;
    // Hot buttons belong to the flat style, so without TBSTYLE_FLAT the hot item set below could
    // not be relied on.
    ASSERT_TRUE(bar.CreateEx(frame.get(), TBSTYLE_FLAT,
                             WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_FLYBY));
    const UINT buttons[] = {ID_TEST_VIEW_ONLY, kNobody};
    ASSERT_TRUE(bar.SetButtons(buttons, 2));
    CStatusBar statusBar;
    ASSERT_TRUE(statusBar.Create(frame.get()));
    // One separator makes a single pane, number 0, and that is where the help text appears.
    const UINT indicators[] = {ID_SEPARATOR};
    ASSERT_TRUE(statusBar.SetIndicators(indicators, 1));
    frame->RecalcLayout();

    // The control tells its parent when its hot button changes.
    bar.GetToolBarCtrl().SetHotItem(0);
    EXPECT_EQ(statusBar.GetPaneText(0), "Runs in the view");

    // Without fly-by the message bar is left alone.
    bar.SetBarStyle(bar.GetBarStyle() & ~CBRS_FLYBY);
    // Button 0 is still hot, and setting it again would change nothing and send no notice. It is
    // cooled first, and only then is the text set to \"Ready\", so that cooling cannot overwrite
    // it.
    bar.GetToolBarCtrl().SetHotItem(-1);
    statusBar.SetPaneText(0, "Ready");
    bar.GetToolBarCtrl().SetHotItem(0);
    EXPECT_EQ(statusBar.GetPaneText(0), "Ready");
}

} // namespace
