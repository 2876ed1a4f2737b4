// The small windows the catalog's controls are made of: the combo box with a
// text of its own, the labels that draw in their shared font style, and the
// group box that writes its caption in its parent's colours.
#include "catalog/MenuComboBox.h"
#include "catalog/SimpleLabel.h"
#include "catalog/TGroupBox.h"
#include "framework/Handles.h"
#include "framework/MessageMap.h"
#include "framework/Wnd.h"
#include "render/FontStyle.h"
#include "render/FontStyleManager.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>

namespace
{

TEST(CatWindowControlsTest, AMenuComboBoxIsAComboBoxThatKeepsATextOfItsOwn)
{
    CMenuComboBox combo;
    EXPECT_TRUE(combo.IsKindOf(RUNTIME_CLASS(CComboBox)));
    EXPECT_STREQ(combo.GetText(), "");
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "Catalog", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200,
                                nullptr, nullptr));
    ASSERT_TRUE(
        combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(4, 4, 150, 120), &parent, 9));
    char className[32] = {};
    ASSERT_GT(::GetClassNameA(combo.GetSafeHwnd(), className, sizeof(className)), 0);
    EXPECT_STREQ(className, "ComboBox");
    EXPECT_EQ(combo.AddString("Oak"), 0);
    EXPECT_EQ(combo.AddString("Beech"), 1);
    combo.SetText("Wood");
    EXPECT_STREQ(combo.GetText(), "Wood");
    // The text is the object's: the box's items and selection are its own.
    EXPECT_EQ(combo.GetCount(), 2);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    EXPECT_EQ(combo.SetCurSel(1), 1);
    CString item;
    combo.GetLBText(1, item);
    EXPECT_STREQ(item, "Beech");
    EXPECT_STREQ(combo.GetText(), "Wood");
    parent.DestroyWindow();
}

// What the label's parent answers a static control's colour question with,
// and the device context as the label would paint with it.
struct LabelColours
{
    HBRUSH brush = nullptr;
    COLORREF text = 0;
    int backgroundMode = 0;
    HGDIOBJ font = nullptr;
};

LabelColours AskColours(const CWnd& parent, const CSimpleLabel& label)
{
    const kst::UniqueWindowDC screen = kst::UniqueWindowDC::Screen();
    const kst::UniqueMemoryDC dc(::CreateCompatibleDC(screen.get()));
    LabelColours colours;
    colours.brush = reinterpret_cast<HBRUSH>(
        ::SendMessageA(parent.GetSafeHwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.get()),
                       reinterpret_cast<LPARAM>(label.GetSafeHwnd())));
    colours.text = ::GetTextColor(dc.get());
    colours.backgroundMode = ::GetBkMode(dc.get());
    colours.font = ::GetCurrentObject(dc.get(), OBJ_FONT);
    return colours;
}

TEST(CatWindowControlsTest, ALabelWritesInItsStyleAndLeavesTheBackgroundShowing)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "Catalog", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200,
                                nullptr, nullptr));
    CSimpleLabel caption(1);
    ASSERT_TRUE(caption.Create("Wall", WS_CHILD | WS_VISIBLE | SS_NOPREFIX, CRect(4, 36, 36, 66),
                               &parent, 5));
    const CFontStyle& style = CFontStyleManager::GetInstance().GetStyle(1);
    ASSERT_EQ(caption.GetFontStyle(), &style);
    const LabelColours colours = AskColours(parent, caption);
    EXPECT_EQ(colours.brush, ::GetStockObject(NULL_BRUSH))
        << "no box of the system's static colour over the catalog";
    EXPECT_EQ(colours.text, style.GetTextColor());
    EXPECT_EQ(colours.backgroundMode, TRANSPARENT);
    EXPECT_EQ(colours.font, style.GetFont());

    // A style that was given a colour (as a title's is) fills with it.
    CFontStyle titleStyle;
    titleStyle.SetBrushColor(RGB(40, 60, 120));
    titleStyle.SetTextColor(RGB(255, 255, 0));
    caption.SetFontStyle(&titleStyle);
    const LabelColours title = AskColours(parent, caption);
    EXPECT_EQ(title.brush, titleStyle.GetFillBrush());
    EXPECT_EQ(title.text, RGB(255, 255, 0));
    EXPECT_EQ(title.font, titleStyle.GetFont());
    parent.DestroyWindow();
}

// A window that answers its statics' colour question with a text colour
// of its choice, on black.
class ColouringParent : public CWnd
{
public:
    COLORREF text = RGB(255, 0, 0);
    int asked = 0;

protected:
    const CMessageMap* GetMessageMap() const override
    {
        static constexpr CMsgEntry entries[] = {
            CMsgEntry::On<WM_CTLCOLOR, &ColouringParent::OnCtlColor>(),
            CMsgEntry::On<WM_ERASEBKGND, &ColouringParent::OnEraseBkgnd>(),
        };
        static const CMessageMap map{CWnd::GetMessageMap(), entries};
        return &map;
    }
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
    {
        if (nCtlColor != CTLCOLOR_STATIC)
            return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
        ++asked;
        pDC->SetTextColor(text);
        return static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    }
    BOOL OnEraseBkgnd(CDC* pDC)
    {
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        ::FillRect(pDC->GetSafeHdc(), &client, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        return TRUE;
    }
};

// How many pixels of the window's client rectangle are near the colour.
int PixelsNear(HWND hWnd, const RECT& rect, COLORREF colour)
{
    const kst::UniqueWindowDC dc(hWnd);
    int count = 0;
    for (LONG y = rect.top; y < rect.bottom; ++y)
        for (LONG x = rect.left; x < rect.right; ++x)
        {
            const COLORREF pixel = ::GetPixel(dc.get(), x, y);
            if (std::abs(GetRValue(pixel) - GetRValue(colour)) < 40 &&
                std::abs(GetGValue(pixel) - GetGValue(colour)) < 40 &&
                std::abs(GetBValue(pixel) - GetBValue(colour)) < 40)
                ++count;
        }
    return count;
}

TEST(CatWindowControlsTest, AGroupBoxWritesItsCaptionInTheColourItsParentAnswers)
{
    ColouringParent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "Catalog", WS_POPUP | WS_VISIBLE, 0, 0, 240, 160,
                                nullptr, nullptr));
    CTGroupBox box;
    ASSERT_TRUE(box.Create("Text buttons", WS_CHILD | WS_VISIBLE | BS_GROUPBOX,
                           CRect(5, 5, 205, 105), &parent, 0));
    parent.RedrawWindow(nullptr, nullptr,
                        RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_GT(parent.asked, 0) << "the box asks its parent for the caption's colours";
    // The caption lies in the gap of the top line, from 10 pixels in.
    const RECT caption{12, 0, 80, 14};
    EXPECT_GT(PixelsNear(box.GetSafeHwnd(), caption, RGB(255, 0, 0)), 10);

    // Another answer, another caption colour.
    parent.text = RGB(0, 255, 0);
    box.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    parent.RedrawWindow(nullptr, nullptr,
                        RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_GT(PixelsNear(box.GetSafeHwnd(), caption, RGB(0, 255, 0)), 10);
    EXPECT_EQ(PixelsNear(box.GetSafeHwnd(), caption, RGB(255, 0, 0)), 0);
    parent.DestroyWindow();
}

} // namespace
