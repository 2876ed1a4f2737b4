// The layout model's notes holder, current note, floor and floor-and-wall
// display lists.
#include "kstIO/Wksurf.h"

#include "kstIO/Drawing.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// A notes list that says when it is deleted.
class CWatchedList : public CStringList
{
public:
    // The list refers to the test's flag, so the flag has to outlive the list.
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
    // The 7 shows that the call leaves earlier entries alone; a model without items adds none.
    ids.AddTail(7u);
    model.GetSelectedItemIds(ids);
    EXPECT_EQ(ids.GetCount(), 1);
}

// SetNotes takes ownership unless its second argument is false. An owned list is deleted as soon
// as another replaces it or the model ends; a lent one is left to its owner.
TEST(WksurfTest, ReplacingNotesDeletesOnlyAnOwnedList)
{
    bool firstDeleted = false;
    bool lentDeleted = false;
    // It lives on the stack outside the model's scope, so it outlives the model, and the model
    // must not delete it.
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

    // Setting the list already held must not delete it, and the current note stays, since its
    // position still points into a living list.
    model.SetNotes(notes);
    ASSERT_EQ(model.GetNotes(), notes);
    EXPECT_EQ(model.GetCurrentNotePosition(), pos);
    EXPECT_EQ(notes->GetHead(), "Check wall height");
}

TEST(WksurfTest, CurrentNoteTakesTheEditedText)
{
    CWksurf model;
    // Without a current note the edit is dropped, not added as a new note.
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
    // A null list is replaced by a fresh empty one, so the model still has a list to hand out.
    ASSERT_NE(model.GetNotes(), nullptr);
    EXPECT_TRUE(model.GetNotes()->IsEmpty());
    EXPECT_EQ(model.GetCurrentNotePosition(), nullptr);
    model.SetCurrentAnnotationText("lost");
    EXPECT_TRUE(model.GetNotes()->IsEmpty());
}

// A drawing that counts its deletions.
class CountedDrawing : public IDrawing
{
public:
    // It counts instead of setting a flag, so that a second deletion would show.
    explicit CountedDrawing(int& deletions) : m_deletions(deletions) {}
    ~CountedDrawing() override { ++m_deletions; }

private:
    int& m_deletions;
};

TEST(WksurfTest, FloorDrawingIsReplacedAndDeletedOnce)
{
    int firstDeleted = 0;
    int secondDeleted = 0;
    {
        CWksurf model;
        EXPECT_EQ(model.GetFloorDrawing(), nullptr);
        auto* first = new CountedDrawing(firstDeleted);
        model.SetFloorDrawing(std::unique_ptr<IDrawing>(first));
        // The model is handed the very pointer it still holds. It has to notice this and keep the
        // one drawing, since two owners would delete it twice.
        model.SetFloorDrawing(std::unique_ptr<IDrawing>(model.GetFloorDrawing()));
        EXPECT_EQ(model.GetFloorDrawing(), first);
        EXPECT_EQ(firstDeleted, 0);
        model.SetFloorDrawing(std::make_unique<CountedDrawing>(secondDeleted));
        EXPECT_EQ(firstDeleted, 1);
    }
    EXPECT_EQ(firstDeleted, 1);
    EXPECT_EQ(secondDeleted, 1);
}

TEST(WksurfTest, ResetFloorMaterialMakesItPlainGrey)
{
    CWksurf model;
    // The reference is to the model's own material, so it shows the reset without being fetched
    // again.
    CRenderMaterial& material = model.GetFloorMaterial();
    material.SetDiffuse(1.0, 0.0, 0.0);
    material.SetName("Carpet");
    material.SetChannel(CRenderMaterial::kColorChannel, "carpet.bmp", 0);
    (void)material.GetKey();

    // The reset covers more than the colour: the bitmap channel becomes a plain white colour and
    // the name is emptied.
    model.ResetFloorMaterial();
    EXPECT_EQ(material.GetDiffuse(), (MaterialColor{200.0 / 255.0, 200.0 / 255.0, 200.0 / 255.0}));
    const MaterialChannel& channel = material.GetChannel(CRenderMaterial::kColorChannel);
    EXPECT_EQ(channel.GetKind(), MaterialChannel::kindColor);
    EXPECT_EQ(channel.GetColor(), RGB(255, 255, 255));
    // The key follows the new colour, not the old name.
    EXPECT_EQ(material.GetName(), "");
    EXPECT_EQ(material.GetColorRef(), RGB(200, 200, 200));
}

// Variant 1 chooses the solid list and 2 the flat one, while both 0 and the out-of-line value 7
// give the transparent list.
TEST(WksurfTest, FloorAndWallVariantChoosesTheSharedList)
{
    const RCXCacheObject solid;
    const RCXCacheObject transparent;
    const RCXCacheObject flat;
    struct Case
    {
        int variant;
        const RCXCacheObject& expected;
    };
    const Case cases[] = {{0, transparent}, {1, solid}, {2, flat}, {7, transparent}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.variant);
        {
            CWksurf model;
            model.SetFloorAndWallLists(solid, transparent, flat, c.variant);
            EXPECT_EQ(model.GetFloorAndWallList(CWksurf::solidList).Get(), solid.Get());
            EXPECT_EQ(model.GetFloorAndWallList(CWksurf::transparentList).Get(), transparent.Get());
            EXPECT_EQ(model.GetFloorAndWallList(CWksurf::flatList).Get(), flat.Get());
            EXPECT_EQ(model.GetCurrentFloorAndWallList().Get(), c.expected.Get());
            EXPECT_TRUE(model.GetCurrentFloorAndWallList().IsSameGroup(c.expected));
            // The three handles are the test's own, the slot for the list's kind and the current
            // choice. For variant 1 the solid list is held in the solid slot and again as the
            // current one.
            EXPECT_EQ(c.expected.GetRefCount(), 3);

            // The choice can change later without the three lists being passed in again.
            model.ChooseFloorAndWallList(1);
            EXPECT_EQ(model.GetCurrentFloorAndWallList().Get(), solid.Get());
        }
        // The model's handles let go with it.
        EXPECT_EQ(solid.GetRefCount(), 1);
        EXPECT_EQ(transparent.GetRefCount(), 1);
        EXPECT_EQ(flat.GetRefCount(), 1);
    }
}

} // namespace
