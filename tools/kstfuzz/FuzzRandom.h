#pragma once
// FuzzRandom: the fuzzer's deterministic random numbers (SplitMix64). One
// generator is made per run from the seed, the target and the run's number,
// so any run's input can be made again from those three alone.

#include <cstddef>
#include <cstdint>

namespace kstfuzz
{

class FuzzRandom
{
public:
    explicit FuzzRandom(std::uint64_t state) noexcept : m_state(state) {}
    // The generator of one run.
    FuzzRandom(std::uint64_t seed, std::uint64_t target, std::uint64_t run) noexcept
        : m_state(seed * 0x9E3779B97F4A7C15ull ^ (target + 1) * 0xC2B2AE3D27D4EB4Full ^
                  (run + 1) * 0x165667B19E3779F9ull)
    {
        (void)Next();
    }

    std::uint64_t Next() noexcept
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n - 1; 0 when n is 0.
    std::size_t Below(std::size_t n) noexcept
    {
        return n == 0 ? 0 : static_cast<std::size_t>(Next() % n);
    }
    bool OneIn(std::size_t n) noexcept { return Below(n) == 0; }

private:
    std::uint64_t m_state;
};

} // namespace kstfuzz
