#pragma once
// Entities: the drawable objects of model space, paper space and blocks. The
// properties every entity has (layer, colour, linetype, line weight) are the
// groups of its AcDbEntity part. Polylines own their vertices and block
// references their attributes: those follow them in a file and end with a
// SEQEND, which the entity owns too.

#include "acad/AcCmColor.h"
#include "acad/AcDbObject.h"

#include <string>

class AcDbEntity : public AcDbObject
{
public:
    explicit AcDbEntity(std::string dxfName = {});
    static AcDbEntity* cast(AcDbObject* object) noexcept
    {
        return dynamic_cast<AcDbEntity*>(object);
    }

    [[nodiscard]] std::string layer() const { return groupText(8, "0"); }
    Acad::ErrorStatus setLayer(const std::string& name);
    [[nodiscard]] AcCmColor color() const;
    [[nodiscard]] std::int16_t colorIndex() const noexcept;
    Acad::ErrorStatus setColor(const AcCmColor& color);
    Acad::ErrorStatus setColorIndex(std::int16_t index);
    [[nodiscard]] std::string linetype() const { return groupText(6, "BYLAYER"); }
    // Hundredths of a millimetre; -1 by layer, -2 by block, -3 the default.
    [[nodiscard]] int lineWeight() const noexcept { return static_cast<int>(groupInt(370, -1)); }
    [[nodiscard]] bool isInPaperSpace() const noexcept { return groupInt(67) == 1; }
    [[nodiscard]] bool visibility() const noexcept { return groupInt(60) == 0; }
    // The object coordinate system's normal (210), the Z axis by default.
    [[nodiscard]] AcGeVector3d normal() const noexcept;
    // The database's defaults: layer "0", colour and linetype by layer.
    void setDatabaseDefaults(AcDbDatabase* database = nullptr);

    // Vertices or attributes, in file order, and the SEQEND that closes them.
    [[nodiscard]] AcDbObjectIdArray& subEntities() noexcept { return m_subEntities; }
    [[nodiscard]] const AcDbObjectIdArray& subEntities() const noexcept { return m_subEntities; }
    [[nodiscard]] AcDbObjectId seqEnd() const noexcept { return m_seqEnd; }
    void setSeqEnd(AcDbObjectId id) noexcept { m_seqEnd = id; }

protected:
    // Adds a group behind the subclass marker of the part, or at the end.
    void placeGroup(const char* subclass, DxfGroup group);

private:
    AcDbObjectIdArray m_subEntities;
    AcDbObjectId m_seqEnd;
};

class AcDbLine : public AcDbEntity
{
public:
    AcDbLine() : AcDbEntity("LINE") {}
    static AcDbLine* cast(AcDbObject* o) noexcept { return dynamic_cast<AcDbLine*>(o); }
    [[nodiscard]] AcGePoint3d startPoint() const noexcept { return groupPoint(10); }
    [[nodiscard]] AcGePoint3d endPoint() const noexcept { return groupPoint(11); }
    void setStartPoint(const AcGePoint3d& p);
    void setEndPoint(const AcGePoint3d& p);
};

class AcDbPoint : public AcDbEntity
{
public:
    AcDbPoint() : AcDbEntity("POINT") {}
    static AcDbPoint* cast(AcDbObject* o) noexcept { return dynamic_cast<AcDbPoint*>(o); }
    [[nodiscard]] AcGePoint3d position() const noexcept { return groupPoint(10); }
};

class AcDbCircle : public AcDbEntity
{
public:
    AcDbCircle() : AcDbEntity("CIRCLE") {}
    static AcDbCircle* cast(AcDbObject* o) noexcept { return dynamic_cast<AcDbCircle*>(o); }
    [[nodiscard]] AcGePoint3d center() const noexcept { return groupPoint(10); }
    [[nodiscard]] double radius() const noexcept { return groupReal(40); }
    void setCenter(const AcGePoint3d& p);
    void setRadius(double r);
};

class AcDbArc : public AcDbEntity
{
public:
    AcDbArc() : AcDbEntity("ARC") {}
    static AcDbArc* cast(AcDbObject* o) noexcept { return dynamic_cast<AcDbArc*>(o); }
    [[nodiscard]] AcGePoint3d center() const noexcept { return groupPoint(10); }
    [[nodiscard]] double radius() const noexcept { return groupReal(40); }
    // Radians (the file holds degrees).
    [[nodiscard]] double startAngle() const noexcept;
    [[nodiscard]] double endAngle() const noexcept;
};

// TEXT, and the base of attributes and their definitions.
class AcDbText : public AcDbEntity
{
public:
    AcDbText() : AcDbEntity("TEXT") {}
    static AcDbText* cast(AcDbObject* o) noexcept { return dynamic_cast<AcDbText*>(o); }
    [[nodiscard]] AcGePoint3d position() const noexcept { return groupPoint(10); }
    void setPosition(const AcGePoint3d& p);
    [[nodiscard]] double height() const noexcept { return groupReal(40); }
    void setHeight(double h);
    [[nodiscard]] std::string textString() const { return groupText(1); }
    Acad::ErrorStatus setTextString(const std::string& text);
    // Radians.
    [[nodiscard]] double rotation() const noexcept;
    void setRotation(double radians);
    [[nodiscard]] std::string textStyle() const { return groupText(7, "STANDARD"); }

protected:
    explicit AcDbText(std::string dxfName) : AcDbEntity(std::move(dxfName)) {}
};

class AcDbAttributeDefinition : public AcDbText
{
public:
    AcDbAttributeDefinition() : AcDbText("ATTDEF") {}
    static AcDbAttributeDefinition* cast(AcDbObject* o) noexcept
    {
        return dynamic_cast<AcDbAttributeDefinition*>(o);
    }
    [[nodiscard]] std::string tag() const { return groupText(2); }
    [[nodiscard]] std::string prompt() const { return groupText(3); }
    [[nodiscard]] int flags() const noexcept { return static_cast<int>(groupInt(70)); }
    [[nodiscard]] bool isConstant() const noexcept { return (flags() & 2) != 0; }
    [[nodiscard]] bool isInvisible() const noexcept { return (flags() & 1) != 0; }
};

class AcDbAttribute : public AcDbText
{
public:
    AcDbAttribute() : AcDbText("ATTRIB") {}
    static AcDbAttribute* cast(AcDbObject* o) noexcept { return dynamic_cast<AcDbAttribute*>(o); }
    [[nodiscard]] std::string tag() const { return groupText(2); }
    void setTag(const std::string& tag);
    [[nodiscard]] int flags() const noexcept { return static_cast<int>(groupInt(70)); }
    [[nodiscard]] bool isInvisible() const noexcept { return (flags() & 1) != 0; }
    // Takes the definition's tag, text, flags, style and properties, placed by
    // the block reference's transform.
    Acad::ErrorStatus setAttributeFromBlock(const AcDbAttributeDefinition* definition,
                                            const AcGeMatrix3d& blockTransform);
};

class AcDbBlockReference : public AcDbEntity
{
public:
    AcDbBlockReference() : AcDbEntity("INSERT") {}
    static AcDbBlockReference* cast(AcDbObject* o) noexcept
    {
        return dynamic_cast<AcDbBlockReference*>(o);
    }
    // The block's record, found by the name the reference gives; null when
    // the database has no block of that name.
    [[nodiscard]] AcDbObjectId blockTableRecord() const;
    Acad::ErrorStatus setBlockTableRecord(AcDbObjectId id);
    [[nodiscard]] std::string blockName() const { return groupText(2); }
    [[nodiscard]] AcGePoint3d position() const noexcept { return groupPoint(10); }
    void setPosition(const AcGePoint3d& p);
    [[nodiscard]] AcGeScale3d scaleFactors() const noexcept;
    // Radians.
    [[nodiscard]] double rotation() const noexcept;
    // Block coordinates to the reference's: base point off, scale, rotation,
    // the normal's frame, then the position.
    [[nodiscard]] AcGeMatrix3d blockTransform() const;
    // Takes the attribute over; the reference then says that attributes follow.
    Acad::ErrorStatus appendAttribute(AcDbAttribute* attribute);
    [[nodiscard]] AcDbObjectIdArray attributeIds() const;
};

// An INSERT of a grid of rows and columns.
class AcDbMInsertBlock : public AcDbBlockReference
{
public:
    AcDbMInsertBlock() = default;
    static AcDbMInsertBlock* cast(AcDbObject* o) noexcept
    {
        return dynamic_cast<AcDbMInsertBlock*>(o);
    }
    [[nodiscard]] int columns() const noexcept { return static_cast<int>(groupInt(70, 1)); }
    [[nodiscard]] int rows() const noexcept { return static_cast<int>(groupInt(71, 1)); }
    [[nodiscard]] double columnSpacing() const noexcept { return groupReal(44); }
    [[nodiscard]] double rowSpacing() const noexcept { return groupReal(45); }
};

// LWPOLYLINE.
class AcDbPolyline : public AcDbEntity
{
public:
    AcDbPolyline() : AcDbEntity("LWPOLYLINE") {}
    static AcDbPolyline* cast(AcDbObject* o) noexcept { return dynamic_cast<AcDbPolyline*>(o); }
    [[nodiscard]] unsigned numVerts() const noexcept;
    [[nodiscard]] bool isClosed() const noexcept { return (groupInt(70) & 1) != 0; }
};

// POLYLINE with its VERTEX entities; the flags tell 2D, 3D, polyface and
// polygon meshes apart.
class AcDb2dPolyline : public AcDbEntity
{
public:
    AcDb2dPolyline() : AcDbEntity("POLYLINE") {}
    static AcDb2dPolyline* cast(AcDbObject* o) noexcept { return dynamic_cast<AcDb2dPolyline*>(o); }
    [[nodiscard]] int polylineFlags() const noexcept { return static_cast<int>(groupInt(70)); }
    [[nodiscard]] bool is3d() const noexcept { return (polylineFlags() & 8) != 0; }
    [[nodiscard]] bool isPolygonMesh() const noexcept { return (polylineFlags() & 16) != 0; }
    [[nodiscard]] bool isPolyfaceMesh() const noexcept { return (polylineFlags() & 64) != 0; }
};

// The entity class for a DXF type name and the groups read for it: the typed
// classes above for their types (a grid INSERT as AcDbMInsertBlock),
// AcDbEntity (keeping the type name and groups) for every other.
[[nodiscard]] AcDbEntity* NewEntityOfType(const std::string& dxfName,
                                          const std::vector<DxfGroup>& groups);
