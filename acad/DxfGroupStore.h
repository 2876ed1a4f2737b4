#pragma once
// Groups kept compactly, in their order: the codes, kinds and numbers in one
// array of small entries and every text and chunk in one buffer, instead of a
// DxfGroup (with a block of its own for each text past a few bytes) per
// group. For the runs of groups that objects keep as read and that can make
// most of a drawing (an xrecord's chunks of application data).

#include "acad/DxfGroup.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class DxfGroupStore
{
public:
    void push(const DxfGroup& group);
    [[nodiscard]] std::size_t size() const noexcept { return m_entries.size(); }
    [[nodiscard]] bool empty() const noexcept { return m_entries.empty(); }
    [[nodiscard]] int code(std::size_t i) const noexcept { return m_entries[i].code; }
    // Group i without its text: a number whole, a text or chunk by its code
    // and kind alone.
    [[nodiscard]] DxfGroup head(std::size_t i) const noexcept;
    // Group i into group (whose text's room is reused).
    void get(std::size_t i, DxfGroup& group) const;
    [[nodiscard]] std::vector<DxfGroup> groups() const;
    void assign(const std::vector<DxfGroup>& groups);
    // Gives up the room kept for more groups.
    void shrink();

private:
    struct Entry
    {
        std::int16_t code = 0;
        DxfValueKind kind = DxfValueKind::String;
        // Of a text or chunk, in m_bytes from offset; kLong: the text is
        // m_long[offset].
        std::uint32_t length = 0;
        union
        {
            double real = 0.0;    // kind Real
            std::int64_t integer; // the integer kinds
            std::uint64_t offset; // String and Binary
        };
    };
    static constexpr std::uint32_t kLong = 0xFFFFFFFFu;

    std::vector<Entry> m_entries;
    std::string m_bytes;
    // Texts too long for an entry's length.
    std::vector<std::string> m_long;
};
