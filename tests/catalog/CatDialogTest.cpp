// A dialog control of a catalog menu: the form it embeds by class name, at
// the control's place across the catalog view's width, in the control's
// colours, and gone with the control (or before it).
#include "catalog/CatDialog.h"
#include "catalog/CatDialogControl.h"
#include "catalog/CatMenu.h"
#include "framework/ScreenDpi.h"
#include "framework/Wnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Embeds a form window in a catalog menu and checks its place, colours, font and lifetime. Each
// test writes a dialog element as XML, loads it into a menu through DialogMenu and picks out the
// control with DialogOf. Where a window is wanted, CreateWindows on the fixture's parent comes
// before GetView, which is null when no form was made. The form class is found by the name in the
// XML, and counts its resize calls so that a test can see them arrive.
class CCatTestForm : public CCatDialog
{
    DECLARE_DYNCREATE(CCatTestForm)

public:
    CCatTestForm() : CCatDialog("CAT_TEST_FORM") {}
    void OnControlResize() override { ++resizes; }
    int resizes = 0;
};
IMPLEMENT_DYNCREATE(CCatTestForm, CCatDialog)

namespace
{

std::shared_ptr<CCatMenu> DialogMenu(const std::string& attributes)
{
    // Registered before any window is made, since the class attribute carries only a name. This
    // runs again for each menu, so the same class is registered repeatedly.
    CRuntimeClass::Register(RUNTIME_CLASS(CCatTestForm));
    auto menu = std::make_shared<CCatMenu>();
    menu->SetXmlText(
        ("<menu><tab width=\"20\" height=\"6\"/><newline/><dialog " + attributes + "/></menu>")
            .c_str());
    EXPECT_TRUE(menu->Load()) << attributes;
    return menu;
}

// The first dialog control of the menu, or null. The result shares ownership, so holding it keeps
// the control alive after the menu is gone.
std::shared_ptr<CCatDialogControl> DialogOf(const CCatMenu& menu)
{
    for (const auto& control : menu.GetControls())
        if (auto dialog = std::dynamic_pointer_cast<CCatDialogControl>(control))
            return dialog;
    return nullptr;
}

class CatDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A popup without a border has a client area as wide as its window, so the form's expected
        // width is the same 240. It is visible because IsWindowVisible also asks about the
        // parents.
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "Catalog", WS_POPUP | WS_VISIBLE, 0, 0, 240, 300,
                                    nullptr, nullptr));
    }
    void TearDown() override
    {
        // A test may already have destroyed the parent itself.
        if (parent.GetSafeHwnd() != nullptr)
            parent.DestroyWindow();
    }
    CWnd parent;
};

TEST_F(CatDialogTest, TheDialogElementGivesClassColoursSizeAndOffset)
{
    const auto menu = DialogMenu("class=\"CCatTestForm\" color=\"255,0,0\" bgcolor=\"0,0,255\" "
                                 "height=\"40\" width=\"200\" verticalOffset=\"3\"");
    const auto dialog = DialogOf(*menu);
    ASSERT_TRUE(dialog);
    EXPECT_STREQ(dialog->GetClassName(), "CCatTestForm");
    EXPECT_EQ(dialog->GetColor(), RGB(255, 0, 0));
    EXPECT_EQ(dialog->GetBgColor(), RGB(0, 0, 255));
    EXPECT_EQ(dialog->GetHeight(), 40);
    EXPECT_EQ(dialog->GetWidth(), 200);
    EXPECT_EQ(dialog->GetVerticalOffset(), 3);
    EXPECT_EQ(dialog->GetY(), 10) << "the row below the gap of 6";
    EXPECT_EQ(DialogOf(*DialogMenu("class=\"X\""))->GetBgColor(), COLORREF{0xFFFFFF});
}

TEST_F(CatDialogTest, TheFormIsEmbeddedAcrossTheViewAtTheControlsPlace)
{
    const auto menu = DialogMenu("class=\"CCatTestForm\" color=\"255,0,0\" bgcolor=\"0,0,255\" "
                                 "height=\"40\" verticalOffset=\"3\"");
    menu->CreateWindows(&parent);
    const auto dialog = DialogOf(*menu);
    ASSERT_TRUE(dialog);
    CCatDialog* const view = dialog->GetView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetSafeHwnd(), nullptr);
    EXPECT_EQ(view->GetParent(), &parent);
    EXPECT_EQ(view->GetControl(), dialog.get());
    EXPECT_NE(view->GetDlgItem(101), nullptr) << "the template's edit box";
    CRect rect;
    view->GetWindowRect(&rect);
    // The window rectangle comes in screen coordinates, while the expected place is relative to
    // the parent.
    parent.ScreenToClient(&rect);
    EXPECT_EQ(rect.left, 4);
    // 10 for the row plus the verticalOffset of 3. The height attribute of 40 does not set the
    // form's height.
    EXPECT_EQ(rect.top, 13) << "the row's top and the offset";
    EXPECT_EQ(rect.Width(), 240);
    EXPECT_EQ(rect.Height(), view->GetFormHeight()) << "the template's height";
    EXPECT_GT(rect.Height(), 30) << "30 dialog units";
    EXPECT_TRUE(view->IsWindowVisible());
    EXPECT_EQ(view->GetTextColor(), RGB(255, 0, 0));
    EXPECT_EQ(view->GetBkColor(), RGB(0, 0, 255));
    // WS_CAPTION includes the WS_BORDER bit, so zero rules out a plain border too.
    EXPECT_EQ(::GetWindowLongA(view->GetSafeHwnd(), GWL_STYLE) & WS_CAPTION, 0);

    dialog->OnResize();
    // The count runs from construction, so 1 also shows that creating the form did not call
    // OnControlResize.
    EXPECT_EQ(static_cast<CCatTestForm*>(view)->resizes, 1);
    menu->ShowControls(false);
    EXPECT_FALSE(view->IsWindowVisible());

    // The form goes with its window before the control: the control forgets it.
    parent.DestroyWindow();
    EXPECT_EQ(dialog->GetView(), nullptr);
}

TEST_F(CatDialogTest, TheFormIsMadeInItsTemplatesFontForThisScreen)
{
    const auto menu = DialogMenu("class=\"CCatTestForm\"");
    menu->CreateWindows(&parent);
    CCatDialog* const view = DialogOf(*menu)->GetView();
    ASSERT_NE(view, nullptr);
    const auto font = reinterpret_cast<HFONT>(view->SendMessage(WM_GETFONT));
    ASSERT_NE(font, nullptr) << "the template's font";
    LOGFONTA logFont{};
    ASSERT_EQ(::GetObjectA(font, sizeof(logFont), &logFont), static_cast<int>(sizeof(logFont)));
    EXPECT_STREQ(logFont.lfFaceName, "MS Shell Dlg");
    // 8 points rescaled for the screen, then made at the screen's resolution.
    const int perInch = kst::ScreenPixelsPerInchY();
    // Both roundings must be repeated in this order. At 120 pixels per inch, 8 points become 6.4,
    // rounded to 6, and then 6 * 120 / 72 = 10, where a single step would give 11. The minus sign
    // marks a character height rather than a cell height.
    EXPECT_EQ(logFont.lfHeight, -::MulDiv(::MulDiv(8, 96, perInch), perInch, 72));
}

TEST_F(CatDialogTest, TheFormGoesWithItsControl)
{
    auto menu = DialogMenu("class=\"CCatTestForm\"");
    menu->CreateWindows(&parent);
    ASSERT_NE(DialogOf(*menu)->GetView(), nullptr);
    // Only the window handle is kept: a shared pointer to the control held here would outlive the
    // reset and keep the form.
    const HWND form = DialogOf(*menu)->GetView()->GetSafeHwnd();
    ASSERT_TRUE(::IsWindow(form));
    menu.reset();
    EXPECT_FALSE(::IsWindow(form));
}

TEST_F(CatDialogTest, AClassThatIsNoCatalogFormMakesNoWindow)
{
    for (const char* className : {"NoSuchForm", "CCatTextControl", "CCatMenu", "CCatDialog"})
    {
        const auto menu = DialogMenu(std::string("class=\"") + className + "\" height=\"30\"");
        menu->CreateWindows(&parent);
        const auto dialog = DialogOf(*menu);
        ASSERT_TRUE(dialog) << className;
        EXPECT_EQ(dialog->GetView(), nullptr) << className;
        EXPECT_EQ(dialog->GetHeight(), 30) << "an empty space of its size";
    }
}

} // namespace
