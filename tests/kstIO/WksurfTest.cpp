// The layout model's notes holder, current note and floor defaults.
#include "kstIO/Wksurf.h"

#include <gtest/gtest.h>

namespace
{

// A notes list that says when it is deleted.
class CWatchedList : public CStringList
{
public:
    explicit CWatchedList(bool& deleted) : m_deleted(deleted) {}
    ~CWatchedList() override { m_deleted = true; }

private:
    bool& m_deleted;
};

TEST(WksurfTest, NewModelHasEmptyNotesAndTheDefaultFloor)
{
    CWksurf model;
    ASSERT_NE(model.GetNotes(), nullptr);
    EXPECT_TRUE(model.GetNotes()->IsEmpty());
    EXPECT_EQ(model.GetCurrentNotePosition(), nullptr);

    const CWksurf::FloorRect& floor = model.GetFloorRect();
    EXPECT_EQ(floor.x1, -180.0);
    EXPECT_EQ(floor.x2, 180.0);
    EXPECT_EQ(floor.y1, -180.0);
    EXPECT_EQ(floor.y2, 180.0);
    EXPECT_EQ(model.GetFloorCenter(), CPoint2(0.0, 0.0));

    const CRegion2& region = model.GetFloorRegion();
    EXPECT_EQ(region.x.largest, 180.0);
    EXPECT_EQ(region.x.smallest, -180.0);
    EXPECT_EQ(region.y.largest, 180.0);
    EXPECT_EQ(region.y.smallest, -180.0);

    CList<UINT, UINT> ids;
    ids.AddTail(7u);
    model.GetSelectedItemIds(ids);
    EXPECT_EQ(ids.GetCount(), 1);
}

TEST(WksurfTest, ReplacingNotesDeletesOnlyAnOwnedList)
{
    bool firstDeleted = false;
    bool lentDeleted = false;
    CWatchedList lent(lentDeleted);
    {
        CWksurf model;
        auto* first = new CWatchedList(firstDeleted);
        model.SetNotes(first);
        EXPECT_EQ(model.GetNotes(), first);

        model.SetNotes(&lent, false);
        EXPECT_TRUE(firstDeleted);
        EXPECT_EQ(model.GetNotes(), &lent);
    }
    EXPECT_FALSE(lentDeleted);

    // The list the model owns dies with it.
    bool ownedDeleted = false;
    {
        CWksurf model;
        model.SetNotes(new CWatchedList(ownedDeleted));
    }
    EXPECT_TRUE(ownedDeleted);
}

TEST(WksurfTest, SettingTheSameListKeepsItAlive)
{
    CWksurf model;
    CStringList* notes = model.GetNotes();
    POSITION pos = notes->AddTail(CString("Check wall height"));
    model.SetCurrentNotePosition(pos);

    model.SetNotes(notes);
    ASSERT_EQ(model.GetNotes(), notes);
    EXPECT_EQ(model.GetCurrentNotePosition(), pos);
    EXPECT_EQ(notes->GetHead(), "Check wall height");
}

TEST(WksurfTest, CurrentNoteTakesTheEditedText)
{
    CWksurf model;
    model.SetCurrentAnnotationText("ignored");
    EXPECT_TRUE(model.GetNotes()->IsEmpty());

    auto* notes = new CStringList;
    notes->AddTail(CString("first"));
    POSITION second = notes->AddTail(CString("second"));
    model.SetNotes(notes);
    EXPECT_EQ(model.GetCurrentNotePosition(), nullptr);

    model.SetCurrentNotePosition(second);
    model.SetCurrentAnnotationText("changed");
    EXPECT_EQ(notes->GetHead(), "first");
    EXPECT_EQ(notes->GetTail(), "changed");

    // A new list starts without a current note, so an edit cannot reach
    // into the list that was replaced.
    model.SetNotes(nullptr);
    ASSERT_NE(model.GetNotes(), nullptr);
    EXPECT_TRUE(model.GetNotes()->IsEmpty());
    EXPECT_EQ(model.GetCurrentNotePosition(), nullptr);
    model.SetCurrentAnnotationText("lost");
    EXPECT_TRUE(model.GetNotes()->IsEmpty());
}

} // namespace
