#pragma once
// The line drawing of an enhanced metafile as a list of 3D segment end
// points, centred on the origin and scaled to the size the caller wants.

#include "foundation/Point2.h"
#include "foundation/Point3.h"

#include <windows.h>

// End points of the metafile's lines: two per line-to record; 0 when there is
// none or the metafile cannot be read.
[[nodiscard]] int CountMetafileSegments(HENHMETAFILE metafile);

// Writes up to count points (x, y, 1.0: three doubles each) into points,
// consecutive pairs forming segments; count becomes the number written. The
// drawing's box is centred on the origin, y turned up, and scaled to the
// size of the rectangle from a (smallest x, largest y) to b (largest x,
// smallest y). A drawing with no width (or no height) keeps x (or y) as it
// is, since there is nothing to stretch.
void ExtractMetafileSegments(HENHMETAFILE metafile, const CPoint2& a, const CPoint2& b, int& count,
                             double* points);

void ExtractMetafileSegmentsForward(HENHMETAFILE metafile, const CPoint2& a, const CPoint2& b,
                                    int& count, CPoint3* points);
