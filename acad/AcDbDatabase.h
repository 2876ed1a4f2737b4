#pragma once
// The drawing database: every object of a drawing (symbol tables and their
// records, blocks and their entities, the objects of the OBJECTS section),
// the header variables, and what else a file holds (classes, thumbnail,
// sections of other programs), kept so that a drawing read and written again
// loses nothing. The database owns its objects; ids are their addresses.

#include "acad/AcDb.h"
#include "acad/AcDbHandleTable.h"
#include "acad/AcDbHeaderVariables.h"
#include "acad/AcDbObject.h"
#include "acad/AcGe.h"
#include "acad/AcadStatus.h"
#include "acad/DxfGroup.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class AcDbSymbolTable;
class AcDbBlockTableRecord;

struct AcDbHeaderVariable
{
    std::string name; // "$ACADVER"
    std::vector<DxfGroup> values;
};

// A section the kit keeps as read (CLASSES, THUMBNAILIMAGE, and sections of
// other programs such as ACDSDATA).
struct AcDbRawSection
{
    std::string name;
    std::vector<DxfGroup> groups;
};

class AcDbDatabase
{
public:
    // buildDefaultDrawing: make the tables, layer 0, model and paper space of
    // an empty drawing; without it the database holds nothing at all until a
    // file is read into it. noDocument is the kit's and changes nothing here.
    explicit AcDbDatabase(bool buildDefaultDrawing = true, bool noDocument = false);
    AcDbDatabase(const AcDbDatabase&) = delete;
    AcDbDatabase& operator=(const AcDbDatabase&) = delete;
    ~AcDbDatabase();

    // DWG files of R13 to R2018 (AC1012 to AC1032); eDwgNotSupported for
    // the others. An object that does not read is left out and logged.
    [[nodiscard]] Acad::ErrorStatus readDwgFile(const char* fileName, int shareMode = 0,
                                                bool allowCPConversion = false,
                                                const wchar_t* password = nullptr);
    // The same from a DWG file's bytes.
    [[nodiscard]] Acad::ErrorStatus readDwgFromMemory(std::string_view bytes);
    // Reads an ASCII or binary DXF file, or a DXB file, into the database.
    // A file that cannot be read whole answers a failure; what was read before
    // the fault stays in the database.
    [[nodiscard]] Acad::ErrorStatus dxfIn(const char* fileName, const char* logFileName = nullptr);
    [[nodiscard]] Acad::ErrorStatus dxfInFromMemory(std::string_view bytes);
    // Writes the drawing as DXF of the version; precision -1 writes binary DXF,
    // 0 to 16 the significant digits of reals in an ASCII file.
    [[nodiscard]] Acad::ErrorStatus dxfOut(const char* fileName, int precision = 16,
                                           AcDb::AcDbDwgVersion version = AcDb::kDHL_CURRENT,
                                           bool saveThumbnailImage = false);
    [[nodiscard]] Acad::ErrorStatus dxfOutToMemory(std::string& bytes, int precision,
                                                   AcDb::AcDbDwgVersion version,
                                                   bool saveThumbnailImage);
    // Writes the drawing as a DXB file of its lines, arcs, circles, points,
    // traces, solids, faces and polylines, on their layers and in their colours.
    [[nodiscard]] Acad::ErrorStatus dxbOut(const char* fileName);
    // Writes the drawing as a DWG file of R13, R14, R2000 or R2004 (AC1012,
    // AC1014, AC1015, AC1018); eDwgNotSupported for another version. An
    // object the kit cannot write is left out and logged.
    [[nodiscard]] Acad::ErrorStatus saveAs(const char* fileName, bool bakAndRename = false,
                                           AcDb::AcDbDwgVersion version = AcDb::kDHL_CURRENT,
                                           const void* security = nullptr);

    [[nodiscard]] AcDb::AcDbDwgVersion originalFileVersion() const noexcept;
    [[nodiscard]] Acad::ErrorStatus getFilename(const char*& fileName) const noexcept;

    [[nodiscard]] AcDbObjectId symbolTableId(std::string_view tableName) const;
    [[nodiscard]] AcDbObjectId blockTableId() const { return symbolTableId("BLOCK_RECORD"); }
    [[nodiscard]] AcDbObjectId layerTableId() const { return symbolTableId("LAYER"); }
    [[nodiscard]] AcDbObjectId viewportTableId() const { return symbolTableId("VPORT"); }
    [[nodiscard]] AcDbObjectId linetypeTableId() const { return symbolTableId("LTYPE"); }
    [[nodiscard]] AcDbObjectId textStyleTableId() const { return symbolTableId("STYLE"); }
    [[nodiscard]] AcDbObjectId viewTableId() const { return symbolTableId("VIEW"); }
    [[nodiscard]] AcDbObjectId UCSTableId() const { return symbolTableId("UCS"); }
    [[nodiscard]] AcDbObjectId regAppTableId() const { return symbolTableId("APPID"); }
    [[nodiscard]] AcDbObjectId dimStyleTableId() const { return symbolTableId("DIMSTYLE"); }
    // The tables in file order.
    [[nodiscard]] const AcDbObjectIdArray& symbolTableIds() const noexcept { return m_tables; }

    [[nodiscard]] AcDbObjectId modelSpaceId() const;
    [[nodiscard]] AcDbObjectId paperSpaceId() const;

    // The typed header variables; a drawing without one has its default.
    [[nodiscard]] bool tilemode() const noexcept { return m_typed.tilemode != 0; }
    Acad::ErrorStatus setTilemode(bool tilemode);
    [[nodiscard]] int pdmode() const noexcept { return m_typed.pdmode; }
    Acad::ErrorStatus setPdmode(int mode);
    [[nodiscard]] double pdsize() const noexcept { return m_typed.pdsize; }
    [[nodiscard]] AcGePoint3d insbase() const noexcept { return m_typed.insbase; }
    [[nodiscard]] AcGePoint3d extmin() const noexcept { return m_typed.extmin; }
    [[nodiscard]] AcGePoint3d extmax() const noexcept { return m_typed.extmax; }
    [[nodiscard]] std::string clayerName() const { return m_typed.clayer; }
    [[nodiscard]] double facetres() const noexcept { return m_typed.facetres; }
    [[nodiscard]] std::int16_t isolines() const noexcept { return m_typed.isolines; }
    [[nodiscard]] bool fillmode() const noexcept { return m_typed.fillmode != 0; }
    [[nodiscard]] bool lineWeightDisplay() const noexcept { return m_typed.lineWeightDisplay; }
    [[nodiscard]] double ltscale() const noexcept { return m_typed.ltscale; }
    // 0 imperial, 1 metric.
    [[nodiscard]] int measurement() const noexcept { return m_typed.measurement; }
    [[nodiscard]] double celtscale() const noexcept { return m_typed.celtscale; }
    // Paper space scales the linetypes of viewports.
    [[nodiscard]] bool psltscale() const noexcept { return m_typed.psltscale != 0; }
    [[nodiscard]] AcGePoint2d limmin() const noexcept
    {
        return {m_typed.limmin.x, m_typed.limmin.y};
    }
    [[nodiscard]] AcGePoint2d limmax() const noexcept
    {
        return {m_typed.limmax.x, m_typed.limmax.y};
    }
    [[nodiscard]] AcDb::UnitsValue insunits() const noexcept
    {
        return static_cast<AcDb::UnitsValue>(m_typed.insunits);
    }
    // The current text style, dimension style, layer and linetype of new
    // entities; null when the drawing has no record of the name.
    [[nodiscard]] AcDbObjectId textstyle() const;
    [[nodiscard]] AcDbObjectId dimstyle() const;
    [[nodiscard]] AcDbObjectId clayer() const;
    [[nodiscard]] AcDbObjectId celtype() const;
    // Their names as the header gives them.
    [[nodiscard]] const std::string& textstyleName() const noexcept { return m_typed.textstyle; }
    [[nodiscard]] const std::string& dimstyleName() const noexcept { return m_typed.dimstyle; }
    [[nodiscard]] const std::string& celtypeName() const noexcept { return m_typed.celtype; }
    [[nodiscard]] double textsize() const noexcept { return m_typed.textsize; }
    // 256 by layer, 0 by block, else the colour index of new entities.
    [[nodiscard]] int cecolorIndex() const noexcept { return m_typed.cecolor; }
    [[nodiscard]] int celweight() const noexcept { return m_typed.celweight; }
    [[nodiscard]] bool plinegen() const noexcept { return m_typed.plinegen != 0; }
    // Julian dates (days and their fraction).
    [[nodiscard]] double tdcreate() const noexcept { return m_typed.tdcreate; }
    [[nodiscard]] double tdupdate() const noexcept { return m_typed.tdupdate; }

    // The dictionaries of the objects section: the named objects dictionary
    // (the first dictionary no object owns) and its entries the drawing
    // program keeps its collections in; null when the drawing lacks one.
    [[nodiscard]] AcDbObjectId namedObjectsDictionaryId() const;
    [[nodiscard]] AcDbObjectId groupDictionaryId() const;
    [[nodiscard]] AcDbObjectId layoutDictionaryId() const;
    [[nodiscard]] AcDbObjectId materialDictionaryId() const;
    [[nodiscard]] AcDbObjectId plotSettingsDictionaryId() const;
    [[nodiscard]] AcDbObjectId plotStyleNameDictionaryId() const;
    [[nodiscard]] AcDbObjectId colorDictionaryId() const;
    [[nodiscard]] AcDbObjectId visualStyleDictionaryId() const;
    [[nodiscard]] AcDbObjectId tableStyleDictionaryId() const;
    [[nodiscard]] AcDbObjectId scaleListDictionaryId() const;

    // Header variables in file order.
    [[nodiscard]] std::vector<AcDbHeaderVariable>& headerVariables() noexcept { return m_header; }
    [[nodiscard]] const std::vector<AcDbHeaderVariable>& headerVariables() const noexcept
    {
        return m_header;
    }
    [[nodiscard]] const AcDbHeaderVariable* headerVariable(std::string_view name) const;
    void setHeaderVariable(std::string_view name, std::vector<DxfGroup> values);

    [[nodiscard]] std::vector<AcDbRawSection>& rawSections() noexcept { return m_rawSections; }
    [[nodiscard]] const std::vector<AcDbRawSection>& rawSections() const noexcept
    {
        return m_rawSections;
    }
    [[nodiscard]] AcDbObjectIdArray& objectsSection() noexcept { return m_objectsSection; }
    [[nodiscard]] const AcDbObjectIdArray& objectsSection() const noexcept
    {
        return m_objectsSection;
    }

    // Takes the object over and gives it a handle (its own when it has one
    // that no other object of the database holds).
    [[nodiscard]] Acad::ErrorStatus addAcDbObject(AcDbObjectId& id, AcDbObject* object);
    // Room for count more objects, for a read that knows how many come.
    void reserveObjects(std::size_t count);
    [[nodiscard]] AcDbObjectId getAcDbObjectId(std::uint64_t handle) const;
    [[nodiscard]] std::uint64_t handseed() const noexcept { return m_handseed; }
    [[nodiscard]] std::size_t objectCount() const noexcept { return m_objects.size(); }

    // The text code page of the file that was read; UTF-8 from release 2007.
    [[nodiscard]] unsigned codePage() const noexcept { return m_codePage; }
    void setCodePage(unsigned codePage) noexcept { m_codePage = codePage; }

    // The record that keeps a name no record of the table has, outside the
    // table (not found by name, not listed), made on the first ask: a layer,
    // linetype or style a file names but does not define. The references to
    // it answer null ids and give the name, so a DXF file is written back as
    // read.
    [[nodiscard]] AcDbObjectId undefinedRecordId(std::string_view tableName, std::string_view name);
    // The record undefinedRecordId made for the name, none made here; null
    // for none.
    [[nodiscard]] AcDbObjectId findUndefinedRecordId(std::string_view tableName,
                                                     std::string_view name) const;
    // The records undefinedRecordId made for the table, in the order they
    // were made. A DWG file names records by handle alone, so a DWG written
    // from the database defines them in their tables.
    [[nodiscard]] std::vector<AcDbObjectId> undefinedRecordIds(std::string_view tableName) const;

    // The kit's own: a table joins the database.
    [[nodiscard]] Acad::ErrorStatus addSymbolTable(AcDbSymbolTable* table, AcDbObjectId& id);
    // Makes what an empty drawing has and a file may lack: the nine tables,
    // layer 0, model and paper space and the active viewport.
    void ensureDefaultObjects();
    void setFileName(std::string name) { m_fileName = std::move(name); }
    void setOriginalFileVersion(AcDb::AcDbDwgVersion version) noexcept
    {
        m_originalVersion = version;
    }
    void clearContents();
    // While a file is read, objects it gives no handle get handles of their
    // own range, and the file's handles stay as they are; the end gives them
    // handles above the file's.
    void beginFileRead() noexcept { m_readingFile = true; }
    void endFileRead();

private:
    std::vector<std::unique_ptr<AcDbObject>> m_objects;
    AcDbHandleTable m_byHandle;
    std::uint64_t m_handseed = 1;
    AcDbObjectIdArray m_tables;
    AcDbObjectIdArray m_objectsSection;
    std::vector<AcDbHeaderVariable> m_header;
    AcDbHeaderVariables m_typed;
    std::vector<AcDbRawSection> m_rawSections;
    std::unordered_map<std::string, AcDbObjectId> m_undefinedRecords; // table '\n' folded name
    std::string m_fileName;
    AcDb::AcDbDwgVersion m_originalVersion = AcDb::kDHL_CURRENT;
    unsigned m_codePage = 1252;
    bool m_readingFile = false;
    std::uint64_t m_provisionalHandle = kProvisionalHandles;
    static constexpr std::uint64_t kProvisionalHandles = 1ull << 62;
};

// The "*ACTIVE" record of the viewport table; null when there is none.
[[nodiscard]] AcDbObjectId acdbGetCurVportTableRecordId(AcDbDatabase* database);

// The kit's symbol utilities.
class AcDbSymbolUtilityServices
{
public:
    [[nodiscard]] AcDbObjectId blockModelSpaceId(AcDbDatabase* database) const;
    [[nodiscard]] AcDbObjectId blockPaperSpaceId(AcDbDatabase* database) const;
    [[nodiscard]] AcDbObjectId layerZeroId(AcDbDatabase* database) const;
    [[nodiscard]] const char* layerZeroName() const noexcept { return "0"; }
    [[nodiscard]] bool isLayerZeroName(std::string_view name) const noexcept { return name == "0"; }
};
[[nodiscard]] const AcDbSymbolUtilityServices* acdbSymUtil() noexcept;
