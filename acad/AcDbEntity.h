#pragma once
// Entities: the drawable objects of model space, paper space and blocks, and
// the properties every entity has (its AcDbEntity part): layer, linetype,
// material and plot style as references to their records, colour, line
// weight, linetype scale, visibility. Polylines own their vertices and block
// references their attributes: those follow them in a file and end with a
// SEQEND, which the entity owns too.
//
// Every entity is a drawable: it sets its traits from its properties and
// draws itself through the world draw; a class that has no drawing of its
// own draws the graphics its file carries for it, if any.

#include "acad/AcCmColor.h"
#include "acad/AcDbObject.h"
#include "acad/AcGiDrawable.h"

#include <string>

class AcDbEntity : public AcDbObject, public AcGiDrawable
{
public:
    explicit AcDbEntity(std::string dxfName = {});
    static AcDbEntity* cast(AcDbObject* object) noexcept
    {
        return object ? object->asEntity() : nullptr;
    }
    [[nodiscard]] AcDbEntity* asEntity() noexcept final { return this; }
    // The AcDbEntity part, the first of every entity class.
    [[nodiscard]] static const AcDbDxfClass& entityClass() noexcept;
    [[nodiscard]] const AcDbDxfClass& dxfClass() const noexcept override { return entityClass(); }

    // The layer's record; null for a layer the drawing does not define (its
    // name is kept: layer() gives it).
    [[nodiscard]] AcDbObjectId layerId() const;
    [[nodiscard]] std::string layer() const;
    // The record of the name in the entity's database; a name no record has
    // is kept as it is, as a file's is.
    Acad::ErrorStatus setLayer(const std::string& name);
    Acad::ErrorStatus setLayer(AcDbObjectId id);
    // The linetype's record; null for "BYLAYER" in a drawing without that
    // record, and for a linetype the drawing does not define.
    [[nodiscard]] AcDbObjectId linetypeId() const;
    [[nodiscard]] std::string linetype() const;
    Acad::ErrorStatus setLinetype(const std::string& name);
    [[nodiscard]] AcDbObjectId materialId() const noexcept { return m_material; }
    Acad::ErrorStatus setMaterial(AcDbObjectId id);
    [[nodiscard]] AcDbObjectId plotStyleNameId() const noexcept { return m_plotStyle; }

    [[nodiscard]] AcCmColor color() const;
    [[nodiscard]] std::int16_t colorIndex() const noexcept;
    Acad::ErrorStatus setColor(const AcCmColor& color);
    Acad::ErrorStatus setColorIndex(std::int16_t index);
    // Hundredths of a millimetre; -1 by layer, -2 by block, -3 the default.
    [[nodiscard]] int lineWeight() const noexcept { return m_lineWeight; }
    Acad::ErrorStatus setLineWeight(int weight);
    [[nodiscard]] double linetypeScale() const noexcept { return m_linetypeScale; }
    [[nodiscard]] bool isInPaperSpace() const noexcept { return m_paperSpace != 0; }
    void setInPaperSpace(bool paper) noexcept { m_paperSpace = paper ? 1 : 0; }
    [[nodiscard]] bool visibility() const noexcept { return m_invisible == 0; }
    // The object coordinate system's normal, the Z axis for classes without one.
    [[nodiscard]] virtual AcGeVector3d normal() const noexcept;
    // The database's defaults: layer "0" when the entity has none, and the
    // names it was given before it joined the database resolved in it.
    void setDatabaseDefaults(AcDbDatabase* database = nullptr);

    // Vertices or attributes, in file order, and the SEQEND that closes them.
    [[nodiscard]] AcDbObjectIdArray& subEntities() noexcept { return m_subEntities; }
    [[nodiscard]] const AcDbObjectIdArray& subEntities() const noexcept { return m_subEntities; }
    [[nodiscard]] AcDbObjectId seqEnd() const noexcept { return m_seqEnd; }
    void setSeqEnd(AcDbObjectId id) noexcept { m_seqEnd = id; }
    // The type of the entities that follow this one in a file and belong to
    // it ("VERTEX" behind a POLYLINE); null for none.
    [[nodiscard]] virtual const char* followerType() const noexcept { return nullptr; }

    // Drawing. The traits from the entity's properties; an invisible entity
    // answers kDrawableIsInvisible.
    std::uint32_t setAttributes(AcGiDrawableTraits* traits) override;
    // The graphics the entity carries for programs without its class (a
    // class the kit does not type), else nothing; true, there is no
    // view-dependent part either.
    bool worldDraw(AcGiWorldDraw* worldDraw) override;
    void viewportDraw(AcGiViewportDraw* viewportDraw) override;
    [[nodiscard]] bool isPersistent() const override { return database() != nullptr; }
    [[nodiscard]] AcDbObjectId id() const override { return objectId(); }

private:
    // A name reference of the part set from a text: the record's id, or the
    // name kept.
    Acad::ErrorStatus setNamed(AcDbObjectId& slot, int code, const char* table,
                               const std::string& name);

    AcDbObjectId m_layer;
    AcDbObjectId m_linetype;
    AcDbObjectId m_material;
    AcDbObjectId m_plotStyle;
    double m_linetypeScale;
    std::int32_t m_trueColor; // 0x00RRGGBB; -1 for none
    std::int16_t m_paperSpace;
    std::int16_t m_colorIndex;
    std::int16_t m_lineWeight;
    std::int16_t m_invisible;
    AcDbObjectIdArray m_subEntities;
    AcDbObjectId m_seqEnd;
};
