// The clickable controls of a catalog menu: command and submenu buttons read
// from their elements, their images and sizes, the command table that runs
// their commands, selection and flashing, the submenus they open and the
// catalog model's stack of menus.
#include "app/Command.h"
#include "catalog/CatCommandControl.h"
#include "catalog/CatMenu.h"
#include "catalog/CatSubmenuControl.h"
#include "catalog/CatalogModel.h"
#include "catalog/CatalogObserver.h"
#include "catalog/CommandTable.h"
#include "framework/Array.h"
#include "framework/Wnd.h"
#include "tests/catalog/CatalogTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A command that records every run and answers as the test tells it.
class CCatTestCommand : public CCommand
{
    // Gives the class the run-time information by which the command table can create it from its
    // name alone.
    DECLARE_DYNCREATE(CCatTestCommand)

public:
    // The table creates and keeps the command object itself, so the tests talk to it through
    // static state. A static inside a function is made on first use and needs no definition
    // elsewhere.
    static std::vector<std::string>& Runs()
    {
        static std::vector<std::string> runs;
        return runs;
    }
    // What the next run answers: 0 is success, and any other value makes the button treat the
    // click as failed.
    static int& Result()
    {
        static int result = 0;
        return result;
    }
    static bool& Available()
    {
        static bool available = true;
        return available;
    }

    int Execute() override
    {
        Runs().push_back("run");
        return Result();
    }
    // Recorded as "arguments|display name", while a plain Execute records "run", so a test can
    // tell which of the two was called.
    int ExecuteWithArguments(const CString& arguments, const CString& displayName) override
    {
        Runs().push_back(std::string(arguments) + "|" + std::string(displayName));
        return Result();
    }
    bool IsAvailable() const override { return Available(); }
};
IMPLEMENT_DYNCREATE(CCatTestCommand, CCommand)

namespace
{

void RegisterTestCommand()
{
    CRuntimeClass::Register(RUNTIME_CLASS(CCatTestCommand));
}

// Puts the shared state of the test command in order when a test begins and again when it ends.
// Being an object, it also does so when an ASSERT leaves the test early. The recorded runs are
// cleared only at the beginning.
struct CommandReset
{
    CommandReset()
    {
        RegisterTestCommand();
        CCatTestCommand::Runs().clear();
        CCatTestCommand::Result() = 0;
        CCatTestCommand::Available() = true;
    }
    ~CommandReset()
    {
        CCatTestCommand::Result() = 0;
        CCatTestCommand::Available() = true;
    }
};

// A model whose base folder is a test folder. Images that are not beside their menu are looked for
// in the "image" folder below it.
class TestModel : public CCatalogModel
{
public:
    explicit TestModel(std::filesystem::path base) : m_base(std::move(base)) {}
    CFilePath GetBaseFolder() const override { return CFilePath(m_base.string().c_str(), ""); }

private:
    std::filesystem::path m_base;
};

// Notes which menus the model shows. The pointers are kept only for comparing, so a test must hold
// the menu itself for as long as it uses them.
class RecordingObserver : public ICatalogObserver
{
public:
    CCatalogModel* GetModel() const override { return m_pModel; }
    void SetModel(CCatalogModel* pModel) override { m_pModel = pModel; }
    void OnMenuShown(const std::shared_ptr<CCatMenu>& menu, bool) override
    {
        shown.push_back(menu.get());
    }
    void OnModelChanged(int what, int) override
    {
        // Forgets the model when it announces its end, because the observer is declared first in
        // the test and so lives longer.
        if (what == changeModelGone)
            m_pModel = nullptr;
    }

    std::vector<CCatMenu*> shown;

private:
    CCatalogModel* m_pModel = nullptr;
};

// Writes the menu to a real file, so that image and submenu names in it can be looked up beside
// that file. A menu from MenuText has no such place. A failed load is reported with the body, and
// the menu is returned all the same.
std::shared_ptr<CCatMenu> MenuFile(const std::filesystem::path& file, const std::string& body,
                                   CCatalogModel* pModel = nullptr)
{
    cattest::WriteFile(file, "<menu name=\"Main\">" + body + "</menu>");
    auto menu = std::make_shared<CCatMenu>();
    menu->SetFile(CFilePath(file.string().c_str()));
    menu->SetModel(pModel);
    EXPECT_TRUE(menu->Load()) << body;
    return menu;
}

std::shared_ptr<CCatMenu> MenuText(const std::string& body)
{
    auto menu = std::make_shared<CCatMenu>();
    menu->SetXmlText(("<menu>" + body + "</menu>").c_str());
    EXPECT_TRUE(menu->Load()) << body;
    return menu;
}

// Null both for an index past the end and for a control of another type, which is why the tests
// assert the result before using it.
template <class T>
std::shared_ptr<T> Control(const CCatMenu& menu, std::size_t index)
{
    if (index >= menu.GetControls().size())
        return nullptr;
    return std::dynamic_pointer_cast<T>(menu.GetControls()[index]);
}

TEST(CatButtonTest, ACommandButtonReadsItsCommandAndFlags)
{
    const auto menu = MenuText("<command name=\"A\" command=\"CCatTestCommand\" args=\"x y\" "
                               "displayName=\"Shown\" modal=\"TRUE\" tooltip=\"tip\" "
                               "disabledtooltip=\"no\" bgcolor=\"1,2,3\"/>"
                               "<command name=\"B\" modal=\"true\" tempmodal=\"TRUE\"/>");
    const auto a = Control<CCatCommandControl>(*menu, 0);
    const auto b = Control<CCatCommandControl>(*menu, 1);
    ASSERT_TRUE(a && b);
    EXPECT_STREQ(a->GetName(), "A");
    EXPECT_STREQ(a->GetCommand(), "CCatTestCommand");
    EXPECT_STREQ(a->GetArgs(), "x y");
    EXPECT_STREQ(a->GetDisplayName(), "Shown");
    EXPECT_STREQ(a->GetTooltip(), "tip");
    EXPECT_STREQ(a->GetDisabledTooltip(), "no");
    // The three numbers are red, green and blue, in that order.
    EXPECT_EQ(a->GetBgColor(), RGB(1, 2, 3));
    EXPECT_TRUE(a->IsModal());
    EXPECT_TRUE(a->IsSelectable()) << "a modal button has a selected picture";
    // Only "TRUE" exactly.
    EXPECT_FALSE(b->IsModal());
    EXPECT_TRUE(b->IsTempModal());
    // The number serves as the id of the button's window and as the key for GetSubmenu, so no two
    // controls may share one.
    EXPECT_GE(a->GetId(), 1000);
    EXPECT_NE(a->GetId(), b->GetId());
    EXPECT_EQ(b->GetBgColor(), COLORREF{0}) << "the catalog's background by default";
}

TEST(CatButtonTest, AButtonIsAsLargeAsItsImageAndCaption)
{
    const auto folder = cattest::Folder("kst-catbutton-size");
    cattest::WriteFile(folder / "a.bmp", cattest::OneColourBitmap(32, 32, 0xFF));
    const auto menu =
        MenuFile(folder / "main.xml", "<command name=\"A\" image=\"a.bmp\" caption=\"Go\"/>"
                                      "<command name=\"B\" image=\"a.bmp\" imageWidth=\"16\" "
                                      "imageHeight=\"20\"/>"
                                      "<command name=\"C\" image=\"a.bmp\" caption=\"Top\" "
                                      "captionlocation=\"top\"/>");
    const auto a = Control<CCatCommandControl>(*menu, 0);
    const auto b = Control<CCatCommandControl>(*menu, 1);
    const auto c = Control<CCatCommandControl>(*menu, 2);
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(a->HasImage());
    EXPECT_EQ(std::filesystem::path(std::string(a->GetImagePath())).filename(), "a.bmp");
    EXPECT_EQ(a->GetWidth(), 32);
    EXPECT_EQ(a->GetHeight(), 70) << "32 of image and 38 of caption below";
    EXPECT_EQ(b->GetWidth(), 16) << "resized to the size asked for";
    // Without a caption nothing is added to the height of the image; A above gets 38 more for its
    // caption.
    EXPECT_EQ(b->GetHeight(), 20);
    EXPECT_EQ(c->GetCaptionLocation(), CCatButtonControl::captionAbove);
    // 4, 4 + 32 + 5, and the third fits the row too.
    EXPECT_EQ(a->GetX(), 4);
    EXPECT_EQ(b->GetX(), 41);
    // 41 + 16 + 5 = 62: the row is laid out with the width B asked for and not with the 32 pixels
    // of its bitmap.
    EXPECT_EQ(c->GetX(), 62);
}

TEST(CatButtonTest, ACaptionAtTheRightStartsARowOfItsOwn)
{
    const auto folder = cattest::Folder("kst-catbutton-right");
    cattest::WriteFile(folder / "a.bmp", cattest::OneColourBitmap(32, 32, 0x80));
    const auto menu =
        MenuFile(folder / "main.xml", "<tab width=\"20\" height=\"12\"/>"
                                      "<command name=\"R\" image=\"a.bmp\" caption=\"Right\" "
                                      "captionlocation=\"Right\"/>"
                                      "<tab width=\"20\"/>");
    const auto r = Control<CCatCommandControl>(*menu, 1);
    ASSERT_TRUE(r);
    // The attribute is read without regard to case: "Right" here and "right" in the window test
    // mean the same.
    EXPECT_EQ(r->GetCaptionLocation(), CCatButtonControl::captionRight);
    EXPECT_EQ(r->GetHeight(), 40) << "32 and 8 for a caption at the right";
    EXPECT_EQ(r->GetX(), 4);
    EXPECT_EQ(r->GetY(), 16) << "below the first row of 12";
    // 4 + 32 + 5 = 41, so only the image counts for the width; the caption beside it takes no
    // place in the row.
    EXPECT_EQ(menu->GetControls()[2]->GetX(), 41) << "the row goes on after it";
}

TEST(CatButtonTest, AnImageThatCannotBeLoadedLeavesTheButtonShowingItsName)
{
    const auto folder = cattest::Folder("kst-catbutton-noimage");
    // The file exists but holds no picture, so finding it works and decoding it fails.
    cattest::WriteFile(folder / "bad.bmp", "not a picture");
    const auto menu =
        MenuFile(folder / "main.xml", "<command name=\"Plain name\" image=\"bad.bmp\"/>"
                                      "<command name=\"Text\"/>");
    const auto bad = Control<CCatCommandControl>(*menu, 0);
    const auto text = Control<CCatCommandControl>(*menu, 1);
    ASSERT_TRUE(bad && text) << "kept all the same";
    EXPECT_FALSE(bad->HasImage());
    EXPECT_GT(text->GetWidth(), 0) << "measured from its name";
    EXPECT_GT(text->GetHeight(), 0);
}

TEST(CatButtonTest, ImagesAreLookedForBesideTheMenuThenInTheImageFolder)
{
    const auto folder = cattest::Folder("kst-catbutton-paths");
    std::filesystem::create_directories(folder / "base" / "image");
    std::filesystem::create_directories(folder / "menus");
    cattest::WriteFile(folder / "base" / "image" / "shared.bmp", cattest::OneColourBitmap(8, 8, 1));
    cattest::WriteFile(folder / "menus" / "own.bmp", cattest::OneColourBitmap(8, 8, 2));
    TestModel model(folder / "base");
    const auto menu = MenuFile(folder / "menus" / "main.xml",
                               "<command name=\"A\" image=\"own.bmp\"/>"
                               "<command name=\"B\" image=\"shared.bmp\"/>"
                               "<command name=\"C\" image=\"nowhere.bmp\"/>",
                               &model);
    const auto path = [&](std::size_t i)
    {
        return std::filesystem::path(
            std::string(Control<CCatButtonControl>(*menu, i)->GetImagePath()));
    };
    // The three names show the order of the search: beside the menu file, then the image folder
    // below the model's base, and at last a fixed substitute.
    EXPECT_EQ(path(0), folder / "menus" / "own.bmp");
    EXPECT_EQ(path(1), folder / "base" / "image" / "shared.bmp");
    // This test writes no missing.png; the substitute's path is set all the same, and only the
    // path is checked.
    EXPECT_EQ(path(2), folder / "base" / "image" / "missing.png");
    EXPECT_TRUE(Control<CCatButtonControl>(*menu, 1)->HasImage());
}

TEST(CatButtonTest, TheCommandTableMakesEachCommandOnceAndOnlyFromCommandClasses)
{
    const CommandReset reset;
    // One table serves the whole process, so the commands it has made outlive this test.
    CCommandTable& table = CCommandTable::GetInstance();
    CCommand* const first = table.GetCommand("CCatTestCommand");
    ASSERT_NE(first, nullptr);
    // The same object again: a command is created at its first lookup and kept.
    EXPECT_EQ(table.GetCommand("CCatTestCommand"), first);
    EXPECT_EQ(table.GetCommand("ccattestcommand"), nullptr) << "names compare exactly";

    // Begins after the successful lookups, so the log read below comes from the failing ones.
    const cattest::LogWatch watch;
    // A failed name is remembered as well, which is why the second lookup writes nothing to the
    // log. As the table is shared, a test placed above this one must not ask for this name, or the
    // message expected below would already have been written.
    EXPECT_EQ(table.GetCommand("NoSuchCommandClass"), nullptr);
    EXPECT_EQ(table.GetCommand("NoSuchCommandClass"), nullptr);
    // A registered class that is not a command makes no command.
    EXPECT_EQ(table.GetCommand("CCatMenu"), nullptr);
    const std::string log = watch.Text();
    const std::string message =
        "CCommandTable::GetCommand - Unable to create command: 'NoSuchCommandClass'";
    ASSERT_NE(log.find(message), std::string::npos) << log;
    EXPECT_EQ(log.find(message, log.find(message) + 1), std::string::npos) << "logged once";
    EXPECT_NE(log.find("Unable to create command: 'CCatMenu'"), std::string::npos) << log;

    // -1 says that no command could be run, be the name empty or unknown.
    EXPECT_EQ(table.Execute(""), -1);
    EXPECT_EQ(table.ExecuteWithArguments("NoSuchCommandClass", "", ""), -1);
    // Without a command there is nothing to say no, so the answer is yes.
    EXPECT_TRUE(table.IsAvailable("NoSuchCommandClass"));
    EXPECT_TRUE(table.IsAvailable(""));
    EXPECT_EQ(table.ExecuteWithArguments("CCatTestCommand", "a", "b"), 0);
    CCatTestCommand::Available() = false;
    EXPECT_FALSE(table.IsAvailable("CCatTestCommand"));
    // Only the call with a known command reached Execute; the failed ones left no trace.
    ASSERT_EQ(CCatTestCommand::Runs().size(), 1u);
    EXPECT_EQ(CCatTestCommand::Runs()[0], "a|b");
}

TEST(CatButtonTest, AClickRunsTheCommandAndAModalButtonStaysSelected)
{
    const CommandReset reset;
    const auto menu =
        MenuText("<command name=\"A\" command=\"CCatTestCommand\" args=\"1\" displayName=\"One\" "
                 "modal=\"TRUE\"/>"
                 "<command name=\"B\" command=\"CCatTestCommand\" args=\"2\" modal=\"TRUE\"/>"
                 "<command name=\"C\" command=\"CCatTestCommand\" args=\"3\"/>");
    const auto a = Control<CCatCommandControl>(*menu, 0);
    const auto b = Control<CCatCommandControl>(*menu, 1);
    const auto c = Control<CCatCommandControl>(*menu, 2);
    ASSERT_TRUE(a && b && c);

    a->OnCommand(0, nullptr);
    EXPECT_EQ(CCatTestCommand::Runs(), std::vector<std::string>{"1|One"});
    EXPECT_EQ(menu->GetSelected(), a);
    // The states as these tests see them: 0 disabled, 1 normal, 2 selected.
    EXPECT_EQ(a->GetState(), 2);
    EXPECT_TRUE(a->GetButton().IsPressed());

    // The release code of the labels is no click.
    b->OnCommand(CSimpleLabel::kReleasedCode, nullptr);
    EXPECT_EQ(CCatTestCommand::Runs().size(), 1u);

    // An ordinary button leaves the selection as it is.
    c->OnCommand(0, nullptr);
    EXPECT_EQ(menu->GetSelected(), a);

    // A command that fails changes nothing of the selection.
    CCatTestCommand::Result() = 3;
    b->OnCommand(0, nullptr);
    EXPECT_EQ(menu->GetSelected(), a);
    CCatTestCommand::Result() = 0;

    b->OnCommand(0, nullptr);
    EXPECT_EQ(menu->GetSelected(), b);
    // A menu has one selected button at most, so selecting B releases A, both in its state and in
    // the look of its window.
    EXPECT_EQ(a->GetState(), 1);
    EXPECT_FALSE(a->GetButton().IsPressed());
    EXPECT_EQ(b->GetState(), 2);
    // The runs are A, C, the failed B and the successful B. The release code in between added
    // none.
    EXPECT_EQ(CCatTestCommand::Runs().size(), 4u);
}

TEST(CatButtonTest, AnUnavailableCommandDisablesItsButton)
{
    const CommandReset reset;
    const auto menu = MenuText("<command name=\"A\" command=\"CCatTestCommand\"/>"
                               "<command name=\"U\" command=\"NoSuchCommandClass\"/>");
    const auto a = Control<CCatCommandControl>(*menu, 0);
    const auto unknown = Control<CCatCommandControl>(*menu, 1);
    ASSERT_TRUE(a && unknown);
    CCatTestCommand::Available() = false;
    // A button does not follow its command by itself; the change of availability shows only once
    // UpdateState has asked.
    a->UpdateState();
    unknown->UpdateState();
    EXPECT_EQ(a->GetState(), 0);
    EXPECT_FALSE(a->GetButton().IsEnabled());
    EXPECT_EQ(unknown->GetState(), 1) << "an unknown command counts as available";
    a->OnCommand(0, nullptr);
    EXPECT_TRUE(CCatTestCommand::Runs().empty()) << "a disabled button runs nothing";
    CCatTestCommand::Available() = true;
    a->UpdateState();
    EXPECT_EQ(a->GetState(), 1);
    EXPECT_TRUE(a->GetButton().IsEnabled());
}

TEST(CatButtonTest, ATemporarilyModalButtonFlashesForHalfASecondOnATimerOfItsOwn)
{
    const CommandReset reset;
    const auto menu = MenuText("<command name=\"T\" command=\"CCatTestCommand\" "
                               "tempmodal=\"TRUE\"/>");
    const auto t = Control<CCatCommandControl>(*menu, 0);
    ASSERT_TRUE(t);
    const auto start = std::chrono::steady_clock::now();
    // Returns only after the flash is over, so the time around the call measures how long it
    // lasted.
    t->OnCommand(0, nullptr);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The bounds are wide on purpose of the clock: 400 leaves some slack below half a second, and
    // five seconds allow for a busy machine.
    EXPECT_GE(elapsed, std::chrono::milliseconds(400));
    EXPECT_LT(elapsed, std::chrono::seconds(5));
    EXPECT_EQ(t->GetState(), 1) << "back as it was";
    EXPECT_EQ(menu->GetSelected(), nullptr);
    // No timer of that name is left for other processes to collide with.
    EXPECT_EQ(::OpenWaitableTimerA(SYNCHRONIZE, FALSE, "WaitableTimer"), nullptr);
}

TEST(CatButtonTest, ASubmenuIsLoadedOnceFromBesideItsMenu)
{
    const auto folder = cattest::Folder("kst-catbutton-submenu");
    cattest::WriteFile(folder / "tools.xml", "<menu name=\"Tools\"><text>t</text></menu>");
    cattest::WriteFile(folder / "more.xml", "<menu name=\"More\"/>");
    const auto menu = MenuFile(folder / "main.xml",
                               "<submenu name=\"Tools\" menuname=\"tools.xml\" menudata=\"d1\"/>"
                               "<box><submenu name=\"More\" menuname=\"more.xml\"/></box>"
                               "<submenu name=\"Broken\" menuname=\"missing-dir/x.xml\"/>");
    CStringArray names;
    // The names come from the attributes and nothing is loaded for them, so the submenu whose file
    // does not exist is counted too.
    EXPECT_EQ(menu->GetSubmenuNames(names), 3);
    ASSERT_EQ(names.GetSize(), 3);
    EXPECT_STREQ(names[0], "Tools");
    EXPECT_STREQ(names[1], "More") << "the box's children count too";

    const auto tools = Control<CCatSubmenuControl>(*menu, 0);
    ASSERT_TRUE(tools);
    EXPECT_STREQ(tools->GetMenuName(), "tools.xml");
    // The file is read at this first request, and the menu is kept for the later ones.
    const std::shared_ptr<CCatMenu> sub = menu->GetSubmenu(tools->GetId());
    ASSERT_TRUE(sub);
    EXPECT_EQ(menu->GetSubmenu(tools->GetId()), sub) << "loaded once";
    EXPECT_STREQ(sub->GetName(), "Tools");
    EXPECT_EQ(sub->GetParent(), menu.get());
    EXPECT_STREQ(sub->GetTitle(), "Tools");
    // The menudata attribute of the button is passed on to the menu it opens.
    EXPECT_STREQ(sub->GetMenuData(), "d1");
    EXPECT_EQ(sub->GetControls().size(), 1u);
    // Names are compared without regard to case, and both spellings lead to the same loaded menu.
    EXPECT_EQ(menu->GetSubmenuByName("mORE"), menu->GetSubmenuByName("More"));
    ASSERT_TRUE(menu->GetSubmenuByName("more"));
    EXPECT_STREQ(menu->GetSubmenuByName("more")->GetName(), "More");
    EXPECT_FALSE(menu->GetSubmenuByName("nothing"));
    EXPECT_FALSE(menu->GetSubmenu(12345));
}

TEST(CatButtonTest, MenuNamesStayInsideTheCatalogFolder)
{
    const auto folder = cattest::Folder("kst-catbutton-escape");
    std::filesystem::create_directories(folder / "cat" / "sub");
    // The file outside really exists, so a refusal below is about where it lies and not about a
    // missing file.
    cattest::WriteFile(folder / "outside.xml", "<menu name=\"Outside\"/>");
    cattest::WriteFile(folder / "cat" / "sub" / "in.xml", "<menu name=\"Inside\"/>");
    const std::string outside = (folder / "outside.xml").string();
    // Each refused name leaves the folder by another way: a step up at once, a step up after going
    // down into "sub" and written with backslashes, a part made of dots and a blank, a full path,
    // and a path from the root. Only the names with "sub/in.xml" stay inside.
    const auto menu = MenuFile(
        folder / "cat" / "main.xml",
        "<submenu name=\"Up\" menuname=\"../outside.xml\"/>"
        "<submenu name=\"UpBack\" menuname=\"sub\\..\\..\\outside.xml\"/>"
        "<submenu name=\"Dots\" menuname=\"sub/... /x.xml\"/>"
        "<submenu name=\"Absolute\" menuname=\"" +
            outside +
            "\"/>"
            "<submenu name=\"Rooted\" menuname=\"/outside.xml\"/>"
            "<submenu name=\"Inside\" menuname=\"sub/in.xml\"/>"
            "<submenu name=\"NotAMenu\" menuname=\"sub/in.xml\" menuclass=\"CCatTextControl\"/>"
            "<submenu name=\"NoClass\" menuname=\"sub/in.xml\" menuclass=\"NoSuchMenuClass\"/>"
            "<submenu name=\"Menu\" menuname=\"sub/in.xml\" menuclass=\"CCatMenu\"/>");
    const cattest::LogWatch watch;
    for (const char* name : {"Up", "UpBack", "Dots", "Absolute", "Rooted"})
        EXPECT_FALSE(menu->GetSubmenuByName(name)) << name;
    // The reason must be in the log, which tells a refused name from a file that failed to load.
    EXPECT_NE(watch.Text().find("is not inside the catalog's folder"), std::string::npos);
    ASSERT_TRUE(menu->GetSubmenuByName("Inside"));
    EXPECT_STREQ(menu->GetSubmenuByName("Inside")->GetName(), "Inside");
    EXPECT_FALSE(menu->GetSubmenuByName("NotAMenu")) << "a class that is no menu makes none";
    EXPECT_FALSE(menu->GetSubmenuByName("NoClass"));
    // Naming CCatMenu as the class gives the same menu as leaving the attribute out.
    ASSERT_TRUE(menu->GetSubmenuByName("Menu"));
    EXPECT_STREQ(menu->GetSubmenuByName("Menu")->GetName(), "Inside");
}

TEST(CatButtonTest, ReloadReadsTheMenuAgain)
{
    const auto folder = cattest::Folder("kst-catbutton-reload");
    const auto menu = MenuFile(folder / "main.xml", "<text>a</text><tab/>");
    EXPECT_EQ(menu->GetControls().size(), 2u);
    // Noted before the reload, because the same menu object is filled again and its height is then
    // replaced.
    const int height = menu->GetHeight();
    cattest::WriteFile(folder / "main.xml", "<menu name=\"Again\"><tab/></menu>");
    EXPECT_TRUE(menu->Reload());
    EXPECT_EQ(menu->GetControls().size(), 1u);
    EXPECT_STREQ(menu->GetName(), "Again");
    EXPECT_LE(menu->GetHeight(), height) << "the height starts afresh";
    // 4 is where the first row starts, as in the other layout tests; the other two parts come from
    // the single tab, which names no height.
    EXPECT_EQ(menu->GetHeight(), 4 + 10 + 5);
}

TEST(CatButtonTest, TheModelPushesPopsAndNavigatesItsStack)
{
    const CommandReset reset;
    const auto folder = cattest::Folder("kst-catbutton-model");
    // The command stands on the menu element, not on a button: it runs when the menu is opened by
    // a click, and without arguments.
    cattest::WriteFile(folder / "b.xml", "<menu name=\"B\" command=\"CCatTestCommand\">"
                                         "<submenu name=\"C\" menuname=\"c.xml\"/></menu>");
    cattest::WriteFile(folder / "c.xml", "<menu name=\"C\"/>");
    // The observer outlives the model, which tells it when it goes.
    RecordingObserver observer;
    TestModel model(folder);
    model.AddObserver(&observer);
    EXPECT_EQ(observer.GetModel(), &model);
    const auto a = MenuFile(folder / "a.xml", "<submenu name=\"B\" menuname=\"b.xml\"/>", &model);
    model.Push(a, true);
    ASSERT_EQ(observer.shown.size(), 1u);
    // The depth is the position in the stack, 0 for the bottom menu and 1 for the one it opens.
    EXPECT_EQ(a->GetDepth(), 0);

    // A click on the submenu button pushes its menu and runs its command.
    Control<CCatSubmenuControl>(*a, 0)->OnCommand(0, nullptr);
    ASSERT_EQ(model.GetStack().size(), 2u);
    // A copy of the shared pointer, which keeps the menu alive when it is popped and lets the test
    // compare it with the menu opened later.
    const std::shared_ptr<CCatMenu> b = model.GetStack()[1];
    EXPECT_STREQ(b->GetName(), "B");
    EXPECT_EQ(b->GetDepth(), 1);
    EXPECT_EQ(b->GetModel(), &model) << "the child shares the model";
    EXPECT_EQ(observer.shown.back(), b.get());
    EXPECT_EQ(CCatTestCommand::Runs(), std::vector<std::string>{"run"});

    Control<CCatSubmenuControl>(*b, 0)->OnCommand(0, nullptr);
    ASSERT_EQ(model.GetStack().size(), 3u);

    // The first title pops back to the first menu.
    EXPECT_TRUE(model.Navigate("Main", ""));
    ASSERT_EQ(model.GetStack().size(), 1u);
    EXPECT_EQ(observer.shown.back(), a.get());
    EXPECT_FALSE(model.Navigate("Nothing", ""));

    // A title with an item opens that submenu.
    EXPECT_TRUE(model.Navigate("Main", "b"));
    ASSERT_EQ(model.GetStack().size(), 2u);
    EXPECT_EQ(model.GetStack()[1], b) << "the same submenu again";
    // With no menu named as the target everything above the bottom menu is popped.
    model.PopTo(nullptr, false);
    EXPECT_EQ(model.GetStack().size(), 1u) << "the bottom menu stays";
    model.RemoveObserver(&observer);
}

TEST(CatButtonTest, ButtonWindowsSitAtTheLayoutsPlaces)
{
    const auto folder = cattest::Folder("kst-catbutton-windows");
    cattest::WriteFile(folder / "a.bmp", cattest::OneColourBitmap(32, 32, 0x40));
    const auto menu =
        MenuFile(folder / "main.xml", "<command name=\"A\" image=\"a.bmp\" caption=\"Below\"/>"
                                      "<command name=\"B\" image=\"a.bmp\" caption=\"Above\" "
                                      "captionlocation=\"top\"/>"
                                      "<command name=\"R\" image=\"a.bmp\" caption=\"Right\" "
                                      "captionlocation=\"right\"/>"
                                      "<command image=\"a.bmp\"/>");
    CWnd parent;
    // IsWindowVisible is true for a child only when its parent is visible too, so the parent needs
    // WS_VISIBLE. A popup without a border has a client area of the full 256 pixels, on which the
    // right edge of the label depends.
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "Catalog", WS_POPUP | WS_VISIBLE, 0, 0, 256, 300,
                                nullptr, nullptr));
    menu->CreateWindows(&parent);
    // Turns a window's screen rectangle into coordinates of the parent, the ones the layout uses.
    const auto rect = [&](CWnd& wnd)
    {
        CRect r;
        wnd.GetWindowRect(&r);
        parent.ScreenToClient(&r);
        return r;
    };
    const auto a = Control<CCatButtonControl>(*menu, 0);
    const auto b = Control<CCatButtonControl>(*menu, 1);
    const auto r = Control<CCatButtonControl>(*menu, 2);
    const auto unnamed = Control<CCatButtonControl>(*menu, 3);
    ASSERT_TRUE(a && b && r && unnamed);
    EXPECT_EQ(rect(a->GetButton()), CRect(4, 4, 36, 36));
    // The label starts where the button ends and is 30 high, within the 38 that the layout adds
    // for a caption below.
    EXPECT_EQ(rect(a->GetLabel()), CRect(4, 36, 36, 66));
    // The caption lies above, so the button moves down: 12 + 15 of label = 27, and 27 + 32 of
    // image = 59.
    EXPECT_EQ(rect(b->GetButton()), CRect(41, 27, 73, 59));
    EXPECT_EQ(rect(b->GetLabel()), CRect(41, 12, 73, 27));
    // The right caption's row: below the first row of 70.
    EXPECT_EQ(r->GetY(), 74);
    EXPECT_EQ(rect(r->GetButton()), CRect(4, 74, 36, 106));
    // The button ends at 36 and the label starts 4 further on. It then reaches to the right edge
    // less the width of a scroll bar, which is a system setting and so is asked for.
    EXPECT_EQ(rect(r->GetLabel()).left, 40);
    EXPECT_EQ(rect(r->GetLabel()).right, 256 - ::GetSystemMetrics(SM_CXVSCROLL));
    // The id links the messages of the window to its control.
    EXPECT_EQ(a->GetButton().GetDlgCtrlID(), a->GetId());
    EXPECT_NE(a->GetButton().GetNormalBitmap(), nullptr);
    EXPECT_NE(a->GetButton().GetDisabledBitmap(), nullptr);
    EXPECT_EQ(unnamed->GetButton().GetSafeHwnd(), nullptr) << "a button without a name has none";
    // The windows are hidden, not destroyed, so the same ones can be shown again below.
    menu->ShowControls(false);
    EXPECT_FALSE(a->GetButton().IsWindowVisible());
    menu->ShowControls(true);
    EXPECT_TRUE(a->GetButton().IsWindowVisible());
    // Destroying the parent destroys the child windows with it, while the menu that created them
    // still exists.
    parent.DestroyWindow();
}

} // namespace
