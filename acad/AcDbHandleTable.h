#pragma once
// The objects of a database by handle: one flat array probed from a handle's
// hash, instead of a hash map's block per object (a drawing read made as
// many allocations for the map as for its objects).

#include <cstddef>
#include <cstdint>
#include <vector>

class AcDbObject;

class AcDbHandleTable
{
public:
    // Null when no object has the handle.
    [[nodiscard]] AcDbObject* find(std::uint64_t handle) const noexcept;
    [[nodiscard]] bool contains(std::uint64_t handle) const noexcept { return find(handle); }
    // False, changing nothing, when the handle is taken (or 0, which names
    // no object).
    [[nodiscard]] bool insert(std::uint64_t handle, AcDbObject* object);
    void erase(std::uint64_t handle) noexcept;
    void clear() noexcept;
    // Room for count objects in all, so that a read that knows how many
    // objects come (a DWG file's object map) does not grow the table step
    // by step.
    void reserve(std::size_t count);
    [[nodiscard]] std::size_t size() const noexcept { return m_count; }

private:
    struct Slot
    {
        std::uint64_t handle = 0; // 0: free
        AcDbObject* object = nullptr;
    };

    [[nodiscard]] std::size_t home(std::uint64_t handle) const noexcept;
    // Into size slots (a power of two), every object moved to its place.
    void rehash(std::size_t size);

    std::vector<Slot> m_slots; // a power of two of them, or none
    std::size_t m_count = 0;
};
