#pragma once
// XRenderPolygonRun: consecutive recorded polygons without colours that share
// their attributes (normals given or computed, texture coordinates or none),
// held in one growing vertex store instead of one command each. It replays,
// merges and is stored exactly as the separate polygons would be: each
// polygon is drawn, offered to the optimizer and written as its own polygon
// record, in order, so a stored run reads back as separate polygons.
//
// Computed normals are not kept: they depend only on the points and are
// made again whenever a polygon is drawn, merged or written.

#include "render/RenderCommand.h"

#include <cstddef>
#include <vector>

class CPoint3;

class XRenderPolygonRun : public IRenderCommand
{
    DECLARE_DYNAMIC(XRenderPolygonRun)

public:
    XRenderPolygonRun(bool normalsGiven, bool hasTexCoords) noexcept;

    // Polygons of fewer than three points draw nothing and are kept as
    // commands of their own.
    static constexpr int kMinCount = 3;

    [[nodiscard]] bool Accepts(int count, const double* colors, const double* texCoords,
                               const CPoint3* normals) const noexcept;
    // A polygon that Accepts allows: count points, count normals when given,
    // two texture coordinates per point when the run has them. Nothing is
    // added when it fails (the memory exception).
    void Append(int count, const CPoint3* points, const CPoint3* normals, const double* texCoords);

    void Execute(IRenderer* pRenderer) override;
    // Offers the polygons one by one; the optimizer absorbs polygons without
    // colours, so the run is absorbed whole (or kept whole when the first is
    // refused).
    bool MergeInto(IRenderOptimizer* pOptimizer) override;
    void AddMergedSize(XMergedSize& size) const noexcept override;
    [[nodiscard]] std::size_t GetStoredRecordCount() const noexcept override
    {
        return m_polygonCount;
    }
    void StoreRecords(CArchive& ar) const override;

    [[nodiscard]] std::size_t GetPolygonCount() const noexcept { return m_polygonCount; }
    [[nodiscard]] std::size_t GetVertexCount() const noexcept { return m_vertexCount; }
    // The vertices the store has room for.
    [[nodiscard]] std::size_t GetVertexCapacity() const noexcept;
    [[nodiscard]] bool AreNormalsGiven() const noexcept { return m_normalsGiven; }
    [[nodiscard]] bool HasTexCoords() const noexcept { return m_hasTexCoords; }

private:
    // Whole polygons only, so that each polygon's arrays are contiguous; a
    // full chunk is never moved or copied.
    struct Chunk
    {
        std::vector<CPoint3> points;
        std::vector<CPoint3> normals;
        std::vector<double> texCoords;
        std::vector<int> counts;
    };

    void StartChunk(std::size_t vertices);
    // Calls visit (count, points, normals, texture coordinates or null) for
    // every polygon in order; computed normals live until the next call.
    template <typename Visit>
    void ForEachPolygon(Visit&& visit) const;

    std::vector<Chunk> m_chunks;
    std::size_t m_polygonCount = 0;
    std::size_t m_vertexCount = 0;
    std::size_t m_triangleCount = 0;
    bool m_normalsGiven;
    bool m_hasTexCoords;
};
