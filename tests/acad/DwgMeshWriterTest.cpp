#include "DwgWrittenEntity.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
using G = DxfGroup;

// A mesh's groups: version, crease blending and level, then each run behind
// its count, the overrides' count last.
DwgGroups Mesh(int vertices, std::initializer_list<int> faceList, std::initializer_list<int> edges,
               std::initializer_list<double> creases, int overrides = 0)
{
    DwgGroups g{G::Text(100, "AcDbSubDMesh"), G::Int(71, 2), G::Int(72, 1), G::Int(91, 3),
                G::Int(92, vertices)};
    for (int i = 0; i < vertices; ++i)
        DwgAddPoint(g, 10, i, i * i / 2.0, -i);
    g.push_back(G::Int(93, static_cast<int>(faceList.size())));
    for (int i : faceList)
        g.push_back(G::Int(90, i));
    g.push_back(G::Int(94, static_cast<int>(edges.size() / 2)));
    for (int i : edges)
        g.push_back(G::Int(90, i));
    g.push_back(G::Int(95, static_cast<int>(creases.size())));
    for (double c : creases)
        g.push_back(G::Real(140, c));
    g.push_back(G::Int(90, overrides));
    return g;
}

// A quad and a triangle with their edges and creases, and a mesh of nothing,
// read back in every release.
TEST(DwgMeshWriter, MeshesReadBack)
{
    const DwgGroups meshes[] = {
        Mesh(5, {4, 0, 1, 2, 3, 3, 1, 4, 2}, {0, 1, 1, 2, 2, 3, 3, 0, 1, 4, 4, 2},
             {0, 1.5, 0, 0, -1, 2.25}),
        Mesh(0, {}, {}, {}),
    };
    for (const DwgGroups& mesh : meshes)
        for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
        {
            SCOPED_TRACE(DwgReleaseName(version));
            const DwgObjectRecord back = DwgWriteAndRead(DwgTestEntity("MESH", mesh), version, 502);
            EXPECT_EQ(back.dxfName, "MESH");
            EXPECT_EQ(DwgGroupsDifference(mesh, DwgOwnGroups(back)), "");
        }
}

// A mesh whose count runs past its groups, or with overrides the reading
// cannot read, is refused rather than written short.
TEST(DwgMeshWriter, MeshesTheFileCannotHoldAreRefused)
{
    DwgGroups shortFaces = Mesh(3, {3, 0, 1, 2}, {}, {});
    for (DxfGroup& g : shortFaces)
        if (g.code == 93)
            g.integer = 9;
    const DwgGroups refused[] = {shortFaces, Mesh(3, {3, 0, 1, 2}, {}, {}, 1)};
    for (const DwgGroups& mesh : refused)
        EXPECT_THROW((void)DwgWriteAndRead(DwgTestEntity("MESH", mesh), AcDb::kDHL_1018, 502),
                     std::invalid_argument);
}
} // namespace
