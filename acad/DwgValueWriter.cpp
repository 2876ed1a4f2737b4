// The writing of a value from the groups its reading gives.

#include "acad/DwgObjectFieldsOut.h"
#include "acad/DwgValue.h"

#include <stdexcept>

namespace
{
using F = DwgObjectFieldsOut;

// A date's bytes; a date left out is 0.
std::vector<std::uint8_t> DateBytes(const DxfGroup* g)
{
    if (!g)
        return std::vector<std::uint8_t>(8, 0);
    return {g->text.begin(), g->text.end()};
}
} // namespace

// Takes the groups in the order ReadDwgValue adds them, the kind in 90 deciding which data group
// comes next, so the order of these calls must follow that function's.
DwgValueFields TakeDwgValue(F& f)
{
    DwgValueFields v;
    v.flags = static_cast<std::int32_t>(f.nextInteger(93));
    v.type = static_cast<std::int32_t>(f.nextInteger(90));
    switch (v.type)
    {
    case 1:
        v.integer = static_cast<std::int32_t>(f.nextInteger(91));
        break;
    case 2:
        v.real = f.nextReal(140);
        break;
    case 4:
        v.text = f.nextString(1);
        break;
    case 8:
        (void)f.next(92); // the size, which the data gives
        v.bytes = DateBytes(f.next(310));
        break;
    case 16:
    case 32:
        v.point = f.nextPoint(11);
        break;
    case 64:
        v.object = f.nextReference(330);
        break;
    // Kind 0 has no data group, since the reading drops its BL; an unknown kind passes here and is
    // left to WriteDwgValue.
    default:
        break;
    }
    v.units = static_cast<std::int32_t>(f.nextInteger(94));
    v.format = f.nextString(300);
    v.display = f.nextString(302);
    (void)f.next(304);
    return v;
}

void WriteDwgValue(F& f, const DwgValueFields& v)
{
    DwgBitWriter& w = f.w();
    // Before R2007 the reading takes the flags as 0 and so expects data; that is why the test
    // below heeds flag 0x1 only from R2007 on.
    if (f.r2007())
        w.BL(v.flags);
    w.BL(v.type);
    // A value of the general kind holds no data of its own.
    if (!f.r2007() || !(v.flags & 0x1))
        switch (v.type)
        {
        case 0:
            w.BL(0);
            break;
        case 1:
            w.BL(v.integer);
            break;
        case 2:
            w.BD(v.real);
            break;
        case 4:
            if (f.r2007())
                throw std::invalid_argument("a text value of R2007 on, not written");
            f.text(v.text);
            break;
        case 8:
            // The count comes from the bytes themselves, not from the 92; with no 310 it is 8,
            // followed by eight zero bytes.
            w.BL(static_cast<std::int32_t>(v.bytes.size()));
            w.bytes(v.bytes.data(), v.bytes.size());
            break;
        case 16:
        case 32:
            // The byte count of the reals that follow, 2 * 8 or 3 * 8; ReadDwgValue refuses a
            // point of another size.
            w.BL(v.type == 16 ? 16 : 24);
            w.RD(v.point.x);
            w.RD(v.point.y);
            if (v.type == 32)
                w.RD(v.point.z);
            break;
        case 64:
            break; // its handle alone
        default:
            throw std::invalid_argument("a value of a kind this writer does not write");
        }
    if (f.r2007())
    {
        w.BL(v.units);
        f.text(v.format);
        f.text(v.display);
    }
}
