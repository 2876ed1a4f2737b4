#pragma once
// CCameraFlight: the path of the 3D view's camera from one pose to another,
// as a function of the share of the flight's time gone by. The flight eases
// in and out. The eye swings round a centre on the side both views look
// towards, on the circle through both eyes, and out beyond it in the middle
// of the flight by up to (1 - cos(turn / 2)) times half the distance; it
// moves on the straight line between the eyes where that side is along the
// line. The target moves on the line between the targets, and the up
// direction and the view's turn follow along.
//
// CFlightPacer: the flight's clock, which turns the time each frame took
// into the time the flight moves on by, and lowers the drawing quality one
// level at a time while frames stay slow.

#include "foundation/Point3.h"

// Where the camera stands: its eye, the point it looks at and its up
// direction.
struct CCameraPose
{
    CPoint3 eye;
    CPoint3 target;
    CPoint3 up;
};

class CCameraFlight
{
public:
    // Eyes nearer to each other than this make no flight.
    static constexpr double kMinDistance = 0.001;

    // One moment of the flight: the camera's pose, and the eased share of
    // the flight made (0 at the start, 1 at the end), by which the view's
    // turn about its axis goes.
    struct Frame
    {
        CCameraPose pose;
        double share;
    };

    CCameraFlight(const CCameraPose& from, const CCameraPose& to) noexcept;

    // False when the eyes are nearer than kMinDistance: the camera stays.
    [[nodiscard]] bool IsFlight() const noexcept { return m_distance >= kMinDistance; }
    // The eye moves on the line between the eyes, not on an arc.
    [[nodiscard]] bool IsStraight() const noexcept { return m_bStraight; }
    // The distance between the eyes.
    [[nodiscard]] double GetDistance() const noexcept { return m_distance; }
    // The angle between the view directions in radians, kept off 0, a right
    // angle and a half turn, where the arc degenerates.
    [[nodiscard]] double GetTurn() const noexcept { return m_turn; }
    // How long the flight lasts, in seconds.
    [[nodiscard]] double GetDuration() const noexcept { return Duration(m_distance, m_turn); }

    // The moment at time fraction p of the flight (0 the start, 1 the end;
    // larger values count as 1).
    [[nodiscard]] Frame At(double p) const noexcept;

    // How long a flight over that distance (eye to eye) and angle between
    // the view directions (radians) lasts, in seconds.
    [[nodiscard]] static double Duration(double distance, double angle) noexcept;
    // The time fraction after the flight moved on by seconds, at most 1.
    [[nodiscard]] static double NextFraction(double p, double seconds, double duration) noexcept;

private:
    CCameraPose m_from;
    CCameraPose m_to;
    CPoint3 m_chord;
    double m_distance = 0.0;
    double m_turn = 0.0;
    bool m_bStraight = true;
    // The arc: its centre, its radius, and the distance of the centre from
    // the middle of the chord.
    CPoint3 m_centre;
    double m_radius = 0.0;
    double m_centreDistance = 0.0;
};

class CFlightPacer
{
public:
    // A frame slower than this (seconds) lowers the quality; while the
    // quality can still go down, the flight moves on by no more than this
    // per frame.
    static constexpr double kFrameBudget = 0.05;
    // A frame counts at least this long (seconds), so that a flight always
    // ends even when nothing is drawn.
    static constexpr double kMinFrame = 0.001;
    // The lowest quality level; 0 is full quality.
    static constexpr int kLowestLevel = 4;

    // The seconds by which the flight moves on after a frame that took
    // frameSeconds to draw. From the second frame on a slow mean lowers the
    // quality level.
    [[nodiscard]] double Advance(double frameSeconds) noexcept;
    [[nodiscard]] int GetLevel() const noexcept { return m_level; }

private:
    int m_level = 0;
    double m_sum = 0.0;
    int m_count = 0;
    double m_mean = 0.0;
    int m_frame = 0;
    // At the lowest level frames take as long as they take.
    bool m_bUnlimited = false;
};
