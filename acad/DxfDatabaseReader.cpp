#include "acad/DxfDatabaseReader.h"

#include "acad/AcDbDatabase.h"
#include "acad/AcDbDatabaseBuilder.h"
#include "acad/AcDbObjectFactory.h"
#include "acad/AcDbSymbolTable.h"
#include "acad/DataStorageShapes.h"
#include "acad/DxfInFiler.h"
#include "acad/DxfText.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// The sections of a DXF file in their order: the header's variables go to
// the database, every object is read through the in filer into the class of
// its type and handed to the builder, and other sections are kept as read.
class DxfDatabaseReader
{
public:
    DxfDatabaseReader(AcDbDatabase& db, std::string_view bytes)
        : m_db(db), m_builder(db), m_filer(m_builder, bytes)
    {
    }

    Acad::ErrorStatus Read();

private:
    [[nodiscard]] bool AtType(std::string_view type) const { return m_filer.atType(type); }
    // Reads past the groups of the object at "0 TYPE".
    void SkipObject();
    // The object at "0 TYPE", read through the filer; null on a fault.
    std::unique_ptr<AcDbObject> ReadObject(AcDbFileSection section);
    template <typename T>
    std::unique_ptr<T> ReadAs(AcDbFileSection section)
    {
        std::unique_ptr<AcDbObject> object = ReadObject(section);
        if (!object)
            return nullptr;
        if (!T::cast(object.get()))
        {
            m_builder.discard(std::move(object));
            return nullptr;
        }
        return std::unique_ptr<T>(static_cast<T*>(object.release()));
    }

    void ReadHeader();
    void ReadTables();
    void ReadBlocks();
    void ReadEntitiesSection();
    void ReadObjects();
    void ReadRawSection(const std::string& name);
    [[nodiscard]] bool EndSection();
    // Notes the first fault; the read ends at it.
    Acad::ErrorStatus Fault(Acad::ErrorStatus status)
    {
        if (m_status == Acad::eOk)
            m_status = status;
        return m_status;
    }
    [[nodiscard]] bool Failed() const noexcept
    {
        return m_status != Acad::eOk || m_filer.filerStatus() != Acad::eOk;
    }

    AcDbDatabase& m_db;
    AcDbDatabaseBuilder m_builder;
    DxfInFiler m_filer;
    Acad::ErrorStatus m_status = Acad::eOk;
};

void DxfDatabaseReader::SkipObject()
{
    while (m_filer.advance() && m_filer.current().code != 0)
    {
    }
}

std::unique_ptr<AcDbObject> DxfDatabaseReader::ReadObject(AcDbFileSection section)
{
    const std::string type = m_filer.current().text;
    m_filer.beginObject();
    std::unique_ptr<AcDbObject> object = NewObjectOfType(type, section, m_filer);
    if (Acad::ErrorStatus es = object->dxfInFields(&m_filer); es != Acad::eOk)
    {
        m_builder.discard(std::move(object));
        Fault(es);
        return nullptr;
    }
    return object;
}

bool DxfDatabaseReader::EndSection()
{
    if (Failed())
        return true;
    if (!m_filer.have())
    {
        Fault(Acad::eBadDxfFile); // the file ends inside a section
        return true;
    }
    return AtType("ENDSEC");
}

Acad::ErrorStatus DxfDatabaseReader::Read()
{
    m_filer.advance();
    while (m_filer.have() && !Failed())
    {
        if (AtType("EOF"))
            break;
        if (!AtType("SECTION"))
        {
            Fault(Acad::eBadDxfSequence); // a group outside every section
            break;
        }
        if (!m_filer.advance() || m_filer.current().code != 2 || !m_filer.current().IsText())
        {
            Fault(Acad::eBadDxfSequence); // a section without its name
            break;
        }
        const std::string name = m_filer.current().text;
        m_filer.advance();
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
        if (Failed())
            break;
        if (!AtType("ENDSEC"))
        {
            Fault(Acad::eBadDxfFile); // the file ends inside the section
            break;
        }
        m_filer.advance();
    }
    m_builder.finish();
    if (m_filer.filerStatus() != Acad::eOk)
        Fault(m_filer.filerStatus());
    return m_status;
}

void DxfDatabaseReader::ReadHeader()
{
    while (m_filer.have() && m_filer.current().code != 0)
    {
        if (m_filer.current().code != 9 || !m_filer.current().IsText())
        {
            m_filer.advance(); // a stray group between variables
            continue;
        }
        std::string name = m_filer.current().text;
        std::vector<DxfGroup> values;
        while (m_filer.advance() && m_filer.current().code != 0 && m_filer.current().code != 9)
            values.push_back(m_filer.current());
        if (name == "$ACADVER" && !values.empty() && values.front().IsText())
        {
            AcDb::AcDbDwgVersion version = AcDbDwgVersionFromName(values.front().text.c_str());
            if (version != AcDb::kDHL_Unknown)
                m_db.setOriginalFileVersion(version);
            m_filer.setVersion(m_db.originalFileVersion());
            m_builder.setRelease12(m_db.originalFileVersion() <= AcDb::kDHL_1009);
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
    while (!EndSection())
    {
        if (!AtType("TABLE"))
        {
            SkipObject(); // something other than a table: kept out, read past
            continue;
        }
        auto table = ReadAs<AcDbSymbolTable>(AcDbFileSection::Tables);
        if (!table || !m_builder.addTable(std::move(table)))
            return;
        while (m_filer.have() && !AtType("ENDTAB") && !AtType("ENDSEC") && !Failed())
        {
            if (auto record = ReadAs<AcDbSymbolTableRecord>(AcDbFileSection::Tables))
            {
                if (!m_builder.addRecord(std::move(record)))
                    return;
            }
            else if (Failed())
                return;
        }
        if (AtType("ENDTAB"))
            SkipObject();
    }
}

void DxfDatabaseReader::ReadBlocks()
{
    while (!EndSection())
    {
        if (!AtType("BLOCK"))
        {
            SkipObject(); // an entity outside every block: not kept
            continue;
        }
        auto begin = ReadAs<AcDbBlockBegin>(AcDbFileSection::Blocks);
        if (!begin || !m_builder.beginBlock(std::move(begin)))
            return;
        while (m_filer.have() && !AtType("ENDBLK") && !AtType("ENDSEC") && !AtType("BLOCK"))
        {
            auto entity = ReadAs<AcDbEntity>(AcDbFileSection::Blocks);
            if (!entity || !m_builder.addEntity(std::move(entity)))
                return;
        }
        std::unique_ptr<AcDbBlockEnd> end;
        if (AtType("ENDBLK") && !(end = ReadAs<AcDbBlockEnd>(AcDbFileSection::Blocks)))
            return;
        if (!m_builder.endBlock(std::move(end)))
            return;
    }
    m_builder.endSection();
}

void DxfDatabaseReader::ReadEntitiesSection()
{
    while (!EndSection())
    {
        auto entity = ReadAs<AcDbEntity>(AcDbFileSection::Entities);
        if (!entity || !m_builder.addEntity(std::move(entity)))
            return;
    }
    m_builder.endSection();
}

void DxfDatabaseReader::ReadObjects()
{
    while (!EndSection())
    {
        auto object = ReadObject(AcDbFileSection::Objects);
        if (!object || !m_builder.addObject(std::move(object)))
            return;
    }
    m_builder.endSection();
}

void DxfDatabaseReader::ReadRawSection(const std::string& name)
{
    AcDbRawSection section{name, {}};
    while (m_filer.have() && !AtType("ENDSEC"))
    {
        section.groups.push_back(m_filer.current());
        m_filer.advance();
    }
    m_db.rawSections().push_back(std::move(section));
}
} // namespace

Acad::ErrorStatus ReadDxfIntoDatabase(AcDbDatabase& database, std::string_view bytes)
{
    // A file without $ACADVER is a release 12 one, as the oldest files are.
    database.setOriginalFileVersion(AcDb::kDHL_1009);
    DxfDatabaseReader reader(database, bytes);
    const Acad::ErrorStatus es = reader.Read();
    for (const AcDbRawSection& section : database.rawSections())
        if (section.name == "ACDSDATA")
            GiveStoredShapesTheirText(database, DataStorageShapesOfDxf(section));
    return es;
}
