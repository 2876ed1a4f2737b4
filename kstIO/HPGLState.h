#pragma once
// CHPGLState: the plotter's pen state that every QIN command reads and
// changes, one object for the whole process. The parse, the measuring and
// the drawing pass share it; only IN (or Init by another user) resets it.
// Not locked: the UI thread is its only user.

#include "framework/Singleton.h"

class CHPGLState : public Singleton<CHPGLState, 0, 0>
{
public:
    static constexpr int kPenUp = 0;
    static constexpr int kPenDown = 1;
    static constexpr int kPenUnknown = 2;

    ~CHPGLState() override = default;

    // Pen unknown, current point at the origin, no bounds yet. Scale and
    // offset stay.
    void Init() noexcept;
    // The first point after Init sets all four bounds; later points widen them.
    void ExtendBounds(double x, double y) noexcept;

    // Device value of a coordinate: scale × (offset + v) on the axis.
    [[nodiscard]] double DeviceX(double x) const noexcept { return scale * (offsetX + x); }
    [[nodiscard]] double DeviceY(double y) const noexcept { return scale * (offsetY + y); }

    int pen = kPenUnknown;
    double currentX = 0.0;
    double currentY = 0.0;
    bool boundsSet = false;
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    double scale = 1.0;
    double offsetX = 0.0;
    double offsetY = 0.0;

private:
    friend class Singleton<CHPGLState, 0, 0>;
    CHPGLState() = default;
};

// A device value as a whole device unit: truncated toward zero after a
// nudge of 1e-9 away from zero, and held inside the int range so that a far
// coordinate cannot wrap to the other side of the picture.
[[nodiscard]] int RoundDeviceValue(double value) noexcept;
