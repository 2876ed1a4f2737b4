#pragma once
// Assembles a database from the objects a file reader hands it, in file
// order, whatever the file's form: symbol tables and their records, blocks
// (the BLOCK entity, its entities, the ENDBLK) paired with their records,
// the entities of model and paper space, the vertices and attributes that
// follow their entity up to its SEQEND, the other objects, and the
// references the filers report, resolved once every object is there. A
// reader only reads bytes through its filer and says what it read.

#include "acad/AcDbObjectId.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class AcDbBlockBegin;
class AcDbBlockEnd;
class AcDbBlockTableRecord;
class AcDbDatabase;
class AcDbEntity;
class AcDbObject;
class AcDbSymbolTable;
class AcDbSymbolTableRecord;

class AcDbDatabaseBuilder
{
public:
    explicit AcDbDatabaseBuilder(AcDbDatabase& database);
    AcDbDatabaseBuilder(const AcDbDatabaseBuilder&) = delete;
    AcDbDatabaseBuilder& operator=(const AcDbDatabaseBuilder&) = delete;
    ~AcDbDatabaseBuilder();

    [[nodiscard]] AcDbDatabase& database() noexcept { return m_db; }
    // Release 12 files have no block records of their own: those of their
    // blocks are the kit's.
    void setRelease12(bool release12) noexcept { m_release12 = release12; }
    // The number of objects the file gives, when the reader knows it (a DWG
    // file's object map): the database makes room for them at once.
    void expectObjects(std::size_t count);

    // References as the filers report them. The slot is in the object, which
    // stays where it is: the id goes into it once the handle or the name is
    // known, at the latest when the build ends.
    void referByHandle(AcDbObject& from, AcDbObjectId& slot, int code, std::uint64_t handle);
    // table: a table's name that outlives the build (the declarations').
    void referByName(AcDbObject& from, AcDbObjectId& slot, int code, std::string_view table,
                     std::string_view name);
    // The owner a file names; the place the builder gives an object comes first.
    void ownerByHandle(AcDbObject& object, std::uint64_t handle);

    // The objects, in file order; each is taken over. False when the
    // database refuses one: the build cannot go on.
    // A table: the records added next are its own. A table the database has
    // already (one of an empty drawing's) takes them instead.
    [[nodiscard]] bool addTable(std::unique_ptr<AcDbSymbolTable> table);
    [[nodiscard]] bool addRecord(std::unique_ptr<AcDbSymbolTableRecord> record);
    // A block's begin: the entities added next are the block's, up to its end.
    [[nodiscard]] bool beginBlock(std::unique_ptr<AcDbBlockBegin> begin);
    [[nodiscard]] bool endBlock(std::unique_ptr<AcDbBlockEnd> end);
    // An entity of the open block, or outside blocks of the block record its
    // file names as owner, else of model or paper space by its own flag. A
    // VERTEX behind a POLYLINE, an ATTRIB behind an INSERT and the SEQEND
    // that ends them belong to that entity.
    [[nodiscard]] bool addEntity(std::unique_ptr<AcDbEntity> entity);
    // An object of the objects section.
    [[nodiscard]] bool addObject(std::unique_ptr<AcDbObject> object);
    // An object read but not kept (one the file gives where none belongs):
    // its references go with it.
    void discard(std::unique_ptr<AcDbObject> object);
    // The end of a section: no block and no run of followers stays open.
    void endSection() noexcept;

    // Ends the build: owners and references resolved, what an empty drawing
    // has made where the file lacked it, and handles for the objects the
    // file gave none. A reference that names nothing stays with its object
    // as the group it was (its name or handle kept).
    void finish();

private:
    struct PendingHandle
    {
        AcDbObject* from;
        AcDbObjectId* slot;
        std::uint64_t handle;
        int code;
    };
    struct PendingName
    {
        AcDbObject* from;
        AcDbObjectId* slot;
        std::uint32_t name; // in m_missed
        int code;
    };
    // A name no record had when it was read, once however often it comes.
    struct MissedName
    {
        std::string_view table; // the declarations' own text
        std::string name;
    };
    // What a name was found to be.
    struct FoundName
    {
        AcDbObjectId id;
        std::uint32_t missed = 0; // its entry in m_missed when id is null
    };
    struct NameHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const noexcept
        {
            return std::hash<std::string_view>{}(name);
        }
    };
    // Each name looked up in a table, as the file spells it, and the one
    // looked up last: the entities of a drawing share a few layers, and
    // finding a record by its name folds the name into a text of its own.
    struct NameCache
    {
        std::string_view table;
        using Names = std::unordered_map<std::string, FoundName, NameHash, std::equal_to<>>;
        Names names;
        // An entry of names, which keep their places as the map grows.
        const Names::value_type* last = nullptr;
    };

    [[nodiscard]] AcDbObjectId add(AcDbObject* object);
    [[nodiscard]] const FoundName& lookUp(std::string_view table, std::string_view name);
    [[nodiscard]] AcDbBlockTableRecord* spaceRecord(bool paper);
    [[nodiscard]] AcDbSymbolTable* blockTable();
    // Places an entity that is no follower.
    [[nodiscard]] bool place(AcDbEntity* entity, AcDbObjectId id);

    AcDbDatabase& m_db;
    bool m_release12 = true;
    AcDbSymbolTable* m_table = nullptr;
    AcDbBlockTableRecord* m_block = nullptr;
    // The entity whose vertices or attributes may follow.
    AcDbEntity* m_leader = nullptr;
    std::vector<PendingHandle> m_handles;
    std::vector<PendingName> m_names;
    std::vector<MissedName> m_missed;
    std::unordered_map<std::string, std::uint32_t> m_missedIndex; // table '\n' name
    std::vector<std::pair<AcDbObject*, std::uint64_t>> m_owners;
    std::vector<NameCache> m_cache;
};
