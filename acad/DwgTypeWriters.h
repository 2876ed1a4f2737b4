#pragma once
// The DWG types the kit writes from its classes: for each, the name of its
// class's DXF type, its type number (fixed, or 0 for a type the file's
// classes section numbers), whether it is an entity, and the writing of
// its own fields from the groups its reading gives (DwgTypeLayouts). A
// name that stands for several type numbers (a vertex of each polyline
// kind, the dimensions) chooses its number from the groups.

#include <cstdint>
#include <span>
#include <string_view>

class DwgObjectFieldsOut;

struct DwgTypeWriter
{
    std::string_view name; // the DXF type ("LINE"), or the class's DXF name
    int type;              // the fixed type number; 0 for a class's type
    bool entity;
    void (*write)(DwgObjectFieldsOut& fields);
    // The type number where the name stands for several; null for type.
    int (*typeOf)(DwgObjectFieldsOut& fields) = nullptr;
    // False where the groups lack fields the bits hold (a shape's number in
    // its shape file): an object read from a DWG keeps its bits, which a
    // file of the same form takes as read.
    bool givesEveryField = true;
};

// The writers of each family, in their own files, beside the layouts'.
[[nodiscard]] std::span<const DwgTypeWriter> DwgEntityWriters() noexcept;
[[nodiscard]] std::span<const DwgTypeWriter> DwgTextWriters() noexcept;
[[nodiscard]] std::span<const DwgTypeWriter> DwgOtherEntityWriters() noexcept;
[[nodiscard]] std::span<const DwgTypeWriter> DwgDimensionWriters() noexcept;
[[nodiscard]] std::span<const DwgTypeWriter> DwgHatchWriters() noexcept;
[[nodiscard]] std::span<const DwgTypeWriter> DwgTableWriters() noexcept;
[[nodiscard]] std::span<const DwgTypeWriter> DwgTableEntityWriters() noexcept;
[[nodiscard]] std::span<const DwgTypeWriter> DwgTableStyleWriters() noexcept;
[[nodiscard]] std::span<const DwgTypeWriter> DwgNonEntityWriters() noexcept;
[[nodiscard]] std::span<const DwgTypeWriter> DwgProxyWriters() noexcept;
[[nodiscard]] std::span<const DwgTypeWriter> DwgMultiLeaderWriters() noexcept;
[[nodiscard]] std::span<const DwgTypeWriter> DwgMaterialWriters() noexcept;
[[nodiscard]] std::span<const DwgTypeWriter> DwgFieldWriters() noexcept;
[[nodiscard]] std::span<const DwgTypeWriter> DwgMeshWriters() noexcept;
[[nodiscard]] std::span<const DwgTypeWriter> DwgShapeWriters() noexcept;

// The writer of a class's DXF type; null for none.
[[nodiscard]] const DwgTypeWriter* FindDwgWriter(std::string_view dxfName) noexcept;
