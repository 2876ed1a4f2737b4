// The controls' wrappers over the system's controls, and menus.
#include "framework/BitmapButton.h"
#include "framework/Controls.h"
#include "framework/DC.h"
#include "framework/Handles.h"
#include "framework/Menu.h"
#include "framework/ProgressCtrl.h"
#include "framework/ToolTipCtrl.h"
#include "framework/TreeCtrl.h"

#include "FrameworkTestResource.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// googletest builds a new fixture object for each test, so a control always starts under a fresh
// parent and the child ids 10 to 15 cannot meet those of another test.
class ControlTest : public ::testing::Test
{
protected:
    // A fatal failure here makes googletest skip the test body, so the bodies can use parent
    // without checking it.
    void SetUp() override
    {
        // Created without WS_VISIBLE and never shown: the controls are driven by calls and
        // messages, not by what appears on the screen.
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "Controls", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                                    nullptr, nullptr));
    }

    // Outlives the controls, which are locals of the test bodies and so are destroyed before the
    // fixture's members.
    CWnd parent;
};

} // namespace

TEST_F(ControlTest, TreeItemsKeepTheirTextDataAndChecks)
{
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_CHECKBOXES | TVS_HASBUTTONS,
                            CRect(0, 0, 200, 200), &parent, 10));
    // The check boxes take effect once the tree exists, as the control asks.
    tree.ModifyStyle(TVS_CHECKBOXES, 0);
    // Create was already given this bit, so setting it alone would change nothing; clearing it
    // first makes this a real style change, which is what the control acts on.
    tree.ModifyStyle(0, TVS_CHECKBOXES);

    // Longer than a MAX_PATH buffer of 260, so a getter that reads the text once into a buffer of
    // that size would return it cut short.
    const std::string longText(700, 'w');
    HTREEITEM hRoot = tree.InsertItem("Desks");
    HTREEITEM hFirst = tree.InsertItem("Corner desk", hRoot);
    HTREEITEM hSecond = tree.InsertItem(longText.c_str(), hRoot);
    ASSERT_NE(hSecond, nullptr);

    EXPECT_EQ(tree.GetRootItem(), hRoot);
    EXPECT_EQ(tree.GetChildItem(hRoot), hFirst);
    EXPECT_EQ(tree.GetNextSiblingItem(hFirst), hSecond);
    EXPECT_EQ(tree.GetParentItem(hSecond), hRoot);
    EXPECT_EQ(tree.GetCount(), 3u);
    EXPECT_STREQ(tree.GetItemText(hFirst), "Corner desk");
    EXPECT_EQ(std::string(tree.GetItemText(hSecond)), longText);

    EXPECT_TRUE(tree.SetItemData(hFirst, 0xC0FFEE));
    EXPECT_EQ(tree.GetItemData(hFirst), 0xC0FFEEu);

    // TRUE comes first because a new item is unchecked: starting with FALSE would pass even if
    // SetCheck did nothing.
    for (const BOOL bCheck : {TRUE, FALSE})
    {
        EXPECT_TRUE(tree.SetCheck(hFirst, bCheck));
        EXPECT_EQ(tree.GetCheck(hFirst), bCheck);
    }
    EXPECT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(tree.GetCount(), 0u);
}

TEST_F(ControlTest, AComboBoxFindsItsItemsAndKeepsTheirData)
{
    CComboBox combo;
    ASSERT_TRUE(
        combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 150, 200), &parent, 11));
    EXPECT_EQ(combo.AddString("Oak"), 0);
    EXPECT_EQ(combo.AddString("Beech"), 1);
    // Inserting at the front moves Oak from 0 to 1 and Beech from 1 to 2; the indices used below
    // are these shifted ones.
    EXPECT_EQ(combo.InsertString(0, "Maple"), 0);
    EXPECT_EQ(combo.GetCount(), 3);
    // A start index of -1 searches the list from its beginning.
    EXPECT_EQ(combo.FindStringExact(-1, "Beech"), 2);
    EXPECT_EQ(combo.FindStringExact(-1, "Birch"), CB_ERR);
    combo.SetItemData(2, 42);
    EXPECT_EQ(combo.GetItemData(2), 42u);
    EXPECT_EQ(combo.SetCurSel(1), 1);
    CString text;
    combo.GetLBText(combo.GetCurSel(), text);
    EXPECT_STREQ(text, "Oak");
    // Index 7 is past the three items. text still holds "Oak" from the call before, so the check
    // shows that a failed read empties the string instead of leaving the old one.
    combo.GetLBText(7, text);
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(ControlTest, AScrollBarsLimitLeavesRoomForItsPage)
{
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 0, 200, 16), &parent, 12));
    struct Case
    {
        int nMax;
        UINT nPage;
        int nLimit;
    };
    // The thumb's last position is max - (page - 1); no page leaves max.
    for (const Case& c : {Case{100, 10, 91}, Case{100, 0, 100}, Case{50, 1, 50}})
    {
        SCROLLINFO info{};
        // One bar serves all the cases, so range and page are set together: without SIF_PAGE the
        // page of 10 would linger into the second case and give 91 instead of 100.
        info.fMask = SIF_RANGE | SIF_PAGE;
        info.nMin = 0;
        info.nMax = c.nMax;
        info.nPage = c.nPage;
        bar.SetScrollInfo(&info);
        EXPECT_EQ(bar.GetScrollLimit(), c.nLimit) << c.nMax << " " << c.nPage;
    }
}

TEST_F(ControlTest, AProgressBarStepsWithinItsRange)
{
    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 16), &parent, 13));
    progress.SetRange32(0, 1000);
    // Starts at a value outside the range, so that the lower bound of 0 has to come from GetRange.
    int nLower = -1;
    int nUpper = -1;
    progress.GetRange(nLower, nUpper);
    EXPECT_EQ(nLower, 0);
    EXPECT_EQ(nUpper, 1000);
    progress.SetPos(100);
    progress.SetStep(50);
    // StepIt returns the position before the step: 100 comes back while the bar moves on to 150,
    // and the offset of -20 then leaves 130.
    EXPECT_EQ(progress.StepIt(), 100);
    EXPECT_EQ(progress.GetPos(), 150);
    progress.OffsetPos(-20);
    EXPECT_EQ(progress.GetPos(), 130);
}

TEST_F(ControlTest, AStaticShowsTheBitmapItIsGiven)
{
    CStatic picture;
    ASSERT_TRUE(
        picture.Create("", WS_CHILD | WS_VISIBLE | SS_BITMAP, CRect(0, 0, 32, 32), &parent));
    // Declared after picture and therefore destroyed before it, while the control would still be
    // showing it.
    CBitmap bitmap;
    CClientDC screen(nullptr);
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 8, 8));
    EXPECT_EQ(picture.SetBitmap(bitmap), nullptr);
    EXPECT_EQ(picture.GetBitmap(), static_cast<HBITMAP>(bitmap));
    // The control does not own it: take it back before it goes.
    picture.SetBitmap(nullptr);
}

TEST_F(ControlTest, AToolTipKnowsItsTools)
{
    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&parent));
    CStatic label;
    ASSERT_TRUE(label.Create("Label", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &parent, 14));
    // Without a rectangle and an id the tool is the label's whole window, and the window alone
    // finds it again.
    ASSERT_TRUE(tips.AddTool(&label, "Seat height"));
    CRect area(60, 0, 100, 20);
    // An area inside a window is known by the window and its id together, so later calls must pass
    // both &parent and 7.
    ASSERT_TRUE(tips.AddTool(&parent, "Back rest", &area, 7));
    EXPECT_EQ(tips.GetToolCount(), 2);
    CString text;
    tips.GetText(text, &label);
    EXPECT_STREQ(text, "Seat height");
    tips.UpdateTipText("Arm rest", &parent, 7);
    tips.GetText(text, &parent, 7);
    EXPECT_STREQ(text, "Arm rest");
    tips.DelTool(&label);
    EXPECT_EQ(tips.GetToolCount(), 1);
}

namespace
{

// A bitmap of one colour.
void MakeSolid(CBitmap& bitmap, COLORREF colour)
{
    // The ASSERT macros return only from this function, not from the test that called it. The
    // bitmap is made from the screen's DC because a new memory DC is monochrome and would give a
    // bitmap without colours.
    CClientDC screen(nullptr);
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 16, 16));
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
    // Declared after memory so that it is destroyed first, while the DC still exists. A bitmap can
    // be selected into only one DC at a time, so the selection has to end here before the button
    // can draw from it.
    const kst::GdiSelection drawn(memory.m_hDC, memory.m_hAttribDC, bitmap.GetSafeHandle());
    memory.FillSolidRect(0, 0, 16, 16, colour);
}

} // namespace

TEST_F(ControlTest, ABitmapButtonDrawsTheBitmapOfItsState)
{
    CBitmapButton button;
    ASSERT_TRUE(button.Create("Pick", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 16, 16),
                              &parent, 15));
    const COLORREF up = RGB(255, 0, 0);
    const COLORREF down = RGB(0, 255, 0);
    const COLORREF disabled = RGB(0, 0, 255);
    // The button's bitmaps are filled in directly, so no bitmap resources are needed; each state
    // gets a colour of its own, and the colour drawn tells which bitmap was chosen.
    MakeSolid(button.m_bitmap, up);
    MakeSolid(button.m_bitmapSel, down);
    MakeSolid(button.m_bitmapDisabled, disabled);

    CClientDC screen(nullptr);
    CDC target;
    ASSERT_TRUE(target.CreateCompatibleDC(&screen));
    CBitmap canvas;
    ASSERT_TRUE(canvas.CreateCompatibleBitmap(&screen, 16, 16));
    const kst::GdiSelection drawn(target.m_hDC, target.m_hAttribDC, canvas.GetSafeHandle());

    struct Case
    {
        UINT itemState;
        COLORREF expected;
    };
    // No focus bitmap: a focused button shows the up one.
    for (const Case& c :
         {Case{0, up}, Case{ODS_SELECTED, down}, Case{ODS_DISABLED, disabled}, Case{ODS_FOCUS, up}})
    {
        // Black is none of the expected colours, so neither a draw that does nothing nor the
        // result of the case before can pass.
        target.FillSolidRect(0, 0, 16, 16, RGB(0, 0, 0));
        // The structure the system would send when the button needs painting, filled in by hand so
        // that the state can be chosen.
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = 15;
        dis.itemState = c.itemState;
        dis.hwndItem = button.GetSafeHwnd();
        // Points the drawing at the memory bitmap, where the pixel can be read back whether or not
        // the window is visible.
        dis.hDC = target.GetSafeHdc();
        dis.rcItem = CRect(0, 0, 16, 16);
        // Through the parent, which reflects it to the button.
        parent.SendMessage(WM_DRAWITEM, 15, reinterpret_cast<LPARAM>(&dis));
        EXPECT_EQ(target.GetPixel(8, 8), c.expected) << c.itemState;
    }
}

// Menus need no window, so this is a plain TEST without the fixture.
TEST(MenuTest, ALoadedMenuIsOwnedAndItsPopupsAreNot)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_TEST_FRAME));
    CMenu* pPopup = menu.GetSubMenu(0);
    ASSERT_NE(pPopup, nullptr);
    EXPECT_EQ(pPopup->GetMenuItemCount(), 9u);
    EXPECT_EQ(pPopup->GetMenuItemID(0), static_cast<UINT>(ID_TEST_VIEW_ONLY));
    // A separator reports the id 0, where an item that opens a popup would report -1; separators
    // also count towards the nine items.
    EXPECT_EQ(pPopup->GetMenuItemID(2), 0u);
    CString text;
    pPopup->GetMenuString(ID_TEST_DOC_ONLY, text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&Document only");
    // A position past the last item gives null, not a wrapper around a null handle.
    EXPECT_EQ(menu.GetSubMenu(5), nullptr);

    // A temporary object leaves its menu alone when it goes.
    const HMENU hMenu = menu.GetSafeHmenu();
    EXPECT_EQ(CMenu::FromHandle(hMenu)->GetSafeHmenu(), hMenu);
    // pPopup came from GetSubMenu and is not owned by the test, so it is not used from here on.
    CMenu::DeleteTempMap();
    EXPECT_TRUE(::IsMenu(hMenu));

    // After Detach the handle belongs to no object and menu's destructor has nothing to destroy;
    // owner takes it over so that it is destroyed exactly once.
    const HMENU hDetached = menu.Detach();
    EXPECT_EQ(menu.GetSafeHmenu(), nullptr);
    CMenu owner;
    ASSERT_TRUE(owner.Attach(hDetached));
    EXPECT_TRUE(owner.DestroyMenu());
    EXPECT_FALSE(::IsMenu(hDetached));
}
