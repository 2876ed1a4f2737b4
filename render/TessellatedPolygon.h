#pragma once
// A polygon cut into triangles by the GLU tessellator when it is constructed.
// The vertices it emits are recorded as indices into the caller's points and
// grouped into primitives (fans, strips, triangle lists), so callers can draw
// them straight away through the callbacks or read them afterwards.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class GLUtesselator;

class TessellatedPolygon
{
public:
    // One primitive the tessellator began: its vertices are indices[first]
    // up to, not including, indices[end].
    struct Primitive
    {
        int32_t end;
        int32_t first;
        int32_t type; // GL_TRIANGLES, GL_TRIANGLE_FAN or GL_TRIANGLE_STRIP
        TessellatedPolygon* owner;
    };

    // Sends the outline with AddVertex (and NextContour between contours).
    using Feeder = std::function<void(TessellatedPolygon&)>;
    using BeginCallback = std::function<void(int type)>;
    using VertexCallback = std::function<void(const double* point)>;
    using EndCallback = std::function<void()>;

    // points: count points of three doubles each; they must outlive the
    // constructor, and the vertex callback is handed pointers into them. An
    // exception from the feeder or a callback passes on once the tessellator
    // is back in a safe state.
    TessellatedPolygon(const double* points, int count, const Feeder& feeder,
                       BeginCallback begin = {}, VertexCallback vertex = {}, EndCallback end = {});
    ~TessellatedPolygon();
    // Primitives and the tessellator refer back to this object.
    TessellatedPolygon(const TessellatedPolygon&) = delete;
    TessellatedPolygon& operator=(const TessellatedPolygon&) = delete;

    // For the feeder: adds point `index` to the current contour. Indices
    // outside the points and points with non-finite coordinates are skipped,
    // so every recorded index names an existing point.
    void AddVertex(int index);
    // For the feeder: ends the current contour and starts another (a hole or
    // a separate island, by the odd winding rule).
    void NextContour();

    [[nodiscard]] const std::vector<int32_t>& Indices() const noexcept { return m_indices; }
    [[nodiscard]] const std::vector<Primitive>& Primitives() const noexcept { return m_primitives; }
    [[nodiscard]] const double* Points() const noexcept { return m_points; }
    [[nodiscard]] int PointCount() const noexcept { return m_count; }

private:
    struct TessDeleter
    {
        void operator()(GLUtesselator* tess) const noexcept;
    };

    friend struct TessellatorCallbacks;

    void OnBegin(int type);
    void OnVertex(void* data);
    void* OnCombine(const double position[3]) const noexcept;
    void OnEnd();

    std::unique_ptr<GLUtesselator, TessDeleter> m_tess;
    const double* m_points;
    int32_t m_count;
    std::vector<int32_t> m_indices;
    std::vector<Primitive> m_primitives;
    BeginCallback m_begin;
    VertexCallback m_vertex;
    EndCallback m_end;

    bool m_feeding = false;
    // The first exception raised inside the tessellator's own frames, held
    // until the tessellator has returned: C frames are not unwound through.
    std::exception_ptr m_pending;
};
