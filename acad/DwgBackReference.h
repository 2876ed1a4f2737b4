#pragma once
// The copy both LZ77 variants of the paged files make: count bytes from
// distance bytes back in the output, to the output's end. The caller checks
// that both runs lie in the output.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numeric>

inline void DwgCopyBackReference(std::uint8_t* to, std::size_t distance, std::size_t count) noexcept
{
    // From no distance back, the bytes stay as they are.
    if (distance == 0)
        return;
    const std::uint8_t* from = to - distance;
    if (distance >= count)
    {
        std::memcpy(to, from, count);
        return;
    }
    // A run longer than its distance repeats what it has just written, a
    // pattern of distance bytes: once a whole number of patterns of eight
    // bytes or more is written, the rest goes eight bytes a step from that
    // far back, each step reading only bytes written before it.
    const std::size_t step = distance >= 8 ? distance : distance * ((8 + distance - 1) / distance);
    std::size_t i = 0;
    if (distance < 8)
        for (; i < step && i < count; ++i)
            to[i] = from[i];
    // A pattern of eight bytes (a distance that divides eight: long runs of
    // zeros are of distance 1) is the same at every step: sixteen bytes a
    // step from a register, no step waiting for the store before it.
    if (step == 8 && i + 16 <= count)
    {
        std::uint8_t pattern[16];
        std::memcpy(pattern, to + i - 8, 8);
        std::memcpy(pattern + 8, pattern, 8);
        for (; i + 16 <= count; i += 16)
            std::memcpy(to + i, pattern, 16);
    }
    // Another short pattern, in a long run: once as many patterns are
    // written as make a whole number of sixteen bytes, sixteen a step from
    // that far back. Each step then reads just what one earlier step wrote,
    // which the processor hands on from its store; reading across two
    // stores, as eight bytes from a pattern of 9 to 15 back do, waits for
    // both to reach the cache.
    if (step != 8 && distance < 16)
    {
        const std::size_t far = distance * (16 / std::gcd(distance, std::size_t{16}));
        if (count >= far + 16)
        {
            for (; i < far; i += 8)
                std::memcpy(to + i, to + i - step, 8);
            for (; i + 16 <= count; i += 16)
                std::memcpy(to + i, to + i - far, 16);
        }
    }
    for (; i + 8 <= count; i += 8)
        std::memcpy(to + i, to + i - step, 8);
    for (; i < count; ++i)
        to[i] = to[i - step];
}

// The same where the output has room bytes from to on. With sixteen to
// spare past the run, a copy from far enough back that no step reads what
// it writes (sixteen bytes or more, or at least the run's own length) goes
// sixteen bytes a step inline: most runs are a few bytes, for which a call
// of memcpy costs more than the copy. The bytes a step writes past the run
// are output still to come, written over later.
inline void DwgCopyBackReference(std::uint8_t* to, std::size_t distance, std::size_t count,
                                 std::size_t room) noexcept
{
    if (distance == 0 || (distance < 16 && distance < count) || room < count || room - count < 16)
    {
        DwgCopyBackReference(to, distance, count);
        return;
    }
    const std::uint8_t* from = to - distance;
    for (std::size_t i = 0; i < count; i += 16)
    {
        std::uint8_t step[16];
        std::memcpy(step, from + i, 16);
        std::memcpy(to + i, step, 16);
    }
}
