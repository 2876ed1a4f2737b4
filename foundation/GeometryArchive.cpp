/*
 * Writes and reads geometry values as bare numbers, with no tag, count or version between them.
 * Each reader must therefore take the same values, in the same order and width, as its writer, or
 * everything after it in the archive shifts. Regions are built from ranges, so the handling of old
 * empty markers in the range reader covers them as well.
 */
#include "foundation/GeometryArchive.h"

#include "framework/Archive.h"

#include <cfloat>

namespace
{

// The empty-range markers of older writers, which stored them as the
// extremes of a 32-bit integer.
constexpr double kLegacyEmptySmallest = 2147483647.0;
constexpr double kLegacyEmptyLargest = -2147483647.0;

} // namespace

CArchive& operator<<(CArchive& ar, const CPoint3& point)
{
    return ar << point.x << point.y << point.z;
}

CArchive& operator>>(CArchive& ar, CPoint3& point)
{
    return ar >> point.x >> point.y >> point.z;
}

CArchive& operator<<(CArchive& ar, const CPoint2& point)
{
    return ar << point.x << point.y;
}

CArchive& operator>>(CArchive& ar, CPoint2& point)
{
    return ar >> point.x >> point.y;
}

CArchive& operator<<(CArchive& ar, const CRange& range)
{
    return ar << range.smallest << range.largest;
}

CArchive& operator>>(CArchive& ar, CRange& range)
{
    ar >> range.smallest >> range.largest;
    // Exact comparison works because a double holds these whole numbers without rounding. Each end
    // is tested by itself, so an old pair 2147483647.0, -2147483647.0 becomes DBL_MAX, -DBL_MAX.
    if (range.smallest == kLegacyEmptySmallest)
        range.smallest = DBL_MAX;
    if (range.largest == kLegacyEmptyLargest)
        range.largest = -DBL_MAX;
    return ar;
}

CArchive& operator<<(CArchive& ar, const CRegion2& region)
{
    return ar << region.x << region.y;
}

CArchive& operator>>(CArchive& ar, CRegion2& region)
{
    return ar >> region.x >> region.y;
}

CArchive& operator<<(CArchive& ar, const CRegion3& region)
{
    return ar << region.x << region.y << region.z;
}

CArchive& operator>>(CArchive& ar, CRegion3& region)
{
    return ar >> region.x >> region.y >> region.z;
}

CArchive& operator<<(CArchive& ar, const CMatrix& matrix)
{
    for (int i = 0; i < CMatrix::kElementCount; ++i)
        ar << matrix[i];
    return ar;
}

CArchive& operator>>(CArchive& ar, CMatrix& matrix)
{
    for (int i = 0; i < CMatrix::kElementCount; ++i)
        ar >> matrix[i];
    return ar;
}

CArchive& operator<<(CArchive& ar, const ColorRGBA& color)
{
    // The cast fixes the stored width at 32 bits, matching the DWORD read back below.
    return ar << static_cast<DWORD>(color.GetValue());
}

CArchive& operator>>(CArchive& ar, ColorRGBA& color)
{
    DWORD value = 0;
    ar >> value;
    color.Set(value);
    return ar;
}
