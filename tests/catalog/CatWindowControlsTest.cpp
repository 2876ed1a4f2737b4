// The small windows the catalog's controls are made of: the combo box with a
// text of its own, and the labels that draw in their shared font style.
#include "catalog/MenuComboBox.h"
#include "framework/Wnd.h"

#include <gtest/gtest.h>

#include <windows.h>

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

} // namespace
