#include "acad/AcGeNurbCurve3d.h"

#include "acad/AcGeBSplineBasis.h"
#include "acad/AcGeChordSampler.h"
#include "acad/AcGeSplineFit.h"

#include <algorithm>
#include <cmath>

using acad::detail::BasisDerivatives;
using acad::detail::FindKnotSpan;
using acad::detail::kMaxSplineDegree;

static_assert(AcGeNurbCurve3d::kMaxDegree == kMaxSplineDegree);

namespace
{
bool IsFinite(const AcGePoint3d& p) noexcept
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

double Binomial(int n, int k) noexcept
{
    double r = 1;
    for (int i = 1; i <= k; ++i)
        r = r * (n - k + i) / i;
    return r;
}
} // namespace

AcGeNurbCurve3d::AcGeNurbCurve3d(int degree, const AcGeKnotVector& knots,
                                 const AcGePoint3dArray& controlPoints, bool isPeriodic)
{
    define(degree, knots, controlPoints, {}, isPeriodic);
}

AcGeNurbCurve3d::AcGeNurbCurve3d(int degree, const AcGeKnotVector& knots,
                                 const AcGePoint3dArray& controlPoints,
                                 const AcGeDoubleArray& weights, bool isPeriodic)
{
    define(degree, knots, controlPoints, weights, isPeriodic);
}

AcGeNurbCurve3d::AcGeNurbCurve3d(const AcGePoint3dArray& fitPoints, const AcGeTol& fitTolerance)
{
    setFitData(fitPoints, {}, {}, false, false, AcGe::kChord, fitTolerance);
}

AcGeNurbCurve3d::AcGeNurbCurve3d(const AcGePoint3dArray& fitPoints,
                                 const AcGeVector3d& startTangent, const AcGeVector3d& endTangent,
                                 bool startTangentDefined, bool endTangentDefined,
                                 AcGe::KnotParameterization knotParam, const AcGeTol& fitTolerance,
                                 bool isPeriodic)
{
    setFitData(fitPoints, startTangent, endTangent, startTangentDefined, endTangentDefined,
               knotParam, fitTolerance, isPeriodic);
}

AcGeNurbCurve3d& AcGeNurbCurve3d::set(int degree, const AcGeKnotVector& knots,
                                      const AcGePoint3dArray& controlPoints,
                                      const AcGeDoubleArray& weights, bool isPeriodic)
{
    m_fitPoints.clear();
    m_startTangent = m_endTangent = {};
    m_knotParam = AcGe::kNotDefinedKnotParam;
    define(degree, knots, controlPoints, weights, isPeriodic);
    return *this;
}

AcGeNurbCurve3d& AcGeNurbCurve3d::setFitData(const AcGePoint3dArray& fitPoints,
                                             const AcGeVector3d& startTangent,
                                             const AcGeVector3d& endTangent,
                                             bool startTangentDefined, bool endTangentDefined,
                                             AcGe::KnotParameterization knotParam,
                                             const AcGeTol& fitTolerance, bool isPeriodic)
{
    acad::detail::FittedSpline fitted;
    const bool fits =
        acad::detail::FitCubicSpline(fitPoints, startTangentDefined ? &startTangent : nullptr,
                                     endTangentDefined ? &endTangent : nullptr, knotParam,
                                     isPeriodic, fitTolerance.equalPoint(), fitted);
    define(3, AcGeKnotVector(fitted.knots), fitted.controlPoints, {}, fitted.periodic);
    if (!fits)
    {
        m_valid = false;
        m_evalPoints.clear();
    }
    m_fitPoints = fitPoints;
    m_startTangent = startTangentDefined ? startTangent : AcGeVector3d{};
    m_endTangent = endTangentDefined ? endTangent : AcGeVector3d{};
    m_knotParam = knotParam;
    return *this;
}

void AcGeNurbCurve3d::define(int degree, const AcGeKnotVector& knots,
                             const AcGePoint3dArray& controlPoints, const AcGeDoubleArray& weights,
                             bool isPeriodic)
{
    m_degree = degree;
    m_knots = knots;
    m_controlPoints = controlPoints;
    m_weights = weights;
    m_periodic = isPeriodic;
    m_valid = buildEvaluationForm();
    if (!m_valid)
    {
        m_evalKnots.clear();
        m_evalPoints.clear();
    }
}

bool AcGeNurbCurve3d::buildEvaluationForm()
{
    m_evalKnots.clear();
    m_evalPoints.clear();
    const int p = m_degree;
    int n = numControlPoints();
    const int k = m_knots.length();
    if (p < 1 || p > kMaxDegree || n < 1)
        return false;
    if (!m_weights.empty() && int(m_weights.size()) != n)
        return false;
    for (double w : m_weights)
        if (!(w > 0) || !std::isfinite(w))
            return false;
    for (const AcGePoint3d& c : m_controlPoints)
        if (!IsFinite(c))
            return false;
    for (int i = 0; i < k; ++i)
        if (!std::isfinite(m_knots[i]) || (i > 0 && m_knots[i] < m_knots[i - 1]))
            return false;
    auto weightOf = [&](int i) { return m_weights.empty() ? 1.0 : m_weights[std::size_t(i)]; };
    auto weighted = [&](int i)
    {
        const AcGePoint3d& c = m_controlPoints[std::size_t(i)];
        const double w = weightOf(i);
        return WeightedPoint{c.x * w, c.y * w, c.z * w, w};
    };

    if (k == n + p + 1)
    {
        // The form files write, periodic or not: evaluated as it stands.
        if (n < p + 1)
            return false;
        m_evalKnots = m_knots.values();
        m_evalPoints.reserve(std::size_t(n));
        for (int i = 0; i < n; ++i)
            m_evalPoints.push_back(weighted(i));
    }
    else if (m_periodic && (k == n + 1 || k == n))
    {
        // One period: as many knots as points means the last point repeats
        // the first and is dropped.
        if (k == n)
        {
            if (n < 2 || !m_controlPoints.front().isEqualTo(m_controlPoints.back()))
                return false;
            --n;
        }
        const double period = m_knots[n] - m_knots[0];
        if (n < 2 || !(period > 0))
            return false;
        // The knots extended by whole periods, K[j] = knot(j - p), and the
        // first p points repeated after the last.
        auto extended = [&](int i)
        {
            const int turns = i >= 0 ? i / n : -((-i + n - 1) / n);
            return m_knots[i - turns * n] + turns * period;
        };
        for (int j = 0; j <= n + 2 * p; ++j)
            m_evalKnots.push_back(extended(j - p));
        for (int j = 0; j < n + p; ++j)
            m_evalPoints.push_back(weighted(j % n));
    }
    else
        return false;

    const int count = evalCount();
    return m_evalKnots[std::size_t(p)] < m_evalKnots[std::size_t(count)];
}

double AcGeNurbCurve3d::rangeStart() const noexcept
{
    return m_valid ? m_evalKnots[std::size_t(m_degree)] : 0;
}

double AcGeNurbCurve3d::rangeEnd() const noexcept
{
    return m_valid ? m_evalKnots[std::size_t(evalCount())] : 0;
}

double AcGeNurbCurve3d::clampParam(double param) const noexcept
{
    if (std::isnan(param))
        return rangeStart();
    return std::clamp(param, rangeStart(), rangeEnd());
}

void AcGeNurbCurve3d::getInterval(AcGeInterval& interval) const noexcept
{
    interval = {rangeStart(), rangeEnd()};
}

bool AcGeNurbCurve3d::isPeriodic(double& period) const noexcept
{
    period = rangeEnd() - rangeStart();
    return m_periodic;
}

AcGePoint3d AcGeNurbCurve3d::controlPointAt(int index) const noexcept
{
    return index >= 0 && index < numControlPoints() ? m_controlPoints[std::size_t(index)]
                                                    : AcGePoint3d{};
}

double AcGeNurbCurve3d::weightAt(int index) const noexcept
{
    if (index < 0 || index >= numControlPoints())
        return 0;
    return m_weights.empty() ? 1 : m_weights[std::size_t(index)];
}

double AcGeNurbCurve3d::knotAt(int index) const noexcept
{
    return index >= 0 && index < numKnots() ? m_knots[index] : 0;
}

void AcGeNurbCurve3d::getDefinitionData(int& degree, bool& rational, bool& periodic,
                                        AcGeKnotVector& knots, AcGePoint3dArray& controlPoints,
                                        AcGeDoubleArray& weights) const
{
    degree = m_degree;
    rational = isRational();
    periodic = m_periodic;
    knots = m_knots;
    controlPoints = m_controlPoints;
    weights = m_weights;
}

void AcGeNurbCurve3d::getFileFormData(AcGeDoubleArray& knots, AcGePoint3dArray& controlPoints,
                                      AcGeDoubleArray& weights) const
{
    knots.clear();
    controlPoints.clear();
    weights.clear();
    if (!m_valid)
        return;
    knots = m_evalKnots;
    for (const WeightedPoint& p : m_evalPoints)
    {
        controlPoints.emplace_back(p.x / p.w, p.y / p.w, p.z / p.w);
        if (isRational())
            weights.push_back(p.w);
    }
}

bool AcGeNurbCurve3d::getFitPointAt(int index, AcGePoint3d& point) const noexcept
{
    if (index < 0 || index >= numFitPoints())
        return false;
    point = m_fitPoints[std::size_t(index)];
    return true;
}

bool AcGeNurbCurve3d::getFitTangents(AcGeVector3d& startTangent,
                                     AcGeVector3d& endTangent) const noexcept
{
    if (m_fitPoints.empty())
        return false;
    startTangent = m_startTangent;
    endTangent = m_endTangent;
    return true;
}

bool AcGeNurbCurve3d::getFitKnotParameterization(
    AcGe::KnotParameterization& knotParam) const noexcept
{
    if (m_fitPoints.empty())
        return false;
    knotParam = m_knotParam;
    return true;
}

AcGePoint3d AcGeNurbCurve3d::evalPoint(double param) const noexcept
{
    if (!m_valid)
        return m_controlPoints.empty() ? AcGePoint3d{} : m_controlPoints.front();
    const double u = clampParam(param);
    return evalInSpan(FindKnotSpan(m_evalKnots.data(), evalCount(), m_degree, u), u);
}

AcGePoint3d AcGeNurbCurve3d::evalInSpan(int span, double u) const noexcept
{
    const int p = m_degree;
    const double* knots = m_evalKnots.data();
    // De Boor's triangle on the weighted points of the span.
    WeightedPoint d[kMaxSplineDegree + 1];
    for (int j = 0; j <= p; ++j)
        d[j] = m_evalPoints[std::size_t(span - p + j)];
    for (int r = 1; r <= p; ++r)
        for (int j = p; j >= r; --j)
        {
            const double lo = knots[j + span - p], hi = knots[j + 1 + span - r];
            const double alpha = (u - lo) / (hi - lo);
            const double beta = 1 - alpha;
            d[j] = {beta * d[j - 1].x + alpha * d[j].x, beta * d[j - 1].y + alpha * d[j].y,
                    beta * d[j - 1].z + alpha * d[j].z, beta * d[j - 1].w + alpha * d[j].w};
        }
    const WeightedPoint& c = d[p];
    return {c.x / c.w, c.y / c.w, c.z / c.w};
}

AcGePoint3d AcGeNurbCurve3d::evalPoint(double param, int numDeriv,
                                       AcGeVector3dArray& derivArray) const
{
    derivArray.assign(std::size_t(std::max(numDeriv, 0)), AcGeVector3d{});
    if (!m_valid || numDeriv <= 0)
        return evalPoint(param);
    const int p = m_degree;
    const int n = std::min(numDeriv, kMaxSplineDegree);
    const double u = clampParam(param);
    const int span = FindKnotSpan(m_evalKnots.data(), evalCount(), p, u);
    double ders[kMaxSplineDegree + 1][kMaxSplineDegree + 1];
    BasisDerivatives(m_evalKnots.data(), span, p, u, n, ders);
    // The derivatives of the weighted curve A(u) and of the weight w(u) ...
    AcGeVector3d a[kMaxSplineDegree + 1];
    double w[kMaxSplineDegree + 1];
    for (int k = 0; k <= n; ++k)
    {
        a[k] = {};
        w[k] = 0;
        for (int j = 0; j <= p; ++j)
        {
            const WeightedPoint& c = m_evalPoints[std::size_t(span - p + j)];
            a[k] += AcGeVector3d{c.x, c.y, c.z} * ders[k][j];
            w[k] += c.w * ders[k][j];
        }
    }
    // ... give those of the curve: C(k) = (A(k) - sum binomial(k, i) w(i) C(k - i)) / w
    // (Piegl and Tiller, A4.2).
    // A polynomial curve's weights are all one: its derivatives are A's.
    AcGeVector3d c[kMaxSplineDegree + 1];
    for (int k = 0; k <= n; ++k)
    {
        AcGeVector3d v = a[k];
        if (isRational())
        {
            for (int i = 1; i <= k; ++i)
                v -= c[k - i] * (Binomial(k, i) * w[i]);
            v /= w[0];
        }
        c[k] = v;
    }
    for (int k = 1; k <= n; ++k)
        derivArray[std::size_t(k - 1)] = c[k];
    return AcGePoint3d::kOrigin + c[0];
}

double AcGeNurbCurve3d::speedAt(double param) const
{
    if (!m_valid)
        return 0;
    const int p = m_degree;
    const double u = clampParam(param);
    const int span = FindKnotSpan(m_evalKnots.data(), evalCount(), p, u);
    double ders[kMaxSplineDegree + 1][kMaxSplineDegree + 1];
    BasisDerivatives(m_evalKnots.data(), span, p, u, 1, ders);
    AcGeVector3d a0, a1;
    double w0 = 0, w1 = 0;
    for (int j = 0; j <= p; ++j)
    {
        const WeightedPoint& c = m_evalPoints[std::size_t(span - p + j)];
        a0 += AcGeVector3d{c.x, c.y, c.z} * ders[0][j];
        a1 += AcGeVector3d{c.x, c.y, c.z} * ders[1][j];
        w0 += c.w * ders[0][j];
        w1 += c.w * ders[1][j];
    }
    return ((a1 - a0 * (w1 / w0)) / w0).length();
}

int AcGeNurbCurve3d::boundedPieces(int span, double width, double eps) const noexcept
{
    // A polynomial piece's chords of parameter width h stray from it by at
    // most h^2 / 8 times its largest second derivative, which the second
    // differences of the span's control points bound (their convex hull
    // holds the second derivative's values).
    const int p = m_degree;
    const double* u = m_evalKnots.data();
    auto point = [&](int i)
    {
        const WeightedPoint& c = m_evalPoints[std::size_t(i)];
        return AcGeVector3d{c.x, c.y, c.z};
    };
    auto first = [&](int i) { return (point(i + 1) - point(i)) * (p / (u[i + p + 1] - u[i + 1])); };
    double largest = 0;
    for (int i = span - p; i <= span - 2; ++i)
    {
        const double gap = u[i + p + 1] - u[i + 2];
        if (gap > 0)
            largest = std::max(largest, ((first(i + 1) - first(i)) * ((p - 1) / gap)).length());
    }
    const double n = std::ceil(width * std::sqrt(largest / (8 * eps)));
    return n >= 1 ? (n < kMaxSampleSegments ? int(n) : kMaxSampleSegments) : 1;
}

void AcGeNurbCurve3d::breakPoints(double a, double b, AcGeDoubleArray& params) const
{
    params.clear();
    params.push_back(a);
    for (double k : m_evalKnots)
        if (k > a && k < b && k > params.back())
            params.push_back(k);
    params.push_back(b);
}

double AcGeNurbCurve3d::length(double fromParam, double toParam, double tol) const
{
    if (!m_valid)
        return 0;
    const double a = clampParam(std::min(fromParam, toParam));
    const double b = clampParam(std::max(fromParam, toParam));
    AcGeDoubleArray breaks;
    breakPoints(a, b, breaks);
    double total = 0;
    for (std::size_t i = 1; i < breaks.size(); ++i)
        total += stretchLength(breaks[i - 1], breaks[i], 2, tol);
    return total;
}

void AcGeNurbCurve3d::getSamplePoints(double fromParam, double toParam, double approxEps,
                                      AcGePoint3dArray& pointArray,
                                      AcGeDoubleArray& paramArray) const
{
    pointArray.clear();
    paramArray.clear();
    if (!m_valid || std::isnan(fromParam) || std::isnan(toParam))
        return;
    const bool reversed = fromParam > toParam;
    const double a = clampParam(reversed ? toParam : fromParam);
    const double b = clampParam(reversed ? fromParam : toParam);
    pointArray.push_back(evalPoint(a));
    paramArray.push_back(a);
    AcGeDoubleArray breaks;
    breakPoints(a, b, breaks);
    // A polynomial curve is cut into pieces of even parameter steps, as many
    // per knot span as its second derivative there needs: one evaluation per
    // point. A rational one, whose weights that bound does not cover, halves
    // its chords until they keep within the deviation.
    struct Stretch
    {
        double t0, t1;
        int span, pieces;
    };
    std::vector<Stretch> stretches;
    stretches.reserve(breaks.size());
    const bool bounded = !isRational() && m_degree >= 2 && approxEps > 0;
    double total = 0;
    for (std::size_t i = 1; i < breaks.size(); ++i)
        if (breaks[i] > breaks[i - 1])
        {
            // Between two breaks the span is one: found once, not at every point.
            const double t0 = breaks[i - 1], t1 = breaks[i];
            const int span =
                FindKnotSpan(m_evalKnots.data(), evalCount(), m_degree, 0.5 * (t0 + t1));
            const int pieces = bounded ? boundedPieces(span, t1 - t0, approxEps) : 1;
            stretches.push_back({t0, t1, span, pieces});
            total += pieces;
        }
    // Past the bound on points every stretch gives up its share alike.
    const double share = total > kMaxSampleSegments ? kMaxSampleSegments / total : 1;
    const std::size_t limit = std::size_t(kMaxSampleSegments) + 1;
    for (const Stretch& s : stretches)
    {
        auto at = [this, span = s.span](double t) { return evalInSpan(span, t); };
        if (m_degree == 1 || bounded)
        {
            const int n = std::max(1, int(s.pieces * share));
            for (int k = 1; k <= n; ++k)
            {
                const double t = k == n ? s.t1 : s.t0 + (s.t1 - s.t0) * k / n;
                pointArray.push_back(at(t));
                paramArray.push_back(t);
            }
        }
        else
            acad::detail::SampleChords(s.t0, s.t1, std::max(m_degree, 2), approxEps, limit, at,
                                       pointArray, paramArray);
    }
    if (reversed)
    {
        std::reverse(pointArray.begin(), pointArray.end());
        std::reverse(paramArray.begin(), paramArray.end());
    }
}
