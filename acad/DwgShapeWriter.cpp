// The writing of the shape in DWG, from the groups its layout reads the same
// fields into. The DWG names the shape by its number in the shape file its
// style names; the groups give neither (a DXF file names the shape by its
// name in the file, which is not known without the file): the shape is
// written with no number, in the drawing's first shape file, where it is
// not written as it was read.

#include "acad/AcDbDatabase.h"
#include "acad/AcDbSymbolTable.h"
#include "acad/AcDbTextStyleTableRecord.h"
#include "acad/DwgObjectFieldsOut.h"
#include "acad/DwgTypeWriters.h"

namespace
{
using F = DwgObjectFieldsOut;

constexpr std::uint8_t kHardPointer = 5;

// The first text style that is a shape file; 0 for none.
std::uint64_t FirstShapeFile(const AcDbDatabase* database)
{
    if (!database)
        return 0;
    auto* table = AcDbSymbolTable::cast(database->textStyleTableId().object());
    if (!table)
        return 0;
    for (AcDbObjectId id : table->recordIds())
        if (auto* style = dynamic_cast<const AcDbTextStyleTableRecord*>(id.object());
            style && style->isShapeFile() && !id.isErased())
            return id.handle();
    return 0;
}

void Shape(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbShape");
    w.BD3(f.point(10));
    w.BD(f.real(40, 1.0));
    w.BD(f.angle(50));
    w.BD(f.real(41, 1.0));
    w.BD(f.angle(51));
    w.BD(f.thickness());
    w.BS(0); // the shape's number in its file
    const AcGeVector3d n = f.normal();
    w.BD3({n.x, n.y, n.z});
    f.commonHandles();
    f.handle(kHardPointer, FirstShapeFile(f.database()));
}

constexpr DwgTypeWriter kWriters[] = {
    {"SHAPE", 0x21, true, &Shape, nullptr, false},
};
} // namespace

std::span<const DwgTypeWriter> DwgShapeWriters() noexcept
{
    return kWriters;
}
