#include "tools/kstfuzz/FuzzSupervisor.h"

#include "framework/Handles.h"
#include "tools/kstfuzz/FuzzTargets.h"
#include "tools/kstfuzz/SeedCorpus.h"
#include "tools/kstfuzz/SharedRunState.h"
#include "tools/kstfuzz/WorkerTemporaryFolder.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace kstfuzz
{

namespace
{

struct Tally
{
    std::uint64_t runs = 0;
    std::uint64_t crashes = 0;
    std::uint64_t hangs = 0;
    std::uint64_t runaways = 0;
    // Runs that reached each DWG container decoder.
    std::uint64_t reached[kReachedDecoders] = {};
};

// "12 runs reached the R2004 LZ77 decompressor, 3 the R2007 decompressor
// and 3 the Reed-Solomon decoder", for a report line.
std::string ReachedText(const Tally& tally)
{
    static const char* const kNames[kReachedDecoders] = {
        "the R2004 LZ77 decompressor", "the R2007 decompressor", "the Reed-Solomon decoder"};
    std::string text;
    for (int i = 0; i < kReachedDecoders; ++i)
    {
        if (i > 0)
            text += i + 1 == kReachedDecoders ? " and " : ", ";
        text += std::to_string(tally.reached[i]);
        if (i == 0)
            text += tally.reached[i] == 1 ? " run reached" : " runs reached";
        text += std::string(" ") + kNames[i];
    }
    return text;
}

enum class Finding
{
    crash,
    hang,
    runaway,
};

const char* FindingName(Finding finding)
{
    switch (finding)
    {
    case Finding::crash:
        return "crash";
    case Finding::hang:
        return "hang";
    case Finding::runaway:
        return "runaway allocation";
    }
    return "";
}

const wchar_t* FindingFileName(Finding finding)
{
    switch (finding)
    {
    case Finding::crash:
        return L"crash";
    case Finding::hang:
        return L"hang";
    case Finding::runaway:
        return L"runaway";
    }
    return L"";
}

class Supervisor
{
public:
    Supervisor(const FuzzOptions& options, const SeedCorpus& corpus)
        : m_options(options), m_corpus(corpus)
    {
        SECURITY_ATTRIBUTES inherited{sizeof(inherited), nullptr, TRUE};
        HANDLE nul =
            ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          &inherited, OPEN_EXISTING, 0, nullptr);
        if (nul != INVALID_HANDLE_VALUE)
            m_nul.reset(nul);
    }

    // False when a worker could not run the pass at all.
    [[nodiscard]] bool RunTarget(const FuzzTarget& target, std::size_t targetIndex, Tally& tally);

private:
    void Record(const FuzzTarget& target, std::size_t targetIndex,
                const std::vector<FuzzInput>& seeds, std::uint64_t run, Finding finding,
                DWORD detail, Tally& tally);

    const FuzzOptions& m_options;
    const SeedCorpus& m_corpus;
    unsigned m_workers = 0;
    kst::UniqueKernelHandle m_nul;
};

void Supervisor::Record(const FuzzTarget& target, std::size_t targetIndex,
                        const std::vector<FuzzInput>& seeds, std::uint64_t run, Finding finding,
                        DWORD detail, Tally& tally)
{
    switch (finding)
    {
    case Finding::crash:
        ++tally.crashes;
        break;
    case Finding::hang:
        ++tally.hangs;
        break;
    case Finding::runaway:
        ++tally.runaways;
        break;
    }
    std::wstring saved;
    if (!m_options.saveDir.empty())
    {
        (void)::CreateDirectoryW(m_options.saveDir.c_str(), nullptr);
        const std::string name = target.name;
        std::wstring path = m_options.saveDir + L"\\" + std::wstring(name.begin(), name.end()) +
                            L"-seed" + std::to_wstring(m_options.seed) + L"-run" +
                            std::to_wstring(run) + L"-" + FindingFileName(finding);
        const FuzzInput input = MakeInput(target, seeds, m_options.seed, targetIndex, run);
        if (SaveInput(target, input, path))
            saved = path;
    }
    std::printf("kstfuzz: %s in %s at run %llu (seed %llu, status 0x%08lX)%s%ls\n",
                FindingName(finding), target.name, static_cast<unsigned long long>(run),
                static_cast<unsigned long long>(m_options.seed), static_cast<unsigned long>(detail),
                saved.empty() ? "" : ", input saved as ", saved.c_str());
    std::fflush(stdout);
}

bool Supervisor::RunTarget(const FuzzTarget& target, std::size_t targetIndex, Tally& tally)
{
    const std::vector<FuzzInput> seeds = CollectSeeds(target, m_corpus);
    if (seeds.empty())
    {
        std::printf("kstfuzz: %s: no seeds among the paths given\n", target.name);
        return true;
    }
    const ULONGLONG started = ::GetTickCount64();
    Tally own;
    std::uint64_t next = 0;
    while (next < m_options.runs)
    {
        const std::wstring stateName = L"kstfuzz-" + std::to_wstring(::GetCurrentProcessId()) +
                                       L"-" + std::to_wstring(++m_workers);
        const kst::UniqueKernelHandle mapping(
            ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                 sizeof(SharedRunState), stateName.c_str()));
        if (!mapping)
            return false;
        auto* state = static_cast<SharedRunState*>(::MapViewOfFile(
            mapping.get(), FILE_MAP_WRITE | FILE_MAP_READ, 0, 0, sizeof(SharedRunState)));
        if (state == nullptr)
            return false;
        state->state = static_cast<LONG>(WorkerState::starting);
        state->exceptionCode = 0;
        state->run = static_cast<LONG64>(next);
        for (volatile LONG64& reached : state->reached)
            reached = 0;

        std::wstring commandLine = WorkerCommandLine(m_options, target.name, stateName, next);
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        // What the readers say about the damage they meet (the error log's
        // echo) is no news here: the workers' output goes nowhere.
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = m_nul.get();
        startup.hStdOutput = m_nul.get();
        startup.hStdError = m_nul.get();
        PROCESS_INFORMATION process{};
        if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                              nullptr, &startup, &process))
        {
            (void)::UnmapViewOfFile(state);
            std::fprintf(stderr, "kstfuzz: cannot start a worker (error %lu)\n", ::GetLastError());
            return false;
        }
        const kst::UniqueKernelHandle processHandle(process.hProcess);
        const kst::UniqueKernelHandle threadHandle(process.hThread);

        LONG64 lastRun = -1;
        ULONGLONG lastChange = ::GetTickCount64();
        std::uint64_t found = 0;
        bool finding = false;
        bool failed = false;
        for (;;)
        {
            const DWORD wait = ::WaitForSingleObject(process.hProcess, 5);
            const auto now = ::GetTickCount64();
            const auto current = static_cast<WorkerState>(state->state);
            const LONG64 run = state->run;
            if (wait == WAIT_OBJECT_0)
            {
                DWORD exitCode = 0;
                (void)::GetExitCodeProcess(process.hProcess, &exitCode);
                const auto ended = static_cast<WorkerState>(state->state);
                if (ended == WorkerState::finished)
                {
                    own.runs += m_options.runs - next;
                    next = m_options.runs;
                }
                else if (ended == WorkerState::running || ended == WorkerState::runaway)
                {
                    found = static_cast<std::uint64_t>(state->run);
                    finding = true;
                    const bool runaway = ended == WorkerState::runaway;
                    const DWORD detail = runaway ? 0
                                         : state->exceptionCode != 0
                                             ? static_cast<DWORD>(state->exceptionCode)
                                             : exitCode;
                    Record(target, targetIndex, seeds, found,
                           runaway ? Finding::runaway : Finding::crash, detail, own);
                }
                else
                {
                    failed = true;
                }
                break;
            }
            if (current != WorkerState::running)
                continue;
            if (run != lastRun)
            {
                lastRun = run;
                lastChange = now;
            }
            else if (now - lastChange > m_options.timeLimitMs)
            {
                (void)::TerminateProcess(process.hProcess, 0xDEAD);
                (void)::WaitForSingleObject(process.hProcess, INFINITE);
                found = static_cast<std::uint64_t>(run);
                finding = true;
                Record(target, targetIndex, seeds, found, Finding::hang,
                       static_cast<DWORD>(now - lastChange), own);
                break;
            }
        }
        for (int i = 0; i < kReachedDecoders; ++i)
            own.reached[i] += static_cast<std::uint64_t>(state->reached[i]);
        (void)::UnmapViewOfFile(state);
        if (failed)
        {
            std::fprintf(stderr, "kstfuzz: the worker of %s could not run its pass\n", target.name);
            return false;
        }
        if (finding)
        {
            own.runs += found + 1 - next;
            next = found + 1;
        }
    }
    const double seconds = static_cast<double>(::GetTickCount64() - started) / 1000.0;
    // The seeds' count shows a target that found fewer of them than the
    // corpus holds for it (a stream name or an extension gone astray).
    std::printf("kstfuzz: %s: %zu %s, %llu runs, %llu crashes, %llu hangs, %llu runaway "
                "allocations (%.1f s)\n",
                target.name, seeds.size(), seeds.size() == 1 ? "seed" : "seeds",
                static_cast<unsigned long long>(own.runs),
                static_cast<unsigned long long>(own.crashes),
                static_cast<unsigned long long>(own.hangs),
                static_cast<unsigned long long>(own.runaways), seconds);
    if (target.reachesDwgDecoders)
        std::printf("kstfuzz: %s: %s\n", target.name, ReachedText(own).c_str());
    std::fflush(stdout);
    tally.runs += own.runs;
    for (int i = 0; i < kReachedDecoders; ++i)
        tally.reached[i] += own.reached[i];
    tally.crashes += own.crashes;
    tally.hangs += own.hangs;
    tally.runaways += own.runaways;
    return true;
}

} // namespace

int RunSupervisor(const FuzzOptions& options)
{
    SeedCorpus corpus;
    bool ok = corpus.Load(options.paths);
    Tally tally;
    if (ok)
    {
        const WorkerTemporaryFolder temporaryFolder;
        Supervisor supervisor(options, corpus);
        const std::vector<FuzzTarget>& targets = FuzzTargets();
        for (std::size_t i = 0; ok && i < targets.size(); ++i)
        {
            if (options.target.empty() || options.target == targets[i].name)
                ok = supervisor.RunTarget(targets[i], i, tally);
        }
        if (!options.target.empty() && FindFuzzTarget(options.target) == nullptr)
        {
            std::fprintf(stderr, "kstfuzz: no target %s (--list names them)\n",
                         options.target.c_str());
            ok = false;
        }
    }
    // The last line, which scripts/fuzz shows for each seed.
    std::printf("kstfuzz: %llu runs, %llu crashes, %llu hangs, %llu runaway allocations; %s\n",
                static_cast<unsigned long long>(tally.runs),
                static_cast<unsigned long long>(tally.crashes),
                static_cast<unsigned long long>(tally.hangs),
                static_cast<unsigned long long>(tally.runaways), ReachedText(tally).c_str());
    std::fflush(stdout);
    if (!ok)
        return 2;
    return tally.crashes == 0 && tally.hangs == 0 && tally.runaways == 0 ? 0 : 1;
}

} // namespace kstfuzz
