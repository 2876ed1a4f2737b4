#include "acad/DwgDatabaseReader.h"

#include "acad/AcDbBlockTableRecord.h"
#include "acad/AcDbDatabase.h"
#include "acad/AcDbDatabaseBuilder.h"
#include "acad/AcDbEntity.h"
#include "acad/AcDbLeader.h"
#include "acad/AcDbObjectFactory.h"
#include "acad/AcDbSymbolTable.h"
#include "acad/AcDbSymbolTableRecord.h"
#include "acad/DwgDataStorage.h"
#include "acad/DwgGroupsFiler.h"
#include "acad/DwgReadError.h"
#include "acad/DwgSectionBytes.h"
#include "log/ErrorLog.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace
{
// The tables in the order a DXF file gives them, by their control objects'
// types.
constexpr int kControlTypes[] = {0x40, 0x38, 0x32, 0x34, 0x3C, 0x3E, 0x42, 0x44, 0x30};
constexpr int kBlockControl = 0x30;
constexpr int kBlockHeader = 0x31;

// An anonymous block ("*D"), or a layout's block other than the active
// one's ("*Paper_Space"), as the DWG names it: without its number.
bool Unnumbered(const std::string& name)
{
    return name.size() >= 2 && name[0] == '*' && !(name.back() >= '0' && name.back() <= '9') &&
           FoldName(name) != "*MODEL_SPACE";
}

// 67 behind the entity's marker, where a DXF file gives it.
void MarkPaperSpace(DwgObjectRecord& record)
{
    for (auto it = record.groups.begin(); it != record.groups.end(); ++it)
        if (it->Is(100, "AcDbEntity"))
        {
            if (std::next(it) == record.groups.end() || std::next(it)->code != 67)
                record.groups.insert(std::next(it), DxfGroup::Int(67, 1));
            return;
        }
}

// The handle of a text as FormatDxfHandle writes it (the decoder names an
// application so); none for another text.
std::optional<std::uint64_t> FormattedHandle(std::string_view text)
{
    if (text.empty() || text.size() > 16 || (text.size() > 1 && text.front() == '0'))
        return std::nullopt;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return std::nullopt;
    return ParseDxfHandle(text);
}

class DwgDatabaseReader
{
public:
    DwgDatabaseReader(AcDbDatabase& db, const DwgObjectSource& source)
        : m_db(db), m_builder(db), m_source(source),
          m_decoder(source.version, source.classes, source.codePage)
    {
        // Each record goes to its groups filer, which reads a run in place.
        m_decoder.setCompactRuns(true);
        m_builder.expectObjects(source.objects.size());
    }

    std::size_t Read();

private:
    void DecodeAll();
    void NameApplications();
    void FillEntityColorsAndMaterials();
    // A leader of 2013 on takes its text box from its MTEXT's extents.
    void FillLeaderTextBoxes();
    // The record of the handle, once: null when there is none or it was
    // taken already (a chain that comes back ends there).
    DwgObjectRecord* Take(std::uint64_t handle);
    std::unique_ptr<AcDbObject> Make(DwgObjectRecord& record, AcDbFileSection section);
    template <typename T>
    std::unique_ptr<T> MakeAs(DwgObjectRecord& record, AcDbFileSection section)
    {
        std::unique_ptr<AcDbObject> object = Make(record, section);
        if (!object)
            return nullptr;
        if (!T::cast(object.get()))
        {
            m_builder.discard(std::move(object));
            return nullptr;
        }
        return std::unique_ptr<T>(static_cast<T*>(object.release()));
    }
    // The handles of an R13-R2000 chain from first to last, or the owned
    // list of R2004 on; only entities of the owner (or of the space) count.
    std::vector<std::uint64_t> Chain(const DwgObjectRecord& owner,
                                     DwgObjectRecord::Space space = DwgObjectRecord::Space::Owner);
    void ReadTables();
    // The names a DXF file gives the blocks the DWG leaves unnumbered.
    void NumberBlocks(const DwgObjectRecord& control);
    void ReadBlocks();
    // A layout's viewports in their order: their ids (69) and stacking (68),
    // which a DXF file gives and the DWG leaves to their order.
    void NumberViewports(const std::vector<std::uint64_t>& entities);
    // paper: the entity is of a layout's block, which a DXF file marks as
    // paper space's (67).
    void AddEntity(std::uint64_t handle, AcDbFileSection section, bool paper = false);
    void ReadLooseEntities();
    void ReadObjects();
    void Skip(std::uint64_t handle, const std::string& why);
    // One record of the log for the whole read: opening the log for each
    // skipped object would cost a drawing of thousands of them seconds.
    void LogSkipped() const;

    // The record of a handle; null for none.
    DwgObjectRecord* Find(std::uint64_t handle);
    // Sorts the handles for Find, and leaves out a handle's records after
    // its first.
    void IndexRecords();

    AcDbDatabase& m_db;
    AcDbDatabaseBuilder m_builder;
    const DwgObjectSource& m_source;
    DwgObjectDecoder m_decoder;
    // As the object map lists them, each handle once.
    std::vector<DwgObjectRecord> m_records;
    // The records' handles in order and their places in m_records.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> m_index;
    // By handle, the place in m_records plus one (0 for none), where the
    // handles lie close enough together for a table of them all: a
    // drawing numbers its objects from 1 on, and the read looks up a
    // handle for nearly every reference it follows.
    std::vector<std::uint32_t> m_byHandle;
    // By place in m_records: the record was taken into the database.
    std::vector<bool> m_taken;
    // By place in m_records: the number of the chain that reached the
    // record last (chains are numbered from 1), so that a chain knows the
    // entities it reached without a set of them each.
    std::vector<std::uint32_t> m_reachedBy;
    std::uint32_t m_chains = 0;
    std::size_t m_skipped = 0;
    // The first skipped objects, each with why, for the log.
    std::vector<std::pair<std::uint64_t, std::string>> m_skips;
    // The leaders read, whose hook lines are derived once the database is
    // complete.
    std::vector<AcDbLeader*> m_leaders;
};

// The skipped objects the log names one by one; of more, the first.
constexpr std::size_t kNamedSkips = 10;

void DwgDatabaseReader::Skip(std::uint64_t handle, const std::string& why)
{
    ++m_skipped;
    if (m_skips.size() < kNamedSkips)
        m_skips.emplace_back(handle, why);
}

void DwgDatabaseReader::LogSkipped() const
{
    if (m_skipped == 0)
        return;
    std::string message = "DWG objects skipped (" + std::to_string(m_skipped) + ")";
    if (m_skipped > m_skips.size())
        message += ", the first " + std::to_string(m_skips.size());
    const char* separator = ": ";
    for (const auto& [handle, why] : m_skips)
    {
        message += separator + FormatDxfHandle(handle) + " " + why;
        separator = "; ";
    }
    CErrorLog::GetInstance().LogError(CString(message.c_str()), false);
}

DwgObjectRecord* DwgDatabaseReader::Find(std::uint64_t handle)
{
    if (!m_byHandle.empty())
        return handle < m_byHandle.size() && m_byHandle[handle] != 0
                   ? &m_records[m_byHandle[handle] - 1]
                   : nullptr;
    auto at = std::lower_bound(m_index.begin(), m_index.end(), handle,
                               [](const auto& entry, std::uint64_t h) { return entry.first < h; });
    return at != m_index.end() && at->first == handle ? &m_records[at->second] : nullptr;
}

void DwgDatabaseReader::IndexRecords()
{
    m_index.clear();
    m_byHandle.clear();
    m_index.reserve(m_records.size());
    for (std::size_t i = 0; i < m_records.size(); ++i)
        m_index.emplace_back(m_records[i].handle, static_cast<std::uint32_t>(i));
    // The map lists the handles in order but where it is damaged.
    if (!std::is_sorted(m_index.begin(), m_index.end()))
        std::sort(m_index.begin(), m_index.end());
    // The map lists a handle once; a damaged one may list it again, and the
    // first of its objects counts.
    std::vector<bool> later(m_records.size(), false);
    bool any = false;
    for (std::size_t i = 1; i < m_index.size(); ++i)
        if (m_index[i].first == m_index[i - 1].first)
            later[m_index[i].second] = any = true;
    if (any)
    {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_records.size(); ++i)
            if (!later[i])
            {
                if (kept != i)
                    m_records[kept] = std::move(m_records[i]);
                ++kept;
            }
        m_records.resize(kept);
        IndexRecords();
        return;
    }
    m_taken.assign(m_records.size(), false);
    m_reachedBy.assign(m_records.size(), 0);
    // A table of four bytes a handle up to a few times the records' count
    // (and some room for a small drawing's gaps); sparser handles, as a
    // damaged map may give, are searched for.
    const std::uint64_t tableSize = 8 * static_cast<std::uint64_t>(m_records.size()) + 4096;
    if (!m_index.empty() && m_index.back().first < tableSize)
    {
        m_byHandle.assign(static_cast<std::size_t>(m_index.back().first) + 1, 0);
        for (const auto& [handle, at] : m_index)
            m_byHandle[static_cast<std::size_t>(handle)] = at + 1;
    }
}

void DwgDatabaseReader::DecodeAll()
{
    m_records.reserve(m_source.objects.size());
    // A record for each object of a large drawing takes MBs of fresh pages.
    DwgBringInPages(m_records.data(), m_records.capacity() * sizeof(DwgObjectRecord));
    for (std::size_t i = 0; i < m_source.objects.size(); ++i)
    {
        const DwgObjectLocation& at = m_source.objects[i];
        if (at.offset >= m_source.size)
        {
            Skip(at.handle, "its place lies past the end of the file");
            continue;
        }
        // Decoded in its place among the records, which the room reserved
        // keeps where it is.
        const std::size_t decoded = m_records.size();
        try
        {
            if (m_source.streams)
            {
                DwgObjectStreams streams = m_source.streams->objectStreams(i);
                m_decoder.decodeStreams(streams.data, streams.strings, streams.handles,
                                        m_records.emplace_back());
            }
            else
                m_decoder.decode(m_source.bytes + at.offset, m_source.size - at.offset,
                                 m_records.emplace_back());
            const DwgObjectRecord& record = m_records.back();
            if (record.handle != at.handle)
            {
                m_records.pop_back();
                Skip(at.handle, "the object there has another handle");
                continue;
            }
        }
        catch (const DwgReadError& e)
        {
            m_records.resize(decoded);
            // Its type as the map gives it, where the map gives one.
            const std::string type = at.type != 0 ? m_decoder.typeName(at.type) : std::string();
            Skip(at.handle, type.empty() ? std::string(e.what()) : type + ": " + e.what());
        }
    }
    IndexRecords();
}

// Extended data names its applications by their records' names in a DXF
// file; the DWG gives the records' handles.
void DwgDatabaseReader::NameApplications()
{
    // Texts that take another object's name (a multiline's style), and the
    // linetypes a multiline style names by their place in the table.
    std::vector<std::string> linetypes;
    for (const DwgObjectRecord& record : m_records)
        if (record.type == 0x38)
            for (std::uint64_t h : record.owned)
                if (const DwgObjectRecord* linetype = Find(h))
                    linetypes.push_back(linetype->name);
    // Each record changes only its own groups, from other records' names,
    // which stay as they are: one pass does all.
    for (DwgObjectRecord& record : m_records)
    {
        if (record.extras)
            for (auto [at, named] : record.extras->namesOf)
                if (const DwgObjectRecord* other = Find(named); other && at < record.groups.size())
                    record.groups[at].text = other->name;
        for (auto [at, index] : record.linetypesAt)
        {
            if (at >= record.groups.size())
                continue;
            // 32767 by layer and 32766 by block, as a linetype's index.
            if (index == 32766)
                record.groups[at].text = "BYBLOCK";
            else if (index >= 0 && static_cast<std::size_t>(index) < linetypes.size())
                record.groups[at].text = linetypes[static_cast<std::size_t>(index)];
        }
        // The extended data stands behind every other group, all of it of
        // codes from 1000 on: the groups in front need not be looked at.
        if (record.namesApplications)
            for (auto g = record.groups.rbegin(); g != record.groups.rend() && g->code >= 1000; ++g)
                if (g->code == 1001)
                    if (const auto handle = FormattedHandle(g->text))
                        if (const DwgObjectRecord* application = Find(*handle);
                            application && application->dxfName == "APPID")
                            g->text = application->name;
    }
}

// What an entity's head names otherwise than a DXF file: a colour book's
// colour by its colour object, whose red and green and blue a DXF file gives
// the entity itself; a material by block or global by its flags, where a DXF
// file gives the handle of the material of that name.
void DwgDatabaseReader::FillEntityColorsAndMaterials()
{
    // An entity in a colour book's colour takes its red, green and blue
    // from the colour object.
    for (DwgObjectRecord& record : m_records)
        for (auto [at, object] : record.trueColorsOf)
            if (const DwgObjectRecord* color = Find(object); color && at < record.groups.size())
                for (const DxfGroup& g : color->groups)
                    if (g.code == 420)
                        record.groups[at] = g;

    // The materials an entity's flags name, from the materials' dictionary.
    std::unordered_map<std::string, std::string> materials;
    for (const DwgObjectRecord& record : m_records)
        if (record.dxfName == "DICTIONARY")
            for (std::size_t i = 0; i + 1 < record.groups.size(); ++i)
                if (record.groups[i].code == 3 && record.groups[i].text == "ACAD_MATERIAL")
                    if (const DwgObjectRecord* dictionary =
                            Find(ParseDxfHandle(record.groups[i + 1].text)))
                        for (std::size_t j = 0; j + 1 < dictionary->groups.size(); ++j)
                            if (dictionary->groups[j].code == 3)
                                materials.emplace(dictionary->groups[j].text,
                                                  dictionary->groups[j + 1].text);
    if (materials.empty())
        return;
    for (DwgObjectRecord& record : m_records)
        if (record.extras)
            for (const auto& [at, name] : record.extras->materialsOf)
                if (auto it = materials.find(name);
                    it != materials.end() && at < record.groups.size())
                    record.groups[at].text = it->second;
}

void DwgDatabaseReader::FillLeaderTextBoxes()
{
    for (DwgObjectRecord& record : m_records)
    {
        if (!record.extras)
            continue;
        for (auto [at, annotation] : record.extras->extentsOf)
            if (const DwgObjectRecord* text = Find(annotation);
                text && text->extras && text->extras->textExtents && at <= record.groups.size())
            {
                const auto [height, width] = *text->extras->textExtents;
                record.groups.insert(record.groups.begin() + static_cast<std::ptrdiff_t>(at),
                                     {DxfGroup::Real(40, height), DxfGroup::Real(41, width)});
            }
    }
}

DwgObjectRecord* DwgDatabaseReader::Take(std::uint64_t handle)
{
    if (handle == 0)
        return nullptr;
    DwgObjectRecord* record = Find(handle);
    if (!record)
        return nullptr;
    const auto at = static_cast<std::size_t>(record - m_records.data());
    if (m_taken[at])
        return nullptr;
    m_taken[at] = true;
    return record;
}

std::unique_ptr<AcDbObject> DwgDatabaseReader::Make(DwgObjectRecord& record,
                                                    AcDbFileSection section)
{
    if (record.dxfName.empty())
        return nullptr;
    DwgGroupsFiler filer(std::move(record.groups), std::move(record.handleNames), m_source.version,
                         &m_builder, nullptr);
    if (record.extras)
        filer.setRun(std::move(record.extras->run), record.extras->runAt);
    std::unique_ptr<AcDbObject> object = NewObjectOfType(record.dxfName, section, filer);
    if (Acad::ErrorStatus es = object->dxfInFields(&filer); es != Acad::eOk)
    {
        m_builder.discard(std::move(object));
        Skip(record.handle, acadErrorStatusText(es));
        return nullptr;
    }
    object->keepDwgData(std::move(record.data));
    return object;
}

std::vector<std::uint64_t> DwgDatabaseReader::Chain(const DwgObjectRecord& owner,
                                                    DwgObjectRecord::Space space)
{
    if (!owner.owned.empty() || owner.first == 0)
        return owner.owned;
    std::vector<std::uint64_t> chain;
    const std::uint32_t number = ++m_chains;
    std::uint64_t h = owner.first;
    // A chain ends at its last entity, at a link to nothing, and at an
    // entity it reached before.
    while (h != 0)
    {
        const DwgObjectRecord* found = Find(h);
        if (!found)
            break;
        std::uint32_t& reachedBy = m_reachedBy[static_cast<std::size_t>(found - m_records.data())];
        if (reachedBy == number || !found->entity)
            break;
        reachedBy = number;
        const DwgObjectRecord& e = *found;
        // A link into another block's entities ends the chain.
        if (e.space != space || (space == DwgObjectRecord::Space::Owner && e.owner != owner.handle))
            break;
        chain.push_back(h);
        if (h == owner.last)
            break;
        h = e.linksDefault ? h + 1 : e.next;
    }
    return chain;
}

void DwgDatabaseReader::ReadTables()
{
    for (int type : kControlTypes)
    {
        std::uint64_t controlHandle = 0;
        for (const DwgObjectRecord& r : m_records)
            if (r.type == type)
            {
                controlHandle = r.handle;
                break;
            }
        DwgObjectRecord* control = Take(controlHandle);
        if (!control)
            continue;
        const std::vector<std::uint64_t> entries = control->owned;
        if (type == kBlockControl)
            NumberBlocks(*control);
        auto table = MakeAs<AcDbSymbolTable>(*control, AcDbFileSection::Tables);
        if (!table || !m_builder.addTable(std::move(table)))
            continue;
        for (std::uint64_t h : entries)
        {
            DwgObjectRecord* entry = Take(h);
            if (!entry)
                continue;
            if (auto record = MakeAs<AcDbSymbolTableRecord>(*entry, AcDbFileSection::Tables))
                if (!m_builder.addRecord(std::move(record)))
                    return;
        }
        m_builder.endSection();
    }
}

// A block the DWG names without its number gets its place among the
// table's entries, as the DXF file of the same drawing numbers it; the
// table's two spaces, behind its entries, keep their names.
void DwgDatabaseReader::NumberBlocks(const DwgObjectRecord& control)
{
    const std::size_t spaces = 2;
    const std::size_t entries = control.owned.size() > spaces ? control.owned.size() - spaces : 0;
    for (std::size_t i = 0; i < entries; ++i)
    {
        DwgObjectRecord* found = Find(control.owned[i]);
        if (!found || found->type != kBlockHeader || !Unnumbered(found->name))
            continue;
        DwgObjectRecord& header = *found;
        header.name += std::to_string(i);
        for (auto* groups : {&header.groups, &header.blockBeginGroups})
            for (DxfGroup& g : *groups)
                if ((g.code == 2 || g.code == 3) && g.IsText())
                    g.text = header.name;
    }
}

void DwgDatabaseReader::AddEntity(std::uint64_t handle, AcDbFileSection section, bool paper)
{
    DwgObjectRecord* record = Take(handle);
    if (!record || !record->entity)
        return;
    if (paper)
        MarkPaperSpace(*record);
    const std::vector<std::uint64_t> followers = Chain(*record);
    const std::uint64_t seqEnd = record->seqEnd;
    // Only the LEADER type makes a leader: the others are not cast.
    const bool leaderType = record->dxfName == "LEADER";
    auto entity = MakeAs<AcDbEntity>(*record, section);
    AcDbLeader* leader = leaderType ? AcDbLeader::cast(entity.get()) : nullptr;
    if (!entity || !m_builder.addEntity(std::move(entity)))
        return;
    if (leader)
        m_leaders.push_back(leader);
    // The vertices or attributes, then the SEQEND.
    auto follow = [&](std::uint64_t h)
    {
        if (DwgObjectRecord* follower = Take(h))
        {
            if (paper)
                MarkPaperSpace(*follower);
            if (auto made = MakeAs<AcDbEntity>(*follower, section))
                (void)m_builder.addEntity(std::move(made));
        }
    };
    for (std::uint64_t h : followers)
        follow(h);
    follow(seqEnd);
}

void DwgDatabaseReader::NumberViewports(const std::vector<std::uint64_t>& entities)
{
    std::int16_t id = 0;
    for (std::uint64_t h : entities)
    {
        DwgObjectRecord* viewport = Find(h);
        if (!viewport || viewport->dxfName != "VIEWPORT")
            continue;
        ++id;
        auto& groups = viewport->groups;
        auto part = std::find_if(groups.begin(), groups.end(),
                                 [](const DxfGroup& g) { return g.Is(100, "AcDbViewport"); });
        if (part == groups.end())
            continue;
        groups.insert(std::next(part), {DxfGroup::Int(68, id), DxfGroup::Int(69, id)});
    }
}

void DwgDatabaseReader::ReadBlocks()
{
    std::vector<std::size_t> headers;
    for (std::size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i].type == kBlockHeader)
            headers.push_back(i);
    for (std::size_t i : headers)
    {
        DwgObjectRecord& header = m_records[i];
        DwgObjectRecord* begin = Take(header.blockBegin);
        if (!begin)
            continue;
        // A DXF file gives a block its record's name, and the paper space
        // flag where the record is a layout's.
        const bool paper = FoldName(header.name).rfind("*PAPER_SPACE", 0) == 0;
        for (DxfGroup& g : begin->groups)
            if (g.code == 2 && g.IsText())
                g.text = header.name;
        // In front of the extended data, which takes every group behind it.
        auto xdata = std::find_if(begin->groups.begin(), begin->groups.end(),
                                  [](const DxfGroup& g) { return g.code == 1001; });
        // Moved: the header gives them to its BLOCK alone, once.
        begin->groups.insert(xdata, std::make_move_iterator(header.blockBeginGroups.begin()),
                             std::make_move_iterator(header.blockBeginGroups.end()));
        if (paper)
            MarkPaperSpace(*begin);
        // The spaces' entities stand in them by their entity mode.
        const std::string folded = FoldName(header.name);
        const DwgObjectRecord::Space space =
            folded == "*MODEL_SPACE"   ? DwgObjectRecord::Space::Model
            : folded == "*PAPER_SPACE" ? DwgObjectRecord::Space::Paper
                                       : DwgObjectRecord::Space::Owner;
        const std::vector<std::uint64_t> entities = Chain(header, space);
        const std::uint64_t endHandle = header.blockEnd;
        auto made = MakeAs<AcDbBlockBegin>(*begin, AcDbFileSection::Blocks);
        if (!made || !m_builder.beginBlock(std::move(made)))
            continue;
        NumberViewports(entities);
        for (std::uint64_t e : entities)
            AddEntity(e, AcDbFileSection::Blocks, paper);
        std::unique_ptr<AcDbBlockEnd> end;
        if (DwgObjectRecord* record = Take(endHandle))
        {
            if (paper)
                MarkPaperSpace(*record);
            end = MakeAs<AcDbBlockEnd>(*record, AcDbFileSection::Blocks);
        }
        (void)m_builder.endBlock(std::move(end));
    }
    m_builder.endSection();
}

// Entities no block's chain reached go where their owner or space says.
void DwgDatabaseReader::ReadLooseEntities()
{
    for (std::size_t i = 0; i < m_records.size(); ++i)
    {
        const DwgObjectRecord& r = m_records[i];
        if (!r.entity || m_taken[i] || r.dxfName == "VERTEX" || r.dxfName == "ATTRIB" ||
            r.dxfName == "SEQEND" || r.dxfName == "BLOCK" || r.dxfName == "ENDBLK")
            continue;
        AddEntity(r.handle, AcDbFileSection::Entities);
    }
    m_builder.endSection();
}

void DwgDatabaseReader::ReadObjects()
{
    for (std::size_t i = 0; i < m_records.size(); ++i)
    {
        DwgObjectRecord& r = m_records[i];
        // Tables and their records come only through their control objects.
        const bool tables = r.type >= 0x30 && r.type <= 0x47;
        if (r.entity || m_taken[i] || tables || r.dxfName.empty())
            continue;
        m_taken[i] = true;
        if (auto object = Make(r, AcDbFileSection::Objects))
            (void)m_builder.addObject(std::move(object));
    }
}

std::size_t DwgDatabaseReader::Read()
{
    DecodeAll();
    NameApplications();
    FillEntityColorsAndMaterials();
    FillLeaderTextBoxes();
    ReadTables();
    ReadBlocks();
    ReadLooseEntities();
    ReadObjects();
    m_builder.finish();
    for (AcDbLeader* leader : m_leaders)
        leader->deriveHookLine();
    LogSkipped();
    return m_skipped;
}
} // namespace

Acad::ErrorStatus ReadDwgObjectsIntoDatabase(AcDbDatabase& database, const DwgObjectSource& source,
                                             std::size_t* skipped)
{
    if (!source.bytes && source.size != 0)
        return Acad::eInvalidInput;
    database.setOriginalFileVersion(source.version);
    DwgDatabaseReader reader(database, source);
    const std::size_t n = reader.Read();
    if (skipped)
        *skipped = n;
    return Acad::eOk;
}

namespace
{
// The header variables, those naming records by the records' names once
// the records are read, and the objects.
template <typename File>
Acad::ErrorStatus ReadFileIntoDatabase(AcDbDatabase& database, const File& file,
                                       DwgObjectSource& source)
{
    source.version = file.version();
    source.codePage = file.codePage();
    for (const DwgClass& c : file.classes())
        source.classes.push_back({c.number, c.dxfName, c.isEntity()});
    source.objects = file.objects();
    database.setCodePage(file.codePage());
    // The classes as a DXF file's CLASSES section gives them, in their
    // numbers' order, for the drawing to be written again.
    if (!file.classes().empty())
    {
        AcDbRawSection classes{"CLASSES", {}};
        // Eight groups a class, each made in its place (a list of them
        // would be copied in, its names a second time).
        classes.groups.reserve(8 * file.classes().size());
        for (const DwgClass& c : file.classes())
        {
            classes.groups.push_back(DxfGroup::Text(0, "CLASS"));
            classes.groups.push_back(DxfGroup::Text(1, c.dxfName));
            classes.groups.push_back(DxfGroup::Text(2, c.cppName));
            classes.groups.push_back(DxfGroup::Text(3, c.appName));
            classes.groups.push_back(DxfGroup::Int(90, c.proxyFlags));
            classes.groups.push_back(DxfGroup::Int(91, 0));
            classes.groups.push_back(DxfGroup::Int(280, c.wasZombie ? 1 : 0));
            classes.groups.push_back(DxfGroup::Int(281, c.isEntity() ? 1 : 0));
        }
        std::erase_if(database.rawSections(),
                      [](const AcDbRawSection& s) { return s.name == "CLASSES"; });
        database.rawSections().push_back(std::move(classes));
    }
    for (const DwgHeaderVariable& v : file.header().variables())
        if (!v.name.empty() && v.name.front() == '$')
            database.setHeaderVariable(v.name, v.values);
    Acad::ErrorStatus read = ReadDwgObjectsIntoDatabase(database, source);
    if (read != Acad::eOk)
        return read;
    for (const DwgHeaderHandle& h : file.header().handles())
    {
        if (h.name.empty() || h.name.front() != '$')
            continue;
        auto* record = AcDbSymbolTableRecord::cast(database.getAcDbObjectId(h.ref.value).object());
        if (record)
            database.setHeaderVariable(h.name, {DxfGroup::Text(h.dxfCode, record->getName())});
    }
    return Acad::eOk;
}

// The regions', solids' and bodies' data of the data storage (2013 on); a
// data storage that cannot be read leaves them as they are, and is logged.
void GiveShapesTheirTextFromDwg(AcDbDatabase& database, const DwgSectionBytes& storage)
{
    try
    {
        GiveStoredShapesTheirText(database, DwgDataStorageShapes(storage.data(), storage.size()));
    }
    catch (const DwgReadError& e)
    {
        CErrorLog::GetInstance().LogError(CString((std::string("DWG: ") + e.what()).c_str()),
                                          false);
    }
}

// Releases 2004 on stand in a container of their own.
bool IsPagedRelease(std::string_view bytes)
{
    return bytes.size() >= 6 && bytes.substr(0, 4) == "AC10" && bytes.substr(0, 6) >= "AC1018";
}
} // namespace

Acad::ErrorStatus ReadDwgIntoDatabase(AcDbDatabase& database, std::string_view bytes)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    DwgObjectSource source;
    if (IsPagedRelease(bytes))
    {
        DwgFileR18 file;
        const Acad::ErrorStatus es = file.read(data, bytes.size());
        // Objects the map placed outside the section are left out.
        if (es != Acad::eOk && es != Acad::eDwgObjectImproperlyRead)
            return es;
        source.bytes = file.objectsSection().data();
        source.size = file.objectsSection().size();
        source.streams = file.version() >= AcDb::kDHL_1021 ? &file : nullptr;
        const Acad::ErrorStatus read = ReadFileIntoDatabase(database, file, source);
        if (read == Acad::eOk && !file.dataStorage().empty())
            GiveShapesTheirTextFromDwg(database, file.dataStorage());
        return read;
    }
    DwgFileR13 file;
    const Acad::ErrorStatus es = file.read(data, bytes.size());
    // Objects the map placed outside the file are left out; the rest reads.
    if (es != Acad::eOk && es != Acad::eDwgObjectImproperlyRead)
        return es;
    source.bytes = data;
    source.size = bytes.size();
    return ReadFileIntoDatabase(database, file, source);
}
