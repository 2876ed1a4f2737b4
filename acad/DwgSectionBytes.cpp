#include "acad/DwgSectionBytes.h"

#include <windows.h>

#include <cstdlib>

namespace
{
// From this size on a section's room is pages of its own (the C run-time's
// heap takes them from the system as well, each alone).
constexpr std::size_t kOwnPages = std::size_t{256} << 10;
} // namespace

void* DwgAllocateSectionRoom(std::size_t size) noexcept
{
    if (size < kOwnPages)
        return std::calloc(size == 0 ? 1 : size, 1);
    void* room = ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    // Locked and at once unlocked, the room's pages come in with one call
    // instead of a fault each as the section is written, which costs about
    // a third more. Where the process may not lock that much, they come in
    // as written.
    if (room != nullptr && ::VirtualLock(room, size))
        (void)::VirtualUnlock(room, size);
    return room;
}

void DwgFreeSectionRoom(void* room, std::size_t size) noexcept
{
    if (size < kOwnPages)
        std::free(room);
    else if (room != nullptr)
        (void)::VirtualFree(room, 0, MEM_RELEASE);
}
