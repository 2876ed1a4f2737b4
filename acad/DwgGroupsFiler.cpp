/*
 * Hands an object's decoded groups to its class one at a time, through a single index over the
 * group vector with an optional run spliced in. Reading, peeking, pushing back and taking the run
 * all work from that index. References go to the database builder when there is one; otherwise
 * they are looked up at once, and one that is not found is kept with the object as dangling.
 */
#include "acad/DwgGroupsFiler.h"

#include "acad/AcDbDatabase.h"
#include "acad/AcDbDatabaseBuilder.h"
#include "acad/AcDbObject.h"
#include "acad/AcDbSymbolTableRecord.h"

#include <algorithm>

// m_runAt takes its size from the member, not from the moved parameter, so m_groups must stay
// declared before it. A builder's own database wins over the one passed.
DwgGroupsFiler::DwgGroupsFiler(std::vector<DxfGroup> groups, DwgHandleNameCodes handleNames,
                               AcDb::AcDbDwgVersion version, AcDbDatabaseBuilder* builder,
                               AcDbDatabase* database)
    : m_groups(std::move(groups)), m_runAt(m_groups.size()), m_handleNames(std::move(handleNames)),
      m_version(version), m_builder(builder), m_database(builder ? &builder->database() : database)
{
}

void DwgGroupsFiler::setRun(DxfGroupStore run, std::size_t at)
{
    m_run = std::move(run);
    m_runAt = std::min(at, m_groups.size());
}

// With 10 groups and a run of 3 at 4, positions 4 to 6 come from the run and 7 is m_groups[4]. A
// run's group is overwritten by the next one fetched.
DxfGroup& DwgGroupsFiler::at(std::size_t at)
{
    if (at < m_runAt)
        return m_groups[at];
    if (at - m_runAt < m_run.size())
    {
        m_run.get(at - m_runAt, m_runGroup);
        return m_runGroup;
    }
    return m_groups[at - m_run.size()];
}

Acad::ErrorStatus DwgGroupsFiler::readItem(DxfGroup*& group)
{
    // In front of the run (all of an object without one) a group is read
    // in place: nearly every group of a drawing.
    if (m_at < m_runAt)
    {
        group = &m_groups[m_at++];
        return Acad::eOk;
    }
    group = nullptr;
    if (m_at >= size())
        return Acad::eEndOfObject;
    group = &at(m_at++);
    return Acad::eOk;
}

bool DwgGroupsFiler::takeRun(DxfGroupStore& into)
{
    // The run is given whole only when just its first group has been read and the target is empty.
    if (m_run.empty() || m_at != m_runAt + 1 || !into.empty())
        return false;
    into = std::move(m_run);
    m_run = DxfGroupStore();
    // With the run gone, this position is the first group behind it, so reading goes on there.
    m_at = m_runAt;
    return true;
}

Acad::ErrorStatus DwgGroupsFiler::pushBackItem()
{
    if (m_at == 0)
        return Acad::eInvalidInput;
    --m_at;
    return Acad::eOk;
}

std::span<const DxfGroup> DwgGroupsFiler::peekObject()
{
    // Without a run the span looks straight into the groups; with one it lasts until the next peek
    // refills m_peeked.
    if (m_run.empty())
        return {m_groups.data() + m_at, m_groups.size() - m_at};
    // Copied aside: the group last read stays as it was.
    m_peeked.clear();
    for (std::size_t i = m_at; i < size(); ++i)
    {
        if (i >= m_runAt && i - m_runAt < m_run.size())
            m_run.get(i - m_runAt, m_peeked.emplace_back());
        else
            m_peeked.push_back(m_groups[i < m_runAt ? i : i - m_run.size()]);
    }
    return m_peeked;
}

void DwgGroupsFiler::readObjectIdByHandle(AcDbObject& from, AcDbObjectId& slot, int code,
                                          std::uint64_t handle)
{
    if (m_builder)
    {
        m_builder->referByHandle(from, slot, code, handle);
        return;
    }
    slot = m_database && handle != 0 ? m_database->getAcDbObjectId(handle) : AcDbObjectId();
    if (slot.isNull() && handle != 0)
        from.keepDanglingReference(code, FormatDxfHandle(handle));
}

void DwgGroupsFiler::readObjectIdByName(AcDbObject& from, AcDbObjectId& slot, int code,
                                        std::string_view table, std::string_view name)
{
    // Tested before the builder, since the text is a handle here and the table plays no part.
    if (m_handleNames.contains(code))
    {
        readObjectIdByHandle(from, slot, code, ParseDxfHandle(name));
        return;
    }
    if (m_builder)
    {
        m_builder->referByName(from, slot, code, table, name);
        return;
    }
    slot = FindSymbolRecord(m_database, table, name);
    if (slot.isNull())
        from.keepDanglingReference(code, std::string(name));
}

void DwgGroupsFiler::readOwnerHandle(AcDbObject& object, std::uint64_t handle)
{
    if (m_builder)
        m_builder->ownerByHandle(object, handle);
    else
        AcDbDxfFiler::readOwnerHandle(object, handle);
}
