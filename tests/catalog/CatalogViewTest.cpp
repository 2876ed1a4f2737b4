// The catalog's views over a model: the view that shows the current menu's
// controls and hands them their commands, and the title strip that mirrors
// the model's stack and goes back to a menu when its title is clicked.
#include "catalog/CatalogView.h"
#include "catalog/CatCommandControl.h"
#include "catalog/CatMenu.h"
#include "catalog/CatSubmenuControl.h"
#include "catalog/CatTitleView.h"
#include "catalog/CatalogModel.h"
#include "catalog/TitleControl.h"
#include "framework/MessageMap.h"
#include "framework/Wnd.h"
#include "tests/catalog/CatalogTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace
{

UINT g_resizeMessage = CatalogResizeSplittersMessage();

// The window the views sit in; it counts the title view's resize messages.
class HostWindow : public CWnd
{
public:
    int resizes = 0;

protected:
    const CMessageMap* GetMessageMap() const override
    {
        static constexpr CMsgEntry entries[] = {
            CMsgEntry::Registered<&HostWindow::OnResizeSplitters>(g_resizeMessage),
        };
        static const CMessageMap map{CWnd::GetMessageMap(), entries};
        return &map;
    }
    LRESULT OnResizeSplitters(WPARAM, LPARAM)
    {
        ++resizes;
        return 0;
    }
};

class ViewModel : public CCatalogModel
{
public:
    explicit ViewModel(std::filesystem::path base) : m_base(std::move(base)) {}
    CFilePath GetBaseFolder() const override { return CFilePath(m_base.string().c_str(), ""); }

private:
    std::filesystem::path m_base;
};

void Pump()
{
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
}

class CatalogViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = cattest::Folder("kst-catalog-views");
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
        titles = new CCatTitleView;
        ASSERT_TRUE(
            titles->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 260, 60), &host, 1));
        view = new CCatalogView;
        ASSERT_TRUE(
            view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 60, 260, 300), &host, 2));
        model->AddObserver(titles);
        model->AddObserver(view);
        top = std::make_shared<CCatMenu>();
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

    std::shared_ptr<CCatSubmenuControl> Submenu(const CCatMenu& menu, const char* name)
    {
        for (const auto& control : menu.GetControls())
            if (auto submenu = std::dynamic_pointer_cast<CCatSubmenuControl>(control);
                submenu && submenu->GetName() == name)
                return submenu;
        return nullptr;
    }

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
    ASSERT_GT(::GetClassNameA(view->GetSafeHwnd(), name, sizeof(name)), 0);
    EXPECT_STREQ(name, CCatalogView::kClassName);
    EXPECT_STREQ(name, "DNM Catalog View");
}

TEST_F(CatalogViewTest, APushedMenuShowsItsControlsAndTitles)
{
    model->Push(top, true);
    EXPECT_EQ(view->GetMenu(), top);
    EXPECT_EQ(view->GetScrollHeight(), top->GetHeight());
    const auto b = Submenu(*top, "B");
    ASSERT_TRUE(b);
    ASSERT_NE(b->GetButton().GetSafeHwnd(), nullptr);
    EXPECT_EQ(::GetParent(b->GetButton().GetSafeHwnd()), view->GetSafeHwnd());
    ASSERT_EQ(titles->GetTitles().size(), 1u);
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
    Click(*view, *b, b->GetButton().GetSafeHwnd());
    ASSERT_EQ(model->GetStack().size(), 2u);
    const std::shared_ptr<CCatMenu> menuB = model->GetStack()[1];
    EXPECT_EQ(view->GetMenu(), menuB);
    EXPECT_FALSE(b->GetButton().IsWindowVisible()) << "the previous menu's controls are hidden";
    Click(*view, *Submenu(*menuB, "C"), nullptr);
    ASSERT_EQ(model->GetStack().size(), 3u);
    ASSERT_EQ(titles->GetTitles().size(), 3u);
    EXPECT_EQ(titles->GetTitlesHeight(), 51);
    // The titles sit one below the other.
    CRect third;
    titles->GetTitles()[2].title->GetLabel().GetWindowRect(&third);
    titles->ScreenToClient(&third);
    EXPECT_EQ(third.top, 34);

    // A click on the first title goes back to its menu once the click is over.
    const HWND label = titles->GetTitles()[0].title->GetLabel().GetSafeHwnd();
    (void)::SendMessageA(titles->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(CCatTitleView::kTitleId, 0),
                         reinterpret_cast<LPARAM>(label));
    EXPECT_EQ(model->GetStack().size(), 3u);
    Pump();
    EXPECT_EQ(model->GetStack().size(), 1u);
    EXPECT_EQ(titles->GetTitles().size(), 1u);
    EXPECT_EQ(titles->GetTitlesHeight(), 17);
    EXPECT_EQ(view->GetMenu(), top);
    EXPECT_TRUE(b->GetButton().IsWindowVisible()) << "shown again";
}

TEST_F(CatalogViewTest, TheTitlesKeepTheCommonBeginningOfTheStack)
{
    model->Push(top, true);
    const std::shared_ptr<CCatMenu> menuB = top->GetSubmenuByName("B");
    model->Push(menuB, true);
    model->Push(menuB->GetSubmenuByName("C"), true);
    const CTitleControl* const titleB = titles->GetTitles()[1].title.get();
    host.resizes = 0;
    model->PopTo(menuB.get(), false);
    model->Push(menuB->GetSubmenuByName("D"), true);
    ASSERT_EQ(titles->GetTitles().size(), 3u);
    EXPECT_EQ(titles->GetTitles()[1].title.get(), titleB) << "kept";
    EXPECT_STREQ(titles->GetTitles()[2].menu->GetName(), "D");
    EXPECT_EQ(host.resizes, 2) << "one title removed, one added";
}

TEST_F(CatalogViewTest, AWheelNotchScrollsAPage)
{
    model->Push(top, true);
    ASSERT_GT(view->GetScrollHeight(), 600);
    CRect client;
    view->GetClientRect(&client);
    (void)::SendMessageA(view->GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    EXPECT_EQ(view->GetScrollY(), client.Height());
    const auto b = Submenu(*top, "B");
    CRect button;
    b->GetButton().GetWindowRect(&button);
    view->ScreenToClient(&button);
    EXPECT_EQ(button.top, b->GetY() - client.Height()) << "the controls move with the page";
    (void)::SendMessageA(view->GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_EQ(view->GetScrollY(), 0);
}

TEST_F(CatalogViewTest, TheControlsFollowWhenALargerViewPullsTheScrollPositionBack)
{
    model->Push(top, true);
    const auto b = Submenu(*top, "B");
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
    ASSERT_EQ(view->GetScrollY(), view->GetScrollHeight() - client.Height()) << "at the bottom";
    const int before = view->GetScrollY();
    EXPECT_EQ(buttonTop(), b->GetY() - before);

    // A taller view has less to scroll: the position moves back, and the
    // controls with it.
    view->MoveWindow(0, 0, 260, 300);
    view->GetClientRect(&client);
    EXPECT_EQ(view->GetScrollY(), view->GetScrollHeight() - client.Height());
    EXPECT_LT(view->GetScrollY(), before);
    EXPECT_EQ(buttonTop(), b->GetY() - view->GetScrollY());

    // A new menu starts at its top, its controls at their places.
    model->Push(top->GetSubmenuByName("B"), true);
    EXPECT_EQ(view->GetScrollY(), 0);
    const auto c = Submenu(*model->GetStack().back(), "C");
    ASSERT_TRUE(c);
    CRect button;
    c->GetButton().GetWindowRect(&button);
    view->ScreenToClient(&button);
    EXPECT_EQ(button.top, c->GetY());
}

TEST_F(CatalogViewTest, AClickDoesNotActivateTheView)
{
    EXPECT_EQ(::SendMessageA(view->GetSafeHwnd(), WM_MOUSEACTIVATE,
                             reinterpret_cast<WPARAM>(host.GetSafeHwnd()),
                             MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
              6);
}

} // namespace
