#include "dwgimport/XVectorizeView.h"

#include "acad/AcDbMaterial.h"
#include "acad/AcDbSymbolTableRecord.h"
#include "acad/AcGiMaterial.h"
#include "acad/AcGiMeshData.h"
#include "acad/DxfText.h"
#include "dwgimport/DwgDbHelpers.h"
#include "dwgimport/DwgRenderMaterial.h"
#include "dwgimport/GiBoxMapper.h"
#include "dwgimport/GlyphCache.h"

#include <cstdio>
#include <memory>

namespace
{
COLORREF EffectiveRgb(const AcCmColor& color)
{
    return ColorToRgb(color) & 0xFFFFFF;
}

// The glyph's owner, or null for a glyph that no shared pointer owns (none
// of the glyph cache's): taken from the glyph's own weak pointer, which
// weak_from_this would copy first, at two more atomic counts per glyph.
std::shared_ptr<const CachedGlyph> OwnerOf(const CachedGlyph& glyph)
{
    try
    {
        return glyph.shared_from_this();
    }
    catch (const std::bad_weak_ptr&)
    {
        return nullptr;
    }
}
} // namespace

XVectorizeView::XVectorizeView() : m_drawing(std::make_unique<VectorizedDWG>()) {}

XVectorizeView::~XVectorizeView() = default;

void XVectorizeView::SetModelTransform(const AcGeMatrix3d& matrix)
{
    m_modelTransform = matrix;
    SetView(matrix * AcGePoint3d(0.0, 0.0, 1.0), matrix * AcGePoint3d(0.0, 0.0, 0.0),
            matrix * AcGeVector3d(0.0, 1.0, 0.0), 1.0, 1.0);
}

void XVectorizeView::OnTraitsChanged()
{
    GiGeometrySimplifier::OnTraitsChanged();
    GiContextForDbDatabase* context = DbContext();
    if (!context || !m_drawing)
        return;
    const COLORREF color = EffectiveRgb(context->effectiveColor());
    const int lineWeight = context->byBlockLineWeight();
    // The plan's triangles are the areas the simplifier chose to fill
    // (solid hatches and fills, glyphs): drawn as their edges they would
    // show their triangulation.
    const bool filled =
        ViewTraits().fillType() == kAcGiFillAlways || regenType() == kAcGiStandardDisplay;
    m_drawing->SelectLineSet(color, lineWeight, filled);
}

void XVectorizeView::OnMaterialChanged(AcDbObjectId materialId)
{
    GsView::OnMaterialChanged(materialId);
    if (!m_drawing)
        return;
    MaterialKeyValue& value = MaterialKey(materialId, ViewTraits().layerId());
    if (value.mesh)
    {
        m_drawing->SelectMesh(*value.mesh);
        return;
    }
    if (m_drawing->SelectExistingMesh(value.key))
    {
        value.mesh = m_drawing->CurrentMesh();
        return;
    }
    CRenderMaterial material;
    material.SetName(CString(value.key.c_str()));
    if (material.GetCategory().IsEmpty())
        material.SetCategory("CAD");
    if (materialId.isNull())
        FillRenderMaterial(nullptr, value.color, material);
    else
        FillRenderMaterial(OpenDwgObjectAs<AcDbMaterial>(materialId, AcDb::kForRead).get(),
                           value.color, material);
    m_drawing->SelectMaterialMesh(material);
    value.mesh = m_drawing->CurrentMesh();
}

XVectorizeView::MaterialKeyValue& XVectorizeView::MaterialKey(AcDbObjectId materialId,
                                                              AcDbObjectId layerId)
{
    GiContextForDbDatabase* context = DbContext();
    if (layerId.isNull() && context)
        layerId = context->LayerZero();
    const AcCmColor effective = context ? context->effectiveColor() : AcCmColor();
    const TableKey tableKey{materialId, layerId, static_cast<int>(effective.colorMethod()),
                            EffectiveRgb(effective)};
    if (m_lastValue && tableKey == m_lastKey)
        return *m_lastValue;
    if (const auto found = m_materialKeys.find(tableKey); found != m_materialKeys.end())
    {
        m_lastKey = tableKey;
        m_lastValue = &found->second;
        return found->second;
    }

    std::string layerName;
    if (!layerId.isNull())
        layerName = Utf8ToAnsi(
            GetSymbolName(*OpenDwgObjectAs<AcDbLayerTableRecord>(layerId, AcDb::kForRead)));
    std::string materialName;
    AcGiMaterialColor diffuse;
    if (!materialId.isNull())
    {
        const auto material = OpenDwgObjectAs<AcDbMaterial>(materialId, AcDb::kForRead);
        materialName = Utf8ToAnsi(material->name());
        AcGiMaterialMap scratch;
        material->diffuse(diffuse, scratch);
    }
    MaterialKeyValue value;
    value.key = layerName + "|" + materialName;
    if (diffuse.method() == AcGiMaterialColor::kInherit)
    {
        value.color = EntityColorToRgb(effective) & 0xFFFFFF;
        char hex[8];
        std::snprintf(hex, sizeof hex, "|%.6X", static_cast<unsigned>(value.color));
        value.key += hex;
    }
    m_lastKey = tableKey;
    m_lastValue = &m_materialKeys.emplace(tableKey, std::move(value)).first->second;
    return *m_lastValue;
}

void XVectorizeView::OutputLineStrip(std::uint32_t count, const AcGePoint3d* points)
{
    if (m_drawing)
        m_drawing->AddPolyline(count, points);
}

bool XVectorizeView::HasTextureMapper()
{
    const std::shared_ptr<GiMapperItem>& item = GetMapperItem();
    if (!item)
        return false;
    if (!item->resolved && !GetMaterialId().isNull())
    {
        item->resolved = true;
        const auto material = OpenDwgObjectAs<AcDbMaterial>(GetMaterialId(), AcDb::kForRead);
        item->entry = CreateBoxMapper(*material, ViewTraits());
    }
    return item->entry != nullptr;
}

void XVectorizeView::OutputTriangle(const std::uint32_t* indices, const AcGeVector3d*)
{
    if (!m_drawing)
        return;
    const AcGePoint3d* world = GetTransformedVertices();
    if (!world)
        return;
    TexCoordPair coordinates[3];
    const bool textured = m_drawing->GetPhase() >= kCount3D && HasTextureMapper();
    if (textured)
    {
        AcGeMatrix3d toModel;
        getModelToWorldTransform(toModel);
        toModel.invert();
        const AcGePoint3d corners[3] = {toModel * world[indices[0]], toModel * world[indices[1]],
                                        toModel * world[indices[2]]};
        GetMapperItem()->entry->Map(corners, coordinates);
    }
    const AcGiVertexData* vertexData = GetCurrentVertexData();
    const AcGeVector3d* normals = vertexData ? vertexData->normals() : nullptr;
    m_drawing->AddTriangle(world, indices[0], indices[1], indices[2], normals,
                           textured ? coordinates : nullptr);
}

void XVectorizeView::OutputTriangles(const std::uint32_t* indices, std::uint32_t triangleCount,
                                     const AcGeVector3d* normals)
{
    if (!m_drawing)
        return;
    if (m_drawing->GetPhase() >= kCount3D && HasTextureMapper())
    {
        // Texture coordinates are mapped triangle by triangle.
        GiGeometrySimplifier::OutputTriangles(indices, triangleCount, normals);
        return;
    }
    const AcGePoint3d* world = GetTransformedVertices();
    if (!world)
        return;
    const AcGiVertexData* vertexData = GetCurrentVertexData();
    m_drawing->AddTriangles(world, indices, triangleCount,
                            vertexData ? vertexData->normals() : nullptr);
}

void XVectorizeView::OutputGlyph(const CachedGlyph& glyph)
{
    // A glyph the drawing holds already is not asked for its owner again.
    const std::shared_ptr<const CachedGlyph>* held =
        m_drawing ? m_drawing->HeldGlyph(glyph) : nullptr;
    std::shared_ptr<const CachedGlyph> shared = held ? nullptr : OwnerOf(glyph);
    const VectorizePhase phase = m_drawing ? m_drawing->GetPhase() : kCount2D;
    // Texture coordinates are mapped triangle by triangle.
    if (!m_drawing || (!held && !shared) || !m_drawing->KeepsGlyphs() ||
        (phase >= kCount3D && HasTextureMapper()))
    {
        GiGeometrySimplifier::OutputGlyph(glyph);
        return;
    }
    // A fill keeps the placement: the points are made where they are drawn;
    // a count places only the points that bound.
    if (held)
        m_drawing->AddHeldGlyph(*held, Top(), nullptr);
    else
        m_drawing->AddGlyph(std::move(shared), Top(), nullptr);
}
