// The writing of a cell style of the table objects of R2010 on, from the
// groups its reading gives in the order it gives them; a group left out
// gives the field's value of a cell style read without it.

#include "acad/DwgCellStyleWriter.h"

#include "acad/DwgColorWord.h"
#include "acad/DwgObjectFieldsOut.h"

#include <stdexcept>

namespace
{
using F = DwgObjectFieldsOut;

std::int32_t Long(F& f, int code, std::int64_t fallback = 0)
{
    return static_cast<std::int32_t>(f.nextInteger(code, fallback));
}

void Color(F& f, std::int64_t fallback)
{
    WriteDwgColorWord(f.w(), static_cast<std::int16_t>(f.nextInteger(62, fallback)));
}

// The texts that open and close a nested part (CONTENTFORMAT_BEGIN, its
// 300 CONTENTFORMAT before it): the bits hold nothing of them.
void Skip(F& f, int code)
{
    (void)f.next(code);
}

void ContentFormat(F& f, std::vector<std::uint64_t>& handles)
{
    DwgBitWriter& w = f.w();
    Skip(f, 300);
    Skip(f, 1);
    w.BL(Long(f, 90)); // its overrides,
    w.BL(Long(f, 91)); // flags,
    w.BL(Long(f, 92)); // the value's data type
    w.BL(Long(f, 93)); // and unit type
    f.text(f.nextString(300));
    w.BD(f.nextReal(40));
    w.BD(f.nextReal(140, 1.0));
    w.BL(Long(f, 94)); // its alignment
    Color(f, 256);
    handles.push_back(f.nextReference(340));
    w.BD(f.nextReal(144));
    Skip(f, 309);
}

void Border(F& f, std::vector<std::uint64_t>& handles)
{
    DwgBitWriter& w = f.w();
    const std::int32_t edge = Long(f, 95);
    w.BL(edge);
    if (edge == 0)
        return;
    Skip(f, 302);
    Skip(f, 1);
    w.BL(Long(f, 90));    // its overrides
    w.BL(Long(f, 91, 1)); // single or double
    Color(f, 0);
    w.BL(Long(f, 92, -2)); // its line weight
    handles.push_back(f.nextReference(340));
    w.BL(Long(f, 93));    // invisible
    w.BD(f.nextReal(40)); // a double line's spacing
    Skip(f, 309);
}
} // namespace

void WriteDwgCellStyle(F& f, std::vector<std::uint64_t>& handles)
{
    DwgBitWriter& w = f.w();
    Skip(f, 1);
    w.BL(Long(f, 90)); // its type
    const bool data = f.nextInteger(170) != 0;
    w.BS(data);
    if (data)
    {
        w.BL(Long(f, 91)); // its overrides
        w.BL(Long(f, 92)); // its merge flags
        Color(f, 256);     // its background
        w.BL(Long(f, 93)); // its contents' layout
        ContentFormat(f, handles);
        const auto margins = static_cast<std::int16_t>(f.nextInteger(171));
        w.BS(margins);
        if (margins & 1)
        {
            Skip(f, 301);
            Skip(f, 1);
            for (int i = 0; i < 6; ++i)
                w.BD(f.nextReal(40));
            Skip(f, 309);
        }
        const std::int64_t borders = f.nextInteger(94);
        if (borders < 0 || static_cast<std::uint64_t>(borders) > f.count(95))
            throw std::invalid_argument("a cell style's borders past the groups behind them");
        w.BL(static_cast<std::int32_t>(borders));
        for (std::int64_t i = 0; i < borders; ++i)
            Border(f, handles);
    }
    Skip(f, 309);
}
