// Tables written in the form up to R2004 and read back: their cells of
// text and of blocks, merged cells, the cells' and the table's overrides,
// cells of R2007 on given in that form, and records a DXF file names.
#include "DwgSampleDxf.h"
#include "DwgWrittenEntity.h"

#include "acad/AcDbBlockTableRecord.h"
#include "acad/AcDbDatabase.h"
#include "acad/AcDbSymbolTable.h"
#include "acad/AcDbTextStyleTableRecord.h"
#include "acad/DxfGroupListFiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace
{
using G = DxfGroup;

constexpr int kClassNumber = 501;

void Append(DwgGroups& to, const DwgGroups& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// The block reference part and the table's fields up to its overrides: a
// table of the block 1F0 and the style 1A0.
DwgGroups Head(const char* block, std::int32_t rows, std::int32_t columns)
{
    DwgGroups g = {G::Text(100, "AcDbBlockReference"), G::Text(2, block)};
    DwgAddPoint(g, 10, 4, 5, 0);
    DwgAddGroups(g, {G::Real(41, 1), G::Real(42, 1), G::Real(43, 1), G::Real(50, 30),
                     G::Text(100, "AcDbTable"), G::Text(342, "1A0"), G::Text(343, "1F0")});
    DwgAddPoint(g, 11, 1, 0, 0);
    DwgAddGroups(g, {G::Int(90, 6), G::Int(91, rows), G::Int(92, columns)});
    return g;
}

DwgObjectRecord Table(DwgGroups own)
{
    DwgObjectRecord table = DwgTestEntity("ACAD_TABLE", std::move(own));
    table.handleNames.push_back(2);
    table.handleNames.push_back(7);
    return table;
}

// A cell's groups up to its override flags.
DwgGroups CellHead(std::int32_t type, std::int32_t edges, bool merged, bool fit, std::int32_t width)
{
    return {G::Int(171, type), G::Int(172, edges), G::Int(173, merged),
            G::Int(174, fit),  G::Int(175, width), G::Int(176, 1)};
}

// A title merged over both columns, with its alignment, text style,
// height and top and bottom borders its own; a block of two attributes
// fitted to its cell; a field's text of its own fill, colours, right
// border and virtual edge. The table overrides its flow, margin and rows'
// colours, fill, alignment and height, and borders of each kind.
DwgGroups TwoByTwo()
{
    DwgGroups g = Head("1F0", 2, 2);
    DwgAddGroups(g, {G::Int(93, 0x4 | 0x8 | 0x20 | 0x80 | 0x400 | 0x2000 | 0x4000 | 0x100000),
                     G::Int(94, 1 | 1 << 13), G::Int(95, 8), G::Int(96, 1 << 17)});
    // The rows' values data first, then title, then header.
    DwgAddGroups(g, {G::Int(70, 1), G::Real(40, 0.06), G::Int(64, 3), G::Int(64, 1), G::Int(283, 1),
                     G::Int(63, 7), G::Int(170, 2), G::Real(140, 0.5), G::Int(64, 5), G::Int(65, 6),
                     G::Int(277, 30), G::Int(289, 1)});
    DwgAddGroups(g, {G::Real(141, 1.2), G::Real(141, 0.9), G::Real(142, 3), G::Real(142, 2.5)});

    // The bottom border's visibility (0x10000) stands beyond the 16-bit
    // group, which its own group gives.
    Append(g, CellHead(1, 1, false, false, 2));
    DwgAddGroups(g, {G::Int(177, 0x1 | 0x10 | 0x20 | 0x40 | 0x400), G::Int(178, 0), G::Real(145, 0),
                     G::Text(1, "Schedule"), G::Int(170, 2), G::Text(7, "11"), G::Real(140, 0.25),
                     G::Int(286, 1), G::Int(279, 50), G::Int(69, 1)});
    Append(g, CellHead(1, 0, true, false, 1));
    DwgAddGroups(g, {G::Real(145, 0), G::Text(1, "")});
    Append(g, CellHead(2, 0, false, true, 1));
    DwgAddGroups(g, {G::Real(145, 0), G::Text(340, "1F8"), G::Real(144, 0.5), G::Int(179, 2),
                     G::Text(331, "200"), G::Text(300, "A-1"), G::Text(331, "201"),
                     G::Text(300, "B")});
    // The right border's visibility flagged but 0, which no group gives.
    Append(g, CellHead(1, 2, false, false, 1));
    DwgAddGroups(g, {G::Int(177, static_cast<std::int16_t>(0x2 | 0x4 | 0x8 | 0x800 | 0x8000)),
                     G::Int(178, 2), G::Real(145, 1.5707963267948966), G::Text(344, "210"),
                     G::Text(1, "%<\\AcVar Date>%"), G::Int(63, 2), G::Int(64, 256), G::Int(283, 1),
                     G::Int(275, 18)});
    return g;
}

TEST(DwgTableEntityWriter, CellsAndOverridesReadBack)
{
    const DwgGroups own = TwoByTwo();
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        const DwgObjectRecord back = DwgWriteAndRead(Table(own), version, kClassNumber);
        EXPECT_EQ(back.dxfName, "ACAD_TABLE");
        EXPECT_EQ(DwgGroupsDifference(own, DwgOwnGroups(back)), "");
    }
}

// A value's groups as a cell of R2007 on gives them.
DwgGroups Value(std::int32_t type, DwgGroups data, const char* shown)
{
    DwgGroups g = {G::Text(301, "CELL_VALUE"), G::Int(93, 0), G::Int(90, type)};
    Append(g, data);
    DwgAddGroups(
        g, {G::Int(94, 0), G::Text(300, ""), G::Text(302, shown), G::Text(304, "ACVALUE_END")});
    return g;
}

// Cells of R2007 on (a table read from R2010 on gives its content so) are
// written as the older form holds them: the flags' own bits, the text of
// the value, a block's count of no attributes left out.
TEST(DwgTableEntityWriter, CellsOfR2007OnAreWrittenInTheOlderForm)
{
    DwgGroups own = Head("1F0", 1, 3);
    DwgAddGroups(own, {G::Int(93, 0), G::Int(94, 0), G::Int(95, 0), G::Int(96, 0)});
    DwgAddGroups(own, {G::Real(141, 1), G::Real(142, 2), G::Real(142, 2), G::Real(142, 2)});
    DwgGroups expected = own;

    // A text of its own colour and style, and its kind of value (0x40000).
    Append(own, CellHead(1, 0, false, false, 1));
    Append(own, {G::Int(91, 0x40000 | 0x8 | 0x10), G::Int(178, 0), G::Real(145, 0), G::Int(64, 5),
                 G::Text(7, "11"), G::Int(92, 0)});
    Append(own, Value(4, {G::Text(1, "Chair")}, "Chair"));
    Append(expected, CellHead(1, 0, false, false, 1));
    Append(expected, {G::Int(177, 0x8 | 0x10), G::Int(178, 0), G::Real(145, 0), G::Text(1, "Chair"),
                      G::Int(64, 5), G::Text(7, "11")});
    // A block of no attributes and no overrides.
    Append(own, CellHead(2, 0, false, false, 1));
    Append(own, {G::Int(91, 0), G::Int(178, 0), G::Real(145, 0), G::Text(340, "570"),
                 G::Real(144, 1), G::Int(179, 0), G::Int(92, 0)});
    Append(own, Value(1, {}, ""));
    Append(expected, CellHead(2, 0, false, false, 1));
    Append(expected, {G::Real(145, 0), G::Text(340, "570"), G::Real(144, 1)});
    // A number, whose text is the value as it is shown.
    Append(own, CellHead(1, 0, false, false, 1));
    Append(own, {G::Int(91, 0), G::Int(178, 0), G::Real(145, 0), G::Int(92, 0)});
    Append(own, Value(2, {G::Real(140, 12.5)}, "12.50"));
    Append(expected, CellHead(1, 0, false, false, 1));
    Append(expected, {G::Real(145, 0), G::Text(1, "12.50")});

    for (AcDb::AcDbDwgVersion version : {AcDb::kDHL_1015, AcDb::kDHL_1018})
    {
        SCOPED_TRACE(DwgReleaseName(version));
        const DwgObjectRecord back = DwgWriteAndRead(Table(own), version, kClassNumber);
        EXPECT_EQ(DwgGroupsDifference(expected, DwgOwnGroups(back)), "");
    }
}

// A table a DXF file gives names its block and its cells' text styles by
// name; the save gives a decoded table's cells' styles as their handles.
TEST(DwgTableEntityWriter, RecordsNamedByNameAreFound)
{
    AcDbDatabase database;
    auto* blocks = AcDbSymbolTable::cast(database.blockTableId().object());
    auto* styles = AcDbSymbolTable::cast(database.textStyleTableId().object());
    ASSERT_NE(blocks, nullptr);
    ASSERT_NE(styles, nullptr);
    auto* block = new AcDbBlockTableRecord();
    ASSERT_EQ(block->setName("*T1"), Acad::eOk);
    AcDbObjectId blockId;
    ASSERT_EQ(blocks->add(blockId, block), Acad::eOk);
    auto* bold = new AcDbTextStyleTableRecord();
    ASSERT_EQ(bold->setName("Bold"), Acad::eOk);
    AcDbObjectId boldId;
    ASSERT_EQ(styles->add(boldId, bold), Acad::eOk);
    const std::string blockHandle = FormatDxfHandle(blockId.handle());
    const std::string boldHandle = FormatDxfHandle(boldId.handle());

    DwgGroups own = Head("*T1", 1, 2);
    DwgAddGroups(own, {G::Int(93, 0), G::Int(94, 0), G::Int(95, 0), G::Int(96, 0), G::Real(141, 1),
                       G::Real(142, 2), G::Real(142, 2)});
    for (const std::string& style : {std::string("Bold"), boldHandle})
    {
        Append(own, CellHead(1, 0, false, false, 1));
        DwgAddGroups(own, {G::Int(177, 0x10), G::Int(178, 0), G::Real(145, 0), G::Text(1, "x"),
                           G::Text(7, style)});
    }
    DwgObjectRecord table = DwgTestEntity("ACAD_TABLE", own);
    const DwgObjectRecord back = DwgWriteAndRead(table, AcDb::kDHL_1018, kClassNumber, &database);

    DwgGroups expected = own;
    for (G& g : expected)
        if (g.code == 2 || g.code == 343)
            g.text = blockHandle;
        else if (g.code == 7)
            g.text = boldHandle;
    EXPECT_EQ(DwgGroupsDifference(expected, DwgOwnGroups(back)), "");
}

// The table's groups from its own part on, as a DXF file of R2004 gives them.
std::vector<DwgGroups> TablesOf(const AcDbDatabase& db)
{
    std::vector<DwgGroups> tables;
    auto* space = AcDbBlockTableRecord::cast(db.modelSpaceId().object());
    if (!space)
        return tables;
    for (AcDbObjectId id : space->entityIds())
    {
        const AcDbObject* table = id.object();
        if (!table || table->dxfName() != "ACAD_TABLE")
            continue;
        DxfGroupListFiler filer(db, AcDb::kDHL_1018);
        EXPECT_EQ(table->dxfOutFields(&filer), Acad::eOk);
        const DwgGroups& all = filer.groups();
        auto own =
            std::find_if(all.begin(), all.end(), [](const G& g) { return g.Is(100, "AcDbTable"); });
        // A cell's override flags of 0 are no overrides, which the samples
        // give either way.
        DwgGroups& t = tables.emplace_back();
        for (auto g = own; g != all.end(); ++g)
            if (g->code == 177 && g->AsInt() == 0 && g + 1 != all.end() && g[1].code == 178 &&
                g[1].AsInt() == 0)
                ++g;
            else
                t.push_back(*g);
    }
    return tables;
}

// What each cell holds, in either form: its kind, merging, content and
// text (the older form's, or the value's as it is shown).
std::vector<std::string> CellsOf(const DwgGroups& table)
{
    std::vector<std::string> cells;
    bool texted = false;
    for (const G& g : table)
    {
        if (g.code == 171)
        {
            cells.emplace_back();
            texted = false;
        }
        if (cells.empty())
            continue;
        const bool text = (g.code == 1 || g.code == 302) && !texted;
        if (g.code == 171 || g.code == 173 || g.code == 175 || g.code == 176 || g.code == 340 ||
            g.code == 344)
            cells.back() += DescribeDxfGroup(g) + " ";
        else if (text && !g.text.empty())
            cells.back() += "text \"" + g.text + "\"";
        texted = texted || (text && !g.text.empty());
    }
    return cells;
}

// AutoCAD's sample tables saved keep their cells: those of the drawing of
// R2000 and its DXF's as they read, and those a drawing of R2018 holds in
// its content as their older form holds them.
TEST(DwgTableEntityWriter, SampleTablesKeepTheirCellsThroughASave)
{
    for (const char* name : {"sample_AC1015.dwg", "sample_AC1015_ascii.dxf", "sample_AC1032.dwg"})
    {
        const std::string path = SamplePath(name);
        if (path.empty() || !std::filesystem::exists(path))
            GTEST_SKIP() << "the shared test data's drawings are not here";
        AcDbDatabase source(false, true);
        ASSERT_EQ(std::string_view(name).ends_with(".dxf") ? source.dxfIn(path.c_str())
                                                           : source.readDwgFile(path.c_str()),
                  Acad::eOk);
        const std::vector<DwgGroups> expected = TablesOf(source);
        ASSERT_FALSE(expected.empty());
        const bool sameForm = source.originalFileVersion() < AcDb::kDHL_1021;
        for (AcDb::AcDbDwgVersion version : {AcDb::kDHL_1015, AcDb::kDHL_1018})
        {
            SCOPED_TRACE(std::string(name) + " as " + DwgReleaseName(version));
            const std::filesystem::path saved =
                std::filesystem::temp_directory_path() / "kst-dwgtable-save.dwg";
            ASSERT_EQ(source.saveAs(saved.string().c_str(), false, version), Acad::eOk);
            AcDbDatabase back(false, true);
            ASSERT_EQ(back.readDwgFile(saved.string().c_str()), Acad::eOk);
            std::filesystem::remove(saved);
            const std::vector<DwgGroups> tables = TablesOf(back);
            ASSERT_EQ(tables.size(), expected.size());
            for (std::size_t i = 0; i < tables.size(); ++i)
                if (sameForm)
                    EXPECT_EQ(DwgGroupsDifference(expected[i], tables[i]), "") << "table " << i;
                else
                    EXPECT_EQ(CellsOf(tables[i]), CellsOf(expected[i])) << "table " << i;
        }
    }
}
} // namespace
