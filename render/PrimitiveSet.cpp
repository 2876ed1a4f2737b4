/*
 * Keeps the arrays of one draw call by pointer and turns them into what Direct3D draws from:
 * interleaved vertex bytes with their format, and a primitive type with its count. Init must come
 * first, since it resets every field, including those the caller sets afterwards.
 * PrepareDirect3DBuffers builds vertices and quadrilateral triangles only while their shared
 * pointers are empty, but works out the primitive type and count on each call.
 */
#include "render/PrimitiveSet.h"

#include <cstring>

// Assigning a default set first lets go of any Direct3D buffers, so a reused set builds from its
// new arrays; copies keep the old buffers.
void XPrimitiveSet::Init(std::uint32_t type, std::int32_t indexCountValue,
                         const std::int32_t* indexArray, std::int32_t vertexValues,
                         const float* vertexArray, std::uint32_t normalValues,
                         const float* normalArray, std::uint32_t texValues, const float* texArray,
                         std::int32_t texSize, bool overrideFlag, COLORREF overrideValue)
{
    *this = XPrimitiveSet{};
    primitiveType = type;
    indexCount = indexCountValue;
    indices = indexArray;
    vertexValueCount = vertexValues;
    vertices = vertexArray;
    normalValueCount = normalValues;
    normals = normalArray;
    texValueCount = texValues;
    texCoords = texArray;
    texCoordSize = texSize;
    overrideColor = overrideFlag;
    overrideColorValue = overrideValue;
}

// Tests the pointer, not the count: an array given with a count of 0 still adds normals, written
// as 0.
bool XPrimitiveSet::UsesNormals() const noexcept
{
    return normals && primitiveType != PrimitiveType::Lines &&
           primitiveType != PrimitiveType::Points;
}

namespace
{

// Appends count floats from values starting at first, as 0 past the end of
// the valueCount values the caller gave.
void AppendFloats(std::vector<std::uint8_t>& bytes, const float* values, std::size_t valueCount,
                  std::size_t first, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        const float value = first + i < valueCount ? values[first + i] : 0.0f;
        std::uint8_t raw[sizeof(float)];
        std::memcpy(raw, &value, sizeof raw);
        bytes.insert(bytes.end(), raw, raw + sizeof raw);
    }
}

} // namespace

void XPrimitiveSet::PrepareDirect3DBuffers()
{
    if (!deviceVertices)
    {
        const bool withNormals = UsesNormals();
        const bool withTexture = texCoords != nullptr;
        const std::size_t texSize = texCoordSize == 3 ? 3 : 2;
        // Leftover floats make no vertex: 10 values give 3.
        const std::size_t count = vertexValueCount > 0 ? vertexValueCount / 3 : 0;
        // Null positions count as 0 values, so AppendFloats writes zeros and never reads the
        // pointer.
        const std::size_t vertexValues = vertices ? static_cast<std::size_t>(vertexValueCount) : 0;

        deviceVertexCount = static_cast<std::uint32_t>(count);
        // 12 bytes for the position, 12 for a normal, 8 or 12 for texture floats: 32 with a normal
        // and two texture floats. It must match what the loop below appends.
        deviceVertexStride = static_cast<std::uint32_t>(12 + (withNormals ? 12 : 0) +
                                                        (withTexture ? 4 * texSize : 0));
        deviceVertexFormat = Direct3DPrimitive::FormatPosition;
        if (withNormals)
            deviceVertexFormat |= Direct3DPrimitive::FormatNormal;
        if (withTexture)
            deviceVertexFormat |= Direct3DPrimitive::FormatOneTextureSet;
        if (withTexture && texSize == 3)
            deviceVertexFormat |= Direct3DPrimitive::FormatTexture0Size3;

        // Stored in the set only when complete, so an exception midway leaves deviceVertices empty
        // and the next call builds again.
        auto bytes = std::make_shared<std::vector<std::uint8_t>>();
        bytes->reserve(count * deviceVertexStride);
        for (std::size_t v = 0; v < count; ++v)
        {
            AppendFloats(*bytes, vertices, vertexValues, 3 * v, 3);
            if (withNormals)
                AppendFloats(*bytes, normals, normalValueCount, 3 * v, 3);
            if (withTexture)
                AppendFloats(*bytes, texCoords, texValueCount, texSize * v, texSize);
        }
        deviceVertices = std::move(bytes);
    }

    const std::uint32_t indexTotal =
        indices && indexCount > 0 ? static_cast<std::uint32_t>(indexCount) : 0;
    deviceIndices = indices;
    switch (primitiveType)
    {
    case PrimitiveType::Triangles:
        devicePrimitiveType = Direct3DPrimitive::TriangleList;
        devicePrimitiveCount = indexTotal / 3;
        break;
    case PrimitiveType::Quads:
    {
        const std::uint32_t quads = indexTotal / 4;
        if (!deviceTriangleIndices)
        {
            auto triangles = std::make_shared<std::vector<std::int32_t>>();
            triangles->reserve(6 * quads);
            for (std::uint32_t q = 0; q < quads; ++q)
            {
                const std::int32_t* quad = indices + 4 * q;
                // Splits along the diagonal from the first corner to the third, keeping the
                // winding: 4, 5, 6, 7 becomes 4, 5, 6 and 4, 6, 7.
                triangles->insert(triangles->end(),
                                  {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]});
            }
            deviceTriangleIndices = std::move(triangles);
        }
        devicePrimitiveType = Direct3DPrimitive::TriangleList;
        devicePrimitiveCount = 2 * quads;
        // Points into the vector that copies share, so it stays valid in a copy while that copy
        // holds deviceTriangleIndices.
        deviceIndices = deviceTriangleIndices->data();
        break;
    }
    case PrimitiveType::Lines:
        devicePrimitiveType = Direct3DPrimitive::LineList;
        devicePrimitiveCount = indexTotal / 2;
        break;
    case PrimitiveType::TriangleStrip:
        devicePrimitiveType = Direct3DPrimitive::TriangleStrip;
        // Each index after the second adds a triangle, so 5 give 3; the test keeps the unsigned
        // subtraction from wrapping.
        devicePrimitiveCount = indexTotal > 2 ? indexTotal - 2 : 0;
        break;
    case PrimitiveType::TriangleFan:
        devicePrimitiveType = Direct3DPrimitive::TriangleFan;
        devicePrimitiveCount = indexTotal > 2 ? indexTotal - 2 : 0;
        break;
    case PrimitiveType::Points:
        devicePrimitiveType = Direct3DPrimitive::PointList;
        devicePrimitiveCount = indexTotal;
        break;
    default:
        devicePrimitiveType = 0;
        devicePrimitiveCount = 0;
        break;
    }
}
