#pragma once
// The command list of a cache object: commands in call order, owned by the
// list, which deletes them when emptied or destroyed. Stored as a count and
// each command's archive object records.

#include "render/RenderCommand.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

class CArchive;

class XRenderCommandList
{
public:
    using Commands = std::vector<std::unique_ptr<IRenderCommand>>;

    // Walks the list's commands in order; the list keeps them.
    class const_iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using iterator_concept = std::forward_iterator_tag;
        using value_type = IRenderCommand*;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = IRenderCommand*;

        const_iterator() = default;
        explicit const_iterator(Commands::const_iterator position) : m_position(position) {}

        [[nodiscard]] IRenderCommand* operator*() const noexcept { return m_position->get(); }
        const_iterator& operator++() noexcept
        {
            ++m_position;
            return *this;
        }
        const_iterator operator++(int) noexcept
        {
            const_iterator before = *this;
            ++m_position;
            return before;
        }
        [[nodiscard]] bool operator==(const const_iterator& other) const = default;

    private:
        Commands::const_iterator m_position;
    };

    XRenderCommandList() = default;
    XRenderCommandList(const XRenderCommandList&) = delete;
    XRenderCommandList& operator=(const XRenderCommandList&) = delete;

    // Takes the command over; it is deleted even when appending fails.
    void Append(std::unique_ptr<IRenderCommand> command);
    void DeleteAll() noexcept { m_commands.clear(); }
    // The last command, or null for an empty list.
    [[nodiscard]] IRenderCommand* GetLast() const noexcept
    {
        return m_commands.empty() ? nullptr : m_commands.back().get();
    }
    // Puts the command in place of the last one (the list must not be empty)
    // and hands that one back.
    [[nodiscard]] std::unique_ptr<IRenderCommand>
    ReplaceLast(std::unique_ptr<IRenderCommand> command) noexcept;
    // Puts commands in place of the list's own and hands the old ones back.
    [[nodiscard]] Commands Replace(Commands&& commands) noexcept;

    [[nodiscard]] std::size_t GetCount() const noexcept { return m_commands.size(); }
    [[nodiscard]] bool IsEmpty() const noexcept { return m_commands.empty(); }
    [[nodiscard]] IRenderCommand* GetAt(std::size_t index) const
    {
        return m_commands.at(index).get();
    }
    [[nodiscard]] const_iterator begin() const noexcept
    {
        return const_iterator(m_commands.begin());
    }
    [[nodiscard]] const_iterator end() const noexcept { return const_iterator(m_commands.end()); }

    // Loading appends. A stored list that names no command, something that is
    // not a command, or a command that already belongs to a list fails with
    // the archive exception.
    void Serialize(CArchive& ar);

private:
    Commands m_commands;
};
