/*
 * Checks the linked lists: edits at the ends and in the middle, walks that remove elements,
 * searches, calls on missing elements, and lists of strings and of pointers. The edit cases form a
 * table that runs against the same starting list, and two helpers read each result forwards and
 * backwards, so a link broken in one direction shows up even when the other is right. Positions
 * are the common thread: a walk passes one by reference, and null marks its end.
 */
#include "framework/List.h"
#include "framework/TypedPtr.h"
#include "tests/framework/CollectionTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

using IntList = CList<int, int>;

// GetNext returns the element at pos and moves pos on, to null after the tail, so the loop header
// needs no step of its own.
std::vector<int> Forward(const IntList& l)
{
    std::vector<int> v;
    for (POSITION pos = l.GetHeadPosition(); pos != nullptr;)
        v.push_back(l.GetNext(pos));
    return v;
}

std::vector<int> Backward(const IntList& l)
{
    std::vector<int> v;
    for (POSITION pos = l.GetTailPosition(); pos != nullptr;)
        v.push_back(l.GetPrev(pos));
    return v;
}

// The list is emptied first, so its content afterwards is exactly the given values in their order.
void Fill(IntList& l, const std::vector<int>& values)
{
    l.RemoveAll();
    for (int v : values)
        l.AddTail(v);
}

struct EditCase
{
    // Printed when a check fails, since all cases share the same expectations.
    const char* name;
    std::function<void(IntList&)> edit;
    std::vector<int> expected;
};

TEST(ListTest, EditsKeepBothDirectionsLinked)
{
    // Each edit starts from 1, 2, 3, and 9 is not among them, so its place in the result shows
    // where it went. A list added to itself has to take just the elements present at the start: a
    // walk that also met the new ones would not end.
    const EditCase cases[] = {
        {"add head", [](IntList& l) { l.AddHead(9); }, {9, 1, 2, 3}},
        {"add tail", [](IntList& l) { l.AddTail(9); }, {1, 2, 3, 9}},
        {"insert before head",
         [](IntList& l) { l.InsertBefore(l.GetHeadPosition(), 9); },
         {9, 1, 2, 3}},
        {"insert after tail",
         [](IntList& l) { l.InsertAfter(l.GetTailPosition(), 9); },
         {1, 2, 3, 9}},
        {"insert before middle",
         [](IntList& l) { l.InsertBefore(l.FindIndex(1), 9); },
         {1, 9, 2, 3}},
        {"insert after middle", [](IntList& l) { l.InsertAfter(l.FindIndex(1), 9); }, {1, 2, 9, 3}},
        {"insert before null is at head",
         [](IntList& l) { l.InsertBefore(nullptr, 9); },
         {9, 1, 2, 3}},
        {"insert after null is at tail",
         [](IntList& l) { l.InsertAfter(nullptr, 9); },
         {1, 2, 3, 9}},
        {"remove head", [](IntList& l) { EXPECT_EQ(l.RemoveHead(), 1); }, {2, 3}},
        {"remove tail", [](IntList& l) { EXPECT_EQ(l.RemoveTail(), 3); }, {1, 2}},
        {"remove middle", [](IntList& l) { l.RemoveAt(l.Find(2)); }, {1, 3}},
        {"remove only remaining",
         [](IntList& l)
         {
             l.RemoveHead();
             l.RemoveTail();
             // Only 2 is left here, head and tail at once, so removing it has to clear both ends.
             l.RemoveAt(l.GetHeadPosition());
         },
         {}},
        {"set at", [](IntList& l) { l.SetAt(l.GetTailPosition(), 9); }, {1, 2, 9}},
        {"add list at head",
         [](IntList& l)
         {
             IntList other;
             Fill(other, {7, 8});
             // The other list goes in as a block and keeps its order. Adding 7 and then 8 at the
             // head one by one would give 8, 7.
             l.AddHead(&other);
         },
         {7, 8, 1, 2, 3}},
        {"add itself at tail", [](IntList& l) { l.AddTail(&l); }, {1, 2, 3, 1, 2, 3}},
        {"add itself at head", [](IntList& l) { l.AddHead(&l); }, {1, 2, 3, 1, 2, 3}},
    };
    for (const EditCase& c : cases)
    {
        IntList l;
        Fill(l, {1, 2, 3});
        c.edit(l);
        EXPECT_EQ(Forward(l), c.expected) << c.name;
        std::vector<int> reversed(c.expected.rbegin(), c.expected.rend());
        EXPECT_EQ(Backward(l), reversed) << c.name;
        EXPECT_EQ(l.GetCount(), static_cast<INT_PTR>(c.expected.size())) << c.name;
        EXPECT_EQ(l.IsEmpty(), c.expected.empty()) << c.name;
    }
}

TEST(ListTest, RemovingTheElementJustPassedKeepsTheWalkGoing)
{
    IntList l;
    Fill(l, {1, 2, 3, 4, 5, 6});
    for (POSITION pos = l.GetHeadPosition(); pos != nullptr;)
    {
        // GetNext moves pos to the following element before the removal, so the position that
        // becomes invalid is not the one the walk goes on from.
        const POSITION current = pos;
        if (l.GetNext(pos) % 2 == 0)
            l.RemoveAt(current);
    }
    EXPECT_EQ(Forward(l), (std::vector<int>{1, 3, 5}));

    for (POSITION pos = l.GetTailPosition(); pos != nullptr;)
    {
        const POSITION current = pos;
        // Of the remaining 1, 3, 5, the walk from the tail removes 5, keeps 3 and removes 1.
        if (l.GetPrev(pos) != 3)
            l.RemoveAt(current);
    }
    EXPECT_EQ(Forward(l), std::vector<int>{3});
}

TEST(ListTest, FindSearchesFromAPosition)
{
    IntList l;
    Fill(l, {5, 7, 5, 8});
    const POSITION first = l.Find(5);
    ASSERT_EQ(first, l.GetHeadPosition());
    // The search begins after the given position. From index 0 it finds the 5 at index 2; if it
    // began at the position itself, it would return first again.
    const POSITION second = l.Find(5, first);
    EXPECT_EQ(second, l.FindIndex(2));
    EXPECT_EQ(l.Find(5, second), nullptr);
    EXPECT_EQ(l.Find(6), nullptr);
    EXPECT_EQ(l.FindIndex(3), l.GetTailPosition());
    // Four elements have the indexes 0 to 3, so 4 is the first one past the end.
    EXPECT_EQ(l.FindIndex(4), nullptr);
    EXPECT_EQ(l.FindIndex(-1), nullptr);
}

TEST(ListTest, MissingElementsThrow)
{
    IntList empty;
    // GetTail is called through std::as_const so that the const access is covered as well.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"GetHead", [&] { (void)empty.GetHead(); }},
        {"GetTail", [&] { (void)std::as_const(empty).GetTail(); }},
        {"RemoveHead", [&] { empty.RemoveHead(); }},
        {"RemoveTail", [&] { empty.RemoveTail(); }},
        {"GetNext null",
         [&]
         {
             // GetNext takes the position by reference, so the null has to come from a variable.
             POSITION pos = nullptr;
             (void)empty.GetNext(pos);
         }},
        {"GetPrev null",
         [&]
         {
             POSITION pos = nullptr;
             (void)empty.GetPrev(pos);
         }},
        {"GetAt null", [&] { (void)empty.GetAt(nullptr); }},
        {"SetAt null", [&] { empty.SetAt(nullptr, 1); }},
        {"RemoveAt null", [&] { empty.RemoveAt(nullptr); }},
        {"AddTail null list", [&] { empty.AddTail(static_cast<IntList*>(nullptr)); }},
    };
    for (const auto& [name, action] : cases)
        EXPECT_TRUE(ThrowsInvalidArg(action)) << name;
    // The failed calls must not have left anything behind in the list.
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(ListTest, StringListHoldsCopies)
{
    CStringList l;
    CString text("first");
    l.AddTail(text);
    l.AddTail("second");
    l.AddHead(CString("zero"));
    // Changing the source after it was added shows whether the list shares it: "first" has to stay
    // and "changed" must not be found.
    text = "changed";
    EXPECT_STREQ(l.GetHead(), "zero");
    EXPECT_STREQ(l.GetAt(l.FindIndex(1)), "first");
    EXPECT_NE(l.Find("second"), nullptr);
    EXPECT_EQ(l.Find("changed"), nullptr);
    EXPECT_EQ(l.RemoveTail(), CString("second"));
}

TEST(ListTest, PointerListsDoNotOwnTheirElements)
{
    // The probes live on the stack and outlast the lists of the inner scope, so a list that
    // deleted its elements would be caught by this count.
    int destroyed = 0;
    Probe a(destroyed, 1);
    Probe b(destroyed, 2);
    {
        CTypedPtrList<CObList, Probe*> l;
        l.AddTail(&a);
        l.AddTail(&b);
        std::vector<int> ids;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;)
            ids.push_back(l.GetNext(pos)->id);
        EXPECT_EQ(ids, (std::vector<int>{1, 2}));
        EXPECT_EQ(l.GetTail(), &b);
        EXPECT_EQ(l.Find(&b), l.GetTailPosition());
        // The same pointer may stand in the list twice: from here on it holds b and b.
        l.SetAt(l.GetHeadPosition(), &b);
        EXPECT_EQ(l.RemoveHead(), &b);

        CObList untyped;
        untyped.AddTail(&a);
        untyped.RemoveAll();
        CPtrList raw;
        raw.AddHead(&a);
        EXPECT_EQ(raw.GetHead(), &a);
    }
    EXPECT_EQ(destroyed, 0);
}

} // namespace
