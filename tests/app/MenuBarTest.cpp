// The menu bar in a frame's rebar, driven with real messages through the
// frame's own message loop: its titles, the pop-ups that clicks and
// mnemonics open, moving between the menus while one is open, button mode,
// and what it leaves to the frame.
//
// While a pop-up is open the system's menu loop runs inside the bar. The
// frame hears WM_ENTERIDLE from that loop each time it has nothing left to
// do; a test's script then takes its next step (posting a key or a mouse
// message), after noting which menu the loop shows.
#include "app/MenuBar.h"

#include "framework/FrameWnd.h"
#include "framework/Handles.h"
#include "framework/ReBar.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr UINT kMenuBarId = 59392;
constexpr UINT kReBarId = 59396;

constexpr UINT kNew = 32100;
constexpr UINT kExit = 32101;
constexpr UINT kCopy = 32200;
constexpr UINT kPaste = 32201;
constexpr UINT kZoomIn = 32300;
constexpr UINT kZoomOut = 32301;
constexpr UINT kGrid = 32302;
constexpr UINT kAbout = 32400;

// The top-level items of the test menu: the second has no text and so no
// title, which puts every later title one place before its item.
enum Item : int
{
    itemFile = 0,
    itemGap = 1,
    itemEdit = 2,
    itemView = 3,
    itemHelp = 4
};
enum Title : int
{
    titleFile = 0,
    titleEdit = 1,
    titleView = 2,
    titleHelp = 3
};

// &File: New, Exit; (no text); &Edit: Copy, Paste; &View: Zoom > (In, Out),
// Grid; &Help: About.
kst::UniqueMenu MakeTestMenu()
{
    kst::UniqueMenu menu(::CreateMenu());
    const HMENU hMenu = menu.get();
    HMENU hFile = ::CreatePopupMenu();
    ::AppendMenuA(hFile, MF_STRING, kNew, "&New");
    ::AppendMenuA(hFile, MF_STRING, kExit, "E&xit");
    ::AppendMenuA(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(hFile), "&File");
    ::AppendMenuA(hMenu, MF_SEPARATOR, 0, nullptr);
    HMENU hEdit = ::CreatePopupMenu();
    ::AppendMenuA(hEdit, MF_STRING, kCopy, "&Copy");
    ::AppendMenuA(hEdit, MF_STRING, kPaste, "&Paste");
    ::AppendMenuA(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(hEdit), "&Edit");
    HMENU hView = ::CreatePopupMenu();
    HMENU hZoom = ::CreatePopupMenu();
    ::AppendMenuA(hZoom, MF_STRING, kZoomIn, "&In");
    ::AppendMenuA(hZoom, MF_STRING, kZoomOut, "&Out");
    ::AppendMenuA(hView, MF_POPUP, reinterpret_cast<UINT_PTR>(hZoom), "&Zoom");
    ::AppendMenuA(hView, MF_STRING, kGrid, "&Grid");
    ::AppendMenuA(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(hView), "&View");
    HMENU hHelp = ::CreatePopupMenu();
    ::AppendMenuA(hHelp, MF_STRING, kAbout, "&About");
    ::AppendMenuA(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(hHelp), "&Help");
    return menu;
}

// lParam of a key message: one press, its scan code, Alt held or not, and
// for a release the bits that say the key was down.
LPARAM KeyData(UINT nChar, bool bAlt, bool bUp)
{
    LPARAM l = 1 | (static_cast<LPARAM>(::MapVirtualKeyA(nChar, MAPVK_VK_TO_VSC)) << 16);
    if (bAlt)
        l |= LPARAM{1} << 29;
    if (bUp)
        l |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
    return l;
}

LPARAM PointData(POINT pt)
{
    return MAKELPARAM(pt.x, pt.y);
}

// One moment of an open menu loop, as a script step sees it.
struct MenuIdle
{
    HWND hPopupWnd;
    HMENU hMenu;
};

// A frame as the program's: a rebar holding the menu bar, and the bar seeing
// the frame's messages first. It records what reaches it of the menus and
// keys.
class CMenuFrame : public CFrameWnd
{
public:
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (m_wndMenuBar.TranslateFrameMessage(pMsg))
            return TRUE;
        return CFrameWnd::PreTranslateMessage(pMsg);
    }

    CReBar m_wndReBar;
    CMenuBar m_wndMenuBar;

    // What to do each time an open menu loop falls idle, in turn.
    std::vector<std::function<void(const MenuIdle&)>> script;
    size_t nextStep = 0;
    bool bScriptRanOut = false;
    // The menu each idle moment showed, one entry per change.
    std::vector<HMENU> menusShown;
    // The pop-up window's class and place at the first idle moment.
    std::string firstPopupClass;
    CRect firstPopupRect;
    // The first item of the menu at the first idle moment was highlighted.
    bool bFirstItemHighlighted = false;
    // Whether the title of the menu shown was held down.
    std::vector<bool> titlePressed;

    std::vector<HMENU> initMenuPopups;
    std::vector<UINT> commands;
    // Key presses that reached the frame's own procedure.
    std::vector<std::pair<UINT, UINT>> keysReceived;

protected:
    int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        if (!m_wndReBar.Create(this, RBS_BANDBORDERS,
                               WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_TOP,
                               kReBarId))
            return -1;
        if (!m_wndMenuBar.CreateEx(this, TBSTYLE_FLAT,
                                   WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS |
                                       CBRS_FLYBY | CBRS_SIZE_DYNAMIC,
                                   CRect(0, 0, 0, 0), kMenuBarId))
            return -1;
        if (!m_wndReBar.AddBar(&m_wndMenuBar, nullptr, nullptr, RBBS_NOGRIPPER))
            return -1;
        return 0;
    }

    [[nodiscard]] const CMessageMap* GetMessageMap() const override
    {
        static constexpr CMsgEntry entries[] = {
            CMsgEntry::On<WM_CREATE, &CMenuFrame::OnCreate>(),
        };
        static const CMessageMap map{CFrameWnd::GetMessageMap(), entries};
        return &map;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message)
        {
        case WM_ENTERIDLE:
            if (wParam == MSGF_MENU)
                OnMenuIdle(reinterpret_cast<HWND>(lParam));
            return 0;
        case WM_INITMENUPOPUP:
            initMenuPopups.push_back(reinterpret_cast<HMENU>(wParam));
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            keysReceived.emplace_back(message, static_cast<UINT>(wParam));
            return 0;
        case WM_SYSCHAR:
        case WM_CHAR:
            // Nothing of the system's own menu handling for the keys left
            // to the frame.
            return 0;
        default:
            break;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }

    // The frame handles the menu's commands, so that its update of a
    // pop-up's items leaves them enabled.
    void OnTestCommand(UINT nID) { commands.push_back(nID); }

    [[nodiscard]] const CCommandMap* GetCommandMap() const override
    {
        static constexpr CCmdEntry entries[] = {
            CCmdEntry::CommandRange<&CMenuFrame::OnTestCommand>(kNew, kAbout),
        };
        static const CCommandMap map{CFrameWnd::GetCommandMap(), entries};
        return &map;
    }

private:
    void OnMenuIdle(HWND hPopupWnd)
    {
        const MenuIdle idle{hPopupWnd,
                            reinterpret_cast<HMENU>(::SendMessageA(hPopupWnd, MN_GETHMENU, 0, 0))};
        if (menusShown.empty())
        {
            char name[32] = {};
            ::GetClassNameA(hPopupWnd, name, sizeof name);
            firstPopupClass = name;
            ::GetWindowRect(hPopupWnd, &firstPopupRect);
            bFirstItemHighlighted = (::GetMenuState(idle.hMenu, 0, MF_BYPOSITION) & MF_HILITE) != 0;
        }
        if (menusShown.empty() || menusShown.back() != idle.hMenu)
        {
            menusShown.push_back(idle.hMenu);
            const int iTitle = m_wndMenuBar.GetTrackingButton();
            titlePressed.push_back(iTitle >= 0 &&
                                   m_wndMenuBar.GetToolBarCtrl().IsButtonPressed(
                                       static_cast<int>(m_wndMenuBar.GetItemID(iTitle))));
        }
        if (nextStep < script.size())
            script[nextStep++](idle);
        else
        {
            // Nothing left to do: the menu closes rather than waiting for
            // ever.
            bScriptRanOut = true;
            ::EndMenu();
        }
    }
};

class MenuBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The mouse rests away from the frame, so that only the test's own
        // mouse messages move over the bar.
        ::SetCursorPos(1270, 1010);
        pFrame = new CMenuFrame;
        ASSERT_TRUE(
            pFrame->Create(nullptr, "Menu bar", WS_OVERLAPPEDWINDOW, CRect(30, 30, 630, 430)));
        hFrame = pFrame->GetSafeHwnd();
        pFrame->ShowWindow(SW_SHOW);
        pFrame->SetForegroundWindow();
        menu = MakeTestMenu();
        hMenu = menu.get();
        ASSERT_EQ(bar().SetMenu(hMenu), nullptr);
        Pump();
    }

    void TearDown() override
    {
        if (::IsWindow(hFrame))
            pFrame->DestroyWindow();
        Pump();
        menu.reset();
    }

    [[nodiscard]] CMenuBar& bar() const { return pFrame->m_wndMenuBar; }
    [[nodiscard]] HMENU Popup(int nItem) const { return ::GetSubMenu(hMenu, nItem); }

    // The thread's loop as the program runs it: the frame's windows see
    // their messages in PreTranslateMessage first.
    void Pump() const
    {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (!CWnd::WalkPreTranslateTree(hFrame, &msg))
            {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
        }
    }

    void PostKey(UINT message, UINT nChar, bool bAlt = false) const
    {
        const bool bUp = message == WM_KEYUP || message == WM_SYSKEYUP;
        ::PostMessageA(hFrame, message, nChar, KeyData(nChar, bAlt, bUp));
    }
    void PressAlt() const
    {
        PostKey(WM_SYSKEYDOWN, VK_MENU, true);
        PostKey(WM_SYSKEYUP, VK_MENU);
    }
    void PressAltWith(UINT nChar) const
    {
        PostKey(WM_SYSKEYDOWN, VK_MENU, true);
        PostKey(WM_SYSKEYDOWN, nChar, true);
        PostKey(WM_SYSKEYUP, nChar, true);
        PostKey(WM_SYSKEYUP, VK_MENU);
    }

    // The middle of a title, in the bar's client coordinates or on the
    // screen.
    [[nodiscard]] CPoint TitleCentre(int iTitle) const
    {
        CRect rect;
        bar().GetItemRect(iTitle, &rect);
        return rect.CenterPoint();
    }
    [[nodiscard]] CPoint TitleOnScreen(int iTitle) const
    {
        CPoint pt = TitleCentre(iTitle);
        bar().ClientToScreen(&pt);
        return pt;
    }
    [[nodiscard]] CRect TitleRectOnScreen(int iTitle) const
    {
        CRect rect;
        bar().GetItemRect(iTitle, &rect);
        bar().ClientToScreen(&rect);
        return rect;
    }

    // A click on a title, as the mouse gives it: the press reaches the bar;
    // the release comes once its menu is open (the first step).
    void ClickTitle(int iTitle) const
    {
        ::PostMessageA(bar().GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON,
                       PointData(TitleCentre(iTitle)));
    }
    std::function<void(const MenuIdle&)> ReleaseOver(int iTitle) const
    {
        const CPoint pt = TitleOnScreen(iTitle);
        return [pt](const MenuIdle& idle)
        { ::PostMessageA(idle.hPopupWnd, WM_LBUTTONUP, 0, PointData(pt)); };
    }

    // Steps inside an open menu loop, where mouse positions are on the
    // screen.
    std::function<void(const MenuIdle&)> Key(UINT nChar) const
    {
        const HWND hWnd = hFrame;
        return [hWnd, nChar](const MenuIdle&)
        {
            ::PostMessageA(hWnd, WM_KEYDOWN, nChar, KeyData(nChar, false, false));
            ::PostMessageA(hWnd, WM_KEYUP, nChar, KeyData(nChar, false, true));
        };
    }
    std::function<void(const MenuIdle&)> MoveOver(int iTitle) const
    {
        const CPoint pt = TitleOnScreen(iTitle);
        return [pt](const MenuIdle& idle)
        { ::PostMessageA(idle.hPopupWnd, WM_MOUSEMOVE, 0, PointData(pt)); };
    }
    std::function<void(const MenuIdle&)> ClickOver(int iTitle) const
    {
        const CPoint pt = TitleOnScreen(iTitle);
        return [pt](const MenuIdle& idle)
        {
            ::PostMessageA(idle.hPopupWnd, WM_LBUTTONDOWN, MK_LBUTTON, PointData(pt));
            ::PostMessageA(idle.hPopupWnd, WM_LBUTTONUP, 0, PointData(pt));
        };
    }
    static std::function<void(const MenuIdle&)> ClickItem(int nPos)
    {
        return [nPos](const MenuIdle& idle)
        {
            CRect item;
            ::GetMenuItemRect(idle.hPopupWnd, idle.hMenu, static_cast<UINT>(nPos), &item);
            const CPoint pt = item.CenterPoint();
            ::PostMessageA(idle.hPopupWnd, WM_MOUSEMOVE, 0, PointData(pt));
            ::PostMessageA(idle.hPopupWnd, WM_LBUTTONDOWN, MK_LBUTTON, PointData(pt));
            ::PostMessageA(idle.hPopupWnd, WM_LBUTTONUP, 0, PointData(pt));
        };
    }

    // A title's text as the control shows it: its string pool holds the
    // texts.
    [[nodiscard]] std::string TitleText(int iTitle) const
    {
        char text[64] = {};
        bar().SendMessage(TB_GETBUTTONTEXTA, bar().GetItemID(iTitle),
                          reinterpret_cast<LPARAM>(text));
        return text;
    }

    CMenuFrame* pFrame = nullptr;
    HWND hFrame = nullptr;
    // The bar borrows it.
    kst::UniqueMenu menu;
    HMENU hMenu = nullptr;
};

// ---------------------------------------------------------------------------
// Titles

TEST_F(MenuBarTest, EveryTitledItemGetsATitleCarryingItsPosition)
{
    const struct
    {
        const char* text;
        int nItem;
    } expected[] = {
        {"&File", itemFile}, {"&Edit", itemEdit}, {"&View", itemView}, {"&Help", itemHelp}};
    ASSERT_EQ(bar().GetToolBarCtrl().GetButtonCount(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < static_cast<int>(std::size(expected)); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(TitleText(i), expected[i].text);
        EXPECT_EQ(bar().GetItemID(i), static_cast<UINT>(expected[i].nItem));
    }

    // The titles lie side by side in one row of the rebar's band, each as
    // wide as its text.
    CRect file;
    CRect edit;
    bar().GetItemRect(titleFile, &file);
    bar().GetItemRect(titleEdit, &edit);
    EXPECT_EQ(edit.left, file.right);
    EXPECT_EQ(edit.top, file.top);
    EXPECT_TRUE(bar().IsInReBar());
    EXPECT_EQ(::GetParent(bar().GetSafeHwnd()), pFrame->m_wndReBar.GetSafeHwnd());
}

TEST_F(MenuBarTest, TitlesAreInTheSystemsMenuFontAlsoAfterTheColoursChange)
{
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    const auto expectMenuFont = [&]
    {
        const auto hFont = reinterpret_cast<HFONT>(bar().SendMessage(WM_GETFONT));
        LOGFONTA font{};
        ASSERT_EQ(::GetObjectA(hFont, sizeof font, &font), static_cast<int>(sizeof font));
        EXPECT_STREQ(font.lfFaceName, metrics.lfMenuFont.lfFaceName);
        EXPECT_EQ(font.lfHeight, metrics.lfMenuFont.lfHeight);
    };
    expectMenuFont();
    // The frame hears of the change; the bar's font is still a live one.
    ::SendMessageA(hFrame, WM_SYSCOLORCHANGE, 0, 0);
    expectMenuFont();
}

TEST_F(MenuBarTest, AnotherMenuReplacesTheTitlesAndReusesTheirTexts)
{
    TBBUTTON before{};
    bar().GetToolBarCtrl().GetButton(titleEdit, &before);

    const kst::UniqueMenu otherMenu(::CreateMenu());
    const HMENU hOther = otherMenu.get();
    ::AppendMenuA(hOther, MF_POPUP, reinterpret_cast<UINT_PTR>(::CreatePopupMenu()), "&Edit");
    ::AppendMenuA(hOther, MF_POPUP, reinterpret_cast<UINT_PTR>(::CreatePopupMenu()), "&Tools");
    EXPECT_EQ(bar().SetMenu(hOther), hMenu);
    EXPECT_EQ(bar().GetMenu(), hOther);
    ASSERT_EQ(bar().GetToolBarCtrl().GetButtonCount(), 2);
    EXPECT_EQ(TitleText(0), "&Edit");
    EXPECT_EQ(TitleText(1), "&Tools");
    TBBUTTON after{};
    bar().GetToolBarCtrl().GetButton(0, &after);
    EXPECT_EQ(after.iString, before.iString);

    // An empty menu leaves no titles; a resource that is not there changes
    // nothing.
    EXPECT_EQ(bar().SetMenu(nullptr), hOther);
    EXPECT_EQ(bar().GetToolBarCtrl().GetButtonCount(), 0);
    EXPECT_EQ(bar().LoadMenu(0x7FF0), nullptr);
    EXPECT_EQ(bar().GetMenu(), nullptr);
}

TEST_F(MenuBarTest, AWindowsMenuOnTheFrameIsTakenOff)
{
    const kst::UniqueMenu frameMenu = MakeTestMenu();
    const HMENU hFrameMenu = frameMenu.get();
    ASSERT_TRUE(::SetMenu(hFrame, hFrameMenu));
    (void)bar().SetMenu(hMenu);
    Pump();
    EXPECT_EQ(::GetMenu(hFrame), nullptr);
}

TEST_F(MenuBarTest, TitlesStayEnabledThoughTheFrameHasNoSuchCommands)
{
    // The frame's idle update, which disables the buttons of commands
    // nobody handles.
    pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE);
    for (int i = 0; i < bar().GetToolBarCtrl().GetButtonCount(); ++i)
        EXPECT_TRUE(bar().GetToolBarCtrl().IsButtonEnabled(static_cast<int>(bar().GetItemID(i))))
            << i;
}

// ---------------------------------------------------------------------------
// Pop-ups

TEST_F(MenuBarTest, AClickOpensTheTitlesPopupUnderItAndTheChosenCommandReachesTheFrame)
{
    pFrame->script = {ReleaseOver(titleEdit), ClickItem(1)};
    ClickTitle(titleEdit);
    Pump();

    EXPECT_FALSE(pFrame->bScriptRanOut);
    ASSERT_EQ(pFrame->menusShown, std::vector<HMENU>{Popup(itemEdit)});
    EXPECT_EQ(pFrame->firstPopupClass, "#32768");
    // Under the title, from its left edge; the first item highlighted as a
    // keyboard would have it; the title held down meanwhile.
    const CRect title = TitleRectOnScreen(titleEdit);
    EXPECT_EQ(pFrame->firstPopupRect.TopLeft(), CPoint(title.left, title.bottom));
    EXPECT_TRUE(pFrame->bFirstItemHighlighted);
    EXPECT_EQ(pFrame->titlePressed, std::vector<bool>{true});
    // The frame updated the items before the pop-up showed.
    ASSERT_FALSE(pFrame->initMenuPopups.empty());
    EXPECT_EQ(pFrame->initMenuPopups.front(), Popup(itemEdit));

    EXPECT_EQ(pFrame->commands, std::vector<UINT>{kPaste});
    EXPECT_EQ(bar().GetMode(), CMenuBar::modeNone);
    EXPECT_FALSE(bar().GetToolBarCtrl().IsButtonPressed(itemEdit));
}

TEST_F(MenuBarTest, AltWithAMnemonicOpensThatTitlesPopup)
{
    const struct
    {
        UINT nChar;
        int nItem;
    } cases[] = {{'F', itemFile}, {'E', itemEdit}, {'V', itemView}, {'H', itemHelp}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nItem);
        pFrame->menusShown.clear();
        pFrame->nextStep = 0;
        pFrame->script = {Key(VK_ESCAPE)};
        PressAltWith(c.nChar);
        Pump();
        EXPECT_FALSE(pFrame->bScriptRanOut);
        EXPECT_EQ(pFrame->menusShown, std::vector<HMENU>{Popup(c.nItem)});
        // Escape leaves the keyboard on the bar; a second one leaves the bar.
        EXPECT_EQ(bar().GetMode(), CMenuBar::modeButton);
        PostKey(WM_KEYDOWN, VK_ESCAPE);
        Pump();
        EXPECT_EQ(bar().GetMode(), CMenuBar::modeNone);
        EXPECT_EQ(bar().GetToolBarCtrl().GetHotItem(), -1);
    }
    EXPECT_TRUE(pFrame->commands.empty());
    // The keys went to the bar, none to the frame.
    EXPECT_TRUE(pFrame->keysReceived.empty());
}

// One thing the user does while a pop-up is open.
struct Step
{
    enum Kind
    {
        key,      // presses the key value
        moveOver, // moves the mouse onto title value
        clickOn   // clicks title value
    };
    Kind kind;
    UINT value;
};

// How the user moves on from the first pop-up, and the menus the loop then
// shows in turn.
struct NavigationCase
{
    const char* name;
    int iFirstTitle;
    std::vector<Step> steps;
    // Items of the test menu; -1 for the View menu's Zoom submenu.
    std::vector<int> menusShown;
    int nModeAfter;
    std::vector<UINT> commands;
};

class MenuBarNavigationTest : public MenuBarTest,
                              public ::testing::WithParamInterface<NavigationCase>
{
protected:
    [[nodiscard]] std::function<void(const MenuIdle&)> Make(const Step& step) const
    {
        const int iTitle = static_cast<int>(step.value);
        switch (step.kind)
        {
        case Step::moveOver:
            return MoveOver(iTitle);
        case Step::clickOn:
            return ClickOver(iTitle);
        case Step::key:
        default:
            return Key(step.value);
        }
    }
};

TEST_P(MenuBarNavigationTest, MovesBetweenTheMenus)
{
    const NavigationCase& c = GetParam();
    pFrame->script = {ReleaseOver(c.iFirstTitle)};
    for (const Step& step : c.steps)
        pFrame->script.push_back(Make(step));
    ClickTitle(c.iFirstTitle);
    Pump();

    EXPECT_FALSE(pFrame->bScriptRanOut);
    std::vector<HMENU> expected;
    for (int nItem : c.menusShown)
        expected.push_back(nItem >= 0 ? Popup(nItem) : ::GetSubMenu(Popup(itemView), 0));
    EXPECT_EQ(pFrame->menusShown, expected);
    EXPECT_EQ(bar().GetMode(), c.nModeAfter);
    EXPECT_EQ(pFrame->commands, c.commands);
    // No title stays held down.
    for (int i = 0; i < bar().GetToolBarCtrl().GetButtonCount(); ++i)
        EXPECT_FALSE(bar().GetToolBarCtrl().IsButtonPressed(static_cast<int>(bar().GetItemID(i))));
}

constexpr Step Press(UINT nChar)
{
    return {Step::key, nChar};
}
constexpr Step MoveOnto(int iTitle)
{
    return {Step::moveOver, static_cast<UINT>(iTitle)};
}
constexpr Step ClickOn(int iTitle)
{
    return {Step::clickOn, static_cast<UINT>(iTitle)};
}

INSTANTIATE_TEST_SUITE_P(
    Menus, MenuBarNavigationTest,
    ::testing::Values(NavigationCase{"RightThenLeftComeBack",
                                     titleFile,
                                     {Press(VK_RIGHT), Press(VK_LEFT), Press(VK_ESCAPE)},
                                     {itemFile, itemEdit, itemFile},
                                     CMenuBar::modeButton,
                                     {}},
                      NavigationCase{"RightOnTheLastTitleGoesRound",
                                     titleHelp,
                                     {Press(VK_RIGHT), Press(VK_ESCAPE)},
                                     {itemHelp, itemFile},
                                     CMenuBar::modeButton,
                                     {}},
                      NavigationCase{"LeftOnTheFirstTitleGoesRound",
                                     titleFile,
                                     {Press(VK_LEFT), Press(VK_ESCAPE)},
                                     {itemFile, itemHelp},
                                     CMenuBar::modeButton,
                                     {}},
                      // Zoom, the View menu's first item, has a submenu: Right opens it,
                      // and Left there only closes it again.
                      NavigationCase{"RightOpensASubmenuAndLeftClosesIt",
                                     titleView,
                                     {Press(VK_RIGHT), Press(VK_LEFT), Press(VK_ESCAPE)},
                                     {itemView, -1, itemView},
                                     CMenuBar::modeButton,
                                     {}},
                      NavigationCase{"RightInASubmenuGoesOnToTheNextMenu",
                                     titleView,
                                     {Press(VK_RIGHT), Press(VK_RIGHT), Press(VK_ESCAPE)},
                                     {itemView, -1, itemHelp},
                                     CMenuBar::modeButton,
                                     {}},
                      NavigationCase{"TheMouseOnAnotherTitleOpensItsMenu",
                                     titleFile,
                                     {MoveOnto(titleView), MoveOnto(titleEdit), Press(VK_ESCAPE)},
                                     {itemFile, itemView, itemEdit},
                                     CMenuBar::modeButton,
                                     {}},
                      NavigationCase{"AClickOnTheOpenTitleClosesItsMenu",
                                     titleEdit,
                                     {ClickOn(titleEdit)},
                                     {itemEdit},
                                     CMenuBar::modeNone,
                                     {}},
                      NavigationCase{"EnterChoosesTheHighlightedItem",
                                     titleEdit,
                                     {Press(VK_DOWN), Press(VK_RETURN)},
                                     {itemEdit},
                                     CMenuBar::modeNone,
                                     {kPaste}},
                      NavigationCase{"AnItemOfAMenuReachedWithRightIsChosen",
                                     titleFile,
                                     {Press(VK_RIGHT), Press(VK_RETURN)},
                                     {itemFile, itemEdit},
                                     CMenuBar::modeNone,
                                     {kCopy}}),
    [](const ::testing::TestParamInfo<NavigationCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Button mode and the keys left to the frame

TEST_F(MenuBarTest, AltAloneHighlightsTheFirstTitleAndASecondAltRemovesIt)
{
    PressAlt();
    Pump();
    EXPECT_EQ(bar().GetMode(), CMenuBar::modeButton);
    EXPECT_EQ(bar().GetToolBarCtrl().GetHotItem(), titleFile);

    PressAlt();
    Pump();
    EXPECT_EQ(bar().GetMode(), CMenuBar::modeNone);
    EXPECT_EQ(bar().GetToolBarCtrl().GetHotItem(), -1);
    EXPECT_TRUE(pFrame->keysReceived.empty());
}

TEST_F(MenuBarTest, InButtonModeLeftAndRightMoveTheHighlightRound)
{
    const struct
    {
        std::vector<UINT> keys;
        int iHot;
    } cases[] = {
        {{VK_RIGHT}, titleEdit},
        {{VK_RIGHT, VK_RIGHT, VK_RIGHT}, titleHelp},
        {{VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT}, titleFile},
        {{VK_LEFT}, titleHelp},
        {{VK_RIGHT, VK_LEFT}, titleFile},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.iHot);
        PressAlt();
        for (UINT nChar : c.keys)
            PostKey(WM_KEYDOWN, nChar);
        Pump();
        EXPECT_EQ(bar().GetMode(), CMenuBar::modeButton);
        EXPECT_EQ(bar().GetTrackingButton(), c.iHot);
        EXPECT_EQ(bar().GetToolBarCtrl().GetHotItem(), c.iHot);
        PostKey(WM_KEYDOWN, VK_ESCAPE);
        Pump();
        EXPECT_EQ(bar().GetMode(), CMenuBar::modeNone);
    }
    EXPECT_TRUE(pFrame->keysReceived.empty());
}

TEST_F(MenuBarTest, InButtonModeTheKeysOpenMenus)
{
    const struct
    {
        const char* name;
        std::vector<UINT> keys;
        int nItem;
    } cases[] = {
        {"Down", {VK_DOWN}, itemFile},
        {"Up", {VK_UP}, itemFile},
        {"Space", {VK_SPACE}, itemFile},
        {"RightThenDown", {VK_RIGHT, VK_DOWN}, itemEdit},
        // A mnemonic needs no Alt in button mode.
        {"Mnemonic", {'V'}, itemView},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        pFrame->menusShown.clear();
        pFrame->nextStep = 0;
        pFrame->script = {Key(VK_ESCAPE)};
        PressAlt();
        for (UINT nChar : c.keys)
            PostKey(WM_KEYDOWN, nChar);
        Pump();
        EXPECT_FALSE(pFrame->bScriptRanOut);
        EXPECT_EQ(pFrame->menusShown, std::vector<HMENU>{Popup(c.nItem)});
        PostKey(WM_KEYDOWN, VK_ESCAPE);
        Pump();
        EXPECT_EQ(bar().GetMode(), CMenuBar::modeNone);
    }
    EXPECT_TRUE(pFrame->keysReceived.empty());
}

TEST_F(MenuBarTest, KeysTheBarHasNoUseForReachTheFrame)
{
    // Alt with a letter no title has: the frame's (and no menu opens).
    PressAltWith('Q');
    Pump();
    EXPECT_TRUE(pFrame->menusShown.empty());
    EXPECT_EQ(pFrame->keysReceived,
              (std::vector<std::pair<UINT, UINT>>{{WM_SYSKEYDOWN, static_cast<UINT>('Q')}}));
    EXPECT_EQ(bar().GetMode(), CMenuBar::modeNone);

    // The same letter in button mode: the bar beeps and keeps it, and the
    // mode.
    pFrame->keysReceived.clear();
    PressAlt();
    PostKey(WM_KEYDOWN, 'Q');
    Pump();
    EXPECT_TRUE(pFrame->keysReceived.empty());
    EXPECT_EQ(bar().GetMode(), CMenuBar::modeButton);

    // Any other key ends button mode and is the frame's.
    PostKey(WM_KEYDOWN, VK_TAB);
    Pump();
    EXPECT_EQ(bar().GetMode(), CMenuBar::modeNone);
    EXPECT_EQ(pFrame->keysReceived,
              (std::vector<std::pair<UINT, UINT>>{{WM_KEYDOWN, static_cast<UINT>(VK_TAB)}}));
    EXPECT_TRUE(pFrame->menusShown.empty());
}

TEST_F(MenuBarTest, AClickElsewhereEndsButtonMode)
{
    PressAlt();
    Pump();
    ASSERT_EQ(bar().GetMode(), CMenuBar::modeButton);
    CRect client;
    pFrame->GetClientRect(&client);
    ::PostMessageA(hFrame, WM_LBUTTONDOWN, MK_LBUTTON, PointData(client.CenterPoint()));
    ::PostMessageA(hFrame, WM_LBUTTONUP, 0, PointData(client.CenterPoint()));
    Pump();
    EXPECT_EQ(bar().GetMode(), CMenuBar::modeNone);
    EXPECT_TRUE(pFrame->menusShown.empty());
}

TEST_F(MenuBarTest, InButtonModeTheMouseMovesTheHighlight)
{
    PressAlt();
    Pump();
    ::PostMessageA(bar().GetSafeHwnd(), WM_MOUSEMOVE, 0, PointData(TitleCentre(titleView)));
    Pump();
    EXPECT_EQ(bar().GetMode(), CMenuBar::modeButton);
    EXPECT_EQ(bar().GetTrackingButton(), titleView);
}

} // namespace
