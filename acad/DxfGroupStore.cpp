#include "acad/DxfGroupStore.h"

#include <algorithm>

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
        else if (!group.text.empty())
        {
            const std::size_t n = group.text.size();
            if (m_buffers.empty() || m_buffers.back().capacity() - m_buffers.back().size() < n)
            {
                const std::size_t last = m_buffers.empty() ? 0 : m_buffers.back().capacity();
                std::string buffer;
                buffer.reserve(std::max(n, std::clamp(2 * last, kFirstBuffer, kLargestBuffer)));
                m_buffers.push_back(std::move(buffer));
            }
            std::string& buffer = m_buffers.back();
            e.length = static_cast<std::uint32_t>(n);
            e.offset = std::uint64_t(m_buffers.size() - 1) << 32 | buffer.size();
            buffer += group.text;
        }
    }
    else if (group.kind == DxfValueKind::Real)
        e.real = group.real;
    else
        e.integer = group.integer;
    m_entries.push_back(e);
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
            group.text.assign(e.length == 0 ? std::string_view()
                                            : std::string_view(m_buffers[e.offset >> 32])
                                                  .substr(e.offset & 0xFFFFFFFFu, e.length));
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
    m_buffers.clear();
    m_long.clear();
    m_entries.reserve(groups.size());
    for (const DxfGroup& g : groups)
        push(g);
}

void DxfGroupStore::shrink()
{
    m_entries.shrink_to_fit();
    if (!m_buffers.empty())
        m_buffers.back().shrink_to_fit();
    m_buffers.shrink_to_fit();
    m_long.shrink_to_fit();
}
