#include "acad/AcDbResidualGroups.h"

#include <algorithm>
#include <numeric>

void AcDbResidualGroups::push(std::uint8_t part, std::uint8_t after, const DxfGroup& group)
{
    if (!m_data)
    {
        m_data = std::make_unique<Data>();
        // As the store's entries: room for a few, given back by shrink.
        m_data->places.reserve(8);
    }
    m_data->groups.push(group);
    m_data->places.push_back(static_cast<std::uint16_t>(part << 8 | after));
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
    m_data.reset();
    for (const AcDbResidualGroup& g : groups)
        push(g.part, g.after, g.group);
}

void AcDbResidualGroups::sortByPlace()
{
    // A place's number orders as its part, then its place within the part.
    if (!m_data || std::is_sorted(m_data->places.begin(), m_data->places.end()))
        return;
    const std::vector<std::uint16_t>& places = m_data->places;
    std::vector<std::size_t> order(size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&places](std::size_t a, std::size_t b) { return places[a] < places[b]; });
    auto sorted = std::make_unique<Data>();
    sorted->places.reserve(order.size());
    DxfGroup g;
    for (std::size_t i : order)
    {
        m_data->groups.get(i, g);
        sorted->groups.push(g);
        sorted->places.push_back(places[i]);
    }
    m_data = std::move(sorted);
}

void AcDbResidualGroups::shrink()
{
    if (!m_data)
        return;
    m_data->groups.shrink();
    // As the store's: a few places' room is not worth an allocation.
    if (m_data->places.capacity() - m_data->places.size() > 16)
        m_data->places.shrink_to_fit();
}
