#pragma once
// IClock: the clocks that timing code reads - the high-resolution performance
// counter and the millisecond clock - behind one interface, so that the timing
// code can also run on a clock that is set by hand.

#include <windows.h>

class IClock
{
public:
    virtual ~IClock() = default;

    // The performance counter's ticks per second; false when the machine has
    // no performance counter.
    [[nodiscard]] virtual bool GetPerformanceFrequency(LONGLONG& ticksPerSecond) const = 0;
    // The performance counter's current value.
    [[nodiscard]] virtual LONGLONG GetPerformanceCount() const = 0;
    // The millisecond clock. It wraps after 2^32 ms, so intervals are taken as
    // differences of unsigned values.
    [[nodiscard]] virtual DWORD GetTimeMs() const = 0;

protected:
    IClock() = default;
    IClock(const IClock&) = default;
    IClock& operator=(const IClock&) = default;
};
