#pragma once
// Points under a matrix, made exactly as AcGeMatrix3d's products make them,
// wherever the same points are placed again: a glyph drawn from its
// placement lands where the simplifier put it.

#include "acad/AcGe.h"

#include <cstddef>

// The points under the matrix into out; 0 when every one is finite, else
// not a number. out may be points: each point is read before it is written.
double TransformPoints(const AcGeMatrix3d& matrix, const AcGePoint3d* points, std::size_t count,
                       AcGePoint3d* out) noexcept;
