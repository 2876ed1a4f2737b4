#pragma once
// The copy both LZ77 variants of the paged files make: count bytes from
// distance bytes back in the output, to the output's end. The caller checks
// that both runs lie in the output.

#include <cstddef>
#include <cstdint>
#include <cstring>

inline void DwgCopyBackReference(std::uint8_t* to, std::size_t distance, std::size_t count) noexcept
{
    const std::uint8_t* from = to - distance;
    if (distance >= count)
    {
        std::memcpy(to, from, count);
        return;
    }
    // A run longer than its distance repeats what it has just written:
    // eight bytes a step while each step reads only bytes written before it.
    std::size_t i = 0;
    if (distance >= 8)
        for (; i + 8 <= count; i += 8)
            std::memcpy(to + i, from + i, 8);
    for (; i < count; ++i)
        to[i] = from[i];
}
