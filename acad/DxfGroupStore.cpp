#include "acad/DxfGroupStore.h"

void DxfGroupStore::push(const DxfGroup& group)
{
    Entry e;
    e.code = group.code;
    e.kind = group.kind;
    if (group.kind == DxfValueKind::String || group.kind == DxfValueKind::Binary)
    {
        if (group.text.size() >= kLong)
        {
            e.length = kLong;
            e.offset = m_long.size();
            m_long.push_back(group.text);
        }
        else
        {
            e.length = static_cast<std::uint32_t>(group.text.size());
            e.offset = m_bytes.size();
            m_bytes += group.text;
        }
    }
    else if (group.kind == DxfValueKind::Real)
        e.real = group.real;
    else
        e.integer = group.integer;
    m_entries.push_back(e);
}

DxfGroup DxfGroupStore::head(std::size_t i) const noexcept
{
    const Entry& e = m_entries[i];
    DxfGroup group;
    group.code = e.code;
    group.kind = e.kind;
    if (e.kind == DxfValueKind::Real)
        group.real = e.real;
    else if (e.kind != DxfValueKind::String && e.kind != DxfValueKind::Binary)
        group.integer = e.integer;
    return group;
}

void DxfGroupStore::get(std::size_t i, DxfGroup& group) const
{
    const Entry& e = m_entries[i];
    group.code = e.code;
    group.kind = e.kind;
    if (e.kind == DxfValueKind::String || e.kind == DxfValueKind::Binary)
    {
        group.integer = 0;
        if (e.length == kLong)
            group.text = m_long[e.offset];
        else
            group.text.assign(m_bytes, e.offset, e.length);
        return;
    }
    group.text.clear();
    if (e.kind == DxfValueKind::Real)
        group.real = e.real;
    else
        group.integer = e.integer;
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
