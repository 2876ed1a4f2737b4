// The program's tool bars: the size a bar computes for its buttons against
// where the tool-bar control itself puts them, the flat bar in and out of a
// rebar, and what a flat bar's move repaints.
#include "app/FlatToolBar.h"

#include "framework/FrameWnd.h"
#include "framework/ReBar.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace
{

constexpr UINT kBarId = 0xE810;

// A frame for one test, shown without taking the activation.
class FrameHolder
{
public:
    FrameHolder()
    {
        m_pFrame = new CFrameWnd;
        if (!m_pFrame->Create(nullptr, "Bars", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                              CRect(40, 40, 680, 520)))
            m_pFrame = nullptr;
        else
            m_pFrame->ShowWindow(SW_SHOWNOACTIVATE);
    }
    ~FrameHolder()
    {
        if (m_pFrame != nullptr && ::IsWindow(m_pFrame->GetSafeHwnd()))
            m_pFrame->DestroyWindow();
    }
    FrameHolder(const FrameHolder&) = delete;
    FrameHolder& operator=(const FrameHolder&) = delete;

    CFrameWnd* get() const noexcept { return m_pFrame; }

private:
    CFrameWnd* m_pFrame = nullptr;
};

// Text buttons of different widths, as the control sizes them to their
// texts, with a separator after the second.
void AddTextButtons(CToolBar& bar)
{
    CToolBarCtrl& ctrl = bar.GetToolBarCtrl();
    const char* texts[] = {"A", "Wider", "Widest of all", "Mid"};
    int iFirst = -1;
    for (const char* text : texts)
    {
        char pool[32] = {};
        std::copy(text, text + std::strlen(text), pool);
        const int i = ctrl.AddStrings(pool);
        if (iFirst < 0)
            iFirst = i;
    }
    const TBBUTTON buttons[] = {
        {I_IMAGENONE, 0x7301, TBSTATE_ENABLED, BTNS_BUTTON | BTNS_AUTOSIZE, {}, 0, iFirst},
        {I_IMAGENONE, 0x7302, TBSTATE_ENABLED, BTNS_BUTTON | BTNS_AUTOSIZE, {}, 0, iFirst + 1},
        {8, 0, TBSTATE_ENABLED, BTNS_SEP, {}, 0, -1},
        {I_IMAGENONE, 0x7303, TBSTATE_ENABLED, BTNS_BUTTON | BTNS_AUTOSIZE, {}, 0, iFirst + 2},
        {I_IMAGENONE, 0x7304, TBSTATE_ENABLED, BTNS_BUTTON | BTNS_AUTOSIZE, {}, 0, iFirst + 3},
    };
    ctrl.AddButtons(static_cast<int>(std::size(buttons)), buttons);
}

// Where the control put the buttons: the union of their item rectangles
// (a separator that ends a row lies outside the rows).
CRect ControlExtent(const CToolBar& bar)
{
    CRect extent;
    for (int i = 0; i < bar.GetToolBarCtrl().GetButtonCount(); ++i)
    {
        if ((bar.GetButtonStyle(i) & TBBS_SEPARATOR) != 0)
            continue;
        CRect item;
        bar.GetToolBarCtrl().GetItemRect(i, &item);
        extent.UnionRect(&extent, &item);
    }
    return extent;
}

// The room the bar keeps around its buttons.
CSize Frame(const CControlBar& bar, BOOL bHorz)
{
    CRect inside;
    bar.CalcInsideRect(inside, bHorz);
    return CSize(-inside.Width(), -inside.Height());
}

TEST(FixMFCToolBarTest, TheBarIsAsBigAsTheControlLaysItsButtonsOut)
{
    FrameHolder frame;
    ASSERT_NE(frame.get(), nullptr);
    CFixMFCToolBar bar;
    ASSERT_TRUE(bar.CreateEx(frame.get(), TBSTYLE_FLAT | TBSTYLE_LIST,
                             WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_DYNAMIC,
                             CRect(3, 2, 4, 1), kBarId));
    bar.SetSizes(CSize(23, 22), CSize(0, 0));
    AddTextButtons(bar);
    const CSize border = Frame(bar, TRUE);

    // One row: as wide as every button and the separator side by side.
    const CSize row = bar.CalcFixedLayout(FALSE, TRUE);
    const CRect oneRow = ControlExtent(bar);
    EXPECT_EQ(oneRow.top, 0);
    EXPECT_EQ(row, CSize(oneRow.right + border.cx, oneRow.bottom + border.cy));

    // Too narrow for both groups: the row ends at the separator, which
    // takes no width there and leaves the gap the control leaves.
    CRect wide;
    bar.GetToolBarCtrl().GetItemRect(3, &wide);
    const int length = wide.Width() + border.cx + 2;
    const CSize rows = bar.CalcDynamicLayout(length, LM_HORZ | LM_COMMIT);
    CRect second;
    bar.GetToolBarCtrl().GetItemRect(3, &second);
    EXPECT_EQ(second.left, 0);
    EXPECT_GT(second.top, 0);
    const CRect twoRows = ControlExtent(bar);
    EXPECT_EQ(rows, CSize(twoRows.right + border.cx, twoRows.bottom + border.cy));
    EXPECT_LE(rows.cx, length);
}

TEST(FlatToolBarTest, TheBarIsAlwaysFlat)
{
    FrameHolder frame;
    ASSERT_NE(frame.get(), nullptr);
    CFlatToolBar created;
    ASSERT_TRUE(created.Create(frame.get()));
    EXPECT_NE(created.GetStyle() & TBSTYLE_FLAT, 0u);
    CFlatToolBar createdEx;
    ASSERT_TRUE(createdEx.CreateEx(frame.get(), 0));
    EXPECT_NE(createdEx.GetStyle() & TBSTYLE_FLAT, 0u);
}

TEST(FlatToolBarTest, InARebarTheBandDrawsTheBarAndItKeepsNoEdges)
{
    FrameHolder frame;
    ASSERT_NE(frame.get(), nullptr);
    CReBar reBar;
    ASSERT_TRUE(reBar.Create(frame.get()));

    // Made in the frame and moved into a band, as the main frame's bars are;
    // or made in the rebar itself.
    CFlatToolBar moved;
    ASSERT_TRUE(moved.CreateEx(frame.get(), TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_BORDER_ANY,
                               CRect(4, 4, 4, 4)));
    EXPECT_FALSE(moved.IsInReBar());
    AddTextButtons(moved);
    CFlatToolBar madeThere;
    ASSERT_TRUE(madeThere.CreateEx(&reBar, TBSTYLE_FLAT,
                                   WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_BORDER_ANY,
                                   CRect(4, 4, 4, 4)));
    EXPECT_TRUE(madeThere.IsInReBar());
    AddTextButtons(madeThere);
    ASSERT_TRUE(reBar.AddBar(&moved, nullptr, nullptr, RBBS_NOGRIPPER));
    ASSERT_TRUE(reBar.AddBar(&madeThere, nullptr, nullptr, RBBS_NOGRIPPER | RBBS_BREAK));
    frame.get()->RecalcLayout();

    for (CFlatToolBar* pBar : {&moved, &madeThere})
    {
        EXPECT_TRUE(pBar->IsInReBar());
        CRect window;
        pBar->GetWindowRect(&window);
        CRect client;
        pBar->GetClientRect(&client);
        EXPECT_FALSE(window.IsRectEmpty());
        EXPECT_EQ(client.Size(), window.Size());
    }
}

TEST(FlatToolBarTest, OutsideARebarTheBarKeepsItsEdgesAndRepaintsWhatItUncovers)
{
    FrameHolder frame;
    ASSERT_NE(frame.get(), nullptr);
    CFlatToolBar bar;
    ASSERT_TRUE(bar.CreateEx(frame.get(), TBSTYLE_FLAT,
                             WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_BORDER_ANY,
                             CRect(4, 3, 5, 2)));
    AddTextButtons(bar);
    EXPECT_FALSE(bar.IsInReBar());
    bar.MoveWindow(0, 0, 300, 40);
    CRect window;
    bar.GetWindowRect(&window);
    CRect client;
    bar.GetClientRect(&client);
    const CSize edges = Frame(bar, TRUE);
    EXPECT_EQ(client.Size(), CSize(window.Width() - edges.cx, window.Height() - edges.cy));

    // A sibling under where the bar was, and one elsewhere.
    CWnd under;
    ASSERT_TRUE(under.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 60),
                             frame.get(), 1));
    CWnd away;
    ASSERT_TRUE(away.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(400, 300, 450, 350),
                            frame.get(), 2));
    frame.get()->UpdateWindow();
    under.UpdateWindow();
    away.UpdateWindow();
    ::ValidateRect(frame.get()->GetSafeHwnd(), nullptr);
    ::ValidateRect(under.GetSafeHwnd(), nullptr);
    ::ValidateRect(away.GetSafeHwnd(), nullptr);

    // Moved without the system's own repainting.
    bar.SetWindowPos(nullptr, 0, 200, 300, 40,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOCOPYBITS);
    CRect dirty;
    EXPECT_TRUE(::GetUpdateRect(frame.get()->GetSafeHwnd(), &dirty, FALSE));
    CRect covered;
    covered.UnionRect(&dirty, CRect(0, 0, 300, 40));
    EXPECT_EQ(covered, dirty);
    EXPECT_TRUE(::GetUpdateRect(under.GetSafeHwnd(), nullptr, FALSE));
    EXPECT_FALSE(::GetUpdateRect(away.GetSafeHwnd(), nullptr, FALSE));
}

} // namespace
