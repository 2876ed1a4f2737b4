#pragma once
// The groups of an object that no field of its class takes, each with its
// place, kept as compactly as a DxfGroupStore keeps groups: a table's content
// or a visual style can leave thousands of them, and a DxfGroup of its own
// for each (with a block of its own for each text past a few bytes) made them
// a good part of a drawing.

#include "acad/DxfGroupStore.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct AcDbResidualGroup
{
    // Before the first part: 0; the class's part i: i + 1.
    std::uint8_t part = 0;
    // Before the part's first field: 0; behind field k: k + 1; behind every
    // field: kBehindFields.
    std::uint8_t after = 0;
    DxfGroup group;

    static constexpr std::uint8_t kBehindFields = 255;
};

class AcDbResidualGroups
{
public:
    void push(std::uint8_t part, std::uint8_t after, const DxfGroup& group);
    [[nodiscard]] std::size_t size() const noexcept { return m_data ? m_data->places.size() : 0; }
    [[nodiscard]] bool empty() const noexcept { return size() == 0; }
    [[nodiscard]] std::uint8_t part(std::size_t i) const noexcept
    {
        return static_cast<std::uint8_t>(m_data->places[i] >> 8);
    }
    [[nodiscard]] std::uint8_t after(std::size_t i) const noexcept
    {
        return static_cast<std::uint8_t>(m_data->places[i] & 0xFF);
    }
    [[nodiscard]] int code(std::size_t i) const noexcept { return m_data->groups.code(i); }
    // Group i without its text (a number whole).
    [[nodiscard]] DxfGroup head(std::size_t i) const noexcept { return m_data->groups.head(i); }
    // Group i into group (whose text's room is reused).
    void get(std::size_t i, DxfGroup& group) const { m_data->groups.get(i, group); }

    // Unpacked, and packed again: for the rare changes of groups already read.
    [[nodiscard]] std::vector<AcDbResidualGroup> list() const;
    void assign(const std::vector<AcDbResidualGroup>& groups);

    // Into place order (part, then place within it), keeping the order of
    // groups of one place.
    void sortByPlace();
    // Gives up the room kept for more groups.
    void shrink();

private:
    struct Data
    {
        DxfGroupStore groups;
        // part << 8 | after, one for each group.
        std::vector<std::uint16_t> places;
    };
    // Made with the first group: most objects that keep anything of their
    // file (reactors, an extension dictionary) keep no residual group.
    std::unique_ptr<Data> m_data;
};
