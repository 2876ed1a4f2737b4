// The flyout control of a catalog menu: what it reads from its element, the
// windows it makes at its place, the items of its lists, the setting
// handler and the availability of its commands, and the chosen command
// that goes to the main window to be run, once, through the queue the
// message only names a request of.
#include "catalog/CatGenericFlyoutControl.h"
#include "catalog/CatMenu.h"
#include "catalog/ExecuteCommandQueue.h"
#include "catalog/Flyout.h"
#include "catalog/SettingCommand.h"
#include "catalog/SimpleLabel.h"
#include "framework/MessageMap.h"
#include "framework/WinThread.h"
#include "framework/Wnd.h"
#include "tests/catalog/CatalogTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A command whose availability the test sets.
class CFlyoutTestCommand : public CCommand
{
    // The flyout names its commands only as text, so the class must be creatable from its name.
    // SetUp registers it for that.
    DECLARE_DYNCREATE(CFlyoutTestCommand)

public:
    // Static, because the code under test creates the command objects itself and a test never
    // holds one. The value outlives a test, so SetUp and TearDown both put it back to true.
    static bool& Available()
    {
        static bool available = true;
        return available;
    }
    int Execute() override { return 0; }
    bool IsAvailable() const override { return Available(); }
};
IMPLEMENT_DYNCREATE(CFlyoutTestCommand, CCommand)

// A setting handler that reports the value the test sets.
class CFlyoutTestSetting : public CSettingCommand
{
    DECLARE_DYNCREATE(CFlyoutTestSetting)

public:
    static std::int32_t& Value()
    {
        static std::int32_t value = 0;
        return value;
    }
    // Counts the calls of ReadSetting, so that a test can show not only which value was used but
    // also that the handler was not asked at all.
    static int& Runs()
    {
        static int runs = 0;
        return runs;
    }
    // The value goes back through the reference and the return value is 0 in every case. The
    // flyout asks without a display name, and the check in here fails the running test if it
    // passes one.
    int ReadSetting(const CString& displayName, std::int32_t& value) override
    {
        EXPECT_STREQ(displayName, "");
        ++Runs();
        value = Value();
        return 0;
    }
};
IMPLEMENT_DYNCREATE(CFlyoutTestSetting, CSettingCommand)

namespace
{

// A namespace-scope object, so that the constexpr entry table in MainWindow can refer to it.
const UINT g_executeMessage = CExecuteCommandQueue::Message();

// Empties the thread's queue without waiting. The loop peeks again after each dispatch, so a
// message posted by a handler is also handled before it returns: a flyout's notification and the
// request message that follows from it can both go in one call.
void Pump()
{
    MSG message;
    // The null window takes messages for every window of the thread. PM_REMOVE is needed for the
    // loop to end, since a message left in the queue would be found again each time.
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
}

// The main window: it hands the controls of its menu their notifications,
// as the catalog view does, and takes the requests its messages name.
class MainWindow : public CWnd
{
public:
    std::vector<CommandRequest> taken;
    // Counts each arriving message before the queue is asked, so 0 shows that none came, while an
    // empty taken could also mean messages that named no waiting request.
    int messages = 0;
    // Not owned; the fixture's m_menu keeps the menu alive. Shown sets it before the windows are
    // made and TearDown clears it before the menu goes.
    CCatMenu* pMenu = nullptr;

protected:
    // WM_COMMAND carries the control's id in the low word of wParam, the notification code in the
    // high word and the child's window in lParam. The id alone finds the control, so the flyout
    // window must have been created with its control's id.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (pMenu != nullptr)
            if (const auto control = pMenu->GetControl(LOWORD(wParam)))
                control->OnCommand(HIWORD(wParam),
                                   CWnd::FromHandle(reinterpret_cast<HWND>(lParam)));
        return CWnd::OnCommand(wParam, lParam);
    }
    // The map chains to that of CWnd, so messages without an entry here keep their usual handling.
    const CMessageMap* GetMessageMap() const override
    {
        static constexpr CMsgEntry entries[] = {
            CMsgEntry::Registered<&MainWindow::OnExecuteCommand>(g_executeMessage),
        };
        static const CMessageMap map{CWnd::GetMessageMap(), entries};
        return &map;
    }
    LRESULT OnExecuteCommand(WPARAM wParam, LPARAM lParam)
    {
        ++messages;
        // Take is given this window's own handle, since a request is found only by the window it
        // was posted to. An empty result leaves the list as it is, and a request that is found is
        // no longer pending.
        if (auto request = CExecuteCommandQueue::GetInstance().Take(m_hWnd, wParam, lParam))
            taken.push_back(*request);
        return 0;
    }
};

class CatFlyoutControlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Both classes have to be known by name before a menu is shown: the XML in the tests
        // refers to them only as text, in commands and settinghandler.
        CRuntimeClass::Register(
            {RUNTIME_CLASS(CFlyoutTestCommand), RUNTIME_CLASS(CFlyoutTestSetting)});
        CFlyoutTestCommand::Available() = true;
        CFlyoutTestSetting::Value() = 0;
        CFlyoutTestSetting::Runs() = 0;
        m_folder = cattest::Folder("kst-catflyout");
        // The pictures lie in the folder Load writes main.xml to, so the menus can name them
        // without a path. Both are 40 by 40, the item width a later test reads back.
        cattest::WriteFile(m_folder / "red.bmp", cattest::OneColourBitmap(40, 40, 0xC0));
        cattest::WriteFile(m_folder / "dark.bmp", cattest::OneColourBitmap(40, 40, 0x30));
        // The window has to be visible itself, because IsWindowVisible is true for a child only
        // when its parents are visible too. If this fails, the test body is skipped but TearDown
        // still runs.
        ASSERT_TRUE(m_main.CreateEx(0, nullptr, "Catalog", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300,
                                    nullptr, nullptr));
        // The thread object is a member of the fixture, so it must not delete itself.
        m_thread.m_bAutoDelete = FALSE;
        // The chosen commands are posted to this window. WithoutAMainWindowNothingIsPosted sets it
        // back to null to cut off that way alone.
        m_thread.m_pMainWnd = &m_main;
    }
    void TearDown() override
    {
        CFlyoutTestCommand::Available() = true;
        // The order matters: the raw pointer is cleared first, so that a WM_COMMAND arriving while
        // the windows go cannot reach a menu that is being released. The main window, their
        // parent, goes after the menu.
        m_main.pMenu = nullptr;
        m_menu.reset();
        if (m_main.GetSafeHwnd() != nullptr)
            m_main.DestroyWindow();
        // The queue belongs to the thread, not to the fixture, so what is left in it would
        // otherwise be met by the next test.
        Pump();
    }

    // Goes through a real file rather than SetXmlText, so that image names are looked up beside
    // it. A failed load is reported with the body but the menu is still returned: ASSERT_TRUE
    // cannot be used in a function that returns a value.
    std::shared_ptr<CCatMenu> Load(const std::string& body)
    {
        cattest::WriteFile(m_folder / "main.xml", "<menu name=\"Main\">" + body + "</menu>");
        auto menu = std::make_shared<CCatMenu>();
        menu->SetFile(CFilePath((m_folder / "main.xml").string().c_str()));
        EXPECT_TRUE(menu->Load()) << body;
        return menu;
    }
    // The menu's flyout control, its windows made in the main window.
    std::shared_ptr<CCatGenericFlyoutControl> Shown(const std::string& body, std::size_t index = 0)
    {
        // A second call in the same test replaces the menu of the first. The control returned
        // earlier stays valid as long as the test holds its pointer, but the main window then
        // passes notifications to the new menu only.
        m_menu = Load(body);
        m_main.pMenu = m_menu.get();
        m_menu->CreateWindows(&m_main);
        // Null comes back both for an index past the end, as after a failed load, and for a
        // control of another kind, so the tests check the result before using it.
        if (index >= m_menu->GetControls().size())
            return nullptr;
        return std::dynamic_pointer_cast<CCatGenericFlyoutControl>(m_menu->GetControls()[index]);
    }
    // Converts from the screen to the main window's client area, the coordinates in which the menu
    // lays out its controls, so results compare directly with GetX and GetY.
    CRect RectOf(CWnd& wnd)
    {
        CRect rect;
        wnd.GetWindowRect(&rect);
        m_main.ScreenToClient(&rect);
        return rect;
    }
    // As the flyout tells its parent of a choice.
    void Choose(CCatGenericFlyoutControl& control, int index)
    {
        control.GetFlyout().Choose(index);
        Pump();
    }

    std::filesystem::path m_folder;
    MainWindow m_main;
    CWinThread m_thread;
    // Holds the address of m_thread and is declared after it for that reason: members are
    // destroyed in reverse order, so the scope ends while the thread object still exists.
    CWinThreadScope m_scope{&m_thread};
    std::shared_ptr<CCatMenu> m_menu;
};

// The lists run in parallel: item 1 has the picture dark.bmp, the caption Gable and the argument
// gable. The commands are all the same, so it is the argument that tells which item was chosen.
const std::string kRoofs =
    "<flyout name=\"Roof\" images=\"red.bmp;dark.bmp;red.bmp\" "
    "captions=\"Flat;Gable;Hip\" "
    "commands=\"CFlyoutTestCommand;CFlyoutTestCommand;CFlyoutTestCommand\" "
    "args=\"flat;gable;hip\" tooltip=\"Roofs\" disabledtooltip=\"No roofs\"/>";

TEST_F(CatFlyoutControlTest, AFlyoutElementReadsItsAttributesAndLists)
{
    // The lists hold empty pieces on purpose, in the middle and at the end, and the two further
    // flyouts differ only in how they spell the caption's place.
    const auto menu = Load("<flyout name=\"F\" CaptionLocation=\"TOP\" tooltip=\"t\" "
                           "disabledtooltip=\"d\" settinghandler=\"CFlyoutTestSetting\" "
                           "images=\"a.bmp;;b.bmp;\" captions=\"A;B\" commands=\"X;;Y\" "
                           "args=\"1;;3;\"/>"
                           "<flyout captionlocation=\"top\"/><flyout CaptionLocation=\"left\"/>");
    ASSERT_EQ(menu->GetControls().size(), 3u);
    const auto f = std::dynamic_pointer_cast<CCatGenericFlyoutControl>(menu->GetControls()[0]);
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->GetName(), "F");
    // The value is compared without regard to case: TOP here and top in a later test both put the
    // caption above.
    EXPECT_EQ(f->GetCaptionLocation(), CCatGenericFlyoutControl::captionAbove);
    EXPECT_STREQ(f->GetTooltip(), "t");
    EXPECT_STREQ(f->GetDisabledTooltip(), "d");
    EXPECT_STREQ(f->GetSettingHandler(), "CFlyoutTestSetting");
    // Empty pieces are dropped, except among the arguments.
    ASSERT_EQ(f->GetImages().GetSize(), 2);
    EXPECT_STREQ(f->GetImages()[1], "b.bmp");
    EXPECT_EQ(f->GetCaptions().GetSize(), 2);
    ASSERT_EQ(f->GetCommands().GetSize(), 2);
    EXPECT_STREQ(f->GetCommands()[1], "Y");
    // "1;;3;" gives "1", "" and "3"; the last semicolon adds nothing. An argument belongs to the
    // item at its own position, so dropping the empty one would hand "3" to the second item
    // instead of the third.
    ASSERT_EQ(f->GetArgs().GetSize(), 3);
    EXPECT_STREQ(f->GetArgs()[1], "");
    EXPECT_STREQ(f->GetArgs()[2], "3");
    EXPECT_EQ(f->GetWidth(), 79);
    EXPECT_EQ(f->GetHeight(), 94) << "the button and its caption";
    // The attribute's name is case-sensitive; any other text puts the
    // caption below.
    for (std::size_t i = 1; i < 3; ++i)
        EXPECT_EQ(std::dynamic_pointer_cast<CCatGenericFlyoutControl>(menu->GetControls()[i])
                      ->GetCaptionLocation(),
                  CCatGenericFlyoutControl::captionBelow)
            << i;
    // A clone needs an id of its own, because notifications are matched to a control by id; with a
    // shared one the wrong control could answer.
    const auto clone = f->Clone();
    ASSERT_NE(std::dynamic_pointer_cast<CCatGenericFlyoutControl>(clone), nullptr);
    EXPECT_GE(clone->GetId(), 1000);
    EXPECT_NE(clone->GetId(), f->GetId());
}

TEST_F(CatFlyoutControlTest, AMenuOfEveryKindLoadsWithItsFlyout)
{
    // Eight elements give nine controls, because a box's children stand in the menu's own list
    // right behind the box. The second CCatTabControl expected below is the one inside the box.
    const auto menu = Load("<text>Heading</text><tab width=\"10\"/><newline/>"
                           "<box caption=\"Box\"><tab width=\"20\"/></box>"
                           "<dialog height=\"30\"/>"
                           "<command name=\"C\" image=\"red.bmp\" command=\"CFlyoutTestCommand\"/>"
                           "<submenu name=\"S\" image=\"dark.bmp\" menuname=\"sub.xml\"/>" +
                           kRoofs);
    std::vector<std::string> kinds;
    for (const auto& control : menu->GetControls())
        kinds.push_back(control->GetRuntimeClass()->m_lpszClassName);
    EXPECT_EQ(kinds, (std::vector<std::string>{
                         "CCatTextControl", "CCatTabControl", "CCatNewlineControl",
                         "CCatBoxControl", "CCatTabControl", "CCatDialogControl",
                         "CCatCommandControl", "CCatSubmenuControl", "CCatGenericFlyoutControl"}));
}

TEST_F(CatFlyoutControlTest, AFlyoutTakesItsPlaceInTheRow)
{
    // The first gap starts at 4, so the flyout starts at 4 + 70 + 5 = 79 and the next gap at 79 +
    // 79 + 5 = 163. The last would start at 238 and reach 308, past the default row of 256, so it
    // wraps.
    const auto menu = Load("<tab width=\"70\" height=\"20\"/>" + kRoofs +
                           "<tab width=\"70\" height=\"20\"/><tab width=\"70\" height=\"20\"/>");
    ASSERT_EQ(menu->GetControls().size(), 4u);
    const auto& flyout = menu->GetControls()[1];
    EXPECT_EQ(flyout->GetX(), 79);
    EXPECT_EQ(flyout->GetY(), 4);
    EXPECT_EQ(menu->GetControls()[2]->GetX(), 163);
    // The next row starts below the flyout's 94.
    EXPECT_EQ(menu->GetControls()[3]->GetX(), 4);
    EXPECT_EQ(menu->GetControls()[3]->GetY(), 4 + 94);
}

TEST_F(CatFlyoutControlTest, ItsWindowsSitAtItsPlaceWithTheCaptionBelowOrAbove)
{
    const auto below = Shown(kRoofs + "<flyout name=\"Top\" CaptionLocation=\"top\" "
                                      "images=\"red.bmp\" captions=\"One\"/>");
    ASSERT_NE(below, nullptr);
    const auto above =
        std::dynamic_pointer_cast<CCatGenericFlyoutControl>(m_menu->GetControls()[1]);
    ASSERT_NE(above, nullptr);
    // The control's 94 pixels split into a 79 by 79 button and a caption of 15: below, the button
    // ends at 83 and the label at 98; above, the label takes 4 to 19 and the button starts there.
    EXPECT_EQ(RectOf(below->GetFlyout()), CRect(4, 4, 83, 83));
    EXPECT_EQ(RectOf(below->GetLabel()), CRect(4, 83, 83, 98));
    // Only the flyout window carries the control's id, by which the parent finds the control
    // again. The label has 0xFFFF, the usual id of a static nobody looks up.
    EXPECT_EQ(below->GetFlyout().GetDlgCtrlID(), below->GetId());
    EXPECT_EQ(below->GetLabel().GetDlgCtrlID(), 0xFFFF);
    // The label shows the name of the flyout, not the caption of the current item.
    EXPECT_STREQ(below->GetLabel().GetText(), "Roof");
    const int x = above->GetX();
    EXPECT_EQ(RectOf(above->GetFlyout()), CRect(x, 19, x + 79, 98));
    EXPECT_EQ(RectOf(above->GetLabel()), CRect(x, 4, x + 79, 19));
    // Without SS_NOTIFY a static control lets the mouse through to its parent and sends no click
    // notifications, so the flyout could not be pressed.
    EXPECT_NE(below->GetFlyout().GetStyle() & SS_NOTIFY, 0u);
    // Shown and hidden together.
    m_menu->ShowControls(false);
    EXPECT_FALSE(below->GetFlyout().IsWindowVisible());
    EXPECT_FALSE(below->GetLabel().IsWindowVisible());
    m_menu->ShowControls(true);
    EXPECT_TRUE(below->GetFlyout().IsWindowVisible());
    EXPECT_TRUE(below->GetLabel().IsWindowVisible());
}

TEST_F(CatFlyoutControlTest, EachCaptionMakesAnItemAndTheFirstIsShown)
{
    // The space between the semicolons keeps the second item: an empty piece would be dropped from
    // the captions, and "Again" would then move up to the picture of the second item.
    const auto control = Shown("<flyout name=\"F\" images=\"red.bmp;dark.bmp;red.bmp\" "
                               "captions=\"Red; ;Again\"/>");
    ASSERT_NE(control, nullptr);
    CFlyout& flyout = control->GetFlyout();
    ASSERT_EQ(flyout.GetItemCount(), 3);
    EXPECT_STREQ(flyout.GetItem(0).GetCaption(), "Red");
    EXPECT_STREQ(flyout.GetItem(1).GetCaption(), "") << "a single space is no caption";
    EXPECT_EQ(flyout.GetCurrent(), 0);
    // The element has no tooltip attribute, so the caption of the shown item serves as the
    // tooltip, "Red" for item 0. With kRoofs, which has one, the text is "Roofs".
    EXPECT_TRUE(flyout.IsCaptionAsTooltip());
    EXPECT_EQ(flyout.GetResetCount(), 3);
    ASSERT_NE(flyout.GetNormalBitmap(), nullptr) << "the picture beside the menu";
    EXPECT_EQ(flyout.GetItem(0).GetWidth(), 40);
    EXPECT_STREQ(flyout.GetTooltipText(), "Red");

    const auto none = Shown("<flyout name=\"Empty\"/>");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetFlyout().GetItemCount(), 0);
    EXPECT_FALSE(none->GetFlyout().IsCaptionAsTooltip());
}

TEST_F(CatFlyoutControlTest, ACaptionWithoutAnImageGetsAnEmptyPicture)
{
    // The number of captions decides the number of items. SetUp writes no missing.bmp, and the
    // third caption has no image name at all; both items are still made, without a bitmap, and can
    // be selected.
    const auto control = Shown("<flyout name=\"F\" images=\"red.bmp;missing.bmp\" "
                               "captions=\"A;B;C\"/>");
    ASSERT_NE(control, nullptr);
    CFlyout& flyout = control->GetFlyout();
    ASSERT_EQ(flyout.GetItemCount(), 3);
    EXPECT_EQ(flyout.GetItem(1).GetBitmap(40, 40), nullptr) << "cannot be loaded";
    EXPECT_EQ(flyout.GetItem(2).GetBitmap(40, 40), nullptr) << "no image named";
    flyout.Select(2);
    EXPECT_EQ(flyout.GetCurrent(), 2);
}

TEST_F(CatFlyoutControlTest, TheSettingHandlerSaysWhichItemIsShown)
{
    // Set before the menu is shown, because the handler is already asked while that happens. The
    // call count is checked only as at least 1, so the number of readings stays open.
    CFlyoutTestSetting::Value() = 2;
    const auto control = Shown("<flyout name=\"F\" images=\"red.bmp;dark.bmp;red.bmp\" "
                               "captions=\"A;B;C\" commands=\"CFlyoutTestCommand\" "
                               "settinghandler=\"CFlyoutTestSetting\"/>");
    ASSERT_NE(control, nullptr);
    EXPECT_GE(CFlyoutTestSetting::Runs(), 1);
    EXPECT_EQ(control->GetFlyout().GetCurrent(), 2);
    CFlyoutTestSetting::Value() = 1;
    control->UpdateState();
    EXPECT_EQ(control->GetFlyout().GetCurrent(), 1);
    // An item the flyout does not have is not shown.
    CFlyoutTestSetting::Value() = 3;
    control->UpdateState();
    EXPECT_EQ(control->GetFlyout().GetCurrent(), 1);
    // Three items allow the values 0 to 2. The tests take 3 and -1, just outside at both ends, and
    // in both cases the selection stays at 1 rather than moving to the nearest item.
    CFlyoutTestSetting::Value() = -1;
    control->UpdateState();
    EXPECT_EQ(control->GetFlyout().GetCurrent(), 1);

    // Without commands the state is not looked at.
    const int runs = CFlyoutTestSetting::Runs();
    CFlyoutTestSetting::Value() = 2;
    const auto idle = Shown("<flyout name=\"G\" images=\"red.bmp;dark.bmp;red.bmp\" "
                            "captions=\"A;B;C\" settinghandler=\"CFlyoutTestSetting\"/>");
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(CFlyoutTestSetting::Runs(), runs);
    EXPECT_EQ(idle->GetFlyout().GetCurrent(), 0);
}

TEST_F(CatFlyoutControlTest, AHandlerThatIsNoSettingCommandReportsNothing)
{
    const auto control = Shown("<flyout name=\"F\" images=\"red.bmp;dark.bmp\" captions=\"A;B\" "
                               "commands=\"CFlyoutTestCommand\" "
                               "settinghandler=\"CFlyoutTestCommand\"/>");
    ASSERT_NE(control, nullptr);
    // Moves away from item 0 first. The return to 0 then shows that UpdateState applied the
    // untouched value, and did not merely leave the selection alone.
    control->GetFlyout().Select(1);
    control->UpdateState();
    EXPECT_EQ(control->GetFlyout().GetCurrent(), 0) << "the value stays 0";
}

TEST_F(CatFlyoutControlTest, TheFlyoutIsEnabledWhileAllItsCommandsAreAvailable)
{
    const auto control = Shown(kRoofs);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->GetFlyout().IsEnabled());
    EXPECT_STREQ(control->GetFlyout().GetTooltipText(), "Roofs");
    CFlyoutTestCommand::Available() = false;
    // The flyout is not told when a command's availability changes; it learns of it when the state
    // is looked at, here by an explicit call and further down by hiding and showing the controls.
    control->UpdateState();
    EXPECT_FALSE(control->GetFlyout().IsEnabled());
    EXPECT_STREQ(control->GetFlyout().GetTooltipText(), "No roofs");
    EXPECT_EQ(control->GetFlyout().GetShownBitmap(), control->GetFlyout().GetDisabledBitmap());
    CFlyoutTestCommand::Available() = true;
    m_menu->ShowControls(false);
    m_menu->ShowControls(true);
    EXPECT_TRUE(control->GetFlyout().IsEnabled()) << "looked at again when shown";
}

TEST_F(CatFlyoutControlTest, AChoiceSendsItsCommandAndArgumentToTheMainWindowOnce)
{
    const auto control = Shown(kRoofs);
    ASSERT_NE(control, nullptr);
    // The queue is one object for the whole process, so the tests compare with the count at the
    // start instead of with 0.
    const std::size_t pending = CExecuteCommandQueue::GetInstance().GetPendingCount();
    // Calls the flyout directly and not the fixture's Choose, which would pump at once and hide
    // that the request is queued only after the notification has been dispatched.
    control->GetFlyout().Choose(1);
    EXPECT_EQ(CExecuteCommandQueue::GetInstance().GetPendingCount(), pending)
        << "the choice reaches the control through the parent's message queue";
    // The flyout's notification, then the main window's message.
    Pump();
    Pump();
    ASSERT_EQ(m_main.taken.size(), 1u);
    EXPECT_STREQ(m_main.taken[0].command, "CFlyoutTestCommand");
    EXPECT_STREQ(m_main.taken[0].argument, "gable");
    // Taking the request removed it, so the count is back where it began.
    EXPECT_EQ(CExecuteCommandQueue::GetInstance().GetPendingCount(), pending);
    Choose(*control, 2);
    Pump();
    ASSERT_EQ(m_main.taken.size(), 2u);
    EXPECT_STREQ(m_main.taken[1].argument, "hip");
}

TEST_F(CatFlyoutControlTest, TheChosenItemsOwnCommandRunsWhateverItsCaption)
{
    // Two equal captions and an empty one make any search by caption fail: looking for "Same"
    // would yield "first" for item 1. Only the item's index can lead to "second" and "third".
    const auto control =
        Shown("<flyout name=\"F\" images=\"red.bmp;dark.bmp;red.bmp\" captions=\"Same;Same; \" "
              "commands=\"CFlyoutTestCommand;CFlyoutTestCommand;CFlyoutTestCommand\" "
              "args=\"first;second;third\"/>");
    ASSERT_NE(control, nullptr);
    Choose(*control, 1);
    Pump();
    Choose(*control, 2);
    Pump();
    ASSERT_EQ(m_main.taken.size(), 2u);
    EXPECT_STREQ(m_main.taken[0].argument, "second") << "not the first of the same caption";
    EXPECT_STREQ(m_main.taken[1].argument, "third") << "an item without a caption";
}

TEST_F(CatFlyoutControlTest, AChoiceWithoutCommandOrArgumentOfItsOwn)
{
    // Has to exist before the choice, since the log text it gathers is examined afterwards.
    const cattest::LogWatch log;
    // Three items, two commands and one argument. Item 2 has no command, so nothing is sent; item
    // 1 has one but no argument, so "Other" goes out with an empty one. SetUp registers no class
    // called Other: the request carries the name only as text.
    const auto control = Shown("<flyout name=\"Short\" images=\"red.bmp;dark.bmp;red.bmp\" "
                               "captions=\"A;B;C\" commands=\"CFlyoutTestCommand;Other\" "
                               "args=\"a\"/>");
    ASSERT_NE(control, nullptr);
    Choose(*control, 2);
    Pump();
    EXPECT_TRUE(m_main.taken.empty()) << "no command for the third item";
    EXPECT_NE(log.Text().find("no command for the chosen item"), std::string::npos) << log.Text();
    Choose(*control, 1);
    Pump();
    ASSERT_EQ(m_main.taken.size(), 1u);
    EXPECT_STREQ(m_main.taken[0].command, "Other");
    EXPECT_STREQ(m_main.taken[0].argument, "") << "no argument of its own";

    // Without arguments at all, every command gets an empty one.
    const auto bare = Shown("<flyout name=\"Bare\" images=\"red.bmp\" captions=\"A\" "
                            "commands=\"CFlyoutTestCommand\"/>");
    ASSERT_NE(bare, nullptr);
    Choose(*bare, 0);
    Pump();
    ASSERT_EQ(m_main.taken.size(), 2u);
    EXPECT_STREQ(m_main.taken[1].argument, "");
}

TEST_F(CatFlyoutControlTest, WithoutAMainWindowNothingIsPosted)
{
    const auto control = Shown(kRoofs);
    ASSERT_NE(control, nullptr);
    // Changed after the windows exist, so the choice still reaches the control through the main
    // window's OnCommand. Only the target of the request is missing, and no request may stay
    // behind in the queue for it.
    m_thread.m_pMainWnd = nullptr;
    const std::size_t pending = CExecuteCommandQueue::GetInstance().GetPendingCount();
    Choose(*control, 1);
    Pump();
    EXPECT_EQ(CExecuteCommandQueue::GetInstance().GetPendingCount(), pending);
    EXPECT_TRUE(m_main.taken.empty());
    EXPECT_EQ(m_main.messages, 0);
}

TEST_F(CatFlyoutControlTest, OtherNotificationsOfTheFlyoutChooseNothing)
{
    const auto control = Shown(kRoofs);
    ASSERT_NE(control, nullptr);
    // Calls the control directly, as MainWindow::OnCommand would, with each code in turn. The last
    // one, 0, is what a plain static sends for a click.
    control->OnCommand(CFlyout::kPressedCode, &control->GetFlyout());
    control->OnCommand(CFlyout::kPressHandledCode, &control->GetFlyout());
    control->OnCommand(CSimpleLabel::kReleasedCode, &control->GetFlyout());
    control->OnCommand(0, &control->GetFlyout());
    // A request would only have been posted so far, so without pumping the count below would be 0
    // in any case.
    Pump();
    EXPECT_EQ(m_main.messages, 0);
}

TEST(ExecuteCommandQueueTest, AMessageNamesItsRequestWhichIsTakenOnce)
{
    CWnd receiver;
    ASSERT_TRUE(
        receiver.CreateEx(0, nullptr, "Receiver", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    CExecuteCommandQueue& queue = CExecuteCommandQueue::GetInstance();
    const std::size_t before = queue.GetPendingCount();
    ASSERT_TRUE(queue.Post(receiver.GetSafeHwnd(), {"Cmd", "arg"}));
    EXPECT_EQ(queue.GetPendingCount(), before + 1);
    MSG message{};
    // The filter names just this window and this message, and nothing is dispatched, so the test
    // gets the raw wParam and lParam and can pass them to Take itself.
    ASSERT_TRUE(::PeekMessageA(&message, receiver.GetSafeHwnd(), CExecuteCommandQueue::Message(),
                               CExecuteCommandQueue::Message(), PM_REMOVE));
    EXPECT_EQ(message.wParam, 0u);
    EXPECT_NE(message.lParam, 0) << "a number, not the request";
    // Another window, another number or a message with a wParam finds nothing.
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "Other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // Each of these differs from the real message in one respect. A failed Take must leave the
    // request where it is, or the matching call further down would find nothing.
    EXPECT_FALSE(queue.Take(other.GetSafeHwnd(), message.wParam, message.lParam));
    EXPECT_FALSE(queue.Take(receiver.GetSafeHwnd(), message.wParam, message.lParam + 1000));
    EXPECT_FALSE(queue.Take(receiver.GetSafeHwnd(), 1, message.lParam));
    EXPECT_FALSE(queue.Take(receiver.GetSafeHwnd(), 0, -1));
    const std::optional<CommandRequest> request =
        queue.Take(receiver.GetSafeHwnd(), message.wParam, message.lParam);
    ASSERT_TRUE(request);
    EXPECT_STREQ(request->command, "Cmd");
    EXPECT_STREQ(request->argument, "arg");
    EXPECT_FALSE(queue.Take(receiver.GetSafeHwnd(), message.wParam, message.lParam))
        << "taken once";
    EXPECT_EQ(queue.GetPendingCount(), before);
    other.DestroyWindow();
    receiver.DestroyWindow();
}

TEST(ExecuteCommandQueueTest, RequestsForAWindowThatWentAreDropped)
{
    CExecuteCommandQueue& queue = CExecuteCommandQueue::GetInstance();
    const std::size_t before = queue.GetPendingCount();
    // A null window is refused and leaves nothing pending; the count two posts later, before + 2,
    // would show it otherwise.
    EXPECT_FALSE(queue.Post(nullptr, {"Cmd", ""}));
    CWnd receiver;
    ASSERT_TRUE(
        receiver.CreateEx(0, nullptr, "Receiver", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    ASSERT_TRUE(queue.Post(receiver.GetSafeHwnd(), {"A", ""}));
    ASSERT_TRUE(queue.Post(receiver.GetSafeHwnd(), {"B", ""}));
    EXPECT_EQ(queue.GetPendingCount(), before + 2);
    // The window drops what waits for it as it goes.
    queue.Drop(receiver.GetSafeHwnd());
    EXPECT_EQ(queue.GetPendingCount(), before);

    // One that goes without saying so: its requests go with the next post.
    ASSERT_TRUE(queue.Post(receiver.GetSafeHwnd(), {"C", ""}));
    // The handle is kept aside because the object no longer has it once the window is destroyed.
    const HWND gone = receiver.GetSafeHwnd();
    receiver.DestroyWindow();
    EXPECT_FALSE(queue.Post(gone, {"D", ""})) << "no window to post to";
    CWnd next;
    ASSERT_TRUE(next.CreateEx(0, nullptr, "Next", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // This post clears out what waits for windows that no longer exist. "C" was never taken and
    // "D" was refused, so only "E" is left; a "C" still waiting would make the count before + 2.
    ASSERT_TRUE(queue.Post(next.GetSafeHwnd(), {"E", ""}));
    EXPECT_EQ(queue.GetPendingCount(), before + 1) << "only the live window's";
    // Takes "E" out again, so that the shared queue ends as it was found; the pump then clears the
    // posted messages still in the thread's queue.
    queue.Drop(next.GetSafeHwnd());
    next.DestroyWindow();
    Pump();
}

} // namespace
