// The multileader style in DWG, read into the groups a DXF file gives the
// same style.

#include "acad/DwgObjectFields.h"
#include "acad/DwgPackedColor.h"
#include "acad/DwgTypeLayouts.h"

namespace
{
using F = DwgObjectFields;

void MLeaderStyle(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbMLeaderStyle");
    const bool r2010 = !f.in().before(AcDb::kDHL_1024);
    if (r2010)
        f.integer(179, r.BS());
    f.integer(170, r.BS());
    f.integer(171, r.BS());
    f.integer(172, r.BS());
    f.integer(90, r.BL());
    f.real(40, r.BD());
    f.real(41, r.BD());
    f.integer(173, r.BS());
    f.integer(91, PackedDwgColor(f.color()));
    const std::size_t linetypeAt = f.mark();
    f.integer(92, r.BL());
    f.integer(290, r.B());
    f.real(42, r.BD());
    f.integer(291, r.B());
    f.real(43, r.BD());
    f.string(3, f.text());
    const std::size_t arrowAt = f.mark();
    f.real(44, r.BD());
    f.string(300, f.text());
    const std::size_t textStyleAt = f.mark();
    f.integer(174, r.BS());
    f.integer(178, r.BS());
    // Before R2010 the angle type and the left alignment stand only in a
    // style saved by a release that knows them, which marks it with its
    // ACAD_MLEADERVER data; the samples of R13 to R2004 all hold them.
    f.integer(175, r.BS());
    f.integer(176, r.BS());
    f.integer(93, PackedDwgColor(f.color()));
    f.real(45, r.BD());
    f.integer(292, r.B());
    f.integer(297, r.B());
    f.real(46, r.BD());
    const std::size_t blockAt = f.mark();
    f.integer(94, PackedDwgColor(f.color()));
    const AcGePoint3d scale = r.BD3();
    f.real(47, scale.x);
    f.real(49, scale.y);
    f.real(140, scale.z);
    f.integer(293, r.B());
    f.real(141, r.BD());
    f.integer(294, r.B());
    f.integer(177, r.BS());
    f.real(142, r.BD());
    // The DWG gives whether the style is annotative before the flag of a
    // changed property, the DXF the other way round.
    const bool annotative = r.B();
    f.integer(295, r.B());
    f.integer(296, annotative);
    f.real(143, r.BD());
    if (r2010)
    {
        f.integer(271, r.BS());
        f.integer(273, r.BS());
        f.integer(272, r.BS());
    }
    f.commonHandles();
    // The handles follow in the order of their fields; each goes to its
    // field's place, the later places first so the earlier stay true.
    const std::uint64_t linetype = f.handle();
    const std::uint64_t arrow = f.handle();
    const std::uint64_t textStyle = f.handle();
    const std::uint64_t block = f.handle();
    f.insert(blockAt, DxfGroup::Text(343, FormatDxfHandle(block)));
    f.insert(textStyleAt, DxfGroup::Text(342, FormatDxfHandle(textStyle)));
    f.insert(arrowAt, DxfGroup::Text(341, FormatDxfHandle(arrow)));
    f.insert(linetypeAt, DxfGroup::Text(340, FormatDxfHandle(linetype)));
}

constexpr DwgTypeLayout kLayouts[] = {
    {0, "MLEADERSTYLE", false, &MLeaderStyle},
};
} // namespace

std::span<const DwgTypeLayout> DwgMLeaderStyleLayouts() noexcept
{
    return kLayouts;
}
