// Splines given by fit points alone, written into releases that keep less
// of the fit data than a DXF file gives: the curve drawn through the fit
// points is what comes back.

#include "DwgWrittenObject.h"

#include "acad/AcGeKnotVector.h"
#include "acad/AcGeNurbCurve3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace
{
using G = DxfGroup;

const AcGePoint3d kFits[] = {{0, -20, 0}, {5, -15, 0}, {10, -20, 0}, {5, -25, 0}};

// The curve of the control form in groups from `at` on: a spline's degree
// 71, knots 40, control points 10 and weights 41, or a hatch edge's (from
// its 72) degree 94, 2D control points and weights 42.
AcGeNurbCurve3d ControlCurve(const std::vector<DxfGroup>& g, std::size_t at, bool planar)
{
    int degree = 0;
    AcGeDoubleArray knots, weights;
    AcGePoint3dArray controls;
    for (std::size_t i = at; i < g.size(); ++i)
    {
        const DxfGroup& x = g[i];
        if (x.code == 71 || x.code == 94)
            degree = static_cast<int>(x.AsInt());
        else if (x.code == 40)
            knots.push_back(x.AsReal());
        else if (x.code == 10)
            controls.push_back(
                {x.AsReal(), g.at(i + 1).AsReal(), planar ? 0 : g.at(i + 2).AsReal()});
        else if (x.code == (planar ? 42 : 41))
            weights.push_back(x.AsReal());
        else if (x.code == 72 && planar && i > at)
            break; // a hatch's next edge
    }
    if (weights.size() != controls.size())
        weights.clear();
    AcGeNurbCurve3d curve;
    curve.set(degree, AcGeKnotVector(knots), controls, weights);
    return curve;
}

// Each fit point lies on the curve.
void ExpectThroughFitPoints(const AcGeNurbCurve3d& curve)
{
    ASSERT_TRUE(curve.isValid());
    AcGeInterval range;
    curve.getInterval(range);
    AcGePoint3dArray samples;
    AcGeDoubleArray params;
    curve.getSamplePoints(range.lowerBound(), range.upperBound(), 1e-6, samples, params);
    for (const AcGePoint3d& fit : kFits)
    {
        double nearest = 1e300;
        for (const AcGePoint3d& s : samples)
            nearest = std::min(nearest, s.distanceTo(fit));
        EXPECT_LT(nearest, 1e-5) << fit.x << " " << fit.y;
    }
}

std::size_t IndexOf(const std::vector<DxfGroup>& g, int code, std::int64_t value)
{
    for (std::size_t i = 0; i < g.size(); ++i)
        if (g[i].code == code && g[i].AsInt() == value)
            return i;
    return g.size();
}

// A closed spline: fit data has no closed flag before 2013, so it comes back
// as the closed curve through its fit points by its control points.
TEST(DwgFitDataWriters, ClosedSplineOfFitPointsStaysClosed)
{
    std::vector<DxfGroup> own = {G::Text(100, "AcDbSpline"), G::Int(70, 1), G::Int(71, 3),
                                 G::Int(74, 4)};
    for (const AcGePoint3d& p : kFits)
        own.insert(own.end(), {G::Real(11, p.x), G::Real(21, p.y), G::Real(31, p.z)});
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        const std::vector<DxfGroup> back =
            DwgOwnGroups(DwgWriteAndRead(DwgTestEntity("SPLINE", own), version));
        const auto flags =
            std::find_if(back.begin(), back.end(), [](const DxfGroup& g) { return g.code == 70; });
        ASSERT_NE(flags, back.end());
        EXPECT_EQ(flags->AsInt() & 3, 3) << "closed and periodic";
        const AcGeNurbCurve3d curve = ControlCurve(back, 0, false);
        ExpectThroughFitPoints(curve);
        AcGeInterval range;
        curve.getInterval(range);
        EXPECT_LT(
            curve.evalPoint(range.lowerBound()).distanceTo(curve.evalPoint(range.upperBound())),
            1e-9);
    }
}

// A hatch's spline edge of fit points alone, followed by a line edge and
// the path's boundary object: before 2010 the edge keeps no fit data, so it
// comes back by the control points of the curve through them, and the line
// and the boundary object behind it stay as they were.
TEST(DwgFitDataWriters, HatchSplineEdgeOfFitPointsKeepsItsCurveAndTheEdgesBehindIt)
{
    std::vector<DxfGroup> own = {G::Text(100, "AcDbHatch"),
                                 G::Real(10, 0),
                                 G::Real(20, 0),
                                 G::Real(30, 0),
                                 G::Real(210, 0),
                                 G::Real(220, 0),
                                 G::Real(230, 1),
                                 G::Text(2, "SOLID"),
                                 G::Int(70, 1),
                                 G::Int(71, 0),
                                 G::Int(91, 1),
                                 G::Int(92, 1),
                                 G::Int(93, 2),
                                 G::Int(72, 4),
                                 G::Int(94, 3),
                                 G::Int(73, 0),
                                 G::Int(74, 0),
                                 G::Int(95, 0),
                                 G::Int(96, 0),
                                 G::Int(97, 4)};
    for (const AcGePoint3d& p : kFits)
        own.insert(own.end(), {G::Real(11, p.x), G::Real(21, p.y)});
    own.insert(own.end(),
               {G::Int(72, 1), G::Real(10, 5), G::Real(20, -25), G::Real(11, 0), G::Real(21, -20),
                G::Int(97, 1), G::Text(330, "50"), G::Int(75, 0), G::Int(76, 1), G::Int(98, 0)});
    for (AcDb::AcDbDwgVersion version : {AcDb::kDHL_1015, AcDb::kDHL_1018})
    {
        SCOPED_TRACE(DwgReleaseName(version));
        const std::vector<DxfGroup> back =
            DwgOwnGroups(DwgWriteAndRead(DwgTestEntity("HATCH", own), version));
        const std::size_t spline = IndexOf(back, 72, 4);
        ASSERT_LT(spline, back.size());
        ExpectThroughFitPoints(ControlCurve(back, spline, true));
        const std::size_t line = IndexOf(back, 72, 1);
        ASSERT_LT(line + 4, back.size()) << "the line edge behind the spline is lost";
        EXPECT_EQ(back[line + 1].AsReal(), 5);
        EXPECT_EQ(back[line + 3].AsReal(), 0);
        EXPECT_EQ(back[line + 4].AsReal(), -20);
        const std::size_t sources = IndexOf(back, 97, 1);
        ASSERT_LT(sources + 1, back.size());
        EXPECT_EQ(back[sources + 1].text, "50");
    }
}
} // namespace
