#include "DwgWrittenObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using G = DxfGroup;

// One map's groups in the order its reading gives them: blend, source, the
// file where the source is one, projection, tiling, automatic transform and
// the 16 numbers of its matrix.
struct Map
{
    int blend, source, file, projection, tiling, autoTransform, matrix;
};
constexpr Map kMaps[] = {{42, 72, 3, 73, 74, 75, 43},       {46, 77, 4, 78, 79, 170, 47},
                         {48, 171, 6, 172, 173, 174, 49},   {141, 175, 7, 176, 177, 178, 142},
                         {143, 179, 8, 270, 271, 272, 144}, {146, 273, 9, 274, 275, 276, 147}};

// A material's groups: each value set from seed, so that two fields
// swapped in the writing read back otherwise. withFiles: the maps show
// files (source 1) rather than the scene or a procedure.
std::vector<DxfGroup> Material(double seed, bool withFiles, bool ownColours)
{
    std::vector<DxfGroup> g = {G::Text(100, "AcDbMaterial"), G::Text(1, "Brick ÄÖ"),
                               G::Text(2, "a wall's brick")};
    auto colour = [&](int method, int factor, int value, double k)
    {
        g.push_back(G::Int(method, ownColours ? 1 : 2));
        g.push_back(G::Real(factor, seed + k));
        if (ownColours)
            g.push_back(G::Int(value, 0xE29000 + static_cast<int>(k)));
    };
    auto map = [&](const Map& m, double k)
    {
        g.push_back(G::Real(m.blend, seed / 10 + k));
        g.push_back(G::Int(m.source, withFiles ? 1 : 2));
        if (withFiles)
            g.push_back(G::Text(m.file, "maps\\map " + std::to_string(m.file) + ".png"));
        g.push_back(G::Int(m.projection, 2));
        g.push_back(G::Int(m.tiling, 3));
        g.push_back(G::Int(m.autoTransform, 4));
        for (int i = 0; i < 16; ++i)
            g.push_back(G::Real(m.matrix, k + i / 4.0));
    };
    colour(70, 40, 90, 1);
    colour(71, 41, 91, 2);
    map(kMaps[0], 0.1);
    g.push_back(G::Real(44, seed / 7));
    colour(76, 45, 92, 3);
    map(kMaps[1], 0.2);
    map(kMaps[2], 0.3);
    g.push_back(G::Real(140, seed / 3));
    map(kMaps[3], 0.4);
    map(kMaps[4], 0.5);
    g.push_back(G::Real(145, seed / 5));
    map(kMaps[5], 0.6);
    return g;
}

// What a material of nothing but its name reads back as: the defaults.
std::vector<DxfGroup> DefaultMaterial()
{
    std::vector<DxfGroup> g = {G::Text(100, "AcDbMaterial"), G::Text(1, "Global"), G::Text(2, "")};
    auto colour = [&](int method, int factor)
    {
        g.push_back(G::Int(method, 0));
        g.push_back(G::Real(factor, 1.0));
    };
    auto map = [&](const Map& m, int source)
    {
        g.push_back(G::Real(m.blend, 1.0));
        g.push_back(G::Int(m.source, source));
        if (source == 1)
            g.push_back(G::Text(m.file, ""));
        g.push_back(G::Int(m.projection, 1));
        g.push_back(G::Int(m.tiling, 1));
        g.push_back(G::Int(m.autoTransform, 2));
        for (int i = 0; i < 16; ++i)
            g.push_back(G::Real(m.matrix, i % 5 == 0 ? 1.0 : 0.0));
    };
    colour(70, 40);
    colour(71, 41);
    map(kMaps[0], 1);
    g.push_back(G::Real(44, 0.5));
    colour(76, 45);
    map(kMaps[1], 1);
    map(kMaps[2], 1);
    g.push_back(G::Real(140, 1.0));
    map(kMaps[3], 1);
    map(kMaps[4], 1);
    g.push_back(G::Real(145, 1.0));
    map(kMaps[5], 0); // the refraction map shows the scene
    return g;
}

// Materials read back as written in every release: colours of their own
// or not, maps of files or not, and a material its class writes with its
// defaults left out.
TEST(DwgMaterialWriter, MaterialsReadBack)
{
    struct Case
    {
        const char* what;
        std::vector<DxfGroup> given, expected;
    };
    const std::vector<DxfGroup> files = Material(3, true, true);
    const std::vector<DxfGroup> scene = Material(5, false, false);
    const Case cases[] = {
        {"files and own colours", files, files},
        {"no files, colours by object", scene, scene},
        {"defaults", {G::Text(100, "AcDbMaterial"), G::Text(1, "Global")}, DefaultMaterial()},
    };
    for (const Case& c : cases)
        for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
        {
            SCOPED_TRACE(std::string(c.what) + " " + DwgReleaseName(version));
            const DwgObjectRecord back =
                DwgWriteAndRead(DwgTestObject("MATERIAL", c.given), version, 502);
            EXPECT_EQ(back.dxfName, "MATERIAL");
            EXPECT_EQ(DwgGroupsDifference(c.expected, DwgOwnGroups(back)), "");
        }
}
} // namespace
