/*
 * Computes the normals in one pass; the output must not overlap the points, because vertex i + 1
 * still reads point i afterwards.
 */
#include "render/VertexNormals.h"

#include "foundation/Point3.h"

void ComputeVertexNormals(const CPoint3* points, CPoint3* normals, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const CPoint3& p = points[i];
        const CPoint3& previous = points[i == 0 ? count - 1 : i - 1];
        const CPoint3& next = points[i == count - 1 ? 0 : i + 1];
        CPoint3 normal = (next - p).Cross(previous - p);
        normal.Normalize();
        normals[i] = normal;
    }
}
