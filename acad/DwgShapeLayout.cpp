// The shape in DWG, read into the groups a DXF file gives the same shape.
// The DWG names the shape by its number in the shape file its style names,
// the DXF by the shape's name in that file; without the file the name is
// not known, and the group is left out.

#include "acad/DwgObjectFields.h"
#include "acad/DwgTypeLayouts.h"

namespace
{
using F = DwgObjectFields;

void Shape(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbShape");
    const AcGePoint3d at = r.BD3();
    const double scale = r.BD();
    const double rotation = r.BD();
    const double width = r.BD();
    const double oblique = r.BD();
    f.thickness(r.BD());
    f.point(10, at);
    f.real(40, scale);
    (void)r.BS(); // the shape's number in its file
    f.angle(50, rotation);
    f.real(41, width);
    f.angle(51, oblique);
    const AcGePoint3d n = r.BD3();
    f.normal(AcGeVector3d(n.x, n.y, n.z));
    f.commonHandles();
    (void)f.handle(); // the style that names the shape file
}

constexpr DwgTypeLayout kLayouts[] = {
    {0x21, "SHAPE", true, &Shape},
};
} // namespace

std::span<const DwgTypeLayout> DwgShapeLayouts() noexcept
{
    return kLayouts;
}
