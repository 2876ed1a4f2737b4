#include "DwgWrittenEntity.h"

#include "acad/AcCmColor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
using G = DxfGroup;

constexpr int kClassNumber = 500;

std::int64_t Packed(std::uint32_t value)
{
    return static_cast<std::int32_t>(value);
}

const std::int64_t kByLayer = Packed(0xC0000000u);
const std::int64_t kByBlock = Packed(0xC1000000u);

std::int64_t Index(std::uint32_t index)
{
    return Packed(0xC3000000u | index);
}

void Append(DwgGroups& to, const DwgGroups& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// A leader line of two vertices at x, with a break on its first segment or
// none, and the overrides of its own that R2010 gives it.
DwgGroups Line(double x, std::int32_t index, bool broken, bool overrides)
{
    DwgGroups g{G::Text(304, "LEADER_LINE{")};
    DwgAddPoint(g, 10, x, 0, 0);
    DwgAddPoint(g, 10, x, 5, 0.5);
    if (broken)
    {
        DwgAddGroups(g, {G::Int(90, 0)});
        DwgAddPoint(g, 11, x, 1, 0);
        DwgAddPoint(g, 12, x, 2, 0);
    }
    DwgAddGroups(g, {G::Int(91, index)});
    if (overrides)
        DwgAddGroups(g, {G::Int(170, 2), G::Int(92, Index(3)), G::Text(340, "1C"), G::Int(171, 25),
                         G::Real(40, 0.5), G::Text(341, "1D"), G::Int(93, 32 | 2)});
    DwgAddGroups(g, {G::Text(305, "}")});
    return g;
}

DwgGroups Root(double x, std::int32_t index, const std::vector<DwgGroups>& lines, bool r2010)
{
    DwgGroups g{G::Text(302, "LEADER{"), G::Int(290, 1), G::Int(291, 0)};
    DwgAddPoint(g, 10, x, 5, 0);
    DwgAddPoint(g, 11, x < 5 ? 1 : -1, 0, 0);
    DwgAddPoint(g, 12, x, 5, 0);
    DwgAddPoint(g, 13, x + 0.5, 5, 0);
    DwgAddGroups(g, {G::Int(90, index), G::Real(40, 2.5)});
    for (const DwgGroups& line : lines)
        Append(g, line);
    if (r2010)
        DwgAddGroups(g, {G::Int(271, 1)});
    DwgAddGroups(g, {G::Text(303, "}")});
    return g;
}

// Multiline text content with two columns.
DwgGroups MTextContent()
{
    DwgGroups g{G::Int(290, 1), G::Text(304, "Note\\Pof two lines")};
    DwgAddPoint(g, 11, 0, 0, 1);
    DwgAddGroups(g, {G::Text(340, "11")});
    DwgAddPoint(g, 12, 6, 5, 0);
    DwgAddPoint(g, 13, 1, 0, 0);
    DwgAddGroups(g, {G::Real(42, 0.25),    G::Real(43, 10),      G::Real(44, 5),  G::Real(45, 1.5),
                     G::Int(170, 2),       G::Int(90, kByBlock), G::Int(171, 4),  G::Int(172, 5),
                     G::Int(91, Index(7)), G::Real(141, 1.25),   G::Int(92, 3),   G::Int(291, 1),
                     G::Int(292, 1),       G::Int(173, 2),       G::Int(293, 1),  G::Real(142, 4),
                     G::Real(143, 0.5),    G::Int(294, 0),       G::Real(144, 3), G::Real(144, 4),
                     G::Int(295, 1),       G::Int(296, 0)});
    return g;
}

// A block turned a quarter about z, scaled and moved.
DwgGroups BlockContent()
{
    DwgGroups g{G::Int(290, 0), G::Int(296, 1), G::Text(341, "2F")};
    DwgAddPoint(g, 14, 0, 0, 1);
    DwgAddPoint(g, 15, 8, 5, 0);
    DwgAddPoint(g, 16, 2, 2, 1);
    DwgAddGroups(g, {G::Real(46, 1.5707963267948966), G::Int(93, Index(1))});
    for (double m :
         {0.0, -2.0, 0.0, 8.0, 2.0, 0.0, 0.0, 5.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0})
        DwgAddGroups(g, {G::Real(47, m)});
    return g;
}

DwgGroups Context(const DwgGroups& content, const std::vector<DwgGroups>& roots, bool r2010)
{
    DwgGroups g{G::Text(300, "CONTEXT_DATA{"), G::Real(40, 2)};
    DwgAddPoint(g, 10, 6, 5, 0);
    DwgAddGroups(g, {G::Real(41, 2.5), G::Real(140, 0.18), G::Real(145, 0.09), G::Int(174, 1),
                     G::Int(175, 3), G::Int(176, 2), G::Int(177, 0)});
    Append(g, content);
    DwgAddPoint(g, 110, 0, 0, 0);
    DwgAddPoint(g, 111, 1, 0, 0);
    DwgAddPoint(g, 112, 0, 1, 0);
    DwgAddGroups(g, {G::Int(297, 0)});
    for (const DwgGroups& root : roots)
        Append(g, root);
    if (r2010)
        DwgAddGroups(g, {G::Int(272, 9), G::Int(273, 8)});
    DwgAddGroups(g, {G::Text(301, "}")});
    return g;
}

// A multileader's groups as its layout reads them in the release: the
// context, then its own fields, the arrow heads up to R2007, a label of a
// block's attribute and the fields of R2010 and R2013 where the release has
// them.
DwgGroups MultiLeader(const DwgGroups& context, std::int16_t contentType, bool arrows, bool label,
                      bool r2010)
{
    DwgGroups g{G::Text(100, "AcDbMLeader")};
    if (r2010)
        DwgAddGroups(g, {G::Int(270, 2)});
    Append(g, context);
    DwgAddGroups(g, {G::Text(340, "12"),  G::Int(90, 0x40000 | 0x8000),
                     G::Int(170, 2),      G::Int(91, kByLayer),
                     G::Text(341, "13"),  G::Int(171, -2),
                     G::Int(290, 1),      G::Int(291, 0),
                     G::Real(41, 8),      G::Text(342, "14"),
                     G::Real(42, 4),      G::Int(172, contentType),
                     G::Text(343, "11"),  G::Int(173, 6),
                     G::Int(95, 2),       G::Int(174, 1),
                     G::Int(175, 2),      G::Int(92, Index(2)),
                     G::Int(292, 1),      G::Text(344, "2F"),
                     G::Int(93, kByBlock)});
    DwgAddPoint(g, 10, 2, 2, 1);
    DwgAddGroups(g, {G::Real(43, 0.5), G::Int(176, 1), G::Int(293, 1)});
    if (arrows)
        DwgAddGroups(g, {G::Int(94, 1), G::Int(94, 0), G::Text(345, "15")});
    if (label)
        DwgAddGroups(g, {G::Text(330, "30"), G::Text(302, "A-12"), G::Int(177, 1), G::Real(44, 3)});
    DwgAddGroups(g, {G::Int(294, 1), G::Int(178, 2), G::Int(179, 3), G::Real(45, 2)});
    if (r2010)
        DwgAddGroups(g, {G::Int(271, 1), G::Int(272, 9), G::Int(273, 8), G::Int(295, 1)});
    return g;
}

// Text content on one root of two lines; block content on two roots, one
// line each, with a block's attribute. Each written in every release reads
// back as it was given.
TEST(DwgMultiLeaderWriters, MTextAndBlockContentReadBack)
{
    const DwgGroups text = MultiLeader(
        Context(MTextContent(),
                {Root(2, 0, {Line(0, 0, true, false), Line(1, 1, false, false)}, false)}, false),
        2, true, false, false);
    const DwgGroups block = MultiLeader(Context(BlockContent(),
                                                {Root(2, 0, {Line(0, 0, false, false)}, false),
                                                 Root(9, 1, {Line(12, 1, true, false)}, false)},
                                                false),
                                        1, false, true, false);
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        for (const DwgGroups* own : {&text, &block})
        {
            const DwgObjectRecord back =
                DwgWriteAndRead(DwgTestEntity("MULTILEADER", *own), version, kClassNumber);
            EXPECT_EQ(back.type, kClassNumber);
            EXPECT_EQ(DwgGroupsDifference(*own, DwgOwnGroups(back)), "");
        }
    }
}

// A multileader read from a file of R2010 on, written in the releases
// before: the fields those have no place for (the version, a line's own
// overrides, the attachments top and bottom) are left out, the rest reads
// back, a true colour too where the release keeps one.
TEST(DwgMultiLeaderWriters, FieldsOfR2010WrittenEarlier)
{
    auto leader = [](bool r2010, std::int64_t textColor)
    {
        DwgGroups content = MTextContent();
        for (DxfGroup& g : content)
            if (g.code == 91)
                g.integer = textColor;
        return MultiLeader(Context(content, {Root(2, 0, {Line(0, 0, true, r2010)}, r2010)}, r2010),
                           2, false, false, r2010);
    };
    const std::int64_t rgb = Packed(0xC2102030u);
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        // Before R2004 a colour is an index: the nearest to the true one.
        const std::int64_t color =
            DwgR2004On(version) ? rgb : Index(AcCmEntityColor::lookUpACI(0x10, 0x20, 0x30));
        const DwgObjectRecord back =
            DwgWriteAndRead(DwgTestEntity("MULTILEADER", leader(true, rgb)), version, kClassNumber);
        EXPECT_EQ(DwgGroupsDifference(leader(false, color), DwgOwnGroups(back)), "");
    }
}

// A multileader as its class or a DXF file gives it: a label's fields in
// the file's order (index, width, text), one label of no definition, and
// a block of no transform; they read back in the reading's order, the
// transform as none.
TEST(DwgMultiLeaderWriters, GroupsInTheOrderOfADxfFile)
{
    DwgGroups content = BlockContent();
    DwgGroups identity = content;
    content.resize(content.size() - 16);
    identity.resize(identity.size() - 16);
    for (double m :
         {1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0})
        DwgAddGroups(identity, {G::Real(47, m)});
    const std::vector<DwgGroups> roots{Root(2, 0, {Line(0, 0, false, false)}, false)};
    DwgGroups given = MultiLeader(Context(content, roots, false), 1, false, false, false);
    DwgGroups expected = MultiLeader(Context(identity, roots, false), 1, false, false, false);
    auto at294 = [](DwgGroups& g)
    { return std::find_if(g.begin(), g.end(), [](const DxfGroup& x) { return x.code == 294; }); };
    given.insert(at294(given),
                 {G::Text(330, "30"), G::Int(177, 1), G::Real(44, 3), G::Text(302, "A-12"),
                  G::Int(177, 2), G::Real(44, 0), G::Text(302, "B")});
    expected.insert(at294(expected),
                    {G::Text(330, "30"), G::Text(302, "A-12"), G::Int(177, 1), G::Real(44, 3),
                     G::Text(302, "B"), G::Int(177, 2), G::Real(44, 0)});
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        const DwgObjectRecord back =
            DwgWriteAndRead(DwgTestEntity("MULTILEADER", given), version, kClassNumber);
        EXPECT_EQ(DwgGroupsDifference(expected, DwgOwnGroups(back)), "");
    }
}

DwgGroups MLeaderStyle(bool r2010)
{
    DwgGroups g{G::Text(100, "AcDbMLeaderStyle")};
    if (r2010)
        DwgAddGroups(g, {G::Int(179, 2)});
    DwgAddGroups(
        g, {G::Int(170, 1),     G::Int(171, 0),       G::Int(172, 1),         G::Int(90, 3),
            G::Real(40, 0.25),  G::Real(41, 0.5),     G::Int(173, 2),         G::Int(91, Index(5)),
            G::Text(340, "16"), G::Int(92, 25),       G::Int(290, 0),         G::Real(42, 0.09),
            G::Int(291, 1),     G::Real(43, 0.36),    G::Text(3, "Callouts"), G::Text(341, "17"),
            G::Real(44, 0.18),  G::Text(300, "Text"), G::Text(342, "11"),     G::Int(174, 2),
            G::Int(178, 3),     G::Int(175, 0),       G::Int(176, 1),         G::Int(93, kByBlock),
            G::Real(45, 0.2),   G::Int(292, 1),       G::Int(297, 1),         G::Real(46, 4),
            G::Text(343, "0"),  G::Int(94, kByLayer), G::Real(47, 2),         G::Real(49, 3),
            G::Real(140, 4),    G::Int(293, 0),       G::Real(141, 0.75),     G::Int(294, 0),
            G::Int(177, 1),     G::Real(142, 10),     G::Int(295, 0),         G::Int(296, 1),
            G::Real(143, 0.125)});
    if (r2010)
        DwgAddGroups(g, {G::Int(271, 1), G::Int(272, 7), G::Int(273, 8)});
    return g;
}

// A style reads back in every release, the annotative flag apart from
// the flag of a changed property; the fields of R2010 on only there.
TEST(DwgMultiLeaderWriters, MLeaderStyleReadsBack)
{
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        const DwgObjectRecord back =
            DwgWriteAndRead(DwgTestObject("MLEADERSTYLE", MLeaderStyle(true)), version, 501);
        EXPECT_EQ(back.type, 501);
        EXPECT_EQ(back.dxfName, "MLEADERSTYLE");
        EXPECT_EQ(DwgGroupsDifference(MLeaderStyle(false), DwgOwnGroups(back)), "");
    }
}
} // namespace
