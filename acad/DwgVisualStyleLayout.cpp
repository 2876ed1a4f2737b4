// The visual style in DWG, read into the groups a DXF file gives the same
// style: up to R2007 its faces', edges' and display's settings (a DXF file
// gives two groups more, 62 and 45, which the DWG does not hold), from
// R2010 the list of its properties.

#include "acad/DwgColorWord.h"
#include "acad/DwgObjectFields.h"
#include "acad/DwgReadError.h"
#include "acad/DwgTypeLayouts.h"

#include <string_view>

namespace
{
using F = DwgObjectFields;

// A colour: before R2004 its index, from R2004 its colour word.
void Color(F& f, int code)
{
    if (!f.r2004())
    {
        f.integer(code, f.r().BS());
        return;
    }
    const DwgColorWord color = ReadDwgColorWord(f);
    f.integer(code, color.index);
    // The face's colour given true, as a DXF file gives it beside the index.
    if (code == 63 && color.rgb >= 0)
        f.integer(421, color.rgb);
}

// From R2010 a style is the list of its properties, each a value and its
// operation (176), in an order of their own that a DXF file gives too,
// behind their count (70). The kind of each property's value, in order:
// L a BL (90), D a BD (40), C a colour (62, and 420 for a true one), B a
// bit (290), T a text (1). Not documented but by the samples, whose every
// style holds these.
constexpr std::string_view kPropertyKinds =
    "LLLLDDCLLCCLLDLCDLLLCLLLBLDLBBBBBBBBBLDDLCLLCBLLLBLCDLTBDD";

void Properties(F& f)
{
    DwgBitReader& r = f.r();
    f.integer(70, r.BL()); // the style's type
    (void)r.BS();          // 2 in every style of the samples, which a DXF file does not give
    f.integer(291, r.B()); // internal
    f.integer(70, static_cast<std::int64_t>(kPropertyKinds.size()));
    for (char kind : kPropertyKinds)
    {
        switch (kind)
        {
        case 'L':
            f.integer(90, r.BL());
            break;
        case 'D':
            f.real(40, r.BD());
            break;
        case 'C':
        {
            const DwgColorWord color = ReadDwgColorWord(f);
            f.integer(62, color.index);
            if (color.rgb >= 0)
                f.integer(420, color.rgb);
            break;
        }
        case 'B':
            f.integer(290, r.B());
            break;
        default:
            f.string(1, f.text());
            break;
        }
        f.integer(176, r.BS());
    }
}

void VisualStyle(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbVisualStyle");
    f.string(2, f.text());
    if (!f.in().before(AcDb::kDHL_1024))
    {
        Properties(f);
        if (r.bitsLeft() != 0)
            throw DwgUnknownFieldsError("a visual style with fields this reader does not know");
        f.commonHandles();
        return;
    }
    f.integer(70, r.BS());
    f.integer(71, r.BS());
    f.integer(72, r.BS());
    f.integer(73, r.BS());
    // The face modifiers stand behind the levels and colour in the DWG,
    // before them in a DXF file.
    const std::size_t modifiersAt = f.mark();
    f.real(40, r.BD());
    f.real(41, r.BD());
    Color(f, 63);
    f.insert(modifiersAt, DxfGroup::Int(90, r.BL()));
    f.integer(74, r.BS());
    f.integer(91, r.BL());
    Color(f, 64);
    Color(f, 65);
    f.integer(75, r.BS());
    // The edges' intersection linetype stands behind the display settings
    // in the DWG, here in a DXF file.
    const std::size_t linetypeAt = f.mark();
    f.real(42, r.BD());
    f.integer(92, r.BL());
    Color(f, 66);
    f.real(43, r.BD());
    f.integer(76, r.BS());
    f.integer(77, r.BS());
    f.integer(78, r.BS());
    Color(f, 67);
    f.integer(79, r.BS());
    f.integer(170, r.RC());
    f.integer(171, r.BS());
    f.integer(290, r.B());
    f.integer(174, r.BS());
    f.insert(linetypeAt, DxfGroup::Int(175, r.BS()));
    f.integer(93, r.BL());
    // The brightness, a whole number in the DWG.
    f.real(44, r.BL());
    f.integer(173, r.BS());
    // R2007 adds two flags here that a DXF file does not give (clear in
    // every style of the samples).
    if (f.r2007())
    {
        (void)r.B();
        (void)r.B();
    }
    f.integer(291, r.B());
    // The fields are not documented but by the samples: a style that holds
    // more than they keeps its bits rather than being read short.
    if (r.bitsLeft() != 0)
        throw DwgUnknownFieldsError("a visual style with fields this reader does not know");
    f.commonHandles();
}

constexpr DwgTypeLayout kLayouts[] = {
    {0, "VISUALSTYLE", false, &VisualStyle},
};
} // namespace

std::span<const DwgTypeLayout> DwgVisualStyleLayouts() noexcept
{
    return kLayouts;
}
