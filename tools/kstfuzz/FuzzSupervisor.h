#pragma once
// The supervisor: runs every target (or the one asked for) in worker
// processes, counts a worker's death as a crash and an input over the time
// limit as a hang (the worker is ended), saves such inputs and those of
// runaway allocations under the save folder, and starts a new worker at
// the next run. A target that reads DWG files also tells how many of its
// runs reached each container decoder (the R2004 LZ77 decompressor, the
// R2007 decompressor, the Reed-Solomon decoder). Ends with the line
//   kstfuzz: R runs, C crashes, H hangs, A runaway allocations; L runs
//   reached the R2004 LZ77 decompressor, D the R2007 decompressor and S
//   the Reed-Solomon decoder
// (one line) and the status 0 only when nothing was found.

#include "tools/kstfuzz/FuzzOptions.h"

namespace kstfuzz
{

[[nodiscard]] int RunSupervisor(const FuzzOptions& options);

} // namespace kstfuzz
