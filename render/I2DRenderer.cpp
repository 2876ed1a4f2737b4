#include "render/I2DRenderer.h"

int RoundToPixel(double value) noexcept
{
    // The margins move values within a few 1e-9 of a half onto the far side,
    // so that a coordinate computed as 0.4999999989 for 0.5 still lands on
    // the pixel it was meant for.
    double sum = value + (value >= 0.0 ? 0.500000001 : -0.500000001);
    sum = sum > -1e-9 ? sum + 1e-9 : sum - 1e-9;
    return static_cast<int>(sum);
}
