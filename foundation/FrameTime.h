#pragma once
// The mean frame time behind the renderers' frame-rate overlay.

#include <cstddef>

// The mean of the frame times; 0 for no frames. Takes any range of floats
// (the renderers keep the last few times in a queue).
template <typename FloatRange>
[[nodiscard]] float AverageFrameTime(const FloatRange& frameTimes)
{
    double sum = 0.0;
    std::size_t count = 0;
    for (float time : frameTimes)
    {
        sum += time;
        ++count;
    }
    return count == 0 ? 0.0f : static_cast<float>(sum / static_cast<double>(count));
}
