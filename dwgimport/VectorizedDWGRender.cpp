// Drawing a vectorized drawing: the meshes into a 3D renderer, the line sets
// into a 2D renderer, and its materials for the drawing's material table.

#include "dwgimport/IDWGRenderServices.h"
#include "dwgimport/VectorizedDWG.h"
#include "foundation/Matrix.h"
#include "foundation/Point2.h"
#include "foundation/ProgramSettings.h"
#include "framework/ParallelFor.h"
#include "render/I2DRenderer.h"
#include "render/IRenderer.h"
#include "render/PrimitiveSet.h"

namespace
{
// The glyph corners drawn at once: about 100 KB of them.
constexpr std::size_t kGlyphBatchCorners = 6144;

// Hundredths of a millimetre in inches.
constexpr double kLineWeightToInches = 0.0003937007874015748;

std::vector<std::int32_t>& IndexArray()
{
    static std::vector<std::int32_t> indices;
    return indices;
}

void FillSequentialIndices(std::vector<std::int32_t>& indices, std::size_t first, std::size_t end)
{
    kst::ParallelFor(
        static_cast<std::ptrdiff_t>(first), static_cast<std::ptrdiff_t>(end),
        [] { return EnableConcurrencySetting.Get(); },
        [&indices](std::ptrdiff_t i) { indices[i] = static_cast<std::int32_t>(i); });
}

// The segment ends and triangle corners as the 2D renderer takes them: the
// buffer's pairs are laid out as its points are.
static_assert(sizeof(Double2) == sizeof(CPoint2));

const CPoint2* AsPoints(const Double2* points)
{
    return reinterpret_cast<const CPoint2*>(points);
}
} // namespace

const std::vector<std::int32_t>& SharedIndexArray(std::size_t atLeast)
{
    std::vector<std::int32_t>& indices = IndexArray();
    if (indices.size() < atLeast)
    {
        indices.resize(atLeast);
        FillSequentialIndices(indices, 0, atLeast);
    }
    return indices;
}

void VectorizedDWG::Render(IRenderer& renderer, IDWGRenderServices& services,
                           const CMatrix& transform) const
{
    const int oldCull = renderer.SetCullFace(0);
    renderer.PushMatrix();
    renderer.MultMatrix(transform);
    for (const auto& [key, entry] : m_meshes)
    {
        // The renderer may look at the material's texture slots and key, and
        // the services may hand back the mesh's own material: a copy keeps
        // the drawing itself unchanged.
        MaterialMesh& mesh = const_cast<MaterialMesh&>(entry);
        const GlyphTriangles3D* glyphs = mesh.GlyphTriangles();
        const auto glyphCorners = static_cast<std::uint32_t>(glyphs ? glyphs->positions.size() : 0);
        const std::vector<std::int32_t>& indices = SharedIndexArray(
            std::max({mesh.triangleVertexCount, mesh.lineVertexCount, glyphCorners}));
        const CRenderMaterial& material = services.GetRenderMaterial(mesh.material);
        if (mesh.triangleVertexCount > 0)
        {
            const std::uint32_t n = mesh.triangleVertexCount;
            if (!mesh.texCoords.empty() && mesh.texCoords.size() < n)
                mesh.texCoords.resize(n, {0.0f, 0.0f});
            XPrimitiveSet set;
            set.Init(PrimitiveType::Triangles, static_cast<std::int32_t>(n), indices.data(),
                     static_cast<std::int32_t>(3 * n),
                     reinterpret_cast<const float*>(mesh.Positions()), 3 * n,
                     reinterpret_cast<const float*>(mesh.Normals()),
                     mesh.texCoords.empty() ? 0 : 2 * n,
                     mesh.texCoords.empty() ? nullptr : mesh.texCoords.front().data(), 2, false, 0);
            set.material = &material;
            renderer.DrawPrimitiveSetNow(set);
        }
        if (glyphCorners > 0)
        {
            const std::uint32_t n = glyphCorners;
            XPrimitiveSet set;
            set.Init(PrimitiveType::Triangles, static_cast<std::int32_t>(n), indices.data(),
                     static_cast<std::int32_t>(3 * n),
                     reinterpret_cast<const float*>(glyphs->positions.data()), 3 * n,
                     reinterpret_cast<const float*>(glyphs->normals.data()), 0, nullptr, 2, false,
                     0);
            set.material = &material;
            renderer.DrawPrimitiveSetNow(set);
        }
        if (mesh.lineVertexCount > 0)
        {
            const std::uint32_t d = mesh.lineVertexCount;
            XPrimitiveSet set;
            set.Init(PrimitiveType::Lines, static_cast<std::int32_t>(d), indices.data(),
                     static_cast<std::int32_t>(3 * d),
                     reinterpret_cast<const float*>(mesh.LineEnds()), 0, nullptr, 0, nullptr, 2,
                     false, 0);
            set.material = &material;
            renderer.DrawPrimitiveSetNow(set);
        }
    }
    renderer.PopMatrix();
    static_cast<void>(renderer.SetCullFace(oldCull));
}

void VectorizedDWG::Render2D(I2DRenderer& renderer, IDWGRenderServices& services) const
{
    renderer.PushMatrix();
    renderer.MultiplyTransform(services.GetPlacementMatrix(), false);
    DrawLineSets(renderer, services);
    renderer.PopMatrix();
}

void VectorizedDWG::DrawLineSets(I2DRenderer& renderer, IDWGRenderServices& services) const
{
    static_cast<void>(renderer.SetLineStyle(0));
    std::vector<Double2> corners;
    std::vector<AcGePoint3d> placed;
    for (const auto& [key, set] : m_lineSets)
    {
        // An empty set changes no pen.
        if (set.lineVertexCount == 0 && set.triangleVertexCount == 0 && set.glyphs.empty())
            continue;
        COLORREF color = set.color;
        services.ApplyColorOverride(color);
        static_cast<void>(renderer.SetColor(color));
        const double inches = set.lineWeight * kLineWeightToInches;
        static_cast<void>(renderer.SetLineWidthInInches(inches));
        if (set.lineVertexCount > 0)
            renderer.DrawSegments(AsPoints(set.SegmentEnds()), set.lineVertexCount / 2);
        if (set.triangleVertexCount > 0)
            renderer.DrawTriangles(AsPoints(set.Corners()), set.triangleVertexCount / 3, -1);
        // In batches of a bounded size, made again at every draw.
        for (std::size_t next = 0; next < set.glyphs.size();)
        {
            corners.clear();
            while (next < set.glyphs.size() && corners.size() < kGlyphBatchCorners)
                set.AppendGlyphCorners(next++, corners, placed);
            if (!corners.empty())
                renderer.DrawTriangles(AsPoints(corners.data()),
                                       static_cast<unsigned>(corners.size() / 3), -1);
        }
    }
}

void VectorizedDWG::CollectMaterials(std::map<CString, CRenderMaterial>& materials) const
{
    for (const auto& [key, mesh] : m_meshes)
        materials[mesh.material.GetKey()] = mesh.material;
}
