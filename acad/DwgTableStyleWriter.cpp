// The writing of table styles in DWG in the form up to R2007: the flow and
// margins, then the data, title and header rows with their text, colours
// and six borders. A style read from R2010 on gives the same rows from its
// cell styles, its version in a 280 ahead of its name and no flags or
// suppressed rows, which stay at their defaults.

#include "acad/DwgColorWord.h"
#include "acad/DwgObjectFieldsOut.h"
#include "acad/DwgTypeWriters.h"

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

constexpr DwgTypeWriter kWriters[] = {
    {"TABLESTYLE", 0, false, &TableStyle},
};
} // namespace

std::span<const DwgTypeWriter> DwgTableStyleWriters() noexcept
{
    return kWriters;
}
