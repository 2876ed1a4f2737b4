// Selection of the layout's plan: picks, rectangles, select-all, show-all and
// show-selected, the display extents, and the plan's 2D drawing.
#include "kstIO/Wksurf.h"

#include "framework/Exception.h"
#include "kstIO/InPlaceEditStubManager.h"
#include "kstIO/ShapePrim2d.h"
#include "tests/support/CallLine.h"
#include "tests/support/RecordingRenderer2D.h"
#include "tests/support/ThrowsInvalidArg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

std::unique_ptr<CPoly2d> Square(double x0, double y0, double x1, double y1)
{
    return std::make_unique<CPoly2d>(std::vector<CPoint2>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// Each axis takes its largest value first, so Box(15, 0, 10, 0) is x 0..15 and y 0..10. Nothing is
// sorted here, so a test can pass swapped corners.
CRegion2 Box(double xLargest, double xSmallest, double yLargest, double ySmallest)
{
    return {CRange(xLargest, xSmallest), CRange(yLargest, ySmallest)};
}

// Four items: 1 at (0..10, 0..10), 2 overlapping it at (5..15, 5..15), 3 apart
// at (20..30, 0..10) and 4, marked, at (0..10, 20..30). Each is drawn and
// picked by its square.
class WksurfSelectionTest : public ::testing::Test
{
protected:
    WksurfSelectionTest()
    {
        AddItem(1, 0.0, 0.0, 10.0, 10.0);
        AddItem(2, 5.0, 5.0, 15.0, 15.0);
        AddItem(3, 20.0, 0.0, 30.0, 10.0);
        AddItem(4, 0.0, 20.0, 10.0, 30.0)->SetMarked(true);
        // The extents are stored when this runs, so it has to follow the filling of the buckets; a
        // cluster added later has empty extents.
        model.MakeClusterExtents();
        model.SetSelectionChangedHandler([this](const CWksurf::ItemIdList& ids)
                                         { notified.push_back(Ids(ids)); });
    }

    // Extents come from the drawn bucket and hits from the selection bucket; with the same square
    // in both, an item is hit where it is drawn.
    CViewCluster* AddItem(int id, double x0, double y0, double x1, double y1)
    {
        CViewCluster* cluster = model.GetOrCreateCluster(id);
        cluster->GetBucket(RGB(255, 0, 0), 0)->AddTail(Square(x0, y0, x1, y1));
        cluster->GetSelectionBucket()->AddTail(Square(x0, y0, x1, y1));
        return cluster;
    }

    static std::vector<UINT> Ids(const CWksurf::ItemIdList& list)
    {
        std::vector<UINT> ids;
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
            ids.push_back(list.GetNext(pos));
        return ids;
    }

    std::vector<UINT> Selected() const
    {
        // The model does not empty the list it is given, so each query needs a fresh one. Ids come
        // in cluster order, not click order.
        CWksurf::ItemIdList list;
        model.GetSelectedItemIds(list);
        return Ids(list);
    }

    CWksurf model;
    std::vector<std::vector<UINT>> notified;
};

// A click flips each unmarked item under it, and one on empty floor clears the selection. Clicking
// (7, 7) selects items 1 and 2; (2, 2) then flips item 1 off and leaves {2}.
TEST_F(WksurfSelectionTest, PickTogglesEveryUnmarkedItemUnderThePoint)
{
    struct Case
    {
        const char* name;
        std::vector<CPoint2> clicks;
        std::vector<UINT> selected;
    };
    const Case cases[] = {
        {"one item", {{2, 2}}, {1}},
        {"same item twice", {{2, 2}, {2, 2}}, {}},
        {"where two overlap", {{7, 7}}, {1, 2}},
        {"two items in turn", {{2, 2}, {25, 5}}, {1, 3}},
        {"marked item", {{5, 25}}, {}},
        {"empty floor clears", {{2, 2}, {25, 5}, {50, 50}}, {}},
        // (2, 2) lies under item 1 only.
        {"overlap then one of them", {{7, 7}, {2, 2}}, {2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one model, so flags and reports left by the case before are cleared
        // first.
        for (int i = 0; i < model.GetClusterCount(); ++i)
            model.GetCluster(i)->SetSelected(false);
        notified.clear();
        for (const CPoint2& click : c.clicks)
            model.SelectByPick(click);
        EXPECT_EQ(Selected(), c.selected);
        EXPECT_EQ(model.IsShowSelectedMode(), !c.selected.empty());
        // Each click reports once, even one that selects nothing. ASSERT stops here on a mismatch,
        // because back() needs a non-empty vector.
        ASSERT_EQ(notified.size(), c.clicks.size());
        EXPECT_EQ(notified.back(), c.selected);
        EXPECT_FALSE(model.GetCluster(3)->IsSelected());
    }
}

// Only unmarked items wholly inside the rectangle count. If at least one of them is not selected
// yet, the missing ones are added; if all are selected already, they are removed; if there are
// none, the whole selection is cleared.
TEST_F(WksurfSelectionTest, RectangleAddsRemovesOrClears)
{
    const CRegion2 aroundOneAndTwo = Box(15, 0, 15, 0);
    const CRegion2 aroundOne = Box(10, 0, 10, 0);
    struct Case
    {
        const char* name;
        std::vector<CRegion2> boxes;
        std::vector<UINT> selected;
    };
    // With edges 5e-10 inside item 1's 0..10 the item still counts as whole, with an edge 1e-8
    // inside it does not, so the tolerance lies between. Box(12, 0, 12, 0) holds item 1, but item
    // 2 reaches 15 and stays out.
    const Case cases[] = {
        {"adds what is wholly inside", {aroundOneAndTwo}, {1, 2}},
        {"same box again removes", {aroundOneAndTwo, aroundOneAndTwo}, {}},
        {"adds the new one only", {aroundOne, aroundOneAndTwo}, {1, 2}},
        {"all inside selected removes them", {aroundOneAndTwo, aroundOne}, {2}},
        {"nothing whole inside clears", {aroundOneAndTwo, Box(3, 2, 3, 2)}, {}},
        {"marked item is never taken", {Box(10, 0, 30, 20)}, {}},
        {"corners in the other order", {Box(0, 15, 0, 15)}, {1, 2}},
        {"x the other way only", {Box(0, 15, 15, 0)}, {1, 2}},
        {"edge within tolerance", {Box(10 - 5e-10, 5e-10, 10, 0)}, {1}},
        {"edge beyond tolerance", {Box(10 - 1e-8, 0, 10, 0)}, {}},
        {"partly covered item stays out", {Box(12, 0, 12, 0)}, {1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < model.GetClusterCount(); ++i)
            model.GetCluster(i)->SetSelected(false);
        notified.clear();
        for (const CRegion2& box : c.boxes)
            model.SelectByRect(box);
        EXPECT_EQ(Selected(), c.selected);
        EXPECT_EQ(model.IsShowSelectedMode(), !c.selected.empty());
        ASSERT_EQ(notified.size(), c.boxes.size());
        EXPECT_EQ(notified.back(), c.selected);
    }
}

// Items 1 to 3 together span x 0..30 and y 0..15. Had the marked item 4 been taken, y would reach
// 30.
TEST_F(WksurfSelectionTest, SelectAllLeavesMarkedItemsOut)
{
    model.SelectAllItems();
    EXPECT_EQ(Selected(), (std::vector<UINT>{1, 2, 3}));
    EXPECT_TRUE(model.IsShowSelectedMode());
    EXPECT_EQ(notified, (std::vector<std::vector<UINT>>{{1, 2, 3}}));
    EXPECT_EQ(model.GetDisplayExtents(), Box(30, 0, 15, 0));
}

TEST_F(WksurfSelectionTest, ShowAllRemembersTheSelectionForShowSelected)
{
    // Nothing is remembered yet, and showing all needs show-selected mode.
    model.DisplaySelectedParts();
    // With no show-selected mode to leave, this changes nothing and sends no report.
    model.DisplayAll();
    EXPECT_FALSE(model.IsShowSelectedMode());
    EXPECT_FALSE(model.IsSelectionRemembered());
    EXPECT_TRUE(notified.empty());

    model.SelectByPick(CPoint2(25, 5));
    model.SelectByPick(CPoint2(2, 2));
    ASSERT_EQ(Selected(), (std::vector<UINT>{1, 3}));
    // Showing all ends the mode and reports an empty selection, but the clusters keep their
    // selected flags. The display goes back to the default floor of -180..180.
    model.DisplayAll();
    EXPECT_FALSE(model.IsShowSelectedMode());
    EXPECT_TRUE(model.IsSelectionRemembered());
    EXPECT_EQ(notified.back(), std::vector<UINT>{});
    EXPECT_EQ(Selected(), (std::vector<UINT>{1, 3}));
    EXPECT_EQ(model.GetDisplayExtents(), Box(180, -180, 180, -180));

    // The flags may change meanwhile; show-selected brings the remembered
    // ones back.
    model.GetCluster(0)->SetSelected(false);
    // With item 1 off and item 2 on, the flags now say {2, 3}. Getting {1, 3} back shows that the
    // remembered set is used, not the current flags.
    model.GetCluster(1)->SetSelected(true);
    model.DisplaySelectedParts();
    EXPECT_TRUE(model.IsShowSelectedMode());
    EXPECT_FALSE(model.IsSelectionRemembered());
    EXPECT_EQ(Selected(), (std::vector<UINT>{1, 3}));
    EXPECT_EQ(notified.back(), (std::vector<UINT>{1, 3}));
    EXPECT_EQ(model.GetDisplayExtents(), Box(30, 0, 10, 0));

    // Any new selection forgets the remembered one.
    model.DisplayAll();
    // The point lies outside all four squares, so this pick clears the selection and drops the set
    // just remembered.
    model.SelectByPick(CPoint2(50, 50));
    const std::size_t notes = notified.size();
    model.DisplaySelectedParts();
    EXPECT_FALSE(model.IsShowSelectedMode());
    EXPECT_EQ(notified.size(), notes);
}

// The extents come out sorted, while the corners keep the direction in which the floor was stored,
// (100, 50) to (-100, -50). For a selection the corners run from low to high, as in (0, 0) to (15,
// 15) for items 1 and 2.
TEST_F(WksurfSelectionTest, DisplayExtentsAndCornersFollowTheMode)
{
    // A floor stored with x and y running downwards.
    model.SetFloorExtents(100.0, 50.0, -100.0, -50.0);
    EXPECT_EQ(model.GetFloorCenter(), CPoint2(0.0, 0.0));
    struct Case
    {
        const char* name;
        std::function<void(CWksurf&)> act;
        CRegion2 extents;
        double corners[4];
    };
    const Case cases[] = {
        {"all shown", [](CWksurf&) {}, Box(100, -100, 50, -50), {100, 50, -100, -50}},
        {"two selected",
         [](CWksurf& m) { m.SelectByPick(CPoint2(7, 7)); },
         Box(15, 0, 15, 0),
         {0, 0, 15, 15}},
        {"one selected",
         [](CWksurf& m) { m.SelectByPick(CPoint2(25, 5)); },
         Box(30, 20, 10, 0),
         {20, 0, 30, 10}},
        {"selection shown all",
         [](CWksurf& m)
         {
             m.SelectByPick(CPoint2(25, 5));
             m.DisplayAll();
         },
         Box(100, -100, 50, -50),
         {100, 50, -100, -50}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A click far from every item clears the selection, ends show-selected mode and forgets a
        // remembered selection, so each case starts with the floor shown.
        model.SelectByPick(CPoint2(500, 500));
        c.act(model);
        EXPECT_EQ(model.GetDisplayExtents(), c.extents);
        double corners[4] = {};
        model.GetDisplayCorners(corners[0], corners[1], corners[2], corners[3]);
        EXPECT_TRUE(std::equal(corners, corners + 4, c.corners));
    }
}

// The drawn line has no length, so the item's extents shrink to the point (40, 40) and the display
// falls back to the floor, although the mode is on. The selection square of 39..41 gives the dot
// an area to hit and does not widen the extents.
TEST_F(WksurfSelectionTest, ItemOfOnePointShowsTheFloor)
{
    CViewCluster* dot = model.GetOrCreateCluster(9);
    dot->GetBucket(0, 0)->AddTail(std::make_unique<CLine2d>(CPoint2(40, 40), CPoint2(40, 40)));
    dot->GetSelectionBucket()->AddTail(Square(39, 39, 41, 41));
    // The fixture stored the extents before this item existed, so they are made again to include
    // it.
    model.MakeClusterExtents();
    model.SelectByPick(CPoint2(40, 40));
    ASSERT_EQ(Selected(), std::vector<UINT>{9});
    EXPECT_TRUE(model.IsShowSelectedMode());
    EXPECT_EQ(model.GetDisplayExtents(), Box(180, -180, 180, -180));
}

TEST_F(WksurfSelectionTest, ItemsAddedAfterThePlanHaveTheirOwnRecords)
{
    // The 3D items' placements may add clusters once the plan has ended.
    CViewCluster* late = model.GetOrCreateCluster(99);
    ASSERT_EQ(model.GetClusterCount(), 5);
    // The late cluster has an empty extents record and a cleared remembered flag, so index 4 is
    // already valid.
    EXPECT_TRUE(model.GetClusterExtents(4).IsEmpty());
    EXPECT_FALSE(model.IsRemembered(4));

    model.SelectByPick(CPoint2(2, 2));
    model.SelectByRect(Box(1000, -1000, 1000, -1000));
    model.SelectAllItems();
    EXPECT_TRUE(late->IsSelected());
    // Without extents the late item widens nothing.
    EXPECT_EQ(model.GetDisplayExtents(), Box(30, 0, 15, 0));
    model.DisplayAll();
    EXPECT_TRUE(model.IsRemembered(4));
    late->SetSelected(false);
    model.DisplaySelectedParts();
    EXPECT_TRUE(late->IsSelected());
    // Five clusters make 0 to 4 the valid indexes, so 5 is the first that has to throw.
    EXPECT_TRUE(kst::testdoc::ThrowsInvalidArg([&] { (void)model.GetClusterExtents(5); }));
}

TEST(WksurfSelectionBeforeThePlanTest, SelectionBeforeTheExtentsAreMade)
{
    CWksurf model;
    CViewCluster* item = model.GetOrCreateCluster(1);
    item->GetSelectionBucket()->AddTail(Square(0, 0, 10, 10));
    // No stored extents yet: nothing can be picked, select-all still works
    // and the display shows the floor.
    model.SelectByPick(CPoint2(5, 5));
    EXPECT_FALSE(item->IsSelected());
    model.SelectAllItems();
    EXPECT_TRUE(item->IsSelected());
    EXPECT_EQ(model.GetDisplayExtents(), Box(180, -180, 180, -180));
    EXPECT_EQ(model.GetOrCreateCluster(1), item);
}

// The plan's drawing: the clusters, then the in-place annotations.
class WksurfDrawTest : public WksurfSelectionTest
{
protected:
    // The stub manager is a single shared instance that outlives the fixture, so the note added
    // here has to be removed in the destructor; otherwise it would stay for later tests.
    WksurfDrawTest()
    {
        XInPlaceEditStubManager::GetInstance().Add(
            new XInPlaceEditStub("Note", CPoint2(0, 10), CPoint2(20, 0), 8.0, 0.0));
    }
    ~WksurfDrawTest() override { XInPlaceEditStubManager::GetInstance().DeleteAll(); }

    // The squares drawn, by their first corner, and whether the note was.
    std::vector<std::string> Drawn()
    {
        renderer.Clear();
        model.Draw2D(renderer);
        std::vector<std::string> drawn;
        for (const std::string& call : renderer.calls)
        {
            // rfind with position 0 tests the start of the call only. Cutting after the first ')'
            // keeps the name and first corner, as in DrawPolygon([(20 0) for item 3.
            if (call.rfind("DrawPolygon", 0) == 0)
                drawn.push_back(call.substr(0, call.find(')') + 1));
            if (call.rfind("DrawScaledText", 0) == 0)
                drawn.push_back("note");
        }
        return drawn;
    }

    RecordingRenderer2D renderer;
};

// Only a print made in show-selected mode leaves out the unselected items and the note; the screen
// shows them in either mode.
TEST_F(WksurfDrawTest, PrintingTheSelectionLeavesTheRestOut)
{
    const std::string one = "DrawPolygon([(0 0)";
    const std::string two = "DrawPolygon([(5 5)";
    const std::string three = "DrawPolygon([(20 0)";
    const std::string four = "DrawPolygon([(0 20)";
    struct Case
    {
        const char* name;
        bool printing;
        bool showSelected;
        std::vector<std::string> drawn;
    };
    const Case cases[] = {
        {"screen", false, false, {one, two, three, four, "note"}},
        {"screen, selection shown", false, true, {one, two, three, four, "note"}},
        {"print", true, false, {one, two, three, four, "note"}},
        {"print of the selection", true, true, {three}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The first click clears what the last case left, and the second selects item 3. Without
        // the first, the second would flip item 3 off again.
        model.SelectByPick(CPoint2(500, 500));
        model.SelectByPick(CPoint2(25, 5));
        // This ends the mode but leaves item 3 flagged as selected, so the cases differ in the
        // mode, not in the flags.
        if (!c.showSelected)
            model.DisplayAll();
        renderer.printing = c.printing;
        EXPECT_EQ(Drawn(), c.drawn);
    }
}

TEST_F(WksurfDrawTest, SelectedItemsAreHighlightedAndNotesColouredForTheTarget)
{
    model.GetCluster(2)->GetHighlightBucket()->AddTail(Square(19, -1, 31, 11));
    model.SelectByPick(CPoint2(25, 5));
    const std::string highlight = "DrawPolygon([(19 -1)";
    const std::string three = "DrawPolygon([(20 0)";
    const std::vector<std::string> drawn = Drawn();
    const auto at = std::find(drawn.begin(), drawn.end(), highlight);
    ASSERT_NE(at, drawn.end());
    // The highlight is drawn directly before its item, so the item's own square comes on top.
    EXPECT_EQ(*(at + 1), three);
    // Finds the first text call and searches backwards from it for the nearest SetColor, which is
    // the colour in force for the note; the result is empty if there is none. It reads the
    // renderer's current calls, so it describes the last drawing made.
    const auto noteColour = [this]
    {
        const auto& calls = renderer.calls;
        const auto text = std::find_if(calls.begin(), calls.end(),
                                       [](const std::string& call)
                                       { return call.rfind("DrawScaledText", 0) == 0; });
        const auto colour =
            std::find_if(std::make_reverse_iterator(text), calls.rend(),
                         [](const std::string& call) { return call.rfind("SetColor", 0) == 0; });
        return colour == calls.rend() ? std::string() : *colour;
    };
    EXPECT_EQ(noteColour(), CallLine("SetColor").Color(RGB(0, 0, 255)).Str());
    // A print shows no highlight, also of selected items.
    renderer.printing = true;
    // A print in show-selected mode would drop the note, so the mode is ended first. The item
    // stays selected, so only the printing can be what removes its highlight.
    model.DisplayAll();
    ASSERT_TRUE(model.GetCluster(2)->IsSelected());
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), highlight), 1);
    const std::vector<std::string> printed = Drawn();
    EXPECT_EQ(std::count(printed.begin(), printed.end(), highlight), 0);
    EXPECT_EQ(std::count(printed.begin(), printed.end(), three), 1);
    EXPECT_EQ(noteColour(), CallLine("SetColor").Color(0).Str());
}

} // namespace
