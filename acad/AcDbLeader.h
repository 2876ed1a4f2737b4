#pragma once
// LEADER: a line (or a spline) through its vertices in world coordinates,
// from the arrowhead at the first vertex to the annotation (an MTEXT, a
// TOLERANCE or a block reference) that it refers to, drawn with the arrow
// and sizes of its dimension style and the overrides its extended data
// gives.

#include "acad/AcDbEntity.h"

#include <optional>
#include <vector>

class AcDbLeader : public AcDbEntity
{
public:
    enum AnnoType
    {
        kMText = 0,
        kFcf = 1,
        kBlockRef = 2,
        kNoAnno = 3,
    };

    AcDbLeader();
    static AcDbLeader* cast(AcDbObject* o) noexcept { return dynamic_cast<AcDbLeader*>(o); }
    [[nodiscard]] const AcDbDxfClass& dxfClass() const noexcept override;

    [[nodiscard]] AcDbObjectId dimensionStyle() const;
    [[nodiscard]] std::string dimensionStyleName() const;
    [[nodiscard]] bool hasArrowHead() const noexcept { return m_arrowHead != 0; }
    [[nodiscard]] bool isSplined() const noexcept { return m_pathType == 1; }
    [[nodiscard]] AnnoType annoType() const noexcept
    {
        return m_annotationType >= kMText && m_annotationType <= kNoAnno
                   ? static_cast<AnnoType>(m_annotationType)
                   : kNoAnno;
    }
    [[nodiscard]] bool hasHookLine() const noexcept { return m_hookLine != 0; }
    // True when the hook line runs along the horizontal direction.
    [[nodiscard]] bool isHookLineOnXDir() const noexcept { return m_hookDirection != 0; }
    [[nodiscard]] double annoHeight() const noexcept { return m_textHeight; }
    [[nodiscard]] double annoWidth() const noexcept { return m_textWidth; }
    [[nodiscard]] int numVertices() const noexcept { return static_cast<int>(m_vertices.size()); }
    [[nodiscard]] AcGePoint3d vertexAt(int index) const { return m_vertices.at(index); }
    [[nodiscard]] const std::vector<AcGePoint3d>& vertices() const noexcept { return m_vertices; }
    // The colour index the leader takes when its style's line colour is by
    // block.
    [[nodiscard]] std::int16_t byBlockColorIndex() const noexcept { return m_byBlockColor; }
    // The annotation's entity; null when there is none.
    [[nodiscard]] AcDbObjectId annotationObjId() const noexcept { return m_annotation; }
    [[nodiscard]] AcGeVector3d normal() const noexcept override { return m_normal; }
    [[nodiscard]] AcGeVector3d horizontalDirection() const noexcept
    {
        return {m_horizontal.x, m_horizontal.y, m_horizontal.z};
    }
    [[nodiscard]] AcGeVector3d blockOffset() const noexcept
    {
        return {m_blockOffset.x, m_blockOffset.y, m_blockOffset.z};
    }
    [[nodiscard]] AcGeVector3d annotationOffset() const noexcept
    {
        return {m_annotationOffset.x, m_annotationOffset.y, m_annotationOffset.z};
    }

    // The arrowhead's size and block (null for the closed filled arrow) and
    // the line's colour index (0 by block, 256 by layer) after the style
    // and the overrides of the leader's extended data.
    [[nodiscard]] double arrowSize() const;
    [[nodiscard]] AcDbObjectId arrowBlock() const;
    [[nodiscard]] std::int16_t lineColorIndex() const;
    // How far the leader runs on under its MTEXT when its style puts text
    // above the line (DIMTAD): the text's width and the gap; 0 otherwise.
    [[nodiscard]] double textUnderlineLength() const;

    // A DWG file keeps neither the hook line's flag nor the vertex where it
    // begins: AutoCAD derives both for a leader that comes to its
    // annotation at a slant, and a DXF file gives them. Derives them so
    // (once the leader's style and annotation are resolved).
    void deriveHookLine();

    bool worldDraw(AcGiWorldDraw* worldDraw) override;

protected:
    bool dxfInRepeatedGroup(const AcDbDxfSubclass& part, DxfGroup& group) override;
    [[nodiscard]] Acad::ErrorStatus dxfOutRepeatedGroups(const AcDbDxfSubclass& part, int slot,
                                                         AcDbDxfFiler& filer) const override;

private:
    // A dimension variable of the leader's style, by its group code, as the
    // leader's extended data overrides it; nothing when neither gives it.
    [[nodiscard]] std::optional<DxfGroup> dimensionVariable(int code) const;
    [[nodiscard]] double dimensionReal(int code, double fallback) const;
    [[nodiscard]] double dimensionScale() const;

    AcDbObjectId m_dimStyle;
    std::int16_t m_arrowHead;
    std::int16_t m_pathType;
    std::int16_t m_annotationType;
    std::int16_t m_hookDirection;
    std::int16_t m_hookLine;
    double m_textHeight;
    double m_textWidth;
    std::vector<AcGePoint3d> m_vertices;
    std::int16_t m_byBlockColor;
    AcDbObjectId m_annotation;
    AcGeVector3d m_normal;
    AcGePoint3d m_horizontal;
    AcGePoint3d m_blockOffset;
    AcGePoint3d m_annotationOffset;
};
