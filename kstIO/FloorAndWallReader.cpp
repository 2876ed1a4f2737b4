/*
 * Replays a stream of two-letter drawing records into a recorder and hands back up to three cache
 * objects: solid, transparent and flat. Read calls ReadRecord until the ZZ record. A section
 * record closes the running list and starts the next, and the drawing records after it go into
 * that list. Colour, alpha flag and vertex array carry over from record to record, so an LM record
 * must come before the PL and PQ records that index into it. The caller's objects are assigned
 * only after the whole stream has been read.
 */
#include "kstIO/FloorAndWallReader.h"

#include "framework/Archive.h"
#include "kstIO/PlanViewRecordSource.h"
#include "render/CacheObjectRecorder.h"
#include "render/IRenderer.h"
#include "render/RenderMaterial.h"
#include "render/RenderMaterialArchive.h"
#include "render/RenderRecordIO.h"

#include <cstddef>

namespace
{

// The array of three holds two letters and the terminator, so a literal of another length does not
// compile. Being constexpr, the result can serve as a case label.
[[nodiscard]] constexpr WORD Opcode(const char (&code)[3]) noexcept
{
    return PlanViewOpcode(code[0], code[1]);
}

// From this version on the flags of "AT" and "CI" are one byte, not four.
constexpr int kFirstByteFlagVersion = 6;
// Vertex records: doubles below version 2, floats from it on; from version 32
// the count counts floats rather than vertices.
constexpr int kFirstFloatVertexVersion = 2;
constexpr int kFirstFloatCountVersion = 32;

constexpr float kOffscreenSegmentGrey = 0.2f;

// A signed count whose elements must still be in the archive; a negative one
// is a damaged record.
[[nodiscard]] std::int32_t ReadCount(CArchive& ar, std::size_t elementSize)
{
    std::int32_t count = 0;
    ar >> count;
    if (count < 0)
        CPlanViewRecordSource::ThrowCorrupt();
    // This runs before callers size their vectors, so a damaged count is caught before it can ask
    // for a huge allocation. The sign is tested first because a negative count would turn into a
    // huge unsigned one.
    kst::render::RequireElementsLeft(ar, static_cast<std::uint64_t>(count), elementSize);
    return count;
}

// Three doubles x, y, z.
[[nodiscard]] CPoint3 ReadPoint3(CPlanViewRecordSource& source)
{
    const double x = source.ReadDouble();
    const double y = source.ReadDouble();
    const double z = source.ReadDouble();
    return {x, y, z};
}

} // namespace

CFloorAndWallReader::CFloorAndWallReader(int nFormatVersion, IRenderer* pRenderer) noexcept
    : m_nVersion(nFormatVersion), m_pRenderer(pRenderer)
{
}

void CFloorAndWallReader::Read(CArchive& ar, RCXCacheObject& solid, RCXCacheObject& transparent,
                               RCXCacheObject& flat)
{
    CPlanViewRecordSource source(ar);
    // The recorder and the vertex array live for this read only, whatever
    // ends it.
    XCacheObjectRecorder recorder;
    m_pRecorder = &recorder;
    // Declared after the recorder, so it is destroyed first, also when a record throws, and
    // m_pRecorder never outlives its target. Assigning a new vector releases the memory, which
    // clear() would keep.
    struct ResetOnExit
    {
        CFloorAndWallReader& reader;
        ~ResetOnExit()
        {
            reader.m_pRecorder = nullptr;
            reader.m_vertices = std::vector<float>();
            reader.m_bHasVertices = false;
        }
    } reset{*this};

    source.SkipLeader();
    while (ReadRecord(source, ar, source.ReadOpcode()))
    {
    }

    // Indexed by the section constants, so the order must match theirs and not that of the
    // parameters.
    RCXCacheObject* outputs[sectionCount] = {&transparent, &solid, &flat};
    for (int i = 0; i < sectionCount; ++i)
    {
        // A section that never occurred leaves the caller's object as it was.
        if (m_bListRead[i])
            *outputs[i] = m_lists[i];
    }
}

bool CFloorAndWallReader::ReadRecord(CPlanViewRecordSource& source, CArchive& ar, WORD opcode)
{
    switch (opcode)
    {
    case Opcode("XP"):
        CloseList();
        StartList(transparentSection);
        break;
    case Opcode("SO"):
        CloseList();
        StartList(solidSection);
        break;
    case Opcode("IN"):
        CloseList();
        StartList(flatSection);
        break;
    case Opcode("ZZ"):
        // The last section has no following section record to close it, so its list is stored
        // here.
        CloseList();
        return false;
    case Opcode("AT"):
        // Kept in m_bAlpha as well as passed on, because EndSegmentColor needs it to turn alpha
        // back on.
        m_bAlpha = ReadFlag(ar);
        m_pRecorder->EnableAlpha(m_bAlpha);
        break;
    case Opcode("CO"):
        for (float& channel : m_color)
            ar >> channel;
        m_pRecorder->SetColor(m_color[0], m_color[1], m_color[2], m_color[3]);
        break;
    case Opcode("CY"):
    {
        const CPoint3 p0 = ReadPoint3(source);
        const CPoint3 p1 = ReadPoint3(source);
        const double radius = source.ReadDouble();
        const int slices = source.ReadInt();
        const int stacks = source.ReadInt();
        m_pRecorder->DrawCylinder(p0, p1, radius, slices, stacks);
        break;
    }
    case Opcode("CI"):
    {
        const CPoint3 p0 = ReadPoint3(source);
        const CPoint3 p1 = ReadPoint3(source);
        const double radius = source.ReadDouble();
        const int slices = source.ReadInt();
        const bool filled = ReadFlag(ar);
        m_pRecorder->DrawCircle(p0, p1, radius, slices, filled);
        break;
    }
    case Opcode("SS"):
        // The colour is set before the segments begin and put back after ES ends them, the same
        // order as in DrawSegments.
        BeginSegmentColor();
        m_pRecorder->BeginSegments();
        break;
    case Opcode("SG"):
    {
        CPoint3 points[2];
        points[0] = ReadPoint3(source);
        points[1] = ReadPoint3(source);
        m_pRecorder->DrawSegment(points, true);
        break;
    }
    case Opcode("ES"):
        m_pRecorder->EndSegments();
        EndSegmentColor();
        break;
    case Opcode("SQ"):
        m_pRecorder->BeginQuads();
        break;
    case Opcode("EQ"):
        m_pRecorder->EndQuads();
        break;
    case Opcode("QU"):
    {
        CPoint3 points[4];
        for (CPoint3& point : points)
            point = ReadPoint3(source);
        m_pRecorder->DrawQuadColored(points, nullptr);
        break;
    }
    case Opcode("QR"):
    {
        CPoint3 points[4];
        // Three channels for each corner, stored ahead of that corner's point: the second channel
        // of corner 2 lands in colors[7].
        double colors[4 * 3] = {};
        for (int corner = 0; corner < 4; ++corner)
        {
            for (int channel = 0; channel < 3; ++channel)
                colors[corner * 3 + channel] = source.ReadDouble();
            points[corner] = ReadPoint3(source);
        }
        m_pRecorder->DrawQuadColored(points, colors);
        break;
    }
    case Opcode("LM"):
        ReadVertices(ar);
        break;
    case Opcode("PL"):
    {
        // Counts indices, not segments: 6 gives three segments, while 5 leaves one without a
        // partner and is rejected.
        const std::int32_t count = ReadCount(ar, sizeof(std::int32_t));
        // Segments join pairs of vertices.
        if (count % 2 != 0)
            CPlanViewRecordSource::ThrowCorrupt();
        DrawSegments(ReadIndices(ar, count));
        break;
    }
    case Opcode("PQ"):
    {
        const std::int32_t count = ReadCount(ar, sizeof(std::int32_t));
        if (count % 4 != 0)
            CPlanViewRecordSource::ThrowCorrupt();
        DrawQuads(ReadIndices(ar, count));
        break;
    }
    case Opcode("MA"):
    {
        CRenderMaterial material;
        ReadRenderMaterial(ar, material);
        // The recorder keeps a copy.
        m_pRecorder->SetMaterial(&material);
        break;
    }
    default:
        // An opcode this reader does not know carries nothing it could skip.
        break;
    }
    return true;
}

// Stores what was recorded since the last StartList. When a section occurs twice, the later list
// replaces the earlier one.
void CFloorAndWallReader::CloseList()
{
    if (m_nList == noList)
        return;
    m_lists[m_nList] = m_pRecorder->GetCacheObject();
    m_bListRead[m_nList] = true;
}

// CloseList must run first, since the recorder may get a new object here and the running list
// would not be stored.
void CFloorAndWallReader::StartList(int nList)
{
    // The renderer gives the recorder a new cache object of its own; without
    // one the recorder goes on with the fresh object GetCacheObject left.
    if (m_pRenderer != nullptr)
        m_pRenderer->BeginCacheObject(*m_pRecorder);
    m_nList = nList;
}

bool CFloorAndWallReader::ReadFlag(CArchive& ar) const
{
    // The width must match the version, or each later record would be read from the wrong
    // position.
    if (m_nVersion >= kFirstByteFlagVersion)
    {
        BYTE value = 0;
        ar >> value;
        return value != 0;
    }
    std::int32_t value = 0;
    ar >> value;
    return value != 0;
}

void CFloorAndWallReader::ReadVertices(CArchive& ar)
{
    if (m_nVersion < kFirstFloatVertexVersion)
    {
        const std::int32_t count = ReadCount(ar, 3 * sizeof(double));
        m_vertices.resize(static_cast<std::size_t>(count) * 3);
        for (float& value : m_vertices)
        {
            double stored = 0.0;
            ar >> stored;
            value = static_cast<float>(stored);
        }
    }
    else
    {
        // A count of 12 means 12 vertices, or 36 floats, in version 31, but 12 floats, or 4
        // vertices, in version 32.
        const std::size_t floatsPerCount = m_nVersion < kFirstFloatCountVersion ? 3 : 1;
        const std::int32_t count = ReadCount(ar, floatsPerCount * sizeof(float));
        // Refilled in place while the size stays.
        m_vertices.resize(static_cast<std::size_t>(count) * floatsPerCount);
        kst::render::ReadExactly(ar, m_vertices.data(), m_vertices.size() * sizeof(float));
    }
    m_bHasVertices = true;
}

std::vector<std::int32_t> CFloorAndWallReader::ReadIndices(CArchive& ar, std::int32_t count) const
{
    // Indices need vertices to point at.
    if (!m_bHasVertices)
        CPlanViewRecordSource::ThrowCorrupt();
    std::vector<std::int32_t> indices(static_cast<std::size_t>(count));
    // Rounds down, so with 10 floats only indices 0 to 2 pass and the odd float is out of reach.
    const std::uint64_t vertexCount = m_vertices.size() / 3;
    for (std::int32_t& index : indices)
    {
        ar >> index;
        if (index < 0 || static_cast<std::uint64_t>(index) >= vertexCount)
            CPlanViewRecordSource::ThrowCorrupt();
    }
    return indices;
}

// Does no range check of its own: the index must come from ReadIndices and the vertices must not
// have changed since.
CPoint3 CFloorAndWallReader::Vertex(std::int32_t index) const noexcept
{
    const float* v = &m_vertices[static_cast<std::size_t>(index) * 3];
    return {v[0], v[1], v[2]};
}

void CFloorAndWallReader::DrawSegments(const std::vector<std::int32_t>& indices)
{
    BeginSegmentColor();
    m_pRecorder->BeginSegments();
    // Adding to i instead of subtracting from the unsigned size keeps an empty list from wrapping
    // round; it draws no segments.
    for (std::size_t i = 0; i + 1 < indices.size(); i += 2)
    {
        const CPoint3 points[2] = {Vertex(indices[i]), Vertex(indices[i + 1])};
        m_pRecorder->DrawSegment(points, true);
    }
    m_pRecorder->EndSegments();
    EndSegmentColor();
}

// Each four indices are the corners of one quad, in stored order, so 8 indices give two quads. No
// corner colours are passed.
void CFloorAndWallReader::DrawQuads(const std::vector<std::int32_t>& indices)
{
    m_pRecorder->BeginQuads();
    for (std::size_t i = 0; i + 3 < indices.size(); i += 4)
    {
        const CPoint3 points[4] = {Vertex(indices[i]), Vertex(indices[i + 1]),
                                   Vertex(indices[i + 2]), Vertex(indices[i + 3])};
        m_pRecorder->DrawQuadColored(points, nullptr);
    }
    m_pRecorder->EndQuads();
}

bool CFloorAndWallReader::IsTargetOffscreen()
{
    // In front of the first section the scratch object has no renderer to
    // ask; those records are dropped, so they count as drawn on screen.
    if (m_nList == noList || m_pRenderer == nullptr)
        return false;
    return m_pRecorder->IsOffscreen();
}

// Offscreen, segments are drawn in opaque dark grey instead of the recorded colour. m_color and
// m_bAlpha stay untouched, as EndSegmentColor restores from them.
void CFloorAndWallReader::BeginSegmentColor()
{
    if (!IsTargetOffscreen())
        return;
    m_pRecorder->SetColor(kOffscreenSegmentGrey, kOffscreenSegmentGrey, kOffscreenSegmentGrey,
                          1.0f);
    if (m_bAlpha)
        m_pRecorder->EnableAlpha(false);
}

void CFloorAndWallReader::EndSegmentColor()
{
    // The same test as in BeginSegmentColor, so an on-screen target, whose colour was not changed,
    // gets no extra calls.
    if (!IsTargetOffscreen())
        return;
    m_pRecorder->SetColor(m_color[0], m_color[1], m_color[2], m_color[3]);
    // Alpha comes back on only if the records had it on; otherwise it was not switched off.
    if (m_bAlpha)
        m_pRecorder->EnableAlpha(true);
}
