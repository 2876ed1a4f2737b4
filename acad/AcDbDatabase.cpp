/*
 * Holds a drawing's objects, header variables and handle index, and drives the reading and writing
 * of DWG, DXF and DXB. Reads share one path: beginFileRead switches the handle numbering, a reader
 * fills the database, ensureDefaultObjects adds what is lacking, and endFileRead renumbers the
 * objects that had no usable handle. Objects enter through addAcDbObject, which puts them in both
 * m_objects and m_byHandle; tables also join m_tables, which symbolTableId searches. Writers build
 * the whole output in memory before a file is touched. A header variable is held as groups in
 * m_header and typed in m_typed, and setHeaderVariable updates both.
 */
#include "acad/AcDbDatabase.h"
#include "acad/DwgDatabaseWriter.h"

#include "acad/AcDbDictionary.h"
#include "acad/AcDbSymbolTable.h"
#include "acad/DwgDatabaseReader.h"
#include "acad/DxbReader.h"
#include "acad/DxfDatabaseReader.h"
#include "acad/DxfDatabaseWriter.h"
#include "acad/DxfFile.h"
#include "acad/FileBytes.h"

#include <algorithm>
#include <cstring>

namespace
{
struct VersionName
{
    AcDb::AcDbDwgVersion version;
    const char* name;
};

// Serves both directions of the conversion, so a release added here is known to AcDbDwgVersionName
// and AcDbDwgVersionFromName alike.
constexpr VersionName kVersionNames[] = {
    {AcDb::kDHL_1009, "AC1009"}, {AcDb::kDHL_1012, "AC1012"}, {AcDb::kDHL_1014, "AC1014"},
    {AcDb::kDHL_1015, "AC1015"}, {AcDb::kDHL_1018, "AC1018"}, {AcDb::kDHL_1021, "AC1021"},
    {AcDb::kDHL_1024, "AC1024"}, {AcDb::kDHL_1027, "AC1027"}, {AcDb::kDHL_1032, "AC1032"},
};

// The order in which ensureDefaultObjects makes the tables, and so their order in m_tables when
// the drawing has none of them yet.
constexpr const char* kTableOrder[] = {"VPORT", "LTYPE", "LAYER",    "STYLE",       "VIEW",
                                       "UCS",   "APPID", "DIMSTYLE", "BLOCK_RECORD"};

AcDbObjectId FindRecord(const AcDbDatabase& db, const char* table, std::string_view name)
{
    return FindSymbolRecord(&db, table, name);
}
} // namespace

// A version outside the table still gets a name, so the result is never null. Such a value does
// not survive a round trip: kDHL_Unknown gives "AC1032", which reads back as kDHL_1032.
const char* AcDbDwgVersionName(AcDb::AcDbDwgVersion version) noexcept
{
    for (const VersionName& v : kVersionNames)
        if (v.version == version)
            return v.name;
    return "AC1032";
}

// The match is exact and minds upper and lower case; a null or unlisted name answers kDHL_Unknown.
AcDb::AcDbDwgVersion AcDbDwgVersionFromName(const char* name) noexcept
{
    if (!name)
        return AcDb::kDHL_Unknown;
    // Release 10 and 11 files (AC1006) read as release 12 ones.
    if (std::strcmp(name, "AC1006") == 0)
        return AcDb::kDHL_1009;
    for (const VersionName& v : kVersionNames)
        if (std::strcmp(v.name, name) == 0)
            return v.version;
    return AcDb::kDHL_Unknown;
}

AcDbDatabase::AcDbDatabase(bool buildDefaultDrawing, bool)
{
    // No file is being read here, so the objects made take their handles from m_handseed, which
    // starts at 1.
    if (buildDefaultDrawing)
    {
        setHeaderVariable("$ACADVER", {DxfGroup::Text(1, "AC1032")});
        ensureDefaultObjects();
    }
}

AcDbDatabase::~AcDbDatabase() = default;

// Ids are object addresses, so the lists and indexes that hold them are emptied before m_objects
// frees the objects. The handle seed goes back to 1, which holds only because m_byHandle is empty
// by then. The file name, code page and original version keep their values.
void AcDbDatabase::clearContents()
{
    m_tables.clear();
    m_objectsSection.clear();
    m_header.clear();
    m_typed = AcDbHeaderVariables();
    m_rawSections.clear();
    m_byHandle.clear();
    m_undefinedRecords.clear();
    m_objects.clear();
    m_handseed = 1;
}

Acad::ErrorStatus AcDbDatabase::readDwgFile(const char* fileName, int, bool, const wchar_t*)
{
    if (!fileName)
        return Acad::eInvalidInput;
    FileBytes file;
    if (Acad::ErrorStatus es = file.open(fileName); es != Acad::eOk)
        return es;
    // Set once the file is open: a failed open keeps the former name, while a file that opens but
    // does not read leaves its own name here. The reader gets a string_view, so the FileBytes
    // object has to live until it returns.
    m_fileName = fileName;
    return readDwgFromMemory(file.bytes());
}

Acad::ErrorStatus AcDbDatabase::readDwgFromMemory(std::string_view bytes)
{
    beginFileRead();
    Acad::ErrorStatus es = ReadDwgIntoDatabase(*this, bytes);
    // Runs even when the reader failed, so a partly read drawing still has its tables and spaces.
    // It must come before endFileRead: objects made now get provisional handles and are renumbered
    // with the others, whereas numbers drawn straight from m_handseed could fall below the file's
    // own seed.
    ensureDefaultObjects();
    endFileRead();
    return es;
}

Acad::ErrorStatus AcDbDatabase::dxfIn(const char* fileName, const char*)
{
    if (!fileName)
        return Acad::eInvalidInput;
    FileBytes file;
    if (Acad::ErrorStatus es = file.open(fileName); es != Acad::eOk)
        return es;
    m_fileName = fileName;
    return dxfInFromMemory(file.bytes());
}

// Tells the formats apart by content, not by file name: what IsDxbFile does not recognise goes to
// the DXF reader. The steps around the reader keep the same order as in readDwgFromMemory, for the
// same reasons.
Acad::ErrorStatus AcDbDatabase::dxfInFromMemory(std::string_view bytes)
{
    beginFileRead();
    Acad::ErrorStatus es =
        IsDxbFile(bytes) ? ReadDxbIntoDatabase(*this, bytes) : ReadDxfIntoDatabase(*this, bytes);
    ensureDefaultObjects();
    endFileRead();
    return es;
}

Acad::ErrorStatus AcDbDatabase::dxfOut(const char* fileName, int precision,
                                       AcDb::AcDbDwgVersion version, bool saveThumbnailImage)
{
    if (!fileName)
        return Acad::eInvalidInput;
    std::string bytes;
    // The drawing is converted in full before the file is written, so a conversion that fails
    // leaves a file already at that path as it was. dxbOut and saveAs work the same way.
    if (Acad::ErrorStatus es = dxfOutToMemory(bytes, precision, version, saveThumbnailImage);
        es != Acad::eOk)
        return es;
    return WriteWholeFile(fileName, bytes);
}

Acad::ErrorStatus AcDbDatabase::dxfOutToMemory(std::string& bytes, int precision,
                                               AcDb::AcDbDwgVersion version,
                                               bool saveThumbnailImage)
{
    return WriteDatabaseAsDxf(*this, bytes, precision, version, saveThumbnailImage);
}

Acad::ErrorStatus AcDbDatabase::dxbOut(const char* fileName)
{
    if (!fileName)
        return Acad::eInvalidInput;
    std::string bytes;
    if (Acad::ErrorStatus es = WriteDatabaseAsDxb(*this, bytes); es != Acad::eOk)
        return es;
    return WriteWholeFile(fileName, bytes);
}

Acad::ErrorStatus AcDbDatabase::saveAs(const char* fileName, bool, AcDb::AcDbDwgVersion version,
                                       const void*)
{
    if (!fileName)
        return Acad::eInvalidInput;
    std::vector<std::uint8_t> bytes;
    if (Acad::ErrorStatus es = WriteDatabaseAsDwg(*this, version, bytes); es != Acad::eOk)
        return es;
    return WriteWholeFile(fileName, std::string(bytes.begin(), bytes.end()));
}

AcDb::AcDbDwgVersion AcDbDatabase::originalFileVersion() const noexcept
{
    return m_originalVersion;
}

Acad::ErrorStatus AcDbDatabase::getFilename(const char*& fileName) const noexcept
{
    // The pointer looks into m_fileName and goes stale when the next read or setFileName changes
    // the name.
    fileName = m_fileName.c_str();
    return Acad::eOk;
}

// The name is compared exactly, without folding, so callers pass the upper-case form such as
// "LAYER".
AcDbObjectId AcDbDatabase::symbolTableId(std::string_view tableName) const
{
    // Only tables join m_tables.
    for (AcDbObjectId id : m_tables)
        if (static_cast<const AcDbSymbolTable*>(id.object())->tableName() == tableName)
            return id;
    return {};
}

// Release 12 drawings spell the space blocks with a dollar sign, so that spelling is tried when
// the starred one is absent.
AcDbObjectId AcDbDatabase::modelSpaceId() const
{
    AcDbObjectId id = FindRecord(*this, "BLOCK_RECORD", "*Model_Space");
    return id.isNull() ? FindRecord(*this, "BLOCK_RECORD", "$MODEL_SPACE") : id;
}

AcDbObjectId AcDbDatabase::paperSpaceId() const
{
    AcDbObjectId id = FindRecord(*this, "BLOCK_RECORD", "*Paper_Space");
    return id.isNull() ? FindRecord(*this, "BLOCK_RECORD", "$PAPER_SPACE") : id;
}

// The result points into m_header; a later setHeaderVariable that adds a variable can move the
// vector's elements and leave it dangling.
const AcDbHeaderVariable* AcDbDatabase::headerVariable(std::string_view name) const
{
    for (const AcDbHeaderVariable& v : m_header)
        if (FoldName(v.name) == FoldName(name))
            return &v;
    return nullptr;
}

// Replaces the values of a variable already present, which keeps its place and its spelling, or
// appends a new one, so m_header stays in file order.
void AcDbDatabase::setHeaderVariable(std::string_view name, std::vector<DxfGroup> values)
{
    // The typed copy is taken first, because values is moved from further down.
    const std::string folded = FoldName(name);
    (void)m_typed.take(folded, values);
    // A file sets every variable once: the names are compared in place, not
    // folded again for each variable before.
    auto sameName = [&folded](std::string_view other)
    {
        // Only the stored name is raised to upper case, since the other side is folded already: a
        // stored 'l' (108) becomes 76 and equals 'L'. Both ends are given to std::equal, so names
        // of different length do not match.
        return std::equal(other.begin(), other.end(), folded.begin(), folded.end(),
                          [](char a, char b) { return (a >= 'a' && a <= 'z' ? a - 32 : a) == b; });
    };
    for (AcDbHeaderVariable& v : m_header)
        if (sameName(v.name))
        {
            v.values = std::move(values);
            return;
        }
    m_header.push_back({std::string(name), std::move(values)});
}

// The header keeps a name, not an id, so the record is looked up at each call and follows changes
// to the table. The three methods below do the same for their own tables.
AcDbObjectId AcDbDatabase::textstyle() const
{
    return DefinedRecordId(FindSymbolRecord(this, "STYLE", m_typed.textstyle));
}

AcDbObjectId AcDbDatabase::dimstyle() const
{
    return DefinedRecordId(FindSymbolRecord(this, "DIMSTYLE", m_typed.dimstyle));
}

AcDbObjectId AcDbDatabase::clayer() const
{
    return DefinedRecordId(FindSymbolRecord(this, "LAYER", m_typed.clayer));
}

AcDbObjectId AcDbDatabase::celtype() const
{
    return DefinedRecordId(FindSymbolRecord(this, "LTYPE", m_typed.celtype));
}

// The root dictionary is known only by having no owner, so the answer depends on the order of
// m_objectsSection and on the owners having been set. Erased dictionaries are passed over.
AcDbObjectId AcDbDatabase::namedObjectsDictionaryId() const
{
    for (AcDbObjectId id : m_objectsSection)
        if (!id.isErased() && AcDbDictionary::cast(id.object()) && id.object()->ownerId().isNull())
            return id;
    return {};
}

namespace
{
// Looks a collection up in the root dictionary; in a drawing without one the id stays null.
AcDbObjectId NamedEntry(const AcDbDatabase& db, const char* name)
{
    auto* named = AcDbDictionary::cast(db.namedObjectsDictionaryId().object());
    AcDbObjectId id;
    if (named)
        (void)named->getAt(name, id);
    return id;
}
} // namespace

AcDbObjectId AcDbDatabase::groupDictionaryId() const
{
    return NamedEntry(*this, "ACAD_GROUP");
}

AcDbObjectId AcDbDatabase::layoutDictionaryId() const
{
    return NamedEntry(*this, "ACAD_LAYOUT");
}

AcDbObjectId AcDbDatabase::materialDictionaryId() const
{
    return NamedEntry(*this, "ACAD_MATERIAL");
}

AcDbObjectId AcDbDatabase::plotSettingsDictionaryId() const
{
    return NamedEntry(*this, "ACAD_PLOTSETTINGS");
}

AcDbObjectId AcDbDatabase::plotStyleNameDictionaryId() const
{
    return NamedEntry(*this, "ACAD_PLOTSTYLENAME");
}

AcDbObjectId AcDbDatabase::colorDictionaryId() const
{
    return NamedEntry(*this, "ACAD_COLOR");
}

AcDbObjectId AcDbDatabase::visualStyleDictionaryId() const
{
    return NamedEntry(*this, "ACAD_VISUALSTYLE");
}

AcDbObjectId AcDbDatabase::tableStyleDictionaryId() const
{
    return NamedEntry(*this, "ACAD_TABLESTYLE");
}

AcDbObjectId AcDbDatabase::scaleListDictionaryId() const
{
    return NamedEntry(*this, "ACAD_SCALELIST");
}

Acad::ErrorStatus AcDbDatabase::setTilemode(bool tilemode)
{
    // The typed value changes first because groupsOf builds the DXF groups from it;
    // setHeaderVariable then brings m_header into line. setPdmode follows the same order.
    m_typed.tilemode = tilemode ? 1 : 0;
    setHeaderVariable("$TILEMODE", m_typed.groupsOf("$TILEMODE"));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::setPdmode(int mode)
{
    m_typed.pdmode = static_cast<std::int16_t>(mode);
    setHeaderVariable("$PDMODE", m_typed.groupsOf("$PDMODE"));
    return Acad::eOk;
}

// On success the database owns the object. On failure the id is null and the object still belongs
// to the caller, who must free it; an object that is already in a database is refused, since two
// owners would free it twice.
Acad::ErrorStatus AcDbDatabase::addAcDbObject(AcDbObjectId& id, AcDbObject* object)
{
    id = {};
    if (!object)
        return Acad::eInvalidInput;
    if (object->database())
        return Acad::eAlreadyInDb;
    std::uint64_t handle = object->handle();
    // During a read, a missing or duplicate handle gets a number from 1 << 62 up, because a low
    // number might belong to an object further on in the file. With duplicates the first object
    // keeps the handle, so references by that handle lead to it.
    if (m_readingFile && (handle == 0 || m_byHandle.contains(handle)))
        handle = m_provisionalHandle++;
    else if (handle == 0 || m_byHandle.contains(handle))
    {
        // The seed may point at handles in use: with the seed at 5 and handles 5 and 6 taken, the
        // object gets 7 and the seed becomes 8. An object that brings a free handle of its own,
        // say 42, moves a lower seed to 43, unless the handle lies in the provisional range.
        while (m_byHandle.contains(m_handseed))
            ++m_handseed;
        handle = m_handseed++;
    }
    else if (handle >= m_handseed && handle < kProvisionalHandles)
        m_handseed = handle + 1;
    object->setHandle(handle);
    object->setDatabase(this);
    (void)m_byHandle.insert(handle, object); // free: checked above
    m_objects.emplace_back(object);
    id = AcDbObjectId(object);
    return Acad::eOk;
}

void AcDbDatabase::reserveObjects(std::size_t count)
{
    m_objects.reserve(m_objects.size() + count);
    m_byHandle.reserve(m_byHandle.size() + count);
}

// Ends the provisional numbering. Say the file's highest handle was 47 and its seed is 64:
// m_handseed goes from 48 to 64, the first two provisional objects become 64 and 65, and the seed
// ends at 66. A file seed at or below m_handseed is ignored, as it could hand out handles already
// used.
void AcDbDatabase::endFileRead()
{
    m_readingFile = false;
    // New objects get handles from the file's seed on, as AutoCAD gives them.
    if (m_typed.handseed > m_handseed && m_typed.handseed < kProvisionalHandles)
        m_handseed = m_typed.handseed;
    for (const auto& object : m_objects)
        if (object->handle() >= kProvisionalHandles)
        {
            // The old index entry has to go while the object still knows its provisional handle.
            // Ids held elsewhere are addresses, so the renumbering does not disturb them.
            m_byHandle.erase(object->handle());
            while (m_byHandle.contains(m_handseed))
                ++m_handseed;
            object->setHandle(m_handseed);
            (void)m_byHandle.insert(m_handseed++, object.get());
        }
    // The whole range is free again, so the next read starts from its beginning.
    m_provisionalHandle = kProvisionalHandles;
}

AcDbObjectId AcDbDatabase::getAcDbObjectId(std::uint64_t handle) const
{
    return AcDbObjectId(m_byHandle.find(handle));
}

Acad::ErrorStatus AcDbDatabase::addSymbolTable(AcDbSymbolTable* table, AcDbObjectId& id)
{
    if (Acad::ErrorStatus es = addAcDbObject(id, table); es != Acad::eOk)
        return es;
    m_tables.push_back(id);
    return Acad::eOk;
}

// Can be run repeatedly: each part is made only where it is lacking, so a drawing that has them
// all is left unchanged. The tables come first because the records below need a table to join.
void AcDbDatabase::ensureDefaultObjects()
{
    for (const char* name : kTableOrder)
        if (symbolTableId(name).isNull())
        {
            auto table = std::unique_ptr<AcDbSymbolTable>(NewSymbolTable(name));
            AcDbObjectId id;
            if (addSymbolTable(table.get(), id) == Acad::eOk)
                table.release();
        }
    auto addRecord = [this](const char* tableName, AcDbSymbolTableRecord* record, const char* name)
    {
        // Owned from the start, so a record that is not wanted, because its table is missing or
        // already has the name, is freed on return. It is released only once the table has
        // accepted it.
        std::unique_ptr<AcDbSymbolTableRecord> owned(record);
        auto* table = AcDbSymbolTable::cast(symbolTableId(tableName).object());
        if (!table || table->has(name))
            return;
        owned->setName(name);
        AcDbObjectId id;
        if (table->add(id, owned.get()) == Acad::eOk)
            owned.release();
    };
    if (!FindRecord(*this, "LAYER", "0").isValid())
    {
        auto* layer = new AcDbLayerTableRecord;
        addRecord("LAYER", layer, "0");
    }
    // Asks through modelSpaceId and paperSpaceId, so a drawing with the dollar spellings does not
    // get a second pair of spaces.
    for (bool paper : {false, true})
        if ((paper ? paperSpaceId() : modelSpaceId()).isNull())
        {
            auto* record = new AcDbBlockTableRecord;
            record->synthesized = true;
            addRecord("BLOCK_RECORD", record, paper ? "*Paper_Space" : "*Model_Space");
        }
    // Called without a test before it; addRecord drops the new record when the table already has
    // an "*ACTIVE" one.
    addRecord("VPORT", new AcDbViewportTableRecord, "*ACTIVE");
}

// One record serves all the references to a name. The key joins table and folded name, so
// spellings that fold alike share a record, while the same name in two tables gives two. A table
// the drawing lacks gives a null id.
AcDbObjectId AcDbDatabase::undefinedRecordId(std::string_view tableName, std::string_view name)
{
    std::string key = std::string(tableName) + '\n' + FoldName(name);
    if (auto it = m_undefinedRecords.find(key); it != m_undefinedRecords.end())
        return it->second;
    AcDbObjectId tableId = symbolTableId(tableName);
    if (tableId.isNull())
        return {};
    std::unique_ptr<AcDbSymbolTableRecord> record(NewRecordOfTable(std::string(tableName)));
    (void)record->setName(std::string(name));
    record->markUndefined();
    AcDbObjectId id;
    if (addAcDbObject(id, record.get()) != Acad::eOk)
        return {};
    // The table becomes the owner, yet the record is not added to it, which is what keeps it out
    // of lookups by name.
    record.release()->setOwnerId(tableId);
    m_undefinedRecords.emplace(std::move(key), id);
    return id;
}

AcDbObjectId AcDbDatabase::findUndefinedRecordId(std::string_view tableName,
                                                 std::string_view name) const
{
    auto it = m_undefinedRecords.find(std::string(tableName) + '\n' + FoldName(name));
    return it != m_undefinedRecords.end() ? it->second : AcDbObjectId();
}

std::vector<AcDbObjectId> AcDbDatabase::undefinedRecordIds(std::string_view tableName) const
{
    std::vector<AcDbObjectId> ids;
    // The line break belongs to the prefix, so a table name that merely begins with this one does
    // not match. The map has no useful order, hence the sort below.
    const std::string prefix = std::string(tableName) + '\n';
    for (const auto& [key, id] : m_undefinedRecords)
        if (key.starts_with(prefix) && id.isValid() && !id.isErased())
            ids.push_back(id);
    // Handles are given in the order objects are made.
    std::sort(ids.begin(), ids.end(),
              [](AcDbObjectId a, AcDbObjectId b) { return a.handle() < b.handle(); });
    return ids;
}

AcDbObjectId acdbGetCurVportTableRecordId(AcDbDatabase* database)
{
    return database ? FindRecord(*database, "VPORT", "*ACTIVE") : AcDbObjectId();
}

AcDbObjectId AcDbSymbolUtilityServices::blockModelSpaceId(AcDbDatabase* database) const
{
    return database ? database->modelSpaceId() : AcDbObjectId();
}

AcDbObjectId AcDbSymbolUtilityServices::blockPaperSpaceId(AcDbDatabase* database) const
{
    return database ? database->paperSpaceId() : AcDbObjectId();
}

AcDbObjectId AcDbSymbolUtilityServices::layerZeroId(AcDbDatabase* database) const
{
    return database ? FindRecord(*database, "LAYER", "0") : AcDbObjectId();
}

const AcDbSymbolUtilityServices* acdbSymUtil() noexcept
{
    // One shared instance, made on the first call; callers must not delete it.
    static const AcDbSymbolUtilityServices services;
    return &services;
}
