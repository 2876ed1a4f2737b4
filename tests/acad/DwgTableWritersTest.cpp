/*
 * Checks that symbol table records and their controls survive being written to DWG and read back.
 * The tests describe each record as DXF-style groups, turn them into a DwgObjectRecord with
 * DwgTestObject, send that through DwgWriteAndRead for a release and compare the groups that
 * return; an empty string from DwgGroupsDifference means a match. Where a test runs over
 * DwgWrittenReleases(), it adds the groups that exist from R2000 on to the expectation as the
 * release requires. Links such as owned, first and blockBegin are fields of the record and not
 * groups, so the control and block tests compare them separately. Input that has no DWG form must
 * throw std::invalid_argument.
 */
#include "DwgWrittenObject.h"

#include "acad/DwgObjectRecord.h"

#include <gtest/gtest.h>

namespace
{
using G = DxfGroup;

// kDHL_1015 is R2000, and the comparison relies on the version enumerators rising with the
// releases. The tests ask this before adding a group that the older form has no place for, since
// the group would then be expected but not come back.
bool BeforeR2000(AcDb::AcDbDwgVersion v)
{
    return v < AcDb::kDHL_1015;
}

// A record's groups as its reading gives them, checked in every release.
void ExpectReadsBack(const DwgObjectRecord& given, AcDb::AcDbDwgVersion version,
                     const std::vector<DxfGroup>& expected)
{
    // What is given and what is expected are separate parameters because a reading also gives
    // defaults that the input left out. The checks are EXPECTs, so a mismatch in one release does
    // not stop a caller's loop, and the caller's SCOPED_TRACE tells which release it was.
    const DwgObjectRecord back = DwgWriteAndRead(given, version);
    EXPECT_EQ(back.dxfName, given.dxfName);
    EXPECT_EQ(DwgGroupsDifference(expected, DwgOwnGroups(back)), "");
}

// Gives the groups a table record opens with, so that a test appends just what is particular to
// its table. The list serves as input in most tests and as expectation in the one on layer
// defaults, where the flags of 0 are expected although the input has no group 70.
std::vector<DxfGroup> RecordStart(const char* part, const char* name, std::int16_t flags)
{
    return {G::Text(100, "AcDbSymbolTableRecord"), G::Text(100, part), G::Text(2, name),
            G::Int(70, flags)};
}

struct LayerCase
{
    // Becomes the end of the test's name, so it must be unique among the cases and made of letters
    // and digits.
    const char* state;
    std::int16_t flags;
    std::int16_t color; // negative: off
    bool plotted;
    // Hundredths of a millimetre, or a negative value with a special meaning such as -3 for the
    // default. Like plotted, it has no effect on the cases before R2000.
    int lineWeight;
};

// Holds no state of its own: GoogleTest runs the test once for each LayerCase, and the test goes
// through the releases itself.
class LayerStates : public testing::TestWithParam<LayerCase>
{
};

// Frozen (1), frozen in new viewports (2), locked (4), from an external
// reference (16), off, not plotted and a line weight each come back.
TEST_P(LayerStates, ReadBackInEveryRelease)
{
    const LayerCase& c = GetParam();
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        std::vector<DxfGroup> own = RecordStart("AcDbLayerTableRecord", "WALLS", c.flags);
        // The sign carries the off state: the case "off" gives -5, which must come back as -5 and
        // not as colour 5 of a layer that is on.
        own.push_back(G::Int(62, c.color));
        if (!BeforeR2000(version))
        {
            own.push_back(G::Int(290, c.plotted ? 1 : 0));
            own.push_back(G::Int(370, c.lineWeight));
            own.push_back(G::Text(390, "1C"));
        }
        own.push_back(G::Text(6, "16"));
        DwgObjectRecord layer = DwgTestObject("LAYER", own);
        // In a DXF file group 6 holds the linetype's name; listing the code here marks "16" as a
        // handle instead, so it needs no lookup by name.
        layer.handleNames.push_back(6);
        ExpectReadsBack(layer, version, own);
    }
}

// Most cases change one property, so a failure points at it. The last sets the flags 1, 2, 4 and
// 16 together, 23 in all, on a layer that is also off and not plotted, which shows bits that
// overwrite each other.
INSTANTIATE_TEST_SUITE_P(
    DwgTableWriters, LayerStates,
    testing::Values(LayerCase{"on", 0, 7, true, -3}, LayerCase{"off", 0, -5, true, 25},
                    LayerCase{"frozen", 1, 3, true, 0}, LayerCase{"frozenInNew", 2, 1, true, 50},
                    LayerCase{"locked", 4, 250, true, 211},
                    LayerCase{"notPlotted", 0, 7, false, -3},
                    LayerCase{"external", 16, 2, true, 13},
                    LayerCase{"everything", 1 | 2 | 4 | 16, -30, false, 5}),
    [](const testing::TestParamInfo<LayerCase>& info) { return std::string(info.param.state); });

// A layer its class writes with its defaults left out: colour 7, plotted,
// the default line weight and no linetype.
TEST(DwgTableWriters, LayerDefaultsWhereGroupsAreLeftOut)
{
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        const DwgObjectRecord layer =
            DwgTestObject("LAYER", {G::Text(100, "AcDbSymbolTableRecord"),
                                    G::Text(100, "AcDbLayerTableRecord"), G::Text(2, "0")});
        std::vector<DxfGroup> expected = RecordStart("AcDbLayerTableRecord", "0", 0);
        expected.push_back(G::Int(62, 7));
        if (!BeforeR2000(version))
        {
            expected.push_back(G::Int(290, 1));
            expected.push_back(G::Int(370, -3));
            // A handle of 0 refers to no object: the layer was given no plot style. No group 6 is
            // expected either, as it was given no linetype.
            expected.push_back(G::Text(390, "0"));
        }
        ExpectReadsBack(layer, version, expected);
    }
}

// DWG stores a layer's line weight as an index into a fixed list of weights. 33 lies between the
// entries 30 and 35 and so has no index, and the writer must refuse it instead of rounding. R2000
// is used because earlier releases have no line weight to write.
TEST(DwgTableWriters, LayerWeightWithoutIndexFails)
{
    std::vector<DxfGroup> own = RecordStart("AcDbLayerTableRecord", "A", 0);
    own.push_back(G::Int(370, 33));
    EXPECT_THROW((void)DwgWriteAndRead(DwgTestObject("LAYER", own), AcDb::kDHL_1015),
                 std::invalid_argument);
}

// Plain dashes, a text's and a shape's, each text at its own place in the
// linetype's text area.
TEST(DwgTableWriters, LinetypeDashesWithTextsAndShapes)
{
    std::vector<DxfGroup> own = RecordStart("AcDbLinetypeTableRecord", "GAS_LINE", 0);
    // The counts and lengths agree with each other: group 73 announces four dashes and four groups
    // 49 follow, whose absolute lengths 0.5, 0.2, 0.3 and 0.5 add up to the 1.5 in group 40. Group
    // 74 tells the kind of dash: 0 is plain, 2 has a text, 4 has a shape, and 3 is a text (2) with
    // an absolute rotation (1). A text dash has shape number 0 and ends with its group 9, while
    // the shape gives its number, 132, and has no group 9.
    const std::vector<DxfGroup> rest = {
        G::Text(3, "Gas line ----GAS----"),
        G::Int(72, 65),
        G::Int(73, 4),
        G::Real(40, 1.5),
        G::Real(49, 0.5),
        G::Int(74, 0),
        G::Real(49, -0.2),
        G::Int(74, 2),
        G::Int(75, 0),
        G::Text(340, "11"),
        G::Real(46, 0.1),
        G::Real(50, 0.0),
        G::Real(44, -0.1),
        G::Real(45, -0.05),
        G::Text(9, "GAS"),
        G::Real(49, -0.3),
        G::Int(74, 4),
        G::Int(75, 132),
        G::Text(340, "12"),
        G::Real(46, 2.0),
        G::Real(50, 30.0),
        G::Real(44, 0.0),
        G::Real(45, 0.25),
        G::Real(49, -0.5),
        G::Int(74, 3),
        G::Int(75, 0),
        G::Text(340, "11"),
        G::Real(46, 0.2),
        G::Real(50, 90.0),
        G::Real(44, 0.0),
        G::Real(45, 0.0),
        G::Text(9, "SECOND"),
    };
    own.insert(own.end(), rest.begin(), rest.end());
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        ExpectReadsBack(DwgTestObject("LTYPE", own), version, own);
    }
}

// Three texts of 100 characters need at least 300 bytes, more than the 256 of the text area in
// R2000, although each would fit alone. The writer must throw and not cut a text short.
TEST(DwgTableWriters, LinetypeTextsPastTheirAreaFail)
{
    std::vector<DxfGroup> own = RecordStart("AcDbLinetypeTableRecord", "LONG", 0);
    for (int i = 0; i < 3; ++i)
        for (const G& g : {G::Real(49, -0.2), G::Int(74, 2), G::Int(75, 0), G::Text(340, "11"),
                           G::Real(46, 0.1), G::Real(50, 0.0), G::Real(44, 0.0), G::Real(45, 0.0),
                           G::Text(9, std::string(100, 'X'))})
            own.push_back(g);
    EXPECT_THROW((void)DwgWriteAndRead(DwgTestObject("LTYPE", own), AcDb::kDHL_1015),
                 std::invalid_argument);
}

// The origin (1, 2, 3) has three different coordinates and the two axes point along Y and Z, so
// coordinates or axes that were swapped in writing would show.
TEST(DwgTableWriters, UcsReadsBack)
{
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        std::vector<DxfGroup> own = RecordStart("AcDbUCSTableRecord", "FRONT", 0);
        for (const G& g :
             {G::Real(10, 1), G::Real(20, 2), G::Real(30, 3), G::Real(11, 0), G::Real(21, 1),
              G::Real(31, 0), G::Real(12, 0), G::Real(22, 0), G::Real(32, 1)})
            own.push_back(g);
        if (!BeforeR2000(version))
            for (const G& g : {G::Real(146, 2.5), G::Int(79, 0), G::Int(71, 5), G::Text(346, "0")})
                own.push_back(g);
        ExpectReadsBack(DwgTestObject("UCS", own), version, own);
    }
}

// A dimension style its class writes with its defaults left out.
TEST(DwgTableWriters, DimensionStyleDefaultsWhereGroupsAreLeftOut)
{
    const DwgObjectRecord style =
        DwgTestObject("DIMSTYLE", {G::Text(100, "AcDbSymbolTableRecord"),
                                   G::Text(100, "AcDbDimStyleTableRecord"), G::Text(2, "ANNO")});
    // One value expected from a style that gave just its name. With r2000 set, the value is looked
    // for from R2000 on alone, because the older form does not hold it.
    struct Default
    {
        int code;
        double value;
        bool r2000;
    };
    // Integer and real groups share one table because they are compared as doubles; the separator
    // '.' in group 278 is thus compared as its character code, 46.
    const Default defaults[] = {
        {40, 1.0, false}, {41, 0.18, false},  {42, 0.0625, false}, {73, 1, false},
        {74, 1, false},   {140, 0.18, false}, {143, 25.4, false},  {147, 0.09, false},
        {171, 2, false},  {271, 4, false},    {283, 1, false},     {278, '.', true},
        {289, 3, true},   {371, -2, true},    {372, -2, true},     {287, 3, false},
    };
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        const std::vector<DxfGroup> back = DwgOwnGroups(DwgWriteAndRead(style, version));
        for (const Default& d : defaults)
        {
            if (d.r2000 && BeforeR2000(version))
                continue;
            // R2000 no longer stores DIMFIT.
            if (d.code == 287 && !BeforeR2000(version))
                continue;
            SCOPED_TRACE(d.code);
            auto it = std::find_if(back.begin(), back.end(),
                                   [&](const DxfGroup& g) { return g.code == d.code; });
            // ASSERT and not EXPECT: a missing group leaves the iterator at the end, and the next
            // line would dereference it.
            ASSERT_NE(it, back.end());
            EXPECT_DOUBLE_EQ(it->AsReal(), d.value);
        }
    }
}

struct ControlCase
{
    const char* table;
    // The fixed object type number under which DWG stores this table's control, for example 0x32
    // for layers.
    int type;
    std::vector<std::uint64_t> records;
    std::int64_t count; // the control's 70: its records but the extra ones
};

class Controls : public testing::TestWithParam<ControlCase>
{
};

TEST_P(Controls, HoldTheirRecords)
{
    const ControlCase& c = GetParam();
    // The control is given under the general name "TABLE", so the writer must find its type from
    // the table's name in group 2. The owned handles are compared as vectors, which checks their
    // order as well as their presence.
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        const std::vector<DxfGroup> own = {G::Text(2, c.table), G::Text(100, "AcDbSymbolTable"),
                                           G::Int(70, c.count)};
        DwgObjectRecord control = DwgTestObject("TABLE", own);
        control.owned = c.records;
        const DwgObjectRecord back = DwgWriteAndRead(control, version);
        EXPECT_EQ(back.type, c.type);
        EXPECT_EQ(DwgGroupsDifference(own, DwgOwnGroups(back)), "");
        EXPECT_EQ(back.owned, c.records);
    }
}

// The records and the count differ where a table has extra ones: BLOCK_RECORD owns three handles,
// but two are the spaces, so its group 70 is 1. APPID covers a control with no records at all.
INSTANTIATE_TEST_SUITE_P(DwgTableWriters, Controls,
                         testing::Values(ControlCase{"LAYER", 0x32, {0x10, 0x11, 0x12}, 3},
                                         ControlCase{"APPID", 0x42, {}, 0},
                                         // The spaces, and the linetypes by block and by layer.
                                         ControlCase{"BLOCK_RECORD", 0x30, {0x40, 0x1F, 0x1B}, 1},
                                         ControlCase{"LTYPE", 0x38, {0x16, 0x14, 0x15}, 1},
                                         ControlCase{"STYLE", 0x34, {0x11}, 1},
                                         ControlCase{"VIEW", 0x3C, {0x50}, 1},
                                         ControlCase{"UCS", 0x3E, {0x51}, 1},
                                         ControlCase{"VPORT", 0x40, {0x29}, 1}),
                         [](const testing::TestParamInfo<ControlCase>& info)
                         {
                             std::string name = info.param.table;
                             // GoogleTest wants parameter names without underscores, so
                             // BLOCK_RECORD becomes BLOCKRECORD.
                             name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
                             return name;
                         });

// From R2000 the dimension styles' control has a second list.
TEST(DwgTableWriters, DimensionStyleControlKeepsItsSecondList)
{
    // The second list has its own count in group 71 and its handles as groups 340. It names the
    // same two records as owned, so both lists must return in full, and neither may stand in for
    // the other.
    const std::vector<DxfGroup> own = {G::Text(2, "DIMSTYLE"), G::Text(100, "AcDbSymbolTable"),
                                       G::Int(70, 2),          G::Text(100, "AcDbDimStyleTable"),
                                       G::Int(71, 2),          G::Text(340, "27"),
                                       G::Text(340, "2B")};
    DwgObjectRecord control = DwgTestObject("TABLE", own);
    control.owned = {0x27, 0x2B};
    const DwgObjectRecord back = DwgWriteAndRead(control, AcDb::kDHL_1015);
    EXPECT_EQ(back.type, 0x44);
    EXPECT_EQ(DwgGroupsDifference(own, DwgOwnGroups(back)), "");
    EXPECT_EQ(back.owned, control.owned);
}

// The control's type follows from the table's name, so a name that matches no table leaves no type
// to write and must throw.
TEST(DwgTableWriters, ControlOfAnUnknownTableFails)
{
    const DwgObjectRecord control = DwgTestObject(
        "TABLE", {G::Text(2, "NOTATABLE"), G::Text(100, "AcDbSymbolTable"), G::Int(70, 0)});
    EXPECT_THROW((void)DwgWriteAndRead(control, AcDb::kDHL_1015), std::invalid_argument);
}

// A block header's name, preview and layout, its block's flags, base
// point, path and description, and the links to its entities.
TEST(DwgTableWriters, BlockHeaderKeepsItsBlockAndLinks)
{
    const std::string preview(200, '\x5A');
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        const bool r2000 = !BeforeR2000(version);
        std::vector<DxfGroup> own = {G::Text(100, "AcDbSymbolTableRecord"),
                                     G::Text(100, "AcDbBlockTableRecord"), G::Text(2, "DOOR")};
        if (r2000)
        {
            // The reading gives binary data in pieces of up to 127 bytes, so the 200 bytes of the
            // preview are expected as 127 and then 73. A preview over 127 bytes is needed to test
            // the splitting.
            own.push_back(G::Bytes(310, preview.substr(0, 127)));
            own.push_back(G::Bytes(310, preview.substr(127)));
            own.push_back(G::Text(340, "1F"));
        }
        DwgObjectRecord block = DwgTestObject("BLOCK_RECORD", own);
        block.blockBeginGroups = {G::Int(70, 2),  G::Real(10, 1.5),   G::Real(20, -2),
                                  G::Real(30, 3), G::Text(3, "DOOR"), G::Text(1, "")};
        if (r2000)
            block.blockBeginGroups.push_back(G::Text(4, "A door"));
        block.blockBegin = 0x30;
        block.blockEnd = 0x31;
        // Its entities: the first and the last until R2004, every one from it.
        const bool listed = version >= AcDb::kDHL_1018;
        // The handles are out of numeric order on purpose of the check: a list that came back
        // sorted would differ from 0x32, 0x34, 0x33.
        if (listed)
            block.owned = {0x32, 0x34, 0x33};
        else
        {
            block.first = 0x32;
            block.last = 0x33;
        }
        const DwgObjectRecord back = DwgWriteAndRead(block, version);
        EXPECT_EQ(DwgGroupsDifference(own, DwgOwnGroups(back)), "");
        EXPECT_EQ(DwgGroupsDifference(block.blockBeginGroups, back.blockBeginGroups), "");
        EXPECT_EQ(back.blockBegin, 0x30u);
        EXPECT_EQ(back.blockEnd, 0x31u);
        // The links are compared in both forms, including those the release's branch above left
        // unset, so a reading that filled in first and last beside a full list would fail.
        EXPECT_EQ(back.first, block.first);
        EXPECT_EQ(back.last, block.last);
        EXPECT_EQ(back.owned, block.owned);
    }
}

// An external reference's block holds no entities of its own: it has no
// first and last, and keeps its path.
TEST(DwgTableWriters, ExternalReferenceBlockHasNoEntityLinks)
{
    DwgObjectRecord block =
        DwgTestObject("BLOCK_RECORD", {G::Text(100, "AcDbSymbolTableRecord"),
                                       G::Text(100, "AcDbBlockTableRecord"), G::Text(2, "SITE")});
    // The flags 4 and 8 mark an external reference and an overlaid one, 12 together; they are what
    // sets this block apart from an ordinary one.
    block.blockBeginGroups = {G::Int(70, 4 | 8), G::Real(10, 0),     G::Real(20, 0),
                              G::Real(30, 0),    G::Text(3, "SITE"), G::Text(1, "site.dwg")};
    // Links are given although such a block has none, to check that they are dropped: both must
    // read back as 0. R14 is used because its form has a first and a last entity, where a list
    // replaces them from R2004 on.
    block.first = 0x32;
    block.last = 0x33;
    const DwgObjectRecord back = DwgWriteAndRead(block, AcDb::kDHL_1014);
    EXPECT_EQ(DwgGroupsDifference(block.blockBeginGroups, back.blockBeginGroups), "");
    EXPECT_EQ(back.first, 0u);
    EXPECT_EQ(back.last, 0u);
}
} // namespace
