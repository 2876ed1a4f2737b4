// The undo stack of a document: bounded depth, redo history dropped by a new
// command, the texts of the Undo and Redo menu items, and the commands' own
// states.
#include "app/UndoStack.h"

#include "resources/resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// What the test commands did, in order.
using Journal = std::vector<std::string>;

// A command that records each call; its runs after the first return
// m_nResult.
class CTestCommand : public CUndoableCommand
{
public:
    // The base constructor is given only the name ID, so a command built with the default 0 has no
    // name of its own in the menu texts.
    CTestCommand(Journal& journal, std::string tag, UINT nNameID = 0)
        : CUndoableCommand(nNameID), m_journal(journal), m_tag(std::move(tag))
    {
        Prepare();
    }
    ~CTestCommand() override { m_journal.push_back("delete " + m_tag); }

    int Execute() override
    {
        (void)CUndoableCommand::Execute();
        // Written after the base class has run, whose result is dropped: what the caller sees is
        // m_nResult alone, so a test can make a run fail at will.
        m_journal.push_back("execute " + m_tag);
        return m_nResult;
    }
    int Undo() override
    {
        // Written before the base class undoes, and the base class's result is passed on
        // unchanged, unlike in Execute.
        m_journal.push_back("undo " + m_tag);
        return CUndoableCommand::Undo();
    }

    int m_nResult = 0;

private:
    // A reference, and the destructor still writes to it, so the journal must outlive each
    // command. The fixture holds it as a member while stacks and commands are locals of the test
    // bodies, which go first.
    Journal& m_journal;
    std::string m_tag;
};

// A command run the way the document runs one, then handed to the stack.
CTestCommand* RunAndPush(CUndoStack& stack, Journal& journal, std::string tag, UINT nNameID = 0)
{
    // Push hands the command over: the stack deletes it when it is dropped, cleared or destroyed.
    // The returned pointer may be used only as long as the stack still holds the command.
    auto* command = new CTestCommand(journal, std::move(tag), nNameID);
    // m_nResult is still 0 here, so the first run succeeds; a test that wants a failure sets it on
    // the returned command afterwards.
    EXPECT_EQ(command->Execute(), 0);
    stack.Push(command);
    return command;
}

class UndoStackTest : public ::testing::Test
{
protected:
    // The events from position `from` on.
    Journal Since(size_t from) const { return Journal(journal.begin() + from, journal.end()); }

    Journal journal;
};

TEST_F(UndoStackTest, EmptyStackHasNothingToUndoOrRedo)
{
    CUndoStack stack(20);
    EXPECT_FALSE(stack.CanUndo());
    EXPECT_FALSE(stack.CanRedo());
    EXPECT_EQ(stack.GetUndoText(), "Nothing to Undo");
    EXPECT_EQ(stack.GetRedoText(), "Nothing to Redo");

    stack.Undo();
    // Redo returns 0 both for a successful run and when there is nothing to run, so only the
    // journal tells the two apart.
    EXPECT_EQ(stack.Redo(), 0);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(stack.GetUndoText(), "Nothing to Undo");
}

TEST_F(UndoStackTest, CommandWithoutNameIsCalledAction)
{
    CUndoStack stack(20);
    RunAndPush(stack, journal, "A");
    EXPECT_EQ(stack.GetUndoText(), "Undo Action");
    EXPECT_EQ(stack.GetRedoText(), "Nothing to Redo");
}

TEST_F(UndoStackTest, FullStackDropsTheOldestCommand)
{
    CUndoStack stack(20);
    // Twenty-one commands, 0 to 20, for a depth of 20: the last push is the one that drops command
    // 0.
    for (int i = 0; i <= 20; ++i)
        RunAndPush(stack, journal, std::to_string(i));
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "delete 0"), 1);
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [](const std::string& e) { return e.starts_with("delete"); }),
              1);

    // Twenty undos, newest first, down to command 1; then nothing is left.
    const size_t before = journal.size();
    for (int i = 20; i >= 1; --i)
    {
        ASSERT_TRUE(stack.CanUndo()) << i;
        stack.Undo();
        EXPECT_EQ(journal.back(), "undo " + std::to_string(i));
    }
    EXPECT_FALSE(stack.CanUndo());
    stack.Undo();
    // The journal held 22 entries before (21 runs and one deletion) and holds 42 now, so the
    // twenty-first Undo wrote nothing.
    EXPECT_EQ(journal.size(), before + 20);
}

TEST_F(UndoStackTest, NewCommandDiscardsTheUndoneOnes)
{
    CUndoStack stack(20);
    // Only A has a name, so the menu texts below show whether A or one of the unnamed commands is
    // next.
    RunAndPush(stack, journal, "A", IDS_PRODUCT_ORDER);
    RunAndPush(stack, journal, "B");
    RunAndPush(stack, journal, "C");
    stack.Undo();
    stack.Undo();
    // C and then B are undone, which makes B the next to redo while A is still the one to undo.
    EXPECT_EQ(stack.GetRedoText(), "Redo Action");

    const size_t before = journal.size();
    RunAndPush(stack, journal, "D");
    Journal pushed = Since(before);
    // D ran before it was pushed, so its run comes first. The push then deletes the undone
    // commands, newest first.
    EXPECT_EQ(pushed, (Journal{"execute D", "delete C", "delete B"}));
    EXPECT_FALSE(stack.CanRedo());
    EXPECT_EQ(stack.GetRedoText(), "Nothing to Redo");
    EXPECT_EQ(stack.GetUndoText(), "Undo Action");

    // The list is A, D.
    stack.Undo();
    EXPECT_EQ(stack.GetUndoText(), "Undo Product Order");
    stack.Undo();
    EXPECT_FALSE(stack.CanUndo());
    // Skips the three entries checked above, which leaves just the two undos.
    EXPECT_EQ(Since(before + 3), (Journal{"undo D", "undo A"}));
}

TEST_F(UndoStackTest, UndoingEverythingOffersToRedoTheOldest)
{
    CUndoStack stack(20);
    RunAndPush(stack, journal, "A", IDS_PRODUCT_ORDER);
    RunAndPush(stack, journal, "B");
    stack.Undo();
    EXPECT_EQ(stack.GetUndoText(), "Undo Product Order");
    // One command can be named in each text at the same time: A is next to undo and B next to
    // redo.
    EXPECT_EQ(stack.GetRedoText(), "Redo Action");
    stack.Undo();
    EXPECT_EQ(stack.GetUndoText(), "Nothing to Undo");
    EXPECT_EQ(stack.GetRedoText(), "Redo Product Order");
}

TEST_F(UndoStackTest, RedoRunsTheOldestUndoneAndReturnsItsResult)
{
    CUndoStack stack(20);
    CTestCommand* a = RunAndPush(stack, journal, "A");
    RunAndPush(stack, journal, "B");
    stack.Undo();
    stack.Undo();
    // Set only after both commands have run and been undone, so the failure hits the redo and not
    // the first run.
    a->m_nResult = 3;

    const size_t before = journal.size();
    // A failed redo did not happen: A stays the next to redo, and nothing is
    // offered for undoing.
    EXPECT_EQ(stack.Redo(), 3);
    // The failing command is still called; it is its nonzero result that keeps the stack's
    // position where it was.
    EXPECT_EQ(Since(before), (Journal{"execute A"}));
    EXPECT_FALSE(stack.CanUndo());
    EXPECT_TRUE(stack.CanRedo());
    EXPECT_EQ(stack.GetUndoText(), "Nothing to Undo");
    EXPECT_EQ(stack.GetRedoText(), "Redo Action");
    a->m_nResult = 0;
    EXPECT_EQ(stack.Redo(), 0);
    EXPECT_EQ(journal.back(), "execute A");
    EXPECT_TRUE(stack.CanUndo());
    EXPECT_EQ(stack.Redo(), 0);
    EXPECT_EQ(journal.back(), "execute B");
    EXPECT_FALSE(stack.CanRedo());
    // Nothing is left to redo: the result is 0 again, and the journal still ends with the earlier
    // run of B.
    EXPECT_EQ(stack.Redo(), 0);
    EXPECT_EQ(journal.back(), "execute B");
}

TEST_F(UndoStackTest, ClearAndDestructionDeleteEveryCommand)
{
    {
        CUndoStack stack(20);
        RunAndPush(stack, journal, "A");
        RunAndPush(stack, journal, "B");
        // Leaves one command done and one undone, so that Clear has to delete from both sides of
        // the current position.
        stack.Undo();
        stack.Clear();
        EXPECT_FALSE(stack.CanUndo());
        EXPECT_FALSE(stack.CanRedo());
        EXPECT_EQ(stack.GetUndoText(), "Nothing to Undo");
        EXPECT_EQ(stack.GetRedoText(), "Nothing to Redo");
        EXPECT_EQ(Since(journal.size() - 2), (Journal{"delete B", "delete A"}));

        // The stack takes commands again after Clear. This one is left for the stack's destructor,
        // which runs at the closing brace.
        RunAndPush(stack, journal, "C");
    }
    EXPECT_EQ(journal.back(), "delete C");
}

TEST_F(UndoStackTest, CommandStatesFollowPrepareExecuteAndUndo)
{
    // Prepare is the derived command's last step, so a base built alone is
    // still unprepared.
    struct CBareCommand : CUndoableCommand
    {
        CBareCommand() : CUndoableCommand(0) {}
    } bare;
    EXPECT_EQ(bare.GetState(), CUndoableCommand::stateNotPrepared);
    EXPECT_FALSE(bare.IsPrepared());

    bare.Prepare();
    EXPECT_EQ(bare.GetState(), CUndoableCommand::stateReady);
    EXPECT_TRUE(bare.IsPrepared());
    // Execute takes the state from ready to done, and Undo takes it back to ready rather than to
    // unprepared, so the command can run again.
    EXPECT_EQ(bare.Execute(), 0);
    EXPECT_EQ(bare.GetState(), CUndoableCommand::stateDone);
    EXPECT_EQ(bare.Undo(), 0);
    EXPECT_EQ(bare.GetState(), CUndoableCommand::stateReady);
    EXPECT_TRUE(bare.IsKindOf(RUNTIME_CLASS(CCommand)));
}

TEST_F(UndoStackTest, BaseCommandTakesNoArguments)
{
    // A local that is never pushed, because a stack would delete it. Its own deletion entry is
    // written only after the last check.
    CTestCommand command(journal, "A");
    EXPECT_TRUE(command.IsAvailable());
    EXPECT_EQ(command.ExecuteWithArguments("", "Shown"), 0);
    EXPECT_EQ(journal.back(), "execute A");
    // Arguments that are not empty give 6 without a call of Execute, so the journal keeps its
    // single entry from the call before.
    EXPECT_EQ(command.ExecuteWithArguments("width=3", "Shown"), 6);
    EXPECT_EQ(journal.size(), 1u);
}

} // namespace
