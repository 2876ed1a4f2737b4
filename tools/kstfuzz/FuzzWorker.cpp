#include "tools/kstfuzz/FuzzWorker.h"

#include "acad/DwgDecoderProbe.h"
#include "framework/Exception.h"
#include "tools/kstfuzz/AllocationCounter.h"
#include "tools/kstfuzz/FuzzTargets.h"
#include "tools/kstfuzz/SharedRunState.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <new>

namespace kstfuzz
{

namespace
{

SharedRunState* g_state = nullptr;
// The decoders the current run has reached, one bit each; a section's
// pages may be decoded on several threads at once.
std::atomic<unsigned> g_reached{0};

void NoteReached(DwgDecoder decoder)
{
    switch (decoder)
    {
    case DwgDecoder::lz77:
        g_reached.fetch_or(1u << static_cast<int>(ReachedDecoder::lz77), std::memory_order_relaxed);
        break;
    case DwgDecoder::r2007:
        g_reached.fetch_or(1u << static_cast<int>(ReachedDecoder::r2007),
                           std::memory_order_relaxed);
        break;
    case DwgDecoder::reedSolomon:
        g_reached.fetch_or(1u << static_cast<int>(ReachedDecoder::reedSolomon),
                           std::memory_order_relaxed);
        break;
    }
}

// Counts the decoders the run that ended reached, once each.
void CountReached()
{
    const unsigned reached = g_reached.exchange(0);
    for (int i = 0; i < kReachedDecoders; ++i)
        if (reached & (1u << i))
            ::InterlockedIncrement64(&g_state->reached[i]);
}

LONG WINAPI NoteCrash(EXCEPTION_POINTERS* pointers)
{
    if (g_state != nullptr && pointers != nullptr && pointers->ExceptionRecord != nullptr)
        ::InterlockedExchange(&g_state->exceptionCode,
                              static_cast<LONG>(pointers->ExceptionRecord->ExceptionCode));
    // The process ends: its death is the crash that the supervisor counts.
    return EXCEPTION_EXECUTE_HANDLER;
}

void SetState(WorkerState state)
{
    ::InterlockedExchange(&g_state->state, static_cast<LONG>(state));
}

} // namespace

int RunWorker(const FuzzOptions& options)
{
    HANDLE mapping =
        ::OpenFileMappingW(FILE_MAP_WRITE | FILE_MAP_READ, FALSE, options.workerState.c_str());
    if (mapping == nullptr)
        return 2;
    g_state = static_cast<SharedRunState*>(
        ::MapViewOfFile(mapping, FILE_MAP_WRITE | FILE_MAP_READ, 0, 0, sizeof(SharedRunState)));
    if (g_state == nullptr)
        return 2;
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    (void)::SetUnhandledExceptionFilter(&NoteCrash);

    const FuzzTarget* target = FindFuzzTarget(options.target);
    SeedCorpus corpus;
    if (target == nullptr || !corpus.Load(options.paths))
    {
        SetState(WorkerState::failed);
        return 2;
    }
    const std::vector<FuzzInput> seeds = CollectSeeds(*target, corpus);
    const std::size_t targetIndex = static_cast<std::size_t>(target - FuzzTargets().data());
    PrepareTargets();
    (void)SetDwgDecoderProbe(&NoteReached);
    if (!InstallAllocationCounter() || seeds.empty())
    {
        SetState(WorkerState::failed);
        return 2;
    }

    for (std::uint64_t run = options.first; run < options.runs; ++run)
    {
        ::InterlockedExchange64(&g_state->run, static_cast<LONG64>(run));
        SetState(WorkerState::running);
        const FuzzInput input = MakeInput(*target, seeds, options.seed, targetIndex, run);
        BeginInputAllocations(MemoryLimitBytes(options, input.bytes.size()));
        try
        {
            target->run(input);
        }
        catch (CException* e)
        {
            // The program's own failure: a normal outcome for damaged input.
            e->Delete();
        }
        catch (const std::bad_alloc&)
        {
            // Memory running out is one as well; whether the input asked
            // for too much is the counter's to say.
        }
        const bool runaway = WasRunawayAllocation();
        BeginInputAllocations(0);
        CountReached();
        if (runaway)
        {
            SetState(WorkerState::runaway);
            return 0;
        }
    }
    SetState(WorkerState::finished);
    return 0;
}

} // namespace kstfuzz
