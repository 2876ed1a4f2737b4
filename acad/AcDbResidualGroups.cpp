#include "acad/AcDbResidualGroups.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <numeric>
#include <stdexcept>

namespace
{
constexpr std::size_t kMostBytes = std::numeric_limits<std::uint32_t>::max();
// Orders up to this many groups by insertion, which needs no room of its own.
constexpr std::size_t kFewToSort = 64;

bool HasText(DxfValueKind kind) noexcept
{
    return kind == DxfValueKind::String || kind == DxfValueKind::Binary;
}

std::uint16_t PlaceOf(std::uint8_t part, std::uint8_t after) noexcept
{
    return static_cast<std::uint16_t>(part << 8 | after);
}

// The end of value i of gathered entries.
std::size_t EndOf(const AcDbResidualGroups::Entry* entries, std::size_t count, std::size_t bytes,
                  std::size_t i) noexcept
{
    return i + 1 < count ? entries[i + 1].offset : bytes;
}
} // namespace

void AcDbResidualGroups::Gathering::push(std::uint8_t part, std::uint8_t after,
                                         const DxfGroup& group)
{
    const std::size_t n = HasText(group.kind) ? group.text.size() : sizeof group.integer;
    if (m_values.size() + n > kMostBytes || m_entries.size() >= kMostBytes)
        throw std::length_error("more than 4 GB of residual groups in one object");
    Entry e;
    e.code = group.code;
    e.place = PlaceOf(part, after);
    e.kind = group.kind;
    e.offset = static_cast<std::uint32_t>(m_values.size());
    if (m_entries.size() > 0 && m_entries.data()[m_entries.size() - 1].place > e.place)
        m_inOrder = false;
    // The entry's room first, so that nothing is left half made when the
    // heap has none.
    Entry* at = m_entries.grow(1);
    char* room = m_values.grow(n);
    *at = e;
    if (n != 0)
        std::memcpy(room,
                    HasText(group.kind) ? group.text.data()
                                        : reinterpret_cast<const char*>(&group.integer),
                    n);
}

void AcDbResidualGroups::pack(const Entry* from, std::size_t count, const char* values,
                              std::size_t bytes, bool sort)
{
    if (count == 0)
    {
        m_block.reset();
        return;
    }
    // The order the groups are packed in: stable, by place.
    std::uint32_t few[kFewToSort];
    std::vector<std::uint32_t> many;
    std::uint32_t* order = nullptr;
    if (sort && !std::is_sorted(from, from + count,
                                [](const Entry& a, const Entry& b) { return a.place < b.place; }))
    {
        if (count <= kFewToSort)
            order = few;
        else
        {
            many.resize(count);
            order = many.data();
        }
        std::iota(order, order + count, std::uint32_t{0});
        auto byPlace = [from](std::uint32_t a, std::uint32_t b)
        { return from[a].place < from[b].place; };
        if (count <= kFewToSort)
            for (std::size_t i = 1; i < count; ++i)
                for (std::size_t k = i; k > 0 && byPlace(order[k], order[k - 1]); --k)
                    std::swap(order[k], order[k - 1]);
        else
            std::stable_sort(order, order + count, byPlace);
    }
    void* block =
        std::malloc(sizeof(Head) + count * (sizeof(Stored) + sizeof(std::uint16_t)) + bytes);
    if (!block)
        throw std::bad_alloc();
    auto* head = static_cast<Head*>(block);
    head->count = static_cast<std::uint32_t>(count);
    head->bytes = static_cast<std::uint32_t>(bytes);
    auto* entries = reinterpret_cast<Stored*>(static_cast<char*>(block) + sizeof(Head));
    auto* places = reinterpret_cast<std::uint16_t*>(entries + count);
    char* into = reinterpret_cast<char*>(places + count);
    std::uint32_t offset = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const Entry& e = from[order ? order[i] : i];
        entries[i].code = e.code;
        entries[i].kind = e.kind;
        places[i] = e.place;
        if (!order)
        {
            entries[i].offset = e.offset;
            continue;
        }
        const std::size_t n = EndOf(from, count, bytes, order[i]) - e.offset;
        entries[i].offset = offset;
        if (n != 0)
            std::memcpy(into + offset, values + e.offset, n);
        offset += static_cast<std::uint32_t>(n);
    }
    if (!order && bytes != 0)
        std::memcpy(into, values, bytes);
    m_block.reset(block);
}

void AcDbResidualGroups::take(const Gathering& gathered, bool sort)
{
    if (empty())
    {
        pack(gathered.m_entries.data(), gathered.m_entries.size(), gathered.m_values.data(),
             gathered.m_values.size(), sort && !gathered.m_inOrder);
        return;
    }
    // Behind the groups kept: both one after the other, then packed.
    const std::size_t count = size() + gathered.m_entries.size();
    const std::size_t bytes = head().bytes + gathered.m_values.size();
    if (bytes > kMostBytes)
        throw std::length_error("more than 4 GB of residual groups in one object");
    ReallocArray<Entry> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < size(); ++i)
        entries.push_back({this->entries()[i].code, places()[i], this->entries()[i].kind,
                           this->entries()[i].offset});
    entries.append(gathered.m_entries.data(), gathered.m_entries.size());
    for (std::size_t i = size(); i < count; ++i)
        entries[i].offset += head().bytes;
    ReallocArray<char> values;
    values.append(this->values(), head().bytes);
    values.append(gathered.m_values.data(), gathered.m_values.size());
    pack(entries.data(), count, values.data(), bytes, sort);
}

void AcDbResidualGroups::push(std::uint8_t part, std::uint8_t after, const DxfGroup& group)
{
    Gathering one;
    one.push(part, after, group);
    take(one, false);
}

void AcDbResidualGroups::sortByPlace()
{
    if (empty() || std::is_sorted(places(), places() + size()))
        return;
    const Gathering none;
    take(none, true);
}

DxfGroup AcDbResidualGroups::head(std::size_t i) const noexcept
{
    const Stored& e = entries()[i];
    DxfGroup group;
    group.code = e.code;
    group.kind = e.kind;
    if (!HasText(e.kind))
        std::memcpy(&group.integer, values() + e.offset, sizeof group.integer);
    return group;
}

void AcDbResidualGroups::get(std::size_t i, DxfGroup& group) const
{
    const Stored& e = entries()[i];
    group.code = e.code;
    group.kind = e.kind;
    if (!HasText(e.kind))
    {
        group.text.clear();
        std::memcpy(&group.integer, values() + e.offset, sizeof group.integer);
        return;
    }
    group.integer = 0;
    if (const std::size_t n = end(i) - e.offset; n == 0)
        group.text.clear();
    else
        group.text.assign(values() + e.offset, n);
}

std::vector<AcDbResidualGroup> AcDbResidualGroups::list() const
{
    std::vector<AcDbResidualGroup> all(size());
    for (std::size_t i = 0; i < all.size(); ++i)
    {
        all[i].part = part(i);
        all[i].after = after(i);
        get(i, all[i].group);
    }
    return all;
}

void AcDbResidualGroups::assign(const std::vector<AcDbResidualGroup>& groups)
{
    m_block.reset();
    Gathering all;
    for (const AcDbResidualGroup& g : groups)
        all.push(g.part, g.after, g.group);
    take(all, false);
}
