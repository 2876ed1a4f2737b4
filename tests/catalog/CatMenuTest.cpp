// A catalog menu read from its XML document: the menu element's attributes,
// the controls of every simple kind with their attributes and sizes, the
// rows they are laid out in, the id pool, and loads that fail as a whole.
#include "catalog/CatMenu.h"

#include "catalog/CatSimpleControls.h"
#include "catalog/IdList.h"
#include "tests/catalog/CatalogTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Builds the menu from text, without a file. A failed load is reported with the body and the menu
// returned all the same, since a function with a return value cannot use ASSERT_TRUE.
std::shared_ptr<CCatMenu> Menu(const std::string& body, const std::string& attributes = "")
{
    auto menu = std::make_shared<CCatMenu>();
    menu->SetXmlText(("<menu " + attributes + ">" + body + "</menu>").c_str());
    EXPECT_TRUE(menu->Load()) << body;
    return menu;
}

struct Place
{
    int x;
    int y;
    int width;
    int height;
    // Compares all four numbers; the comparison of whole vectors in the row test is built on it.
    friend bool operator==(const Place&, const Place&) = default;
};

// Keeps the order of the menu's list, so an expected list has one entry per control, newlines
// included.
std::vector<Place> Places(const CCatMenu& menu)
{
    std::vector<Place> places;
    for (const auto& control : menu.GetControls())
        places.push_back(
            {control->GetX(), control->GetY(), control->GetWidth(), control->GetHeight()});
    return places;
}

// Makes the failure message readable, since gtest would print a plain struct such as Place as raw
// bytes.
std::string Text(const std::vector<Place>& places)
{
    std::string text;
    for (const Place& p : places)
        text += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + " " +
                std::to_string(p.width) + "x" + std::to_string(p.height) + ") ";
    return text;
}

TEST(CatMenuTest, TheMenuElementGivesNameColoursCommandAndSpecial)
{
    const auto menu = Menu("", "name=\"Main\" textcolor=\"255,0,0\" titlecolor=\"0,0,255\" "
                               "titlebkcolor=\"1,2,3\" command=\"ShowMain\" special=\"APPLYMAIN\"");
    EXPECT_STREQ(menu->GetName(), "Main");
    // A COLORREF keeps red in its lowest byte, so "255,0,0" is 0x0000FF and the blue "0,0,255" is
    // 0xFF0000.
    EXPECT_EQ(menu->GetTextColor(), COLORREF{0x0000FF});
    EXPECT_EQ(menu->GetTitleColor(), COLORREF{0xFF0000});
    EXPECT_EQ(menu->GetTitleBkColor(), RGB(1, 2, 3));
    EXPECT_STREQ(menu->GetCommand(), "ShowMain");
    EXPECT_EQ(menu->GetSpecial(), CCatMenu::specialApplyMain);
    // Compared exactly.
    EXPECT_EQ(Menu("", "special=\"globalmain\"")->GetSpecial(), CCatMenu::specialNone);
    // Without element children: the 5 pixels below the last row only.
    EXPECT_EQ(menu->GetHeight(), 5);
}

TEST(CatMenuTest, ADocumentWhoseElementIsNotAMenuLoadsEmpty)
{
    // Another root element is no error: the load succeeds, but neither its name attribute nor the
    // text inside it is taken over.
    CCatMenu menu;
    menu.SetXmlText("<page name=\"x\"><text>a</text></page>");
    EXPECT_TRUE(menu.Load());
    EXPECT_TRUE(menu.GetControls().empty());
    EXPECT_STREQ(menu.GetName(), "");

    CCatMenu none;
    EXPECT_TRUE(none.Load()) << "neither file nor text: an empty menu";
}

TEST(CatMenuTest, ControlsFlowInRowsOfThePanel)
{
    // Controls lie 5 apart and start at 4, so three of these stand at 4, 79 and 154. A fourth
    // would start at 229 and reach 299, past the row's 256, and wraps.
    const std::string tab70 = "<tab width=\"70\" height=\"20\"/>";
    struct Case
    {
        const char* name;
        std::string body;
        std::vector<Place> places;
    };
    // A row is as high as its highest control: with one of 30 in it, the next starts at 4 + 30 =
    // 34. A newline after other controls stays at 0,0 with no size; one that opens a row is placed
    // at 4,4 with width 0, which moves the next control to 4 + 0 + 5 = 9.
    const Case cases[] = {
        {"three to a row",
         tab70 + tab70 + "<tab width=\"70\" height=\"30\"/>" + tab70,
         {{4, 4, 70, 20}, {79, 4, 70, 20}, {154, 4, 70, 30}, {4, 34, 70, 20}}},
        {"a newline breaks the row",
         tab70 + tab70 + "<newline/>" + tab70,
         {{4, 4, 70, 20}, {79, 4, 70, 20}, {0, 0, 0, 0}, {4, 24, 70, 20}}},
        {"a newline first in a row takes its place",
         "<newline/>" + tab70,
         {{4, 4, 0, 0}, {9, 4, 70, 20}}},
        {"a gap without attributes", "<tab/>", {{4, 4, 10, 10}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Places(*Menu(c.body)), c.places) << c.name << ": " << Text(Places(*Menu(c.body)));
}

TEST(CatMenuTest, TheMenusHeightReachesItsLastRow)
{
    // After the first gap the second would reach 79 + 200 = 279, so it takes a row of its own: 20
    // and 30 add up below the top margin of 4, and the 5 below make 59.
    EXPECT_EQ(
        Menu("<tab width=\"70\" height=\"20\"/><tab width=\"200\" height=\"30\"/>")->GetHeight(),
        4 + 20 + 30 + 5);
}

TEST(CatMenuTest, TextsReadTheirAttributesAndWrapToTheRow)
{
    // The size lies beyond the limit and comes back as 720. The capital L is not recognised as
    // left, so the text is centred.
    const auto menu = Menu("<text size=\"1000\" align=\"L\">Hello</text>"
                           "<newline/><text align=\"l\" bottomline=\"true\">Left</text>");
    ASSERT_EQ(menu->GetControls().size(), 3u);
    const auto* big = dynamic_cast<CCatTextControl*>(menu->GetControls()[0].get());
    ASSERT_NE(big, nullptr);
    EXPECT_STREQ(big->GetText(), "Hello");
    EXPECT_EQ(big->GetFontSize(), 720);
    EXPECT_EQ(big->GetAlign(), CCatTextControl::alignCentre) << "only \"l\" aligns left";
    // At the start of a default row: 256 - 0 - 4 - 5.
    EXPECT_EQ(big->GetWidth(), 247);

    // Index 2, because the newline between the two texts is a control in the list as well.
    const auto* left = dynamic_cast<CCatTextControl*>(menu->GetControls()[2].get());
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->GetAlign(), CCatTextControl::alignLeft);
    // One line of 10 pixels plus the bottom line's 10 + 3.
    EXPECT_GE(left->GetHeight(), 10 + 13);

    // Words that do not fit wrap: more lines, more height.
    const auto narrow = Menu("<text modal=\"40\">one two three four five six</text>");
    const auto wide = Menu("<text>one two three four five six</text>");
    // The modal attribute sets the width of the row for this text: 40 gives 35, where the default
    // row gives 247. With so little room the same words need more lines.
    EXPECT_EQ(narrow->GetControls()[0]->GetWidth(), 35);
    EXPECT_GT(narrow->GetControls()[0]->GetHeight(), wide->GetControls()[0]->GetHeight());
}

TEST(CatMenuTest, FiltersSetTheBitsTheyName)
{
    struct Case
    {
        const char* filter;
        unsigned bits;
    };
    // The bits are 1 for add, 2 for edit, 4 for diagnostic and 8 for debug. Case and spaces around
    // a name do not matter, and empty pieces or unknown names add nothing: "edit, debug" gives 10
    // and the last case 5.
    for (const Case& c : {Case{"edit, debug", 2 | 8}, Case{",", 0}, Case{"EDIT,,", 2},
                          Case{"ADD,DIAGNOSTIC,nonsense", 1 | 4}})
    {
        const auto menu = Menu(std::string("<text filter=\"") + c.filter + "\">x</text>");
        EXPECT_EQ(menu->GetControls()[0]->GetFilter(), c.bits) << c.filter;
    }
}

TEST(CatMenuTest, AGroupBoxHoldsItsControlsInRowsOfItsOwn)
{
    const auto empty = Menu("<box caption=\"Empty\"/>");
    ASSERT_EQ(empty->GetControls().size(), 1u);
    EXPECT_EQ(empty->GetControls()[0]->GetWidth(), 100);
    EXPECT_EQ(empty->GetControls()[0]->GetHeight(), 100);

    // The gap leaves room beside it in its row, but the box does not use it: it starts below, at 4
    // + 20 = 24.
    const auto menu = Menu("<tab width=\"20\" height=\"20\"/>"
                           "<box caption=\"Group\"><tab width=\"70\" height=\"20\"/>"
                           "<tab width=\"70\" height=\"25\"/></box>");
    // The box, then its children, follow the gap in the menu's list.
    ASSERT_EQ(menu->GetControls().size(), 4u);
    const auto& box = menu->GetControls()[1];
    EXPECT_STREQ(dynamic_cast<CCatBoxControl&>(*box).GetCaption(), "Group");
    // The box starts a row of its own under the gap; its children sit 18
    // below its top, inset by 3.
    EXPECT_EQ(box->GetX(), 4);
    EXPECT_EQ(box->GetY(), 24);
    const auto& first = menu->GetControls()[2];
    EXPECT_EQ(first->GetX(), 3 + 4);
    EXPECT_EQ(first->GetY(), 24 + 4 + 18);
    EXPECT_EQ(menu->GetControls()[3]->GetX(), 3 + 4 + 75);
    // As wide as its row plus 8, as high as down to its last row.
    const int rowRight = 3 + (7 + 75 + 70);
    EXPECT_EQ(box->GetWidth(), rowRight + 8);
    EXPECT_EQ(box->GetHeight(), (24 + 4 + 18 + 25 + 3) - 24);
}

TEST(CatMenuTest, AnUnknownElementOrAMalformedDocumentFailsTheWholeLoad)
{
    struct Case
    {
        const char* name;
        const char* text;
        const char* logged;
    };
    // In the first case the tab before the unknown element is fine by itself and still must not
    // stay. The last document is well formed, but its own grammar declares the menu empty, so
    // validation fails on the tab.
    const Case cases[] = {
        {"unknown element", "<menu><tab/><gadget/></menu>",
         "Unable to load xml menu with an error "},
        {"malformed", "<menu><tab/>", "XML File Validation Error !"},
        {"invalid against its grammar",
         "<!DOCTYPE menu [<!ELEMENT menu EMPTY>]><menu><tab/></menu>",
         "XML File Validation Error !"},
    };
    for (const Case& c : cases)
    {
        // Made anew for each case, so that the text of one failure cannot satisfy the check of the
        // next.
        const cattest::LogWatch log;
        CCatMenu menu;
        menu.SetXmlText(c.text);
        EXPECT_FALSE(menu.Load()) << c.name;
        EXPECT_TRUE(menu.GetControls().empty()) << c.name << ": nothing half-built stays";
        EXPECT_NE(log.Text().find(c.logged), std::string::npos) << c.name << ": " << log.Text();
    }
}

TEST(CatMenuTest, ControlsAreFoundByTheirIds)
{
    const auto menu = Menu("<tab/><tab/>");
    for (const auto& control : menu->GetControls())
    {
        EXPECT_GE(control->GetId(), CIdList::kBase);
        EXPECT_EQ(menu->GetControl(control->GetId()), control);
    }
    // An id none of the menu's controls has gives null, not an error, so a caller can look up
    // whatever id a notification brings.
    EXPECT_EQ(menu->GetControl(42), nullptr);
}

TEST(CatMenuTest, TheIdPoolHandsOutTheLowestFreeIdAndNeverOneInUse)
{
    CIdList& pool = CIdList::GetInstance();
    std::vector<int> taken;
    // Allocates until the pool reports that nothing is left. Ids that live menus still hold are
    // not among the results, so the test makes no claim about how many there are.
    for (int id = pool.Allocate(); id != CIdList::kNoId; id = pool.Allocate())
        taken.push_back(id);
    // Every id the pool had left, each once, and then no more.
    std::vector<int> sorted = taken;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    ASSERT_FALSE(taken.empty());
    EXPECT_EQ(pool.Allocate(), CIdList::kNoId);

    // With the whole pool in use, the released id from the middle is the only free one, so the
    // next call has to return it. It is then in use again, and the loop below releases it with the
    // rest.
    const int freed = taken[taken.size() / 2];
    pool.Release(freed);
    EXPECT_EQ(pool.Allocate(), freed);
    for (int id : taken)
        pool.Release(id);
    // Expects the lowest id of all, which holds only if no other object still has it: menus of
    // earlier tests must have given their ids back. It is released at once, so the shared pool is
    // left as it was.
    EXPECT_EQ(pool.Allocate(), CIdList::kBase);
    pool.Release(CIdList::kBase);
}

} // namespace
