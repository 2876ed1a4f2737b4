#pragma once
// The stipples that stand for the 2D fill and line styles in OpenGL: a hatch
// is a 32 x 32 polygon stipple tiled from one 8 x 8 cell, a dashed pen a
// 16-bit line stipple stretched three times.

#include <GL/glew.h>

#include <array>

// 32 rows of 4 bytes, the first row the bottom one of the window's tiling,
// the top bit of each byte the leftmost pixel.
using PolygonStipple = std::array<GLubyte, 128>;

inline constexpr GLint kLineStippleFactor = 3;

// The pattern of a fill style code: solid for FillStyle::Solid, the hatch
// for 0 to 5, empty (nothing drawn) for any other code.
[[nodiscard]] PolygonStipple PolygonStipplePattern(int fillStyle) noexcept;

// The pattern of a line style code other than solid: dashes, dots and their
// mixes, nothing for LineStyle::None, unbroken for any other code.
[[nodiscard]] GLushort LineStipplePattern(int lineStyle) noexcept;
