// The stopwatch on a clock whose every reading the test chooses: no test here
// measures real time.
#include "foundation/Stopwatch.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{

// Hands out the scripted counter values and millisecond times in order; a
// reading beyond the script throws, so a stopwatch reading the wrong counter
// or reading too often fails.
class CScriptedClock final : public IClock
{
public:
    CScriptedClock(bool hasCounter, LONGLONG frequency, std::vector<LONGLONG> counts,
                   std::vector<DWORD> times)
        : m_hasCounter(hasCounter), m_frequency(frequency), m_counts(std::move(counts)),
          m_times(std::move(times))
    {
    }

    // The frequency is written even when the result is false. The two are scripted separately so
    // that a counter which exists but reports frequency 0 can be tested.
    bool GetPerformanceFrequency(LONGLONG& ticksPerSecond) const override
    {
        ++m_frequencyQueries;
        ticksPerSecond = m_frequency;
        return m_hasCounter;
    }
    // The checked at() is what throws when the script has run out. The positions are mutable
    // because the clock interface is const.
    LONGLONG GetPerformanceCount() const override { return m_counts.at(m_nextCount++); }
    DWORD GetTimeMs() const override { return m_times.at(m_nextTime++); }

    // Finds the opposite mistake to the exception: a stopwatch that took fewer readings than
    // scripted.
    [[nodiscard]] bool ScriptUsedUp() const
    {
        return m_nextCount == m_counts.size() && m_nextTime == m_times.size();
    }
    [[nodiscard]] int FrequencyQueries() const { return m_frequencyQueries; }

private:
    bool m_hasCounter;
    LONGLONG m_frequency;
    std::vector<LONGLONG> m_counts;
    std::vector<DWORD> m_times;
    mutable size_t m_nextCount = 0;
    mutable size_t m_nextTime = 0;
    mutable int m_frequencyQueries = 0;
};

// One of the two lists is left empty, so a reading from the clock that should not be in use
// throws.
struct IntervalCase
{
    const char* name;
    bool hasCounter;
    LONGLONG frequency;
    std::vector<LONGLONG> counts;
    std::vector<DWORD> times;
    double expectedMs;
};

TEST(StopwatchTest, MeasuresWithWhicheverCounterIsInUse)
{
    // The expected time is the difference in counts * 1000 / frequency: 2'500'000 ticks at 10 MHz
    // are 250 ms, and 1'000 ticks at 3 MHz are a third of a millisecond. In the wrap case the
    // DWORD clock takes 100 steps to reach 0 and then 150 more, again 250.
    const IntervalCase cases[] = {
        {"performance counter at 10 MHz",
         true,
         10'000'000,
         {1'000'000'000, 1'002'500'000},
         {},
         250.0},
        {"performance counter at 2.5 MHz", true, 2'500'000, {40, 40 + 625'000}, {}, 250.0},
        // Whole milliseconds would lose this.
        {"a fraction of a millisecond", true, 3'000'000, {5'000, 6'000}, {}, 1.0 / 3.0},
        {"no performance counter", false, 0, {}, {5'000, 5'250}, 250.0},
        {"a performance counter of frequency 0", true, 0, {}, {5'000, 5'250}, 250.0},
        {"millisecond clock across its wrap", false, 0, {}, {0xFFFFFFFFu - 99, 150}, 250.0},
    };
    for (const IntervalCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CScriptedClock clock(c.hasCounter, c.frequency, c.counts, c.times);
        const CStopwatchTimebase timebase(clock);
        CStopwatch stopwatch(timebase);
        stopwatch.Start();
        // Asking while the watch runs must not read the clock either: the script holds just the
        // readings for Start and Stop.
        EXPECT_EQ(stopwatch.GetElapsedMs(), 0.0) << "nothing measured while running";
        stopwatch.Stop();
        EXPECT_DOUBLE_EQ(stopwatch.GetElapsedMs(), c.expectedMs);
        EXPECT_TRUE(clock.ScriptUsedUp());
    }
}

TEST(StopwatchTest, StopWithoutStartMeasuresFromCountZero)
{
    // One reading is scripted, for Stop alone: 500'000 ticks from count 0 at 1 MHz are 500 ms.
    CScriptedClock counter(true, 1'000'000, {500'000}, {});
    const CStopwatchTimebase counterTimebase(counter);
    CStopwatch counted(counterTimebase);
    counted.Stop();
    EXPECT_DOUBLE_EQ(counted.GetElapsedMs(), 500.0);

    CScriptedClock milliseconds(false, 0, {}, {750});
    const CStopwatchTimebase msTimebase(milliseconds);
    CStopwatch timed(msTimebase);
    timed.Stop();
    EXPECT_DOUBLE_EQ(timed.GetElapsedMs(), 750.0);
}

TEST(StopwatchTest, TimebaseAsksForTheFrequencyOnce)
{
    // The readings are shared in the order of the calls: the first watch runs from 10 to 30, the
    // second from 20 to 70.
    CScriptedClock clock(false, 0, {}, {10, 20, 30, 70});
    const CStopwatchTimebase timebase(clock);
    EXPECT_FALSE(timebase.UsesPerformanceCounter());
    // Without a performance counter the timebase counts milliseconds, so its frequency is 1000 per
    // second.
    EXPECT_EQ(timebase.GetFrequency(), 1000);

    CStopwatch first(timebase);
    CStopwatch second(timebase);
    first.Start();
    second.Start();
    first.Stop();
    second.Stop();
    EXPECT_DOUBLE_EQ(first.GetElapsedMs(), 20.0);
    EXPECT_DOUBLE_EQ(second.GetElapsedMs(), 50.0);
    // Two watches were started and stopped, yet the clock was asked for its frequency once, since
    // both use the value held by the timebase.
    EXPECT_EQ(clock.FrequencyQueries(), 1);

    // This counter has the same frequency as the millisecond clock, so the choice cannot be told
    // from the frequency alone.
    CScriptedClock counter(true, 1'000, {}, {});
    EXPECT_TRUE(CStopwatchTimebase(counter).UsesPerformanceCounter());
}

TEST(StopwatchTest, StartAndResetClearTheLastMeasurement)
{
    // At 1'000 ticks per second a tick is a millisecond: 100 to 300 gives 200, 400 to 1'400 gives
    // 1'000, and the last reading stands alone.
    CScriptedClock clock(true, 1'000, {100, 300, 400, 1'400, 2'000}, {});
    const CStopwatchTimebase timebase(clock);
    CStopwatch stopwatch(timebase);
    stopwatch.Start();
    stopwatch.Stop();
    EXPECT_DOUBLE_EQ(stopwatch.GetElapsedMs(), 200.0);

    stopwatch.Start();
    EXPECT_EQ(stopwatch.GetElapsedMs(), 0.0);
    stopwatch.Stop();
    EXPECT_DOUBLE_EQ(stopwatch.GetElapsedMs(), 1'000.0);

    // Stop cleared the start, so another Stop measures from count 0.
    stopwatch.Stop();
    EXPECT_DOUBLE_EQ(stopwatch.GetElapsedMs(), 2'000.0);

    // All five readings are used by now, so a Reset that read the clock would throw.
    stopwatch.Reset();
    EXPECT_EQ(stopwatch.GetElapsedMs(), 0.0);
}

} // namespace
