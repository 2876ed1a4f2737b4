// CMesh::ComputeExtents scans every index of a mesh at once; it must pick the
// same extreme vertices as extending the extents one vertex at a time in the
// same order (the first vertex wins a tie, a NaN coordinate never wins unless
// it came first), and refuse a vertex outside the mesh the same way.
#include "kstIO/Mesh.h"

#include "tests/support/ThrowsInvalidArg.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace
{

using kst::testdoc::ThrowsInvalidArg;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

void SetFloats(CArray<float, float>& array, const std::vector<float>& values)
{
    array.RemoveAll();
    for (float value : values)
        array.Add(value);
}

void SetIndices(CUIntArray& array, const std::vector<UINT>& values)
{
    array.RemoveAll();
    for (UINT value : values)
        array.Add(value);
}

// The extreme vertices of the vertices named, extended one by one in the
// order ComputeExtents takes them: points, lines, triangles, quads, ranges.
std::array<int, 6> OneByOne(const std::vector<float>& vertices,
                            const std::vector<std::vector<UINT>>& indexArrays,
                            const std::vector<UINT>& ranges)
{
    CMesh mesh;
    SetFloats(mesh.m_Vertices, vertices);
    mesh.ComputeExtents();
    for (const std::vector<UINT>& indices : indexArrays)
        for (UINT vertex : indices)
            mesh.ExtendExtents(static_cast<int>(vertex));
    for (std::size_t i = 0; i + 1 < ranges.size(); i += 2)
        for (UINT vertex = ranges[i]; vertex < ranges[i] + ranges[i + 1]; ++vertex)
            mesh.ExtendExtents(static_cast<int>(vertex));
    return mesh.GetExtremeVertices();
}

std::array<int, 6> Scanned(const std::vector<float>& vertices,
                           const std::vector<std::vector<UINT>>& indexArrays,
                           const std::vector<UINT>& ranges)
{
    CMesh mesh;
    SetFloats(mesh.m_Vertices, vertices);
    SetIndices(mesh.m_PointIndices, indexArrays[0]);
    SetIndices(mesh.m_LineIndices, indexArrays[1]);
    SetIndices(mesh.m_TriangleIndices, indexArrays[2]);
    SetIndices(mesh.m_QuadIndices, indexArrays[3]);
    SetIndices(mesh.m_VertexRanges, ranges);
    mesh.ComputeExtents();
    return mesh.GetExtremeVertices();
}

TEST(MeshExtremeVerticesTest, TiesGoToTheFirstVertexInIndexOrder)
{
    // Vertices 1, 2 and 3 all share the smallest and largest coordinates;
    // the triangles name them in the order 3, 1, 2.
    const std::vector<float> vertices = {0,  0,  0,  -1, -1, -1, -1, -1, -1,
                                         -1, -1, -1, 5,  5,  5,  5,  5,  5};
    const std::vector<std::vector<UINT>> indices = {{}, {}, {3, 1, 2, 5, 4, 0}, {}};
    EXPECT_EQ(Scanned(vertices, indices, {}), (std::array<int, 6>{3, 3, 3, 5, 5, 5}));
    EXPECT_EQ(Scanned(vertices, indices, {}), OneByOne(vertices, indices, {}));
}

TEST(MeshExtremeVerticesTest, NaNCoordinatesAreSkippedUnlessFirst)
{
    const std::vector<float> vertices = {1, 2, 3, kNaN, -9, 9, 0, kNaN, 4, -0.0f, 0.0f, 8};
    // A NaN x coming later never wins; -0 and 0 tie.
    const std::vector<std::vector<UINT>> later = {{0, 1, 2, 3}, {}, {}, {}};
    EXPECT_EQ(Scanned(vertices, later, {}), (std::array<int, 6>{2, 1, 0, 0, 0, 1}));
    EXPECT_EQ(Scanned(vertices, later, {}), OneByOne(vertices, later, {}));
    // A NaN x of the first vertex keeps it as both x extremes.
    const std::vector<std::vector<UINT>> first = {{}, {1, 0}, {2, 3}, {}};
    EXPECT_EQ(Scanned(vertices, first, {}), OneByOne(vertices, first, {}));
    EXPECT_EQ(Scanned(vertices, first, {})[0], 1);
    EXPECT_EQ(Scanned(vertices, first, {})[3], 1);
}

TEST(MeshExtremeVerticesTest, ManyRandomMeshesPickWhatOneByOnePicks)
{
    std::mt19937 random(14);
    // Few distinct values, so that ties are common.
    std::uniform_int_distribution<int> value(-3, 3);
    for (int round = 0; round < 200; ++round)
    {
        const UINT positions = 1 + random() % 40;
        std::vector<float> vertices;
        for (UINT i = 0; i < 3 * positions; ++i)
            vertices.push_back(random() % 17 == 0 ? kNaN : static_cast<float>(value(random)));
        std::vector<std::vector<UINT>> indices(4);
        for (std::vector<UINT>& array : indices)
        {
            const int count = static_cast<int>(random() % 30);
            for (int i = 0; i < count; ++i)
                array.push_back(random() % positions);
        }
        std::vector<UINT> ranges;
        if (round % 3 == 0)
        {
            const UINT first = random() % positions;
            ranges = {first, random() % (positions - first + 1)};
        }
        EXPECT_EQ(Scanned(vertices, indices, ranges), OneByOne(vertices, indices, ranges))
            << "round " << round;
    }
}

TEST(MeshExtremeVerticesTest, AVertexOutsideTheMeshIsRefusedAfterTheOnesBefore)
{
    CMesh mesh;
    SetFloats(mesh.m_Vertices, {0, 0, 0, 4, -4, 2, 1, 1, 1});
    SetIndices(mesh.m_TriangleIndices, {0, 1, 3, 2});
    EXPECT_TRUE(ThrowsInvalidArg([&] { mesh.ComputeExtents(); }));
    // The vertices before the outside one were taken, the one after was not.
    EXPECT_EQ(mesh.GetExtremeVertices(), (std::array<int, 6>{0, 1, 0, 1, 0, 1}));

    SetIndices(mesh.m_TriangleIndices, {0xFFFFFFFFu, 0});
    EXPECT_TRUE(ThrowsInvalidArg([&] { mesh.ComputeExtents(); }));
    EXPECT_EQ(mesh.GetExtremeVertices(), (std::array<int, 6>{-1, -1, -1, -1, -1, -1}));

    // A range reaching past the vertices.
    SetIndices(mesh.m_TriangleIndices, {2});
    SetIndices(mesh.m_VertexRanges, {1, 3});
    EXPECT_TRUE(ThrowsInvalidArg([&] { mesh.ComputeExtents(); }));
    EXPECT_EQ(mesh.GetExtremeVertices(), (std::array<int, 6>{2, 2, 2, 2, 2, 2}));
}

TEST(MeshExtremeVerticesTest, ALargeGridMeshHasItsCornersAsExtremes)
{
    // A grid of 300 by 200 vertices at z = 0, two triangles a cell: the
    // smallest x and y at the first vertex, the largest x first named by the
    // last cell of the first row, the largest y by the first cell of the last
    // row (its third corner comes before its sixth).
    const UINT columns = 300;
    const UINT rows = 200;
    std::vector<float> vertices;
    for (UINT j = 0; j < rows; ++j)
        for (UINT i = 0; i < columns; ++i)
            vertices.insert(vertices.end(), {float(i), float(j), 0.0f});
    std::vector<std::vector<UINT>> indices(4);
    for (UINT j = 0; j + 1 < rows; ++j)
        for (UINT i = 0; i + 1 < columns; ++i)
        {
            const UINT v = j * columns + i;
            indices[2].insert(indices[2].end(),
                              {v, v + 1, v + columns + 1, v, v + columns + 1, v + columns});
        }
    const int largestX = int(columns - 1);
    const int largestY = int((rows - 1) * columns + 1);
    EXPECT_EQ(Scanned(vertices, indices, {}), (std::array<int, 6>{0, 0, 0, largestX, largestY, 0}));
    EXPECT_EQ(Scanned(vertices, indices, {}), OneByOne(vertices, indices, {}));
}

} // namespace
