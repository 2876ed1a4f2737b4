// The multiline text's measure through the text engine: a text's advance
// and a line's descent are kept for the format they were taken in, and every
// measure is the engine's own in its format, kept or not.

#include "acad/AcDbMTextDraw.h"
#include "acad/AcGiTextEngine.h"
#include "acad/AcGiTextStyle.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

AcGiTextStyle Arial()
{
    AcGiTextStyle style;
    style.setFileName(L"arial.ttf");
    EXPECT_EQ(style.setFont(L"Arial", false, false, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS),
              Acad::eOk);
    return style;
}

AcDbMTextFormat Format(double height, bool bold)
{
    AcDbMTextFormat format;
    format.height = height;
    if (bold)
    {
        format.fontSet = true;
        format.typeface = L"Arial";
        format.bold = true;
    }
    return format;
}

TEST(AcDbMTextEngineMeasure, EachMeasureIsTheEnginesInItsFormatKeptOrNot)
{
    const std::shared_ptr<AcGiTextEngine> engine = AcGiTextEngine::create();
    const AcGiTextStyle base = Arial();
    const AcDbMTextFormat small = Format(1, false), large = Format(3, false),
                          bold = Format(3, true);
    // A format again after another, and twice in a row.
    const std::vector<const AcDbMTextFormat*> order = {&small, &small, &large, &small,
                                                       &bold,  &large, &large, &small};
    AcDbMTextEngineMeasure measure(*engine, base);
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        const AcDbMTextFormat& format = *order[i];
        AcDbMTextEngineMeasure fresh(*engine, base);
        const double space = fresh.advance(format, L" ");
        const double descent = fresh.descent(format);
        ASSERT_GT(space, 0.0) << i;
        ASSERT_GT(descent, 0.0) << i;
        EXPECT_EQ(measure.advance(format, L" "), space) << i;
        EXPECT_EQ(measure.descent(format), descent) << i;
        EXPECT_EQ(measure.advance(format, L"Wg"), fresh.advance(format, L"Wg")) << i;
    }
    // The formats measure apart, so that a measure kept for the wrong one
    // shows.
    AcDbMTextEngineMeasure apart(*engine, base);
    EXPECT_LT(apart.advance(small, L" "), apart.advance(large, L" "));
    EXPECT_LT(apart.descent(small), apart.descent(large));
    EXPECT_NE(apart.advance(large, L"Wg"), apart.advance(bold, L"Wg"));
}

} // namespace
