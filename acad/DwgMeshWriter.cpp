// The writing of the subdivision mesh in DWG, from the groups its layout
// reads the same fields into: its base level's vertices, face list, edges
// and their creases, each run behind its count.

#include "acad/DwgObjectFieldsOut.h"
#include "acad/DwgTypeWriters.h"

#include <limits>
#include <stdexcept>

namespace
{
using F = DwgObjectFieldsOut;

// A run's count as the file holds it, the groups behind it there to write.
std::int32_t RunCount(F& f, int countCode, int itemCode, std::size_t itemsEach)
{
    const std::int64_t n = f.integer(countCode);
    if (n < 0 || n > std::numeric_limits<std::int32_t>::max() ||
        static_cast<std::uint64_t>(n) * itemsEach > f.count(itemCode))
        throw std::invalid_argument("a mesh's count past the groups behind it");
    f.w().BL(static_cast<std::int32_t>(n));
    return static_cast<std::int32_t>(n);
}

void Mesh(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbSubDMesh");
    w.BS(static_cast<std::int16_t>(f.integer(71, 2)));
    w.B(f.integer(72) != 0);
    w.BL(static_cast<std::int32_t>(f.integer(91)));
    const std::int32_t vertices = RunCount(f, 92, 10, 1);
    for (std::int32_t i = 0; i < vertices; ++i)
        w.BD3(f.point(10));
    // The face list's and the edges' indices share a code: taken in order.
    const std::int32_t faceList = RunCount(f, 93, 90, 1);
    for (std::int32_t i = 0; i < faceList; ++i)
        w.BL(static_cast<std::int32_t>(f.integer(90)));
    const std::int32_t edges = RunCount(f, 94, 90, 2);
    for (std::int32_t i = 0; i < 2 * edges; ++i)
        w.BL(static_cast<std::int32_t>(f.integer(90)));
    const std::int32_t creases = RunCount(f, 95, 140, 1);
    for (std::int32_t i = 0; i < creases; ++i)
        w.BD(f.real(140));
    // The overridden properties of sub-entities are not written, as the
    // reading does not read them.
    if (f.integer(90) != 0)
        throw std::invalid_argument(
            "a mesh with property overrides, which the writer does not write");
    w.BL(0);
}

constexpr DwgTypeWriter kWriters[] = {
    {"MESH", 0, true, &Mesh},
};
} // namespace

std::span<const DwgTypeWriter> DwgMeshWriters() noexcept
{
    return kWriters;
}
