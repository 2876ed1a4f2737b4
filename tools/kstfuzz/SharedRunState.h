#pragma once
// What a worker tells its supervisor, in a block of shared memory: which run
// it is on, how it ended and how many of its runs reached the DWG decoders. The worker writes, the
// supervisor reads; each field is one aligned 32- or 64-bit value written whole.

#include <windows.h>

#include <cstdint>

namespace kstfuzz
{

enum class WorkerState : LONG
{
    // Reading the seeds: not timed.
    starting = 0,
    // On run `run`, which started when `run` was written.
    running = 1,
    // Every run of the worker is done.
    finished = 2,
    // Run `run` allocated more than its limit; the worker has ended.
    runaway = 3,
    // The worker could not start its pass (no such target, no seeds).
    failed = 4,
};

// The DWG container decoders a run can reach, counted by the worker.
enum class ReachedDecoder
{
    lz77 = 0,
    r2007 = 1,
    reedSolomon = 2,
};
constexpr int kReachedDecoders = 3;

struct SharedRunState
{
    volatile LONG state;
    volatile LONG exceptionCode;
    volatile LONG64 run;
    // The worker's runs that ended and reached each decoder.
    volatile LONG64 reached[kReachedDecoders];
};

} // namespace kstfuzz
