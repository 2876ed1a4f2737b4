#include "acad/DxfInFiler.h"

#include "acad/AcDbDatabase.h"
#include "acad/AcDbDatabaseBuilder.h"
#include "acad/DxfGroupStore.h"
#include "acad/DxfText.h"

namespace
{
// The kept room of runs: what an xrecord of a few hundred values takes.
constexpr std::size_t kRunRoomGroups = 512;
constexpr std::size_t kRunRoomBytes = 8 * 1024;
} // namespace

DxfInFiler::DxfInFiler(AcDbDatabaseBuilder& builder, std::string_view bytes)
    : m_builder(builder), m_in(DxfGroupReader::For(bytes))
{
}

AcDbDatabase* DxfInFiler::database() const noexcept
{
    return &m_builder.database();
}

bool DxfInFiler::advance()
{
    if (m_status != Acad::eOk)
    {
        m_have = false;
        return false;
    }
    switch (m_in->Next(m_cur))
    {
    case DxfGroupReader::Result::Group:
        m_have = true;
        if (m_cur.kind == DxfValueKind::String && !DxfIsHandleCode(m_cur.code))
            DecodeDxfText(m_cur.text, m_builder.database().codePage());
        return true;
    case DxfGroupReader::Result::End:
        m_have = false;
        return false;
    default:
        m_have = false;
        m_status = Acad::eBadDxfFile;
        m_message = m_in->Message();
        return false;
    }
}

void DxfInFiler::beginObject() noexcept
{
    m_ahead.clear();
    m_aheadAt = 0;
    m_lookedAhead = false;
    m_pushedBack = false;
    m_held = false;
    m_marked = false;
    m_inApplication = false;
    m_last = nullptr;
}

void DxfInFiler::noteHeadGroup(const DxfGroup& g) noexcept
{
    if (m_marked || (g.code != 100 && g.code != 102) || !g.IsText())
        return;
    if (g.code == 100)
        m_marked = !m_inApplication;
    else if (!g.text.empty() && (g.text.front() == '{' || g.text.front() == '}'))
        m_inApplication = g.text.front() == '{';
}

Acad::ErrorStatus DxfInFiler::readItem(DxfGroup*& group)
{
    const Acad::ErrorStatus es = nextItem(group);
    if (group)
        noteHeadGroup(*group);
    return es;
}

Acad::ErrorStatus DxfInFiler::nextItem(DxfGroup*& group)
{
    group = nullptr;
    if (m_pushedBack && m_last)
    {
        m_pushedBack = false;
        group = m_last;
        return Acad::eOk;
    }
    if (m_lookedAhead)
    {
        if (m_aheadAt >= m_ahead.size())
            return Acad::eEndOfObject;
        group = m_last = &m_ahead[m_aheadAt++];
        return Acad::eOk;
    }
    if (m_held)
    {
        // The group a run ended at; the object's end stays where it is.
        if (!m_have)
            return m_status != Acad::eOk ? m_status : Acad::eEndOfObject;
        if (m_cur.code == 0)
            return Acad::eEndOfObject;
        m_held = false;
        group = m_last = &m_cur;
        return Acad::eOk;
    }
    if (!advance())
        return m_status != Acad::eOk ? m_status : Acad::eEndOfObject;
    if (m_cur.code == 0)
        return Acad::eEndOfObject;
    group = m_last = &m_cur;
    return Acad::eOk;
}

Acad::ErrorStatus DxfInFiler::pushBackItem()
{
    if (!m_last || m_pushedBack)
        return Acad::eInvalidInput;
    m_pushedBack = true;
    return Acad::eOk;
}

std::span<const DxfGroup> DxfInFiler::peekObject()
{
    if (!m_lookedAhead)
    {
        m_lookedAhead = true;
        // A group held behind a run is the first of those ahead.
        bool more = true;
        if (m_held)
        {
            m_held = false;
            more = m_have && m_cur.code != 0;
            if (more)
                m_ahead.push_back(std::move(m_cur));
        }
        while (more && advance() && m_cur.code != 0)
            m_ahead.push_back(std::move(m_cur));
    }
    return {m_ahead.data() + m_aheadAt, m_ahead.size() - m_aheadAt};
}

bool DxfInFiler::takeRun(DxfGroupStore& into)
{
    // Only from the file's own current group, the one read last.
    if (!m_marked || !into.empty() || m_lookedAhead || m_pushedBack || m_held || !m_have ||
        m_last != &m_cur || m_cur.code == 0 || m_cur.code == 1001)
        return false;
    // Read into the kept room, and a run that fits its first block (an
    // xrecord's values, most runs) copied out at its size, in two blocks
    // where growing group by group took an allocation for each doubling and
    // more to give the room back. A longer run (an xrecord of a hundred
    // kilobytes of chunks) takes the room over and grows on in it, its
    // values never copied.
    DxfGroupStore* run = &m_runRoom;
    m_runRoom.clear();
    m_runRoom.reserve(kRunRoomGroups, kRunRoomBytes);
    do
    {
        run->push(m_cur);
        if (run == &m_runRoom && !m_runRoom.inFirstBlock())
        {
            into = std::move(m_runRoom);
            run = &into;
        }
    } while (advance() && m_cur.code != 0 && m_cur.code != 1001);
    if (run == &m_runRoom)
        into = m_runRoom;
    m_held = true;
    m_last = nullptr;
    return true;
}

void DxfInFiler::readObjectIdByHandle(AcDbObject& from, AcDbObjectId& slot, int code,
                                      std::uint64_t handle)
{
    m_builder.referByHandle(from, slot, code, handle);
}

void DxfInFiler::readObjectIdByName(AcDbObject& from, AcDbObjectId& slot, int code,
                                    std::string_view table, std::string_view name)
{
    m_builder.referByName(from, slot, code, table, name);
}

void DxfInFiler::readOwnerHandle(AcDbObject& object, std::uint64_t handle)
{
    m_builder.ownerByHandle(object, handle);
}
