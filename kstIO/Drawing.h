#pragma once
// IDrawing: a picture that the layout places in the plan and in the 3D
// office. It holds the picture as an enhanced metafile with its extents, a
// placement, the file it came from, a presentation (as drawn or recoloured)
// with cached recoloured copies, and a recorded 3D form. Every drawing kind
// derives from it; the base is itself a complete, stored drawing.

#include "foundation/ColorRGBA.h"
#include "foundation/FilePath.h"
#include "foundation/Matrix.h"
#include "foundation/Point3.h"
#include "foundation/Region.h"
#include "framework/Handles.h"
#include "framework/List.h"
#include "framework/Object.h"
#include "framework/SchemaCache.h"
#include "kstIO/IDrawingPresentation.h"
#include "render/CacheObject.h"

#include <windows.h>

#include <map>
#include <utility>

class I2DRenderer;
class IRenderer;

class IDrawing : public CObject, public CSchemaCache, public IDrawingPresentation
{
    DECLARE_SERIAL(IDrawing)

public:
    static constexpr int kCurrentSchema = 12;

    IDrawing();
    // Takes the metafile over; the extents are largest x, smallest x,
    // largest y, smallest y.
    IDrawing(HENHMETAFILE metafile, double maxX, double minX, double maxY, double minY);
    IDrawing(const IDrawing&) = delete;
    ~IDrawing() override;

    // The metafile becomes a copy of the other's; the cache object is shared.
    IDrawing& operator=(const IDrawing& other);

    void Serialize(CArchive& ar) override;
    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;

    // A copy of the drawing, owned by the caller; the base makes none.
    [[nodiscard]] virtual IDrawing* Clone() const;
    [[nodiscard]] virtual CRegion2 Get2DExtents() const;
    [[nodiscard]] virtual CRegion3 Get3DBounds() const;
    // The z range becomes 1.0 to 0.0.
    virtual void Set2DExtents(double maxX, double minX, double maxY, double minY);
    virtual void Set3DBounds(double maxX, double minX, double maxY, double minY, double maxZ,
                             double minZ);
    virtual void SetInsertionPoint(const CPoint3& point);
    [[nodiscard]] virtual CPoint3 GetInsertionPoint() const;
    // The picture to show; owned by the drawing.
    [[nodiscard]] virtual HENHMETAFILE GetMetafile();
    // The metafile in the current mode: as drawn or a recoloured copy.
    [[nodiscard]] virtual HENHMETAFILE GetPresentationMetafile();
    // The presentation metafile faded towards the colour by alpha.
    [[nodiscard]] virtual HENHMETAFILE GetFadedMetafile(COLORREF color, float alpha);
    [[nodiscard]] virtual RCXCacheObject GetCacheObject() const;
    [[nodiscard]] virtual bool HasCache() const;
    [[nodiscard]] virtual bool LocateMissingSource();
    virtual void Render3D(IRenderer* pRenderer);
    // The outline of the placed extents, turned by the angle.
    virtual void Draw2D(I2DRenderer& renderer, COLORREF color);
    virtual void Render(I2DRenderer& renderer, COLORREF color, double alpha,
                        const CMatrix& transform);
    [[nodiscard]] virtual const CList<CPoint3>& GetSnapPoints();
    [[nodiscard]] virtual bool HasSourceFile() const;
    virtual void Reload();
    // From the drawing's own coordinates into the layout.
    [[nodiscard]] virtual CMatrix GetTransform() const;
    virtual void RenderCached(IRenderer* pRenderer);
    // Whether print copies keep their fill and text colours.
    [[nodiscard]] virtual bool KeepsFillColours() const;
    // A black copy for printing; deleteAfter tells the caller to delete it.
    [[nodiscard]] virtual HENHMETAFILE ConvertMetafile(HENHMETAFILE metafile, bool& deleteAfter);
    // Drops the metafile, its copies and the 3D form, and empties the bounds.
    virtual void InvalidateCache();

    // IManageLayers: a plain drawing has no layers.
    [[nodiscard]] LayerInformationMap* GetSourceLayers() override;
    [[nodiscard]] LayerInformationMap* GetLayers() override;
    void SetLayers(LayerInformationMap* pLayers) override;
    void HideLayer(const CString& layerName) override;
    void ShowLayer(const CString& layerName) override;
    void SetLayerColor(const CString& layerName, int colorValue) override;
    [[nodiscard]] ColorRGBA GetLayerColor(const CString& layerName) override;
    [[nodiscard]] LayerInformation* GetLayerInfo(const CString& layerName) override;
    [[nodiscard]] LayerInformation* GetOrAddLayerInfo(const CString& layerName) override;
    void ReleaseLayerResources() override;
    [[nodiscard]] int GetLayerReserved() override;

    // IOverridePresentation
    [[nodiscard]] int GetMode() const override { return m_nMode; }
    // The cached copies stay.
    void SetMode(int mode) override { m_nMode = mode; }
    [[nodiscard]] ColorRGBA GetFirstColor() const override { return m_firstColor; }
    void SetFirstColor(ColorRGBA color) override;
    [[nodiscard]] ColorRGBA GetSecondColor() const override { return m_secondColor; }
    void SetSecondColor(ColorRGBA color) override;

    // The extents moved into the layout.
    [[nodiscard]] CRegion2 GetPlacedExtents() const;
    [[nodiscard]] CRegion3 GetPlacedExtents3d() const;

    [[nodiscard]] const CPoint3& GetPlacement() const noexcept { return m_placement; }
    void SetPlacement(const CPoint3& placement) noexcept { m_placement = placement; }
    [[nodiscard]] double GetAngle() const noexcept { return m_angle; }
    void SetAngle(double degrees) noexcept { m_angle = degrees; }
    [[nodiscard]] bool IsCentred() const noexcept { return m_bCentred; }
    void SetCentred(bool centred) noexcept { m_bCentred = centred; }
    [[nodiscard]] const CFilePath& GetSourcePath() const noexcept { return m_sourcePath; }
    void SetSourcePath(const CFilePath& path) { m_sourcePath = path; }
    // The picture as drawn, without presentation; owned by the drawing.
    [[nodiscard]] HENHMETAFILE GetSourceMetafile() const noexcept { return m_metafile.get(); }
    // Takes the metafile over, dropping the old one, every copy of it and the
    // 3D form made from it.
    void SetSourceMetafile(HENHMETAFILE metafile);
    // How many recoloured or faded copies the drawing keeps.
    [[nodiscard]] std::size_t GetVariantCount() const noexcept { return m_variants.size(); }

protected:
    // The copy of the source for (24-bit colour, alpha), made once and kept,
    // also when making it failed.
    [[nodiscard]] HENHMETAFILE GetVariant(HENHMETAFILE source, COLORREF color, float alpha);
    // Drops the copies made with the colour.
    void DropVariantsOf(COLORREF color);

    using VariantKey = std::pair<COLORREF, float>;

    CFilePath m_sourcePath;
    RCXCacheObject m_cache;
    kst::UniqueEnhMetaFile m_metafile;
    std::map<VariantKey, kst::UniqueEnhMetaFile> m_variants;
    CRegion3 m_bounds;
    CPoint3 m_placement;
    CPoint3 m_insertionPoint;
    double m_angle = 0.0;
    int m_nMode = PresentationMode::AsDrawn;
    ColorRGBA m_firstColor;
    ColorRGBA m_secondColor;
    bool m_bCentred = true;
};
