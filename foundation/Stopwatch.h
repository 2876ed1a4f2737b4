#pragma once
// CStopwatch: elapsed time of one interval, measured with the high-resolution
// performance counter, or with the millisecond clock on a machine without one.
// The transparency queue's time budget, the OpenGL renderer's frame timing and
// the 3D view's animations use it.

#include "foundation/Clock.h"
#include "foundation/SystemClock.h"

#include <windows.h>

// What every stopwatch on one clock shares: the counter frequency, asked for
// once, and which counter is in use.
class CStopwatchTimebase
{
public:
    // Asks for the performance counter's frequency; when there is none, or it
    // reports 0, the millisecond clock stands in at 1000 ticks per second.
    // The clock must outlive the timebase.
    explicit CStopwatchTimebase(const IClock& clock);

    // The process's timebase over the machine's clocks, made when the first
    // stopwatch is.
    [[nodiscard]] static const CStopwatchTimebase& ForProcess()
    {
        static const CStopwatchTimebase timebase(CSystemClock::Get());
        return timebase;
    }

    [[nodiscard]] LONGLONG GetFrequency() const noexcept { return m_frequency; }
    [[nodiscard]] bool UsesPerformanceCounter() const noexcept { return m_usePerformanceCounter; }

    // The current count of the counter in use; the millisecond clock's count
    // has a high half of 0.
    [[nodiscard]] LONGLONG GetCount() const;
    // The ticks from start to stop. The millisecond clock wraps after 2^32 ms,
    // so its interval is the unsigned 32-bit difference.
    [[nodiscard]] LONGLONG Interval(LONGLONG startCount, LONGLONG stopCount) const noexcept;

private:
    const IClock* m_clock;
    LONGLONG m_frequency = 0;
    bool m_usePerformanceCounter = true;
};

class CStopwatch
{
public:
    CStopwatch() : CStopwatch(CStopwatchTimebase::ForProcess()) {}
    // The timebase must outlive the stopwatch.
    explicit CStopwatch(const CStopwatchTimebase& timebase) noexcept : m_timebase(&timebase) {}
    virtual ~CStopwatch() = default;

    CStopwatch(const CStopwatch&) = default;
    CStopwatch& operator=(const CStopwatch&) = default;

    // Clears the last measurement and starts a new one.
    void Start();
    // Ends the measurement. Without a Start it measures from count 0.
    void Stop();
    void Reset() noexcept;

    // The last measured interval; 0 while the first one is still running.
    [[nodiscard]] double GetElapsedMs() const noexcept;

private:
    const CStopwatchTimebase* m_timebase;
    // 0 when not running.
    LONGLONG m_startCount = 0;
    LONGLONG m_stopCount = 0;
    // In ticks of the timebase's counter.
    LONGLONG m_elapsed = 0;
};
