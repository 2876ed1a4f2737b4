#include "acad/AcDbSymbolTableRecord.h"

#include "acad/AcDbDatabase.h"
#include "acad/AcDbSymbolTable.h"

namespace
{
constexpr int kLinetypeCode = 6;
} // namespace

std::string FoldName(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return folded;
}

AcDbObjectId FindSymbolRecord(const AcDbDatabase* database, std::string_view table,
                              std::string_view name)
{
    if (!database)
        return {};
    auto* t = AcDbSymbolTable::cast(database->symbolTableId(table).object());
    AcDbObjectId id;
    if (t)
        (void)t->getAt(std::string(name), id);
    return id;
}

AcDbObjectId FindNamedRecord(const AcDbDatabase* database, std::string_view table,
                             std::string_view name)
{
    const AcDbObjectId id = FindSymbolRecord(database, table, name);
    return id.isValid() || !database ? id : database->findUndefinedRecordId(table, name);
}

AcDbObjectId DefinedRecordId(AcDbObjectId id) noexcept
{
    // References by name hold records alone.
    auto* record = static_cast<const AcDbSymbolTableRecord*>(id.object());
    return record && record->isUndefined() ? AcDbObjectId() : id;
}

AcDbSymbolTableRecord::AcDbSymbolTableRecord(std::string dxfName) : AcDbObject(std::move(dxfName))
{
    applyDxfDefaults();
}

const AcDbDxfSubclass& AcDbSymbolTableRecord::recordPart() noexcept
{
    static constexpr AcDbDxfSubclass kPart{"AcDbSymbolTableRecord", {}};
    return kPart;
}

AcDbDxfClass AcDbSymbolTableRecord::recordClass(const AcDbDxfSubclass& own) noexcept
{
    return AcDbDxfClass(AcDbDxfClass(recordPart()), own);
}

const AcDbDxfClass& AcDbSymbolTableRecord::dxfClass() const noexcept
{
    static const AcDbDxfClass kClass(recordPart());
    return kClass;
}

std::string AcDbSymbolTableRecord::getName() const
{
    return m_name.empty() ? groupText(2) : m_name;
}

Acad::ErrorStatus AcDbSymbolTableRecord::setName(const std::string& name)
{
    m_name = name;
    if (auto* table = AcDbSymbolTable::cast(ownerId().object()))
        table->reindex();
    return Acad::eOk;
}

void AcDbSymbolTableRecord::setFlag(int bit, bool on) noexcept
{
    m_flags = static_cast<std::int16_t>(on ? m_flags | bit : m_flags & ~bit);
}

AcDbLayerTableRecord::AcDbLayerTableRecord() : AcDbSymbolTableRecord("LAYER")
{
    applyDxfDefaults(1);
}

const AcDbDxfClass& AcDbLayerTableRecord::dxfClass() const noexcept
{
    static constexpr AcDbDxfField kFields[] = {
        AcDbDxf::string<&AcDbLayerTableRecord::m_name>(2),
        AcDbDxf::int16<&AcDbLayerTableRecord::m_flags>(70),
        AcDbDxf::int16<&AcDbLayerTableRecord::m_colorIndex>(62, 7),
        AcDbDxf::int32<&AcDbLayerTableRecord::m_trueColor>(420, -1).optional().from(
            AcDb::kDHL_1018),
        AcDbDxf::name<&AcDbLayerTableRecord::m_linetype>(kLinetypeCode, "LTYPE", "CONTINUOUS"),
        AcDbDxf::boolean<&AcDbLayerTableRecord::m_plottable>(290, true).optional().from(
            AcDb::kDHL_1015),
        AcDbDxf::int16<&AcDbLayerTableRecord::m_lineWeight>(370, -3).from(AcDb::kDHL_1015),
        AcDbDxf::handle<&AcDbLayerTableRecord::m_plotStyle>(390).from(AcDb::kDHL_1015),
        AcDbDxf::handle<&AcDbLayerTableRecord::m_material>(347).from(AcDb::kDHL_1021),
    };
    static constexpr AcDbDxfSubclass kPart{"AcDbLayerTableRecord", kFields};
    static const AcDbDxfClass kClass = recordClass(kPart);
    return kClass;
}

void AcDbLayerTableRecord::setIsOff(bool off) noexcept
{
    int index = m_colorIndex == 0 ? 7 : m_colorIndex;
    int magnitude = index < 0 ? -index : index;
    m_colorIndex = static_cast<std::int16_t>(off ? -magnitude : magnitude);
}

Acad::ErrorStatus AcDbLayerTableRecord::setIsFrozen(bool frozen)
{
    if (frozen)
        if (AcDbDatabase* db = database(); db && FoldName(db->clayerName()) == FoldName(getName()))
            return Acad::eInvalidInput;
    setFlag(1, frozen);
    return Acad::eOk;
}

int AcDbLayerTableRecord::storedColorIndex() const noexcept
{
    return m_colorIndex < 0 ? -m_colorIndex : m_colorIndex;
}

AcCmColor AcDbLayerTableRecord::color() const
{
    AcCmColor color;
    if (m_trueColor >= 0)
    {
        const auto v = static_cast<std::uint32_t>(m_trueColor);
        color.setRGB(static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                     static_cast<std::uint8_t>(v));
        return color;
    }
    int index = storedColorIndex();
    color.setColorIndex(static_cast<std::int16_t>(index == 0 || index > 255 ? 7 : index));
    return color;
}

void AcDbLayerTableRecord::setColor(const AcCmColor& color)
{
    const bool off = isOff();
    std::int16_t index = color.colorIndex();
    if (index <= 0 || index > 255)
        index = 7;
    m_colorIndex = static_cast<std::int16_t>(off ? -index : index);
    m_trueColor = color.isByColor() ? static_cast<std::int32_t>(color.red()) << 16 |
                                          color.green() << 8 | color.blue()
                                    : -1;
}

AcCmTransparency AcDbLayerTableRecord::transparency() const
{
    // 1001 "AcCmTransparency", then its 1071 value.
    const std::vector<DxfGroup>& xdata = xData();
    for (std::size_t i = 0; i + 1 < xdata.size(); ++i)
        if (xdata[i].Is(1001, "AcCmTransparency") && xdata[i + 1].code == 1071)
        {
            AcCmTransparency t;
            t.serializeIn(static_cast<std::uint32_t>(xdata[i + 1].AsInt()));
            return t;
        }
    return AcCmTransparency(255);
}

Acad::ErrorStatus AcDbLayerTableRecord::setLinetypeObjectId(AcDbObjectId id)
{
    auto* record = AcDbLinetypeTableRecord::cast(id.object());
    if (!record || record->database() != database())
        return Acad::eInvalidInput;
    m_linetype = id;
    forgetDanglingReference(kLinetypeCode);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLayerTableRecord::setLineWeight(int weight)
{
    // The weights a drawing knows: -3 (default) and 0 to 211 hundredths.
    if (weight < -3 || weight > 211)
        return Acad::eInvalidInput;
    m_lineWeight = static_cast<std::int16_t>(weight);
    return Acad::eOk;
}

void AcDbLayerTableRecord::setMaterialId(AcDbObjectId id)
{
    m_material = id;
    forgetDanglingReference(347);
}

std::string AcDbLayerTableRecord::linetypeName() const
{
    if (auto* record = AcDbSymbolTableRecord::cast(m_linetype.object()))
        return record->getName();
    const std::string* kept = danglingReference(kLinetypeCode);
    return kept ? *kept : "CONTINUOUS";
}

AcDbRegAppTableRecord::AcDbRegAppTableRecord() : AcDbSymbolTableRecord("APPID")
{
    applyDxfDefaults(1);
}

const AcDbDxfClass& AcDbRegAppTableRecord::dxfClass() const noexcept
{
    static constexpr AcDbDxfField kFields[] = {
        AcDbDxf::string<&AcDbRegAppTableRecord::m_name>(2),
        AcDbDxf::int16<&AcDbRegAppTableRecord::m_flags>(70),
    };
    static constexpr AcDbDxfSubclass kPart{"AcDbRegAppTableRecord", kFields};
    static const AcDbDxfClass kClass = recordClass(kPart);
    return kClass;
}
