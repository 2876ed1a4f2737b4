#include "render/DCPool.h"

#include <atomic>

namespace
{

// Trivially destructible on purpose: images released during process exit
// may still hand their DCs back after static destructors have run.
std::atomic<HDC> g_slots[XDCPool::kSlots];

} // namespace

HDC XDCPool::Take() noexcept
{
    for (auto& slot : g_slots)
    {
        if (HDC dc = slot.exchange(nullptr))
            return dc;
    }
    return ::CreateCompatibleDC(nullptr);
}

void XDCPool::Give(HDC dc) noexcept
{
    for (auto& slot : g_slots)
    {
        dc = slot.exchange(dc);
        if (!dc)
            return;
    }
    ::DeleteDC(dc);
}

HDC XDCPool::Peek(int slot) noexcept
{
    if (slot < 0 || slot >= kSlots)
        return nullptr;
    return g_slots[slot].load();
}
