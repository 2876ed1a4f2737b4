/*
 * Holds the mask in one atomic integer that every reader and writer in the process shares.
 */
#include "bom/BOMDisplayMask.h"

#include <atomic>

namespace
{

std::atomic<int> g_displayMask{BomDisplay::defaultMask};

} // namespace

int GetBomDisplayMask() noexcept
{
    return g_displayMask.load();
}

void SetBomDisplayMask(int mask) noexcept
{
    g_displayMask.store(mask);
}

int MergeBomDisplayMask(int bits, int values) noexcept
{
    // With mask 0x1817, bits 0x30 and values 0x20, the mask becomes 0x1827 and 0x20 is returned.
    const int mask = g_displayMask.load();
    g_displayMask.store((mask & ~bits) | (values & bits));
    return bits & values;
}

bool TestBomDisplayMask(int bits) noexcept
{
    return (g_displayMask.load() & bits) == bits;
}
