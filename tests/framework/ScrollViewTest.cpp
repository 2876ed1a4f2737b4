// A scroll view's child windows: left where they are when the content
// scrolls, or moved with it when the view asks for that, also when a larger
// window pulls the scroll position back.
#include "framework/ScrollView.h"
#include "framework/Controls.h"
#include "framework/Wnd.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace
{

class CChildScrollView : public CScrollView
{
public:
    explicit CChildScrollView(bool scrollChildren) { SetScrollChildren(scrollChildren); }
    void OnDraw(CDC*) override {}
};

class ScrollViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "Scroll host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 400,
                                  nullptr, nullptr));
    }
    void TearDown() override
    {
        if (host.GetSafeHwnd() != nullptr)
            host.DestroyWindow();
    }

    // A view 200 high over 1000 pixels of content, with a child at y 300.
    CChildScrollView* MakeView(bool scrollChildren)
    {
        auto* pView = new CChildScrollView(scrollChildren);
        EXPECT_TRUE(
            pView->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), &host, 1));
        pView->SetScrollSizes(MM_TEXT, CSize(0, 1000));
        EXPECT_TRUE(
            child.Create("child", WS_CHILD | WS_VISIBLE, CRect(10, 300, 60, 320), pView, 2));
        return pView;
    }

    int ChildTop(const CWnd& view)
    {
        CRect rect;
        child.GetWindowRect(&rect);
        view.ScreenToClient(&rect);
        return rect.top;
    }

    CWnd host;
    CStatic child;
};

TEST_F(ScrollViewTest, ChildWindowsStayWhereTheyAreUnlessTheViewAsks)
{
    CChildScrollView* const pView = MakeView(false);
    pView->ScrollToPosition(CPoint(0, 200));
    EXPECT_EQ(pView->GetScrollPosition().y, 200);
    EXPECT_EQ(ChildTop(*pView), 300);
}

TEST_F(ScrollViewTest, ChildWindowsMoveWithTheContentWhenTheViewAsks)
{
    CChildScrollView* const pView = MakeView(true);
    pView->ScrollToPosition(CPoint(0, 200));
    EXPECT_EQ(ChildTop(*pView), 100);
    (void)pView->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    CRect client;
    pView->GetClientRect(&client);
    const int bottom = 1000 - client.Height();
    ASSERT_EQ(pView->GetScrollPosition().y, bottom);
    EXPECT_EQ(ChildTop(*pView), 300 - bottom);

    // Twice as high: the position comes back by the extra height, and the
    // child with it.
    pView->MoveWindow(0, 0, 200, 400);
    pView->GetClientRect(&client);
    EXPECT_EQ(pView->GetScrollPosition().y, 1000 - client.Height());
    EXPECT_EQ(ChildTop(*pView), 300 - pView->GetScrollPosition().y);

    // Less content than the window: back at the top.
    pView->SetScrollSizes(MM_TEXT, CSize(0, 100));
    EXPECT_EQ(pView->GetScrollPosition().y, 0);
    EXPECT_EQ(ChildTop(*pView), 300);
}

} // namespace
