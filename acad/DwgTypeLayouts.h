#pragma once
// The DWG types the kit reads into its classes: for each, its type number
// (the fixed ones) or its DXF name (those the classes section numbers), the
// name of its class's DXF type, whether it is an entity, and the reading of
// its own fields into groups. A type without a layout keeps its bytes.

#include "acad/AcDb.h"

#include <cstdint>
#include <span>
#include <string_view>

class DwgObjectFields;

struct DwgTypeLayout
{
    int type;              // the fixed type number; 0 for a class's type
    std::string_view name; // the DXF type ("LINE"), or the class's DXF name
    bool entity;
    void (*read)(DwgObjectFields& fields);
    // For a class's type: the first release whose objects of the type are
    // laid out otherwise than this reads them; they keep their bits.
    // Unknown for none.
    AcDb::AcDbDwgVersion until = AcDb::kDHL_Unknown;
    // The first release the layout reads; an earlier file's object of the
    // type (a later release's class saved down as a proxy) keeps its bytes.
    AcDb::AcDbDwgVersion from = AcDb::kDHL_1012;
};

// The layouts of each family, in their own files.
[[nodiscard]] std::span<const DwgTypeLayout> DwgEntityLayouts() noexcept;
[[nodiscard]] std::span<const DwgTypeLayout> DwgTextLayouts() noexcept;
[[nodiscard]] std::span<const DwgTypeLayout> DwgOtherEntityLayouts() noexcept;
[[nodiscard]] std::span<const DwgTypeLayout> DwgDimensionLayouts() noexcept;
[[nodiscard]] std::span<const DwgTypeLayout> DwgHatchLayouts() noexcept;
[[nodiscard]] std::span<const DwgTypeLayout> DwgTableLayouts() noexcept;
[[nodiscard]] std::span<const DwgTypeLayout> DwgNonEntityLayouts() noexcept;
[[nodiscard]] std::span<const DwgTypeLayout> DwgMeshLayouts() noexcept;
[[nodiscard]] std::span<const DwgTypeLayout> DwgMLeaderStyleLayouts() noexcept;
[[nodiscard]] std::span<const DwgTypeLayout> DwgMultiLeaderLayouts() noexcept;
[[nodiscard]] std::span<const DwgTypeLayout> DwgTableStyleLayouts() noexcept;
[[nodiscard]] std::span<const DwgTypeLayout> DwgShapeLayouts() noexcept;
[[nodiscard]] std::span<const DwgTypeLayout> DwgTableEntityLayouts() noexcept;
[[nodiscard]] std::span<const DwgTypeLayout> DwgVisualStyleLayouts() noexcept;
[[nodiscard]] std::span<const DwgTypeLayout> DwgMaterialLayouts() noexcept;
[[nodiscard]] std::span<const DwgTypeLayout> DwgFieldLayouts() noexcept;
[[nodiscard]] std::span<const DwgTypeLayout> DwgProxyLayouts() noexcept;

// The layout of a fixed type number, or of a class by its DXF name; null
// for none.
[[nodiscard]] const DwgTypeLayout* FindDwgLayout(int type) noexcept;
[[nodiscard]] const DwgTypeLayout* FindDwgLayout(std::string_view className) noexcept;
