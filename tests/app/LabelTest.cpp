// The label control in a window of its own: its font, edge and colours as
// the label paints them, and the system colours coming back when the colour
// scheme changes.
#include "app/Label.h"

#include "framework/Handles.h"
#include "framework/Wnd.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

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

class LabelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "labels", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100,
                                    nullptr, nullptr));
        ASSERT_TRUE(label.Create("WWWW", WS_CHILD | WS_VISIBLE | SS_CENTER, CRect(10, 10, 210, 50),
                                 &parent, 54));
    }
    void TearDown() override
    {
        label.DestroyWindow();
        parent.DestroyWindow();
        Pump();
    }

    // The colour at the label's top-left corner, inside any edge, as the
    // screen shows it.
    COLORREF BackgroundOnScreen()
    {
        label.RedrawWindow(nullptr, nullptr,
                           RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
        Pump();
        const kst::UniqueWindowDC dc(label.GetSafeHwnd());
        return ::GetPixel(dc.get(), 3, 3);
    }

    // A framework window: its colour messages go back to the label.
    CWnd parent;
    CLabel label;
};

TEST_F(LabelTest, StartsInTheSystemColoursWithTheDefaultGuiFont)
{
    EXPECT_EQ(label.GetTextColor(), ::GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(label.GetBkColor(), ::GetSysColor(COLOR_BTNFACE));
    LOGFONTA guiFont{};
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(guiFont), &guiFont);
    EXPECT_STREQ(label.GetLogFont().lfFaceName, guiFont.lfFaceName);
    EXPECT_EQ(label.GetLogFont().lfHeight, guiFont.lfHeight);
    EXPECT_EQ(BackgroundOnScreen(), ::GetSysColor(COLOR_BTNFACE));
}

TEST_F(LabelTest, ChainedSettersMakeTheFontThatTheLabelShows)
{
    label.SetFontBold(TRUE).SetFontName("Arial").SetFontSize(16);
    LOGFONTA shown{};
    ASSERT_NE(::GetObjectA(label.GetFontHandle(), sizeof(shown), &shown), 0);
    EXPECT_EQ(shown.lfWeight, FW_BOLD);
    EXPECT_STREQ(shown.lfFaceName, "Arial");
    EXPECT_EQ(shown.lfHeight, -16);
    EXPECT_EQ(label.GetFontHandle(), static_cast<HFONT>(label.GetFont()));

    label.SetFontBold(FALSE);
    ASSERT_NE(::GetObjectA(label.GetFontHandle(), sizeof(shown), &shown), 0);
    EXPECT_EQ(shown.lfWeight, FW_NORMAL);

    // Changes through the record take effect with ApplyFont.
    label.GetLogFont().lfItalic = TRUE;
    label.ApplyFont();
    ASSERT_NE(::GetObjectA(label.GetFontHandle(), sizeof(shown), &shown), 0);
    EXPECT_TRUE(shown.lfItalic);

    // A face name longer than the record holds is cut, not overrun.
    const std::string longName(40, 'x');
    label.SetFontName(longName.c_str());
    EXPECT_EQ(std::string(label.GetLogFont().lfFaceName), std::string(31, 'x'));
}

TEST_F(LabelTest, ColoursAndEdgeShowOnTheScreen)
{
    label.SetBkColor(RGB(10, 10, 100)).SetTextColor(RGB(250, 250, 200));
    EXPECT_EQ(BackgroundOnScreen(), RGB(10, 10, 100));

    label.SetSunken(TRUE);
    EXPECT_NE(label.GetExStyle() & WS_EX_STATICEDGE, 0u);
    CRect window;
    CRect client;
    label.GetWindowRect(&window);
    label.GetClientRect(&client);
    EXPECT_LT(client.Width(), window.Width());
    label.SetSunken(FALSE);
    EXPECT_EQ(label.GetExStyle() & WS_EX_STATICEDGE, 0u);
    label.GetClientRect(&client);
    EXPECT_EQ(client.Width(), window.Width());
}

TEST_F(LabelTest, AChangeOfTheColourSchemeBringsTheSystemColoursBack)
{
    label.SetBkColor(RGB(10, 10, 100)).SetTextColor(RGB(250, 250, 200));
    ::SendMessageA(label.GetSafeHwnd(), WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(label.GetTextColor(), ::GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(label.GetBkColor(), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(BackgroundOnScreen(), ::GetSysColor(COLOR_BTNFACE));
}

} // namespace
