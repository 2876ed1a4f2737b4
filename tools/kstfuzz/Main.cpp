// kstfuzz: runs every reader of document content on inputs mutated from
// seed documents, in worker processes, and reports crashes, hangs and
// runaway allocations (tools/kstfuzz/FuzzOptions.h gives the command line).
#include "tools/kstfuzz/FuzzOptions.h"
#include "tools/kstfuzz/FuzzSupervisor.h"
#include "tools/kstfuzz/FuzzTargets.h"
#include "tools/kstfuzz/FuzzWorker.h"

#include <cstdio>

int wmain(int argc, wchar_t** argv)
{
    kstfuzz::FuzzOptions options;
    if (!kstfuzz::ParseFuzzOptions(argc, argv, options))
        return 2;
    if (options.list)
    {
        for (const kstfuzz::FuzzTarget& target : kstfuzz::FuzzTargets())
            std::printf("%s\n", target.name);
        return 0;
    }
    if (!options.workerState.empty())
        return kstfuzz::RunWorker(options);
    return kstfuzz::RunSupervisor(options);
}
