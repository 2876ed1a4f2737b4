#include "dwgimport/PointTransform.h"

double TransformPoints(const AcGeMatrix3d& matrix, const AcGePoint3d* points, std::size_t count,
                       AcGePoint3d* out) noexcept
{
    // AcGeMatrix3d's products, with the entries in locals: the stores could
    // otherwise be the entries for all the compiler knows, and it would read
    // them again for every point. The first two rows go side by side in the
    // two lanes of a vector; each lane adds the same products in the same
    // order as the product does, so x and y are the same to the bit.
    using Lanes = double __attribute__((vector_size(16)));
    const Lanes cx{matrix.entry[0][0], matrix.entry[1][0]};
    const Lanes cy{matrix.entry[0][1], matrix.entry[1][1]};
    const Lanes cz{matrix.entry[0][2], matrix.entry[1][2]};
    const Lanes ct{matrix.entry[0][3], matrix.entry[1][3]};
    const double m20 = matrix.entry[2][0], m21 = matrix.entry[2][1], m22 = matrix.entry[2][2],
                 m23 = matrix.entry[2][3];
    // v - v is 0 for every finite v and NaN otherwise, so the sum of them
    // all is 0 exactly when every coordinate is finite.
    double notFinite = 0.0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const double x = points[i].x, y = points[i].y, z = points[i].z;
        const Lanes wxy = cx * x + cy * y + cz * z + ct;
        const double wz = m20 * x + m21 * y + m22 * z + m23;
        out[i].x = wxy[0];
        out[i].y = wxy[1];
        out[i].z = wz;
        notFinite += (wxy[0] - wxy[0]) + (wxy[1] - wxy[1]) + (wz - wz);
    }
    return notFinite;
}
