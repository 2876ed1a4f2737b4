#pragma once
// The symbol tables of a database (layers, linetypes, text styles, views,
// coordinate systems, viewports, application ids, dimension styles and the
// block table) and their records. Record names are found without regard to
// case, as AutoCAD names are.

#include "acad/AcCmColor.h"
#include "acad/AcDbEntity.h"
#include "acad/AcDbObject.h"

#include <map>
#include <memory>
#include <string>

class AcDbSymbolTableRecord;
class AcDbSymbolTableIterator;

class AcDbSymbolTable : public AcDbObject
{
public:
    // tableName: the table's name in a file ("LAYER", "BLOCK_RECORD").
    explicit AcDbSymbolTable(std::string tableName);
    static AcDbSymbolTable* cast(AcDbObject* o) noexcept
    {
        return dynamic_cast<AcDbSymbolTable*>(o);
    }

    [[nodiscard]] const std::string& tableName() const noexcept { return m_tableName; }
    [[nodiscard]] Acad::ErrorStatus getAt(const std::string& name, AcDbObjectId& id,
                                          bool getErased = false) const;
    [[nodiscard]] bool has(const std::string& name) const;
    // Takes the record over: it joins the table's database.
    [[nodiscard]] Acad::ErrorStatus add(AcDbObjectId& id, AcDbSymbolTableRecord* record);
    [[nodiscard]] Acad::ErrorStatus newIterator(AcDbSymbolTableIterator*& iterator,
                                                bool atBeginning = true,
                                                bool skipDeleted = true) const;
    // Every record, erased ones too, in table order.
    [[nodiscard]] const AcDbObjectIdArray& recordIds() const noexcept { return m_records; }

    // For the database's reader: a record read from a file.
    void appendRead(AcDbObjectId id);
    // Keeps the name index right after a record's name changed.
    void reindex();

private:
    std::string m_tableName;
    AcDbObjectIdArray m_records;
    std::map<std::string, AcDbObjectId> m_byName; // upper-cased names
};

class AcDbSymbolTableIterator
{
public:
    AcDbSymbolTableIterator(const AcDbObjectIdArray& ids, bool skipDeleted) noexcept
        : m_ids(ids), m_skip(skipDeleted)
    {
        start();
    }
    void start(bool atBeginning = true) noexcept;
    [[nodiscard]] bool done() const noexcept { return m_at >= m_ids.size(); }
    void step() noexcept;
    [[nodiscard]] Acad::ErrorStatus getRecordId(AcDbObjectId& id) const noexcept;
    [[nodiscard]] Acad::ErrorStatus getRecord(AcDbSymbolTableRecord*& record, AcDb::OpenMode mode,
                                              bool openErased = false) const;

private:
    void skip() noexcept;

    AcDbObjectIdArray m_ids; // a copy: records added meanwhile are not visited
    bool m_skip;
    std::size_t m_at = 0;
};

class AcDbSymbolTableRecord : public AcDbObject
{
public:
    explicit AcDbSymbolTableRecord(std::string dxfName) : AcDbObject(std::move(dxfName)) {}
    static AcDbSymbolTableRecord* cast(AcDbObject* o) noexcept
    {
        return dynamic_cast<AcDbSymbolTableRecord*>(o);
    }
    [[nodiscard]] virtual std::string getName() const { return groupText(2); }
    virtual Acad::ErrorStatus setName(const std::string& name);
    [[nodiscard]] int flags() const noexcept { return static_cast<int>(groupInt(70)); }
    // The record comes from an external reference ("XREF|NAME").
    [[nodiscard]] bool isDependent() const noexcept { return (flags() & 16) != 0; }

protected:
    void setFlag(int bit, bool on);
    // The subclass marker of the record's own part ("AcDbLayerTableRecord").
    [[nodiscard]] virtual const char* recordSubclass() const noexcept { return nullptr; }
    void placeRecordGroup(DxfGroup group);
};

class AcDbLayerTable : public AcDbSymbolTable
{
public:
    AcDbLayerTable() : AcDbSymbolTable("LAYER") {}
    static AcDbLayerTable* cast(AcDbObject* o) noexcept { return dynamic_cast<AcDbLayerTable*>(o); }
};

class AcDbLayerTableRecord : public AcDbSymbolTableRecord
{
public:
    AcDbLayerTableRecord() : AcDbSymbolTableRecord("LAYER") {}
    static AcDbLayerTableRecord* cast(AcDbObject* o) noexcept
    {
        return dynamic_cast<AcDbLayerTableRecord*>(o);
    }
    // Off is a negative colour index in a file.
    [[nodiscard]] bool isOff() const noexcept { return groupInt(62, 7) < 0; }
    void setIsOff(bool off);
    [[nodiscard]] bool isFrozen() const noexcept { return (flags() & 1) != 0; }
    // The current layer cannot be frozen: the request is ignored for it.
    Acad::ErrorStatus setIsFrozen(bool frozen);
    [[nodiscard]] bool VPDFLT() const noexcept { return (flags() & 2) != 0; }
    [[nodiscard]] bool isLocked() const noexcept { return (flags() & 4) != 0; }
    void setIsLocked(bool locked) { setFlag(4, locked); }
    [[nodiscard]] AcCmColor color() const;
    void setColor(const AcCmColor& color);
    [[nodiscard]] std::string linetypeName() const { return groupText(6, "CONTINUOUS"); }

protected:
    const char* recordSubclass() const noexcept override { return "AcDbLayerTableRecord"; }
};

class AcDbViewportTable : public AcDbSymbolTable
{
public:
    AcDbViewportTable() : AcDbSymbolTable("VPORT") {}
    static AcDbViewportTable* cast(AcDbObject* o) noexcept
    {
        return dynamic_cast<AcDbViewportTable*>(o);
    }
};

class AcDbViewportTableRecord : public AcDbSymbolTableRecord
{
public:
    AcDbViewportTableRecord() : AcDbSymbolTableRecord("VPORT") {}
    static AcDbViewportTableRecord* cast(AcDbObject* o) noexcept
    {
        return dynamic_cast<AcDbViewportTableRecord*>(o);
    }

protected:
    const char* recordSubclass() const noexcept override { return "AcDbViewportTableRecord"; }
};

class AcDbBlockTableRecordIterator;

class AcDbBlockTable : public AcDbSymbolTable
{
public:
    AcDbBlockTable() : AcDbSymbolTable("BLOCK_RECORD") {}
    static AcDbBlockTable* cast(AcDbObject* o) noexcept { return dynamic_cast<AcDbBlockTable*>(o); }
};

// A block: its record in the block table, the BLOCK and ENDBLK entities that
// frame it in a file, and its entities in order.
class AcDbBlockTableRecord : public AcDbSymbolTableRecord
{
public:
    AcDbBlockTableRecord();
    static AcDbBlockTableRecord* cast(AcDbObject* o) noexcept
    {
        return dynamic_cast<AcDbBlockTableRecord*>(o);
    }

    [[nodiscard]] std::string getName() const override;
    Acad::ErrorStatus setName(const std::string& name) override;
    [[nodiscard]] AcGePoint3d origin() const;
    [[nodiscard]] bool isFromExternalReference() const;
    [[nodiscard]] std::string pathName() const;
    [[nodiscard]] bool isLayout() const;
    [[nodiscard]] bool hasAttributeDefinitions() const;

    // Takes the entity over: it joins the database at the block's end.
    [[nodiscard]] Acad::ErrorStatus appendAcDbEntity(AcDbObjectId& id, AcDbEntity* entity);
    [[nodiscard]] Acad::ErrorStatus appendAcDbEntity(AcDbEntity* entity)
    {
        AcDbObjectId id;
        return appendAcDbEntity(id, entity);
    }
    // Moves entities of other blocks of the same database to this block's end,
    // in the order given.
    [[nodiscard]] Acad::ErrorStatus assumeOwnershipOf(const AcDbObjectIdArray& entities);
    [[nodiscard]] Acad::ErrorStatus newIterator(AcDbBlockTableRecordIterator*& iterator,
                                                bool atBeginning = true,
                                                bool skipDeleted = true) const;
    [[nodiscard]] AcDbObjectIdArray& entityIds() noexcept { return m_entities; }
    [[nodiscard]] const AcDbObjectIdArray& entityIds() const noexcept { return m_entities; }

    // The BLOCK and ENDBLK entities; made for a new block when it joins.
    [[nodiscard]] AcDbObject* blockBegin() const noexcept { return m_begin; }
    [[nodiscard]] AcDbObject* blockEnd() const noexcept { return m_end; }
    void setBlockBegin(AcDbObject* begin) noexcept { m_begin = begin; }
    void setBlockEnd(AcDbObject* end) noexcept { m_end = end; }
    // Read from a release 12 file, which has no block table of its own.
    [[nodiscard]] bool hasTableEntry() const noexcept { return m_tableEntry; }
    void setHasTableEntry(bool has) noexcept { m_tableEntry = has; }

    // Made by the kit for a drawing that lacked it, not read from a file.
    bool synthesized = false;
    // The database of a resolved external reference; empty when unresolved.
    std::shared_ptr<AcDbDatabase> xrefDatabase;

protected:
    const char* recordSubclass() const noexcept override { return "AcDbBlockTableRecord"; }

private:
    AcDbObjectIdArray m_entities;
    AcDbObject* m_begin = nullptr; // held by the database
    AcDbObject* m_end = nullptr;   // held by the database
    bool m_tableEntry = true;
};

class AcDbBlockTableRecordIterator
{
public:
    AcDbBlockTableRecordIterator(const AcDbObjectIdArray& ids, bool skipDeleted) noexcept
        : m_ids(ids), m_skip(skipDeleted)
    {
        start();
    }
    void start(bool atBeginning = true) noexcept;
    [[nodiscard]] bool done() const noexcept { return m_at >= m_ids.size(); }
    void step() noexcept;
    [[nodiscard]] Acad::ErrorStatus getEntityId(AcDbObjectId& id) const noexcept;
    [[nodiscard]] Acad::ErrorStatus getEntity(AcDbEntity*& entity, AcDb::OpenMode mode,
                                              bool openErased = false) const;

private:
    void skip() noexcept;

    AcDbObjectIdArray m_ids; // a copy: the block may change while it is visited
    bool m_skip;
    std::size_t m_at = 0;
};

// Makes the BLOCK and ENDBLK entities of a block that has none.
void MakeBlockFrame(AcDbDatabase& database, AcDbBlockTableRecord& block);
// The record class a table's records are read into.
[[nodiscard]] AcDbSymbolTableRecord* NewRecordOfTable(const std::string& tableName);
[[nodiscard]] AcDbSymbolTable* NewSymbolTable(const std::string& tableName);
// Upper-cases ASCII letters: the key names are compared by.
[[nodiscard]] std::string FoldName(std::string_view name);
