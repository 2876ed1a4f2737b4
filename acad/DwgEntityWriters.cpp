// The writing of the blocks' marks, block references, polylines and their
// vertices, and the curves and faces in DWG, each from the groups its
// layout reads the same fields into.

#include "acad/DwgObjectFieldsOut.h"
#include "acad/DwgTypeWriters.h"

namespace
{
using F = DwgObjectFieldsOut;

void Arc(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbCircle");
    w.BD3(f.point(10));
    w.BD(f.real(40));
    w.BT(f.thickness());
    w.BE(f.normal());
    f.part("AcDbArc");
    w.BD(f.angle(50));
    w.BD(f.angle(51));
}

void Circle(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbCircle");
    w.BD3(f.point(10));
    w.BD(f.real(40));
    w.BT(f.thickness());
    w.BE(f.normal());
}

void Line(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbLine");
    const AcGePoint3d start = f.point(10);
    const AcGePoint3d end = f.point(11);
    if (f.r14())
    {
        w.BD3(start);
        w.BD3(end);
    }
    else
    {
        const bool zZero = start.z == 0 && end.z == 0;
        w.B(zZero);
        w.RD(start.x);
        w.DD(end.x, start.x);
        w.RD(start.y);
        w.DD(end.y, start.y);
        if (!zZero)
        {
            w.RD(start.z);
            w.DD(end.z, start.z);
        }
    }
    w.BT(f.thickness());
    w.BE(f.normal());
}

void Point(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbPoint");
    w.BD3(f.point(10));
    w.BT(f.thickness());
    w.BE(f.normal());
    w.BD(f.angle(50));
}

constexpr DwgTypeWriter kWriters[] = {
    {"ARC", 0x11, true, &Arc},
    {"CIRCLE", 0x12, true, &Circle},
    {"LINE", 0x13, true, &Line},
    {"POINT", 0x1B, true, &Point},
};
} // namespace

std::span<const DwgTypeWriter> DwgEntityWriters() noexcept
{
    return kWriters;
}
