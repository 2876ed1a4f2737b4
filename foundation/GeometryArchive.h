#pragma once
// Archive forms of the geometry values, as stored in documents.
//
// Points and matrices are their doubles in memory order. A range is stored
// smallest value first, the reverse of its memory order, and an empty range
// as +DBL_MAX, -DBL_MAX; reading also takes +-2147483647.0 as the empty
// markers, as older writers stored them. A colour is one 32-bit value.

#include "foundation/ColorRGBA.h"
#include "foundation/Matrix.h"
#include "foundation/Point2.h"
#include "foundation/Point3.h"
#include "foundation/Region.h"

class CArchive;

CArchive& operator<<(CArchive& ar, const CPoint3& point);
CArchive& operator>>(CArchive& ar, CPoint3& point);
CArchive& operator<<(CArchive& ar, const CPoint2& point);
CArchive& operator>>(CArchive& ar, CPoint2& point);
CArchive& operator<<(CArchive& ar, const CRange& range);
CArchive& operator>>(CArchive& ar, CRange& range);
CArchive& operator<<(CArchive& ar, const CRegion2& region);
CArchive& operator>>(CArchive& ar, CRegion2& region);
CArchive& operator<<(CArchive& ar, const CRegion3& region);
CArchive& operator>>(CArchive& ar, CRegion3& region);
CArchive& operator<<(CArchive& ar, const CMatrix& matrix);
CArchive& operator>>(CArchive& ar, CMatrix& matrix);
CArchive& operator<<(CArchive& ar, const ColorRGBA& color);
CArchive& operator>>(CArchive& ar, ColorRGBA& color);
