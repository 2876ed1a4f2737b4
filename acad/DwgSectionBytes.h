#pragma once
// The bytes of a container's section. Its room comes zeroed from calloc (a
// large one as fresh pages, zeros already) rather than being zeroed by the
// vector: a section's pages write it whole (the gaps a file leaves between
// them stay zeros), so zeroing it first only wrote it twice. The room is zeros as allocated, so a
// buffer is sized when it is made (DwgSectionBytes(n)), never grown again in room it had.

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

// size bytes of zeros (at least one byte's room for none), or null. A large
// room's pages are brought in at once unless bringIn is false.
[[nodiscard]] void* DwgAllocateSectionRoom(std::size_t size, bool bringIn = true) noexcept;
// What DwgAllocateSectionRoom gave.
void DwgFreeSectionRoom(void* room) noexcept;
// Brings a large room's pages in with one call, ahead of their first
// writes, instead of a fault each as they are written; a small room is
// left as it is.
void DwgBringInPages(void* room, std::size_t size) noexcept;

template <typename T>
struct DwgSectionAllocator
{
    using value_type = T;

    DwgSectionAllocator() noexcept = default;
    // bringIn false leaves a large room's pages to come in as they are
    // written: a room that several threads write then comes in on each of
    // them at once, instead of all on the thread that makes it.
    explicit DwgSectionAllocator(bool bringIn) noexcept : bringIn(bringIn) {}
    template <typename U>
    DwgSectionAllocator(const DwgSectionAllocator<U>& other) noexcept : bringIn(other.bringIn)
    {
    }

    [[nodiscard]] T* allocate(std::size_t count)
    {
        if (count > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        void* room = DwgAllocateSectionRoom(count * sizeof(T), bringIn);
        if (room == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(room);
    }
    void deallocate(T* room, std::size_t) noexcept { DwgFreeSectionRoom(room); }

    // An element made without a value keeps the zeros of its room.
    template <typename U>
    void construct(U*) noexcept
    {
    }
    template <typename U, typename... Args>
    void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(static_cast<Args&&>(args)...);
    }

    // Rooms of either kind are freed alike.
    friend bool operator==(const DwgSectionAllocator&, const DwgSectionAllocator&) noexcept
    {
        return true;
    }

    bool bringIn = true;
};

using DwgSectionBytes = std::vector<std::uint8_t, DwgSectionAllocator<std::uint8_t>>;
