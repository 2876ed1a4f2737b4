#include "acad/AcDbSymbolTable.h"

#include "acad/AcDbDatabase.h"

#include <algorithm>

std::string FoldName(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return folded;
}

void MakeBlockFrame(AcDbDatabase& db, AcDbBlockTableRecord& block)
{
    const std::string name = block.getName();
    auto begin = std::make_unique<AcDbObject>("BLOCK");
    auto& bg = begin->dxfGroups();
    bg.push_back(DxfGroup::Text(100, "AcDbEntity"));
    bg.push_back(DxfGroup::Text(8, "0"));
    bg.push_back(DxfGroup::Text(100, "AcDbBlockBegin"));
    bg.push_back(DxfGroup::Text(2, name));
    bg.push_back(DxfGroup::Int(70, 0));
    bg.push_back(DxfGroup::Real(10, 0));
    bg.push_back(DxfGroup::Real(20, 0));
    bg.push_back(DxfGroup::Real(30, 0));
    bg.push_back(DxfGroup::Text(3, name));
    bg.push_back(DxfGroup::Text(1, ""));
    auto end = std::make_unique<AcDbObject>("ENDBLK");
    end->dxfGroups().push_back(DxfGroup::Text(100, "AcDbEntity"));
    end->dxfGroups().push_back(DxfGroup::Text(8, "0"));
    end->dxfGroups().push_back(DxfGroup::Text(100, "AcDbBlockEnd"));
    AcDbObjectId id;
    if (db.addAcDbObject(id, begin.get()) == Acad::eOk)
    {
        begin.release()->setOwnerId(block.objectId());
        block.setBlockBegin(id.object());
    }
    if (db.addAcDbObject(id, end.get()) == Acad::eOk)
    {
        end.release()->setOwnerId(block.objectId());
        block.setBlockEnd(id.object());
    }
}

AcDbSymbolTable::AcDbSymbolTable(std::string tableName)
    : AcDbObject("TABLE"), m_tableName(std::move(tableName))
{
}

Acad::ErrorStatus AcDbSymbolTable::getAt(const std::string& name, AcDbObjectId& id,
                                         bool getErased) const
{
    id = {};
    auto it = m_byName.find(FoldName(name));
    if (it != m_byName.end() && (getErased || !it->second.isErased()))
    {
        id = it->second;
        return Acad::eOk;
    }
    if (!getErased)
    {
        // An erased record may hide a live one of the same name.
        for (AcDbObjectId rid : m_records)
        {
            auto* r = AcDbSymbolTableRecord::cast(rid.object());
            if (r && !rid.isErased() && FoldName(r->getName()) == FoldName(name))
            {
                id = rid;
                return Acad::eOk;
            }
        }
    }
    return Acad::eKeyNotFound;
}

bool AcDbSymbolTable::has(const std::string& name) const
{
    AcDbObjectId id;
    return getAt(name, id) == Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTable::add(AcDbObjectId& id, AcDbSymbolTableRecord* record)
{
    id = {};
    if (!record)
        return Acad::eInvalidInput;
    AcDbDatabase* db = database();
    if (!db)
        return Acad::eNoDatabase;
    if (has(record->getName()))
        return Acad::eDuplicateKey;
    if (Acad::ErrorStatus es = db->addAcDbObject(id, record); es != Acad::eOk)
        return es;
    record->setOwnerId(objectId());
    if (auto* block = AcDbBlockTableRecord::cast(record); block && !block->blockBegin())
        MakeBlockFrame(*db, *block);
    appendRead(id);
    return Acad::eOk;
}

void AcDbSymbolTable::appendRead(AcDbObjectId id)
{
    m_records.push_back(id);
    if (auto* r = AcDbSymbolTableRecord::cast(id.object()))
        m_byName.emplace(FoldName(r->getName()), id);
}

void AcDbSymbolTable::reindex()
{
    m_byName.clear();
    for (AcDbObjectId id : m_records)
        if (auto* r = AcDbSymbolTableRecord::cast(id.object()); r && !id.isErased())
            m_byName.emplace(FoldName(r->getName()), id);
}

Acad::ErrorStatus AcDbSymbolTable::newIterator(AcDbSymbolTableIterator*& iterator, bool atBeginning,
                                               bool skipDeleted) const
{
    iterator = new AcDbSymbolTableIterator(m_records, skipDeleted);
    iterator->start(atBeginning);
    return Acad::eOk;
}

void AcDbSymbolTableIterator::start(bool atBeginning) noexcept
{
    m_at = atBeginning ? 0 : (m_ids.empty() ? 0 : m_ids.size() - 1);
    skip();
}

void AcDbSymbolTableIterator::step() noexcept
{
    if (m_at < m_ids.size())
        ++m_at;
    skip();
}

void AcDbSymbolTableIterator::skip() noexcept
{
    while (m_skip && m_at < m_ids.size() && m_ids[m_at].isErased())
        ++m_at;
}

Acad::ErrorStatus AcDbSymbolTableIterator::getRecordId(AcDbObjectId& id) const noexcept
{
    if (done())
        return Acad::eInvalidInput;
    id = m_ids[m_at];
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableIterator::getRecord(AcDbSymbolTableRecord*& record,
                                                     AcDb::OpenMode mode, bool openErased) const
{
    record = nullptr;
    if (done())
        return Acad::eInvalidInput;
    return acdbOpenObject(record, m_ids[m_at], mode, openErased);
}

Acad::ErrorStatus AcDbSymbolTableRecord::setName(const std::string& name)
{
    placeRecordGroup(DxfGroup::Text(2, name));
    if (auto* table = AcDbSymbolTable::cast(ownerId().object()))
        table->reindex();
    return Acad::eOk;
}

void AcDbSymbolTableRecord::setFlag(int bit, bool on)
{
    auto flags = groupInt(70);
    placeRecordGroup(DxfGroup::Int(70, on ? flags | bit : flags & ~bit));
}

void AcDbSymbolTableRecord::placeRecordGroup(DxfGroup group)
{
    for (DxfGroup& g : m_groups)
        if (g.code == group.code)
        {
            g = std::move(group);
            return;
        }
    if (m_groups.empty() && recordSubclass())
    {
        m_groups.push_back(DxfGroup::Text(100, "AcDbSymbolTableRecord"));
        m_groups.push_back(DxfGroup::Text(100, recordSubclass()));
    }
    m_groups.push_back(std::move(group));
}

void AcDbLayerTableRecord::setIsOff(bool off)
{
    auto index = groupInt(62, 7);
    if (index == 0)
        index = 7;
    auto magnitude = index < 0 ? -index : index;
    placeRecordGroup(DxfGroup::Int(62, off ? -magnitude : magnitude));
}

Acad::ErrorStatus AcDbLayerTableRecord::setIsFrozen(bool frozen)
{
    if (frozen)
        if (AcDbDatabase* db = database(); db && FoldName(db->clayerName()) == FoldName(getName()))
            return Acad::eInvalidInput;
    setFlag(1, frozen);
    return Acad::eOk;
}

AcCmColor AcDbLayerTableRecord::color() const
{
    AcCmColor color;
    if (groupTrueColor(color))
        return color;
    auto index = groupInt(62, 7);
    index = index < 0 ? -index : index;
    color.setColorIndex(static_cast<std::int16_t>(index == 0 || index > 255 ? 7 : index));
    return color;
}

void AcDbLayerTableRecord::setColor(const AcCmColor& color)
{
    bool off = isOff();
    std::int16_t index = color.colorIndex();
    if (index <= 0 || index > 255)
        index = 7;
    placeRecordGroup(DxfGroup::Int(62, off ? -index : index));
    removeGroups(420);
    if (color.isByColor())
        placeRecordGroup(DxfGroup::Int(420, static_cast<std::int64_t>(color.red()) << 16 |
                                                color.green() << 8 | color.blue()));
}

AcDbBlockTableRecord::AcDbBlockTableRecord() : AcDbSymbolTableRecord("BLOCK_RECORD") {}

std::string AcDbBlockTableRecord::getName() const
{
    if (const DxfGroup* g = findGroup(2))
        return g->text;
    return m_begin ? m_begin->groupText(2) : std::string();
}

Acad::ErrorStatus AcDbBlockTableRecord::setName(const std::string& name)
{
    if (m_begin)
    {
        m_begin->setGroupText(2, name);
        if (m_begin->findGroup(3))
            m_begin->setGroupText(3, name);
    }
    return AcDbSymbolTableRecord::setName(name);
}

AcGePoint3d AcDbBlockTableRecord::origin() const
{
    return m_begin ? m_begin->groupPoint(10) : AcGePoint3d();
}

bool AcDbBlockTableRecord::isFromExternalReference() const
{
    return m_begin && (m_begin->groupInt(70) & 4) != 0;
}

std::string AcDbBlockTableRecord::pathName() const
{
    return m_begin ? m_begin->groupText(1) : std::string();
}

bool AcDbBlockTableRecord::isLayout() const
{
    std::string name = FoldName(getName());
    return name.rfind("*MODEL_SPACE", 0) == 0 || name.rfind("*PAPER_SPACE", 0) == 0 ||
           name == "$MODEL_SPACE" || name.rfind("$PAPER_SPACE", 0) == 0;
}

bool AcDbBlockTableRecord::hasAttributeDefinitions() const
{
    return std::any_of(m_entities.begin(), m_entities.end(),
                       [](AcDbObjectId id)
                       { return !id.isErased() && AcDbAttributeDefinition::cast(id.object()); });
}

Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbObjectId& id, AcDbEntity* entity)
{
    id = {};
    AcDbDatabase* db = database();
    if (!entity)
        return Acad::eInvalidInput;
    if (!db)
        return Acad::eNoDatabase;
    if (entity->database())
        return Acad::eAlreadyInDb;
    if (Acad::ErrorStatus es = db->addAcDbObject(id, entity); es != Acad::eOk)
        return es;
    entity->setOwnerId(objectId());
    entity->setDatabaseDefaults(db);
    m_entities.push_back(id);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::assumeOwnershipOf(const AcDbObjectIdArray& entities)
{
    for (AcDbObjectId id : entities)
    {
        auto* entity = AcDbEntity::cast(id.object());
        if (!entity || entity->database() != database())
            return Acad::eInvalidInput;
        if (entity->ownerId() == objectId())
            continue;
        if (auto* from = AcDbBlockTableRecord::cast(entity->ownerId().object()))
            std::erase(from->m_entities, id);
        entity->setOwnerId(objectId());
        // Model and paper space tell their entities apart by this flag.
        if (FoldName(getName()).rfind("*PAPER_SPACE", 0) == 0)
            entity->setGroupInt(67, 1);
        else
            entity->removeGroups(67);
        m_entities.push_back(id);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::newIterator(AcDbBlockTableRecordIterator*& iterator,
                                                    bool atBeginning, bool skipDeleted) const
{
    iterator = new AcDbBlockTableRecordIterator(m_entities, skipDeleted);
    iterator->start(atBeginning);
    return Acad::eOk;
}

void AcDbBlockTableRecordIterator::start(bool atBeginning) noexcept
{
    m_at = atBeginning ? 0 : (m_ids.empty() ? 0 : m_ids.size() - 1);
    skip();
}

void AcDbBlockTableRecordIterator::step() noexcept
{
    if (m_at < m_ids.size())
        ++m_at;
    skip();
}

void AcDbBlockTableRecordIterator::skip() noexcept
{
    while (m_skip && m_at < m_ids.size() && m_ids[m_at].isErased())
        ++m_at;
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntityId(AcDbObjectId& id) const noexcept
{
    if (done())
        return Acad::eInvalidInput;
    id = m_ids[m_at];
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntity(AcDbEntity*& entity, AcDb::OpenMode mode,
                                                          bool openErased) const
{
    entity = nullptr;
    if (done())
        return Acad::eInvalidInput;
    return acdbOpenObject(entity, m_ids[m_at], mode, openErased);
}

AcDbSymbolTableRecord* NewRecordOfTable(const std::string& tableName)
{
    if (tableName == "LAYER")
        return new AcDbLayerTableRecord;
    if (tableName == "VPORT")
        return new AcDbViewportTableRecord;
    if (tableName == "BLOCK_RECORD")
        return new AcDbBlockTableRecord;
    return new AcDbSymbolTableRecord(tableName);
}

AcDbSymbolTable* NewSymbolTable(const std::string& tableName)
{
    if (tableName == "LAYER")
        return new AcDbLayerTable;
    if (tableName == "VPORT")
        return new AcDbViewportTable;
    if (tableName == "BLOCK_RECORD")
        return new AcDbBlockTable;
    return new AcDbSymbolTable(tableName);
}
