/*
 * Packs colourless polygons with equal attributes into chunked arrays and walks them back one
 * polygon at a time. Append copies a polygon into the last chunk, asking StartChunk for a new one
 * when it does not fit, and keeps running totals that AddMergedSize reads without a walk. Execute,
 * MergeInto and StoreRecords all go through ForEachPolygon, which slices the arrays by the
 * recorded counts and supplies given or freshly computed normals. Accepts has to be asked before
 * Append, which does not test the attributes itself.
 */
#include "render/RenderPolygonRun.h"

#include "foundation/Point3.h"
#include "framework/Archive.h"
#include "framework/Exception.h"
#include "render/IRenderer.h"
#include "render/RenderOptimizer.h"
#include "render/RenderPolygon.h"
#include "render/RenderRecordIO.h"
#include "render/VertexNormals.h"

#include <algorithm>
#include <climits>
#include <new>

IMPLEMENT_DYNAMIC(XRenderPolygonRun, IRenderCommand)

namespace
{

// Chunks double from a small first one, so that a short run holds little
// spare room, up to 384 KB of points: few allocations for long runs.
constexpr std::size_t kFirstChunkVertices = 64;
constexpr std::size_t kChunkVertices = 16384;
constexpr std::size_t kTripleBytes = 3 * sizeof(double);
constexpr std::size_t kTexCoordBytes = 2 * sizeof(double);

} // namespace

XRenderPolygonRun::XRenderPolygonRun(bool normalsGiven, bool hasTexCoords) noexcept
    : m_normalsGiven(normalsGiven), m_hasTexCoords(hasTexCoords)
{
}

// Pointers are tested for presence only. Both a missing and a surplus array are refused, so that
// the two flags of the run describe each polygon in it.
bool XRenderPolygonRun::Accepts(int count, const double* colors, const double* texCoords,
                                const CPoint3* normals) const noexcept
{
    return count >= kMinCount && colors == nullptr && (texCoords != nullptr) == m_hasTexCoords &&
           (normals != nullptr) == m_normalsGiven;
}

// Reserves room for every array the run uses, so that Append can copy without allocating. A
// polygon larger than the planned size gets a chunk of its own size: after a chunk of 64, a
// polygon of 5 leads to 128 vertices, one of 1000 to 1000.
void XRenderPolygonRun::StartChunk(std::size_t vertices)
{
    const std::size_t next = m_chunks.empty()
                                 ? kFirstChunkVertices
                                 : std::min(kChunkVertices, 2 * m_chunks.back().points.capacity());
    const std::size_t capacity = std::max(next, vertices);
    Chunk chunk;
    chunk.points.reserve(capacity);
    if (m_normalsGiven)
        chunk.normals.reserve(capacity);
    if (m_hasTexCoords)
        chunk.texCoords.reserve(2 * capacity);
    // A polygon has at least three points, so this is the most counts a chunk can need: 21 for 64
    // vertices.
    chunk.counts.reserve(capacity / kMinCount);
    // Added only after all reserves have succeeded; a failed one leaves the list as it was.
    m_chunks.push_back(std::move(chunk));
}

std::size_t XRenderPolygonRun::GetVertexCapacity() const noexcept
{
    std::size_t capacity = 0;
    for (const Chunk& chunk : m_chunks)
        capacity += chunk.points.capacity();
    return capacity;
}

void XRenderPolygonRun::Append(int count, const CPoint3* points, const CPoint3* normals,
                               const double* texCoords)
{
    const auto n = static_cast<std::size_t>(count);
    try
    {
        // A polygon never spans two chunks, so the spare tail of the last one stays unused: with
        // 62 of 64 vertices filled, a quadrilateral opens a new chunk.
        if (m_chunks.empty() ||
            m_chunks.back().points.size() + n > m_chunks.back().points.capacity())
            StartChunk(n);
        // The count goes in before the points, while a failure can still become the memory
        // exception and no array has changed.
        m_chunks.back().counts.push_back(count);
    }
    catch (const std::bad_alloc&)
    {
        AfxThrowMemoryException();
    }
    // The chunk has room for the polygon's arrays: nothing below allocates.
    Chunk& chunk = m_chunks.back();
    chunk.points.insert(chunk.points.end(), points, points + n);
    if (m_normalsGiven)
        chunk.normals.insert(chunk.normals.end(), normals, normals + n);
    if (m_hasTexCoords)
        chunk.texCoords.insert(chunk.texCoords.end(), texCoords, texCoords + 2 * n);
    ++m_polygonCount;
    m_vertexCount += n;
    // A polygon of n points makes n - 2 triangles, a quadrilateral 2. The unsigned subtraction
    // relies on n being at least 3, which Accepts checks.
    m_triangleCount += n - 2;
}

template <typename Visit>
void XRenderPolygonRun::ForEachPolygon(Visit&& visit) const
{
    // One buffer serves all polygons and only grows: for counts 4, 10 and 5 it is resized twice.
    std::vector<CPoint3> computed;
    for (const Chunk& chunk : m_chunks)
    {
        // Index of the polygon's first vertex within this chunk, starting again at 0 for each
        // chunk. Texture coordinates start at twice this index.
        std::size_t at = 0;
        for (const int count : chunk.counts)
        {
            const CPoint3* points = chunk.points.data() + at;
            const CPoint3* normals = nullptr;
            if (m_normalsGiven)
            {
                normals = chunk.normals.data() + at;
            }
            else
            {
                if (computed.size() < static_cast<std::size_t>(count))
                    computed.resize(static_cast<std::size_t>(count));
                ComputeVertexNormals(points, computed.data(), count);
                normals = computed.data();
            }
            const double* texCoords = m_hasTexCoords ? chunk.texCoords.data() + 2 * at : nullptr;
            visit(count, points, normals, texCoords);
            at += static_cast<std::size_t>(count);
        }
    }
}

void XRenderPolygonRun::Execute(IRenderer* pRenderer)
{
    ForEachPolygon(
        [pRenderer](int count, const CPoint3* points, const CPoint3* normals,
                    const double* texCoords)
        { pRenderer->DrawPolygonWithNormals(count, points, normals, nullptr, texCoords); });
}

// The first answer decides for the run. A refusal there makes the remaining visits do nothing, and
// a run without polygons counts as absorbed.
bool XRenderPolygonRun::MergeInto(IRenderOptimizer* pOptimizer)
{
    bool first = true;
    bool absorbed = true;
    ForEachPolygon(
        [&](int count, const CPoint3* points, const CPoint3* normals, const double* texCoords)
        {
            if (!absorbed)
                return;
            const bool taken = pOptimizer->AddPolygon(count, points, nullptr, texCoords, normals);
            if (first)
                absorbed = taken;
            first = false;
        });
    return absorbed;
}

void XRenderPolygonRun::AddMergedSize(XMergedSize& size) const noexcept
{
    size.vertices += m_vertexCount;
    // A quadrilateral and a triangle together give 7 vertices and 3 triangles, so 9 indices.
    size.indices += 3 * m_triangleCount;
    size.normalVertices += m_vertexCount;
    if (m_hasTexCoords)
        size.texCoordVertices += m_vertexCount;
}

void XRenderPolygonRun::StoreRecords(CArchive& ar) const
{
    // Each polygon as the record of a polygon command: its block of points,
    // normals and texture coordinates, then its three flags.
    const std::size_t vertexBytes = 2 * kTripleBytes + (m_hasTexCoords ? kTexCoordBytes : 0);
    ForEachPolygon(
        [&](int count, const CPoint3* points, const CPoint3* normals, const double* texCoords)
        {
            const std::size_t n = static_cast<std::size_t>(count);
            // The block size is stored as an int. A vertex takes 48 bytes, or 64 with texture
            // coordinates, so a textured triangle has a block of 192.
            if (n * vertexBytes > INT_MAX)
                kst::render::ThrowMalformedRecord();
            ar.BeginNewObject(RUNTIME_CLASS(XRenderPolygon));
            ar << static_cast<int>(n * vertexBytes);
            ar.Write(points, static_cast<UINT>(n * kTripleBytes));
            ar.Write(normals, static_cast<UINT>(n * kTripleBytes));
            if (m_hasTexCoords)
                ar.Write(texCoords, static_cast<UINT>(n * kTexCoordBytes));
            ar << m_normalsGiven << false << m_hasTexCoords;
        });
}
