#include "acad/DxfGroupStore.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace
{
constexpr std::size_t kMostBytes = std::numeric_limits<std::uint32_t>::max();

bool HasText(DxfValueKind kind) noexcept
{
    return kind == DxfValueKind::String || kind == DxfValueKind::Binary;
}
} // namespace

void DxfGroupStore::push(const DxfGroup& group)
{
    Entry e;
    e.code = group.code;
    e.kind = group.kind;
    e.offset = static_cast<std::uint32_t>(std::min(m_bytes.size(), kMostBytes));
    if (HasText(group.kind))
    {
        if (m_bytes.size() + group.text.size() > kMostBytes)
        {
            e.isLong = true;
            m_long.emplace_back(m_entries.size(), group.text);
        }
        else
            m_bytes += group.text;
    }
    else
    {
        // Past what an offset reaches even a number has no room.
        if (m_bytes.size() + sizeof group.integer > kMostBytes)
            throw std::length_error("more than 4 GB of groups in one store");
        char value[sizeof group.integer];
        std::memcpy(value, &group.integer, sizeof value); // a real's bits too
        m_bytes.append(value, sizeof value);
    }
    m_entries.push_back(e);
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
        std::memcpy(&group.integer, m_bytes.data() + e.offset, sizeof group.integer);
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
        std::memcpy(&group.integer, m_bytes.data() + e.offset, sizeof group.integer);
        return;
    }
    group.integer = 0;
    if (e.isLong)
        group.text = longText(i);
    else
        group.text.assign(m_bytes, e.offset, end(i) - e.offset);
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
    m_entries.clear();
    m_bytes.clear();
    m_long.clear();
    m_entries.reserve(groups.size());
    for (const DxfGroup& g : groups)
        push(g);
}

void DxfGroupStore::shrink()
{
    m_entries.shrink_to_fit();
    m_bytes.shrink_to_fit();
    m_long.shrink_to_fit();
}
