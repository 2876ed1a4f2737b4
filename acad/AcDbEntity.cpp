#include "acad/AcDbEntity.h"

#include "acad/AcDbDatabase.h"
#include "acad/AcDbProxyEntity.h"
#include "acad/AcDbSymbolTable.h"
#include "acad/AcDbSymbolTableRecord.h"
#include "acad/AcGiProxyGraphics.h"
#include "acad/AcGiTraits.h"

namespace
{
constexpr int kLayerCode = 8;
constexpr int kLinetypeCode = 6;

// The name of a NameRef slot: the record's, the kept one, or the fallback.
std::string NameOf(const AcDbObject& object, AcDbObjectId id, int code, const char* fallback)
{
    if (auto* record = AcDbSymbolTableRecord::cast(id.object()))
        return record->getName();
    if (const std::string* kept = object.danglingReference(code))
        return *kept;
    return fallback;
}
} // namespace

AcDbEntity::AcDbEntity(std::string dxfName) : AcDbObject(std::move(dxfName))
{
    applyDxfDefaults();
}

const AcDbDxfClass& AcDbEntity::entityClass() noexcept
{
    static constexpr AcDbDxfField kFields[] = {
        AcDbDxf::int16<&AcDbEntity::m_paperSpace>(67).optional(),
        AcDbDxf::name<&AcDbEntity::m_layer>(kLayerCode, "LAYER", "0"),
        AcDbDxf::name<&AcDbEntity::m_linetype>(kLinetypeCode, "LTYPE", "BYLAYER").optional(),
        AcDbDxf::handle<&AcDbEntity::m_material>(347).from(AcDb::kDHL_1021),
        AcDbDxf::int16<&AcDbEntity::m_colorIndex>(62, 256).optional(),
        AcDbDxf::int16<&AcDbEntity::m_lineWeight>(370, -1).optional().from(AcDb::kDHL_1015),
        AcDbDxf::real<&AcDbEntity::m_linetypeScale>(48, 1.0).optional(),
        AcDbDxf::int16<&AcDbEntity::m_invisible>(60).optional(),
        AcDbDxf::int32<&AcDbEntity::m_trueColor>(420, -1).optional().from(AcDb::kDHL_1018),
        AcDbDxf::handle<&AcDbEntity::m_plotStyle>(390).from(AcDb::kDHL_1015),
    };
    static constexpr AcDbDxfSubclass kPart{"AcDbEntity", kFields};
    static const AcDbDxfClass kClass(kPart);
    return kClass;
}

AcDbObjectId AcDbEntity::layerId() const
{
    if (!m_layer.isNull() || danglingReference(kLayerCode))
        return DefinedRecordId(m_layer);
    return FindSymbolRecord(database(), "LAYER", "0");
}

std::string AcDbEntity::layer() const
{
    return NameOf(*this, m_layer, kLayerCode, "0");
}

Acad::ErrorStatus AcDbEntity::setNamed(AcDbObjectId& slot, int code, const char* table,
                                       const std::string& name)
{
    slot = FindSymbolRecord(database(), table, name);
    if (slot.isNull() && database())
        slot = database()->undefinedRecordId(table, name);
    if (slot.isNull())
        keepDanglingReference(code, name);
    else
        forgetDanglingReference(code);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setLayer(const std::string& name)
{
    return setNamed(m_layer, kLayerCode, "LAYER", name);
}

Acad::ErrorStatus AcDbEntity::setLayer(AcDbObjectId id)
{
    if (!AcDbLayerTableRecord::cast(id.object()))
        return Acad::eInvalidInput;
    m_layer = id;
    forgetDanglingReference(kLayerCode);
    return Acad::eOk;
}

AcDbObjectId AcDbEntity::linetypeId() const
{
    if (!m_linetype.isNull() || danglingReference(kLinetypeCode))
        return DefinedRecordId(m_linetype);
    return FindSymbolRecord(database(), "LTYPE", "BYLAYER");
}

std::string AcDbEntity::linetype() const
{
    return NameOf(*this, m_linetype, kLinetypeCode, "BYLAYER");
}

Acad::ErrorStatus AcDbEntity::setLinetype(const std::string& name)
{
    return setNamed(m_linetype, kLinetypeCode, "LTYPE", name);
}

Acad::ErrorStatus AcDbEntity::setMaterial(AcDbObjectId id)
{
    m_material = id;
    return Acad::eOk;
}

AcCmColor AcDbEntity::color() const
{
    AcCmColor color;
    if (m_trueColor >= 0)
    {
        const auto v = static_cast<std::uint32_t>(m_trueColor);
        color.setRGB(static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                     static_cast<std::uint8_t>(v));
        return color;
    }
    color.setColorIndex(colorIndex());
    return color;
}

std::int16_t AcDbEntity::colorIndex() const noexcept
{
    int index = m_colorIndex;
    // A negative index is a colour whose layer is off: the colour is the same.
    if (index < 0)
        index = -index;
    return static_cast<std::int16_t>(index > 256 ? 256 : index);
}

Acad::ErrorStatus AcDbEntity::setColor(const AcCmColor& color)
{
    m_colorIndex = color.colorIndex();
    m_trueColor = color.isByColor() ? static_cast<std::int32_t>(color.red()) << 16 |
                                          color.green() << 8 | color.blue()
                                    : -1;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setColorIndex(std::int16_t index)
{
    AcCmColor color;
    color.setColorIndex(index);
    return setColor(color);
}

Acad::ErrorStatus AcDbEntity::setLineWeight(int weight)
{
    if (weight < -3 || weight > 211)
        return Acad::eInvalidInput;
    m_lineWeight = static_cast<std::int16_t>(weight);
    return Acad::eOk;
}

AcGeVector3d AcDbEntity::normal() const noexcept
{
    AcGePoint3d n = groupPoint(210, {0, 0, 1});
    return {n.x, n.y, n.z};
}

void AcDbEntity::setDatabaseDefaults(AcDbDatabase* database)
{
    AcDbDatabase* db = database ? database : this->database();
    if (!db)
        return;
    auto resolve = [&](AcDbObjectId& slot, int code, const char* table)
    {
        if (const std::string* kept = danglingReference(code))
        {
            AcDbObjectId id = FindSymbolRecord(db, table, *kept);
            if (id.isNull())
                id = db->undefinedRecordId(table, *kept);
            if (!id.isNull())
            {
                slot = id;
                forgetDanglingReference(code);
            }
        }
    };
    resolve(m_layer, kLayerCode, "LAYER");
    resolve(m_linetype, kLinetypeCode, "LTYPE");
    if (m_layer.isNull())
        m_layer = FindSymbolRecord(db, "LAYER", "0");
}

std::uint32_t AcDbEntity::setAttributes(AcGiDrawableTraits* traits)
{
    if (traits != nullptr)
        traits->setupForEntity(this);
    return kDrawableIsAnEntity | (visibility() ? 0u : kDrawableIsInvisible);
}

bool AcDbEntity::worldDraw(AcGiWorldDraw* worldDraw)
{
    // An entity of a class the kit does not type draws what its file
    // recorded for programs without the class.
    if (worldDraw == nullptr || residualGroups().empty())
        return true;
    const std::string graphics = EntityProxyGraphics(*this);
    if (!graphics.empty())
        (void)AcGiDrawProxyGraphics(graphics, *worldDraw,
                                    database() ? database()->codePage() : 1252);
    return true;
}

void AcDbEntity::viewportDraw(AcGiViewportDraw*) {}
