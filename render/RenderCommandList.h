#pragma once
// The command list of a cache object: commands in call order, owned by the
// list, which deletes them when emptied or destroyed. Stored as a count and
// each command as an archive object.

#include <cstddef>
#include <vector>

class CArchive;
class IRenderCommand;

class XRenderCommandList
{
public:
    XRenderCommandList() = default;
    XRenderCommandList(const XRenderCommandList&) = delete;
    XRenderCommandList& operator=(const XRenderCommandList&) = delete;
    ~XRenderCommandList() { DeleteAll(); }

    // Takes the command over; it is deleted even when appending fails.
    void Append(IRenderCommand* pCommand);
    void DeleteAll() noexcept;
    // Puts commands in place of the list's own and hands the old ones back
    // to the caller, who deletes those that did not move over.
    [[nodiscard]] std::vector<IRenderCommand*>
    Replace(std::vector<IRenderCommand*>&& commands) noexcept;

    [[nodiscard]] std::size_t GetCount() const noexcept { return m_commands.size(); }
    [[nodiscard]] bool IsEmpty() const noexcept { return m_commands.empty(); }
    [[nodiscard]] IRenderCommand* GetAt(std::size_t index) const { return m_commands.at(index); }
    [[nodiscard]] auto begin() const noexcept { return m_commands.begin(); }
    [[nodiscard]] auto end() const noexcept { return m_commands.end(); }

    // Loading appends. A stored list that names no command, something that is
    // not a command, or a command that already belongs to a list fails with
    // the archive exception.
    void Serialize(CArchive& ar);

private:
    std::vector<IRenderCommand*> m_commands;
};
