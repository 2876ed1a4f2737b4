// The status bar's panes: indicators sized to their strings, the message
// pane taking the rest and holding the bar's window text, texts and styles
// set in code or by update handlers at idle time.
#include "ControlBarTestSupport.h"
#include "FrameworkTestResource.h"

#include "framework/CmdUI.h"
#include "framework/Handles.h"
#include "framework/StatusBar.h"

#include <gtest/gtest.h>

namespace
{

using kst::test::TestFrame;

constexpr UINT kMissingString = 0x7FF0;
constexpr UINT kUnhandledIndicator = IDR_TEST_FRAME;

// A frame whose update handler for the ID_TEST_VIEW_ONLY indicator does
// what the test says.
class CIndicatorFrame : public CFrameWnd
{
public:
    enum class Action
    {
        none,
        setText,
        disable,
        check
    };
    Action action = Action::none;

    void OnUpdateIndicator(CCmdUI* pCmdUI)
    {
        switch (action)
        {
        case Action::none:
            break;
        case Action::setText:
            pCmdUI->SetText("NUM");
            break;
        case Action::disable:
            pCmdUI->Enable(FALSE);
            break;
        case Action::check:
            pCmdUI->SetCheck(1);
            break;
        }
    }

protected:
    [[nodiscard]] const CCommandMap* GetCommandMap() const override
    {
        static constexpr CCmdEntry entries[] = {
            CCmdEntry::UpdateUI<&CIndicatorFrame::OnUpdateIndicator>(ID_TEST_VIEW_ONLY),
        };
        static const CCommandMap map{CFrameWnd::GetCommandMap(), entries};
        return &map;
    }
};

class StatusBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(frame.get(), nullptr);
        ASSERT_TRUE(bar.Create(frame.get()));
        // One indicator string is missing: the pane is made all the same.
        const UINT indicators[] = {ID_SEPARATOR, ID_TEST_VIEW_ONLY, kUnhandledIndicator,
                                   kMissingString};
        EXPECT_FALSE(bar.SetIndicators(indicators, static_cast<int>(std::size(indicators))));
        frame->RecalcLayout();
    }

    [[nodiscard]] CRect Pane(int nIndex) const
    {
        CRect rect;
        bar.GetItemRect(nIndex, &rect);
        return rect;
    }
    [[nodiscard]] CSize TextExtent(const CString& text) const
    {
        const kst::UniqueWindowDC dc(bar.GetSafeHwnd());
        const kst::GdiSelection font(dc.get(),
                                     reinterpret_cast<HFONT>(bar.SendMessage(WM_GETFONT)));
        SIZE size{};
        ::GetTextExtentPoint32A(dc.get(), text, text.GetLength(), &size);
        return size;
    }
    [[nodiscard]] CString Shown(int nIndex, int* pType = nullptr) const
    {
        return bar.GetStatusBarCtrl().GetText(nIndex, pType);
    }
    void IdleUpdate() { frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE); }

    TestFrame<CIndicatorFrame> frame{500, 300};
    CStatusBar bar;
};

TEST_F(StatusBarTest, IndicatorsFitTheirStringsAndTheMessagePaneTakesTheRest)
{
    ASSERT_EQ(bar.GetCount(), 4);
    CString loaded;
    ASSERT_TRUE(loaded.LoadString(ID_TEST_VIEW_ONLY));
    EXPECT_EQ(bar.GetPaneText(1), loaded);
    EXPECT_FALSE(Shown(1).IsEmpty());
    EXPECT_EQ(bar.GetPaneText(3), "");
    EXPECT_EQ(bar.CommandToIndex(kMissingString), 3);
    EXPECT_EQ(bar.GetItemID(1), static_cast<UINT>(ID_TEST_VIEW_ONLY));

    const CSize text = TextExtent(loaded);
    EXPECT_GE(Pane(1).Width(), text.cx);
    EXPECT_GE(Pane(1).Height(), text.cy);
    // The panes follow each other; the message pane reaches the first
    // indicator, the last one stops short of the size grip.
    for (int i = 1; i < 4; ++i)
    {
        EXPECT_GE(Pane(i).left, Pane(i - 1).right);
        EXPECT_LE(Pane(i).left - Pane(i - 1).right, 4);
    }
    EXPECT_LT(Pane(0).left, 4);
    CRect client;
    bar.GetClientRect(&client);
    const int grip = ::GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_LE(Pane(3).right, client.right - grip);
    EXPECT_GE(Pane(3).right, client.right - grip - 4);

    // A wider frame widens only the message pane.
    const CRect indicator = Pane(1);
    CRect window;
    frame->GetWindowRect(&window);
    frame->SetWindowPos(nullptr, 0, 0, window.Width() + 120, window.Height(),
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(Pane(1).Width(), indicator.Width());
    EXPECT_EQ(Pane(1).left, indicator.left + 120);
}

TEST_F(StatusBarTest, PaneTextsAndTheWindowTextOfTheMessagePane)
{
    EXPECT_TRUE(bar.SetPaneText(2, "CAP"));
    EXPECT_EQ(bar.GetPaneText(2), "CAP");
    EXPECT_EQ(Shown(2), "CAP");
    EXPECT_FALSE(bar.SetPaneText(4, "none"));
    EXPECT_FALSE(bar.SetPaneText(-1, "none"));

    // The bar's window text is the message pane's, whoever sets it.
    bar.SetWindowText("Hello");
    EXPECT_EQ(bar.GetPaneText(0), "Hello");
    EXPECT_EQ(Shown(0), "Hello");
    CString text;
    bar.GetWindowText(text);
    EXPECT_EQ(text, "Hello");

    frame->SetMessageText("Opening the file");
    EXPECT_EQ(bar.GetPaneText(0), "Opening the file");
    frame->SetMessageText(ID_TEST_VIEW_ONLY);
    EXPECT_EQ(bar.GetPaneText(0), "Runs in the view");
    EXPECT_EQ(bar.GetPaneText(2), "CAP");
}

TEST_F(StatusBarTest, PaneInfoSetsWidthAndStyle)
{
    bar.SetPaneInfo(2, kUnhandledIndicator, SBPS_NORMAL, 100);
    UINT nID = 0;
    UINT nStyle = 0;
    int cxWidth = 0;
    bar.GetPaneInfo(2, nID, nStyle, cxWidth);
    EXPECT_EQ(nID, static_cast<UINT>(kUnhandledIndicator));
    EXPECT_EQ(cxWidth, 100);
    EXPECT_GE(Pane(2).Width(), 100);
    EXPECT_LE(Pane(2).Width(), 110);

    const struct
    {
        UINT nStyle;
        int nType;
        bool bShowsText;
    } cases[] = {
        {SBPS_POPOUT, SBT_POPOUT, true},
        {SBPS_NOBORDERS, SBT_NOBORDERS, true},
        {SBPS_DISABLED, 0, false},
        {SBPS_NORMAL, 0, true},
    };
    bar.SetPaneText(2, "OVR");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nStyle);
        bar.SetPaneStyle(2, c.nStyle);
        EXPECT_EQ(bar.GetPaneStyle(2), c.nStyle);
        int nType = -1;
        EXPECT_EQ(Shown(2, &nType), c.bShowsText ? "OVR" : "");
        EXPECT_EQ(nType, c.nType);
        // A disabled pane keeps its text for when it is enabled again.
        EXPECT_EQ(bar.GetPaneText(2), "OVR");
    }
}

TEST_F(StatusBarTest, IndicatorsFollowTheirUpdateHandlersAtIdleTime)
{
    const struct
    {
        CIndicatorFrame::Action action;
        const char* shown;
        int nType;
    } cases[] = {
        {CIndicatorFrame::Action::setText, "NUM", 0},
        {CIndicatorFrame::Action::disable, "", 0},
        {CIndicatorFrame::Action::check, "NUM", SBT_POPOUT},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shown);
        // Each case starts from an enabled, flat pane.
        bar.SetPaneStyle(1, SBPS_NORMAL);
        frame->action = c.action;
        IdleUpdate();
        int nType = -1;
        EXPECT_EQ(Shown(1, &nType), c.shown);
        EXPECT_EQ(nType, c.nType);
    }
    // An indicator without a handler keeps its text.
    bar.SetPaneText(2, "CAP");
    IdleUpdate();
    EXPECT_EQ(Shown(2), "CAP");
    // The message pane is no indicator: idle time leaves it alone.
    bar.SetWindowText("Ready");
    IdleUpdate();
    EXPECT_EQ(Shown(0), "Ready");
}

} // namespace
