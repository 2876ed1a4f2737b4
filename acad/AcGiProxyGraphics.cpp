#include "acad/AcGiProxyGraphics.h"

#include "acad/AcGiClipBoundary.h"
#include "acad/AcGiGeometry.h"
#include "acad/AcGiTextStyle.h"
#include "acad/AcGiTraits.h"
#include "acad/AcGiWorldDraw.h"
#include "acad/DwgPackedColor.h"
#include "acad/DxfText.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace
{
// The chunk types.
enum Chunk : std::uint32_t
{
    kExtents = 1,
    kCircle = 2,
    kCircle3Points = 3,
    kCircularArc = 4,
    kCircularArc3Points = 5,
    kPolyline = 6,
    kPolygon = 7,
    kMesh = 8,
    kShell = 9,
    kText = 10,
    kText2 = 11,
    kXline = 12,
    kRay = 13,
    kColor = 14,
    kLayer = 16,
    kLinetype = 18,
    kMarker = 19,
    kFill = 20,
    kTrueColor = 22,
    kLineWeight = 23,
    kLinetypeScale = 24,
    kThickness = 25,
    kPlotStyle = 26,
    kPushClip = 27,
    kPopClip = 28,
    kPushModelTransform = 29,
    kPushModelTransform2 = 30,
    kPopModelTransform = 31,
    kPolylineWithNormal = 32,
    kUnicodeText = 36,
    kUnicodeText2 = 38,
};

constexpr std::size_t kChunkHead = 8;
// A shell's or mesh's vertices and a shell's face list are bounded by the
// chunk; these bound what one chunk may ask the geometry to take.
constexpr std::uint32_t kMaxVertices = 1u << 22;

bool IsFinite(double v) noexcept
{
    return std::isfinite(v);
}
bool IsFinite(const AcGePoint3d& p) noexcept
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}
bool IsFinite(const AcGeVector3d& v) noexcept
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool AllFinite(const std::vector<AcGePoint3d>& points) noexcept
{
    for (const AcGePoint3d& p : points)
        if (!IsFinite(p))
            return false;
    return true;
}

// Little-endian values of one chunk's data; every read checks what is left.
class ChunkReader
{
public:
    explicit ChunkReader(std::string_view bytes) noexcept : m_bytes(bytes) {}

    [[nodiscard]] std::size_t left() const noexcept { return m_bytes.size() - m_at; }

    bool u32(std::uint32_t& value) noexcept { return raw(&value, sizeof value); }
    bool i32(std::int32_t& value) noexcept { return raw(&value, sizeof value); }
    bool real(double& value) noexcept { return raw(&value, sizeof value); }
    bool point(AcGePoint3d& p) noexcept { return real(p.x) && real(p.y) && real(p.z); }
    bool vector(AcGeVector3d& v) noexcept { return real(v.x) && real(v.y) && real(v.z); }
    // Row by row, the translation in the fourth column.
    bool matrix(AcGeMatrix3d& m) noexcept
    {
        for (auto& row : m.entry)
            for (double& e : row)
                if (!real(e))
                    return false;
        return true;
    }
    bool points(std::uint32_t count, std::vector<AcGePoint3d>& out)
    {
        if (count > left() / 24 || count > kMaxVertices)
            return false;
        out.resize(count);
        for (AcGePoint3d& p : out)
            if (!point(p))
                return false;
        return true;
    }
    // A zero-terminated text padded to four bytes.
    bool text(std::string& value)
    {
        const std::size_t end = m_bytes.find('\0', m_at);
        if (end == std::string_view::npos)
            return false;
        value.assign(m_bytes.substr(m_at, end - m_at));
        return padTo(end + 1);
    }
    // Pairs of bytes ending in two zero bytes, padded to four bytes.
    bool wideText(std::wstring& value)
    {
        value.clear();
        for (std::size_t at = m_at; at + 2 <= m_bytes.size(); at += 2)
        {
            const auto lo = static_cast<unsigned char>(m_bytes[at]);
            const auto hi = static_cast<unsigned char>(m_bytes[at + 1]);
            if (lo == 0 && hi == 0)
                return padTo(at + 2);
            value.push_back(static_cast<wchar_t>(lo | hi << 8));
        }
        return false;
    }

private:
    bool raw(void* value, std::size_t size) noexcept
    {
        if (left() < size)
            return false;
        std::memcpy(value, m_bytes.data() + m_at, size);
        m_at += size;
        return true;
    }
    bool padTo(std::size_t end) noexcept
    {
        m_at = std::min(m_bytes.size(), (end + 3) / 4 * 4);
        return true;
    }

    std::string_view m_bytes;
    std::size_t m_at = 0;
};

// Replays chunks through a geometry; gives the traits back and pops what it
// pushed when it ends.
class Replay
{
public:
    Replay(AcGiWorldGeometry& geometry, AcGiSubEntityTraits& traits, unsigned codePage)
        : m_geometry(geometry), m_traits(traits), m_codePage(codePage), m_color(traits.trueColor()),
          m_fill(traits.fillType()), m_lineWeight(traits.lineWeight()),
          m_linetypeScale(traits.lineTypeScale()), m_thickness(traits.thickness())
    {
    }
    ~Replay()
    {
        for (; m_transforms > 0; --m_transforms)
            m_geometry.popModelTransform();
        for (; !m_clips.empty(); m_clips.pop_back())
            m_geometry.popClipBoundary();
        if (m_traitsChanged)
        {
            m_traits.setTrueColor(m_color);
            m_traits.setFillType(m_fill);
            m_traits.setLineWeight(m_lineWeight);
            m_traits.setLineTypeScale(m_linetypeScale);
            m_traits.setThickness(m_thickness);
        }
    }
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;

    // False when the chunk's data is shorter than its type needs.
    bool chunk(std::uint32_t type, std::string_view data);

private:
    bool circle(ChunkReader& r);
    bool arc(ChunkReader& r);
    bool threePoints(ChunkReader& r, bool isArc);
    bool polyline(ChunkReader& r, std::uint32_t type);
    bool mesh(ChunkReader& r);
    bool shell(ChunkReader& r);
    bool text(ChunkReader& r, std::uint32_t type);
    bool line(ChunkReader& r, bool isRay);
    bool pushClip(ChunkReader& r);
    bool pushTransform(ChunkReader& r);
    void trueColor(std::uint32_t value);
    [[nodiscard]] std::wstring decoded(std::string bytes) const
    {
        DecodeDxfText(bytes, m_codePage);
        return Utf8ToWide(bytes);
    }

    AcGiWorldGeometry& m_geometry;
    AcGiSubEntityTraits& m_traits;
    unsigned m_codePage;
    // The traits as they were, given back at the end.
    AcCmColor m_color;
    AcGiFillType m_fill;
    int m_lineWeight;
    double m_linetypeScale;
    double m_thickness;
    bool m_traitsChanged = false;
    int m_transforms = 0;
    // The pushed boundaries stay where they are until they are popped.
    std::deque<AcGiClipBoundary> m_clips;
};

bool Replay::chunk(std::uint32_t type, std::string_view data)
{
    ChunkReader r(data);
    std::uint32_t value = 0;
    std::int32_t signedValue = 0;
    double real = 0;
    switch (type)
    {
    case kCircle:
        return circle(r);
    case kCircle3Points:
        return threePoints(r, false);
    case kCircularArc:
        return arc(r);
    case kCircularArc3Points:
        return threePoints(r, true);
    case kPolyline:
    case kPolygon:
    case kPolylineWithNormal:
        return polyline(r, type);
    case kMesh:
        return mesh(r);
    case kShell:
        return shell(r);
    case kText:
    case kText2:
    case kUnicodeText:
    case kUnicodeText2:
        return text(r, type);
    case kXline:
    case kRay:
        return line(r, type == kRay);
    case kColor:
        if (!r.u32(value))
            return false;
        if (value <= 256)
        {
            m_traits.setColor(static_cast<std::uint16_t>(value));
            m_traitsChanged = true;
        }
        return true;
    case kTrueColor:
        if (!r.u32(value))
            return false;
        trueColor(value);
        return true;
    case kFill:
        if (!r.u32(value))
            return false;
        m_traits.setFillType(value != 0 ? kAcGiFillAlways : kAcGiFillNever);
        m_traitsChanged = true;
        return true;
    case kLineWeight:
        if (!r.i32(signedValue))
            return false;
        m_traits.setLineWeight(signedValue);
        m_traitsChanged = true;
        return true;
    case kLinetypeScale:
    case kThickness:
        if (!r.real(real))
            return false;
        if (IsFinite(real))
        {
            if (type == kThickness)
                m_traits.setThickness(real);
            else
                m_traits.setLineTypeScale(real);
            m_traitsChanged = true;
        }
        return true;
    case kPushClip:
        return pushClip(r);
    case kPopClip:
        if (!m_clips.empty())
        {
            m_geometry.popClipBoundary();
            m_clips.pop_back();
        }
        return true;
    case kPushModelTransform:
    case kPushModelTransform2:
        return pushTransform(r);
    case kPopModelTransform:
        if (m_transforms > 0)
        {
            m_geometry.popModelTransform();
            --m_transforms;
        }
        return true;
    default:
        // Extents, layers and linetypes by index, markers, plot styles,
        // materials, mappers and the lightweight polyline's DWG data.
        return true;
    }
}

bool Replay::circle(ChunkReader& r)
{
    AcGePoint3d center;
    double radius = 0;
    AcGeVector3d normal;
    if (!r.point(center) || !r.real(radius) || !r.vector(normal))
        return false;
    if (IsFinite(center) && IsFinite(radius) && IsFinite(normal) && !normal.isZeroLength())
        m_geometry.circle(center, radius, normal);
    return true;
}

bool Replay::arc(ChunkReader& r)
{
    AcGePoint3d center;
    double radius = 0, sweep = 0;
    AcGeVector3d normal, start;
    std::uint32_t arcType = 0;
    if (!r.point(center) || !r.real(radius) || !r.vector(normal) || !r.vector(start) ||
        !r.real(sweep) || !r.u32(arcType))
        return false;
    if (IsFinite(center) && IsFinite(radius) && IsFinite(normal) && IsFinite(start) &&
        IsFinite(sweep) && !normal.isZeroLength() && !start.isZeroLength())
        m_geometry.circularArc(center, radius, normal, start, sweep,
                               arcType <= kAcGiArcChord ? static_cast<AcGiArcType>(arcType)
                                                        : kAcGiArcSimple);
    return true;
}

bool Replay::threePoints(ChunkReader& r, bool isArc)
{
    AcGePoint3d a, b, c;
    std::uint32_t arcType = 0;
    if (!r.point(a) || !r.point(b) || !r.point(c) || (isArc && !r.u32(arcType)))
        return false;
    if (!IsFinite(a) || !IsFinite(b) || !IsFinite(c))
        return true;
    if (isArc)
        m_geometry.circularArc(
            a, b, c, arcType <= kAcGiArcChord ? static_cast<AcGiArcType>(arcType) : kAcGiArcSimple);
    else
        m_geometry.circle(a, b, c);
    return true;
}

bool Replay::polyline(ChunkReader& r, std::uint32_t type)
{
    std::uint32_t count = 0;
    std::vector<AcGePoint3d> points;
    AcGeVector3d normal;
    if (!r.u32(count) || !r.points(count, points) ||
        (type == kPolylineWithNormal && !r.vector(normal)))
        return false;
    if (points.empty() || !AllFinite(points))
        return true;
    if (type == kPolygon)
        m_geometry.polygon(count, points.data());
    else if (type == kPolylineWithNormal && IsFinite(normal) && !normal.isZeroLength())
        m_geometry.polyline(count, points.data(), &normal);
    else
        m_geometry.polyline(count, points.data());
    return true;
}

// The edge, face and vertex data behind the vertices are passed over.
bool Replay::mesh(ChunkReader& r)
{
    std::uint32_t rows = 0, columns = 0;
    std::vector<AcGePoint3d> vertices;
    if (!r.u32(rows) || !r.u32(columns) ||
        std::uint64_t{rows} * columns > std::uint64_t{kMaxVertices} ||
        !r.points(rows * columns, vertices))
        return false;
    if (rows >= 2 && columns >= 2 && AllFinite(vertices))
        m_geometry.mesh(rows, columns, vertices.data());
    return true;
}

// The face list is the drawing interfaces': per loop a count and as many
// vertex indices, a negative count for a hole.
bool Replay::shell(ChunkReader& r)
{
    std::uint32_t count = 0, entries = 0;
    std::vector<AcGePoint3d> vertices;
    if (!r.u32(count) || !r.points(count, vertices) || !r.u32(entries) || entries > r.left() / 4)
        return false;
    std::vector<std::int32_t> faces(entries);
    for (std::int32_t& entry : faces)
        if (!r.i32(entry))
            return false;
    for (std::size_t i = 0; i < faces.size();)
    {
        const std::int64_t loop = faces[i] < 0 ? -std::int64_t{faces[i]} : faces[i];
        if (loop == 0 || loop > static_cast<std::int64_t>(faces.size() - i - 1))
            return true;
        for (std::int64_t k = 1; k <= loop; ++k)
            if (faces[i + k] < 0 || static_cast<std::uint32_t>(faces[i + k]) >= count)
                return true;
        i += static_cast<std::size_t>(loop) + 1;
    }
    if (!faces.empty() && AllFinite(vertices))
        m_geometry.shell(count, vertices.data(), entries, faces.data());
    return true;
}

bool Replay::text(ChunkReader& r, std::uint32_t type)
{
    const bool wide = type == kUnicodeText || type == kUnicodeText2;
    const bool styled = type == kText2 || type == kUnicodeText2;
    AcGePoint3d position;
    AcGeVector3d normal, direction;
    std::wstring message, fontFile, bigFontFile, typeface;
    std::string narrow;
    auto readText = [&](std::wstring& into)
    {
        if (wide)
            return r.wideText(into);
        if (!r.text(narrow))
            return false;
        into = decoded(narrow);
        return true;
    };
    double height = 1, width = 1, oblique = 0, tracking = 1;
    std::int32_t length = -1;
    std::uint32_t notRaw = 1, backward = 0, upsideDown = 0, vertical = 0, underlined = 0,
                  overlined = 0, bold = 0, italic = 0, charset = 0, pitch = 0;
    if (!r.point(position) || !r.vector(normal) || !r.vector(direction))
        return false;
    if (!styled)
    {
        if (!r.real(height) || !r.real(width) || !r.real(oblique) || !readText(message))
            return false;
    }
    else
    {
        if (!readText(message) || !r.i32(length) || !r.u32(notRaw) || !r.real(height) ||
            !r.real(width) || !r.real(oblique) || !r.real(tracking) || !r.u32(backward) ||
            !r.u32(upsideDown) || !r.u32(vertical) || !r.u32(underlined) || !r.u32(overlined))
            return false;
        if (type == kUnicodeText2 && (!r.u32(bold) || !r.u32(italic) || !r.u32(charset) ||
                                      !r.u32(pitch) || !readText(typeface)))
            return false;
        if (!readText(fontFile) || !readText(bigFontFile))
            return false;
    }
    if (message.empty() || !IsFinite(position) || !IsFinite(normal) || !IsFinite(direction) ||
        !IsFinite(height) || !IsFinite(width) || !IsFinite(oblique) || !IsFinite(tracking))
        return true;
    if (normal.isZeroLength())
        normal = AcGeVector3d::kZAxis;
    if (direction.isZeroLength())
        direction = AcGeVector3d::kXAxis;
    AcGiTextStyle style(fontFile.empty() ? L"txt" : fontFile.c_str(), bigFontFile.c_str(), height,
                        width, oblique, tracking, backward != 0, upsideDown != 0, vertical != 0,
                        overlined != 0, underlined != 0);
    if (!typeface.empty())
        (void)style.setFont(typeface.c_str(), bold != 0, italic != 0,
                            static_cast<int>(charset & 0xFF), static_cast<int>(pitch & 0xFF));
    if (length < 0 || static_cast<std::size_t>(length) > message.size())
        length = -1;
    m_geometry.text(position, normal, direction, message.c_str(), length, notRaw == 0, style);
    return true;
}

bool Replay::line(ChunkReader& r, bool isRay)
{
    AcGePoint3d a, b;
    if (!r.point(a) || !r.point(b))
        return false;
    if (IsFinite(a) && IsFinite(b) && !(a == b))
    {
        if (isRay)
            m_geometry.ray(a, b);
        else
            m_geometry.xline(a, b);
    }
    return true;
}

// The colour as a 32-bit entity colour: its method in the high byte.
void Replay::trueColor(std::uint32_t value)
{
    // Only the four methods a graphics stream gives.
    if (value >> 24 < 0xC0 || value >> 24 > 0xC3)
        return;
    const AcCmColor color = UnpackedDwgColor(static_cast<std::int32_t>(value));
    m_traits.setTrueColor(color);
    m_traitsChanged = true;
}

bool Replay::pushClip(ChunkReader& r)
{
    AcGiClipBoundary boundary;
    std::uint32_t count = 0, front = 0, back = 0, drawn = 0;
    if (!r.vector(boundary.m_vNormal) || !r.point(boundary.m_ptPoint) || !r.u32(count) ||
        count > r.left() / 16)
        return false;
    boundary.m_aptPoints.resize(count);
    for (AcGePoint3d& p : boundary.m_aptPoints)
        if (!r.real(p.x) || !r.real(p.y))
            return false;
    if (!r.matrix(boundary.m_xToClipSpace) || !r.matrix(boundary.m_xInverseBlockRefXForm) ||
        !r.u32(front) || !r.u32(back) || !r.real(boundary.m_dFrontClipZ) ||
        !r.real(boundary.m_dBackClipZ) || !r.u32(drawn))
        return false;
    if (!AllFinite(boundary.m_aptPoints))
        return true;
    boundary.m_bClippingFront = front != 0;
    boundary.m_bClippingBack = back != 0;
    boundary.m_bDrawBoundary = drawn != 0;
    m_clips.push_back(std::move(boundary));
    m_geometry.pushClipBoundary(&m_clips.back());
    return true;
}

bool Replay::pushTransform(ChunkReader& r)
{
    AcGeMatrix3d m;
    if (!r.matrix(m))
        return false;
    for (const auto& row : m.entry)
        for (double e : row)
            if (!IsFinite(e))
                return true;
    m_geometry.pushModelTransform(m);
    ++m_transforms;
    return true;
}

std::uint32_t Word(std::string_view bytes, std::size_t at) noexcept
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}
} // namespace

bool AcGiDrawProxyGraphics(std::string_view stream, AcGiWorldDraw& worldDraw, unsigned codePage)
{
    AcGiWorldGeometry* geometry = worldDraw.geometry();
    if (!geometry || stream.empty())
        return true;
    if (stream.size() < kChunkHead)
        return false;
    // The stream's own size, then its number of chunks; a size beyond the
    // bytes there are is not trusted.
    const std::size_t end = std::min<std::size_t>(stream.size(), Word(stream, 0));
    const std::uint32_t count = Word(stream, 4);
    Replay replay(*geometry, worldDraw.subEntityTraits(), codePage);
    bool whole = true;
    std::size_t at = kChunkHead;
    for (std::uint32_t k = 0; k < count; ++k)
    {
        if (worldDraw.regenAbort())
            return whole;
        // Fewer chunks than the stream says it has.
        if (at + kChunkHead > end)
            return false;
        const std::uint32_t size = Word(stream, at);
        if (size < kChunkHead || size > end - at)
            return false;
        whole =
            replay.chunk(Word(stream, at + 4), stream.substr(at + kChunkHead, size - kChunkHead)) &&
            whole;
        at += size;
    }
    return whole;
}
