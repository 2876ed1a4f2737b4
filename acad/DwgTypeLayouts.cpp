/*
 * Finds how a DWG type is read, by fixed number or by class name. Both lookups pass a predicate to
 * one linear search over the families' tables, and the result points into the table that matched.
 */
#include "acad/DwgTypeLayouts.h"

namespace
{
template <typename Match>
const DwgTypeLayout* Find(Match&& match) noexcept
{
    for (auto family :
         {DwgEntityLayouts(), DwgTextLayouts(), DwgOtherEntityLayouts(), DwgDimensionLayouts(),
          DwgHatchLayouts(), DwgTableLayouts(), DwgNonEntityLayouts(), DwgMeshLayouts(),
          DwgMLeaderStyleLayouts(), DwgMultiLeaderLayouts(), DwgTableStyleLayouts(),
          DwgShapeLayouts(), DwgTableEntityLayouts(), DwgVisualStyleLayouts(), DwgMaterialLayouts(),
          DwgFieldLayouts(), DwgProxyLayouts()})
        for (const DwgTypeLayout& layout : family)
            if (match(layout))
                return &layout;
    return nullptr;
}
} // namespace

const DwgTypeLayout* FindDwgLayout(int type) noexcept
{
    // Class types carry 0 in the tables, so a search for 0 would return whichever of them is
    // listed first.
    if (type == 0)
        return nullptr;
    return Find([type](const DwgTypeLayout& l) { return l.type == type; });
}

const DwgTypeLayout* FindDwgLayout(std::string_view className) noexcept
{
    // A class's layout is one listed without a fixed number; a type with
    // both (LWPOLYLINE) lists each.
    return Find([className](const DwgTypeLayout& l) { return l.type == 0 && l.name == className; });
}
