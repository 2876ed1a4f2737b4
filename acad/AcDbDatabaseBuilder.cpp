/*
 * Turns the objects a file reader delivers into a linked database. The reader hands over tables,
 * records, blocks, entities and objects in file order, and m_table, m_block and m_leader remember
 * what the next item belongs to. References to things already read are set at once; the rest wait
 * in m_handles, m_names and m_owners, as raw pointers into the objects, until finish resolves
 * them. So finish must run after the last object, and an object that is dropped has to leave those
 * lists before it is freed.
 */
#include "acad/AcDbDatabaseBuilder.h"

#include "acad/AcDbDatabase.h"
#include "acad/AcDbSymbolTable.h"

#include <algorithm>

AcDbDatabaseBuilder::AcDbDatabaseBuilder(AcDbDatabase& database) : m_db(database) {}

AcDbDatabaseBuilder::~AcDbDatabaseBuilder() = default;

void AcDbDatabaseBuilder::expectObjects(std::size_t count)
{
    m_db.reserveObjects(count);
}

// Takes the object over in either case: a null result means it has been freed, so callers must not
// touch their raw pointer then.
AcDbObjectId AcDbDatabaseBuilder::add(AcDbObject* object)
{
    std::unique_ptr<AcDbObject> owned(object);
    AcDbObjectId id;
    if (m_db.addAcDbObject(id, object) != Acad::eOk)
    {
        discard(std::move(owned));
        return {};
    }
    owned.release();
    return id;
}

// The pending entries are removed while the object is still alive; left behind, they would make
// finish write through pointers to freed memory. The object itself is freed when the parameter
// goes out of scope.
void AcDbDatabaseBuilder::discard(std::unique_ptr<AcDbObject> owned)
{
    AcDbObject* object = owned.get();
    std::erase_if(m_handles, [object](const PendingHandle& p) { return p.from == object; });
    std::erase_if(m_names, [object](const PendingName& p) { return p.from == object; });
    std::erase_if(m_owners, [object](const auto& p) { return p.first == object; });
}

// Finds a name's record with one search per table and spelling, since a file may repeat a layer
// name for thousands of entities. A run of the same name is answered from the table's last entry
// without a map lookup.
const AcDbDatabaseBuilder::FoundName& AcDbDatabaseBuilder::lookUp(std::string_view table,
                                                                  std::string_view name)
{
    NameCache* cache = nullptr;
    for (NameCache& c : m_cache)
        if (c.table == table)
            cache = &c;
    if (!cache)
    {
        cache = &m_cache.emplace_back();
        cache->table = table;
    }
    else if (cache->last && cache->last->first == name)
        return cache->last->second;
    auto at = cache->names.find(name);
    if (at == cache->names.end())
    {
        // A name no record has yet stays so for the rest of the read: the
        // references to it are found again by name once the read ends.
        FoundName found{FindSymbolRecord(&m_db, table, name)};
        if (found.id.isNull())
        {
            // Each missing name gets an index into m_missed, the first one 0 and the next 1, and
            // pending references carry that index. Finish then searches once per name instead of
            // once per reference.
            std::string key = std::string(table) + '\n' + std::string(name);
            auto [it, added] = m_missedIndex.emplace(std::move(key), m_missed.size());
            if (added)
                m_missed.push_back({table, std::string(name)});
            found.missed = it->second;
        }
        at = cache->names.emplace(std::string(name), found).first;
    }
    cache->last = &*at;
    return at->second;
}

// Handle 0 means no reference and leaves the slot null. An object already read is linked at once;
// a handle further on in the file waits for finish. The slot must be part of the from object,
// because discard finds pending entries by that object alone.
void AcDbDatabaseBuilder::referByHandle(AcDbObject& from, AcDbObjectId& slot, int code,
                                        std::uint64_t handle)
{
    slot = {};
    if (handle == 0)
        return;
    if (AcDbObjectId id = m_db.getAcDbObjectId(handle); !id.isNull())
    {
        slot = id;
        return;
    }
    m_handles.push_back({&from, &slot, handle, code});
}

void AcDbDatabaseBuilder::referByName(AcDbObject& from, AcDbObjectId& slot, int code,
                                      std::string_view table, std::string_view name)
{
    const FoundName& found = lookUp(table, name);
    slot = found.id;
    // The missed index is set only when no record was found, so it is read only on this path.
    if (slot.isNull())
        m_names.push_back({&from, &slot, found.missed, code});
}

// Must be called just before the object is handed over: beginBlock and place look only at the last
// entry of m_owners. Entries they do not take are resolved by finish.
void AcDbDatabaseBuilder::ownerByHandle(AcDbObject& object, std::uint64_t handle)
{
    if (handle != 0)
        m_owners.emplace_back(&object, handle);
}

bool AcDbDatabaseBuilder::addTable(std::unique_ptr<AcDbSymbolTable> table)
{
    // Closes the table, block or entity run before this one, so a table that cannot be added
    // leaves m_table null.
    endSection();
    if (auto* known = AcDbSymbolTable::cast(m_db.symbolTableId(table->tableName()).object()))
    {
        // One of an empty drawing's tables (or a table the file gives twice):
        // the file's records join it, and the second table's own references go
        // with it.
        m_table = known;
        discard(std::move(table));
        return true;
    }
    AcDbSymbolTable* raw = table.get();
    AcDbObjectId id;
    if (m_db.addSymbolTable(raw, id) != Acad::eOk)
    {
        discard(std::move(table));
        return false;
    }
    table.release();
    m_table = raw;
    return true;
}

bool AcDbDatabaseBuilder::addRecord(std::unique_ptr<AcDbSymbolTableRecord> record)
{
    if (!m_table)
        return true; // a record outside every table: not kept
    AcDbSymbolTableRecord* raw = record.get();
    AcDbObjectId id = add(record.release());
    // A null id means add has freed the record, so raw may be used only after this test.
    if (id.isNull())
        return false;
    raw->setOwnerId(m_table->objectId());
    m_table->appendRead(id);
    return true;
}

// Blocks can arrive without a BLOCK_RECORD table before them, as in release 12 files, so the table
// is made on demand. Null means that it could not be added.
AcDbSymbolTable* AcDbDatabaseBuilder::blockTable()
{
    if (auto* table = AcDbSymbolTable::cast(m_db.blockTableId().object()))
        return table;
    auto table = std::make_unique<AcDbBlockTable>();
    AcDbObjectId id;
    if (m_db.addSymbolTable(table.get(), id) != Acad::eOk)
        return nullptr;
    return table.release();
}

// Looks for the block's record by owner handle, then by name, and makes one when neither leads to
// a record. Entities that follow go into that record until endBlock.
bool AcDbDatabaseBuilder::beginBlock(std::unique_ptr<AcDbBlockBegin> begin)
{
    endSection();
    AcDbBlockBegin* raw = begin.get();
    std::uint64_t ownerHandle = 0;
    // The owner entry is taken off the list, because the owner is settled below, when the record
    // is known.
    if (!m_owners.empty() && m_owners.back().first == raw)
    {
        ownerHandle = m_owners.back().second;
        m_owners.pop_back();
    }
    AcDbObjectId beginId = add(begin.release());
    if (beginId.isNull())
        return false;
    AcDbSymbolTable* table = blockTable();
    if (!table)
        return false;
    AcDbBlockTableRecord* record = nullptr;
    if (ownerHandle != 0)
        record = AcDbBlockTableRecord::cast(m_db.getAcDbObjectId(ownerHandle).object());
    if (!record)
    {
        AcDbObjectId id;
        if (table->getAt(raw->name(), id) == Acad::eOk)
            record = AcDbBlockTableRecord::cast(id.object());
    }
    // A second block of one name gets a record of its own.
    if (record && record->blockBegin())
        record = nullptr;
    if (!record)
    {
        auto made = std::make_unique<AcDbBlockTableRecord>();
        // The file gave no table entry for this block, and the record remembers that.
        made->setHasTableEntry(false);
        AcDbBlockTableRecord* madeRaw = made.get();
        AcDbObjectId id = add(made.release());
        if (id.isNull())
            return false;
        (void)madeRaw->setName(raw->name());
        madeRaw->setOwnerId(table->objectId());
        table->appendRead(id);
        record = madeRaw;
    }
    raw->setOwnerId(record->objectId());
    record->setBlockBegin(raw);
    m_block = record;
    return true;
}

// The block is closed before anything can fail, so later entities do not land in it. A null end
// only closes the block.
bool AcDbDatabaseBuilder::endBlock(std::unique_ptr<AcDbBlockEnd> end)
{
    m_leader = nullptr;
    AcDbBlockTableRecord* record = m_block;
    m_block = nullptr;
    if (!end)
        return true;
    if (!record)
    {
        discard(std::move(end)); // an end without its block: not kept
        return true;
    }
    AcDbBlockEnd* raw = end.get();
    // The owner is the block's record whatever handle the file gave, so the pending entry is
    // dropped.
    std::erase_if(m_owners, [raw](const auto& p) { return p.first == raw; });
    if (add(end.release()).isNull())
        return false;
    raw->setOwnerId(record->objectId());
    record->setBlockEnd(raw);
    return true;
}

// Entities may come before any table or block has been read. The defaults made here are not
// doubled later, since addTable lets the file's tables join those already present.
AcDbBlockTableRecord* AcDbDatabaseBuilder::spaceRecord(bool paper)
{
    AcDbObjectId id = paper ? m_db.paperSpaceId() : m_db.modelSpaceId();
    if (id.isNull())
    {
        m_db.ensureDefaultObjects();
        id = paper ? m_db.paperSpaceId() : m_db.modelSpaceId();
        if (auto* record = AcDbBlockTableRecord::cast(id.object()))
            record->setHasTableEntry(!m_release12);
    }
    return AcDbBlockTableRecord::cast(id.object());
}

// Chooses the entity's block: the open block first, then the record its owner handle names, and
// last model or paper space by the entity's own flag. The owner entry is removed whichever
// applies.
bool AcDbDatabaseBuilder::place(AcDbEntity* entity, AcDbObjectId id)
{
    AcDbBlockTableRecord* record = m_block;
    std::uint64_t ownerHandle = 0;
    if (!m_owners.empty() && m_owners.back().first == entity)
    {
        ownerHandle = m_owners.back().second;
        m_owners.pop_back();
    }
    if (!record && ownerHandle != 0)
        record = AcDbBlockTableRecord::cast(m_db.getAcDbObjectId(ownerHandle).object());
    if (!record)
        record = spaceRecord(entity->isInPaperSpace());
    if (!record)
        return false;
    entity->setOwnerId(record->objectId());
    record->entityIds().push_back(id);
    return true;
}

bool AcDbDatabaseBuilder::addEntity(std::unique_ptr<AcDbEntity> entity)
{
    AcDbEntity* raw = entity.get();
    const std::string& type = raw->dxfName();
    // Handles runs such as a POLYLINE with its VERTEX entities and closing SEQEND. Followers are
    // owned by the leader and listed in its subEntities, not among the block's entities, so they
    // do not appear twice.
    if (m_leader)
    {
        if (const char* follower = m_leader->followerType(); follower && type == follower)
        {
            std::erase_if(m_owners, [raw](const auto& p) { return p.first == raw; });
            AcDbObjectId id = add(entity.release());
            if (id.isNull())
                return false;
            raw->setOwnerId(m_leader->objectId());
            m_leader->subEntities().push_back(id);
            return true;
        }
        if (type == "SEQEND")
        {
            std::erase_if(m_owners, [raw](const auto& p) { return p.first == raw; });
            AcDbObjectId id = add(entity.release());
            if (id.isNull())
                return false;
            raw->setOwnerId(m_leader->objectId());
            m_leader->setSeqEnd(id);
            m_leader = nullptr;
            return true;
        }
        // Another kind of entity ends the run even without a SEQEND, and is then placed as an
        // ordinary one.
        m_leader = nullptr;
    }
    AcDbObjectId id = add(entity.release());
    if (id.isNull())
        return false;
    if (!place(raw, id))
        return false;
    // Set only after the entity has been added and placed, so a failed one cannot collect
    // followers.
    if (raw->followerType())
        m_leader = raw;
    return true;
}

bool AcDbDatabaseBuilder::addObject(std::unique_ptr<AcDbObject> object)
{
    endSection();
    AcDbObjectId id = add(object.release());
    if (id.isNull())
        return false;
    // File order has to be kept: namedObjectsDictionaryId takes the first dictionary without an
    // owner.
    m_db.objectsSection().push_back(id);
    return true;
}

void AcDbDatabaseBuilder::endSection() noexcept
{
    m_leader = nullptr;
    m_table = nullptr;
    m_block = nullptr;
}

// Resolves what is still pending, in a fixed order: default objects, owners, handles, then names.
// Calling it again finds the lists empty.
void AcDbDatabaseBuilder::finish()
{
    endSection();
    // What the file lacked is made first: its references may name it
    // (layer "0" of a file of entities alone).
    m_db.ensureDefaultObjects();
    // An owner set while reading, by a table, block or leader, stands; the file's owner handle
    // only fills a gap.
    for (auto [object, handle] : m_owners)
        if (object->ownerId().isNull())
            object->setOwnerId(m_db.getAcDbObjectId(handle));
    // A handle no object has is kept as text with its group code, so the reference is not lost
    // when the slot stays null.
    for (const PendingHandle& p : m_handles)
    {
        *p.slot = m_db.getAcDbObjectId(p.handle);
        if (p.slot->isNull())
            p.from->keepDanglingReference(p.code, FormatDxfHandle(p.handle));
    }
    // A name no record has is kept by the database's record of undefined
    // names (one for all references to it); a block the drawing lacks has
    // none, and its name stays with the reference.
    std::vector<AcDbObjectId> missed(m_missed.size());
    for (std::size_t i = 0; i < m_missed.size(); ++i)
    {
        // Searched again because the record may have come after the first reference to it, as with
        // a layer defined later in the file.
        missed[i] = FindSymbolRecord(&m_db, m_missed[i].table, m_missed[i].name);
        if (missed[i].isNull() && m_missed[i].table != "BLOCK_RECORD")
            missed[i] = m_db.undefinedRecordId(m_missed[i].table, m_missed[i].name);
    }
    // The index stored by referByName picks the result, so references to one missing name all get
    // the same record.
    for (const PendingName& p : m_names)
    {
        *p.slot = missed[p.name];
        if (p.slot->isNull())
            p.from->keepDanglingReference(p.code, m_missed[p.name].name);
    }
    m_missed.clear();
    m_missedIndex.clear();
    m_owners.clear();
    m_handles.clear();
    m_names.clear();
    m_cache.clear();
}
