#include "kstIO/HPGLState.h"

#include <climits>
#include <cmath>

void CHPGLState::Init() noexcept
{
    pen = kPenUnknown;
    currentX = 0.0;
    currentY = 0.0;
    boundsSet = false;
    minX = minY = maxX = maxY = 0.0;
}

void CHPGLState::ExtendBounds(double x, double y) noexcept
{
    if (!boundsSet)
    {
        minX = maxX = x;
        minY = maxY = y;
        boundsSet = true;
        return;
    }
    if (x < minX)
        minX = x;
    if (y < minY)
        minY = y;
    if (x > maxX)
        maxX = x;
    if (y > maxY)
        maxY = y;
}

int RoundDeviceValue(double value) noexcept
{
    constexpr double kNudge = 0.000000001;
    const double nudged = value > -kNudge ? value + kNudge : value - kNudge;
    if (std::isnan(nudged))
        return 0;
    const double truncated = std::trunc(nudged);
    if (truncated >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (truncated <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(truncated);
}
