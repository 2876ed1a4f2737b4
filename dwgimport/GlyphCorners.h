#pragma once
// Whether a placement provably keeps a cached glyph's distinct triangle
// corners apart as TransformPoints places them: the placed glyph's triangles
// of distinct corners are then its own, known before the glyph is placed.

#include "acad/AcGe.h"

struct CachedGlyph;

[[nodiscard]] bool GlyphCornersStayApart(const AcGeMatrix3d& placement,
                                         const CachedGlyph& glyph) noexcept;
