// Events: manual and automatic reset, the initial state, waiting with a
// bound, across threads, and the lock that holds one.
#include "framework/Event.h"

#include <gtest/gtest.h>

#include <thread>

TEST(EventTest, ResetsAsItsKindSays)
{
    struct Case
    {
        const char* name;
        BOOL bInitiallyOwn;
        BOOL bManualReset;
        // Lock(0) three times: after construction, after SetEvent, again.
        bool afterConstruction;
        bool afterSet;
        bool again;
    };
    const Case cases[] = {
        {"auto, not signalled", FALSE, FALSE, false, true, false},
        {"auto, signalled", TRUE, FALSE, true, true, false},
        {"manual, not signalled", FALSE, TRUE, false, true, true},
        {"manual, signalled", TRUE, TRUE, true, true, true},
    };
    for (const Case& c : cases)
    {
        CEvent event(c.bInitiallyOwn, c.bManualReset);
        ASSERT_NE(event.m_hObject, nullptr) << c.name;
        EXPECT_EQ(event.Lock(0) != FALSE, c.afterConstruction) << c.name;
        EXPECT_TRUE(event.SetEvent()) << c.name;
        EXPECT_EQ(event.Lock(0) != FALSE, c.afterSet) << c.name;
        EXPECT_EQ(event.Lock(0) != FALSE, c.again) << c.name;
        EXPECT_TRUE(event.ResetEvent()) << c.name;
        EXPECT_FALSE(event.Lock(0)) << c.name;
    }
}

TEST(EventTest, AWaiterIsReleasedByAnotherThread)
{
    CEvent ready(FALSE, FALSE);
    CEvent go(FALSE, FALSE);
    std::thread other(
        [&]
        {
            ready.SetEvent();
            (void)go.Lock();
        });
    EXPECT_TRUE(ready.Lock());
    go.SetEvent();
    other.join();
}

TEST(EventTest, ASingleLockHoldsTheObjectForItsScope)
{
    CEvent event(TRUE, FALSE);
    {
        CSingleLock lock(&event, TRUE);
        EXPECT_TRUE(lock.IsLocked());
        EXPECT_TRUE(lock.Unlock());
        EXPECT_FALSE(lock.IsLocked());
        // The auto-reset event was taken by the first lock.
        EXPECT_FALSE(lock.Lock(0));
    }
    CSingleLock none(nullptr);
    EXPECT_FALSE(none.Lock(0));
}
