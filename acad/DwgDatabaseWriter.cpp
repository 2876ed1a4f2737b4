#include "acad/DwgDatabaseWriter.h"

#include "acad/AcDbBlockTableRecord.h"
#include "acad/AcDbDatabase.h"
#include "acad/AcDbDictionary.h"
#include "acad/AcDbEntity.h"
#include "acad/AcDbSymbolTable.h"
#include "acad/AcDbSymbolTableRecord.h"
#include "acad/DwgFileR13Writer.h"
#include "acad/DwgFileR18Writer.h"
#include "acad/DwgHeaderOut.h"
#include "acad/DwgObjectEncoder.h"
#include "acad/DwgObjectRecord.h"
#include "acad/DwgSectionsOut.h"
#include "acad/DwgTypeWriters.h"
#include "acad/DxfGroupListFiler.h"
#include "acad/DxfText.h"
#include "log/ErrorLog.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace
{
// Releases whose objects have one bit form: a kept object's bits are
// written again only into a file of its own form.
int ObjectForm(AcDb::AcDbDwgVersion version) noexcept
{
    if (version <= AcDb::kDHL_1014)
        return 0;
    return static_cast<int>(version);
}

bool Written(AcDbObjectId id)
{
    return id.isValid() && !id.isErased();
}

// A table's records as a DWG file lists them: those of the database's
// table, then those it made for names the table lacks, which the file's
// handles must find.
std::vector<AcDbObjectId> WrittenRecords(const AcDbDatabase& db, const AcDbSymbolTable& table)
{
    std::vector<AcDbObjectId> ids(table.recordIds().begin(), table.recordIds().end());
    for (AcDbObjectId id : db.undefinedRecordIds(table.tableName()))
        ids.push_back(id);
    return ids;
}

// The classes the database keeps (its CLASSES section, as a DXF file or
// the DWG it was read from gives them), numbered from 500 in their order.
std::vector<DwgClass> DwgClassesOf(const AcDbDatabase& db)
{
    std::vector<DwgClass> classes;
    for (const AcDbRawSection& section : db.rawSections())
    {
        if (section.name != "CLASSES")
            continue;
        for (const DxfGroup& g : section.groups)
        {
            if (g.Is(0, "CLASS"))
            {
                classes.emplace_back();
                classes.back().number = static_cast<std::int16_t>(500 + classes.size() - 1);
                continue;
            }
            if (classes.empty())
                continue;
            DwgClass& c = classes.back();
            switch (g.code)
            {
            case 1:
                c.dxfName = g.text;
                break;
            case 2:
                c.cppName = g.text;
                break;
            case 3:
                c.appName = g.text;
                break;
            case 90:
                c.proxyFlags = static_cast<std::int32_t>(g.AsInt());
                break;
            case 280:
                c.wasZombie = g.AsInt() != 0;
                break;
            case 281:
                c.itemClassId = g.AsInt() != 0 ? 0x1F2 : 0x1F3;
                break;
            default:
                break;
            }
        }
    }
    return classes;
}

// A class's C++ name as AutoCAD's own are named ("AcDbXrecord" for
// XRECORD, near enough for a reader that goes by the DXF name).
std::string DwgClassCppName(const std::string& dxfName)
{
    std::string name = "AcDb";
    bool upper = true;
    for (char c : dxfName)
    {
        if (c == '_')
        {
            upper = true;
            continue;
        }
        name += upper ? c : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        upper = false;
    }
    return name;
}

// The drawing's preview bitmap (its THUMBNAILIMAGE), without a bitmap file
// header, as a DWG file holds it.
DwgPreviewImage DwgPreviewOf(const AcDbDatabase& db)
{
    DwgPreviewImage preview;
    for (const AcDbRawSection& section : db.rawSections())
        if (section.name == "THUMBNAILIMAGE")
            for (const DxfGroup& g : section.groups)
                if (g.code == 310 && g.kind == DxfValueKind::Binary)
                    preview.bmp.insert(preview.bmp.end(), g.text.begin(), g.text.end());
    constexpr std::size_t kFileHeader = 14;
    if (preview.bmp.size() > kFileHeader && preview.bmp[0] == 'B' && preview.bmp[1] == 'M')
        preview.bmp.erase(preview.bmp.begin(), preview.bmp.begin() + kFileHeader);
    return preview;
}

// What became of an object given to the file.
enum class Outcome
{
    LeftOut,
    Written, // by its type's writer
    Kept,    // from the bits it was read from
};

class DwgDatabaseWriter
{
public:
    DwgDatabaseWriter(const AcDbDatabase& db, AcDb::AcDbDwgVersion version)
        : m_db(db), m_version(version), m_r2004(version >= AcDb::kDHL_1018),
          m_codePage(DwgFileCodePage(db, version)), m_encoder(version, m_codePage),
          m_keepBits(ObjectForm(db.originalFileVersion()) == ObjectForm(version)),
          m_classes(DwgClassesOf(db)), m_nextHandle(db.handseed())
    {
    }

    void Tables();
    void Blocks();
    void Objects();
    [[nodiscard]] Acad::ErrorStatus Write(std::vector<std::uint8_t>& bytes);
    [[nodiscard]] const DwgWriteReport& Report() const noexcept { return m_report; }

private:
    [[nodiscard]] DwgObjectRecord Record(const AcDbObject& object);
    // An entity of a block, its followers and SEQEND behind it; previous and
    // next: its neighbours in the block's chain. The entity's record is
    // given back, for its links to be written again.
    Outcome Entity(const AcDbEntity& entity, DwgObjectRecord::Space space, std::uint64_t previous,
                   std::uint64_t next, DwgObjectRecord& record);
    // An object written before, written again with the record's links.
    void Rewrite(const DwgObjectRecord& record);
    // An end the database does not hold (a SEQEND, an ENDBLK) made for the
    // file, under a handle of its own.
    [[nodiscard]] DwgObjectRecord MadeEnd(const char* type, std::uint64_t owner,
                                          const std::string& layer);
    Outcome Encode(DwgObjectRecord& record, const AcDbObject* object);
    [[nodiscard]] int ClassNumber(const DwgObjectRecord& record, const DwgTypeWriter& writer);
    [[nodiscard]] std::uint64_t HandleOf(const AcDbObject& object);
    void LeaveOut(const DwgObjectRecord& record, const std::string& why);

    const AcDbDatabase& m_db;
    AcDb::AcDbDwgVersion m_version;
    bool m_r2004;
    unsigned m_codePage;
    DwgObjectEncoder m_encoder;
    bool m_keepBits;
    std::vector<DwgClass> m_classes;
    std::uint64_t m_nextHandle;
    std::unordered_map<const AcDbObject*, std::uint64_t> m_madeHandles;
    std::unordered_set<std::uint64_t> m_handles;
    std::vector<DwgEncodedObject> m_objects;
    std::unordered_map<std::uint64_t, std::size_t> m_objectAt; // by handle
    DwgWriteReport m_report;
};

std::uint64_t DwgDatabaseWriter::HandleOf(const AcDbObject& object)
{
    if (object.handle() != 0)
        return object.handle();
    // An object read without a handle (a block's end of a release 12
    // drawing) gets one past the drawing's.
    auto [it, added] = m_madeHandles.emplace(&object, 0);
    if (added)
        it->second = m_nextHandle++;
    return it->second;
}

DwgObjectRecord DwgDatabaseWriter::Record(const AcDbObject& object)
{
    DwgObjectRecord record;
    record.dxfName = object.dxfName();
    record.handle = HandleOf(object);
    record.entity = dynamic_cast<const AcDbEntity*>(&object) != nullptr;
    record.owner = object.ownerId().handle();
    if (auto* symbol = dynamic_cast<const AcDbSymbolTableRecord*>(&object))
        record.name = symbol->getName();
    DxfGroupListFiler filer(m_db, m_version);
    (void)object.dxfOutFields(&filer);
    record.groups = std::move(filer.groups());
    for (DxfGroup& g : record.groups)
        if ((g.code == 5 || g.code == 105) && object.handle() == 0)
            g.text = FormatDxfHandle(record.handle);
    return record;
}

DwgObjectRecord DwgDatabaseWriter::MadeEnd(const char* type, std::uint64_t owner,
                                           const std::string& layer)
{
    DwgObjectRecord record;
    record.dxfName = type;
    record.handle = m_nextHandle++;
    record.entity = true;
    record.owner = owner;
    record.groups = {DxfGroup::Text(5, FormatDxfHandle(record.handle)),
                     DxfGroup::Text(330, FormatDxfHandle(owner)), DxfGroup::Text(100, "AcDbEntity"),
                     DxfGroup::Text(8, layer)};
    if (std::string_view(type) == "ENDBLK")
        record.groups.push_back(DxfGroup::Text(100, "AcDbBlockEnd"));
    return record;
}

void DwgDatabaseWriter::LeaveOut(const DwgObjectRecord& record, const std::string& why)
{
    ++m_report.leftOut;
    CErrorLog::GetInstance().LogError(CString(("DWG object " + FormatDxfHandle(record.handle) +
                                               " " + record.dxfName + " not written: " + why)
                                                  .c_str()),
                                      false);
}

int DwgDatabaseWriter::ClassNumber(const DwgObjectRecord& record, const DwgTypeWriter& writer)
{
    for (std::size_t i = 0; i < m_classes.size(); ++i)
        if (m_classes[i].dxfName == record.dxfName)
            return static_cast<int>(500 + i);
    if (writer.type != 0)
        return 0;
    // A type that only a class numbers, which the drawing does not list.
    DwgClass made;
    made.dxfName = record.dxfName;
    made.cppName = DwgClassCppName(record.dxfName);
    made.appName = "ObjectDBX Classes";
    made.itemClassId = writer.entity ? 0x1F2 : 0x1F3;
    m_classes.push_back(std::move(made));
    return static_cast<int>(500 + m_classes.size() - 1);
}

Outcome DwgDatabaseWriter::Encode(DwgObjectRecord& record, const AcDbObject* object)
{
    if (record.handle == 0 || !m_handles.insert(record.handle).second)
    {
        LeaveOut(record, "its handle is that of another object");
        return Outcome::LeftOut;
    }
    // The bits an object was read from are the object exactly, for a file
    // of their form. Otherwise an object whose own fields were not read is
    // left out: written from its groups it would take its class's defaults.
    const std::vector<std::uint8_t>* bits = object ? object->dwgData() : nullptr;
    if (bits && m_keepBits)
    {
        m_objects.push_back({record.handle, *bits});
        ++m_report.keptAsRead;
        return Outcome::Kept;
    }
    const DwgTypeWriter* writer = FindDwgWriter(record.dxfName);
    std::string why = "no writer for its type";
    if (writer && bits && writer->givesEveryField)
        why = "its own fields were not read";
    else if (writer)
    {
        record.entity = writer->entity;
        try
        {
            m_objects.push_back(
                m_encoder.encodeRecord(record, &m_db, ClassNumber(record, *writer)));
            m_objectAt[record.handle] = m_objects.size() - 1;
            ++m_report.written;
            return Outcome::Written;
        }
        catch (const std::exception& e)
        {
            why = e.what();
        }
    }
    LeaveOut(record, why);
    return Outcome::LeftOut;
}

void DwgDatabaseWriter::Rewrite(const DwgObjectRecord& record)
{
    const auto at = m_objectAt.find(record.handle);
    const DwgTypeWriter* writer = FindDwgWriter(record.dxfName);
    if (at == m_objectAt.end() || !writer)
        return;
    // It was written once with the same fields: only its links differ.
    m_objects[at->second] = m_encoder.encodeRecord(record, &m_db, ClassNumber(record, *writer));
}

void DwgDatabaseWriter::Tables()
{
    const AcDbObjectId model = m_db.modelSpaceId(), paper = m_db.paperSpaceId();
    for (AcDbObjectId tableId : m_db.symbolTableIds())
    {
        auto* table = AcDbSymbolTable::cast(tableId.object());
        if (!table || tableId.isErased())
            continue;
        DwgObjectRecord control = Record(*table);
        std::vector<std::pair<DwgObjectRecord, const AcDbObject*>> records;
        const bool blocks = table->tableName() == "BLOCK_RECORD";
        for (AcDbObjectId id : WrittenRecords(m_db, *table))
        {
            // The block table lists its two spaces behind its other records.
            if (!Written(id) || (blocks && (id == model || id == paper)))
                continue;
            records.emplace_back(Record(*id.object()), id.object());
            control.owned.push_back(records.back().first.handle);
        }
        if (blocks)
            for (AcDbObjectId space : {model, paper})
                if (Written(space))
                    control.owned.push_back(HandleOf(*space.object()));
        Encode(control, table);
        // A block's header is written with its block, which gives its links.
        if (blocks)
            continue;
        for (auto& [record, object] : records)
            Encode(record, object);
    }
}

Outcome DwgDatabaseWriter::Entity(const AcDbEntity& entity, DwgObjectRecord::Space space,
                                  std::uint64_t previous, std::uint64_t next,
                                  DwgObjectRecord& record)
{
    record = Record(entity);
    record.space = space;
    record.linksDefault = m_r2004;
    if (!m_r2004)
    {
        record.previous = previous;
        record.next = next;
    }
    std::vector<const AcDbEntity*> followers;
    for (AcDbObjectId id : entity.subEntities())
        if (auto* sub = AcDbEntity::cast(id.object()); sub && !id.isErased())
            followers.push_back(sub);
    const char* followerType = entity.followerType();
    const bool ended = !followers.empty() || entity.seqEnd().isValid() ||
                       (followerType && std::string_view(followerType) == "VERTEX");
    std::vector<DwgObjectRecord> after;
    for (const AcDbEntity* follower : followers)
    {
        after.push_back(Record(*follower));
        after.back().owner = record.handle;
    }
    // R2004 lists the followers; before, the entity names the first and the
    // last and each links to its neighbours.
    for (std::size_t i = 0; i < after.size(); ++i)
    {
        after[i].linksDefault = m_r2004;
        if (m_r2004)
            record.owned.push_back(after[i].handle);
        else
        {
            after[i].previous = i > 0 ? after[i - 1].handle : 0;
            after[i].next = i + 1 < after.size() ? after[i + 1].handle : 0;
        }
    }
    if (!after.empty() && !m_r2004)
    {
        record.first = after.front().handle;
        record.last = after.back().handle;
    }
    const AcDbObject* end = entity.seqEnd().object();
    DwgObjectRecord seqEnd;
    if (ended)
    {
        seqEnd = end ? Record(*end) : MadeEnd("SEQEND", record.handle, entity.layer());
        seqEnd.owner = record.handle;
        seqEnd.linksDefault = m_r2004;
        record.seqEnd = seqEnd.handle;
    }
    const Outcome outcome = Encode(record, &entity);
    for (std::size_t i = 0; i < after.size(); ++i)
        Encode(after[i], followers[i]);
    if (ended)
        Encode(seqEnd, end);
    return outcome;
}

void DwgDatabaseWriter::Blocks()
{
    auto* table = AcDbBlockTable::cast(m_db.blockTableId().object());
    if (!table)
        return;
    const AcDbObjectId model = m_db.modelSpaceId(), paper = m_db.paperSpaceId();
    for (AcDbObjectId id : WrittenRecords(m_db, *table))
    {
        auto* block = AcDbBlockTableRecord::cast(id.object());
        if (!block || id.isErased())
            continue;
        const DwgObjectRecord::Space space = id == model   ? DwgObjectRecord::Space::Model
                                             : id == paper ? DwgObjectRecord::Space::Paper
                                                           : DwgObjectRecord::Space::Owner;
        DwgObjectRecord header = Record(*block);
        std::vector<const AcDbEntity*> entities;
        for (AcDbObjectId eid : block->entityIds())
            if (auto* e = AcDbEntity::cast(eid.object()); e && !eid.isErased())
                entities.push_back(e);
        std::vector<std::uint64_t> handles;
        for (const AcDbEntity* e : entities)
            handles.push_back(HandleOf(*e));
        DwgObjectRecord begin = block->blockBegin() ? Record(*block->blockBegin())
                                                    : MadeEnd("BLOCK", header.handle, "0");
        // What a DXF file gives the BLOCK, the block header holds in a DWG.
        bool inBlock = false;
        for (const DxfGroup& g : begin.groups)
        {
            if (g.code == 100)
                inBlock = g.text == "AcDbBlockBegin";
            else if (inBlock && (g.code == 70 || g.code == 10 || g.code == 20 || g.code == 30 ||
                                 g.code == 3 || g.code == 1 || g.code == 4))
                header.blockBeginGroups.push_back(g);
        }
        begin.owner = header.handle;
        DwgObjectRecord end =
            block->blockEnd() ? Record(*block->blockEnd()) : MadeEnd("ENDBLK", header.handle, "0");
        end.owner = header.handle;
        header.blockBegin = begin.handle;
        header.blockEnd = end.handle;
        begin.linksDefault = end.linksDefault = m_r2004;
        Encode(begin, block->blockBegin());
        std::vector<DwgObjectRecord> records(entities.size());
        std::vector<std::size_t> inFile;
        for (std::size_t i = 0; i < entities.size(); ++i)
            if (Entity(*entities[i], space, i > 0 ? handles[i - 1] : 0,
                       i + 1 < handles.size() ? handles[i + 1] : 0, records[i]) != Outcome::LeftOut)
                inFile.push_back(i);
        // The block lists, or chains, only the entities the file holds: the
        // neighbours of one left out link round it.
        for (std::size_t k = 0; k < inFile.size() && !m_r2004; ++k)
        {
            DwgObjectRecord& r = records[inFile[k]];
            const std::uint64_t previous = k > 0 ? handles[inFile[k - 1]] : 0;
            const std::uint64_t next = k + 1 < inFile.size() ? handles[inFile[k + 1]] : 0;
            if (r.previous != previous || r.next != next)
            {
                r.previous = previous;
                r.next = next;
                Rewrite(r);
            }
        }
        for (std::size_t i : inFile)
            if (m_r2004)
                header.owned.push_back(handles[i]);
        if (!inFile.empty() && !m_r2004)
        {
            header.first = handles[inFile.front()];
            header.last = handles[inFile.back()];
        }
        Encode(header, block);
        Encode(end, block->blockEnd());
    }
}

void DwgDatabaseWriter::Objects()
{
    for (AcDbObjectId id : m_db.objectsSection())
        if (Written(id))
        {
            DwgObjectRecord record = Record(*id.object());
            Encode(record, id.object());
        }
}

Acad::ErrorStatus DwgDatabaseWriter::Write(std::vector<std::uint8_t>& bytes)
{
    Tables();
    Blocks();
    Objects();
    DwgHeaderR13 header = DwgHeaderOf(m_db, m_version, m_nextHandle);
    std::uint64_t seed = m_nextHandle;
    for (const DwgEncodedObject& o : m_objects)
        seed = std::max(seed, o.handle + 1);
    std::vector<std::uint8_t> aux = DwgAuxHeader(m_version, m_db.tdcreate(), m_db.tdupdate(), seed);
    if (m_r2004)
    {
        DwgFileR18Writer file;
        file.setAuxHeader(std::move(aux));
        file.setHeader(std::move(header));
        file.setClasses(m_classes);
        for (DwgEncodedObject& o : m_objects)
            file.addObject(std::move(o));
        return file.write(bytes);
    }
    DwgFileR13Writer file(m_version);
    file.setHeader(std::move(header));
    file.setClasses(m_classes);
    file.setPreview(DwgPreviewOf(m_db));
    if (m_version >= AcDb::kDHL_1015)
        file.setAuxHeader(std::move(aux));
    for (DwgEncodedObject& o : m_objects)
        file.addObject(std::move(o));
    return file.write(bytes);
}
} // namespace

Acad::ErrorStatus WriteDatabaseAsDwg(const AcDbDatabase& database, AcDb::AcDbDwgVersion version,
                                     std::vector<std::uint8_t>& bytes, DwgWriteReport* report)
{
    bytes.clear();
    if (version != AcDb::kDHL_1012 && version != AcDb::kDHL_1014 && version != AcDb::kDHL_1015 &&
        version != AcDb::kDHL_1018)
        return Acad::eDwgNotSupported;
    DwgDatabaseWriter writer(database, version);
    const Acad::ErrorStatus es = writer.Write(bytes);
    if (report)
        *report = writer.Report();
    return es;
}
