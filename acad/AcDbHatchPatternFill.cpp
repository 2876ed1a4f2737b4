#include "acad/AcDbHatchPatternFill.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace
{
bool IsFinite(const AcGePoint3d& p) noexcept
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool IsFinite(const AcGeVector3d& v) noexcept
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

double Dot(const AcGeVector3d& a, double x, double y) noexcept
{
    return a.x * x + a.y * y;
}
} // namespace

// One definition line's family of lines over the contours: line k runs
// through base + k * offset along the direction, at the height k * spacing
// across it.
struct AcDbHatchPatternFill::Family
{
    AcGeVector3d along;
    AcGeVector3d across;
    AcGePoint3d base;
    double spacing = 0; // across, positive
    double shift = 0;   // along, from one line's dash phase to the next's
    double first = 0;   // the lines' indices over the contours
    double last = -1;
    double lines = 0;
    const std::vector<double>* dashes = nullptr;
    double period = 0; // the dashes' total length; 0 for a continuous line
    double crossings = 0;
    double pieces = 0; // dashes and dots the family may give
};

bool AcDbHatchPatternFill::prepare(const AcDbHatchPatternLine& line,
                                   const std::vector<std::vector<AcGePoint3d>>& contours,
                                   Family& f) const
{
    if (!std::isfinite(line.angle) || !IsFinite(line.base) || !IsFinite(line.offset))
        return false;
    f.along = {std::cos(line.angle), std::sin(line.angle), 0};
    f.across = {-f.along.y, f.along.x, 0};
    f.base = {line.base.x, line.base.y, 0};
    f.spacing = Dot(f.across, line.offset.x, line.offset.y);
    f.shift = Dot(f.along, line.offset.x, line.offset.y);
    if (f.spacing < 0)
    {
        f.across = -f.across;
        f.spacing = -f.spacing;
    }
    // Lines on top of each other would be one line drawn without end.
    if (!(f.spacing > 0) || !std::isfinite(f.spacing))
        return false;
    f.dashes = &line.dashes;
    f.period = 0;
    for (double d : line.dashes)
    {
        if (!std::isfinite(d))
            return false;
        f.period += std::fabs(d);
    }
    double low = std::numeric_limits<double>::infinity(), high = -low;
    double start = low, end = -low;
    for (const auto& contour : contours)
        for (std::size_t i = 0; i < contour.size(); ++i)
        {
            const AcGePoint3d& a = contour[i];
            const AcGePoint3d& b = contour[(i + 1) % contour.size()];
            const double ha = Dot(f.across, a.x - f.base.x, a.y - f.base.y);
            const double hb = Dot(f.across, b.x - f.base.x, b.y - f.base.y);
            const double ua = Dot(f.along, a.x - f.base.x, a.y - f.base.y);
            low = std::min(low, ha);
            high = std::max(high, ha);
            start = std::min(start, ua);
            end = std::max(end, ua);
            // Line k crosses the edge when its height lies in [lower, upper).
            f.crossings += std::max(0.0, std::ceil(std::max(ha, hb) / f.spacing) -
                                             std::ceil(std::min(ha, hb) / f.spacing));
        }
    f.first = std::ceil(low / f.spacing);
    f.last = std::floor(high / f.spacing);
    // Heights past the doubles' range make as many lines as there can be.
    double lines = f.last - f.first + 1;
    if (!std::isfinite(f.first) || !std::isfinite(f.last) || !std::isfinite(lines))
        lines = std::numeric_limits<double>::infinity();
    f.lines = std::max(0.0, lines);
    const double perLine = f.period > 0
                               ? ((end - start) / f.period + 1) * double(line.dashes.size())
                               : f.crossings / std::max(1.0, f.lines);
    f.pieces = f.lines * perLine;
    if (std::isnan(f.pieces) || std::isnan(f.crossings))
        f.pieces = f.crossings = std::numeric_limits<double>::infinity();
    return true;
}

AcDbHatchPatternFill::Result
AcDbHatchPatternFill::lay(const std::vector<AcDbHatchPatternLine>& lines,
                          const std::vector<std::vector<AcGePoint3d>>& contours)
{
    m_segments.clear();
    m_dots.clear();
    double points = 0;
    for (const auto& contour : contours)
        points += double(contour.size());
    if (double(lines.size()) * points > kMaxWork)
        return Result::kTooDense;
    std::vector<Family> families;
    double lineCount = 0, crossings = 0, pieces = 0;
    for (const AcDbHatchPatternLine& line : lines)
    {
        Family f;
        if (!prepare(line, contours, f))
            continue;
        lineCount += f.lines;
        crossings += f.crossings;
        pieces += f.pieces;
        families.push_back(f);
    }
    if (!(lineCount <= double(kMaxLines)) || !(crossings <= double(kMaxCrossings)) ||
        !(pieces <= double(kMaxDashes)))
        return Result::kTooDense;
    for (const Family& f : families)
        layFamily(f, contours);
    return Result::kDrawn;
}

void AcDbHatchPatternFill::layFamily(const Family& f,
                                     const std::vector<std::vector<AcGePoint3d>>& contours)
{
    if (!(f.lines >= 1 && f.lines <= double(kMaxLines)))
        return;
    // The crossings of each line, as distances along it from the base: found
    // edge by edge, then gathered line by line into one array.
    const auto count = static_cast<std::size_t>(f.lines);
    std::vector<std::pair<std::size_t, double>>& found = m_found;
    found.clear();
    for (const auto& contour : contours)
        for (std::size_t i = 0; i < contour.size(); ++i)
        {
            const AcGePoint3d& a = contour[i];
            const AcGePoint3d& b = contour[(i + 1) % contour.size()];
            const double ha = Dot(f.across, a.x - f.base.x, a.y - f.base.y);
            const double hb = Dot(f.across, b.x - f.base.x, b.y - f.base.y);
            if (ha == hb)
                continue;
            const double ua = Dot(f.along, a.x - f.base.x, a.y - f.base.y);
            const double ub = Dot(f.along, b.x - f.base.x, b.y - f.base.y);
            // The lines by their place in the family, counted in integers so
            // that huge coordinates cannot stall the count.
            const double from = std::ceil(std::min(ha, hb) / f.spacing) - f.first;
            const double to = std::ceil(std::max(ha, hb) / f.spacing) - f.first;
            const auto lo = static_cast<std::size_t>(std::clamp(from, 0.0, double(count)));
            const auto hi = static_cast<std::size_t>(std::clamp(to, 0.0, double(count)));
            for (std::size_t k = lo; k < hi; ++k)
            {
                const double t = ((f.first + double(k)) * f.spacing - ha) / (hb - ha);
                found.emplace_back(k, ua + t * (ub - ua));
            }
        }
    // Line i's crossings are crossings[starts[i]] up to crossings[starts[i + 1]].
    std::vector<std::size_t>& starts = m_starts;
    starts.assign(count + 1, 0);
    for (const auto& [line, u] : found)
        ++starts[line + 1];
    for (std::size_t i = 0; i < count; ++i)
        starts[i + 1] += starts[i];
    std::vector<double>& crossings = m_crossings;
    crossings.resize(found.size());
    std::vector<std::size_t>& next = m_next;
    next.assign(starts.begin(), starts.end() - 1);
    for (const auto& [line, u] : found)
        crossings[next[line]++] = u;
    for (std::size_t i = 0; i < count; ++i)
    {
        double* const u = crossings.data() + starts[i];
        const std::size_t n = starts[i + 1] - starts[i];
        std::sort(u, u + n);
        const double k = f.first + double(i);
        const AcGePoint3d origin = f.base + f.across * (k * f.spacing);
        // Inside lies between the first crossing and the second, the third
        // and the fourth, and so on.
        for (std::size_t j = 0; j + 1 < n; j += 2)
            dash(f, origin, k * f.shift, u[j], u[j + 1]);
    }
}

void AcDbHatchPatternFill::dash(const Family& f, const AcGePoint3d& origin, double phase,
                                double from, double to)
{
    auto at = [&](double u) { return origin + f.along * u; };
    if (f.period <= 0 || f.dashes->empty())
    {
        if (to > from)
        {
            m_segments.push_back(at(from));
            m_segments.push_back(at(to));
        }
        return;
    }
    // The repetitions of the dashes that meet [from, to], counted so that a
    // period lost in the magnitude of the distances cannot stall.
    const double firstRepeat = std::floor((from - phase) / f.period);
    const double repeats = std::ceil((to - from) / f.period) + 1;
    for (double r = 0; r <= repeats; ++r)
    {
        double position = phase + (firstRepeat + r) * f.period;
        for (double d : *f.dashes)
        {
            if (m_segments.size() / 2 + m_dots.size() >= kMaxDashes)
                return;
            const double length = std::fabs(d);
            if (d > 0)
            {
                const double a = std::max(position, from);
                const double b = std::min(position + length, to);
                if (b > a)
                {
                    m_segments.push_back(at(a));
                    m_segments.push_back(at(b));
                }
            }
            else if (d == 0 && position >= from && position <= to)
                m_dots.push_back(at(position));
            position += length;
        }
    }
}
