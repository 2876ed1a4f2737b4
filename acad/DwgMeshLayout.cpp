// The subdivision mesh in DWG, read into the groups a DXF file gives the
// same mesh: its base level's vertices, face list, edges and their creases.

#include "acad/DwgObjectFields.h"
#include "acad/DwgReadError.h"
#include "acad/DwgTypeLayouts.h"

namespace
{
using F = DwgObjectFields;

void Mesh(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbSubDMesh");
    f.integer(71, r.BS());
    f.integer(72, r.B());
    f.integer(91, r.BL());
    // A vertex takes at least three bit doubles of two bits each.
    const std::int32_t vertices = f.count(r.BL(), 6);
    f.integer(92, vertices);
    for (std::int32_t i = 0; i < vertices; ++i)
        f.point(10, r.BD3());
    const std::int32_t faceList = f.count(r.BL(), 2);
    f.integer(93, faceList);
    for (std::int32_t i = 0; i < faceList; ++i)
        f.integer(90, r.BL());
    const std::int32_t edges = f.count(r.BL(), 4);
    f.integer(94, edges);
    for (std::int32_t i = 0; i < 2 * edges; ++i)
        f.integer(90, r.BL());
    const std::int32_t creases = f.count(r.BL(), 2);
    f.integer(95, creases);
    for (std::int32_t i = 0; i < creases; ++i)
        f.real(140, r.BD());
    // The overridden properties of sub-entities: none is read yet, and a
    // mesh with some is refused rather than read with them lost.
    const std::int32_t overrides = r.BL();
    if (overrides != 0)
        throw DwgReadError("a mesh with property overrides, which this reader does not read");
    f.integer(90, overrides);
    f.commonHandles();
}

constexpr DwgTypeLayout kLayouts[] = {
    {0, "MESH", true, &Mesh},
};
} // namespace

std::span<const DwgTypeLayout> DwgMeshLayouts() noexcept
{
    return kLayouts;
}
