#include "DwgWrittenEntity.h"

#include "acad/AcGe.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>
#include <vector>

namespace
{
using G = DxfGroup;

// The modeller's data line by line, a line continued, and an entity of none.
TEST(DwgOtherEntityWriters, ModelerDataReadsBack)
{
    const DwgGroups region{G::Text(100, "AcDbModelerGeometry"), G::Int(70, 1),
                           G::Text(1, "moqnm onm 1 0 0"), G::Text(1, "hmbqdldms $-1 -1 $1 ;")};
    const DwgGroups empty{G::Text(100, "AcDbModelerGeometry")};
    // A line a DXF file continues in a 3 reads back whole.
    const DwgGroups continued{G::Text(100, "AcDbModelerGeometry"), G::Int(70, 1),
                              G::Text(1, "moqnm"), G::Text(3, " onm 1"), G::Text(1, "ghi")};
    const DwgGroups whole{G::Text(100, "AcDbModelerGeometry"), G::Int(70, 1),
                          G::Text(1, "moqnm onm 1"), G::Text(1, "ghi")};
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        (void)DwgExpectReadsBack(DwgTestEntity("REGION", region), version, 0x25, region);
        (void)DwgExpectReadsBack(DwgTestEntity("BODY", empty), version, 0x27, empty);
        (void)DwgExpectReadsBack(DwgTestEntity("REGION", continued), version, 0x25, whole);
    }
}

// Modeller data of another version than the one the file's form holds
// cannot be written.
TEST(DwgOtherEntityWriters, ModelerDataOfAnotherVersionIsRefused)
{
    const DwgGroups own{G::Text(100, "AcDbModelerGeometry"), G::Int(70, 2), G::Text(1, "ACIS")};
    EXPECT_THROW((void)DwgWriteAndRead(DwgTestEntity("REGION", own), AcDb::kDHL_1015),
                 std::invalid_argument);
}

// Multiline vertices whose numbers of lines differ cannot be written: the
// file gives one number for all.
TEST(DwgOtherEntityWriters, MlineOfUnequalVerticesIsRefused)
{
    DwgGroups own{G::Text(100, "AcDbMline"), G::Text(340, "1A"), G::Int(73, 1)};
    DwgAddPoint(own, 10, 0, 0, 0);
    for (int lines : {1, 2})
    {
        DwgAddPoint(own, 11, 0, 0, 0);
        DwgAddPoint(own, 12, 1, 0, 0);
        DwgAddPoint(own, 13, 0, 1, 0);
        for (int l = 0; l < lines; ++l)
            DwgAddGroups(own, {G::Int(74, 1), G::Real(41, 0), G::Int(75, 0)});
    }
    EXPECT_THROW((void)DwgWriteAndRead(DwgTestEntity("MLINE", own), AcDb::kDHL_1015),
                 std::invalid_argument);
}
// ---- Multilines, viewports, images, tolerances

// Two lines at each of two vertices, with parameters and fill parameters of
// different lengths, and the style by handle.
TEST(DwgOtherEntityWriters, MlineOfTwoLines)
{
    DwgGroups own{G::Text(100, "AcDbMline"),
                  G::Text(2, ""),
                  G::Text(340, "1A"),
                  G::Real(40, 2),
                  G::Int(70, 1),
                  G::Int(71, 3),
                  G::Int(72, 2),
                  G::Int(73, 2)};
    DwgAddPoint(own, 10, 1, 1, 0);
    for (double x : {1.0, 9.0})
    {
        DwgAddPoint(own, 11, x, 1, 0);
        DwgAddPoint(own, 12, 1, 0, 0);
        DwgAddPoint(own, 13, 0, 1, 0);
        DwgAddGroups(own, {G::Int(74, 2), G::Real(41, 0), G::Real(41, 8), G::Int(75, 0)});
        DwgAddGroups(own, {G::Int(74, 1), G::Real(41, 0.5), G::Int(75, 1), G::Real(42, x)});
    }
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        (void)DwgExpectReadsBack(DwgTestEntity("MLINE", own), version, 0x2F, own);
    }
}

// A paper space viewport with frozen layers, a view of its own and a UCS;
// before R2000 the file keeps its centre and size only.
TEST(DwgOtherEntityWriters, ViewportWithFrozenLayers)
{
    DwgGroups own = DwgWithPoints({G::Text(100, "AcDbViewport")}, {{10, 5, 4, 0}},
                                  {G::Real(40, 8), G::Real(41, 6)});
    const DwgGroups size = own;
    own = DwgWithPoints(
        own, {{17, 1, 2, 3}, {16, 0, -1, 1}},
        {G::Real(51, 10),    G::Real(45, 12),   G::Real(42, 35),  G::Real(43, -1),
         G::Real(44, 2),     G::Real(50, 5),    G::Real(12, 1),   G::Real(22, 2),
         G::Real(13, 0.5),   G::Real(23, 0.25), G::Real(14, 1),   G::Real(24, 1),
         G::Real(15, 2),     G::Real(25, 2),    G::Int(72, 1000), G::Int(90, 0x8000 | 64),
         G::Text(1, "mono"), G::Int(281, 2),    G::Int(74, 1),    G::Int(71, 0)});
    own = DwgWithPoints(own, {{110, 1, 1, 1}, {111, 0, 1, 0}, {112, -1, 0, 0}},
                        {G::Real(146, 4), G::Int(79, 3)});
    const DwgGroups handles{G::Text(341, "2B"), G::Text(341, "2C"), G::Text(340, "0"),
                            G::Text(345, "2D"), G::Text(346, "0")};
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        DwgGroups expected = DwgBeforeR2000(version) ? size : own;
        if (DwgR2004On(version))
            DwgAddGroups(expected, {G::Int(170, 0)});
        if (!DwgBeforeR2000(version))
            expected.insert(expected.end(), handles.begin(), handles.end());
        DwgGroups given = own;
        given.insert(given.end(), handles.begin(), handles.end());
        (void)DwgExpectReadsBack(DwgTestEntity("VIEWPORT", given), version, 0x22, expected);
    }
}

// An image clipped by a polygon, and a wipeout by its rectangle, each of a
// type the file's classes number.
TEST(DwgOtherEntityWriters, ImageAndWipeoutClipBoundaries)
{
    auto image = [](const char* part, std::int16_t boundary, std::vector<AcGePoint2d> clip)
    {
        DwgGroups g = DwgWithPoints(
            {G::Text(100, "AcDbRasterImage"), G::Int(90, 0)},
            {{10, 1, 2, 0}, {11, 0.01, 0, 0}, {12, 0, 0.01, 0}},
            {G::Real(13, 640), G::Real(23, 480), G::Text(340, "3A"), G::Int(70, 7), G::Int(280, 1),
             G::Int(281, 60), G::Int(282, 40), G::Int(283, 10), G::Text(360, "3B"),
             G::Int(71, boundary), G::Int(91, static_cast<std::int64_t>(clip.size()))});
        for (const AcGePoint2d& p : clip)
            DwgAddGroups(g, {G::Real(14, p.x), G::Real(24, p.y)});
        if (part)
            DwgAddGroups(g, {G::Text(100, part)});
        return g;
    };
    const DwgGroups polygon =
        image(nullptr, 2, {{-0.5, -0.5}, {300, -0.5}, {639.5, 479.5}, {-0.5, 200}});
    const DwgGroups rectangle = image("AcDbWipeout", 1, {{-0.5, -0.5}, {639.5, 479.5}});
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        for (auto [name, own, number] :
             {std::tuple{"IMAGE", polygon, 501}, std::tuple{"WIPEOUT", rectangle, 502}})
        {
            const DwgObjectRecord back = DwgWriteAndRead(DwgTestEntity(name, own), version, number);
            EXPECT_EQ(back.type, number);
            EXPECT_EQ(DwgGroupsDifference(own, DwgOwnGroups(back)), "");
        }
    }
}

// A wipeout as its class writes it: the image's fields behind the
// wipeout's marker, its defaults left out (axes and size of one, shown and
// clipped, a rectangle).
TEST(DwgOtherEntityWriters, WipeoutAsItsClassWritesIt)
{
    const DwgGroups given =
        DwgWithPoints({G::Text(100, "AcDbWipeout"), G::Int(90, 0)}, {{10, 4, 5, 0}},
                      {G::Text(340, "3A"), G::Text(360, "3B")});
    const DwgGroups expected = DwgWithPoints(
        {G::Text(100, "AcDbRasterImage"), G::Int(90, 0)},
        {{10, 4, 5, 0}, {11, 1, 0, 0}, {12, 0, 1, 0}},
        {G::Real(13, 1), G::Real(23, 1), G::Text(340, "3A"), G::Int(70, 7), G::Int(280, 0),
         G::Int(281, 50), G::Int(282, 50), G::Int(283, 0), G::Text(360, "3B"), G::Int(71, 1),
         G::Int(91, 2), G::Real(14, 0), G::Real(24, 0), G::Real(14, 0), G::Real(24, 0),
         G::Text(100, "AcDbWipeout")});
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        const DwgObjectRecord back = DwgWriteAndRead(DwgTestEntity("WIPEOUT", given), version, 502);
        EXPECT_EQ(DwgGroupsDifference(expected, DwgOwnGroups(back)), "");
    }
}

} // namespace
