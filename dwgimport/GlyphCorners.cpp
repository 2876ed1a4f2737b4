#include "dwgimport/GlyphCorners.h"

#include "dwgimport/GlyphCache.h"

#include <cmath>
#include <limits>

bool GlyphCornersStayApart(const AcGeMatrix3d& placement, const CachedGlyph& glyph) noexcept
{
    if (!glyph.flat || !(glyph.closest > 0.0) || !std::isfinite(glyph.closest) ||
        !std::isfinite(glyph.extent))
        return false;
    // A placed coordinate is four terms summed; its rounding is well under
    // eight units in the last place of the terms' magnitudes.
    constexpr double kRounding = 8 * std::numeric_limits<double>::epsilon();
    double a = 0.0, b = 0.0, d = 0.0, rounding = 0.0;
    for (int row = 0; row < 3; ++row)
    {
        const double* m = placement.entry[row];
        a += m[0] * m[0];
        b += m[0] * m[1];
        d += m[1] * m[1];
        const double error =
            kRounding * (glyph.extent * (std::fabs(m[0]) + std::fabs(m[1]) + std::fabs(m[2])) +
                         std::fabs(m[3]));
        rounding += error * error;
    }
    // The least stretch of the glyph's plane, squared: the smaller eigenvalue
    // of the plane's Gram matrix, from a determinant far from cancelling.
    const double det = a * d - b * b;
    if (!std::isfinite(det) || !std::isfinite(rounding) || !(det > 1e-6 * a * d))
        return false;
    const double half = (a - d) / 2;
    const double largest = (a + d) / 2 + std::sqrt(half * half + b * b);
    const double least = det / largest * (1 - 1e-6);
    // Two corners placed on one point would be within twice the rounding of
    // each other in every coordinate; twice that again for margin.
    return least * glyph.closest * glyph.closest > 16 * rounding;
}
