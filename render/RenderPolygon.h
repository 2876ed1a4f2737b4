#pragma once
// Recorded polygons: a convex polygon with per-vertex normals, and the simple
// (possibly concave) polygon that the renderer tessellates. Points, normals,
// colours and texture coordinates share one block, stored as it is held.
// Normals are always present: those not given when recording are computed,
// and computed again after loading.

#include "framework/SchemaCache.h"
#include "render/RenderCommand.h"

#include <windows.h>

#include <cstddef>
#include <memory>

class CPoint3;

class XRenderPolygon : public IRenderCommand, public CSchemaCache
{
    DECLARE_SERIAL(XRenderPolygon)

public:
    static constexpr int kCurrentSchema = 3;

    XRenderPolygon() = default;
    // colors: three doubles per vertex, texCoords two; normals one CPoint3 per
    // vertex. Each may be null; missing normals are computed.
    XRenderPolygon(int count, const CPoint3* points, const double* colors, const double* texCoords,
                   const CPoint3* normals);

    void Serialize(CArchive& ar) override;
    void Execute(IRenderer* pRenderer) override;
    bool MergeInto(IRenderOptimizer* pOptimizer) override;
    void AddMergedSize(XMergedSize& size) const noexcept override;

    [[nodiscard]] int GetCount() const noexcept { return m_count; }
    [[nodiscard]] bool AreNormalsGiven() const noexcept { return m_normalsGiven; }
    [[nodiscard]] const CPoint3* GetPoints() const noexcept;
    [[nodiscard]] const CPoint3* GetNormals() const noexcept { return m_pNormals; }
    [[nodiscard]] const double* GetColors() const noexcept { return m_pColors; }
    [[nodiscard]] const double* GetTexCoords() const noexcept { return m_pTexCoords; }
    // Bytes per vertex in the block: 48, plus 24 with colours, plus 16 with
    // texture coordinates.
    [[nodiscard]] std::size_t GetVertexSize() const noexcept;

private:
    void Allocate(int count, bool hasColors, bool hasTexCoords);
    void LoadCurrent(CArchive& ar);
    void LoadOld(CArchive& ar, int schema);
    void ComputeNormalsIfNotGiven() noexcept;

    bool m_normalsGiven = false;
    int m_count = 0;
    // Points, normals, then the colours and the texture coordinates.
    std::unique_ptr<BYTE[]> m_block;
    CPoint3* m_pNormals = nullptr;
    double* m_pColors = nullptr;
    double* m_pTexCoords = nullptr;
};

class XRenderComplexPolygon : public XRenderPolygon
{
    DECLARE_SERIAL(XRenderComplexPolygon)

public:
    XRenderComplexPolygon() = default;
    // Built like a polygon without normals.
    XRenderComplexPolygon(int count, const CPoint3* points, const double* colors,
                          const double* texCoords)
        : XRenderPolygon(count, points, colors, texCoords, nullptr)
    {
    }

    void Execute(IRenderer* pRenderer) override;
};
