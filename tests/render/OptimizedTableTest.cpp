// The merged table's arrays: vertices added many at once end as they do one
// by one, and the arrays start cleared.

#include "foundation/Point3.h"
#include "render/OptimizedCommandInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

const CPoint3 kPoints[4] = {{0.5, 1.0, 2.0}, {3.0, -4.0, 5.25}, {6.0, 7.0, -8.0}, {9.0, 1e-3, 2e5}};
const CPoint3 kNormals[4] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0.6, 0.8, 0}};
const double kTexCoords[8] = {0.0, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75};

// Adds the polygon one vertex after the other with its fan's indices.
void AddOneByOne(OptimizedCommandInfo& table, int count, const CPoint3* points,
                 const CPoint3* normals, const double* texCoords)
{
    std::vector<std::uint32_t> vertices;
    for (int i = 0; i < count; ++i)
    {
        const std::uint32_t vertex = table.AddVertex(points[i]);
        if (normals != nullptr)
            table.SetNormal(normals[i], vertex);
        if (texCoords != nullptr)
            table.SetTexCoord(texCoords[2 * i], texCoords[2 * i + 1], vertex);
        vertices.push_back(vertex);
    }
    for (int i = 2; i < count; ++i)
    {
        table.AddIndex(vertices[0]);
        table.AddIndex(vertices[i - 1]);
        table.AddIndex(vertices[i]);
    }
}

void AddAtOnce(OptimizedCommandInfo& table, int count, const CPoint3* points,
               const CPoint3* normals, const double* texCoords)
{
    const std::uint32_t first = table.AddVertices(count, points, normals, texCoords);
    EXPECT_EQ(first + count, table.GetVertexCount());
    table.AddFanIndices(first, count);
}

void ExpectSameArrays(const OptimizedCommandInfo& a, const OptimizedCommandInfo& b)
{
    EXPECT_EQ(a.GetVertices(), b.GetVertices());
    EXPECT_EQ(a.GetNormals(), b.GetNormals());
    EXPECT_EQ(a.GetTexCoords(), b.GetTexCoords());
    EXPECT_EQ(a.GetIndices(), b.GetIndices());
}

TEST(OptimizedTableTest, VerticesAddedAtOnceEndAsVerticesAddedOneByOne)
{
    // A vertex without attributes first, so that a later normal and texture
    // coordinate have to cover it with zeros; then polygons with each mix.
    OptimizedCommandInfo oneByOne;
    OptimizedCommandInfo atOnce;
    for (OptimizedCommandInfo* table : {&oneByOne, &atOnce})
        static_cast<void>(table->AddVertex({1, 2, 3}));
    AddOneByOne(oneByOne, 4, kPoints, kNormals, nullptr);
    AddAtOnce(atOnce, 4, kPoints, kNormals, nullptr);
    AddOneByOne(oneByOne, 3, kPoints + 1, nullptr, kTexCoords);
    AddAtOnce(atOnce, 3, kPoints + 1, nullptr, kTexCoords);
    AddOneByOne(oneByOne, 4, kPoints, kNormals, kTexCoords);
    AddAtOnce(atOnce, 4, kPoints, kNormals, kTexCoords);
    AddOneByOne(oneByOne, 3, kPoints, nullptr, nullptr);
    AddAtOnce(atOnce, 3, kPoints, nullptr, nullptr);

    ExpectSameArrays(atOnce, oneByOne);
    ASSERT_EQ(atOnce.GetVertexCount(), 15u);
    // The first vertex's normal and texture coordinates are zeros.
    EXPECT_EQ(atOnce.GetNormals()[0], 0.0f);
    EXPECT_EQ(atOnce.GetNormals()[2], 0.0f);
    EXPECT_EQ(atOnce.GetTexCoords()[1], 0.0f);
    EXPECT_EQ(atOnce.GetIndices().size(), 3u * (2 + 1 + 2 + 1));
}

TEST(OptimizedTableTest, ReservedRoomChangesNothingAddedAndLeavesNoSpareRoomWhenUsedUp)
{
    OptimizedCommandInfo reserved;
    OptimizedCommandInfo grown;
    reserved.Reserve(8, 12, 8, 8);
    for (OptimizedCommandInfo* table : {&reserved, &grown})
    {
        AddAtOnce(*table, 4, kPoints, kNormals, kTexCoords);
        AddAtOnce(*table, 4, kPoints, kNormals, kTexCoords);
    }
    ExpectSameArrays(reserved, grown);
    reserved.Trim();
    EXPECT_EQ(reserved.GetVertices().capacity(), reserved.GetVertices().size());
    EXPECT_EQ(reserved.GetIndices().capacity(), reserved.GetIndices().size());
}

TEST(OptimizedTableTest, AllocatedArraysStartCleared)
{
    // Small and large blocks come from different places; both are cleared,
    // also where a block freed with other values was before.
    for (const std::size_t count : {std::size_t{16}, std::size_t{1} << 20})
    {
        {
            const XTableArray<float> used(count, 1.0f);
        }
        XTableArray<float> values;
        values.resize(count);
        std::size_t nonZero = 0;
        for (const float value : values)
            nonZero += value != 0.0f ? 1 : 0;
        EXPECT_EQ(nonZero, 0u) << count << " values";
    }
}

} // namespace
