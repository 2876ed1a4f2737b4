#pragma once
// XQINDrawing: a drawing whose picture comes from a QIN plotter-command
// file. A drawing read from a document brings its metafile with it; the QIN
// file at the source path is read only while the drawing has none. Its
// layer operations all act on one shared entry, so hiding any layer hides
// the whole drawing.

#include "kstIO/Drawing.h"
#include "kstIO/LayerInformation.h"

class XQINDrawing : public IDrawing
{
    DECLARE_SERIAL(XQINDrawing)

public:
    // The last schema stored without the two layer maps.
    static constexpr int kLastSchemaWithoutLayers = 11;
    // The layer every new map holds.
    static constexpr char kDefaultLayer[] = "0";

    XQINDrawing();
    ~XQINDrawing() override;

    void Serialize(CArchive& ar) override;

    [[nodiscard]] IDrawing* Clone() const override;
    [[nodiscard]] CRegion2 Get2DExtents() const override;
    [[nodiscard]] CRegion3 Get3DBounds() const override;
    [[nodiscard]] HENHMETAFILE GetPresentationMetafile() override;
    void Render3D(IRenderer* pRenderer) override;
    void Draw2D(I2DRenderer& renderer, COLORREF color) override;
    void Render(I2DRenderer& renderer, COLORREF color, double alpha,
                const CMatrix& transform) override;
    // Reads the file anew and moves the placement so that the picture's
    // centre stays where it was.
    void Reload() override;
    [[nodiscard]] bool KeepsFillColours() const override { return true; }

    [[nodiscard]] LayerInformationMap* GetSourceLayers() override { return &m_sourceLayers; }
    [[nodiscard]] LayerInformationMap* GetLayers() override { return &m_layerSettings; }
    void SetLayers(LayerInformationMap* pLayers) override;
    void HideLayer(const CString& layerName) override;
    void ShowLayer(const CString& layerName) override;
    void SetLayerColor(const CString& layerName, int colorValue) override;
    [[nodiscard]] ColorRGBA GetLayerColor(const CString& layerName) override;
    [[nodiscard]] LayerInformation* GetLayerInfo(const CString& layerName) override;
    [[nodiscard]] LayerInformation* GetOrAddLayerInfo(const CString& layerName) override;
    void ReleaseLayerResources() override {}

    // Whether the shared entry is hidden; never with an empty layer map.
    [[nodiscard]] bool IsHidden() const;

private:
    // The entry every layer operation acts on: the first of the layer
    // settings in key order; null only when the map was replaced by an
    // empty one.
    [[nodiscard]] LayerInformation* SharedEntry() const;
    // Builds the metafile from the QIN file when the drawing has none.
    void EnsureMetafile();

    LayerInformationMap m_sourceLayers;
    LayerInformationMap m_layerSettings;
};

// A layer map block: the count, then each record in key order.
void WriteLayerMapBlock(CArchive& ar, const LayerInformationMap& map);
// Adds the block's records to the map, each under its own name; entries of
// other names stay. A count that the bytes left cannot hold is refused
// before anything is read.
void ReadLayerMapBlock(CArchive& ar, LayerInformationMap& map);
// Makes target hold copies of the source's records (no shared objects).
void CopyLayerMap(const LayerInformationMap& source, LayerInformationMap& target);
