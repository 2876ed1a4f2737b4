#pragma once
// The worker process: runs the inputs of one target from its first run on,
// telling the supervisor through the shared run state which run it is on.
// It ends when its runs are done, when an input allocated more than its
// limit, or when the program under test dies on an input.

#include "tools/kstfuzz/FuzzOptions.h"

namespace kstfuzz
{

[[nodiscard]] int RunWorker(const FuzzOptions& options);

} // namespace kstfuzz
