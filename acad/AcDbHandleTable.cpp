#include "acad/AcDbHandleTable.h"

#include <algorithm>
#include <bit>

namespace
{
constexpr std::size_t kFirstSlots = 256;
// Handles that share their slots' neighbourhood (a power of two below
// kFirstSlots).
constexpr std::size_t kRun = 16;
} // namespace

std::size_t AcDbHandleTable::home(std::uint64_t handle) const noexcept
{
    // Handles of a file run densely, and a read adds and looks up objects
    // mostly in their handles' order: each run of kRun handles keeps to
    // kRun slots side by side, a few cache lines, and a multiplicative hash
    // spreads the runs.
    const std::uint64_t mixed = (handle / kRun) * 0x9E3779B97F4A7C15ull;
    const int bits = std::countr_zero(m_slots.size()) - std::countr_zero(kRun);
    return static_cast<std::size_t>(mixed >> (64 - bits)) * kRun + handle % kRun;
}

AcDbObject* AcDbHandleTable::find(std::uint64_t handle) const noexcept
{
    if (m_slots.empty() || handle == 0)
        return nullptr;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = home(handle);; i = (i + 1) & mask)
    {
        const Slot& s = m_slots[i];
        if (s.handle == handle)
            return s.object;
        if (s.handle == 0)
            return nullptr;
    }
}

void AcDbHandleTable::rehash(std::size_t size)
{
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(size, Slot{});
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& s : old)
        if (s.handle != 0)
        {
            std::size_t i = home(s.handle);
            while (m_slots[i].handle != 0)
                i = (i + 1) & mask;
            m_slots[i] = s;
        }
}

void AcDbHandleTable::reserve(std::size_t count)
{
    // At most half full, as insert keeps it.
    if (count > m_slots.size() / 2)
        rehash(std::bit_ceil(std::max(count * 2, kFirstSlots)));
}

bool AcDbHandleTable::insert(std::uint64_t handle, AcDbObject* object)
{
    if (handle == 0)
        return false;
    // At most half full, so that a search ends within a few slots.
    if ((m_count + 1) * 2 > m_slots.size())
        rehash(m_slots.empty() ? kFirstSlots : m_slots.size() * 2);
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = home(handle);
    for (; m_slots[i].handle != 0; i = (i + 1) & mask)
        if (m_slots[i].handle == handle)
            return false;
    m_slots[i] = {handle, object};
    ++m_count;
    return true;
}

void AcDbHandleTable::erase(std::uint64_t handle) noexcept
{
    if (m_slots.empty() || handle == 0)
        return;
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = home(handle);
    while (m_slots[i].handle != handle)
    {
        if (m_slots[i].handle == 0)
            return;
        i = (i + 1) & mask;
    }
    // The slots behind it that a search would no longer reach move up
    // into the gap, so that no marker of an erased slot is needed.
    for (std::size_t j = (i + 1) & mask; m_slots[j].handle != 0; j = (j + 1) & mask)
    {
        const std::size_t want = home(m_slots[j].handle);
        // The slot at j stays where it is when its home lies cyclically in (i, j].
        const bool stays = i <= j ? (want > i && want <= j) : (want > i || want <= j);
        if (!stays)
        {
            m_slots[i] = m_slots[j];
            i = j;
        }
    }
    m_slots[i] = Slot{};
    --m_count;
}

void AcDbHandleTable::clear() noexcept
{
    m_slots.clear();
    m_count = 0;
}
