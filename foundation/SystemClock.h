#pragma once
// CSystemClock: the machine's own clocks - QueryPerformanceFrequency,
// QueryPerformanceCounter and the multimedia timer's timeGetTime (winmm).

#include "foundation/Clock.h"

class CSystemClock final : public IClock
{
public:
    // The clock holds no state, so one instance serves the whole process.
    [[nodiscard]] static const CSystemClock& Get() noexcept;

    [[nodiscard]] bool GetPerformanceFrequency(LONGLONG& ticksPerSecond) const override;
    [[nodiscard]] LONGLONG GetPerformanceCount() const override;
    [[nodiscard]] DWORD GetTimeMs() const override;

private:
    CSystemClock() = default;
};
