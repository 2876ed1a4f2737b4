/*
 * Finds a type's writer by its exact DXF name. The families are searched in the order listed and
 * the first match wins, so a name in two tables gets the earlier writer.
 */
#include "acad/DwgTypeWriters.h"

const DwgTypeWriter* FindDwgWriter(std::string_view dxfName) noexcept
{
    for (auto family :
         {DwgEntityWriters(), DwgTextWriters(), DwgOtherEntityWriters(), DwgDimensionWriters(),
          DwgHatchWriters(), DwgTableWriters(), DwgNonEntityWriters(), DwgProxyWriters(),
          DwgMultiLeaderWriters(), DwgTableEntityWriters(), DwgTableStyleWriters(),
          DwgMaterialWriters(), DwgFieldWriters(), DwgMeshWriters(), DwgShapeWriters()})
        for (const DwgTypeWriter& writer : family)
            if (writer.name == dxfName)
                return &writer;
    return nullptr;
}
