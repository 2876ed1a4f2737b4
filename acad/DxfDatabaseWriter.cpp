#include "acad/DxfDatabaseWriter.h"

#include "acad/AcDbDatabase.h"
#include "acad/AcDbSymbolTable.h"
#include "acad/DxfGroupWriter.h"
#include "acad/DxfText.h"

namespace
{
class DxfDatabaseWriter
{
public:
    DxfDatabaseWriter(const AcDbDatabase& db, int precision, AcDb::AcDbDwgVersion version)
        : m_db(db), m_version(version == AcDb::kDHL_Unknown ? AcDb::kDHL_CURRENT : version),
          m_r12(m_version <= AcDb::kDHL_1009),
          m_out(precision < 0, precision < 0 && m_version <= AcDb::kDHL_1009, precision)
    {
        m_codePage = m_version >= AcDb::kDHL_1021
                         ? kUtf8CodePage
                         : (db.codePage() == kUtf8CodePage ? 1252 : db.codePage());
        if (m_r12)
        {
            const AcDbHeaderVariable* handling = db.headerVariable("$HANDLING");
            m_handles =
                handling && !handling->values.empty() && handling->values.front().AsInt() != 0;
        }
    }

    void Write(bool thumbnail);
    std::string& Bytes() { return m_out.Bytes(); }

private:
    void Group(const DxfGroup& g);
    void Section(const char* name);
    void EndSection() { m_out.Text(0, "ENDSEC"); }
    void Header();
    void Tables();
    void Blocks();
    void Entities();
    void Objects();
    void Raw(const AcDbRawSection& section);
    void Object(const AcDbObject& object, AcDbObjectId owner);
    void Entity(const AcDbEntity& entity, AcDbObjectId owner);
    [[nodiscard]] std::string CodePageName() const;

    const AcDbDatabase& m_db;
    AcDb::AcDbDwgVersion m_version;
    bool m_r12;
    bool m_handles = true;
    unsigned m_codePage;
    DxfGroupWriter m_out;
};

void DxfDatabaseWriter::Group(const DxfGroup& g)
{
    if (g.kind == DxfValueKind::String && !DxfIsHandleCode(g.code))
    {
        DxfGroup encoded = g;
        encoded.text = EncodeDxfText(g.text, m_codePage);
        m_out.Write(encoded);
        return;
    }
    m_out.Write(g);
}

void DxfDatabaseWriter::Section(const char* name)
{
    m_out.Text(0, "SECTION");
    m_out.Text(2, name);
}

std::string DxfDatabaseWriter::CodePageName() const
{
    return m_codePage == kUtf8CodePage ? "ANSI_1252" : "ANSI_" + std::to_string(m_codePage);
}

void DxfDatabaseWriter::Header()
{
    Section("HEADER");
    bool wroteVersion = false, wroteSeed = false, wroteCodePage = false;
    auto writeVersion = [this]
    {
        m_out.Text(9, "$ACADVER");
        m_out.Text(1, AcDbDwgVersionName(m_version));
    };
    for (const AcDbHeaderVariable& v : m_db.headerVariables())
    {
        if (v.name == "$ACADVER")
        {
            writeVersion();
            wroteVersion = true;
            continue;
        }
        if (!wroteVersion)
        {
            writeVersion();
            wroteVersion = true;
        }
        m_out.Text(9, v.name);
        if (v.name == "$HANDSEED")
        {
            m_out.Text(5, FormatDxfHandle(m_db.handseed()));
            wroteSeed = true;
            continue;
        }
        if (v.name == "$DWGCODEPAGE")
        {
            m_out.Text(3, CodePageName());
            wroteCodePage = true;
            continue;
        }
        for (const DxfGroup& g : v.values)
            Group(g);
    }
    if (!wroteVersion)
        writeVersion();
    if (!wroteCodePage && !m_r12)
    {
        m_out.Text(9, "$DWGCODEPAGE");
        m_out.Text(3, CodePageName());
    }
    if (!wroteSeed && (!m_r12 || m_handles))
    {
        m_out.Text(9, "$HANDSEED");
        m_out.Text(5, FormatDxfHandle(m_db.handseed()));
    }
    EndSection();
}

void DxfDatabaseWriter::Object(const AcDbObject& object, AcDbObjectId owner)
{
    m_out.Text(0, object.dxfName());
    const auto& groups = object.dxfGroups();
    std::size_t at = 0;
    const bool table = object.dxfName() == "TABLE";
    if (table && !groups.empty() && groups.front().code == 2)
        Group(groups[at++]);
    if (!m_r12 || m_handles)
        m_out.Text(object.handleCode(), FormatDxfHandle(object.handle()));
    if (!m_r12)
    {
        // Reactors and extension dictionaries come before the owner.
        while (at < groups.size() && groups[at].code == 102)
        {
            Group(groups[at++]); // "{NAME"
            while (at < groups.size())
            {
                const DxfGroup& g = groups[at++];
                Group(g);
                if (g.code == 102)
                    break; // "}"
            }
        }
        if (!owner.isNull())
            m_out.Text(330, FormatDxfHandle(owner.handle()));
        else if (table)
            m_out.Text(330, "0");
    }
    int depth = 0;
    for (; at < groups.size(); ++at)
    {
        const DxfGroup& g = groups[at];
        if (m_r12)
        {
            // Release 12 knows no subclass markers, groups of applications or
            // owner references.
            if (g.code == 102)
            {
                depth += g.IsText() && !g.text.empty() && g.text.front() == '{' ? 1 : -1;
                continue;
            }
            if (depth > 0 || g.code == 100 || g.code == 330 || g.code == 360)
                continue;
        }
        if (table && g.code == 70)
        {
            auto* t = dynamic_cast<const AcDbSymbolTable*>(&object);
            std::int64_t count = 0;
            if (t)
                for (AcDbObjectId id : t->recordIds())
                    count += !id.isErased();
            m_out.Int(70, count);
            continue;
        }
        Group(g);
    }
}

void DxfDatabaseWriter::Entity(const AcDbEntity& entity, AcDbObjectId owner)
{
    Object(entity, owner);
    const AcDbObjectId self = entity.objectId();
    for (AcDbObjectId id : entity.subEntities())
        if (auto* sub = AcDbEntity::cast(id.object()); sub && !id.isErased())
            Object(*sub, self);
    if (auto* end = entity.seqEnd().object())
        Object(*end, self);
    else if (!entity.subEntities().empty() || entity.dxfName() == "POLYLINE")
    {
        // Readers give an end without handle one of their own.
        m_out.Text(0, "SEQEND");
        if (!m_r12)
        {
            m_out.Text(330, FormatDxfHandle(self.handle()));
            m_out.Text(100, "AcDbEntity");
        }
        m_out.Text(8, entity.layer());
    }
}

void DxfDatabaseWriter::Tables()
{
    Section("TABLES");
    for (AcDbObjectId tableId : m_db.symbolTableIds())
    {
        auto* table = AcDbSymbolTable::cast(tableId.object());
        if (!table || (m_r12 && table->tableName() == "BLOCK_RECORD"))
            continue;
        Object(*table, {});
        for (AcDbObjectId id : table->recordIds())
            if (!id.isErased())
                Object(*id.object(), tableId);
        m_out.Text(0, "ENDTAB");
    }
    EndSection();
}

void DxfDatabaseWriter::Blocks()
{
    Section("BLOCKS");
    auto* table = AcDbBlockTable::cast(m_db.blockTableId().object());
    if (table)
        for (AcDbObjectId id : table->recordIds())
        {
            auto* record = AcDbBlockTableRecord::cast(id.object());
            if (!record || id.isErased() || !record->blockBegin())
                continue;
            if (m_r12 && record->synthesized)
                continue;
            Object(*record->blockBegin(), id);
            // Model space and the first paper space keep their entities in the
            // ENTITIES section.
            if (id != m_db.modelSpaceId() && id != m_db.paperSpaceId())
                for (AcDbObjectId eid : record->entityIds())
                    if (auto* e = AcDbEntity::cast(eid.object()); e && !eid.isErased())
                        Entity(*e, id);
            if (record->blockEnd())
                Object(*record->blockEnd(), id);
            else
                m_out.Text(0, "ENDBLK");
        }
    EndSection();
}

void DxfDatabaseWriter::Entities()
{
    Section("ENTITIES");
    for (AcDbObjectId spaceId : {m_db.modelSpaceId(), m_db.paperSpaceId()})
    {
        auto* record = AcDbBlockTableRecord::cast(spaceId.object());
        if (!record)
            continue;
        for (AcDbObjectId id : record->entityIds())
            if (auto* e = AcDbEntity::cast(id.object()); e && !id.isErased())
                Entity(*e, spaceId);
    }
    EndSection();
}

void DxfDatabaseWriter::Objects()
{
    Section("OBJECTS");
    for (AcDbObjectId id : m_db.objectsSection())
        if (!id.isErased())
            Object(*id.object(), id.object()->ownerId());
    EndSection();
}

void DxfDatabaseWriter::Raw(const AcDbRawSection& section)
{
    Section(section.name.c_str());
    for (const DxfGroup& g : section.groups)
        Group(g);
    EndSection();
}

void DxfDatabaseWriter::Write(bool thumbnail)
{
    Header();
    if (!m_r12)
        for (const AcDbRawSection& s : m_db.rawSections())
            if (s.name == "CLASSES")
                Raw(s);
    Tables();
    Blocks();
    Entities();
    if (!m_r12)
    {
        Objects();
        for (const AcDbRawSection& s : m_db.rawSections())
            if (s.name != "CLASSES" && (s.name != "THUMBNAILIMAGE" || thumbnail))
                Raw(s);
    }
    m_out.Text(0, "EOF");
}
} // namespace

Acad::ErrorStatus WriteDatabaseAsDxf(const AcDbDatabase& database, std::string& bytes,
                                     int precision, AcDb::AcDbDwgVersion version,
                                     bool saveThumbnailImage)
{
    DxfDatabaseWriter writer(database, precision, version);
    writer.Write(saveThumbnailImage);
    bytes = std::move(writer.Bytes());
    return Acad::eOk;
}
