/*
 * Checks how a primitive set turns the caller's float and index arrays into Direct3D buffers. Init
 * takes the arrays with their lengths in floats, not in vertices, and drops whatever was prepared
 * before; PrepareDirect3DBuffers then derives the interleaved vertices, the format and the
 * primitive count. The tests share small constant arrays of one unit square, and the set keeps
 * pointers to such arrays, so they have to outlive it.
 */
#include "render/PrimitiveSet.h"

#include "foundation/Region.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

// Copies the bytes instead of casting the pointer, which avoids reading bytes through a float
// pointer. Bytes left over after the last whole float are dropped.
std::vector<float> FloatsOf(const std::vector<std::uint8_t>& bytes)
{
    std::vector<float> values(bytes.size() / sizeof(float));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
    return values;
}

const float kVertices[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
const float kNormals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
const float kTexCoords[] = {0, 0, 1, 0, 1, 1, 0, 1};
// Two quads of four indices: 0 1 2 3 and 0 2 1 3.
const std::int32_t kIndices[] = {0, 1, 2, 3, 0, 2, 1, 3};

} // namespace

TEST(PrimitiveSet, InitClearsWhatTheCallerSetsAfterwards)
{
    XPrimitiveSet set;
    set.Init(PrimitiveType::Triangles, 3, kIndices, 12, kVertices, 12, kNormals, 0, nullptr, 2,
             false, 0);
    const CRegion3 bounds;
    // Only the pointer matters here.
    set.material = reinterpret_cast<const CRenderMaterial*>(std::uintptr_t{0x1000});
    set.bounds = &bounds;
    set.PrepareDirect3DBuffers();
    // Makes sure there is a buffer to lose, so that the checks after the second Init mean
    // something.
    ASSERT_TRUE(set.deviceVertices);

    // A set can be used again: a second Init must not leave the earlier material, bounds or
    // buffers attached to new geometry.
    set.Init(PrimitiveType::Lines, 2, kIndices, 6, kVertices, 0, nullptr, 0, nullptr, 2, true,
             RGB(1, 2, 3));
    EXPECT_EQ(set.material, nullptr);
    EXPECT_EQ(set.bounds, nullptr);
    EXPECT_FALSE(set.deviceVertices);
    EXPECT_FALSE(set.deviceTriangleIndices);
    EXPECT_EQ(set.deviceVertexCount, 0u);
    EXPECT_EQ(set.primitiveType, PrimitiveType::Lines);
    EXPECT_TRUE(set.overrideColor);
    EXPECT_EQ(set.overrideColorValue, RGB(1, 2, 3));
}

TEST(PrimitiveSet, CopiesShareTheDeviceBuffers)
{
    XPrimitiveSet set;
    set.Init(PrimitiveType::Quads, 8, kIndices, 12, kVertices, 12, kNormals, 8, kTexCoords, 2,
             false, 0);
    set.PrepareDirect3DBuffers();
    const XPrimitiveSet copy = set;
    // Compares addresses, not contents: copying a set duplicates neither the built buffers nor the
    // caller's arrays.
    EXPECT_EQ(copy.deviceVertices.get(), set.deviceVertices.get());
    EXPECT_EQ(copy.deviceTriangleIndices.get(), set.deviceTriangleIndices.get());
    EXPECT_EQ(copy.vertices, kVertices);
    EXPECT_EQ(copy.indexCount, 8);
}

TEST(PrimitiveSet, DeviceVerticesInterleavePositionNormalAndTexture)
{
    XPrimitiveSet set;
    set.Init(PrimitiveType::Triangles, 3, kIndices, 9, kVertices, 9, kNormals, 6, kTexCoords, 2,
             false, 0);
    set.PrepareDirect3DBuffers();
    EXPECT_EQ(set.deviceVertexCount, 3u);
    // Three position, three normal and two texture floats make 8 * 4 = 32 bytes. The format is
    // D3DFVF_XYZ (0x002), D3DFVF_NORMAL (0x010) and D3DFVF_TEX1 (0x100) together.
    EXPECT_EQ(set.deviceVertexStride, 32u);
    EXPECT_EQ(set.deviceVertexFormat, 0x112u);
    EXPECT_EQ(set.devicePrimitiveType, 4u);
    EXPECT_EQ(set.devicePrimitiveCount, 1u);
    // A triangle list needs no conversion, so the caller's index array is used directly.
    EXPECT_EQ(set.deviceIndices, kIndices);
    EXPECT_EQ(FloatsOf(*set.deviceVertices), (std::vector<float>{0, 0, 0, 0, 0, 1, 0, 0, //
                                                                 1, 0, 0, 0, 0, 1, 1, 0, //
                                                                 1, 1, 0, 0, 0, 1, 1, 1}));
}

TEST(PrimitiveSet, LinesAndPointsCarryNoNormals)
{
    for (std::uint32_t type : {PrimitiveType::Lines, PrimitiveType::Points})
    {
        XPrimitiveSet set;
        // Normals are passed in on purpose; the stride of 12 bytes shows that they are left out
        // for these types.
        set.Init(type, 4, kIndices, 6, kVertices, 6, kNormals, 0, nullptr, 2, false, 0);
        set.PrepareDirect3DBuffers();
        EXPECT_EQ(set.deviceVertexStride, 12u);
        EXPECT_EQ(set.deviceVertexFormat, 0x002u);
        EXPECT_EQ(FloatsOf(*set.deviceVertices), (std::vector<float>{0, 0, 0, 1, 0, 0}));
    }
}

TEST(PrimitiveSet, ThreeComponentTextureCoordinates)
{
    const float uvw[] = {0.5f, 0.25f, 2.0f};
    XPrimitiveSet set;
    set.Init(PrimitiveType::Points, 1, kIndices, 3, kVertices, 0, nullptr, 3, uvw, 3, false, 0);
    set.PrepareDirect3DBuffers();
    EXPECT_EQ(set.deviceVertexStride, 24u);
    // To position (0x002) and one texture set (0x100) comes 0x10000, the flag that gives set 0
    // three components.
    EXPECT_EQ(set.deviceVertexFormat, 0x10102u);
    EXPECT_EQ(FloatsOf(*set.deviceVertices), (std::vector<float>{0, 0, 0, 0.5f, 0.25f, 2.0f}));
}

TEST(PrimitiveSet, ShortArraysReadAsZeroInsteadOfPastTheirEnd)
{
    // Two vertices but the normals and texture coordinates of one.
    XPrimitiveSet set;
    set.Init(PrimitiveType::Triangles, 0, nullptr, 6, kVertices, 3, kNormals, 2, kTexCoords, 2,
             false, 0);
    set.PrepareDirect3DBuffers();
    // The position array alone decides the vertex count. The second vertex gets zeros for the
    // normal and texture coordinates that the shorter arrays lack.
    EXPECT_EQ(FloatsOf(*set.deviceVertices), (std::vector<float>{0, 0, 0, 0, 0, 1, 0, 0, //
                                                                 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(set.devicePrimitiveCount, 0u);
}

TEST(PrimitiveSet, DevicePrimitiveTypeAndCountFollowTheSetType)
{
    // Expected values: lists divide the index count (6 / 3 = 2 triangles), a quad counts as two
    // triangles, strips and fans give count - 2. A strip of one index must give 0, since -1 would
    // wrap to a huge unsigned count.
    const struct
    {
        std::uint32_t type;
        std::int32_t indexCount;
        std::uint32_t deviceType;
        std::uint32_t count;
    } cases[] = {
        {PrimitiveType::Triangles, 6, 4, 2},     {PrimitiveType::Quads, 8, 4, 4},
        {PrimitiveType::Lines, 8, 2, 4},         {PrimitiveType::TriangleStrip, 5, 5, 3},
        {PrimitiveType::TriangleFan, 6, 6, 4},   {PrimitiveType::Points, 7, 1, 7},
        {PrimitiveType::TriangleStrip, 1, 5, 0},
    };
    std::int32_t indices[8] = {};
    for (const auto& c : cases)
    {
        XPrimitiveSet set;
        set.Init(c.type, c.indexCount, indices, 12, kVertices, 0, nullptr, 0, nullptr, 2, false, 0);
        set.PrepareDirect3DBuffers();
        EXPECT_EQ(set.devicePrimitiveType, c.deviceType) << c.type;
        EXPECT_EQ(set.devicePrimitiveCount, c.count) << c.type;
    }
}

TEST(PrimitiveSet, QuadsBecomeTwoTrianglesEach)
{
    XPrimitiveSet set;
    set.Init(PrimitiveType::Quads, 8, kIndices, 12, kVertices, 0, nullptr, 0, nullptr, 2, false, 0);
    set.PrepareDirect3DBuffers();
    ASSERT_TRUE(set.deviceTriangleIndices);
    // A quad a b c d is split along a-c into a b c and a c d, which keeps its winding. The second
    // quad, 0 2 1 3, gives 0 2 1 and 0 1 3.
    EXPECT_EQ(*set.deviceTriangleIndices,
              (std::vector<std::int32_t>{0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 1, 3}));
    EXPECT_EQ(set.deviceIndices, set.deviceTriangleIndices->data());
}

TEST(PrimitiveSet, DeviceBuffersAreBuiltOnce)
{
    float vertices[] = {1, 2, 3};
    XPrimitiveSet set;
    set.Init(PrimitiveType::Points, 1, kIndices, 3, vertices, 0, nullptr, 0, nullptr, 2, false, 0);
    set.PrepareDirect3DBuffers();
    const auto* built = set.deviceVertices.get();
    // The change comes after the buffers were built, so the second call must keep the old values.
    // New contents take effect after another Init.
    vertices[0] = 9;
    set.PrepareDirect3DBuffers();
    EXPECT_EQ(set.deviceVertices.get(), built);
    EXPECT_EQ(FloatsOf(*set.deviceVertices), (std::vector<float>{1, 2, 3}));
}
