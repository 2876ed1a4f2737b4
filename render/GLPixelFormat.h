#pragma once
// Choosing the pixel format of an OpenGL target: every format of the device
// context is scored and the best one taken, then its multisampled twin when
// the driver has one.

#include <windows.h>

// 0 when the format is not acceptable for the target: a window (offscreen
// false) or a bitmap (offscreen true), with colorBits colour bits, at least
// minimumStencil stencil bits, and pure software when software is set.
// Otherwise higher is better.
[[nodiscard]] unsigned ScorePixelFormat(const PIXELFORMATDESCRIPTOR& format, int colorBits,
                                        bool offscreen, bool software, int minimumStencil);

// The index of the best format of dc, or 0 when the device offers none.
// multisample asks for a multisampled format on the way in and tells
// whether one was chosen on the way out. A bitmap target always has 24
// colour bits. Runs the capability probe when it has not run yet.
[[nodiscard]] int SelectPixelFormat(HDC dc, int colorBits, bool offscreen, bool software,
                                    bool& multisample, int minimumStencil);
