/*
 * Computes the camera's path between two poses and the pace at which it is flown. The constructor
 * works out the arc once, and At then evaluates it for any time fraction without changing the
 * object. A caller passes each frame's time through CFlightPacer::Advance and turns the result
 * into the next fraction with NextFraction.
 */
#include "app/CameraFlight.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

CPoint3 Unit(CPoint3 v) noexcept
{
    v.Normalize();
    return v;
}

} // namespace

CCameraFlight::CCameraFlight(const CCameraPose& from, const CCameraPose& to) noexcept
    : m_from(from), m_to(to)
{
    const CPoint3& e0 = m_from.eye;
    const CPoint3& t0 = m_from.target;
    const CPoint3& e1 = m_to.eye;
    const CPoint3& t1 = m_to.target;
    m_chord = e1 - e0;
    const double c = m_chord.Length();
    m_distance = c;
    if (c < kMinDistance)
        return;

    // The turn of the view direction, kept off the values where the curve
    // below degenerates.
    const CPoint3 view0 = t0 - e0;
    const CPoint3 view1 = t1 - e1;
    // Equal view directions would give a turn of 0 and a division by zero in the radius; a cosine
    // of 0.999 gives about 0.045 radians instead.
    double cosine = Unit(view0).Dot(Unit(view1));
    if (std::fabs(cosine - 1.0) < 0.001)
        cosine = 0.999;
    else if (std::fabs(cosine + 1.0) < 0.001)
        cosine = -0.999;
    else if (std::fabs(cosine) < 0.001)
        cosine = 0.001;
    const double theta = std::acos(std::clamp(cosine, -1.0, 1.0));
    m_turn = theta;

    // The eye bulges out on an arc towards where both views look from.
    const CPoint3 middle = (e0 + e1) * 0.5;
    // The view vectors keep their lengths, so the view with the more distant target pulls harder.
    const CPoint3 lean = Unit(CPoint3(middle.x, middle.y, 0.0)) + view0 + view1;
    const CPoint3 chordUnit = Unit(m_chord);
    const double leanLength = lean.Length();
    // A lean that is zero or runs along the chord has no part across it, so there is no side to
    // put the centre on.
    bool straight = leanLength < 1e-12;
    if (!straight)
        straight = std::fabs(std::fabs(lean.Dot(chordUnit) / leanLength) - 1.0) < 0.001;
    m_bStraight = straight;
    if (!straight)
    {
        const CPoint3 bulge = Unit(lean - chordUnit * lean.Dot(chordUnit));
        // A chord of 10 and a turn of 60 degrees give a radius of 10 and a centre 8.66 from the
        // chord's middle.
        m_radius = c / (2.0 * std::sin(theta / 2.0));
        m_centreDistance = m_radius * std::cos(theta / 2.0);
        m_centre = middle + bulge * m_centreDistance;
    }
}

CCameraFlight::Frame CCameraFlight::At(double p) const noexcept
{
    const CPoint3& e0 = m_from.eye;
    const CPoint3& t0 = m_from.target;
    const CPoint3& t1 = m_to.target;
    const CPoint3& up0 = m_from.up;
    const CPoint3& up1 = m_to.up;
    const CPoint3& chord = m_chord;
    const double c = m_distance;
    const double theta = m_turn;
    const double w = m_centreDistance;
    const double radius = m_radius;
    const CPoint3& centre = m_centre;
    const bool straight = m_bStraight;

    // Cosine easing: p = 0.25 gives a share of about 0.146, and p = 0.5 gives 0.5.
    const double s = (1.0 - std::cos(std::min(p, 1.0) * std::numbers::pi)) / 2.0;
    double f = s;
    // Finds where the ray from the centre cuts the chord when its angle grows evenly with s; s = 0
    // gives 0 and s = 1 gives 1.
    if (!straight)
        f = (c / 2.0 - std::tan((0.5 - s) * theta) * w) / c;
    const CPoint3 onChord = e0 + chord * f;
    CPoint3 newEye = onChord;
    if (!straight)
        newEye =
            centre +
            Unit(onChord - centre) *
                (radius + (1.0 - std::cos(theta / 2.0)) * (c / 2.0) *
                              std::sqrt(std::max(0.0, 1.0 - (2.0 * s - 1.0) * (2.0 * s - 1.0))));
    return {{newEye, t0 + (t1 - t0) * s, up0 + (up1 - up0) * f}, s};
}

double CCameraFlight::Duration(double distance, double angle) noexcept
{
    // Distance 100 and angle 1 give 4.6 + 1, cut to 5, so 0.25 seconds. The lower bound of 1 keeps
    // the result at 0.05 or more, so NextFraction has no zero to divide by.
    return std::trunc(std::max(std::log(distance), 1.0) + angle) * 0.05;
}

double CCameraFlight::NextFraction(double p, double seconds, double duration) noexcept
{
    return std::min(p + seconds / duration, 1.0);
}

double CFlightPacer::Advance(double frameSeconds) noexcept
{
    double t = std::max(frameSeconds, kMinFrame);
    // The first frame is left out of the mean.
    if (++m_frame >= 2)
    {
        m_sum += t;
        ++m_count;
        // The mean starts at 0, which damps a single slow frame: 0.08 gives 0.04, within the
        // budget, and a second 0.08 gives 0.06, which lowers the quality.
        m_mean = (m_sum / m_count + m_mean) / 2.0;
        if (m_mean > kFrameBudget)
        {
            if (m_level < kLowestLevel)
            {
                ++m_level;
                // The sums restart so that the new level is judged by its own frames.
                m_sum = 0.0;
                m_count = 0;
                m_mean = 0.0;
                t = kFrameBudget;
            }
            else
            {
                // No lower level is left, so the cap is lifted for good and the flight keeps up
                // with real time.
                m_bUnlimited = true;
            }
        }
    }
    if (!m_bUnlimited)
        t = std::min(t, kFrameBudget);
    return t;
}
