#pragma once
// Cuts what the geometry simplifier fills or outlines against the clip
// boundaries on its clip stack, innermost first: each boundary maps the
// points into its clip space, clips them there in x and y against its polygon
// (two points stand for the rectangle of those corners; fewer than three
// leave everything as it is), keeping what lies inside, or outside for an
// inverted entry, and maps the pieces back.
//
// modelToWorld is the model transform in force now, in whose model
// coordinates the points are given and the pieces returned; each entry's
// boundary takes them through the transform in force when it was pushed.
// A boundary whose mapping cannot be undone (a clip space that flattens the
// points) leaves them as they are; a contour with a point that does not map
// to a finite point is dropped.

#include "acad/AcGe.h"
#include "dwgimport/ClipStackEntry.h"

#include <vector>

using ContourList = std::vector<std::vector<AcGePoint3d>>;

// Closed contours (the filled areas): the pieces are closed contours without
// a repeated first point, their points on the plane of the contour they came
// from. A contour of two points is clipped as the segment it is; one of fewer
// points gives nothing.
[[nodiscard]] ContourList ClipContoursByBoundaries(ContourList contours, const ClipStack& clipStack,
                                                   const AcGeMatrix3d& modelToWorld);

// An open polyline (an outline): the pieces of the line on the kept side,
// each an open polyline; a polyline whose last point is its first is an
// outline closed by that point. Fewer than two points give nothing.
[[nodiscard]] ContourList ClipPolylineByBoundaries(std::vector<AcGePoint3d> polyline,
                                                   const ClipStack& clipStack,
                                                   const AcGeMatrix3d& modelToWorld);
