#include "acad/DxfGroupStore.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace
{
constexpr std::size_t kMostBytes = std::numeric_limits<std::uint32_t>::max();
// The most the first block grows to (by doubling, which moves it), and the
// most a later block is made with (unless one value takes more).
constexpr std::size_t kFirstMostBytes = 1024;
constexpr std::size_t kBlockBytes = 64 * 1024;
// The first block's room at its first value, and the entries' at the first
// group: most stores keep a few groups, and growing from one by doubling
// took an allocation for each step.
constexpr std::size_t kFirstBytes = 64;
constexpr std::size_t kFirstEntries = 8;
// The most room shrink leaves in the entries and in the last block, and a
// closed block keeps.
constexpr std::size_t kKeptRoom = 32;

bool HasText(DxfValueKind kind) noexcept
{
    return kind == DxfValueKind::String || kind == DxfValueKind::Binary;
}
} // namespace

void DxfGroupStore::makeRoom(std::size_t n)
{
    ReallocArray<char>& block = last();
    if (block.size() + n <= block.capacity())
        return;
    // The first block grows by doubling while it is small, from room for a
    // few values at the first, as an object's groups come one by one.
    if (m_blocks.empty() && block.size() + n <= kFirstMostBytes)
    {
        block.reserve(std::min(kFirstMostBytes,
                               std::max({block.size() + n, block.capacity() * 2, kFirstBytes})));
        return;
    }
    // Past it, each block is made at its full size, twice the last one's up
    // to kBlockBytes, and stays where it is: the values of a large run of
    // groups are written once, never copied into a larger block. A closed
    // block gives back what it did not fill where it lies.
    const std::size_t next = std::min(kBlockBytes, std::max(block.capacity(), kFirstMostBytes) * 2);
    if (block.capacity() - block.size() > kKeptRoom)
        block.shrink_to_fit();
    m_starts.push_back(static_cast<std::uint32_t>(m_size));
    m_blocks.emplace_back().reserve(std::max(n, next));
}

char* DxfGroupStore::grow(std::size_t n)
{
    makeRoom(n);
    char* room = last().grow(n);
    m_size += n;
    return room;
}

const char* DxfGroupStore::at(std::uint32_t offset) const noexcept
{
    // The last block that starts at or before the offset (a value of no
    // bytes may start where a block ends).
    if (m_starts.empty() || offset < m_starts.front())
        return m_first.data() + offset;
    const auto next = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
    const std::size_t block = static_cast<std::size_t>(next - m_starts.begin()) - 1;
    return m_blocks[block].data() + (offset - m_starts[block]);
}

void DxfGroupStore::push(const DxfGroup& group)
{
    if (HasText(group.kind))
    {
        if (char* room = pushRoom(group.code, group.kind, group.text.size()))
            std::memcpy(room, group.text.data(), group.text.size());
        return;
    }
    Entry e;
    e.code = group.code;
    e.kind = group.kind;
    e.offset = static_cast<std::uint32_t>(std::min(m_size, kMostBytes));
    // Past what an offset reaches even a number has no room.
    if (m_size + sizeof group.integer > kMostBytes)
        throw std::length_error("more than 4 GB of groups in one store");
    // A real's bits too.
    std::memcpy(grow(sizeof group.integer), &group.integer, sizeof group.integer);
    makeEntryRoom();
    m_entries.push_back(e);
}

void DxfGroupStore::makeEntryRoom()
{
    if (m_entries.size() == m_entries.capacity())
        m_entries.reserve(std::max(kFirstEntries, m_entries.capacity() * 2));
}

char* DxfGroupStore::pushRoom(int code, DxfValueKind kind, std::size_t n)
{
    Entry e;
    e.code = static_cast<std::int16_t>(code);
    e.kind = kind;
    e.offset = static_cast<std::uint32_t>(std::min(m_size, kMostBytes));
    // The entry's room first, so that nothing is left half made when the
    // heap has none.
    makeEntryRoom();
    char* room = nullptr;
    if (m_size + n > kMostBytes)
    {
        e.isLong = true;
        room = m_long.emplace_back(m_entries.size(), std::string(n, '\0')).second.data();
    }
    else if (n != 0)
    {
        room = grow(n);
    }
    m_entries.push_back(e);
    return room;
}

const std::string& DxfGroupStore::longText(std::size_t i) const
{
    auto it = std::lower_bound(m_long.begin(), m_long.end(), i,
                               [](const auto& l, std::size_t index) { return l.first < index; });
    return it->second;
}

DxfGroup DxfGroupStore::head(std::size_t i) const noexcept
{
    const Entry& e = m_entries[i];
    DxfGroup group;
    group.code = e.code;
    group.kind = e.kind;
    if (!HasText(e.kind))
        std::memcpy(&group.integer, at(e.offset), sizeof group.integer);
    return group;
}

void DxfGroupStore::get(std::size_t i, DxfGroup& group) const
{
    const Entry& e = m_entries[i];
    group.code = e.code;
    group.kind = e.kind;
    if (!HasText(e.kind))
    {
        group.text.clear();
        std::memcpy(&group.integer, at(e.offset), sizeof group.integer);
        return;
    }
    group.integer = 0;
    if (e.isLong)
        group.text = longText(i);
    else if (const std::size_t n = end(i) - e.offset; n == 0)
        group.text.clear();
    else
        group.text.assign(at(e.offset), n);
}

std::vector<DxfGroup> DxfGroupStore::groups() const
{
    std::vector<DxfGroup> all(m_entries.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        get(i, all[i]);
    return all;
}

void DxfGroupStore::assign(const std::vector<DxfGroup>& groups)
{
    clear();
    m_entries.reserve(groups.size());
    for (const DxfGroup& g : groups)
        push(g);
}

void DxfGroupStore::clear() noexcept
{
    m_entries.clear();
    m_first.clear();
    m_blocks.clear();
    m_starts.clear();
    m_size = 0;
    m_long.clear();
}

void DxfGroupStore::reserve(std::size_t groups, std::size_t bytes)
{
    if (m_size != 0 || !m_blocks.empty())
        return;
    m_entries.reserve(std::max(groups, kFirstEntries));
    m_first.reserve(std::min(bytes, kMostBytes));
}

void DxfGroupStore::shrink()
{
    // Cut down in place, which copies nothing; a few bytes of room are not
    // worth the heap's call.
    if ((m_entries.capacity() - m_entries.size()) * sizeof(Entry) > kKeptRoom)
        m_entries.shrink_to_fit();
    if (last().capacity() - last().size() > kKeptRoom)
        last().shrink_to_fit();
    m_blocks.shrink_to_fit();
    m_starts.shrink_to_fit();
    m_long.shrink_to_fit();
}
