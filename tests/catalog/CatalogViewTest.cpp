// The catalog's views over a model: the view that shows the current menu's
// controls and hands them their commands, and the title strip that mirrors
// the model's stack and goes back to a menu when its title is clicked.
#include "catalog/CatalogView.h"
#include "catalog/CatCommandControl.h"
#include "catalog/CatControl.h"
#include "catalog/CatMenu.h"
#include "catalog/CatSubmenuControl.h"
#include "catalog/CatTitleView.h"
#include "catalog/CatalogModel.h"
#include "catalog/SimpleLabel.h"
#include "catalog/TitleControl.h"
#include "framework/Handles.h"
#include "framework/MessageMap.h"
#include "framework/ResourceHandle.h"
#include "framework/Wnd.h"
#include "resources/PaneIds.h"
#include "tests/catalog/CatalogTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace
{

// The number of a registered message is known only at run time. The constexpr table below can
// therefore refer to this variable but not hold its value, which is why it needs static storage.
UINT g_resizeMessage = CatalogResizeSplittersMessage();

// The window the views sit in; it counts the title view's resize messages.
class HostWindow : public CWnd
{
public:
    // Tests that count from a later point set this back to 0 themselves.
    int resizes = 0;

protected:
    const CMessageMap* GetMessageMap() const override
    {
        static constexpr CMsgEntry entries[] = {
            CMsgEntry::Registered<&HostWindow::OnResizeSplitters>(g_resizeMessage),
        };
        // Chained to the map of CWnd, so messages without an entry here still find the base
        // class's handlers.
        static const CMessageMap map{CWnd::GetMessageMap(), entries};
        return &map;
    }
    LRESULT OnResizeSplitters(WPARAM, LPARAM)
    {
        ++resizes;
        return 0;
    }
};

// A model whose base folder is the test's own, where the files that the menus name without a path,
// such as b.xml, are written.
class ViewModel : public CCatalogModel
{
public:
    explicit ViewModel(std::filesystem::path base) : m_base(std::move(base)) {}
    CFilePath GetBaseFolder() const override { return CFilePath(m_base.string().c_str(), ""); }

private:
    std::filesystem::path m_base;
};

// Handles everything waiting in this thread's queue and returns as soon as it is empty. Work that
// was posted rather than sent takes effect only here.
void Pump()
{
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
}

// Builds a host window 260 wide and 300 high with the title strip in the top 60 rows and the
// catalog view in the 240 below. Both observe one model, so a test drives them by pushing and
// popping menus and then looks at the windows.
class CatalogViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = cattest::Folder("kst-catalog-views");
        // Menu A leads to B, and B to both C and D, which gives the tests a stack of three and two
        // different ends for it. The 600-high tab makes A taller than the view, without which the
        // scrolling tests would have nothing to scroll.
        cattest::WriteFile(folder / "a.xml",
                           "<menu name=\"A\"><submenu name=\"B\" menuname=\"b.xml\"/>"
                           "<tab width=\"30\" height=\"600\"/></menu>");
        cattest::WriteFile(folder / "b.xml",
                           "<menu name=\"B\"><submenu name=\"C\" menuname=\"c.xml\"/>"
                           "<submenu name=\"D\" menuname=\"d.xml\"/></menu>");
        cattest::WriteFile(folder / "c.xml", "<menu name=\"C\"/>");
        cattest::WriteFile(folder / "d.xml", "<menu name=\"D\"/>");
        model = std::make_unique<ViewModel>(folder);
        ASSERT_TRUE(host.CreateEx(0, nullptr, "Catalog host", WS_POPUP | WS_VISIBLE, 0, 0, 260, 300,
                                  nullptr, nullptr));
        // Held as plain pointers and not deleted by the fixture: TearDown destroys the host
        // window, and its child windows go with it. The pointers must not be used after that.
        titles = new CCatTitleView;
        ASSERT_TRUE(
            titles->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 260, 60), &host, 1));
        view = new CCatalogView;
        ASSERT_TRUE(
            view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 60, 260, 300), &host, 2));
        // Both observers are added before any menu is pushed, so they hear of the first push too.
        model->AddObserver(titles);
        model->AddObserver(view);
        top = std::make_shared<CCatMenu>();
        // The file and the model are set before Load, which reads a.xml. The menu is loaded but
        // not yet on the stack; each test pushes it itself.
        top->SetFile(CFilePath((folder / "a.xml").string().c_str()));
        top->SetModel(model.get());
        ASSERT_TRUE(top->Load());
    }
    void TearDown() override
    {
        // The views leave the model as they go; the model goes last.
        host.DestroyWindow();
        model.reset();
    }

    // Finds a submenu control by its name among the menu's controls; the cast passes over other
    // kinds, such as the tab in menu A. Gives null when there is none, so callers check the result
    // or rely on the menu files above.
    std::shared_ptr<CCatSubmenuControl> Submenu(const CCatMenu& menu, const char* name)
    {
        for (const auto& control : menu.GetControls())
            if (auto submenu = std::dynamic_pointer_cast<CCatSubmenuControl>(control);
                submenu && submenu->GetName() == name)
                return submenu;
        return nullptr;
    }

    // Plays a button's click: WM_COMMAND with the control's id in the low word, notification code
    // 0 in the high word and the sender's window in lParam. It is sent, not posted, so the view
    // has handled it when this returns.
    void Click(CCatalogView& target, const CCatControl& control, HWND sender)
    {
        (void)::SendMessageA(target.GetSafeHwnd(), WM_COMMAND,
                             MAKEWPARAM(static_cast<WORD>(control.GetId()), 0),
                             reinterpret_cast<LPARAM>(sender));
    }

    std::filesystem::path folder;
    std::unique_ptr<ViewModel> model;
    HostWindow host;
    CCatTitleView* titles = nullptr;
    CCatalogView* view = nullptr;
    std::shared_ptr<CCatMenu> top;
};

TEST_F(CatalogViewTest, TheViewIsOfTheCatalogsWindowClass)
{
    char name[64] = {};
    // GetClassNameA returns the number of characters copied and 0 on failure, so the name is
    // compared only after a successful call.
    ASSERT_GT(::GetClassNameA(view->GetSafeHwnd(), name, sizeof(name)), 0);
    EXPECT_STREQ(name, CCatalogView::kClassName);
    EXPECT_STREQ(name, "DNM Catalog View");
}

TEST_F(CatalogViewTest, APushedMenuShowsItsControlsAndTitles)
{
    model->Push(top, true);
    EXPECT_EQ(view->GetMenu(), top);
    // The scroll range is the height of the menu, not of the window.
    EXPECT_EQ(view->GetScrollHeight(), top->GetHeight());
    const auto b = Submenu(*top, "B");
    ASSERT_TRUE(b);
    ASSERT_NE(b->GetButton().GetSafeHwnd(), nullptr);
    // The button is a direct child of the view, which is how its WM_COMMAND gets there.
    EXPECT_EQ(::GetParent(b->GetButton().GetSafeHwnd()), view->GetSafeHwnd());
    ASSERT_EQ(titles->GetTitles().size(), 1u);
    // One title makes a strip of 17 pixels, and the change from no title to one is announced to
    // the host once.
    EXPECT_EQ(titles->GetTitlesHeight(), 17);
    EXPECT_EQ(host.resizes, 1);
    CString text;
    titles->GetTitles()[0].title->GetLabel().GetWindowText(text);
    EXPECT_STREQ(text, "A");
}

TEST_F(CatalogViewTest, ASubmenuClickPushesItsMenuAndATitleClickPopsBack)
{
    model->Push(top, true);
    const auto b = Submenu(*top, "B");
    // The button's own window goes along as the sender here; the click on C further down passes
    // null and must work as well.
    Click(*view, *b, b->GetButton().GetSafeHwnd());
    ASSERT_EQ(model->GetStack().size(), 2u);
    const std::shared_ptr<CCatMenu> menuB = model->GetStack()[1];
    EXPECT_EQ(view->GetMenu(), menuB);
    EXPECT_FALSE(b->GetButton().IsWindowVisible()) << "the previous menu's controls are hidden";
    Click(*view, *Submenu(*menuB, "C"), nullptr);
    ASSERT_EQ(model->GetStack().size(), 3u);
    ASSERT_EQ(titles->GetTitles().size(), 3u);
    // Three titles of 17 pixels each.
    EXPECT_EQ(titles->GetTitlesHeight(), 51);
    // The titles sit one below the other.
    CRect third;
    titles->GetTitles()[2].title->GetLabel().GetWindowRect(&third);
    titles->ScreenToClient(&third);
    // The third title comes after two others: 2 * 17 = 34.
    EXPECT_EQ(third.top, 34);

    // A click on the first title goes back to its menu once the click is over.
    const HWND label = titles->GetTitles()[0].title->GetLabel().GetSafeHwnd();
    (void)::SendMessageA(titles->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(CCatTitleView::kTitleId, 0),
                         reinterpret_cast<LPARAM>(label));
    // The stack is still whole when the sent click returns. The title that was clicked would go
    // with its menu, so the change waits for the queue, and Pump below lets it happen.
    EXPECT_EQ(model->GetStack().size(), 3u);
    Pump();
    EXPECT_EQ(model->GetStack().size(), 1u);
    EXPECT_EQ(titles->GetTitles().size(), 1u);
    EXPECT_EQ(titles->GetTitlesHeight(), 17);
    EXPECT_EQ(view->GetMenu(), top);
    EXPECT_TRUE(b->GetButton().IsWindowVisible()) << "shown again";
}

// Going from A, B, C to A, B, D must leave the titles of A and B alone and replace only the last
// one.
TEST_F(CatalogViewTest, TheTitlesKeepTheCommonBeginningOfTheStack)
{
    model->Push(top, true);
    const std::shared_ptr<CCatMenu> menuB = top->GetSubmenuByName("B");
    model->Push(menuB, true);
    model->Push(menuB->GetSubmenuByName("C"), true);
    // Kept only to compare addresses: a title made anew for the same menu would pass a check of
    // its text but not this one.
    const CTitleControl* const titleB = titles->GetTitles()[1].title.get();
    // The three pushes above were counted as well, so counting starts again here.
    host.resizes = 0;
    model->PopTo(menuB.get(), false);
    model->Push(menuB->GetSubmenuByName("D"), true);
    ASSERT_EQ(titles->GetTitles().size(), 3u);
    EXPECT_EQ(titles->GetTitles()[1].title.get(), titleB) << "kept";
    EXPECT_STREQ(titles->GetTitles()[2].menu->GetName(), "D");
    EXPECT_EQ(host.resizes, 2) << "one title removed, one added";
}

// Turns the wheel one notch down and one back up, and checks that both the scroll position and the
// child windows follow.
TEST_F(CatalogViewTest, AWheelNotchScrollsAPage)
{
    model->Push(top, true);
    // The view is at most 240 high, so more than 600 leaves over 360 to scroll. A whole page then
    // fits, and the position is not cut short at the bottom.
    ASSERT_GT(view->GetScrollHeight(), 600);
    CRect client;
    view->GetClientRect(&client);
    (void)::SendMessageA(view->GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    EXPECT_EQ(view->GetScrollY(), client.Height());
    const auto b = Submenu(*top, "B");
    CRect button;
    b->GetButton().GetWindowRect(&button);
    view->ScreenToClient(&button);
    // Child windows do not move by themselves when a position changes, so the button is measured
    // on the screen: its place in the menu less the distance scrolled.
    EXPECT_EQ(button.top, b->GetY() - client.Height()) << "the controls move with the page";
    (void)::SendMessageA(view->GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_EQ(view->GetScrollY(), 0);
}

// The scroll position has an upper limit that depends on the view's height. When the view grows,
// the limit falls, and position and controls must move by the same amount.
TEST_F(CatalogViewTest, TheControlsFollowWhenALargerViewPullsTheScrollPositionBack)
{
    model->Push(top, true);
    const auto b = Submenu(*top, "B");
    // Measures the button afresh at each call, in the view's client coordinates, so that it can be
    // compared before and after the resize.
    const auto buttonTop = [&]
    {
        CRect button;
        b->GetButton().GetWindowRect(&button);
        view->ScreenToClient(&button);
        return button.top;
    };
    (void)::SendMessageA(view->GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    (void)::SendMessageA(view->GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    CRect client;
    view->GetClientRect(&client);
    // The second notch is cut short at the limit. For a menu of 640 in a client area of 240, two
    // pages would be 480, but the position stops at 640 - 240 = 400.
    ASSERT_EQ(view->GetScrollY(), view->GetScrollHeight() - client.Height()) << "at the bottom";
    const int before = view->GetScrollY();
    EXPECT_EQ(buttonTop(), b->GetY() - before);

    // A taller view has less to scroll: the position moves back, and the
    // controls with it.
    view->MoveWindow(0, 0, 260, 300);
    view->GetClientRect(&client);
    // The view is now 300 high instead of 240, so in the same example the limit falls from 400 to
    // 340 and the button moves down by 60.
    EXPECT_EQ(view->GetScrollY(), view->GetScrollHeight() - client.Height());
    EXPECT_LT(view->GetScrollY(), before);
    EXPECT_EQ(buttonTop(), b->GetY() - view->GetScrollY());

    // A new menu starts at its top, its controls at their places.
    model->Push(top->GetSubmenuByName("B"), true);
    // The view was still scrolled when B was pushed, so a position carried over from A would show
    // here and in the place of C's button.
    EXPECT_EQ(view->GetScrollY(), 0);
    const auto c = Submenu(*model->GetStack().back(), "C");
    ASSERT_TRUE(c);
    CRect button;
    c->GetButton().GetWindowRect(&button);
    view->ScreenToClient(&button);
    EXPECT_EQ(button.top, c->GetY());
}

TEST_F(CatalogViewTest, ATitlesDropDownShowsTheProgramsDropDownIcon)
{
    model->Push(top, true);
    ASSERT_EQ(titles->GetTitles().size(), 1u);
    CPopupMenuButton& dropDown = titles->GetTitles()[0].title->GetMenuButton();
    ASSERT_NE(dropDown.GetSafeHwnd(), nullptr);
    EXPECT_TRUE(dropDown.IsWindowVisible()) << "menu A has a submenu";
    EXPECT_NE(dropDown.GetStyle() & BS_ICON, 0u);
    // BM_GETIMAGE returns the handle the button holds; it is only compared and inspected here, not
    // destroyed.
    const auto icon = reinterpret_cast<HICON>(dropDown.SendMessage(BM_GETIMAGE, IMAGE_ICON));
    ASSERT_NE(icon, nullptr);
    // With LR_SHARED the system returns the same handle for the same resource and size, so
    // comparing handles is enough to tell that the button uses this icon.
    const HICON programs = static_cast<HICON>(
        ::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_CATALOG_DROP_DOWN), IMAGE_ICON,
                     ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    EXPECT_EQ(icon, programs);
    // Small enough for the 17-pixel strip.
    ICONINFO info{};
    // GetIconInfo makes new copies of the icon's bitmaps, which the caller must delete; the two
    // holders below do that even if a later check ends the test.
    ASSERT_TRUE(::GetIconInfo(icon, &info));
    const kst::UniqueGdiObject<HBITMAP> colour(info.hbmColor);
    const kst::UniqueGdiObject<HBITMAP> mask(info.hbmMask);
    BITMAP bitmap{};
    // The mask is measured because an icon has one in any case, while a black-and-white icon has
    // no colour bitmap.
    ASSERT_NE(::GetObjectA(info.hbmMask, sizeof(bitmap), &bitmap), 0);
    EXPECT_LE(bitmap.bmWidth, 17);
}

// Asks the view for the colours of three kinds of child by sending the messages a control sends
// before it paints. The view answers by setting colours in the device context and returning a
// brush, so both are checked.
TEST_F(CatalogViewTest, StaticsWithoutColoursOfTheirOwnWriteLightOnTheCatalog)
{
    // A memory context made to match the screen stands for the control's own, so nothing has to be
    // painted to read the colours back.
    const kst::UniqueWindowDC screen = kst::UniqueWindowDC::Screen();
    const kst::UniqueMemoryDC dc(::CreateCompatibleDC(screen.get()));
    CStatic plain;
    ASSERT_TRUE(plain.Create("Plain", WS_CHILD | WS_VISIBLE, CRect(4, 4, 80, 20), view, 7));
    const auto brush = reinterpret_cast<HBRUSH>(
        ::SendMessageA(view->GetSafeHwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.get()),
                       reinterpret_cast<LPARAM>(plain.GetSafeHwnd())));
    ASSERT_NE(brush, nullptr);
    LOGBRUSH fill{};
    // Reads the brush's colour back, since the ground behind the text and the rest of the control
    // have to match.
    ASSERT_NE(::GetObjectA(brush, sizeof(fill), &fill), 0);
    EXPECT_EQ(fill.lbColor, kCatalogBackgroundColor);
    EXPECT_EQ(::GetBkColor(dc.get()), kCatalogBackgroundColor);
    EXPECT_EQ(::GetTextColor(dc.get()), RGB(255, 255, 255)) << "light on the black catalog";

    // A label keeps its style's own answer.
    CSimpleLabel label(1);
    ASSERT_TRUE(
        label.Create("Wall", WS_CHILD | WS_VISIBLE | SS_NOPREFIX, CRect(4, 30, 40, 50), view, 8));
    const HBRUSH labels = reinterpret_cast<HBRUSH>(
        ::SendMessageA(view->GetSafeHwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.get()),
                       reinterpret_cast<LPARAM>(label.GetSafeHwnd())));
    // The null brush fills nothing, so what lies behind the label stays visible.
    EXPECT_EQ(labels, ::GetStockObject(NULL_BRUSH));
    EXPECT_EQ(::GetTextColor(dc.get()), label.GetFontStyle()->GetTextColor());

    // Other controls keep the system's colours.
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(4, 60, 80, 80), view, 9));
    (void)::SendMessageA(view->GetSafeHwnd(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.get()),
                         reinterpret_cast<LPARAM>(edit.GetSafeHwnd()));
    // The same context was used for the label before, so its text colour has to be set again for
    // the edit control.
    EXPECT_EQ(::GetTextColor(dc.get()), ::GetSysColor(COLOR_WINDOWTEXT));
    // These are local objects whose windows belong to the longer-lived view, so the windows are
    // destroyed before the objects go.
    plain.DestroyWindow();
    label.DestroyWindow();
    edit.DestroyWindow();
}

TEST_F(CatalogViewTest, AClickDoesNotActivateTheView)
{
    // The message carries the top-level window in wParam, and in lParam the hit-test code with the
    // mouse message that caused it.
    EXPECT_EQ(::SendMessageA(view->GetSafeHwnd(), WM_MOUSEACTIVATE,
                             reinterpret_cast<WPARAM>(host.GetSafeHwnd()),
                             MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
              6);
}

} // namespace
