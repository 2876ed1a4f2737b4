#include "framework/DeepDelList.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Counts its own destructions, so a test sees what the list deleted.
struct Tracked
{
    Tracked(int& deletedCount, int valueIn) : deleted(deletedCount), value(valueIn) {}
    ~Tracked() { ++deleted; }
    int& deleted;
    int value;
};

} // namespace

TEST(DeepDelList, DeletesItsElementsWhenEmptiedAndWhenDestroyed)
{
    int deleted = 0;
    {
        CDeepDelList<Tracked*> list;
        for (int i = 0; i < 3; ++i)
            list.AddTail(new Tracked(deleted, i));
        list.RemoveAll();
        EXPECT_TRUE(list.IsEmpty());
        EXPECT_EQ(deleted, 3);

        list.AddTailOwned(std::make_unique<Tracked>(deleted, 3));
        list.AddHead(new Tracked(deleted, 4));
        EXPECT_EQ(deleted, 3);
    }
    EXPECT_EQ(deleted, 5);
}

TEST(DeepDelList, RemovingOneElementHandsItToTheCaller)
{
    int deleted = 0;
    CDeepDelList<Tracked*> list;
    list.AddTail(new Tracked(deleted, 1));
    list.AddTail(new Tracked(deleted, 2));

    const std::unique_ptr<Tracked> tail(list.RemoveTail());
    EXPECT_EQ(tail->value, 2);
    EXPECT_EQ(deleted, 0);
    list.RemoveAll();
    EXPECT_EQ(deleted, 1);
}

TEST(DeepDelList, PolicyNamesWhatIsDeleted)
{
    struct Case
    {
        const char* name;
        bool deleting;
        bool skipOdd;
        int expectedDeleted;
    };
    const Case cases[] = {
        {"every element", true, false, 4},
        {"target null for odd values", true, true, 2},
        {"deletion switched off", false, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int deleted = 0;
        Tracked* elements[4] = {};
        {
            CDeepDelList<Tracked*> list(
                [&](Tracked* element)
                { return c.skipOdd && element->value % 2 != 0 ? nullptr : element; },
                [&] { return c.deleting; });
            for (int i = 0; i < 4; ++i)
                list.AddTail(elements[i] = new Tracked(deleted, i));
        }
        EXPECT_EQ(deleted, c.expectedDeleted);
        // What the list left alone is still the caller's.
        for (int i = 0; i < 4; ++i)
        {
            if (!c.deleting || (c.skipOdd && i % 2 != 0))
                delete elements[i];
        }
    }
}
