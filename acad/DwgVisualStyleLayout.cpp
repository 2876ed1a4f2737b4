// The visual style in DWG up to R2000, read into the groups a DXF file
// gives the same style: its faces', edges' and display's settings. A DXF
// file gives two groups more (62 and 45), which the DWG does not hold. From
// R2004 the style holds fields more, not read yet; those keep their bits.

#include "acad/DwgObjectFields.h"
#include "acad/DwgTypeLayouts.h"

namespace
{
using F = DwgObjectFields;

void VisualStyle(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbVisualStyle");
    f.string(2, f.text());
    f.integer(70, r.BS());
    f.integer(71, r.BS());
    f.integer(72, r.BS());
    f.integer(73, r.BS());
    // The face modifiers stand behind the levels and colour in the DWG,
    // before them in a DXF file.
    const std::size_t modifiersAt = f.mark();
    f.real(40, r.BD());
    f.real(41, r.BD());
    f.integer(63, r.BS());
    f.insert(modifiersAt, DxfGroup::Int(90, r.BL()));
    f.integer(74, r.BS());
    f.integer(91, r.BL());
    f.integer(64, r.BS());
    f.integer(65, r.BS());
    f.integer(75, r.BS());
    // The edges' intersection linetype stands behind the display settings
    // in the DWG, here in a DXF file.
    const std::size_t linetypeAt = f.mark();
    f.real(42, r.BD());
    f.integer(92, r.BL());
    f.integer(66, r.BS());
    f.real(43, r.BD());
    f.integer(76, r.BS());
    f.integer(77, r.BS());
    f.integer(78, r.BS());
    f.integer(67, r.BS());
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
    f.integer(291, r.B());
    f.commonHandles();
}

constexpr DwgTypeLayout kLayouts[] = {
    {0, "VISUALSTYLE", false, &VisualStyle, AcDb::kDHL_1018},
};
} // namespace

std::span<const DwgTypeLayout> DwgVisualStyleLayouts() noexcept
{
    return kLayouts;
}
