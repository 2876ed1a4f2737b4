#pragma once
// Groups kept compactly, in their order: the codes, kinds and numbers in one
// array of small entries and the texts and chunks in a few buffers, instead of
// a DxfGroup (with a block of its own for each text past a few bytes) per
// group. The buffers grow by adding one, not by moving what they hold: a
// store of a megabyte is filled without copying it again and again. For the runs of groups that
// objects keep as read and that can make most of a drawing (an xrecord's chunks of application
// data).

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
        // Of a text or chunk, in buffer (offset >> 32) from (offset & 0xFFFFFFFF);
        // kLong: the text is m_long[offset].
        std::uint32_t length = 0;
        union
        {
            double real = 0.0;    // kind Real
            std::int64_t integer; // the integer kinds
            std::uint64_t offset; // String and Binary
        };
    };
    static constexpr std::uint32_t kLong = 0xFFFFFFFFu;
    // The first buffer's room, and the most a buffer takes but for a text
    // longer than that.
    static constexpr std::size_t kFirstBuffer = 256;
    static constexpr std::size_t kLargestBuffer = std::size_t{64} << 10;

    std::vector<Entry> m_entries;
    // Each text whole in one; only the last has room left.
    std::vector<std::string> m_buffers;
    // Texts too long for an entry's length.
    std::vector<std::string> m_long;
};
