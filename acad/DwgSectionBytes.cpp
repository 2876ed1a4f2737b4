#include "acad/DwgSectionBytes.h"

#include <windows.h>

#include <cstdlib>

namespace
{
// From this size on the C run-time's heap takes a room from the system as
// pages of its own, fresh each time.
constexpr std::size_t kOwnPages = std::size_t{256} << 10;
} // namespace

void* DwgAllocateSectionRoom(std::size_t size, bool bringIn) noexcept
{
    void* room = std::calloc(size == 0 ? 1 : size, 1);
    if (bringIn && room != nullptr)
        DwgBringInPages(room, size);
    return room;
}

void DwgBringInPages(void* room, std::size_t size) noexcept
{
    // Locked and at once unlocked, a large room's pages come in with one
    // call instead of a fault each as it is written, which costs about a
    // third more. Where the process may not lock that much, they come in as
    // written.
    if (size >= kOwnPages && ::VirtualLock(room, size))
        (void)::VirtualUnlock(room, size);
}

void DwgFreeSectionRoom(void* room) noexcept
{
    std::free(room);
}
