#include "dwgimport/VectorizedBuffer.h"

#include "foundation/ProgramSettings.h"
#include "framework/ParallelFor.h"

#include <algorithm>
#include <cstring>

namespace
{
// Each index of the loop is one page: the loop's threads then start only
// for megabytes.
constexpr std::size_t kClearStep = 4096;
} // namespace

void ClearInParallel(std::byte* bytes, std::size_t count)
{
    const auto steps = static_cast<std::ptrdiff_t>((count + kClearStep - 1) / kClearStep);
    kst::ParallelForChunks(
        0, steps, [] { return EnableConcurrencySetting.Get(); },
        [bytes, count](std::ptrdiff_t first, std::ptrdiff_t end)
        {
            const std::size_t from = static_cast<std::size_t>(first) * kClearStep;
            const std::size_t to = std::min(count, static_cast<std::size_t>(end) * kClearStep);
            std::memset(bytes + from, 0, to - from);
        });
}
