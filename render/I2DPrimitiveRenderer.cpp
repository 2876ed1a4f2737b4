#include "render/I2DPrimitiveRenderer.h"

#include "framework/Exception.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <new>
#include <numbers>

namespace
{

// Point scratch space: on the stack while the array and an 8-byte header fit
// in 1024 bytes, else on the heap; an allocation failure is the framework's
// memory exception.
template <class P>
class ScratchPoints
{
public:
    explicit ScratchPoints(std::size_t count)
    {
        if (count > m_local.size())
        {
            m_heap.reset(new (std::nothrow) P[count]);
            if (!m_heap)
                AfxThrowMemoryException();
        }
    }

    [[nodiscard]] P* Data() noexcept { return m_heap ? m_heap.get() : m_local.data(); }

private:
    static constexpr std::size_t kBudgetBytes = 1024;
    static constexpr std::size_t kHeaderBytes = 8;
    std::array<P, (kBudgetBytes - kHeaderBytes) / sizeof(P)> m_local{};
    std::unique_ptr<P[]> m_heap;
};

} // namespace

template <class P, class R, class D, class F>
void I2DPrimitiveRenderer<P, R, D, F>::DrawThickLine(const P& a, const P& b, int width)
{
    const D dx = b.x - a.x;
    const D dy = b.y - a.y;
    D angle = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
    if (angle < 0.0)
        angle += 360.0;
    const D length = std::sqrt(dx * dx + dy * dy);
    const P center(a.x + dx / 2.0, a.y + dy / 2.0);
    DrawRotatedRect(center, length, static_cast<D>(width), angle, FillStyle::Hollow);
}

template <class P, class R, class D, class F>
void I2DPrimitiveRenderer<P, R, D, F>::DrawIndexedSegments(const P* points, const int* indexPairs,
                                                           unsigned pairCount)
{
    for (unsigned i = 0; i < pairCount; ++i)
    {
        const int from = indexPairs[2 * i];
        const int to = indexPairs[2 * i + 1];
        if (from != to)
            DrawLine(points[from], points[to]);
    }
}

template <class P, class R, class D, class F>
void I2DPrimitiveRenderer<P, R, D, F>::DrawSegments(const P* points, unsigned segmentCount)
{
    for (unsigned i = 0; i < segmentCount; ++i)
        DrawLine(points[2 * i], points[2 * i + 1]);
}

template <class P, class R, class D, class F>
void I2DPrimitiveRenderer<P, R, D, F>::DrawPolyPolygon(const P* points, const int* indices,
                                                       const int* counts, unsigned polygonCount,
                                                       int totalIndexCount, const bool* closed,
                                                       const char* fillFlags)
{
    // Each polygon is gathered at the start of the scratch array, so it must
    // hold the longest one even when the caller's total falls short of it.
    int capacity = std::max(totalIndexCount, 0);
    for (unsigned p = 0; p < polygonCount; ++p)
        capacity = std::max(capacity, counts[p]);
    ScratchPoints<P> scratch(static_cast<std::size_t>(capacity));
    P* gathered = scratch.Data();

    std::size_t next = 0;
    for (unsigned p = 0; p < polygonCount; ++p)
    {
        const int count = std::max(counts[p], 0);
        for (int k = 0; k < count; ++k)
            gathered[k] = points[indices[next++]];
        const bool isClosed = closed ? closed[p] : true;
        const int style = fillFlags && fillFlags[p] != 0 ? FillStyle::Current : FillStyle::Hollow;
        DrawPolygon(gathered, count, isClosed, style);
    }
}

template <class P, class R, class D, class F>
void I2DPrimitiveRenderer<P, R, D, F>::DrawTriangles(const P* points, unsigned triangleCount,
                                                     int fillStyle)
{
    for (unsigned i = 0; i < triangleCount; ++i)
        DrawPolygon(points + 3 * i, 3, true, fillStyle);
}

template class I2DPrimitiveRenderer<CPoint2, CRegion2, double, float>;
