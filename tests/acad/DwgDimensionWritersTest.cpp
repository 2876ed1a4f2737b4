/*
 * Writes dimensions and leaders as DWG objects, decodes them and compares their DXF groups with
 * those put in. Helpers build the groups in the order the reader returns them, DwgTestEntity makes
 * a record of them, and DwgWriteAndRead takes it through one release. DwgGroupsDifference then
 * gives an empty text when the lists agree, so a group's place counts as well as its value. Where
 * a test leaves groups out, it spells out the fuller list that has to come back.
 */
#include "DwgWrittenObject.h"

#include "acad/AcDbDatabase.h"
#include "acad/AcDbDimStyleTableRecord.h"
#include "acad/AcDbSymbolTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace
{
using G = DxfGroup;

// A point is three groups whose codes lie ten apart: code 11 gives 11, 21 and 31, and 210 gives
// 210, 220 and 230.
void Point(std::vector<DxfGroup>& g, int code, double x, double y, double z)
{
    g.push_back(G::Real(code, x));
    g.push_back(G::Real(code + 10, y));
    g.push_back(G::Real(code + 20, z));
}

// The part every dimension has, as the reading gives it: the text and the
// block at the dimension's elevation (2), the kind's first point, the
// flags, style and block.
std::vector<DxfGroup> CommonPart(AcDb::AcDbDwgVersion version, std::int16_t flags)
{
    std::vector<DxfGroup> g = {G::Text(100, "AcDbDimension"), G::Text(1, "<> mm"), G::Real(53, 15),
                               G::Real(51, 0)};
    // The text's attachment and line spacing and the measurement exist from R2000 on. For older
    // releases they must stay out of the list, or the comparison would expect groups the file
    // cannot hold.
    if (version >= AcDb::kDHL_1015)
        for (const G& v : {G::Int(71, 5), G::Int(72, 2), G::Real(41, 1.25), G::Real(42, 38.5)})
            g.push_back(v);
    Point(g, 11, 10, 20, 2);
    Point(g, 12, -1, -2, 2);
    Point(g, 210, 0, 0, 1);
    Point(g, 10, 30, 40, 2);
    g.push_back(G::Int(70, flags));
    // The style and block are given as hexadecimal handles in place of names. A record with these
    // groups must therefore list 3 and 2 in handleNames, as the tests do.
    g.push_back(G::Text(3, "27"));
    g.push_back(G::Text(2, "3F"));
    return g;
}

// One dimension kind and the object type it must be written as. The kind becomes part of the
// test's name, so it may hold only letters, digits and underscores and must be unique. The flags
// carry the kind's number, 0 to 6, in their low three bits.
struct KindCase
{
    const char* kind;
    std::int16_t flags;
    int type;
    std::vector<DxfGroup> part; // the kind's own groups
};

// Makes each point differ by its code, so that swapped points show: with base 5, code 13 gives
// (18, -8, 2) and 14 gives (19, -9, 2). The last value is the elevation that CommonPart uses.
std::vector<DxfGroup> Points(std::initializer_list<int> codes, double base)
{
    std::vector<DxfGroup> g;
    for (int code : codes)
        Point(g, code, base + code, base - code, 2);
    return g;
}

// Takes the first list by value and extends that copy, so neither argument of the caller changes
// and calls can be nested.
std::vector<DxfGroup> Concat(std::vector<DxfGroup> a, const std::vector<DxfGroup>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class DwgDimensionKinds : public testing::TestWithParam<KindCase>
{
};

// Each kind reads back with its type number, its user-placed text (128),
// its own block (32) and an ordinate's X (64).
TEST_P(DwgDimensionKinds, ReadBackInEveryRelease)
{
    const KindCase& c = GetParam();
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        const std::vector<DxfGroup> own = Concat(CommonPart(version, c.flags), c.part);
        DwgObjectRecord dimension = DwgTestEntity("DIMENSION", own);
        // Tells that groups 3 and 2 hold handles here and not names to be looked up.
        dimension.handleNames.push_back(3);
        dimension.handleNames.push_back(2);
        const DwgObjectRecord back = DwgWriteAndRead(dimension, version);
        EXPECT_EQ(back.type, c.type);
        EXPECT_EQ(DwgGroupsDifference(own, DwgOwnGroups(back)), "");
    }
}

// The flags choose the type, and the two do not run in the same order. For the diameter, 3 | 32 |
// 128 is 163, whose low three bits are 3, and the type is 0x1A; the radius with 4 is 0x19. Both
// ordinates share 0x14 and differ by the 64. The point codes stand in the order of reading, so the
// 2-line angular kind begins with 16.
INSTANTIATE_TEST_SUITE_P(
    DwgDimensionWriters, DwgDimensionKinds,
    testing::Values(
        KindCase{"rotated", 0 | 32, 0x15,
                 Concat(Concat({G::Text(100, "AcDbAlignedDimension")}, Points({13, 14}, 5)),
                        {G::Real(52, 10), G::Real(50, 30), G::Text(100, "AcDbRotatedDimension")})},
        KindCase{"aligned", 1 | 128, 0x16,
                 Concat(Concat({G::Text(100, "AcDbAlignedDimension")}, Points({13, 14}, 6)),
                        {G::Real(52, 0)})},
        KindCase{"angular2Line", 2 | 32, 0x18,
                 Concat({G::Text(100, "AcDb2LineAngularDimension")}, Points({16, 13, 14, 15}, 7))},
        KindCase{"diameter", 3 | 32 | 128, 0x1A,
                 Concat(Concat({G::Text(100, "AcDbDiametricDimension")}, Points({15}, 8)),
                        {G::Real(40, 1.5)})},
        KindCase{"radius", 4, 0x19,
                 Concat(Concat({G::Text(100, "AcDbRadialDimension")}, Points({15}, 9)),
                        {G::Real(40, 0.75)})},
        KindCase{"angular3Point", 5 | 32, 0x17,
                 Concat({G::Text(100, "AcDb3PointAngularDimension")}, Points({13, 14, 15}, 1))},
        KindCase{"ordinateY", 6 | 32, 0x14,
                 Concat({G::Text(100, "AcDbOrdinateDimension")}, Points({13, 14}, 2))},
        KindCase{"ordinateX", 6 | 32 | 64, 0x14,
                 Concat({G::Text(100, "AcDbOrdinateDimension")}, Points({13, 14}, 3))}),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.kind); });

TEST(DwgDimensionWriters, UnknownKindFails)
{
    // The kinds end at 6, so 7 has no type to be written as, and the writer must throw rather than
    // pick one.
    const DwgObjectRecord dimension =
        DwgTestEntity("DIMENSION", {G::Text(100, "AcDbDimension"), G::Int(70, 7)});
    EXPECT_THROW((void)DwgWriteAndRead(dimension, AcDb::kDHL_1015), std::invalid_argument);
}

// A dimension of a type a class numbers reads back in every release, as
// AutoCAD saves the classes of later releases into older files.
void ExpectReadBack(const char* type, std::int16_t kind, const std::vector<DxfGroup>& part)
{
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        const std::vector<DxfGroup> own = Concat(CommonPart(version, kind | 32), part);
        DwgObjectRecord dimension = DwgTestEntity(type, own);
        dimension.handleNames.push_back(3);
        dimension.handleNames.push_back(2);
        // 502 is the class number the object is written under. Its name can come back only through
        // the class list, so the name is checked here where the built-in kinds check a type
        // number.
        const DwgObjectRecord back = DwgWriteAndRead(dimension, version, 502);
        EXPECT_EQ(back.dxfName, type);
        EXPECT_EQ(DwgGroupsDifference(own, DwgOwnGroups(back)), "");
    }
}

// An arc length dimension, partial and with a leader or neither.
TEST(DwgDimensionWriters, ArcLengthReadsBack)
{
    for (bool partialWithLeader : {false, true})
    {
        SCOPED_TRACE(partialWithLeader ? "partial" : "whole");
        std::vector<DxfGroup> part =
            Concat({G::Text(100, "AcDbArcDimension")}, Points({13, 14, 15}, 4));
        // Codes 70, 71 and 41 also occur in the common part with other meanings; the subclass
        // marker ahead of these tells them apart. The bool becomes 1 or 0 in both flags.
        part = Concat(part, {G::Int(70, partialWithLeader), G::Real(40, 0.25), G::Real(41, 1.75),
                             G::Int(71, partialWithLeader)});
        // The leader's points are in the list even when there is no leader. The base changes with
        // the case, so code 16 is (19, -13, 2) with a leader and (16, -16, 2) without.
        part = Concat(part, Points({16, 17}, partialWithLeader ? 3 : 0));
        ExpectReadBack("ARC_DIMENSION", 5, part);
    }
}

// A jogged radius: its chord point, the centre it shows, its jog and the
// angle the file keeps among them, in the order a DXF file gives them.
TEST(DwgDimensionWriters, JoggedRadiusReadsBack)
{
    ExpectReadBack(
        "LARGE_RADIAL_DIMENSION", 4,
        Concat(Concat({G::Text(100, "AcDbRadialDimensionLarge")}, Points({13, 14, 15}, 6)),
               {G::Real(40, 45)}));
}

// A dimension its class writes with its defaults left out: the STANDARD
// style by name, the text's attachment and spacing, no text, no rotation.
TEST(DwgDimensionWriters, DefaultsWhereGroupsAreLeftOut)
{
    AcDbDatabase database;
    auto* styles = AcDbSymbolTable::cast(database.dimStyleTableId().object());
    ASSERT_NE(styles, nullptr);
    // The table owns the record once it is added. Its id is kept because the expected style is
    // this record's handle, not a fixed number.
    auto* standard = new AcDbDimStyleTableRecord();
    ASSERT_EQ(standard->setName("Standard"), Acad::eOk);
    AcDbObjectId id;
    ASSERT_EQ(styles->add(id, standard), Acad::eOk);

    std::vector<DxfGroup> own = {G::Text(100, "AcDbDimension")};
    Point(own, 10, 1, 2, 0);
    Point(own, 11, 3, 4, 0);
    own.push_back(G::Int(70, 1));
    own.push_back(G::Text(100, "AcDbAlignedDimension"));
    Point(own, 13, 0, 0, 0);
    Point(own, 14, 5, 0, 0);
    const DwgObjectRecord back =
        DwgWriteAndRead(DwgTestEntity("DIMENSION", own), AcDb::kDHL_1015, 0, &database);

    // In the order of reading, not that of the input: the text point 11 now stands before the
    // definition point 10. The groups filled in are the empty text, the zero angles, attachment 5,
    // spacing 1 with factor 1, and the normal along Z. No group 2 follows, as no block was given.
    std::vector<DxfGroup> expected = {G::Text(100, "AcDbDimension"),
                                      G::Text(1, ""),
                                      G::Real(53, 0),
                                      G::Real(51, 0),
                                      G::Int(71, 5),
                                      G::Int(72, 1),
                                      G::Real(41, 1),
                                      G::Real(42, 0)};
    Point(expected, 11, 3, 4, 0);
    Point(expected, 12, 0, 0, 0);
    Point(expected, 210, 0, 0, 1);
    Point(expected, 10, 1, 2, 0);
    expected.push_back(G::Int(70, 1));
    expected.push_back(G::Text(3, FormatDxfHandle(id.handle())));
    expected.push_back(G::Text(100, "AcDbAlignedDimension"));
    Point(expected, 13, 0, 0, 0);
    Point(expected, 14, 5, 0, 0);
    expected.push_back(G::Real(52, 0));
    EXPECT_EQ(DwgGroupsDifference(expected, DwgOwnGroups(back)), "");
}

// Group 76 counts the vertices and must agree with the three points of code 10. Two parts depend
// on the release: 213 is there from R14 on and 77 only before R2000, so R13 has just 77, R14 has
// both, and R2000 and R2004 have just 213.
std::vector<DxfGroup> LeaderGroups(AcDb::AcDbDwgVersion version)
{
    std::vector<DxfGroup> g = {G::Text(100, "AcDbLeader"), G::Int(73, 0), G::Int(72, 1),
                               G::Int(76, 3)};
    Point(g, 10, 0, 0, 0);
    Point(g, 10, 5, 5, 0);
    Point(g, 10, 8, 5, 0);
    Point(g, 210, 0, 0, 1);
    Point(g, 211, 0, 1, 0);
    Point(g, 212, 0.5, 0.25, 0);
    if (version >= AcDb::kDHL_1014)
        Point(g, 213, 1, 2, 0);
    for (const G& v : {G::Real(40, 2.5), G::Real(41, 10), G::Int(74, 1), G::Int(71, 0)})
        g.push_back(v);
    if (version < AcDb::kDHL_1015)
        g.push_back(G::Int(77, 5));
    g.push_back(G::Text(340, "44"));
    g.push_back(G::Text(3, "27"));
    return g;
}

TEST(DwgDimensionWriters, LeaderReadsBack)
{
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        const std::vector<DxfGroup> own = LeaderGroups(version);
        DwgObjectRecord leader = DwgTestEntity("LEADER", own);
        // Only the style needs listing; group 340 is a handle by its code.
        leader.handleNames.push_back(3);
        const DwgObjectRecord back = DwgWriteAndRead(leader, version);
        EXPECT_EQ(back.type, 0x2D);
        EXPECT_EQ(DwgGroupsDifference(own, DwgOwnGroups(back)), "");
    }
}

// Its class leaves out an arrowhead that is on, the horizontal X axis and
// the by-block colour.
TEST(DwgDimensionWriters, LeaderDefaultsWhereGroupsAreLeftOut)
{
    std::vector<DxfGroup> own = {G::Text(100, "AcDbLeader"), G::Int(73, 3)};
    Point(own, 10, 0, 0, 0);
    Point(own, 10, 1, 1, 0);
    DwgObjectRecord leader = DwgTestEntity("LEADER", own);
    // R14 is the one written release that holds both 213 and 77, so a single pass shows the
    // defaults of both.
    const DwgObjectRecord back = DwgWriteAndRead(leader, AcDb::kDHL_1014);
    // The vertex count of 2 was not in the input and comes from the points themselves.
    std::vector<DxfGroup> expected = {G::Text(100, "AcDbLeader"), G::Int(73, 3), G::Int(72, 0),
                                      G::Int(76, 2)};
    Point(expected, 10, 0, 0, 0);
    Point(expected, 10, 1, 1, 0);
    Point(expected, 210, 0, 0, 1);
    Point(expected, 211, 1, 0, 0);
    Point(expected, 212, 0, 0, 0);
    Point(expected, 213, 0, 0, 0);
    for (const G& v :
         {G::Real(40, 0), G::Real(41, 0), G::Int(74, 0), G::Int(71, 1), G::Int(77, 256)})
        expected.push_back(v);
    // No annotation was given, so its handle reads as zero; no style was given either, so no group
    // 3 comes back.
    expected.push_back(G::Text(340, "0"));
    EXPECT_EQ(DwgGroupsDifference(expected, DwgOwnGroups(back)), "");
}
// A DWG file keeps no hook line: the vertex where it begins is left out,
// and the flag, which its reader derives again.
TEST(DwgDimensionWriters, ALeadersHookLineIsLeftOut)
{
    std::vector<DxfGroup> own = {G::Text(100, "AcDbLeader"), G::Int(73, 0), G::Int(75, 1)};
    Point(own, 10, 0, 0, 0);
    Point(own, 10, 4, 3, 0);
    Point(own, 10, 5.5, 0, 0);
    Point(own, 10, 8, 0, 0);
    DwgObjectRecord leader = DwgTestEntity("LEADER", own);
    const DwgObjectRecord back = DwgWriteAndRead(leader, AcDb::kDHL_1015);
    std::vector<AcGePoint3d> vertices;
    const std::vector<DxfGroup> groups = DwgOwnGroups(back);
    // A point takes three groups in a row, so the y and z are read from the two behind each code
    // 10. Adding 2 to the index, and not taking 2 from the size, also holds for a list of fewer
    // than three groups, where the unsigned size would wrap.
    for (std::size_t i = 0; i + 2 < groups.size(); ++i)
        if (groups[i].code == 10)
            vertices.emplace_back(groups[i].AsReal(), groups[i + 1].AsReal(),
                                  groups[i + 2].AsReal());
    // Of the four vertices, the last but one, (5.5, 0, 0), is where the hook line begins; the ends
    // and the bend at (4, 3, 0) stay.
    EXPECT_EQ(vertices, (std::vector<AcGePoint3d>{{0, 0, 0}, {4, 3, 0}, {8, 0, 0}}));
    EXPECT_TRUE(
        std::none_of(groups.begin(), groups.end(), [](const DxfGroup& g) { return g.code == 75; }));
}
} // namespace
