/*
 * Answers each clock question with one Windows call. A failed frequency query returns false and
 * leaves the caller's variable unchanged, which makes CStopwatchTimebase fall back to GetTimeMs.
 */
#include "foundation/SystemClock.h"

#include <mmsystem.h>

const CSystemClock& CSystemClock::Get() noexcept
{
    static const CSystemClock clock;
    return clock;
}

bool CSystemClock::GetPerformanceFrequency(LONGLONG& ticksPerSecond) const
{
    LARGE_INTEGER frequency{};
    if (!::QueryPerformanceFrequency(&frequency))
        return false;
    ticksPerSecond = frequency.QuadPart;
    return true;
}

LONGLONG CSystemClock::GetPerformanceCount() const
{
    LARGE_INTEGER count{};
    // Cannot fail on a machine that reported a frequency; 0 otherwise.
    if (!::QueryPerformanceCounter(&count))
        return 0;
    return count.QuadPart;
}

DWORD CSystemClock::GetTimeMs() const
{
    // Wraps to 0 after about 49.7 days, so two counts must be compared by their unsigned 32-bit
    // difference.
    return ::timeGetTime();
}
