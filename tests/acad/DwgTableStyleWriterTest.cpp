// Table styles written in the form up to R2004 and read back, from the
// groups of that form and from those a style of R2010 on gives; and the
// cell style maps of such styles.
#include "DwgWrittenEntity.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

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
// A cell style as a map nests it, each value from seed so that two fields
// swapped in the writing read back otherwise: with data or not, with its
// margins or not, and its borders on the edges given (0 an entry that
// gives none).
void AddCellStyle(DwgGroups& g, int seed, bool data, bool margins, std::initializer_list<int> edges,
                  const char* name)
{
    DwgAddGroups(g, {G::Text(300, "CELLSTYLE"), G::Text(1, "TABLEFORMAT_BEGIN"),
                     G::Int(90, seed % 5 + 1), G::Int(170, data)});
    if (data)
    {
        DwgAddGroups(g, {G::Int(91, seed * 0x200), G::Int(92, seed % 2 ? 0x8000 : 0x10000),
                         G::Int(62, seed + 250), G::Int(93, seed % 3 + 1),
                         G::Text(300, "CONTENTFORMAT"), G::Text(1, "CONTENTFORMAT_BEGIN"),
                         G::Int(90, seed), G::Int(91, seed % 2 * 0x100), G::Int(92, 512 + seed),
                         G::Int(93, seed + 1), G::Text(300, "%lu2%pr" + std::to_string(seed)),
                         G::Real(40, seed / 8.0), G::Real(140, seed + 0.5),
                         G::Int(94, seed % 9 + 1), G::Int(62, seed + 2),
                         G::Text(340, "1" + std::to_string(seed)), G::Real(144, seed / 4.0),
                         G::Text(309, "CONTENTFORMAT_END"), G::Int(171, margins)});
        if (margins)
        {
            DwgAddGroups(g, {G::Text(301, "MARGIN"), G::Text(1, "CELLMARGIN_BEGIN")});
            for (int i = 0; i < 6; ++i)
                g.push_back(G::Real(40, seed + i / 16.0));
            g.push_back(G::Text(309, "CELLMARGIN_END"));
        }
        g.push_back(G::Int(94, static_cast<std::int64_t>(edges.size())));
        for (int edge : edges)
        {
            g.push_back(G::Int(95, edge));
            if (edge == 0)
                continue;
            DwgAddGroups(g, {G::Text(302, "GRIDFORMAT"), G::Text(1, "GRIDFORMAT_BEGIN"),
                             G::Int(90, edge + seed), G::Int(91, edge % 2 + 1), G::Int(62, edge),
                             G::Int(92, edge * 5), G::Text(340, "2" + std::to_string(edge)),
                             G::Int(93, edge % 3 == 0), G::Real(40, edge / 32.0),
                             G::Text(309, "GRIDFORMAT_END")});
        }
    }
    DwgAddGroups(g,
                 {G::Text(309, "TABLEFORMAT_END"), G::Text(1, "CELLSTYLE_BEGIN"), G::Int(90, seed),
                  G::Int(91, seed % 2 + 1), G::Text(300, name), G::Text(309, "CELLSTYLE_END")});
}

TEST(DwgTableStyleWriter, CellStyleMapsReadBack)
{
    DwgGroups full = {G::Text(100, "AcDbCellStyleMap"), G::Int(90, 3)};
    AddCellStyle(full, 1, true, true, {1, 2, 4, 8, 0x10, 0x20}, "_TITLE");
    AddCellStyle(full, 2, true, false, {0x20, 0, 4}, "Maße");
    AddCellStyle(full, 101, false, false, {}, "Notes");
    const DwgGroups empty = {G::Text(100, "AcDbCellStyleMap"), G::Int(90, 0)};
    for (const DwgGroups* given : {static_cast<const DwgGroups*>(&full), &empty})
        for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
        {
            SCOPED_TRACE(std::to_string(given->size()) + " groups in " + DwgReleaseName(version));
            const DwgObjectRecord back =
                DwgWriteAndRead(DwgTestObject("CELLSTYLEMAP", *given), version, 503);
            EXPECT_EQ(back.dxfName, "CELLSTYLEMAP");
            EXPECT_EQ(DwgGroupsDifference(*given, DwgOwnGroups(back)), "");
        }
}

// A count of cell styles or borders past the groups given is no map to write.
TEST(DwgTableStyleWriter, CellStyleMapCountPastItsGroups)
{
    DwgGroups borders = {G::Text(100, "AcDbCellStyleMap"), G::Int(90, 1)};
    AddCellStyle(borders, 1, true, false, {1}, "_DATA");
    for (G& g : borders)
        if (g.code == 94)
            g = G::Int(94, 2);
    const DwgGroups styles = {G::Text(100, "AcDbCellStyleMap"), G::Int(90, 100000)};
    for (const DwgGroups* given : {static_cast<const DwgGroups*>(&borders), &styles})
        EXPECT_ANY_THROW(
            (void)DwgWriteAndRead(DwgTestObject("CELLSTYLEMAP", *given), AcDb::kDHL_1018, 503));
}
} // namespace
