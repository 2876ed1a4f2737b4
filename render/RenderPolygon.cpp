/*
 * Keeps a recorded polygon in a single block of doubles and draws it, merges it or stores it from
 * there. The constructor and both loaders go through Allocate, which sets the count and the
 * pointers into the block, and then copy their data in. Normals are computed last, since they need
 * the points in place. The loaders read into temporary memory first, so an archive that fails
 * midway leaves the polygon's previous contents alone. The complex polygon differs only in the
 * draw call it makes.
 */
#include "render/RenderPolygon.h"

#include "foundation/Point3.h"
#include "framework/Archive.h"
#include "render/IRenderer.h"
#include "render/RenderOptimizer.h"
#include "render/RenderRecordIO.h"
#include "render/VertexNormals.h"

#include <climits>
#include <cstring>
#include <vector>

// The number is kCurrentSchema; raising it needs a matching branch in Serialize. The derived class
// below uses the same Serialize, so its number has to move together with this one.
IMPLEMENT_SERIAL(XRenderPolygon, IRenderCommand, VERSIONABLE_SCHEMA | 3)
IMPLEMENT_SERIAL(XRenderComplexPolygon, XRenderPolygon, VERSIONABLE_SCHEMA | 3)

namespace
{

constexpr std::size_t kTripleBytes = 3 * sizeof(double);
constexpr std::size_t kTexCoordBytes = 2 * sizeof(double);

std::size_t VertexBytes(bool hasColors, bool hasTexCoords) noexcept
{
    // The fixed part is a point and a normal, 24 bytes each. The normal's place is counted even
    // when no normals were given, as computed ones are kept there.
    return 2 * kTripleBytes + (hasColors ? kTripleBytes : 0) + (hasTexCoords ? kTexCoordBytes : 0);
}

} // namespace

XRenderPolygon::XRenderPolygon(int count, const CPoint3* points, const double* colors,
                               const double* texCoords, const CPoint3* normals)
    : m_normalsGiven(normals != nullptr)
{
    // A negative count is treated as an empty polygon.
    Allocate(count > 0 ? count : 0, colors != nullptr, texCoords != nullptr);
    // With no vertices the source pointers may be null, and memcpy must not be given a null
    // pointer even for zero bytes.
    if (m_count == 0)
        return;
    std::memcpy(m_block.get(), points, m_count * kTripleBytes);
    if (normals != nullptr)
        std::memcpy(static_cast<void*>(m_pNormals), normals, m_count * kTripleBytes);
    if (m_pColors != nullptr)
        std::memcpy(m_pColors, colors, m_count * kTripleBytes);
    if (m_pTexCoords != nullptr)
        std::memcpy(m_pTexCoords, texCoords, m_count * kTexCoordBytes);
    ComputeNormalsIfNotGiven();
}

void XRenderPolygon::Allocate(int count, bool hasColors, bool hasTexCoords)
{
    // The block holds whole arrays one after another, not one record per vertex. For 4 vertices
    // with colours and texture coordinates, the points start at byte 0, the normals at 96, the
    // colours at 192 and the texture coordinates at 288, and the size is 4 * 88 = 352. All parts
    // consist of doubles, so no padding is needed between them.
    const std::size_t size = static_cast<std::size_t>(count) * VertexBytes(hasColors, hasTexCoords);
    // At least one byte is allocated. The members change only after this line, so a failed
    // allocation leaves them as they were.
    m_block = std::make_unique_for_overwrite<BYTE[]>(size > 0 ? size : 1);
    m_count = count;
    BYTE* next = m_block.get() + count * kTripleBytes;
    m_pNormals = reinterpret_cast<CPoint3*>(next);
    next += count * kTripleBytes;
    m_pColors = nullptr;
    if (hasColors)
    {
        m_pColors = reinterpret_cast<double*>(next);
        next += count * kTripleBytes;
    }
    m_pTexCoords = hasTexCoords ? reinterpret_cast<double*>(next) : nullptr;
}

std::size_t XRenderPolygon::GetVertexSize() const noexcept
{
    return VertexBytes(m_pColors != nullptr, m_pTexCoords != nullptr);
}

const CPoint3* XRenderPolygon::GetPoints() const noexcept
{
    return reinterpret_cast<const CPoint3*>(m_block.get());
}

void XRenderPolygon::ComputeNormalsIfNotGiven() noexcept
{
    if (!m_normalsGiven)
        ComputeVertexNormals(GetPoints(), m_pNormals, m_count);
}

void XRenderPolygon::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        const std::size_t size = static_cast<std::size_t>(m_count) * GetVertexSize();
        // The length is stored as an int, so a larger block is refused before anything is written.
        if (size > INT_MAX)
            kst::render::ThrowMalformedRecord();
        ar << static_cast<int>(size);
        if (size > 0)
            ar.Write(m_block.get(), static_cast<UINT>(size));
        // The flags follow the block, and the loader needs them to turn the byte length back into
        // a vertex count.
        ar << m_normalsGiven << (m_pColors != nullptr) << (m_pTexCoords != nullptr);
        return;
    }
    // A negative version is read as the current layout; 0 and versions above the current one are
    // refused.
    const int schema = GetSchemaVersion(ar);
    if (schema == 1 || schema == 2)
        LoadOld(ar, schema);
    else if (schema == kCurrentSchema || schema < 0)
        LoadCurrent(ar);
    else
        AfxThrowArchiveException(CArchiveException::badSchema);
    ComputeNormalsIfNotGiven();
}

void XRenderPolygon::LoadCurrent(CArchive& ar)
{
    const std::int32_t size = kst::render::ReadBoundedInt32Count(ar, 1);
    // The bytes wait in a temporary block, because the vertex size is known only after the flags
    // behind them have been read.
    auto block = std::make_unique_for_overwrite<BYTE[]>(size > 0 ? size : 1);
    kst::render::ReadExactly(ar, block.get(), static_cast<std::size_t>(size));
    bool normalsGiven = false;
    bool hasColors = false;
    bool hasTexCoords = false;
    ar >> normalsGiven >> hasColors >> hasTexCoords;
    const std::size_t vertexBytes = VertexBytes(hasColors, hasTexCoords);
    // The length must be a whole number of vertices: without colours and texture coordinates, 96
    // bytes make 2 vertices, while 100 leave 4 bytes over and are malformed.
    if (static_cast<std::size_t>(size) % vertexBytes != 0)
        kst::render::ThrowMalformedRecord();
    Allocate(static_cast<int>(static_cast<std::size_t>(size) / vertexBytes), hasColors,
             hasTexCoords);
    std::memcpy(m_block.get(), block.get(), static_cast<std::size_t>(size));
    m_normalsGiven = normalsGiven;
}

void XRenderPolygon::LoadOld(CArchive& ar, int schema)
{
    const std::int32_t count = kst::render::ReadBoundedInt32Count(ar, kTripleBytes);
    const auto readTriples = [&ar, count](std::vector<double>& values)
    {
        // Asked before the resize, so that a count too large for the archive does not first claim
        // its memory. It is repeated for each block, as every block read leaves less behind it.
        kst::render::RequireElementsLeft(ar, static_cast<std::uint64_t>(count), kTripleBytes);
        values.resize(3 * static_cast<std::size_t>(count));
        kst::render::ReadExactly(ar, values.data(), count * kTripleBytes);
    };
    std::vector<double> points;
    readTriples(points);

    bool normalsGiven = false;
    std::vector<double> normals;
    // Schema 1 has no normals flag, so its normals are computed after loading.
    if (schema >= 2)
    {
        ar >> normalsGiven;
        if (normalsGiven)
            readTriples(normals);
    }
    // The colour and texture counts only say whether the block follows; each
    // block holds one entry per point.
    std::int32_t colorCount = 0;
    ar >> colorCount;
    std::vector<double> colors;
    if (colorCount > 0)
        readTriples(colors);
    std::int32_t texCount = 0;
    ar >> texCount;
    std::vector<double> texTriples;
    if (texCount > 0)
        readTriples(texTriples);

    // The layout depends on both optional blocks, so the memory can be set up only once the whole
    // record has been read.
    Allocate(count, colorCount > 0, texCount > 0);
    if (count == 0)
    {
        m_normalsGiven = normalsGiven;
        return;
    }
    std::memcpy(m_block.get(), points.data(), count * kTripleBytes);
    if (normalsGiven)
        std::memcpy(static_cast<void*>(m_pNormals), normals.data(), count * kTripleBytes);
    if (m_pColors != nullptr)
        std::memcpy(m_pColors, colors.data(), count * kTripleBytes);
    if (m_pTexCoords != nullptr)
    {
        // Older files keep three values per vertex; the third is not used.
        for (std::int32_t i = 0; i < count; ++i)
        {
            // Vertex 1, for example, takes values 3 and 4 of the old triples into places 2 and 3,
            // and value 5 is dropped.
            m_pTexCoords[2 * i] = texTriples[3 * i];
            m_pTexCoords[2 * i + 1] = texTriples[3 * i + 1];
        }
    }
    m_normalsGiven = normalsGiven;
}

void XRenderPolygon::Execute(IRenderer* pRenderer)
{
    pRenderer->DrawPolygonWithNormals(m_count, GetPoints(), m_pNormals, m_pColors, m_pTexCoords);
}

bool XRenderPolygon::MergeInto(IRenderOptimizer* pOptimizer)
{
    return pOptimizer->AddPolygon(m_count, GetPoints(), m_pColors, m_pTexCoords, m_pNormals);
}

void XRenderPolygon::AddMergedSize(XMergedSize& size) const noexcept
{
    // Coloured polygons stay in the list; fewer than three points add
    // nothing.
    if (m_pColors != nullptr || m_count < 3)
        return;
    // The test above also keeps count - 2 from wrapping in unsigned arithmetic. A polygon of n
    // points counts as n - 2 triangles, so 5 points add 5 vertices and 9 indices.
    const auto count = static_cast<std::size_t>(m_count);
    size.vertices += count;
    size.indices += 3 * (count - 2);
    size.normalVertices += count;
    if (m_pTexCoords != nullptr)
        size.texCoordVertices += count;
}

void XRenderComplexPolygon::Execute(IRenderer* pRenderer)
{
    // No normals are passed here, though the block holds them.
    pRenderer->DrawComplexPolygon(GetCount(), GetPoints(), GetColors(), GetTexCoords());
}
