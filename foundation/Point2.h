#pragma once
// A 2D point of two doubles, copied by value.

class CPoint2
{
public:
    constexpr CPoint2() noexcept = default;
    constexpr CPoint2(double px, double py) noexcept : x(px), y(py) {}

    constexpr bool operator==(const CPoint2&) const noexcept = default;

    double x = 0.0;
    double y = 0.0;
};
