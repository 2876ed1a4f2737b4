/*
 * Overwrites the caller's range with one fixed constant and returns it.
 */
#include "foundation/DefaultVerticalRange.h"

CRange& DefaultVerticalRange(CRange& range) noexcept
{
    static constexpr CRange kOfficeVerticalRange(144.0, -1.0);
    range = kOfficeVerticalRange;
    return range;
}
