#include "acad/DxfDatabaseReader.h"

#include "acad/AcDbDatabase.h"
#include "acad/AcDbSymbolTable.h"
#include "acad/DxfGroupReader.h"
#include "acad/DxfText.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
class DxfDatabaseReader
{
public:
    DxfDatabaseReader(AcDbDatabase& db, std::string_view bytes)
        : m_db(db), m_in(DxfGroupReader::For(bytes))
    {
    }

    Acad::ErrorStatus Read();

private:
    // Moves to the next group; false at the end or on a fault.
    bool Advance();
    [[nodiscard]] bool AtType(std::string_view type) const { return m_have && m_cur.Is(0, type); }
    // From a "0 TYPE" group: the groups up to the next code 0.
    void CollectGroups(std::vector<DxfGroup>& groups);
    // Takes the handle and owner out of the groups.
    void TakeHandleAndOwner(const std::string& type, std::vector<DxfGroup>& groups,
                            std::uint64_t& handle, std::uint64_t& owner) const;
    AcDbObjectId AddObject(AcDbObject* object, std::uint64_t handle, std::uint64_t owner);

    void ReadHeader();
    void ReadTables();
    void ReadBlocks();
    void ReadEntitiesSection();
    void ReadObjects();
    void ReadRawSection(const std::string& name);
    // Reads the entity at "0 TYPE" with its vertices or attributes.
    AcDbEntity* ReadEntity(AcDbObjectId& id, std::uint64_t& owner);
    AcDbBlockTableRecord* SpaceRecord(bool paper);
    [[nodiscard]] bool EndSection();
    Acad::ErrorStatus Fault(Acad::ErrorStatus status, std::string message)
    {
        if (m_status == Acad::eOk)
        {
            m_status = status;
            m_message = std::move(message);
        }
        return m_status;
    }

    AcDbDatabase& m_db;
    std::unique_ptr<DxfGroupReader> m_in;
    DxfGroup m_cur;
    bool m_have = false;
    bool m_r12 = true;
    Acad::ErrorStatus m_status = Acad::eOk;
    std::string m_message;
    std::vector<std::pair<AcDbObject*, std::uint64_t>> m_owners;
};

bool DxfDatabaseReader::Advance()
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
            DecodeDxfText(m_cur.text, m_db.codePage());
        return true;
    case DxfGroupReader::Result::End:
        m_have = false;
        return false;
    default:
        m_have = false;
        Fault(Acad::eBadDxfFile, m_in->Message());
        return false;
    }
}

void DxfDatabaseReader::CollectGroups(std::vector<DxfGroup>& groups)
{
    groups.clear();
    groups.reserve(16);
    // The current group is read over by the next one: its text moves.
    while (Advance() && m_cur.code != 0)
        groups.push_back(std::move(m_cur));
}

void DxfDatabaseReader::TakeHandleAndOwner(const std::string& type, std::vector<DxfGroup>& groups,
                                           std::uint64_t& handle, std::uint64_t& owner) const
{
    handle = owner = 0;
    const int handleCode = type == "DIMSTYLE" ? 105 : 5;
    int depth = 0;
    bool haveHandle = false, haveOwner = m_r12;
    for (std::size_t i = 0; i < groups.size();)
    {
        const DxfGroup& g = groups[i];
        if (g.code == 100 && !m_r12)
            break;
        if (g.code == 102 && g.IsText())
            depth += !g.text.empty() && g.text.front() == '{' ? 1 : -1;
        if (!haveHandle && (g.code == handleCode || (g.code == 5 && type == "DIMSTYLE")) &&
            g.IsText())
        {
            handle = ParseDxfHandle(g.text);
            haveHandle = true;
            groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (!haveOwner && depth <= 0 && g.code == 330 && g.IsText())
        {
            owner = ParseDxfHandle(g.text);
            haveOwner = true;
            groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

AcDbObjectId DxfDatabaseReader::AddObject(AcDbObject* object, std::uint64_t handle,
                                          std::uint64_t owner)
{
    std::unique_ptr<AcDbObject> owned(object);
    object->setHandle(handle);
    AcDbObjectId id;
    if (m_db.addAcDbObject(id, object) != Acad::eOk)
        return {};
    owned.release();
    if (owner != 0)
        m_owners.emplace_back(object, owner);
    return id;
}

bool DxfDatabaseReader::EndSection()
{
    if (m_status != Acad::eOk)
        return true;
    if (!m_have)
    {
        Fault(Acad::eBadDxfFile, "the file ends inside a section");
        return true;
    }
    return AtType("ENDSEC");
}

Acad::ErrorStatus DxfDatabaseReader::Read()
{
    Advance();
    while (m_have)
    {
        if (AtType("EOF"))
            break;
        if (!AtType("SECTION"))
            return Fault(Acad::eBadDxfSequence, "a group outside every section");
        if (!Advance() || m_cur.code != 2 || !m_cur.IsText())
            return Fault(Acad::eBadDxfSequence, "a section without its name");
        const std::string name = m_cur.text;
        Advance();
        if (name == "HEADER")
            ReadHeader();
        else if (name == "TABLES")
            ReadTables();
        else if (name == "BLOCKS")
            ReadBlocks();
        else if (name == "ENTITIES")
            ReadEntitiesSection();
        else if (name == "OBJECTS")
            ReadObjects();
        else
            ReadRawSection(name);
        if (m_status != Acad::eOk)
            break;
        if (!AtType("ENDSEC"))
            return Fault(Acad::eBadDxfFile, "the file ends inside the " + name + " section");
        Advance();
    }
    // Owners named by handle, now that every object is there.
    for (auto [object, handle] : m_owners)
        if (object->ownerId().isNull())
            object->setOwnerId(m_db.getAcDbObjectId(handle));
    return m_status;
}

void DxfDatabaseReader::ReadHeader()
{
    while (m_have && m_cur.code != 0)
    {
        if (m_cur.code != 9 || !m_cur.IsText())
        {
            Advance(); // a stray group between variables
            continue;
        }
        std::string name = m_cur.text;
        std::vector<DxfGroup> values;
        while (Advance() && m_cur.code != 0 && m_cur.code != 9)
            values.push_back(m_cur);
        if (name == "$ACADVER" && !values.empty() && values.front().IsText())
        {
            AcDb::AcDbDwgVersion version = AcDbDwgVersionFromName(values.front().text.c_str());
            if (version != AcDb::kDHL_Unknown)
                m_db.setOriginalFileVersion(version);
            m_r12 = m_db.originalFileVersion() <= AcDb::kDHL_1009;
            if (m_db.originalFileVersion() >= AcDb::kDHL_1021)
                m_db.setCodePage(kUtf8CodePage);
        }
        else if (name == "$DWGCODEPAGE" && !values.empty() && values.front().IsText() &&
                 m_db.originalFileVersion() < AcDb::kDHL_1021)
            m_db.setCodePage(CodePageFromDxfName(values.front().text));
        m_db.setHeaderVariable(name, std::move(values));
    }
}

void DxfDatabaseReader::ReadTables()
{
    std::vector<DxfGroup> groups;
    while (!EndSection())
    {
        if (!AtType("TABLE"))
        {
            // Something other than a table: kept out, read past.
            CollectGroups(groups);
            continue;
        }
        CollectGroups(groups);
        std::uint64_t handle, owner;
        TakeHandleAndOwner("TABLE", groups, handle, owner);
        std::string tableName;
        for (const DxfGroup& g : groups)
            if (g.code == 2 && g.IsText())
            {
                tableName = g.text;
                break;
            }
        auto* table = AcDbSymbolTable::cast(m_db.symbolTableId(tableName).object());
        if (!table)
        {
            table = NewSymbolTable(tableName);
            table->dxfGroups() = groups;
            table->setHandle(handle);
            AcDbObjectId id;
            if (m_db.addSymbolTable(table, id) != Acad::eOk)
            {
                delete table;
                return;
            }
        }
        while (m_have && !AtType("ENDTAB") && !AtType("ENDSEC"))
        {
            std::string type = m_cur.text;
            CollectGroups(groups);
            TakeHandleAndOwner(type, groups, handle, owner);
            AcDbSymbolTableRecord* record = NewRecordOfTable(tableName);
            record->dxfGroups() = std::move(groups);
            AcDbObjectId id = AddObject(record, handle, 0);
            if (id.isNull())
                return;
            record->setOwnerId(table->objectId());
            table->appendRead(id);
        }
        if (AtType("ENDTAB"))
            CollectGroups(groups);
    }
}

AcDbBlockTableRecord* DxfDatabaseReader::SpaceRecord(bool paper)
{
    AcDbObjectId id = paper ? m_db.paperSpaceId() : m_db.modelSpaceId();
    if (id.isNull())
    {
        m_db.ensureDefaultObjects();
        id = paper ? m_db.paperSpaceId() : m_db.modelSpaceId();
        if (auto* record = AcDbBlockTableRecord::cast(id.object()))
            record->setHasTableEntry(!m_r12);
    }
    return AcDbBlockTableRecord::cast(id.object());
}

AcDbEntity* DxfDatabaseReader::ReadEntity(AcDbObjectId& id, std::uint64_t& owner)
{
    id = {};
    std::string type = m_cur.text;
    std::vector<DxfGroup> groups;
    CollectGroups(groups);
    std::uint64_t handle;
    TakeHandleAndOwner(type, groups, handle, owner);
    AcDbEntity* entity = NewEntityOfType(type, groups);
    entity->dxfGroups() = std::move(groups);
    id = AddObject(entity, handle, 0);
    if (id.isNull())
        return nullptr;
    const char* follower = type == "POLYLINE" ? "VERTEX" : type == "INSERT" ? "ATTRIB" : nullptr;
    if (!follower)
        return entity;
    while (AtType(follower))
    {
        AcDbObjectId subId;
        std::uint64_t subOwner;
        if (!ReadEntity(subId, subOwner))
            return entity;
        subId.object()->setOwnerId(id);
        entity->subEntities().push_back(subId);
    }
    if (AtType("SEQEND"))
    {
        AcDbObjectId endId;
        std::uint64_t endOwner;
        if (ReadEntity(endId, endOwner))
        {
            endId.object()->setOwnerId(id);
            entity->setSeqEnd(endId);
        }
    }
    return entity;
}

void DxfDatabaseReader::ReadBlocks()
{
    std::vector<DxfGroup> groups;
    auto* blockTable = AcDbBlockTable::cast(m_db.blockTableId().object());
    while (!EndSection())
    {
        if (!AtType("BLOCK"))
        {
            CollectGroups(groups); // an entity outside every block: not kept
            continue;
        }
        CollectGroups(groups);
        std::uint64_t handle, owner;
        TakeHandleAndOwner("BLOCK", groups, handle, owner);
        auto* begin = new AcDbObject("BLOCK");
        begin->dxfGroups() = std::move(groups);
        AcDbObjectId beginId = AddObject(begin, handle, 0);
        if (beginId.isNull())
            return;
        std::string name = begin->groupText(2);
        AcDbBlockTableRecord* record = nullptr;
        if (owner != 0)
            record = AcDbBlockTableRecord::cast(m_db.getAcDbObjectId(owner).object());
        if (!blockTable)
        {
            AcDbObjectId tableId;
            auto* table = new AcDbBlockTable;
            table->dxfGroups().push_back(DxfGroup::Text(2, "BLOCK_RECORD"));
            table->dxfGroups().push_back(DxfGroup::Text(100, "AcDbSymbolTable"));
            table->dxfGroups().push_back(DxfGroup::Int(70, 0));
            if (m_db.addSymbolTable(table, tableId) != Acad::eOk)
            {
                delete table;
                return;
            }
            blockTable = table;
        }
        if (!record)
        {
            AcDbObjectId id;
            if (blockTable->getAt(name, id) == Acad::eOk)
                record = AcDbBlockTableRecord::cast(id.object());
        }
        // A second block of one name gets a record of its own.
        if (record && record->blockBegin())
            record = nullptr;
        if (!record)
        {
            record = new AcDbBlockTableRecord;
            record->setHasTableEntry(false);
            AcDbObjectId id = AddObject(record, 0, 0);
            if (id.isNull())
                return;
            record->dxfGroups().push_back(DxfGroup::Text(100, "AcDbSymbolTableRecord"));
            record->dxfGroups().push_back(DxfGroup::Text(100, "AcDbBlockTableRecord"));
            record->dxfGroups().push_back(DxfGroup::Text(2, name));
            record->setOwnerId(blockTable->objectId());
            blockTable->appendRead(id);
        }
        if (!record)
            return;
        begin->setOwnerId(record->objectId());
        record->setBlockBegin(begin);
        while (m_have && !AtType("ENDBLK") && !AtType("ENDSEC") && !AtType("BLOCK"))
        {
            AcDbObjectId id;
            std::uint64_t entityOwner;
            if (!ReadEntity(id, entityOwner))
                return;
            id.object()->setOwnerId(record->objectId());
            record->entityIds().push_back(id);
        }
        if (AtType("ENDBLK"))
        {
            CollectGroups(groups);
            TakeHandleAndOwner("ENDBLK", groups, handle, owner);
            auto* end = new AcDbObject("ENDBLK");
            end->dxfGroups() = std::move(groups);
            if (AddObject(end, handle, 0).isNull())
                return;
            end->setOwnerId(record->objectId());
            record->setBlockEnd(end);
        }
    }
}

void DxfDatabaseReader::ReadEntitiesSection()
{
    while (!EndSection())
    {
        AcDbObjectId id;
        std::uint64_t owner = 0;
        AcDbEntity* entity = ReadEntity(id, owner);
        if (!entity)
            return;
        AcDbBlockTableRecord* record = nullptr;
        if (owner != 0)
            record = AcDbBlockTableRecord::cast(m_db.getAcDbObjectId(owner).object());
        if (!record)
            record = SpaceRecord(entity->isInPaperSpace());
        if (!record)
            return;
        entity->setOwnerId(record->objectId());
        record->entityIds().push_back(id);
    }
}

void DxfDatabaseReader::ReadObjects()
{
    std::vector<DxfGroup> groups;
    while (!EndSection())
    {
        std::string type = m_cur.text;
        CollectGroups(groups);
        std::uint64_t handle, owner;
        TakeHandleAndOwner(type, groups, handle, owner);
        auto* object = new AcDbObject(type);
        object->dxfGroups() = std::move(groups);
        AcDbObjectId id = AddObject(object, handle, owner);
        if (id.isNull())
            return;
        m_db.objectsSection().push_back(id);
    }
}

void DxfDatabaseReader::ReadRawSection(const std::string& name)
{
    AcDbRawSection section{name, {}};
    while (m_have && !AtType("ENDSEC"))
    {
        section.groups.push_back(m_cur);
        Advance();
    }
    m_db.rawSections().push_back(std::move(section));
}
} // namespace

Acad::ErrorStatus ReadDxfIntoDatabase(AcDbDatabase& database, std::string_view bytes)
{
    // A file without $ACADVER is a release 12 one, as the oldest files are.
    database.setOriginalFileVersion(AcDb::kDHL_1009);
    DxfDatabaseReader reader(database, bytes);
    return reader.Read();
}
