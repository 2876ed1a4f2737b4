#include "render/TessellatedPolygon.h"

#include <windows.h>

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>
#include <cstddef>
#include <limits>

// The tessellator's C callbacks, handed the polygon as their polygon data.
struct TessellatorCallbacks
{
    static void CALLBACK Begin(GLenum type, void* polygon)
    {
        static_cast<TessellatedPolygon*>(polygon)->OnBegin(static_cast<int>(type));
    }
    static void CALLBACK Vertex(void* data, void* polygon)
    {
        static_cast<TessellatedPolygon*>(polygon)->OnVertex(data);
    }
    static void CALLBACK Combine(GLdouble position[3], void* /*data*/[4], GLfloat /*weight*/[4],
                                 void** out, void* polygon)
    {
        if (void* nearest = static_cast<TessellatedPolygon*>(polygon)->OnCombine(position))
            *out = nearest;
    }
    static void CALLBACK End(void* polygon) { static_cast<TessellatedPolygon*>(polygon)->OnEnd(); }
    // Errors leave whatever the tessellator managed to emit; nothing to do.
    static void CALLBACK Error(GLenum /*error*/, void* /*polygon*/) {}
};

namespace
{

using TessProc = void(CALLBACK*)();

template <typename F>
TessProc AsTessProc(F* fn)
{
    return reinterpret_cast<TessProc>(fn);
}

} // namespace

void TessellatedPolygon::TessDeleter::operator()(GLUtesselator* tess) const noexcept
{
    gluDeleteTess(tess);
}

TessellatedPolygon::TessellatedPolygon(const double* points, int count, const Feeder& feeder,
                                       BeginCallback begin, VertexCallback vertex, EndCallback end)
    : m_tess(gluNewTess()), m_points(points), m_count(points && count > 0 ? count : 0),
      m_begin(std::move(begin)), m_vertex(std::move(vertex)), m_end(std::move(end))
{
    m_indices.reserve(3 * static_cast<std::size_t>(m_count));
    GLUtesselator* tess = m_tess.get();
    if (!tess)
        return;

    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, AsTessProc(&TessellatorCallbacks::Begin));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, AsTessProc(&TessellatorCallbacks::Vertex));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, AsTessProc(&TessellatorCallbacks::Combine));
    gluTessCallback(tess, GLU_TESS_END_DATA, AsTessProc(&TessellatorCallbacks::End));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, AsTessProc(&TessellatorCallbacks::Error));

    gluTessBeginPolygon(tess, this);
    gluTessBeginContour(tess);
    m_feeding = true;
    try
    {
        if (feeder)
            feeder(*this);
    }
    catch (...)
    {
        m_feeding = false;
        gluTessEndContour(tess);
        throw;
    }
    m_feeding = false;
    gluTessEndContour(tess);
    gluTessEndPolygon(tess);

    if (m_pending)
        std::rethrow_exception(m_pending);
}

TessellatedPolygon::~TessellatedPolygon() = default;

void TessellatedPolygon::AddVertex(int index)
{
    if (!m_feeding || index < 0 || index >= m_count)
        return;
    // The tessellator only reads the coordinates; the same pointer comes back
    // as the vertex's data and tells which point it is.
    double* point = const_cast<double*>(m_points + 3 * static_cast<std::ptrdiff_t>(index));
    if (!std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2]))
        return;
    gluTessVertex(m_tess.get(), point, point);
}

void TessellatedPolygon::NextContour()
{
    if (!m_feeding)
        return;
    gluTessEndContour(m_tess.get());
    gluTessBeginContour(m_tess.get());
}

void TessellatedPolygon::OnBegin(int type)
{
    if (m_pending)
        return;
    try
    {
        const auto position = static_cast<int32_t>(m_indices.size());
        m_primitives.push_back({position, position, type, this});
        if (m_begin)
            m_begin(type);
    }
    catch (...)
    {
        m_pending = std::current_exception();
    }
}

void TessellatedPolygon::OnVertex(void* data)
{
    if (m_pending || m_primitives.empty())
        return;
    // Only pointers to whole points of our own array become indices.
    const auto* point = static_cast<const double*>(data);
    const std::ptrdiff_t offset = point - m_points;
    if (!point || offset < 0 || offset >= 3 * static_cast<std::ptrdiff_t>(m_count) ||
        offset % 3 != 0)
        return;
    if (m_indices.size() >= static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        return;
    try
    {
        m_indices.push_back(static_cast<int32_t>(offset / 3));
        m_primitives.back().end = static_cast<int32_t>(m_indices.size());
        if (m_vertex)
            m_vertex(point);
    }
    catch (...)
    {
        m_pending = std::current_exception();
    }
}

void* TessellatedPolygon::OnCombine(const double position[3]) const noexcept
{
    // Crossings reuse the nearest existing point, so every vertex the
    // tessellator emits is one of ours and has an index.
    const double* nearest = nullptr;
    double best = std::numeric_limits<double>::infinity();
    for (int32_t i = 0; i < m_count; ++i)
    {
        const double* p = m_points + 3 * static_cast<std::ptrdiff_t>(i);
        const double dx = p[0] - position[0];
        const double dy = p[1] - position[1];
        const double dz = p[2] - position[2];
        const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (distance < best)
        {
            best = distance;
            nearest = p;
            if (distance < 1e-9)
                break;
        }
    }
    return const_cast<double*>(nearest);
}

void TessellatedPolygon::OnEnd()
{
    if (m_pending || !m_end)
        return;
    try
    {
        m_end();
    }
    catch (...)
    {
        m_pending = std::current_exception();
    }
}
