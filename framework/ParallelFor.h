#pragma once
// A parallel for-loop over an index range, split into one contiguous chunk per
// processor and run on std::thread (the compiler's run-time has no parallel
// loops of its own). It runs serially, on the calling thread, when the caller's
// switch says concurrency is off, when there is one processor, or when the range
// is too small to be worth a thread.
//
// The switch is a callable so that the framework does not know where the
// program keeps it; it is asked once per loop.

#include <cstddef>
#include <functional>
#include <utility>

namespace kst
{

// Calls body(chunkBegin, chunkEnd) for disjoint chunks that together cover
// [begin, end), possibly from several threads at once. Returns after every
// chunk has finished. The first exception thrown by a chunk is thrown again
// here once all threads have ended; framework exceptions thrown by other
// chunks at the same time are deleted.
void ParallelForChunks(std::ptrdiff_t begin, std::ptrdiff_t end,
                       const std::function<bool()>& isConcurrencyEnabled,
                       const std::function<void(std::ptrdiff_t, std::ptrdiff_t)>& body);

// Calls body(i) for every i in [begin, end); the order between chunks is
// unspecified, so the body must not depend on it.
template <typename Body>
void ParallelFor(std::ptrdiff_t begin, std::ptrdiff_t end,
                 const std::function<bool()>& isConcurrencyEnabled, Body&& body)
{
    ParallelForChunks(begin, end, isConcurrencyEnabled,
                      [&body](std::ptrdiff_t chunkBegin, std::ptrdiff_t chunkEnd)
                      {
                          for (std::ptrdiff_t i = chunkBegin; i < chunkEnd; ++i)
                              body(i);
                      });
}

} // namespace kst
