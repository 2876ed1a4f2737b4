// The undoable note commands: a note created, changed or deleted in the note
// list and a note moved or turned, each taken back and forth; which command
// owns which note, so that every note out of the list is freed exactly once;
// and the document's undo history of 20 over them.
#include "app/InPlaceEditCommand.h"

#include "app/KstDoc.h"
#include "app/MoveInPlaceEditCommand.h"
#include "app/UndoStack.h"
#include "foundation/Matrix.h"
#include "kstIO/InPlaceEditStub.h"
#include "kstIO/InPlaceEditStubManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// A note that counts the notes alive, so that leaks and double frees show.
class CountedStub : public XInPlaceEditStub
{
public:
    explicit CountedStub(const char* text, double x = 10.0, double y = 40.0)
        : XInPlaceEditStub(text, CPoint2(x, y), CPoint2(x + 32.0, y - 24.0), 8.0, 0.0)
    {
        ++live;
    }
    ~CountedStub() override { --live; }

    static inline int live = 0;
};

std::vector<XInPlaceEditStub*> Listed()
{
    std::vector<XInPlaceEditStub*> stubs;
    const auto& list = XInPlaceEditStubManager::GetInstance().GetStubs();
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        stubs.push_back(list.GetNext(pos));
    return stubs;
}

class InPlaceEditCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        XInPlaceEditStubManager::GetInstance().DeleteAll();
        CountedStub::live = 0;
    }
    void TearDown() override
    {
        XInPlaceEditStubManager::GetInstance().DeleteAll();
        EXPECT_EQ(CountedStub::live, 0);
    }
};

TEST_F(InPlaceEditCommandTest, CreatingANoteAddsItAtTheFrontAndUndoTakesItOut)
{
    XInPlaceEditStubManager::GetInstance().Add(new CountedStub("back"));
    auto* pNote = new CountedStub("new");
    auto command = std::make_unique<XInPlaceEditCommand>(nullptr, pNote, false, false);
    EXPECT_EQ(command->GetState(), CUndoableCommand::stateReady);

    EXPECT_EQ(command->Execute(), 0);
    ASSERT_EQ(Listed().size(), 2u);
    EXPECT_EQ(Listed().front(), pNote);
    EXPECT_FALSE(command->OwnsNew());

    EXPECT_EQ(command->Undo(), 0);
    EXPECT_EQ(Listed().size(), 1u);
    EXPECT_TRUE(command->OwnsNew());

    EXPECT_EQ(command->Execute(), 0);
    EXPECT_EQ(Listed().front(), pNote);
    EXPECT_EQ(command->Undo(), 0);
    EXPECT_EQ(CountedStub::live, 2);
    // Deleted while undone, the command frees the note it had put in place.
    command.reset();
    EXPECT_EQ(CountedStub::live, 1);
}

TEST_F(InPlaceEditCommandTest, DeletingANoteOwnsItUntilUndoPutsItBack)
{
    auto* pNote = new CountedStub("old");
    XInPlaceEditStubManager::GetInstance().Add(new CountedStub("other"));
    XInPlaceEditStubManager::GetInstance().Add(pNote);
    auto command = std::make_unique<XInPlaceEditCommand>(pNote, nullptr, false, false);
    EXPECT_EQ(command->Execute(), 0);
    EXPECT_EQ(Listed().size(), 1u);
    EXPECT_TRUE(command->OwnsOld());
    EXPECT_EQ(command->Undo(), 0);
    EXPECT_EQ(Listed().front(), pNote);
    EXPECT_FALSE(command->OwnsOld());
    EXPECT_EQ(command->Execute(), 0);
    // Done, it frees the note it took out.
    command.reset();
    EXPECT_EQ(CountedStub::live, 1);
    EXPECT_EQ(Listed().size(), 1u);
}

TEST_F(InPlaceEditCommandTest, ChangingANoteSwapsOldAndNew)
{
    auto* pOld = new CountedStub("old");
    XInPlaceEditStubManager::GetInstance().Add(pOld);
    auto* pNew = new CountedStub("new");
    XInPlaceEditCommand command(pOld, pNew, false, false);
    EXPECT_EQ(command.Execute(), 0);
    EXPECT_EQ(Listed(), (std::vector<XInPlaceEditStub*>{pNew}));
    EXPECT_EQ(command.Undo(), 0);
    EXPECT_EQ(Listed(), (std::vector<XInPlaceEditStub*>{pOld}));
    EXPECT_EQ(command.Execute(), 0);
    EXPECT_EQ(Listed(), (std::vector<XInPlaceEditStub*>{pNew}));
}

TEST_F(InPlaceEditCommandTest, RunningTwiceOrUndoingWhatIsNotDoneChangesNothing)
{
    auto* pNote = new CountedStub("new");
    XInPlaceEditCommand command(nullptr, pNote, false, false);
    EXPECT_EQ(command.Undo(), 3);
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(command.Execute(), 0);
    EXPECT_EQ(command.Execute(), 4);
    EXPECT_EQ(Listed().size(), 1u);

    auto* pMoved = new CountedStub("moved");
    XInPlaceEditStubManager::GetInstance().Add(pMoved);
    XMoveInPlaceEditCommand move(pMoved, CMatrix::Translation(5.0, 0.0));
    EXPECT_EQ(move.Undo(), 3);
    EXPECT_EQ(move.Execute(), 0);
    EXPECT_EQ(move.Execute(), 4);
    EXPECT_DOUBLE_EQ(pMoved->GetAnchor().x, 15.0);
}

TEST_F(InPlaceEditCommandTest, DetachHandsAFreshCommandTheNotesAndLeavesItselfEmpty)
{
    XInPlaceEditCommand reusable;
    EXPECT_TRUE(reusable.IsEmpty());
    auto* pOld = new CountedStub("old");
    XInPlaceEditStubManager::GetInstance().Add(pOld);
    auto* pNew = new CountedStub("new");
    reusable.SetOld(pOld);
    reusable.SetNew(pNew);
    EXPECT_FALSE(reusable.IsEmpty());
    std::unique_ptr<XAbstractInPlaceEditCommand> copy(reusable.Detach());
    EXPECT_TRUE(reusable.IsEmpty());
    EXPECT_EQ(reusable.GetOld(), nullptr);
    EXPECT_EQ(reusable.GetNew(), nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetOld(), pOld);
    EXPECT_EQ(copy->GetNew(), pNew);
    EXPECT_EQ(copy->GetState(), CUndoableCommand::stateReady);
    EXPECT_EQ(copy->Execute(), 0);
    EXPECT_EQ(Listed(), (std::vector<XInPlaceEditStub*>{pNew}));
    copy.reset();
    EXPECT_EQ(CountedStub::live, 1);
}

TEST_F(InPlaceEditCommandTest, DetachOfACommandThatOwnsANoteGivesTheOwnershipAway)
{
    // Undone, a command owns its new note; its detached copy must be the
    // only one to free it.
    auto* pNote = new CountedStub("new");
    XInPlaceEditCommand command(nullptr, pNote, false, false);
    ASSERT_EQ(command.Execute(), 0);
    ASSERT_EQ(command.Undo(), 0);
    ASSERT_TRUE(command.OwnsNew());
    std::unique_ptr<XAbstractInPlaceEditCommand> copy(command.Detach());
    EXPECT_EQ(CountedStub::live, 1);
    EXPECT_TRUE(copy->OwnsNew());
    copy.reset();
    EXPECT_EQ(CountedStub::live, 0);
}

TEST_F(InPlaceEditCommandTest, AMoveOrTurnIsTakenBackByItsInverse)
{
    auto* pNote = new CountedStub("turned", 100.0, 200.0);
    XInPlaceEditStubManager::GetInstance().Add(pNote);
    const CPoint2 anchor = pNote->GetAnchor();
    const CPoint2 corner = pNote->GetCorner();
    const CPoint2 c = pNote->GetCenter();

    CMatrix turn;
    turn.SetTransform(c.x, c.y, 0.0, 30.0, 0.0, c.x, c.y, 0.0);
    const CMatrix transform = CMatrix::Product(turn, CMatrix::Translation(-7.0, 3.0));
    XMoveInPlaceEditCommand command(pNote, transform);
    EXPECT_EQ(command.GetDisplayName(), "Note Move");
    EXPECT_EQ(command.Execute(), 0);
    EXPECT_NEAR(pNote->GetAngle(), 30.0, 1e-9);
    EXPECT_NEAR(pNote->GetCenter().x, c.x - 7.0, 1e-9);
    EXPECT_NEAR(pNote->GetCenter().y, c.y + 3.0, 1e-9);
    EXPECT_EQ(command.Undo(), 0);
    EXPECT_NEAR(pNote->GetAngle(), 0.0, 1e-9);
    EXPECT_NEAR(pNote->GetAnchor().x, anchor.x, 1e-9);
    EXPECT_NEAR(pNote->GetAnchor().y, anchor.y, 1e-9);
    EXPECT_NEAR(pNote->GetCorner().x, corner.x, 1e-9);
    EXPECT_NEAR(pNote->GetCorner().y, corner.y, 1e-9);
    EXPECT_EQ(Listed(), (std::vector<XInPlaceEditStub*>{pNote}));
}

TEST_F(InPlaceEditCommandTest, ATransformThatCannotBeUndoneNeverRuns)
{
    auto* pNote = new CountedStub("flat");
    XInPlaceEditStubManager::GetInstance().Add(pNote);
    const CMatrix flat = CMatrix::Scaling(0.0, 1.0);
    XMoveInPlaceEditCommand command(pNote, flat);
    EXPECT_EQ(command.GetState(), CUndoableCommand::stateNotPrepared);
    EXPECT_EQ(command.Execute(), 2);
    EXPECT_DOUBLE_EQ(pNote->GetAnchor().x, 10.0);
}

TEST_F(InPlaceEditCommandTest, TheUndoMenuTextsNameTheNoteCommands)
{
    CUndoStack stack(20);
    auto* pNote = new CountedStub("n");
    auto* pCreate = new XInPlaceEditCommand(nullptr, pNote, false, false);
    ASSERT_EQ(pCreate->Execute(), 0);
    stack.Push(pCreate);
    EXPECT_EQ(stack.GetUndoText(), "Undo Note Action");
    auto* pMove = new XMoveInPlaceEditCommand(pNote, CMatrix::Translation(1.0, 0.0));
    ASSERT_EQ(pMove->Execute(), 0);
    stack.Push(pMove);
    EXPECT_EQ(stack.GetUndoText(), "Undo Note Move");
    stack.Undo();
    EXPECT_EQ(stack.GetRedoText(), "Redo Note Move");
    EXPECT_EQ(stack.GetUndoText(), "Undo Note Action");
}

// Through the document, as the controller runs them.
TEST_F(InPlaceEditCommandTest, TwentyFiveEditsKeepTheLastTwentyUndoable)
{
    CKstDoc doc;
    std::vector<XInPlaceEditStub*> notes;
    for (int i = 0; i < 25; ++i)
    {
        auto* pNote = new CountedStub("n", 10.0 * i, 40.0);
        notes.push_back(pNote);
        ASSERT_EQ(doc.Execute(new XInPlaceEditCommand(nullptr, pNote, false, false)), 0);
    }
    EXPECT_EQ(Listed().size(), 25u);
    EXPECT_TRUE(doc.IsModified());
    int undone = 0;
    while (doc.CanUndo())
    {
        doc.Undo();
        ++undone;
    }
    EXPECT_EQ(undone, 20);
    // The five oldest stay: their commands left the history.
    EXPECT_EQ(Listed().size(), 5u);
    EXPECT_EQ(CountedStub::live, 25);
    // A new edit drops the twenty undone ones, and with them their notes.
    ASSERT_EQ(doc.Execute(new XInPlaceEditCommand(nullptr, new CountedStub("last"), false, false)),
              0);
    EXPECT_EQ(CountedStub::live, 6);
    doc.ClearUndo();
    EXPECT_EQ(CountedStub::live, 6);
}

TEST_F(InPlaceEditCommandTest, ANoteCreatedAndUndoneIsFreedExactlyOnce)
{
    {
        CKstDoc doc;
        ASSERT_EQ(doc.Execute(new XInPlaceEditCommand(nullptr, new CountedStub("n"), false, false)),
                  0);
        doc.Undo();
        EXPECT_TRUE(Listed().empty());
        EXPECT_EQ(CountedStub::live, 1);
        EXPECT_FALSE(doc.IsModified());
    }
    // The document went with its history, and the undone note with it.
    EXPECT_EQ(CountedStub::live, 0);
}

TEST_F(InPlaceEditCommandTest, APaneEditStaysUnsavedWhenAnInPlaceEditIsUndone)
{
    CKstDoc doc;
    doc.SetAnnotationChanged();
    ASSERT_EQ(doc.Execute(new XInPlaceEditCommand(nullptr, new CountedStub("n"), false, false)), 0);
    doc.Undo();
    EXPECT_TRUE(doc.IsModified());
    // Without a pane edit the undo brings the document back to the file.
    doc.UpdateChangeCount(CKstDoc::changeReset);
    ASSERT_EQ(doc.Redo(), 0);
    EXPECT_TRUE(doc.IsModified());
    doc.Undo();
    EXPECT_FALSE(doc.IsModified());
}

// A command that fails when it runs again.
class CFailingRedo : public CUndoableCommand
{
public:
    CFailingRedo() : CUndoableCommand(0) { Prepare(); }
    int Execute() override
    {
        if (m_nRuns++ > 0)
            return 5;
        return CUndoableCommand::Execute();
    }
    int Undo() override { return CUndoableCommand::Undo(); }

private:
    int m_nRuns = 0;
};

TEST_F(InPlaceEditCommandTest, ARedoThatFailsIsNotCountedAsDone)
{
    CKstDoc doc;
    ASSERT_EQ(doc.Execute(new CFailingRedo), 0);
    doc.Undo();
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.Redo(), 5);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_TRUE(doc.CanRedo());
}

} // namespace
