// Points under a matrix: each exactly as AcGeMatrix3d's product makes it,
// into another array or in place, and the sum that says whether every one
// is finite.

#include "dwgimport/PointTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// A rotation, a scaling with a slant and a translation far from the origin,
// whose products round.
AcGeMatrix3d Placement()
{
    AcGeMatrix3d m = AcGeMatrix3d::rotation(0.7, AcGeVector3d(0.3, -0.2, 1).normal(),
                                            AcGePoint3d(1.5, -2.25, 0.125));
    m.entry[0][1] += 0.1;
    m.entry[2][3] = 12345.678;
    return m * AcGeMatrix3d::scaling(1.0 / 3.0);
}

bool SameBits(const AcGePoint3d& a, const AcGePoint3d& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(PointTransform, PointsArePlacedAsTheProductPlacesThemIntoAnotherArrayOrInPlace)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* name;
        std::vector<AcGePoint3d> points;
        bool finite;
    } cases[] = {
        {"finite", {{0.1, 0.2, 0.3}, {-7, 1e5, 0}, {1.0 / 3, -2.0 / 7, 5}}, true},
        {"one not finite", {{0.1, 0.2, 0.3}, {inf, 0, 0}, {4, 5, 6}}, false},
    };
    const AcGeMatrix3d m = Placement();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<AcGePoint3d> out(c.points.size());
        const double apart = TransformPoints(m, c.points.data(), c.points.size(), out.data());
        std::vector<AcGePoint3d> inPlace = c.points;
        const double same = TransformPoints(m, inPlace.data(), inPlace.size(), inPlace.data());
        EXPECT_EQ(apart == 0.0, c.finite);
        EXPECT_EQ(same == 0.0, c.finite);
        for (std::size_t i = 0; i < c.points.size(); ++i)
        {
            const AcGePoint3d product = m * c.points[i];
            if (!std::isfinite(product.x + product.y + product.z))
                continue;
            EXPECT_TRUE(SameBits(out[i], product)) << i;
            EXPECT_TRUE(SameBits(inPlace[i], product)) << i;
        }
    }
}
} // namespace
