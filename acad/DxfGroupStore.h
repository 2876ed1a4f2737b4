#pragma once
// Groups kept compactly, in their order: eight bytes of code, kind and place
// for each group and every value (number, text or chunk) in a few large
// blocks, instead of a DxfGroup (with an allocation of its own for each text
// past a few bytes) per group. For the runs of groups that objects keep as
// read and that can make most of a drawing (an xrecord's chunks of
// application data).

#include "acad/DxfGroup.h"
#include "acad/ReallocArray.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class DxfGroupStore
{
public:
    void push(const DxfGroup& group);
    // A text or chunk of n bytes as the next group, its bytes left for the
    // caller to write where this points (until the next push): a value read
    // straight from a file into its place, with no group to carry it.
    [[nodiscard]] char* pushRoom(int code, DxfValueKind kind, std::size_t n);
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
    // Room for about this many groups and bytes of values ahead, for a run
    // whose size its file gives (a DWG xrecord's data): an empty store takes
    // them in one block instead of growing to them. More still fit.
    void reserve(std::size_t groups, std::size_t bytes);
    // Gives up the room kept for more groups.
    void shrink();
    // No group, the entries' and the first block's room kept for the next.
    void clear() noexcept;
    // Every value is in the first block (a copy takes two blocks at their
    // size).
    [[nodiscard]] bool inFirstBlock() const noexcept { return m_blocks.empty() && m_long.empty(); }

private:
    struct Entry
    {
        std::int16_t code = 0;
        DxfValueKind kind = DxfValueKind::String;
        // The value's text is in m_long, not in the blocks.
        bool isLong = false;
        // Where the value starts in the blocks taken one after another; it
        // ends where the next starts.
        std::uint32_t offset = 0;
    };
    static_assert(sizeof(Entry) == 8);

    [[nodiscard]] std::size_t end(std::size_t i) const noexcept
    {
        return i + 1 < m_entries.size() ? m_entries[i + 1].offset : m_size;
    }
    // The bytes of the value at the offset, in the one block that holds them.
    [[nodiscard]] const char* at(std::uint32_t offset) const noexcept;
    // The block values go into now.
    [[nodiscard]] ReallocArray<char>& last() noexcept
    {
        return m_blocks.empty() ? m_first : m_blocks.back();
    }
    // Room in the last block for a value of n bytes, a block of its own
    // when it has none; no value spans two blocks.
    void makeRoom(std::size_t n);
    // n bytes more at the end, for the caller to fill.
    [[nodiscard]] char* grow(std::size_t n);
    // Room for one entry more.
    void makeEntryRoom();
    [[nodiscard]] const std::string& longText(std::size_t i) const;

    // On the C heap, as the blocks: shrink gives their spare room back in
    // place, where a vector would copy them.
    ReallocArray<Entry> m_entries;
    // Numbers as their eight bytes, texts and chunks as they are: the first
    // block, which most stores (a few groups of an object) never leave, then
    // the others. The first grows up to a block's size; every later one is
    // made at its full size, so that a large run of groups (an xrecord of a
    // hundred kilobytes of chunks) is never copied into a larger block, and
    // shrink cuts the last one down where it lies.
    ReallocArray<char> m_first;
    std::vector<ReallocArray<char>> m_blocks;
    // Where each block of m_blocks starts, the blocks taken one after another.
    std::vector<std::uint32_t> m_starts;
    std::size_t m_size = 0; // the bytes of all blocks
    // Texts that would take the blocks past what an offset reaches, by their
    // entry's index.
    std::vector<std::pair<std::size_t, std::string>> m_long;
};
