#pragma once
// Counts, per input, the memory a worker takes: every malloc-family block
// and every global memory block allocated through the executable's own
// imports, which is all of the program's code since it is linked in. An
// allocation that would lift the bytes held above the input's limit is
// refused (as if memory had run out, which the readers must survive) and
// marks the input as a runaway allocation.

#include <cstddef>

namespace kstfuzz
{

// Redirects the executable's imports of the allocation functions; once per
// process, before any input runs. False when none could be redirected.
[[nodiscard]] bool InstallAllocationCounter();

// Starts counting an input: from here at most limitBytes more may be held.
void BeginInputAllocations(std::size_t limitBytes) noexcept;
// Whether an allocation of the current input went over its limit.
[[nodiscard]] bool WasRunawayAllocation() noexcept;
// The most bytes held above the input's start so far.
[[nodiscard]] long long PeakInputBytes() noexcept;

} // namespace kstfuzz
