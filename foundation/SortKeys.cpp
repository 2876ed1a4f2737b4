#include "foundation/SortKeys.h"

#include <cstdint>
#include <cstring>

int CompareSortKeys(const void* first, const void* second) noexcept
{
    // A subtraction would overflow for depths far apart (0x10000000 against
    // 0xF0000000), so compare.
    std::uint32_t a[3];
    std::uint32_t b[3];
    std::memcpy(a, first, sizeof a);
    std::memcpy(b, second, sizeof b);
    if (a[1] < b[1])
        return -1;
    return a[1] > b[1] ? 1 : 0;
}
