/*
 * Holds a polyline in one byte block and draws, merges and archives it from there. Allocate sizes
 * the block and points the colour and flag pointers into it; the constructor and both loaders call
 * it before they copy data in. As the layout in memory is also the stored one, Serialize writes
 * the block in one piece, with its length worked out again from the count and the pointers that
 * are set. The loaders read into temporary buffers first, so points, colours and flags are
 * replaced only once the whole record has been read.
 */
#include "render/RenderPolyline.h"

#include "foundation/Point3.h"
#include "framework/Archive.h"
#include "render/IRenderer.h"
#include "render/RenderOptimizer.h"
#include "render/RenderRecordIO.h"

#include <climits>
#include <cstring>

IMPLEMENT_SERIAL(XRenderPolyline, IRenderCommand, VERSIONABLE_SCHEMA | 2)

namespace
{

constexpr std::size_t kPointBytes = 3 * sizeof(double);
constexpr std::size_t kColorBytes = 3 * sizeof(double);

// Bytes per point over all parts: 24 for a bare point, 48 with colours, 49 with colours and flags.
// Allocate steps its pointers by the same sizes, so the two must change together.
std::size_t VertexBytes(bool hasColors, bool hasVisible) noexcept
{
    return kPointBytes + (hasColors ? kColorBytes : 0) + (hasVisible ? 1 : 0);
}

} // namespace

XRenderPolyline::XRenderPolyline(int count, const CPoint3* points, const double* colors,
                                 bool closed, const BYTE* visible)
    : m_closed(closed)
{
    // A negative count becomes an empty polyline, and the source arrays are then not read.
    Allocate(count > 0 ? count : 0, colors != nullptr, visible != nullptr);
    if (m_count == 0)
        return;
    std::memcpy(m_block.get(), points, m_count * kPointBytes);
    if (m_pColors != nullptr)
        std::memcpy(m_pColors, colors, m_count * kColorBytes);
    if (m_pVisible != nullptr)
        std::memcpy(m_pVisible, visible, static_cast<std::size_t>(m_count));
}

void XRenderPolyline::Allocate(int count, bool hasColors, bool hasVisible)
{
    const std::size_t size = static_cast<std::size_t>(count) * VertexBytes(hasColors, hasVisible);
    // Left uninitialised because each caller fills it, and at least one byte long even for no
    // points. The members change only after this allocation has succeeded.
    m_block = std::make_unique_for_overwrite<BYTE[]>(size > 0 ? size : 1);
    m_count = count;
    // Colours come before the one-byte flags, so their offset is a multiple of 24 and the doubles
    // stay aligned. For 5 points with both parts, colours start at byte 120, flags at 240, and the
    // block ends at 245.
    BYTE* next = m_block.get() + count * kPointBytes;
    m_pColors = nullptr;
    if (hasColors)
    {
        m_pColors = reinterpret_cast<double*>(next);
        next += count * kColorBytes;
    }
    m_pVisible = hasVisible ? next : nullptr;
}

std::size_t XRenderPolyline::BlockSize() const noexcept
{
    return static_cast<std::size_t>(m_count) *
           VertexBytes(m_pColors != nullptr, m_pVisible != nullptr);
}

const CPoint3* XRenderPolyline::GetPoints() const noexcept
{
    return reinterpret_cast<const CPoint3*>(m_block.get());
}

void XRenderPolyline::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        const std::size_t size = BlockSize();
        if (size > INT_MAX)
            kst::render::ThrowMalformedRecord();
        ar << static_cast<int>(size);
        if (size > 0)
            ar.Write(m_block.get(), static_cast<UINT>(size));
        // The flags follow the block, so a loader knows only the byte size while reading it and
        // splits it into parts afterwards.
        ar << (m_pColors != nullptr) << (m_pVisible != nullptr);
        return;
    }
    const int schema = GetSchemaVersion(ar);
    // A negative version is read in the current form; any other unknown version is refused before
    // data is read.
    if (schema == 1)
        LoadSchema1(ar);
    else if (schema == kCurrentSchema || schema < 0)
        LoadCurrent(ar);
    else
        AfxThrowArchiveException(CArchiveException::badSchema);
    // Neither stored form holds this flag, so a value the object had before loading must not
    // remain.
    m_closed = false;
}

void XRenderPolyline::LoadCurrent(CArchive& ar)
{
    // The stored number is a size in bytes, hence the element size of 1.
    const std::int32_t size = kst::render::ReadBoundedInt32Count(ar, 1);
    auto block = std::make_unique_for_overwrite<BYTE[]>(size > 0 ? size : 1);
    kst::render::ReadExactly(ar, block.get(), static_cast<std::size_t>(size));
    bool hasColors = false;
    bool hasVisible = false;
    ar >> hasColors >> hasVisible;
    // The point count follows from the size and the two flags: 98 bytes with both parts are 2
    // points of 49, while 100 bytes leave a remainder and are refused.
    const std::size_t vertexBytes = VertexBytes(hasColors, hasVisible);
    if (static_cast<std::size_t>(size) % vertexBytes != 0)
        kst::render::ThrowMalformedRecord();
    // The division is exact, so the new block has the size that was read and the copy fills it
    // completely.
    Allocate(static_cast<int>(static_cast<std::size_t>(size) / vertexBytes), hasColors, hasVisible);
    std::memcpy(m_block.get(), block.get(), static_cast<std::size_t>(size));
}

void XRenderPolyline::LoadSchema1(CArchive& ar)
{
    const std::int32_t count = kst::render::ReadBoundedInt32Count(ar, kPointBytes);
    // The extra byte keeps the allocation from being empty when there are no points.
    auto points = std::make_unique_for_overwrite<BYTE[]>(count * kPointBytes + 1);
    kst::render::ReadExactly(ar, points.get(), count * kPointBytes);

    // The colour and flag counts only say whether the block follows; each block
    // holds one entry per point.
    std::int32_t colorCount = 0;
    ar >> colorCount;
    std::unique_ptr<BYTE[]> colors;
    if (colorCount > 0)
    {
        // Checked before the allocation, and with the point count, since that is how many entries
        // are read.
        kst::render::RequireElementsLeft(ar, static_cast<std::uint64_t>(count), kColorBytes);
        colors = std::make_unique_for_overwrite<BYTE[]>(count * kColorBytes + 1);
        kst::render::ReadExactly(ar, colors.get(), count * kColorBytes);
    }
    std::int32_t flagCount = 0;
    ar >> flagCount;
    std::unique_ptr<BYTE[]> flags;
    if (flagCount > 0)
    {
        kst::render::RequireElementsLeft(ar, static_cast<std::uint64_t>(count), 1);
        flags = std::make_unique_for_overwrite<BYTE[]>(static_cast<std::size_t>(count) + 1);
        kst::render::ReadExactly(ar, flags.get(), static_cast<std::size_t>(count));
    }

    // The single block can be laid out only now, when it is known which optional parts exist.
    Allocate(count, colors != nullptr, flags != nullptr);
    std::memcpy(m_block.get(), points.get(), count * kPointBytes);
    if (colors)
        std::memcpy(m_pColors, colors.get(), count * kColorBytes);
    if (flags)
        std::memcpy(m_pVisible, flags.get(), static_cast<std::size_t>(count));
}

void XRenderPolyline::Execute(IRenderer* pRenderer)
{
    pRenderer->DrawPolyline(m_count, GetPoints(), m_pColors, m_closed, m_pVisible);
}

bool XRenderPolyline::MergeInto(IRenderOptimizer* pOptimizer)
{
    return pOptimizer->AddPolyline(m_count, GetPoints(), m_pColors, m_closed, m_pVisible);
}

void XRenderPolyline::AddMergedSize(XMergedSize& size) const noexcept
{
    // Coloured polylines stay in the list; hidden segments make this an
    // upper bound.
    if (m_pColors != nullptr || m_count <= 0)
        return;
    // Each segment brings its own two end points, with no sharing between neighbours. Five points
    // make 4 segments when open, so 8 vertices and 8 indices, and 5 segments when closed, so 10 of
    // each.
    const std::size_t segments = static_cast<std::size_t>(m_count - 1) + (m_closed ? 1 : 0);
    size.vertices += 2 * segments;
    size.indices += 2 * segments;
}
