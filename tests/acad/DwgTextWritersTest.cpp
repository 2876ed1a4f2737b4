#include "DwgWrittenEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <tuple>

namespace
{
using G = DxfGroup;

// ---- Texts

// A text with every field away from its default, and one its class writes
// with every default left out: each of R2000's data flags both ways.
TEST(DwgTextWriters, TextWithEveryAlignmentField)
{
    DwgGroups full{G::Text(100, "AcDbText"), G::Real(39, 0.5)};
    DwgAddPoint(full, 10, 1, 2, 3);
    DwgAddGroups(full, {G::Real(40, 2.5), G::Text(1, "Reception desk"), G::Real(50, 15),
                        G::Real(41, 0.8), G::Real(51, 12), G::Int(71, 2 | 4), G::Int(72, 4)});
    DwgAddPoint(full, 11, 7, 8, 3);
    DwgAddPoint(full, 210, 0, 0, -1);
    DwgAddGroups(full, {G::Text(100, "AcDbText"), G::Int(73, 3), G::Text(7, "11")});
    DwgObjectRecord text = DwgTestEntity("TEXT", full);
    text.handleNames.push_back(7);

    DwgGroups sparse{G::Text(100, "AcDbText")};
    DwgAddPoint(sparse, 10, 4, 5, 0);
    DwgAddGroups(sparse, {G::Real(40, 1), G::Text(1, "A"), G::Text(100, "AcDbText")});
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        (void)DwgExpectReadsBack(text, version, 1, full);
        DwgGroups expected{G::Text(100, "AcDbText")};
        DwgAddPoint(expected, 10, 4, 5, 0);
        DwgAddGroups(expected, {G::Real(40, 1), G::Text(1, "A"), G::Real(50, 0), G::Real(41, 1),
                                G::Real(51, 0), G::Int(71, 0), G::Int(72, 0)});
        // Before R2000 the alignment point is always there.
        if (DwgBeforeR2000(version))
            DwgAddPoint(expected, 11, 0, 0, 0);
        DwgAddGroups(expected, {G::Text(100, "AcDbText"), G::Int(73, 0)});
        (void)DwgExpectReadsBack(DwgTestEntity("TEXT", sparse), version, 1, expected);
    }
}

// An attribute and its definition: tag, field length, flags, vertical
// alignment and the definition's prompt behind the text's fields.
TEST(DwgTextWriters, AttributeAndDefinitionFields)
{
    auto textPart = []
    {
        DwgGroups g{G::Text(100, "AcDbText")};
        DwgAddPoint(g, 10, 1, 1, 0);
        DwgAddGroups(g, {G::Real(40, 0.2), G::Text(1, "ACME-42"), G::Real(50, 90), G::Real(41, 1),
                         G::Real(51, 0), G::Int(71, 0), G::Int(72, 1)});
        DwgAddPoint(g, 11, 2, 1, 0);
        return g;
    };
    DwgGroups attrib = textPart();
    DwgAddGroups(attrib, {G::Text(100, "AcDbAttribute"), G::Text(2, "PART"), G::Int(73, 12),
                          G::Int(70, 1 | 8), G::Int(74, 2), G::Text(7, "11")});
    DwgGroups attdef = textPart();
    DwgAddGroups(attdef,
                 {G::Text(100, "AcDbAttributeDefinition"), G::Text(2, "PART"), G::Int(73, 0),
                  G::Int(70, 2), G::Int(74, 1), G::Text(3, "Part number?"), G::Text(7, "11")});
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        for (auto [name, own, type] : {std::tuple{"ATTRIB", attrib, 2}, {"ATTDEF", attdef, 3}})
        {
            DwgObjectRecord r = DwgTestEntity(name, own);
            r.handleNames.push_back(7);
            (void)DwgExpectReadsBack(r, version, type, own);
        }
    }
}

// A multiline text longer than one chunk whose class gives its direction
// as a rotation, with its background fill from R2004 on; and one with its
// defaults left out.
TEST(DwgTextWriters, MTextChunksRotationAndBackground)
{
    const std::string first(250, 'x');
    DwgGroups given{G::Text(100, "AcDbMText")};
    DwgAddPoint(given, 10, 1, 2, 0);
    DwgAddGroups(given, {G::Real(40, 0.5), G::Real(41, 20), G::Int(71, 5), G::Int(72, 3),
                         G::Text(3, first), G::Text(1, "end"), G::Real(50, 90), G::Int(73, 2),
                         G::Real(44, 1.25), G::Int(90, 1), G::Real(45, 2), G::Int(63, 3),
                         G::Int(441, 0x020000FF)});
    DwgGroups sparse{G::Text(100, "AcDbMText")};
    DwgAddPoint(sparse, 10, 0, 0, 0);
    DwgAddGroups(sparse, {G::Real(40, 1), G::Text(1, "A")});
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        DwgGroups expected{G::Text(100, "AcDbMText")};
        DwgAddPoint(expected, 10, 1, 2, 0);
        DwgAddGroups(expected, {G::Real(40, 0.5), G::Real(41, 20), G::Int(71, 5), G::Int(72, 3),
                                G::Text(3, first), G::Text(1, "end")});
        DwgAddPoint(expected, 11, 0, 1, 0);
        if (!DwgBeforeR2000(version))
            DwgAddGroups(expected, {G::Int(73, 2), G::Real(44, 1.25)});
        if (DwgR2004On(version))
            DwgAddGroups(expected,
                         {G::Int(90, 1), G::Real(45, 2), G::Int(63, 3), G::Int(441, 0x020000FF)});
        (void)DwgExpectReadsBack(DwgTestEntity("MTEXT", given), version, 0x2C, expected);

        DwgGroups defaults{G::Text(100, "AcDbMText")};
        DwgAddPoint(defaults, 10, 0, 0, 0);
        DwgAddGroups(defaults, {G::Real(40, 1), G::Real(41, 0), G::Int(71, 1), G::Int(72, 1),
                                G::Text(1, "A")});
        if (!DwgBeforeR2000(version))
            DwgAddGroups(defaults, {G::Int(73, 1), G::Real(44, 1)});
        if (DwgR2004On(version))
            DwgAddGroups(defaults, {G::Int(90, 0)});
        (void)DwgExpectReadsBack(DwgTestEntity("MTEXT", sparse), version, 0x2C, defaults);
    }
}

// A text of 2018 with columns embeds their object, whose groups repeat
// codes of the text's own (its 10 the direction, its 11 the insertion
// point, 71 the column type, 44 the column width), and an attribute of
// several lines embeds a text of its own: the text's and the attribute's
// fields are their own, and a direction only the columns give stays.
TEST(DwgTextWriters, EmbeddedObjectsKeepTheirGroupsToThemselves)
{
    DwgGroups mtext{G::Text(100, "AcDbMText")};
    DwgAddPoint(mtext, 10, 5, 6, 0);
    DwgAddGroups(mtext, {G::Real(40, 1), G::Real(41, 15), G::Int(72, 5), G::Text(1, "notes"),
                         G::Text(101, "Embedded Object"), G::Int(70, 1)});
    DwgAddPoint(mtext, 10, 0, 1, 0);
    DwgAddPoint(mtext, 11, 5, 6, 0);
    DwgAddGroups(mtext, {G::Real(40, 15), G::Real(41, 0), G::Real(42, 13), G::Real(43, 3),
                         G::Int(71, 2), G::Int(72, 1), G::Real(44, 15), G::Real(45, 110),
                         G::Int(73, 0), G::Int(74, 0), G::Real(46, 0)});
    DwgGroups attribute{G::Text(100, "AcDbText")};
    DwgAddPoint(attribute, 10, 1, 2, 0);
    DwgAddGroups(attribute, {G::Real(40, 1), G::Text(1, "D-17"), G::Text(100, "AcDbAttribute"),
                             G::Text(2, "TAG"), G::Int(70, 0), G::Text(101, "Embedded Object")});
    DwgAddPoint(attribute, 10, 1, 2, 0);
    DwgAddGroups(attribute, {G::Real(40, 1), G::Int(71, 1), G::Text(1, "D-17"), G::Int(73, 1),
                             G::Real(44, 1)});
    for (AcDb::AcDbDwgVersion version : {AcDb::kDHL_1015, AcDb::kDHL_1018})
    {
        SCOPED_TRACE(DwgReleaseName(version));
        DwgGroups expected{G::Text(100, "AcDbMText")};
        DwgAddPoint(expected, 10, 5, 6, 0);
        DwgAddGroups(expected, {G::Real(40, 1), G::Real(41, 15), G::Int(71, 1), G::Int(72, 5),
                                G::Text(1, "notes")});
        DwgAddPoint(expected, 11, 0, 1, 0);
        DwgAddGroups(expected, {G::Int(73, 1), G::Real(44, 1)});
        if (DwgR2004On(version))
            DwgAddGroups(expected, {G::Int(90, 0)});
        (void)DwgExpectReadsBack(DwgTestEntity("MTEXT", mtext), version, 0x2C, expected);

        const DwgGroups back =
            DwgOwnGroups(DwgWriteAndRead(DwgTestEntity("ATTRIB", attribute), version));
        const auto length =
            std::find_if(back.begin(), back.end(), [](const DxfGroup& g) { return g.code == 73; });
        ASSERT_NE(length, back.end());
        EXPECT_EQ(length->AsInt(), 0) << "the attribute's field length";
    }
}

// A tolerance frame in a plane of its own keeps its direction; one in the
// world's plane without a direction reads the plane's X axis.
TEST(DwgTextWriters, ToleranceDirection)
{
    DwgGroups tilted =
        DwgWithPoints({G::Text(100, "AcDbFcf")}, {{10, 3, 4, 5}}, {G::Text(1, "{\\Fgdt;j}%%v0.5")});
    tilted = DwgWithPoints(tilted, {{210, 0, -1, 0}, {11, 1, 0, 0}}, {G::Text(3, "1E")});
    DwgGroups flat = DwgWithPoints({G::Text(100, "AcDbFcf")}, {{10, 0, 0, 0}}, {G::Text(1, "A")});
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        DwgObjectRecord r = DwgTestEntity("TOLERANCE", tilted);
        r.handleNames.push_back(3);
        (void)DwgExpectReadsBack(r, version, 0x2E, tilted);
        (void)DwgExpectReadsBack(DwgTestEntity("TOLERANCE", flat), version, 0x2E, flat);
    }
}
// A text's class writes its style in the text's first part, where the
// reading gives it behind the last: a text's and an attribute's style is
// kept from there.
TEST(DwgTextWriters, StyleInTheFirstPartAsTheClassWritesIt)
{
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        for (const char* name : {"TEXT", "ATTRIB"})
        {
            SCOPED_TRACE(name);
            const bool text = std::string_view(name) == "TEXT";
            DwgGroups given{G::Text(100, "AcDbText")};
            DwgAddPoint(given, 10, 1, 2, 0);
            DwgAddGroups(given, {G::Real(40, 1), G::Text(1, "A"), G::Text(7, "1C"),
                                 G::Text(100, text ? "AcDbText" : "AcDbAttribute")});
            if (!text)
                DwgAddGroups(given, {G::Text(2, "TAG"), G::Int(70, 0)});
            DwgObjectRecord r = DwgTestEntity(name, given);
            r.handleNames.push_back(7);
            const DwgGroups back = DwgOwnGroups(DwgWriteAndRead(r, version));
            ASSERT_FALSE(back.empty());
            EXPECT_TRUE(back.back().Is(7, "1C")) << back.back().code;
        }
    }
}

} // namespace
