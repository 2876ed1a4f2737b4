#pragma once
// A NURBS curve of space: degree, knots, control points and, for a rational
// curve, one positive weight per control point. Its range is
// [knots[degree], knots[numControlPoints]], so clamped and unclamped knot
// vectors alike draw what they define.
//
// A periodic curve comes in any of three forms: the knots one more than the
// control points (one period; the control points wrap round), as many knots
// as control points with the last point repeating the first, or the unwrapped
// form every drawing file writes (degree + 1 knots more than points, the
// first points repeated at the end), which is evaluated as it stands.
//
// A curve can also be made through fit points, as the drawing program makes
// its fit-point splines: a cubic whose knots are the fit points' parameters
// (by chord length, its square root, or evenly), two control points more
// than fit points, and first derivatives at the ends along the given end
// tangents. An end tangent that is not given is estimated from the five
// nearest fit points (Akima's rule, as Piegl and Tiller give it). The end
// derivatives are as long as the total chord length over the parameter
// range. A periodic curve through fit points closes with curvature
// continuity; its end tangents are not used.
//
// A definition that does not hold together (a degree outside 1 to 25, too few
// control points, knots that decrease or do not match the count, weights
// that are not positive, values that are not finite) makes an invalid curve:
// isValid is false, it evaluates to its first control point (or the origin)
// and has no samples.

#include "acad/AcGeCurve3d.h"
#include "acad/AcGeKnotVector.h"

class AcGeNurbCurve3d : public AcGeCurve3d
{
public:
    static constexpr int kMaxDegree = 25;

    AcGeNurbCurve3d() = default;
    AcGeNurbCurve3d(int degree, const AcGeKnotVector& knots, const AcGePoint3dArray& controlPoints,
                    bool isPeriodic = false);
    AcGeNurbCurve3d(int degree, const AcGeKnotVector& knots, const AcGePoint3dArray& controlPoints,
                    const AcGeDoubleArray& weights, bool isPeriodic = false);
    // Through fit points with both end tangents estimated.
    explicit AcGeNurbCurve3d(const AcGePoint3dArray& fitPoints,
                             const AcGeTol& fitTolerance = AcGeContext::gTol);
    AcGeNurbCurve3d(const AcGePoint3dArray& fitPoints, const AcGeVector3d& startTangent,
                    const AcGeVector3d& endTangent, bool startTangentDefined = true,
                    bool endTangentDefined = true,
                    AcGe::KnotParameterization knotParam = AcGe::kChord,
                    const AcGeTol& fitTolerance = AcGeContext::gTol, bool isPeriodic = false);

    AcGeNurbCurve3d& set(int degree, const AcGeKnotVector& knots,
                         const AcGePoint3dArray& controlPoints, const AcGeDoubleArray& weights,
                         bool isPeriodic = false);
    // Replaces the definition by the curve through the fit points.
    AcGeNurbCurve3d& setFitData(const AcGePoint3dArray& fitPoints, const AcGeVector3d& startTangent,
                                const AcGeVector3d& endTangent, bool startTangentDefined,
                                bool endTangentDefined, AcGe::KnotParameterization knotParam,
                                const AcGeTol& fitTolerance, bool isPeriodic = false);

    [[nodiscard]] bool isValid() const noexcept { return m_valid; }
    [[nodiscard]] int degree() const noexcept { return m_degree; }
    [[nodiscard]] int order() const noexcept { return m_degree + 1; }
    [[nodiscard]] bool isRational() const noexcept { return !m_weights.empty(); }
    // Periodic as defined; the period is the length of the range.
    [[nodiscard]] bool isPeriodic(double& period) const noexcept;
    [[nodiscard]] int numControlPoints() const noexcept { return int(m_controlPoints.size()); }
    [[nodiscard]] AcGePoint3d controlPointAt(int index) const noexcept;
    [[nodiscard]] double weightAt(int index) const noexcept;
    [[nodiscard]] int numKnots() const noexcept { return m_knots.length(); }
    [[nodiscard]] double knotAt(int index) const noexcept;
    [[nodiscard]] const AcGeKnotVector& knots() const noexcept { return m_knots; }
    void getDefinitionData(int& degree, bool& rational, bool& periodic, AcGeKnotVector& knots,
                           AcGePoint3dArray& controlPoints, AcGeDoubleArray& weights) const;

    // The definition in the form every drawing file writes: degree + 1
    // knots more than control points, a periodic curve's first points
    // repeated behind its last; weights only for a rational curve. Nothing
    // for an invalid curve.
    void getFileFormData(AcGeDoubleArray& knots, AcGePoint3dArray& controlPoints,
                         AcGeDoubleArray& weights) const;

    [[nodiscard]] int numFitPoints() const noexcept { return int(m_fitPoints.size()); }
    [[nodiscard]] bool getFitPointAt(int index, AcGePoint3d& point) const noexcept;
    // The end tangents given, or false when the curve was not made through
    // fit points; a tangent that was not given is the zero vector.
    [[nodiscard]] bool getFitTangents(AcGeVector3d& startTangent,
                                      AcGeVector3d& endTangent) const noexcept;
    [[nodiscard]] bool
    getFitKnotParameterization(AcGe::KnotParameterization& knotParam) const noexcept;

    [[nodiscard]] AcGePoint3d evalPoint(double param) const noexcept override;
    AcGePoint3d evalPoint(double param, int numDeriv, AcGeVector3dArray& derivArray) const override;
    void getInterval(AcGeInterval& interval) const noexcept override;
    [[nodiscard]] double length(double fromParam, double toParam,
                                double tol = AcGeContext::gTol.equalPoint()) const override;
    // Each polynomial piece is sampled on its own, so a sharp knot keeps its
    // corner: a polynomial curve in even steps that its second derivative
    // bounds, a rational one by halving its chords.
    void getSamplePoints(double fromParam, double toParam, double approxEps,
                         AcGePoint3dArray& pointArray, AcGeDoubleArray& paramArray) const override;
    using AcGeCurve3d::getSamplePoints;

protected:
    [[nodiscard]] double speedAt(double param) const override;

private:
    // A control point times its weight, with the weight: the form in which
    // rational and polynomial curves evaluate alike.
    struct WeightedPoint
    {
        double x, y, z, w;
    };

    void define(int degree, const AcGeKnotVector& knots, const AcGePoint3dArray& controlPoints,
                const AcGeDoubleArray& weights, bool isPeriodic);
    [[nodiscard]] bool buildEvaluationForm();
    // How many equal pieces of a polynomial knot span keep within eps.
    [[nodiscard]] int boundedPieces(int span, double width, double eps) const noexcept;
    // The point at u of the polynomial piece of one knot span.
    [[nodiscard]] AcGePoint3d evalInSpan(int span, double u) const noexcept;
    [[nodiscard]] int evalCount() const noexcept { return int(m_evalPoints.size()); }
    [[nodiscard]] double rangeStart() const noexcept;
    [[nodiscard]] double rangeEnd() const noexcept;
    // The parameter moved into the range (NaN to its start).
    [[nodiscard]] double clampParam(double param) const noexcept;
    // The parameters where the polynomial pieces meet, from a to b, both
    // included.
    void breakPoints(double a, double b, AcGeDoubleArray& params) const;

    int m_degree = 1;
    AcGeKnotVector m_knots;
    AcGePoint3dArray m_controlPoints;
    AcGeDoubleArray m_weights;
    bool m_periodic = false;
    bool m_valid = false;

    // The unwrapped definition that evaluation runs on.
    AcGeDoubleArray m_evalKnots;
    std::vector<WeightedPoint> m_evalPoints;

    AcGePoint3dArray m_fitPoints;
    AcGeVector3d m_startTangent;
    AcGeVector3d m_endTangent;
    AcGe::KnotParameterization m_knotParam = AcGe::kNotDefinedKnotParam;
};
