#pragma once
// A hatch pattern laid over the contours of its area: each definition line's
// family of parallel lines (one every offset, from its base point) is cut by
// the contours by the odd-even rule, and what lies inside is cut again into
// the line's dashes, which repeat from the family's base point and its
// offset along the line. A pattern that would give more lines, crossings or
// dashes than the limits here is too dense: it gives nothing and says so,
// and the hatch draws its boundary instead.

#include "acad/AcDbHatchData.h"
#include "acad/AcGe.h"

#include <cstddef>
#include <utility>
#include <vector>

class AcDbHatchPatternFill
{
public:
    static constexpr std::size_t kMaxLines = 100000;
    static constexpr std::size_t kMaxCrossings = 4000000;
    static constexpr std::size_t kMaxDashes = 2000000;
    // Definition lines times contour points: each line's family looks at
    // every point.
    static constexpr double kMaxWork = 2e8;

    enum class Result
    {
        kDrawn,    // the segments and dots are the pattern
        kTooDense, // nothing: the pattern would pass a limit
    };

    // contours: closed, in the hatch's object plane (x and y).
    [[nodiscard]] Result lay(const std::vector<AcDbHatchPatternLine>& lines,
                             const std::vector<std::vector<AcGePoint3d>>& contours);

    // Each dash as its two ends, one after the other.
    [[nodiscard]] const std::vector<AcGePoint3d>& segments() const noexcept { return m_segments; }
    [[nodiscard]] const std::vector<AcGePoint3d>& dots() const noexcept { return m_dots; }

private:
    struct Family;

    [[nodiscard]] bool prepare(const AcDbHatchPatternLine& line,
                               const std::vector<std::vector<AcGePoint3d>>& contours,
                               Family& family) const;
    void layFamily(const Family& family, const std::vector<std::vector<AcGePoint3d>>& contours);
    // The dashes of one line between two of its crossings; the dashes
    // repeat from phase on.
    void dash(const Family& family, const AcGePoint3d& origin, double phase, double from,
              double to);

    std::vector<AcGePoint3d> m_segments;
    std::vector<AcGePoint3d> m_dots;
    // A family's crossings as found (line, distance), the start of each
    // line's among them gathered, and where the next of each goes: kept for
    // the families after it.
    std::vector<std::pair<std::size_t, double>> m_found;
    std::vector<std::size_t> m_starts;
    std::vector<double> m_crossings;
    std::vector<std::size_t> m_next;
};
