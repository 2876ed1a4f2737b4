#include "acad/DwgHeaderOut.h"

#include "acad/AcDbDatabase.h"
#include "acad/AcDbDictionary.h"
#include "acad/AcDbSymbolTableRecord.h"
#include "acad/DxfText.h"

#include <string>

namespace
{
// Handle codes: a hard owner, a hard pointer.
constexpr std::uint8_t kHardOwner = 3;
constexpr std::uint8_t kHardPointer = 5;

// The variables a DXF header gives by a record's name, and the record's
// table.
struct NamedVariable
{
    const char* name;
    const char* table;
};
constexpr NamedVariable kNamed[] = {
    {"$CLAYER", "LAYER"},         {"$TEXTSTYLE", "STYLE"},      {"$CELTYPE", "LTYPE"},
    {"$DIMSTYLE", "DIMSTYLE"},    {"$DIMTXSTY", "STYLE"},       {"$UCSNAME", "UCS"},
    {"$PUCSNAME", "UCS"},         {"$UCSORTHOREF", "UCS"},      {"$PUCSORTHOREF", "UCS"},
    {"$UCSBASE", "UCS"},          {"$PUCSBASE", "UCS"},         {"$DIMBLK", "BLOCK_RECORD"},
    {"$DIMBLK1", "BLOCK_RECORD"}, {"$DIMBLK2", "BLOCK_RECORD"}, {"$DIMLDRBLK", "BLOCK_RECORD"},
    {"$DIMLTYPE", "LTYPE"},       {"$DIMLTEX1", "LTYPE"},       {"$DIMLTEX2", "LTYPE"},
};

// The tables' control objects as the header names them.
struct ControlVariable
{
    const char* name;
    const char* table;
};
constexpr ControlVariable kControls[] = {
    {"*BLOCK_CONTROL", "BLOCK_RECORD"}, {"*LAYER_CONTROL", "LAYER"},
    {"*STYLE_CONTROL", "STYLE"},        {"*LINETYPE_CONTROL", "LTYPE"},
    {"*VIEW_CONTROL", "VIEW"},          {"*UCS_CONTROL", "UCS"},
    {"*VPORT_CONTROL", "VPORT"},        {"*APPID_CONTROL", "APPID"},
    {"*DIMSTYLE_CONTROL", "DIMSTYLE"},
};

std::string FirstText(const AcDbDatabase& db, const char* name)
{
    const AcDbHeaderVariable* v = db.headerVariable(name);
    return v && !v->values.empty() && v->values.front().IsText() ? v->values.front().text
                                                                 : std::string();
}

AcDbObjectId EntryOf(AcDbObjectId dictionaryId, const std::string& key)
{
    auto* dictionary = AcDbDictionary::cast(dictionaryId.object());
    AcDbObjectId id;
    if (!dictionary || dictionary->getAt(key, id) != Acad::eOk)
        return {};
    return id;
}
} // namespace

unsigned DwgFileCodePage(const AcDbDatabase& database, AcDb::AcDbDwgVersion version)
{
    if (version >= AcDb::kDHL_1021)
        return kUtf8CodePage;
    return database.codePage() == kUtf8CodePage ? 1252 : database.codePage();
}

DwgHeaderR13 DwgHeaderOf(const AcDbDatabase& db, AcDb::AcDbDwgVersion version, std::uint64_t seed)
{
    DwgHeaderR13 header;
    for (const AcDbHeaderVariable& v : db.headerVariables())
        if (!v.name.empty() && v.name.front() == '$')
            header.setVariable(v.name, v.values);
    header.setVariable("$ACADVER", {DxfGroup::Text(1, AcDbDwgVersionName(version))});
    header.setVariable("$DWGCODEPAGE",
                       {DxfGroup::Text(3, "ANSI_" + std::to_string(DwgFileCodePage(db, version)))});
    header.setVariable("$HANDSEED", {DxfGroup::Text(5, FormatDxfHandle(seed))});
    auto set = [&header](const char* name, std::uint8_t code, std::uint64_t handle)
    {
        if (handle != 0)
            header.setHandle(name, {code, handle});
    };
    for (const NamedVariable& n : kNamed)
        if (const std::string name = FirstText(db, n.name); !name.empty())
            set(n.name, kHardPointer, FindNamedRecord(&db, n.table, name).handle());
    const AcDbObjectId named = db.namedObjectsDictionaryId();
    if (const std::string style = FirstText(db, "$CMLSTYLE"); !style.empty())
        set("$CMLSTYLE", kHardPointer, EntryOf(EntryOf(named, "ACAD_MLINESTYLE"), style).handle());
    for (const ControlVariable& c : kControls)
        set(c.name, kHardOwner, db.symbolTableId(c.table).handle());
    set("*DICTIONARY_NAMED_OBJECTS", kHardOwner, named.handle());
    set("*DICTIONARY_ACAD_GROUP", kHardPointer, db.groupDictionaryId().handle());
    set("*DICTIONARY_ACAD_MLINESTYLE", kHardPointer, EntryOf(named, "ACAD_MLINESTYLE").handle());
    set("*DICTIONARY_LAYOUTS", kHardPointer, db.layoutDictionaryId().handle());
    set("*DICTIONARY_PLOTSETTINGS", kHardPointer, db.plotSettingsDictionaryId().handle());
    set("*DICTIONARY_PLOTSTYLES", kHardPointer, db.plotStyleNameDictionaryId().handle());
    set("*DICTIONARY_MATERIALS", kHardPointer, db.materialDictionaryId().handle());
    set("*DICTIONARY_COLORS", kHardPointer, db.colorDictionaryId().handle());
    set("*BLOCK_RECORD_MODEL_SPACE", kHardPointer, db.modelSpaceId().handle());
    set("*BLOCK_RECORD_PAPER_SPACE", kHardPointer, db.paperSpaceId().handle());
    set("*LTYPE_BYLAYER", kHardPointer, FindSymbolRecord(&db, "LTYPE", "ByLayer").handle());
    set("*LTYPE_BYBLOCK", kHardPointer, FindSymbolRecord(&db, "LTYPE", "ByBlock").handle());
    set("*LTYPE_CONTINUOUS", kHardPointer, FindSymbolRecord(&db, "LTYPE", "Continuous").handle());
    return header;
}
