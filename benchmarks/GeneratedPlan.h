#pragma once
// The plan of the generated benchmark documents: 2,000 view clusters in 40
// rows of 50, 40 units apart, each of 25 lines and 25 rectangles, in the
// plan view's stored form.

#include "tests/support/PlanRecordWriter.h"

#include <cstdint>
#include <vector>

namespace kstbench
{

inline constexpr int kPlanClusters = 2000;
inline constexpr int kPlanClustersPerRow = 50;
inline constexpr int kPrimitivesPerCluster = 50;
inline constexpr double kClusterSpacing = 40.0;
inline constexpr std::uint32_t kPlanColor = 0x00306090;

// Calls line (x0, y0, x1, y1) and rect (x0, y0, x1, y1) for the primitives of
// the plan in their order.
template <typename Line, typename Rect>
void ForEachPlanPrimitive(int cluster, Line line, Rect rect)
{
    const double x = kClusterSpacing * (cluster % kPlanClustersPerRow);
    const double y = kClusterSpacing * (cluster / kPlanClustersPerRow);
    for (int p = 0; p < kPrimitivesPerCluster; ++p)
    {
        if (p % 2 == 0)
            line(x, y + p * 0.5, x + 30, y + p * 0.5);
        else
            rect(x + p * 0.2, y, x + p * 0.2 + 5, y + 5);
    }
}

inline std::vector<std::uint8_t> GeneratedPlanView()
{
    kst::testdoc::PlanRecordWriter plan;
    for (int c = 0; c < kPlanClusters; ++c)
    {
        plan.Cluster(1000 + c).Op("SO").Color(kPlanColor);
        ForEachPlanPrimitive(
            c, [&](double x0, double y0, double x1, double y1) { plan.Line(x0, y0, x1, y1); },
            [&](double x0, double y0, double x1, double y1) { plan.Rect(x0, y0, x1, y1); });
        plan.Op("EO").Op("EV");
    }
    return plan.End().Take();
}

} // namespace kstbench
