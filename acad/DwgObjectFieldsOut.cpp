/*
 * Hands a type's writer the values of its DXF groups, in the order the DWG fields need rather than
 * the order they stand in. A writer picks a window of groups with part or wholeObject, then reads
 * by code anywhere in it (take and what builds on it) or strictly in sequence at the cursor (next
 * and its kin). Both ways share one set of taken flags, so a group is given out once, and the
 * flags outlast a change of window. Missing groups give the caller's fallback, and names are
 * resolved to handles through the record's marks or the database.
 */
#include "acad/DwgObjectFieldsOut.h"

#include "acad/AcDbDatabase.h"
#include "acad/AcDbObjectId.h"
#include "acad/AcDbSymbolTableRecord.h"

#include <algorithm>
#include <numbers>

// With m_end at the end of the groups, the first call of part finds nothing ahead of it and wraps
// round to search from the start.
DwgObjectFieldsOut::DwgObjectFieldsOut(DwgOutFiler& out, std::span<const DxfGroup> groups,
                                       const DwgObjectRecord& record, const AcDbDatabase* database)
    : m_out(out), m_groups(groups), m_record(record), m_database(database),
      m_taken(groups.size(), false), m_end(groups.size())
{
}

std::size_t DwgObjectFieldsOut::partEnd(std::size_t from) const
{
    for (std::size_t i = from; i < m_groups.size(); ++i)
        if (m_groups[i].code == 100)
            return i;
    return m_groups.size();
}

bool DwgObjectFieldsOut::part(std::string_view marker)
{
    // Parts are usually asked for in their order: search on from the
    // current one first.
    const std::size_t from = std::min(m_end, m_groups.size());
    // The window runs from behind the marker up to the next 100 group, which stays outside it;
    // m_end therefore stands on the very marker a following call tests first.
    auto find = [&](std::size_t begin, std::size_t end) -> bool
    {
        for (std::size_t i = begin; i < end; ++i)
            if (m_groups[i].Is(100, marker))
            {
                m_begin = m_cursor = i + 1;
                m_end = partEnd(i + 1);
                return true;
            }
        return false;
    };
    // With markers A at 0 and B at 2 in four groups, asking for B first searches 4 to 4, then 0 to
    // 4, and gives the window 3 to 4. A marker that occurs twice gives its second part on the
    // second call.
    if (find(from, m_groups.size()) || find(0, from))
    {
        skipTaken();
        return true;
    }
    // An empty window makes later reads give their fallbacks instead of values from the previous
    // part.
    m_begin = m_cursor = m_end = m_groups.size();
    return false;
}

void DwgObjectFieldsOut::wholeObject()
{
    m_begin = m_cursor = 0;
    m_end = m_groups.size();
    skipTaken();
}

// Keeps the cursor on an untaken group or at the window's end, which next relies on, as it does
// not test the flag itself.
void DwgObjectFieldsOut::skipTaken()
{
    while (m_cursor < m_end && m_taken[m_cursor])
        ++m_cursor;
}

const DxfGroup* DwgObjectFieldsOut::take(int code)
{
    for (std::size_t i = m_begin; i < m_end; ++i)
        if (!m_taken[i] && m_groups[i].code == code)
        {
            m_taken[i] = true;
            // A group found ahead pulls the cursor behind it: from cursor 2, taking group 5 moves
            // it to 6. Groups 2 to 4 are then out of reach for next but still open to take. One
            // found behind the cursor leaves it in place.
            if (i >= m_cursor)
            {
                m_cursor = i + 1;
                skipTaken();
            }
            return &m_groups[i];
        }
    return nullptr;
}

// Takes the first untaken 101 group and the run behind it, up to the first code inRun refuses, or
// to the window's end when inRun is null. The span starts with the 101 group itself and views the
// record's groups, so it is valid only as long as they are.
std::span<const DxfGroup> DwgObjectFieldsOut::takeEmbedded(bool (*inRun)(int code))
{
    for (std::size_t i = m_begin; i < m_end; ++i)
    {
        if (m_taken[i] || m_groups[i].code != 101)
            continue;
        std::size_t end = i + 1;
        while (end < m_end && (!inRun || inRun(m_groups[end].code)))
            ++end;
        for (std::size_t k = i; k < end; ++k)
            m_taken[k] = true;
        skipTaken();
        return m_groups.subspan(i, end - i);
    }
    return {};
}

// Does not search: a different code at the cursor gives null and moves nothing, so a writer can
// try an optional field and go on with the next code.
const DxfGroup* DwgObjectFieldsOut::next(int code)
{
    if (m_cursor >= m_end || m_groups[m_cursor].code != code)
        return nullptr;
    const DxfGroup* group = &m_groups[m_cursor];
    m_taken[m_cursor++] = true;
    skipTaken();
    return group;
}

int DwgObjectFieldsOut::peekCode(std::size_t ahead) const
{
    // The countdown runs on untaken groups only, so ahead 0 is the group at the cursor and 1 the
    // next one still open. The 0 returned at the end is also a valid group code.
    for (std::size_t i = m_cursor; i < m_end; ++i)
        if (!m_taken[i] && ahead-- == 0)
            return m_groups[i].code;
    return 0;
}

bool DwgObjectFieldsOut::has(int code) const
{
    return count(code) != 0;
}

// Counts over the whole window, behind the cursor too, but leaves out taken groups, so the result
// drops as a list is read.
std::size_t DwgObjectFieldsOut::count(int code) const
{
    std::size_t n = 0;
    for (std::size_t i = m_begin; i < m_end; ++i)
        n += !m_taken[i] && m_groups[i].code == code;
    return n;
}

namespace
{
// A group of the wrong kind gives the fallback like a missing one, though the caller has already
// taken it.
double RealOf(const DxfGroup* g, double fallback)
{
    return g && g->IsNumber() ? g->AsReal() : fallback;
}

std::int64_t IntegerOf(const DxfGroup* g, std::int64_t fallback)
{
    return g && g->IsNumber() ? g->AsInt() : fallback;
}

std::uint64_t HandleOf(const DxfGroup* g)
{
    return g && g->IsText() ? ParseDxfHandle(g->text) : 0;
}
} // namespace

double DwgObjectFieldsOut::real(int code, double fallback)
{
    return RealOf(take(code), fallback);
}

std::int64_t DwgObjectFieldsOut::integer(int code, std::int64_t fallback)
{
    return IntegerOf(take(code), fallback);
}

std::string DwgObjectFieldsOut::string(int code, std::string_view fallback)
{
    const DxfGroup* g = take(code);
    return g && g->IsText() ? g->text : std::string(fallback);
}

double DwgObjectFieldsOut::angle(int code, double fallbackRadians)
{
    const DxfGroup* g = take(code);
    // Degrees become radians, 90 giving about 1.5708; the fallback is in radians already and is
    // not converted.
    return g && g->IsNumber() ? g->AsReal() * std::numbers::pi / 180.0 : fallbackRadians;
}

AcGePoint3d DwgObjectFieldsOut::point(int code, const AcGePoint3d& fallback)
{
    // Coordinates fall back one by one: a point with 10 and 20 but no 30 keeps its x and y and
    // takes the fallback's z.
    const double x = real(code, fallback.x);
    const double y = real(code + 10, fallback.y);
    return {x, y, real(code + 20, fallback.z)};
}

AcGeVector3d DwgObjectFieldsOut::vector(int code, const AcGeVector3d& fallback)
{
    const double x = real(code, fallback.x);
    const double y = real(code + 10, fallback.y);
    return {x, y, real(code + 20, fallback.z)};
}

AcGePoint3d DwgObjectFieldsOut::point2d(int code, const AcGePoint3d& fallback)
{
    const double x = real(code, fallback.x);
    return {x, real(code + 10, fallback.y), fallback.z};
}

std::string DwgObjectFieldsOut::nextString(int code, std::string_view fallback)
{
    const DxfGroup* g = next(code);
    return g && g->IsText() ? g->text : std::string(fallback);
}

double DwgObjectFieldsOut::nextReal(int code, double fallback)
{
    return RealOf(next(code), fallback);
}

std::int64_t DwgObjectFieldsOut::nextInteger(int code, std::int64_t fallback)
{
    return IntegerOf(next(code), fallback);
}

AcGePoint3d DwgObjectFieldsOut::nextPoint(int code, const AcGePoint3d& fallback)
{
    // The coordinates must follow one another at the cursor; a missing 30 leaves the cursor on the
    // next point's 10, so a list mixing 2D and 3D points stays in step.
    const double x = nextReal(code, fallback.x);
    const double y = nextReal(code + 10, fallback.y);
    return {x, y, nextReal(code + 20, fallback.z)};
}

AcGePoint3d DwgObjectFieldsOut::nextPoint2d(int code, const AcGePoint3d& fallback)
{
    const double x = nextReal(code, fallback.x);
    return {x, nextReal(code + 10, fallback.y), fallback.z};
}

std::uint64_t DwgObjectFieldsOut::reference(int code)
{
    return HandleOf(take(code));
}

std::uint64_t DwgObjectFieldsOut::nextReference(int code)
{
    return HandleOf(next(code));
}

std::uint64_t DwgObjectFieldsOut::named(int code, std::string_view table)
{
    const DxfGroup* g = take(code);
    return g ? namedOf(*g, table) : 0;
}

std::uint64_t DwgObjectFieldsOut::namedOf(const DxfGroup& group, std::string_view table) const
{
    if (!group.IsText() || group.text.empty())
        return 0;
    // A code marked by the decoder holds a handle's hex text; looking that up as a name would miss
    // the record.
    if (m_record.handleNames.contains(group.code))
        return ParseDxfHandle(group.text);
    return FindNamedRecord(m_database, table, group.text).handle();
}

std::uint64_t DwgObjectFieldsOut::namedOrHandleOf(const DxfGroup& group,
                                                  std::string_view table) const
{
    // The name goes first, so a record actually named "1F" wins over the object with handle 0x1F.
    const std::uint64_t named = namedOf(group, table);
    if (named != 0 || !group.IsText() || !m_database)
        return named;
    const AcDbObjectId id = m_database->getAcDbObjectId(ParseDxfHandle(group.text));
    const AcDbObject* record = id.object();
    // The handle counts only if its object belongs to the table asked for; another object's handle
    // gives 0.
    return record && record->ownerId() == m_database->symbolTableId(table) ? id.handle() : 0;
}

std::uint64_t DwgObjectFieldsOut::namedOrDefault(int code, std::string_view table,
                                                 std::string_view fallback)
{
    // A group that is present decides alone: if its name resolves to 0, the default is not tried.
    if (const DxfGroup* g = take(code))
        return namedOf(*g, table);
    // A marked code without a group left here gives 0 rather than the default record, which is
    // looked up only for unmarked codes.
    if (m_record.handleNames.contains(code))
        return 0;
    return FindSymbolRecord(m_database, table, fallback).handle();
}
