#pragma once
// Indexed vertex data handed to a renderer in one call.
//
// The set points at its caller's arrays and owns none of them: the caller
// keeps them alive until the frame ends, since the transparency queue keeps
// a copy of the set until then. Copies share the Direct3D buffers.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

class CRegion3;
class CRenderMaterial;
class XGLBufferObject;

namespace PrimitiveType
{
inline constexpr std::uint32_t Triangles = 0;
inline constexpr std::uint32_t Quads = 1;
inline constexpr std::uint32_t Lines = 2;
inline constexpr std::uint32_t TriangleStrip = 3;
inline constexpr std::uint32_t TriangleFan = 4;
inline constexpr std::uint32_t Points = 5;
} // namespace PrimitiveType

// The Direct3D primitive types and flexible-vertex-format bits that the
// device buffers of a set are described with.
namespace Direct3DPrimitive
{
inline constexpr std::uint32_t PointList = 1;
inline constexpr std::uint32_t LineList = 2;
inline constexpr std::uint32_t TriangleList = 4;
inline constexpr std::uint32_t TriangleStrip = 5;
inline constexpr std::uint32_t TriangleFan = 6;

inline constexpr std::uint32_t FormatPosition = 0x002;
inline constexpr std::uint32_t FormatNormal = 0x010;
inline constexpr std::uint32_t FormatOneTextureSet = 0x100;
inline constexpr std::uint32_t FormatTexture0Size3 = 0x10000;
} // namespace Direct3DPrimitive

class XPrimitiveSet
{
public:
    // Fills the fields from the arguments and clears material, bounds and the
    // Direct3D buffers.
    void Init(std::uint32_t type, std::int32_t indexCount, const std::int32_t* indices,
              std::int32_t vertexValueCount, const float* vertices, std::uint32_t normalValueCount,
              const float* normals, std::uint32_t texValueCount, const float* texCoords,
              std::int32_t texCoordSize, bool overrideColor, COLORREF overrideColorValue);

    // Normals are used for neither lines nor points.
    [[nodiscard]] bool UsesNormals() const noexcept;

    // Builds the interleaved vertex bytes and, for quadrilaterals, the
    // triangle indices, once; later calls keep what was built. Each vertex is
    // x, y, z, then the normal when the set uses one, then texCoordSize
    // texture floats when the set has texture coordinates; values past the
    // end of a short array are written as 0.
    void PrepareDirect3DBuffers();

    std::uint32_t primitiveType = PrimitiveType::Triangles;
    std::int32_t indexCount = 0;
    const std::int32_t* indices = nullptr;
    // Set by the caller after Init; both may stay null.
    const CRenderMaterial* material = nullptr;
    const CRegion3* bounds = nullptr;
    // Counts are numbers of floats, three per vertex for positions and normals.
    std::int32_t vertexValueCount = 0;
    const float* vertices = nullptr;
    std::uint32_t normalValueCount = 0;
    const float* normals = nullptr;
    std::uint32_t texValueCount = 0;
    const float* texCoords = nullptr;
    std::int32_t texCoordSize = 2;
    // While set, the OpenGL renderer draws the set in overrideColorValue
    // instead of the material's diffuse colour.
    bool overrideColor = false;
    COLORREF overrideColorValue = 0;

    // Set by the caller after Init, each may stay null: the buffer objects
    // of the owners of the arrays, whose sources are the whole arrays that
    // vertices, normals, texCoords and indices point into. The OpenGL
    // renderer draws from them where it can. They live as long as the arrays.
    XGLBufferObject* vertexBuffer = nullptr;
    XGLBufferObject* normalBuffer = nullptr;
    XGLBufferObject* texCoordBuffer = nullptr;
    XGLBufferObject* indexBuffer = nullptr;

    // Direct3D buffers; empty until PrepareDirect3DBuffers.
    std::shared_ptr<std::vector<std::uint8_t>> deviceVertices;
    std::uint32_t deviceVertexCount = 0;
    std::uint32_t deviceVertexStride = 0;
    std::uint32_t deviceVertexFormat = 0;
    std::uint32_t devicePrimitiveType = 0;
    std::uint32_t devicePrimitiveCount = 0;
    // The set's own indices, or the triangle indices of its quadrilaterals.
    const std::int32_t* deviceIndices = nullptr;
    std::shared_ptr<std::vector<std::int32_t>> deviceTriangleIndices;
};
