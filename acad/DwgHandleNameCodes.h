#pragma once
// The group codes of an object's groups that name a record by its handle
// where a DXF file gives the record's name (an entity's layer 8). An object
// has a few at most: they stand in the object's record itself, so that the
// thousands of records of a read make no allocation for them.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class DwgHandleNameCodes
{
public:
    DwgHandleNameCodes() = default;
    DwgHandleNameCodes(const DwgHandleNameCodes& other) { *this = other; }
    DwgHandleNameCodes(DwgHandleNameCodes&&) noexcept = default;
    DwgHandleNameCodes& operator=(const DwgHandleNameCodes& other)
    {
        m_few = other.m_few;
        m_count = other.m_count;
        m_more = other.m_more ? std::make_unique<std::vector<int>>(*other.m_more) : nullptr;
        return *this;
    }
    DwgHandleNameCodes& operator=(DwgHandleNameCodes&&) noexcept = default;

    void push_back(int code)
    {
        if (m_count < m_few.size())
            m_few[m_count++] = static_cast<std::int16_t>(code);
        else
        {
            if (!m_more)
                m_more = std::make_unique<std::vector<int>>();
            m_more->push_back(code);
        }
    }
    [[nodiscard]] bool contains(int code) const noexcept
    {
        const auto few = m_few.begin() + m_count;
        return std::find(m_few.begin(), few, static_cast<std::int16_t>(code)) != few ||
               (m_more && std::find(m_more->begin(), m_more->end(), code) != m_more->end());
    }
    void clear() noexcept
    {
        m_count = 0;
        m_more.reset();
    }

private:
    // Group codes fit in 16 bits, as DxfGroup keeps them: seven codes and
    // the count take the room of a vector's three words with the pointer.
    std::array<std::int16_t, 7> m_few{};
    std::uint8_t m_count = 0;
    std::unique_ptr<std::vector<int>> m_more;
};
