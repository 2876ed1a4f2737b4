/*
 * Measures an interval as the difference of two counts and converts it to milliseconds only when
 * asked. The timebase picks its counter once, in its constructor; GetCount, Interval and the
 * frequency follow that choice, so both counts and the conversion share one unit.
 */
#include "foundation/Stopwatch.h"

namespace
{

constexpr LONGLONG kMillisecondsPerSecond = 1000;

} // namespace

CStopwatchTimebase::CStopwatchTimebase(const IClock& clock) : m_clock(&clock)
{
    LONGLONG frequency = 0;
    if (!m_clock->GetPerformanceFrequency(frequency) || frequency == 0)
    {
        m_usePerformanceCounter = false;
        frequency = kMillisecondsPerSecond;
    }
    m_frequency = frequency;
}

LONGLONG CStopwatchTimebase::GetCount() const
{
    if (m_usePerformanceCounter)
        return m_clock->GetPerformanceCount();
    return static_cast<LONGLONG>(m_clock->GetTimeMs());
}

LONGLONG CStopwatchTimebase::Interval(LONGLONG startCount, LONGLONG stopCount) const noexcept
{
    if (m_usePerformanceCounter)
        return stopCount - startCount;
    // The cast takes the difference modulo 2^32, which bridges a wrap: start 0xFFFFFFF0 and stop
    // 0x10 give 0x20, that is 32 ms.
    return static_cast<LONGLONG>(static_cast<DWORD>(stopCount - startCount));
}

void CStopwatch::Start()
{
    m_elapsed = 0;
    m_startCount = m_timebase->GetCount();
}

void CStopwatch::Stop()
{
    m_stopCount = m_timebase->GetCount();
    m_elapsed = m_timebase->Interval(m_startCount, m_stopCount);
    m_startCount = 0;
    m_stopCount = 0;
}

void CStopwatch::Reset() noexcept
{
    m_startCount = 0;
    m_stopCount = 0;
    m_elapsed = 0;
}

double CStopwatch::GetElapsedMs() const noexcept
{
    // Computed in double to keep fractions: 5000 ticks at 10000000 per second are 0.5 ms, which
    // integer division would cut to 0.
    return static_cast<double>(m_elapsed) * static_cast<double>(kMillisecondsPerSecond) /
           static_cast<double>(m_timebase->GetFrequency());
}
