/*
 * Checks that a Singleton makes one object however many threads ask first, and that objects not
 * kept alive are destroyed at process exit, newest first. Constructors count their calls and
 * sleep, so that the threads overlap while the object is being made. The exit order is read from
 * what the destructors print in a separate process.
 */
#include "framework/Singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{

std::atomic<int> g_locked_made{0};
std::atomic<int> g_unlocked_made{0};

class LockedThing : public Singleton<LockedThing, 0, 1>
{
    // The constructor is private, so the base needs friendship to make the object.
    friend class Singleton<LockedThing, 0, 1>;
    LockedThing()
    {
        ++g_locked_made;
        ::Sleep(50); // widen the window in which others ask for it
    }

public:
    // The creation lock is the object's own to use.
    bool TakeLock()
    {
        kst::CriticalSectionLock lock(InstanceLock());
        return true;
    }
};

class UnlockedThing : public Singleton<UnlockedThing, 0, 0>
{
    friend class Singleton<UnlockedThing, 0, 0>;
    UnlockedThing()
    {
        ++g_unlocked_made;
        ::Sleep(50);
    }
};

template <typename T>
std::vector<T*> AskFromThreads(int count)
{
    // Sized before the threads start, so each writes only its own slot and no lock is needed.
    std::vector<T*> seen(count);
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back([&seen, i] { seen[i] = &T::GetInstance(); });
    // All threads must finish before the vector they write to is returned.
    for (std::thread& thread : threads)
        thread.join();
    return seen;
}

TEST(SingletonTest, ConcurrentFirstUseMakesOneInstance)
{
    const std::vector<LockedThing*> locked = AskFromThreads<LockedThing>(8);
    const std::vector<UnlockedThing*> unlocked = AskFromThreads<UnlockedThing>(8);

    EXPECT_EQ(g_locked_made, 1);
    EXPECT_EQ(g_unlocked_made, 1);
    for (LockedThing* p : locked)
        EXPECT_EQ(p, &LockedThing::GetInstance());
    for (UnlockedThing* p : unlocked)
        EXPECT_EQ(p, &UnlockedThing::GetInstance());
    EXPECT_TRUE(LockedThing::GetInstance().TakeLock());
}

// Each reports its destruction on standard error.
template <char Name, int KeepAlive>
class Noisy : public Singleton<Noisy<Name, KeepAlive>, KeepAlive, 0>
{
    friend class Singleton<Noisy<Name, KeepAlive>, KeepAlive, 0>;
    Noisy() = default;

public:
    ~Noisy() override { std::fprintf(stderr, "~%c ", Name); }
};

// Makes three singletons, the middle one kept alive, and ends the process.
void MakeThreeAndExit()
{
    (void)Noisy<'A', 0>::GetInstance();
    (void)Noisy<'K', 1>::GetInstance();
    (void)Noisy<'B', 0>::GetInstance();
    // Runs the exit-time destruction that the test observes.
    std::exit(0);
}

TEST(SingletonDeathTest, DestroyedAtExitInReverseOrderOfCreation)
{
    // K was made between A and B but is kept alive, so it prints nothing; the anchors make any
    // extra output fail.
    EXPECT_EXIT(MakeThreeAndExit(), testing::ExitedWithCode(0), "^~B ~A $");
}

} // namespace
