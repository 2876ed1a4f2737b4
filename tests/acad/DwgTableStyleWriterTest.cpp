// Table styles written in the form up to R2004 and read back, from the
// groups of that form and from those a style of R2010 on gives.
#include "DwgWrittenEntity.h"

#include <gtest/gtest.h>

namespace
{
using G = DxfGroup;

// A row of the style with its text style, height, alignment, colours,
// fill and six borders; with R2007's data type, unit and format where
// later is set.
void AddRow(DwgGroups& g, const char* textStyle, double height, int seed, bool later)
{
    DwgAddGroups(g, {G::Text(7, textStyle), G::Real(140, height), G::Int(170, seed),
                     G::Int(62, seed + 1), G::Int(63, 257 - seed), G::Int(283, seed % 2)});
    if (later)
        DwgAddGroups(g, {G::Int(90, 4), G::Int(91, 0), G::Text(1, "")});
    for (int border = 0; border < 6; ++border)
        DwgAddGroups(g, {G::Int(274 + border, border * 5 - 2), G::Int(284 + border, border % 2),
                         G::Int(64 + border, seed + border)});
}

TEST(DwgTableStyleWriter, RowsReadBackInEitherForm)
{
    DwgGroups older = {G::Text(100, "AcDbTableStyle"),
                       G::Text(3, "Schedules"),
                       G::Int(70, 1),
                       G::Int(71, 0),
                       G::Real(40, 0.1),
                       G::Real(41, 0.05),
                       G::Int(280, 1),
                       G::Int(281, 0)};
    DwgGroups later = {G::Text(100, "AcDbTableStyle"),
                       G::Int(280, 0),
                       G::Text(3, "Schedules"),
                       G::Int(70, 1),
                       G::Real(40, 0.1),
                       G::Real(41, 0.05)};
    // The later form holds no suppressed title.
    DwgGroups fromLater = older;
    fromLater[6] = G::Int(280, 0);
    const char* styles[] = {"11", "3A", "3B"};
    for (int row = 0; row < 3; ++row)
    {
        AddRow(older, styles[row], 0.18 + row, row + 1, false);
        AddRow(later, styles[row], 0.18 + row, row + 1, true);
        AddRow(fromLater, styles[row], 0.18 + row, row + 1, false);
    }
    const struct
    {
        const char* form;
        const DwgGroups& given;
        const DwgGroups& expected;
    } cases[] = {{"older", older, older}, {"R2010", later, fromLater}};
    for (const auto& c : cases)
        for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
        {
            SCOPED_TRACE(std::string(c.form) + " in " + DwgReleaseName(version));
            DwgObjectRecord style = DwgTestObject("TABLESTYLE", c.given);
            style.handleNames.push_back(7);
            const DwgObjectRecord back = DwgWriteAndRead(style, version, 502);
            EXPECT_EQ(DwgGroupsDifference(c.expected, DwgOwnGroups(back)), "");
        }
}
} // namespace
