// Meshes and shells: filled cell by cell and face by face when the traits
// fill, else drawn as their visible edges and outlines.
#include "dwgimport/GiGeometrySimplifier.h"

#include "acad/AcGiMaterial.h"
#include "acad/AcGiMeshData.h"
#include "acad/AcGiTraits.h"
#include "dwgimport/TessellatedTriangles.h"
#include "render/TessellatedPolygon.h"

#include <cstdlib>

namespace
{
using PointPolygon = TessellatedPolygon<AcGePoint3d, long, AcGeVector3d>;

// A mesh of more vertices than this is not drawn: rows times columns of a
// damaged drawing may promise more than any array holds.
constexpr std::uint64_t kMaxMeshVertices = std::uint64_t{1} << 28;

// One loop of a shell's face list.
struct Loop
{
    std::uint32_t first = 0; // position of its first index in the list
    std::uint32_t count = 0;
    bool hole = false;
};

// A face's loops, its outline and the holes after it, as the tessellator is
// fed them.
struct FaceLoops
{
    const std::vector<Loop>& loops;
    const std::int32_t* list;
    std::size_t first = 0;
    std::size_t end = 0;

    template <typename Contour>
    void Feed(Contour& feed) const
    {
        for (std::size_t l = first; l < end; ++l)
        {
            if (l > first)
                feed.NextContour();
            for (std::uint32_t k = 0; k < loops[l].count; ++k)
                feed.AddVertex(list[loops[l].first + k]);
        }
    }
};

// The loops of the face list, as far as every count fits the list and every
// index names one of the vertices; the walk ends at the first that does not.
std::vector<Loop> LoopsOf(std::uint32_t vertexCount, std::uint32_t size, const std::int32_t* list)
{
    std::vector<Loop> loops;
    std::uint32_t at = 0;
    while (at < size)
    {
        const std::int64_t n = list[at];
        const std::uint64_t count = static_cast<std::uint64_t>(n < 0 ? -n : n);
        if (count == 0 || count > size - at - 1)
            break;
        for (std::uint64_t k = 0; k < count; ++k)
        {
            const std::int32_t index = list[at + 1 + k];
            if (index < 0 || static_cast<std::uint32_t>(index) >= vertexCount)
                return loops;
        }
        loops.push_back({at + 1, static_cast<std::uint32_t>(count), n < 0});
        at += 1 + static_cast<std::uint32_t>(count);
    }
    return loops;
}
} // namespace

void GiGeometrySimplifier::Mesh(std::uint32_t rows, std::uint32_t columns,
                                const AcGePoint3d* vertices, const AcGiEdgeData* edgeData,
                                const AcGiFaceData* faceData, const AcGiVertexData*)
{
    if (!vertices || rows < 2 || columns < 2 ||
        static_cast<std::uint64_t>(rows) * columns > kMaxMeshVertices)
        return;
    const auto v = [&](std::uint32_t i, std::uint32_t j) -> const AcGePoint3d&
    { return vertices[static_cast<std::size_t>(i) * columns + j]; };
    const bool fill = m_traits && m_traits->fillType() == kAcGiFillAlways;
    const std::uint8_t* visibility = edgeData ? edgeData->visibility() : nullptr;
    std::vector<GiContour> lines;
    for (std::uint32_t i = 0; i + 1 < rows; ++i)
        for (std::uint32_t j = 0; j + 1 < columns; ++j)
        {
            const GiContour corners{v(i, j), v(i, j + 1), v(i + 1, j + 1), v(i + 1, j)};
            const std::size_t face = static_cast<std::size_t>(i) * (columns - 1) + j;
            if (fill)
            {
                if (faceData && faceData->materials())
                {
                    m_traits->setMaterial(faceData->materials()[face]);
                    if (faceData->mappers())
                        m_traits->setMapper(&faceData->mappers()[face]);
                    OnTraitsChanged();
                }
                FillContours({corners});
                continue;
            }
            if (!visibility)
            {
                lines.push_back({corners[0], corners[1], corners[2], corners[3], corners[0]});
                continue;
            }
            const std::size_t along = static_cast<std::size_t>(columns - 1);
            const std::size_t down =
                static_cast<std::size_t>(rows) * along + static_cast<std::size_t>(i) * along + j;
            const std::size_t edges[4] = {face, down + rows - 1, (i + 1) * along + j, down};
            for (int e = 0; e < 4; ++e)
                if (visibility[edges[e]] != 0)
                    lines.push_back({corners[e], corners[(e + 1) % 4]});
        }
    const AcGeVector3d none;
    for (const GiContour& line : lines)
        OutputPolyline(static_cast<std::uint32_t>(line.size()), line.data(), none);
}

void GiGeometrySimplifier::Shell(std::uint32_t vertexCount, const AcGePoint3d* vertices,
                                 std::uint32_t faceListSize, const std::int32_t* faceList,
                                 const AcGiEdgeData*, const AcGiFaceData*, const AcGiVertexData*)
{
    if (!vertices || !faceList || vertexCount == 0)
        return;
    const std::vector<Loop> loops = LoopsOf(vertexCount, faceListSize, faceList);
    const bool fill = m_traits && m_traits->fillType() == kAcGiFillAlways;
    if (!fill)
    {
        // One room for every loop's outline: a shell has a loop for each face.
        GiContour outline;
        for (const Loop& loop : loops)
        {
            outline.clear();
            for (std::uint32_t k = 0; k < loop.count; ++k)
                outline.push_back(vertices[faceList[loop.first + k]]);
            outline.push_back(outline.front());
            static_cast<void>(polygon(static_cast<std::uint32_t>(outline.size()), outline.data()));
        }
        return;
    }
    for (std::size_t f = 0; f < loops.size();)
    {
        // A face and the holes that follow it.
        FaceLoops face{loops, faceList, f, f + 1};
        while (face.end < loops.size() && loops[face.end].hole)
            ++face.end;
        if (loops[f].hole)
        {
            f = face.end;
            continue;
        }
        // The feeder holds one reference, which the function keeps in place
        // instead of in a block of its own for each face.
        const PointPolygon polygon(vertices, static_cast<std::int32_t>(vertexCount),
                                   [&face](PointPolygon::Contour& feed) { face.Feed(feed); });
        // Unclipped, each triangle is filled as FillContours fills a contour
        // of its three corners, without a list of them made.
        const bool clipping = Clipping();
        GiContourList triangles;
        tessellated::ForEachTriangle(
            polygon,
            [&](std::uint32_t a, std::uint32_t b, std::uint32_t c)
            {
                if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
                    return;
                if (clipping)
                    triangles.push_back({vertices[a], vertices[b], vertices[c]});
                else
                    FillTriangle({vertices[a], vertices[b], vertices[c]});
            });
        if (clipping)
            FillContours(std::move(triangles));
        f = face.end;
    }
}

void GiGeometrySimplifier::FillTriangle(const std::array<AcGePoint3d, 3>& corners)
{
    SetCurrentVertices(corners.data(), 3, nullptr);
    EmitTriangle(0, 1, 2, nullptr);
    SetCurrentVertices(nullptr, 0, nullptr);
}
