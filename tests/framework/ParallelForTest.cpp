#include "framework/ParallelFor.h"

#include "framework/Exception.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace
{

struct VisitCase
{
    const char* name;
    std::ptrdiff_t begin;
    std::ptrdiff_t end;
    bool enabled;
};

class ParallelForVisitTest : public ::testing::TestWithParam<VisitCase>
{
};

TEST_P(ParallelForVisitTest, VisitsEveryIndexOnce)
{
    const VisitCase& c = GetParam();
    const std::ptrdiff_t count = std::max<std::ptrdiff_t>(0, c.end - c.begin);
    std::vector<std::atomic<int>> visits(static_cast<std::size_t>(count));
    kst::ParallelFor(
        c.begin, c.end, [&] { return c.enabled; },
        [&](std::ptrdiff_t i)
        {
            ASSERT_GE(i, c.begin);
            ASSERT_LT(i, c.end);
            visits[static_cast<std::size_t>(i - c.begin)].fetch_add(1);
        });
    for (std::ptrdiff_t i = 0; i < count; ++i)
        EXPECT_EQ(visits[static_cast<std::size_t>(i)].load(), 1) << "index " << c.begin + i;
}

INSTANTIATE_TEST_SUITE_P(Ranges, ParallelForVisitTest,
                         ::testing::Values(VisitCase{"Empty", 5, 5, true},
                                           VisitCase{"Reversed", 9, 3, true},
                                           VisitCase{"One", 0, 1, true},
                                           VisitCase{"SmallOn", -7, 100, true},
                                           VisitCase{"LargeOn", 3, 300'003, true},
                                           VisitCase{"LargeOff", 3, 300'003, false}),
                         [](const auto& info) { return std::string(info.param.name); });

std::set<std::thread::id> ThreadsUsed(bool enabled, std::ptrdiff_t count = 1'000'000)
{
    std::mutex mutex;
    std::set<std::thread::id> threads;
    kst::ParallelForChunks(
        0, count, [enabled] { return enabled; },
        [&](std::ptrdiff_t, std::ptrdiff_t)
        {
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        });
    return threads;
}

TEST(ParallelForTest, SwitchedOffRunsOnTheCallingThreadAlone)
{
    const std::set<std::thread::id> threads = ThreadsUsed(false);
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_EQ(*threads.begin(), std::this_thread::get_id());
}

TEST(ParallelForTest, SwitchedOnSharesALargeRangeBetweenThreads)
{
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one processor: the loop stays serial";
    EXPECT_GT(ThreadsUsed(true).size(), 1u);
}

TEST(ParallelForTest, SwitchedOnASmallRangeStaysOnTheCallingThreadInOneChunk)
{
    // A plan draws many short runs of points a frame: each must cost no
    // more than the loop itself.
    int chunks = 0;
    bool asked = false;
    kst::ParallelForChunks(
        0, 2000,
        [&]
        {
            asked = true;
            return true;
        },
        [&](std::ptrdiff_t begin, std::ptrdiff_t end)
        {
            ++chunks;
            EXPECT_EQ(begin, 0);
            EXPECT_EQ(end, 2000);
        });
    EXPECT_EQ(chunks, 1);
    EXPECT_FALSE(asked);
    const std::set<std::thread::id> threads = ThreadsUsed(true, 2000);
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_EQ(*threads.begin(), std::this_thread::get_id());
}

TEST(ParallelForTest, AFrameworkExceptionOfAChunkReachesTheCaller)
{
    bool caught = false;
    try
    {
        kst::ParallelFor(
            0, 100'000, [] { return true; },
            [](std::ptrdiff_t i)
            {
                if (i % 20'000 == 7)
                    AfxThrowInvalidArgException();
            });
    }
    catch (CInvalidArgException* e)
    {
        caught = true;
        e->Delete();
    }
    EXPECT_TRUE(caught);
}

} // namespace
