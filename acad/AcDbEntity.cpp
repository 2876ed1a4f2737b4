#include "acad/AcDbEntity.h"

#include "acad/AcDbDatabase.h"
#include "acad/AcDbSymbolTable.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace
{
constexpr double kDegree = std::numbers::pi / 180.0;
} // namespace

AcDbEntity::AcDbEntity(std::string dxfName) : AcDbObject(std::move(dxfName)) {}

void AcDbEntity::placeGroup(const char* subclass, DxfGroup group)
{
    for (DxfGroup& g : m_groups)
        if (g.code == group.code)
        {
            g = std::move(group);
            return;
        }
    std::size_t at = m_groups.size();
    bool found = false;
    for (std::size_t i = 0; i < m_groups.size(); ++i)
    {
        if (m_groups[i].code != 100)
            continue;
        if (found)
        {
            at = i;
            break;
        }
        found = m_groups[i].Is(100, subclass);
    }
    if (!found)
    {
        m_groups.push_back(DxfGroup::Text(100, subclass));
        at = m_groups.size();
    }
    m_groups.insert(m_groups.begin() + static_cast<std::ptrdiff_t>(at), std::move(group));
}

Acad::ErrorStatus AcDbEntity::setLayer(const std::string& name)
{
    placeGroup("AcDbEntity", DxfGroup::Text(8, name));
    return Acad::eOk;
}

AcCmColor AcDbEntity::color() const
{
    AcCmColor color;
    if (groupTrueColor(color))
        return color;
    color.setColorIndex(colorIndex());
    return color;
}

std::int16_t AcDbEntity::colorIndex() const noexcept
{
    auto index = groupInt(62, 256);
    // A negative index is a colour whose layer is off: the colour is the same.
    if (index < 0)
        index = -index;
    return static_cast<std::int16_t>(index > 256 ? 256 : index);
}

Acad::ErrorStatus AcDbEntity::setColor(const AcCmColor& color)
{
    removeGroups(420);
    if (color.isByColor())
    {
        placeGroup("AcDbEntity", DxfGroup::Int(62, color.colorIndex()));
        placeGroup("AcDbEntity", DxfGroup::Int(420, static_cast<std::int64_t>(color.red()) << 16 |
                                                        color.green() << 8 | color.blue()));
    }
    else
        placeGroup("AcDbEntity", DxfGroup::Int(62, color.colorIndex()));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setColorIndex(std::int16_t index)
{
    AcCmColor color;
    color.setColorIndex(index);
    return setColor(color);
}

AcGeVector3d AcDbEntity::normal() const noexcept
{
    AcGePoint3d n = groupPoint(210, {0, 0, 1});
    return {n.x, n.y, n.z};
}

void AcDbEntity::setDatabaseDefaults(AcDbDatabase*)
{
    if (findGroup(8) == nullptr)
        setLayer("0");
}

void AcDbLine::setStartPoint(const AcGePoint3d& p)
{
    placeGroup("AcDbLine", DxfGroup::Real(10, p.x));
    setGroupPoint(10, p);
}

void AcDbLine::setEndPoint(const AcGePoint3d& p)
{
    placeGroup("AcDbLine", DxfGroup::Real(11, p.x));
    setGroupPoint(11, p);
}

void AcDbCircle::setCenter(const AcGePoint3d& p)
{
    placeGroup("AcDbCircle", DxfGroup::Real(10, p.x));
    setGroupPoint(10, p);
}

void AcDbCircle::setRadius(double r)
{
    placeGroup("AcDbCircle", DxfGroup::Real(40, r));
}

double AcDbArc::startAngle() const noexcept
{
    return groupReal(50) * kDegree;
}

double AcDbArc::endAngle() const noexcept
{
    return groupReal(51) * kDegree;
}

void AcDbText::setPosition(const AcGePoint3d& p)
{
    placeGroup("AcDbText", DxfGroup::Real(10, p.x));
    setGroupPoint(10, p);
}

void AcDbText::setHeight(double h)
{
    placeGroup("AcDbText", DxfGroup::Real(40, h));
}

Acad::ErrorStatus AcDbText::setTextString(const std::string& text)
{
    placeGroup("AcDbText", DxfGroup::Text(1, text));
    return Acad::eOk;
}

double AcDbText::rotation() const noexcept
{
    return groupReal(50) * kDegree;
}

void AcDbText::setRotation(double radians)
{
    placeGroup("AcDbText", DxfGroup::Real(50, radians / kDegree));
}

void AcDbAttribute::setTag(const std::string& tag)
{
    placeGroup("AcDbAttribute", DxfGroup::Text(2, tag));
}

Acad::ErrorStatus AcDbAttribute::setAttributeFromBlock(const AcDbAttributeDefinition* definition,
                                                       const AcGeMatrix3d& blockTransform)
{
    if (!definition)
        return Acad::eInvalidInput;
    // The definition's entity and text parts become the attribute's; its own
    // part (prompt, tag, flags) gives the tag and the flags.
    std::vector<DxfGroup> groups;
    const auto& source = definition->dxfGroups();
    bool ownPart = false;
    bool hasMarkers = false;
    for (const DxfGroup& g : source)
    {
        if (g.code == 100)
        {
            hasMarkers = true;
            ownPart = g.text == "AcDbAttributeDefinition";
            if (ownPart)
                continue;
        }
        if (ownPart)
            continue;
        if (!hasMarkers &&
            (g.code == 2 || g.code == 3 || g.code == 70 || g.code == 73 || g.code == 74))
            continue;
        groups.push_back(g);
    }
    m_groups = std::move(groups);
    if (hasMarkers)
        m_groups.push_back(DxfGroup::Text(100, "AcDbAttribute"));
    m_groups.push_back(DxfGroup::Text(2, definition->tag()));
    m_groups.push_back(DxfGroup::Int(70, definition->flags() & ~2));
    for (int code : {10, 11})
        if (findGroup(code))
            setGroupPoint(code, blockTransform * groupPoint(code));
    double turn = std::atan2(blockTransform.entry[1][0], blockTransform.entry[0][0]);
    if (std::fabs(turn) > 1e-12)
        setRotation(rotation() + turn);
    return Acad::eOk;
}

AcDbObjectId AcDbBlockReference::blockTableRecord() const
{
    AcDbDatabase* db = database();
    if (!db)
        return {};
    AcDbBlockTable* table = nullptr;
    if (acdbOpenObject(table, db->blockTableId(), AcDb::kForRead) != Acad::eOk)
        return {};
    AcDbObjectId id;
    if (table->getAt(blockName(), id) != Acad::eOk)
        return {};
    return id;
}

Acad::ErrorStatus AcDbBlockReference::setBlockTableRecord(AcDbObjectId id)
{
    AcDbBlockTableRecord* record = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(record, id, AcDb::kForRead); es != Acad::eOk)
        return es;
    placeGroup("AcDbBlockReference", DxfGroup::Text(2, record->getName()));
    if (!findGroup(10))
        setPosition(AcGePoint3d::kOrigin);
    return Acad::eOk;
}

void AcDbBlockReference::setPosition(const AcGePoint3d& p)
{
    placeGroup("AcDbBlockReference", DxfGroup::Real(10, p.x));
    setGroupPoint(10, p);
}

AcGeScale3d AcDbBlockReference::scaleFactors() const noexcept
{
    return {groupReal(41, 1), groupReal(42, 1), groupReal(43, 1)};
}

double AcDbBlockReference::rotation() const noexcept
{
    return groupReal(50) * kDegree;
}

AcGeMatrix3d AcDbBlockReference::blockTransform() const
{
    AcGePoint3d base;
    AcDbBlockTableRecord* record = nullptr;
    if (acdbOpenObject(record, blockTableRecord(), AcDb::kForRead) == Acad::eOk)
        base = record->origin();
    AcGePoint3d at = position();
    return AcGeMatrix3d::planeToWorld(normal()) * AcGeMatrix3d::translation({at.x, at.y, at.z}) *
           AcGeMatrix3d::rotationZ(rotation()) * AcGeMatrix3d::scaling(scaleFactors()) *
           AcGeMatrix3d::translation({-base.x, -base.y, -base.z});
}

Acad::ErrorStatus AcDbBlockReference::appendAttribute(AcDbAttribute* attribute)
{
    AcDbDatabase* db = database();
    if (!attribute)
        return Acad::eInvalidInput;
    if (!db)
        return Acad::eNotInDatabase;
    AcDbObjectId id;
    if (Acad::ErrorStatus es = db->addAcDbObject(id, attribute); es != Acad::eOk)
        return es;
    attribute->setOwnerId(objectId());
    subEntities().push_back(id);
    placeGroup("AcDbBlockReference", DxfGroup::Int(66, 1));
    if (seqEnd().isNull())
    {
        auto end = std::make_unique<AcDbEntity>("SEQEND");
        end->dxfGroups().push_back(DxfGroup::Text(100, "AcDbEntity"));
        end->dxfGroups().push_back(DxfGroup::Text(8, layer()));
        AcDbObjectId endId;
        if (db->addAcDbObject(endId, end.get()) == Acad::eOk)
        {
            end.release()->setOwnerId(objectId());
            setSeqEnd(endId);
        }
    }
    return Acad::eOk;
}

AcDbObjectIdArray AcDbBlockReference::attributeIds() const
{
    AcDbObjectIdArray ids;
    for (AcDbObjectId id : subEntities())
        if (!id.isErased())
            ids.push_back(id);
    return ids;
}

unsigned AcDbPolyline::numVerts() const noexcept
{
    unsigned n = 0;
    for (const DxfGroup& g : m_groups)
        n += g.code == 10;
    return n;
}

AcDbEntity* NewEntityOfType(const std::string& name, const std::vector<DxfGroup>& groups)
{
    if (name == "LINE")
        return new AcDbLine;
    if (name == "POINT")
        return new AcDbPoint;
    if (name == "CIRCLE")
        return new AcDbCircle;
    if (name == "ARC")
        return new AcDbArc;
    if (name == "TEXT")
        return new AcDbText;
    if (name == "ATTDEF")
        return new AcDbAttributeDefinition;
    if (name == "ATTRIB")
        return new AcDbAttribute;
    if (name == "INSERT")
    {
        for (const DxfGroup& g : groups)
            if ((g.code == 70 || g.code == 71) && g.IsNumber() && g.AsInt() > 1)
                return new AcDbMInsertBlock;
        return new AcDbBlockReference;
    }
    if (name == "LWPOLYLINE")
        return new AcDbPolyline;
    if (name == "POLYLINE")
        return new AcDb2dPolyline;
    return new AcDbEntity(name);
}
