#pragma once
// XVectorizeView: the view that sends the simplified geometry into a
// VectorizedDWG: every change of traits selects the 2D line set of the
// effective colour and line weight, every change of material the 3D mesh of
// the material's key (layer, material and, for a material that takes the
// object's colour, that colour), and line strips and triangles are counted
// or written as the drawing's phase says.

#include "dwgimport/VectorizedDWG.h"
#include "dwgimport/XBaseView.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>

class XVectorizeView : public XBaseView
{
public:
    struct MaterialKeyValue
    {
        COLORREF color = 0;
        std::string key;
        // The drawing's mesh of the key once selected: the next selection
        // of the key takes it without looking the key up among the meshes.
        MaterialMesh* mesh = nullptr;
    };

    XVectorizeView();
    ~XVectorizeView() override;

    // The view matrix becomes the inverse of the transform: for a
    // translation by c, everything drawn moves by -c.
    void SetModelTransform(const AcGeMatrix3d& matrix);

    [[nodiscard]] VectorizedDWG& Drawing() noexcept { return *m_drawing; }
    [[nodiscard]] std::unique_ptr<VectorizedDWG> TakeDrawing() noexcept
    {
        return std::move(m_drawing);
    }

    void OnTraitsChanged() override;
    void SetMaterial(AcDbObjectId materialId) override { OnMaterialChanged(materialId); }
    void OnMaterialChanged(AcDbObjectId materialId) override;
    void OutputLineStrip(std::uint32_t count, const AcGePoint3d* points) override;
    void OutputTriangle(const std::uint32_t* indices, const AcGeVector3d* normals) override;
    // Untextured batches go into the drawing at once.
    void OutputTriangles(const std::uint32_t* indices, std::uint32_t triangleCount,
                         const AcGeVector3d* normals) override;
    // Kept with its placement where the region keeps glyphs and the glyph
    // is shared, untextured.
    void OutputGlyph(const CachedGlyph& glyph) override;

    // "layer|material", and "|BBGGRR" of the object's colour for a material
    // that takes it; a null layer is layer 0.
    [[nodiscard]] MaterialKeyValue& MaterialKey(AcDbObjectId materialId, AcDbObjectId layerId);

private:
    [[nodiscard]] bool HasTextureMapper();

    using TableKey = std::tuple<AcDbObjectId, AcDbObjectId, int, COLORREF>;
    std::unique_ptr<VectorizedDWG> m_drawing;
    std::map<TableKey, MaterialKeyValue> m_materialKeys;
    // The key and value of the last look-up: entity after entity asks for
    // the same. The map's values stay where they are.
    TableKey m_lastKey;
    MaterialKeyValue* m_lastValue = nullptr;
};
