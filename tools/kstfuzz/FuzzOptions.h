#pragma once
// The fuzzer's command line:
//   kstfuzz [--target NAME] [--runs N] [--seed S] [--time-limit-ms T]
//           [--memory-limit-mb M] [--save-dir DIR] PATH...
//   kstfuzz --list
// and, for the worker processes that the fuzzer starts itself,
//   --worker STATE --first F (with the options of the pass).

#include <cstdint>
#include <string>
#include <vector>

namespace kstfuzz
{

struct FuzzOptions
{
    std::string target;
    std::uint64_t runs = 1000;
    std::uint64_t seed = 1;
    unsigned timeLimitMs = 1000;
    // 0: four times the input plus 64 MiB.
    unsigned memoryLimitMb = 0;
    std::wstring saveDir;
    std::vector<std::wstring> paths;
    bool list = false;
    // A worker: the name of the shared run state, and its first run.
    std::wstring workerState;
    std::uint64_t first = 0;
};

// False, with the reason on stderr, for a command line that is not one.
[[nodiscard]] bool ParseFuzzOptions(int argc, wchar_t** argv, FuzzOptions& options);

// The worker's command line for the same pass, target and seeds.
[[nodiscard]] std::wstring WorkerCommandLine(const FuzzOptions& options, const std::string& target,
                                             const std::wstring& stateName, std::uint64_t first);

// The limit of an input of size bytes.
[[nodiscard]] std::size_t MemoryLimitBytes(const FuzzOptions& options, std::size_t size) noexcept;

} // namespace kstfuzz
