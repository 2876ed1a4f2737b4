// The writing of table styles in DWG in the form up to R2007: the flow and
// margins, then the data, title and header rows with their text, colours
// and six borders. A style read from R2010 on gives the same rows from its
// cell styles, its version in a 280 ahead of its name and no flags or
// suppressed rows, which stay at their defaults. And the cell style map
// that holds a style's cell styles whole.

#include "acad/DwgCellStyleWriter.h"
#include "acad/DwgColorWord.h"
#include "acad/DwgObjectFieldsOut.h"
#include "acad/DwgTypeWriters.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace
{
using F = DwgObjectFieldsOut;

constexpr std::uint8_t kHardPointer = 5;

// A row's groups: from its text style's 7 to the next row's.
struct Row
{
    std::vector<const DxfGroup*> groups;

    const DxfGroup* take(int code)
    {
        for (const DxfGroup*& g : groups)
            if (g && g->code == code)
                return std::exchange(g, nullptr);
        return nullptr;
    }
    std::int64_t integer(int code, std::int64_t fallback)
    {
        const DxfGroup* g = take(code);
        return g && g->IsNumber() ? g->AsInt() : fallback;
    }
};

void TableStyle(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbTableStyle");
    f.text(f.string(3));
    w.BS(static_cast<std::int16_t>(f.integer(70)));
    w.BS(static_cast<std::int16_t>(f.integer(71)));
    w.BD(f.real(40, 0.06));
    w.BD(f.real(41, 0.06));
    // The suppressed rows stand behind the margins; a style of R2010 on
    // gives its version in a 280 ahead of its name instead.
    w.B(f.nextInteger(280) != 0);
    w.B(f.nextInteger(281) != 0);
    while (f.peekCode() != 0 && f.peekCode() != 7)
        (void)f.next(f.peekCode());
    std::uint64_t textStyles[3] = {};
    for (std::uint64_t& textStyle : textStyles)
    {
        Row row;
        if (const DxfGroup* g = f.next(7))
            textStyle = f.namedOrHandleOf(*g, "STYLE");
        while (f.peekCode() != 0 && f.peekCode() != 7)
            row.groups.push_back(f.next(f.peekCode()));
        const DxfGroup* height = row.take(140);
        w.BD(height && height->IsNumber() ? height->AsReal() : 0.18);
        w.BS(static_cast<std::int16_t>(row.integer(170, 1)));
        WriteDwgColorWord(w, static_cast<std::int16_t>(row.integer(62, 0)));
        WriteDwgColorWord(w, static_cast<std::int16_t>(row.integer(63, 7)));
        w.B(row.integer(283, 0) != 0);
        for (int border = 0; border < 6; ++border)
        {
            w.BS(static_cast<std::int16_t>(row.integer(274 + border, -2)));
            w.B(row.integer(284 + border, 1) != 0);
            WriteDwgColorWord(w, static_cast<std::int16_t>(row.integer(64 + border, 0)));
        }
        if (f.r2007())
        {
            w.BL(static_cast<std::int32_t>(row.integer(90, 0)));
            w.BL(static_cast<std::int32_t>(row.integer(91, 0)));
            const DxfGroup* format = row.take(1);
            f.text(format && format->IsText() ? format->text : std::string());
        }
    }
    f.commonHandles();
    for (std::uint64_t textStyle : textStyles)
        f.handle(kHardPointer, textStyle);
}

// Each cell style with its id, class and name behind its fields; the
// handles of all in the same order behind the common ones.
void CellStyleMap(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbCellStyleMap");
    const std::int64_t count = f.nextInteger(90);
    // Each cell style closes its format and itself with a 309.
    if (count < 0 || static_cast<std::uint64_t>(count) * 2 > f.count(309))
        throw std::invalid_argument("a cell style map's count past the groups behind it");
    w.BL(static_cast<std::int32_t>(count));
    std::vector<std::uint64_t> handles;
    for (std::int64_t i = 0; i < count; ++i)
    {
        (void)f.next(300); // CELLSTYLE
        WriteDwgCellStyle(f, handles);
        (void)f.next(1); // CELLSTYLE_BEGIN
        w.BL(static_cast<std::int32_t>(f.nextInteger(90)));
        w.BL(static_cast<std::int32_t>(f.nextInteger(91)));
        f.text(f.nextString(300));
        (void)f.next(309); // CELLSTYLE_END
    }
    f.commonHandles();
    for (std::uint64_t handle : handles)
        f.handle(kHardPointer, handle);
}

// The map's groups keep its colours by index alone (a true colour's
// nearest, no colour book's names): a map read from a DWG goes into a file
// of the same form as read.
constexpr DwgTypeWriter kWriters[] = {
    {"TABLESTYLE", 0, false, &TableStyle},
    {"CELLSTYLEMAP", 0, false, &CellStyleMap, nullptr, false},
};
} // namespace

std::span<const DwgTypeWriter> DwgTableStyleWriters() noexcept
{
    return kWriters;
}
