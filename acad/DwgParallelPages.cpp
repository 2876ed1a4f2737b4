#include "acad/DwgParallelPages.h"

#include "foundation/ProgramSettings.h"
#include "framework/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <numeric>
#include <vector>

namespace
{
// Below this many bytes of pages a thread costs more than it saves.
constexpr std::size_t kBytesPerThread = std::size_t{2} << 20;
// The loop gives each thread 1024 indices at least: each index stands for
// this many bytes.
constexpr std::size_t kBytesPerIndex = kBytesPerThread / 1024;
} // namespace

bool DwgPagesShareThreads(std::span<const std::size_t> work, bool concurrent)
{
    return concurrent &&
           std::accumulate(work.begin(), work.end(), std::size_t{0}) >= 2 * kBytesPerThread &&
           EnableConcurrencySetting.Get();
}

void DwgDecodePagesInParallel(
    std::span<const std::size_t> work, bool shared,
    const std::function<void(std::size_t page, std::size_t chunk)>& decode)
{
    if (!shared)
    {
        for (std::size_t page = 0; page < work.size(); ++page)
            decode(page, 0);
        return;
    }
    // The first index of each page's; every page has one at least, so that
    // each starts inside the range and belongs to one chunk.
    std::vector<std::ptrdiff_t> starts(work.size());
    std::ptrdiff_t total = 0;
    for (std::size_t page = 0; page < work.size(); ++page)
    {
        starts[page] = total;
        total += static_cast<std::ptrdiff_t>(1 + work[page] / kBytesPerIndex);
    }
    std::atomic<std::size_t> chunks{0};
    kst::ParallelForChunks(
        0, total, [] { return true; },
        [&](std::ptrdiff_t begin, std::ptrdiff_t end)
        {
            const std::size_t chunk = chunks.fetch_add(1, std::memory_order_relaxed);
            const auto first = std::lower_bound(starts.begin(), starts.end(), begin);
            const auto last = std::lower_bound(first, starts.end(), end);
            for (auto page = first; page != last; ++page)
                decode(static_cast<std::size_t>(page - starts.begin()), chunk);
        });
}
