// The table style in DWG up to R2007, read into the groups a DXF file gives
// the same style: its flow and margins, then the data, title and header
// rows with their text, colours and six borders. From R2010 the style
// stands as cell styles, which are not read yet (its bits are kept).

#include "acad/DwgColorWord.h"
#include "acad/DwgObjectFields.h"
#include "acad/DwgTypeLayouts.h"

namespace
{
using F = DwgObjectFields;

void TableStyle(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbTableStyle");
    f.string(3, f.text());
    f.integer(70, r.BS());
    f.integer(71, r.BS());
    f.real(40, r.BD());
    f.real(41, r.BD());
    f.integer(280, r.B());
    f.integer(281, r.B());
    std::size_t styleAt[3] = {};
    for (std::size_t& at : styleAt)
    {
        at = f.mark();
        f.real(140, r.BD());
        f.integer(170, r.BS());
        f.integer(62, ReadDwgColorWordIndex(f));
        f.integer(63, ReadDwgColorWordIndex(f));
        f.integer(283, r.B());
        // R2007's data type and format stand behind the borders; a DXF
        // file gives them before.
        const std::size_t formatAt = f.mark();
        for (int border = 0; border < 6; ++border)
        {
            f.integer(274 + border, r.BS());
            f.integer(284 + border, r.B());
            f.integer(64 + border, ReadDwgColorWordIndex(f));
        }
        if (f.r2007())
        {
            f.insert(formatAt, DxfGroup::Int(90, r.BL()));
            f.insert(formatAt + 1, DxfGroup::Int(91, r.BL()));
            f.insert(formatAt + 2, DxfGroup::Text(1, f.text()));
        }
    }
    f.commonHandles();
    // Each row's text style, named by its handle; the later rows first so
    // that the earlier places stay true.
    std::uint64_t textStyles[3] = {};
    for (std::uint64_t& h : textStyles)
        h = f.handle();
    for (int row = 2; row >= 0; --row)
        f.insert(styleAt[row], DxfGroup::Text(7, FormatDxfHandle(textStyles[row])));
    f.record().handleNames.push_back(7);
}

constexpr DwgTypeLayout kLayouts[] = {
    {0, "TABLESTYLE", false, &TableStyle, AcDb::kDHL_1024},
};
} // namespace

std::span<const DwgTypeLayout> DwgTableStyleLayouts() noexcept
{
    return kLayouts;
}
