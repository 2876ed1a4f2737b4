// The splitters of the main window's client area on a window of their own:
// the pane sizes each layout kind keeps for a splitter size, and bars that
// do not move when dragged.
#include "app/DummySplitterWnd.h"

#include "framework/Controls.h"
#include "framework/Handles.h"
#include "framework/Wnd.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

namespace
{

void Pump()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// A splitter of the kind in a top-level window, with a static in each pane.
class SplitterHost
{
public:
    SplitterHost(int nKind, int nRows, int nCols) : splitter(nKind)
    {
        host.reset(::CreateWindowExA(0, "STATIC", "host", WS_POPUP | WS_VISIBLE, 0, 0, 1400, 1100,
                                     nullptr, nullptr, nullptr, nullptr));
        parent.m_hWnd = host.get();
        EXPECT_TRUE(splitter.CreateStatic(&parent, nRows, nCols, WS_CHILD | WS_VISIBLE));
        for (int row = 0; row < nRows; ++row)
        {
            for (int col = 0; col < nCols; ++col)
            {
                auto& pane = panes.emplace_back(std::make_unique<CStatic>());
                EXPECT_TRUE(pane->Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &splitter,
                                         splitter.IdFromRowCol(row, col)));
            }
        }
    }
    ~SplitterHost()
    {
        panes.clear();
        splitter.DestroyWindow();
        parent.m_hWnd = nullptr;
        host.reset();
        Pump();
    }
    SplitterHost(const SplitterHost&) = delete;
    SplitterHost& operator=(const SplitterHost&) = delete;

    void Resize(int cx, int cy)
    {
        splitter.MoveWindow(0, 0, cx, cy);
        Pump();
    }
    [[nodiscard]] int FirstRow() const
    {
        int cur = 0;
        int min = 0;
        splitter.GetRowInfo(0, cur, min);
        return cur;
    }
    [[nodiscard]] int FirstColumn() const
    {
        int cur = 0;
        int min = 0;
        splitter.GetColumnInfo(0, cur, min);
        return cur;
    }

    // The top-level window, lent to parent.
    kst::UniqueWindow host;
    CWnd parent;
    CDummySplitterWnd splitter;
    std::vector<std::unique_ptr<CStatic>> panes;
};

TEST(PaneSplitterTest, TheBarsAreHairLinesBetweenSunkenBorders)
{
    const CDummySplitterWnd splitter(CDummySplitterWnd::layoutMain);
    EXPECT_EQ(splitter.m_cxSplitter, 1);
    EXPECT_EQ(splitter.m_cySplitter, 1);
    EXPECT_EQ(splitter.m_cxBorderShare, 2);
    EXPECT_EQ(splitter.m_cyBorderShare, 2);
    EXPECT_EQ(splitter.m_cxSplitterGap, 1);
    EXPECT_EQ(splitter.m_cySplitterGap, 1);
    EXPECT_EQ(splitter.m_cxBorder, 2);
    EXPECT_EQ(splitter.m_cyBorder, 2);
}

TEST(PaneSplitterTest, TheRowLayoutsKeepTheirShareOfTheHeight)
{
    struct Case
    {
        int nKind;
        int cy;
        int cyFirstRow;
    };
    const Case cases[] = {
        // The right column: 37 %, at least 190 for the lower row.
        {CDummySplitterWnd::layoutRightColumn, 500, 310},
        {CDummySplitterWnd::layoutRightColumn, 1000, 630},
        // Lower than the least share: the lower row takes everything.
        {CDummySplitterWnd::layoutRightColumn, 150, 0},
        // A quarter, at least 190.
        {CDummySplitterWnd::layoutQuarterBottom, 1000, 750},
        {CDummySplitterWnd::layoutQuarterBottom, 600, 410},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.nKind << ", height " << c.cy);
        SplitterHost host(c.nKind, 2, 1);
        host.Resize(300, c.cy);
        EXPECT_EQ(host.FirstRow(), c.cyFirstRow);
        CRect lower;
        host.panes[1]->GetWindowRect(&lower);
        // Borders of 2 above and below, a gap of 1 between the rows.
        EXPECT_EQ(lower.Height(), c.cy - 4 - 1 - c.cyFirstRow);
    }
}

TEST(PaneSplitterTest, TheColumnLayoutsKeepTheirShareOfTheWidth)
{
    const int cxRight = 2 * ::GetSystemMetrics(SM_CXEDGE) + 1 + ::GetSystemMetrics(SM_CXVSCROLL) +
                        CDummySplitterWnd::kRightColumnWidth;
    struct Case
    {
        int nKind;
        int cx;
        int cxFirstColumn;
    };
    const Case cases[] = {
        {CDummySplitterWnd::layoutMain, 1200, 1200 - cxRight},
        {CDummySplitterWnd::layoutMain, 800, 800 - cxRight},
        // Narrower than the right column: the left column keeps a pixel.
        {CDummySplitterWnd::layoutMain, 200, 1},
        {CDummySplitterWnd::layoutHalves, 801, 400},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.nKind << ", width " << c.cx);
        SplitterHost host(c.nKind, 1, 2);
        host.Resize(c.cx, 400);
        EXPECT_EQ(host.FirstColumn(), c.cxFirstColumn);
    }
}

TEST(PaneSplitterTest, DraggingABarMovesNothing)
{
    SplitterHost host(CDummySplitterWnd::layoutMain, 1, 2);
    host.Resize(1000, 400);
    const int cxBefore = host.FirstColumn();
    // The bar lies right of the first column, inside the border.
    const int xBar = 2 + cxBefore;
    const HWND hSplitter = host.splitter.GetSafeHwnd();

    ::SendMessageA(hSplitter, WM_SETCURSOR, reinterpret_cast<WPARAM>(hSplitter),
                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_ARROW));

    ::SendMessageA(hSplitter, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(xBar, 200));
    EXPECT_NE(::GetCapture(), hSplitter);
    ::SendMessageA(hSplitter, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(xBar - 300, 200));
    ::SendMessageA(hSplitter, WM_LBUTTONUP, 0, MAKELPARAM(xBar - 300, 200));
    Pump();
    host.splitter.RecalcLayout();
    EXPECT_EQ(host.FirstColumn(), cxBefore);
}

} // namespace
