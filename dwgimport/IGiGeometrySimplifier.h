#pragma once
// What the geometry simplifier reduces every AcGi primitive to, and the
// operations a view overrides around it: line strips already in world
// coordinates, and triangles as three indices into the vertex list the
// simplifier announced just before (GiGeometrySimplifier::GetTransformedVertices
// gives those vertices in world coordinates). The view that derives from the
// simplifier decides where they go.

#include "acad/AcDbObjectId.h"
#include "acad/AcGe.h"

#include <cstdint>

class AcGiContext;
class AcGiEdgeData;
class AcGiFaceData;
class AcGiTextStyle;
class AcGiVertexData;

class IGiGeometrySimplifier
{
public:
    IGiGeometrySimplifier() = default;
    IGiGeometrySimplifier(const IGiGeometrySimplifier&) = delete;
    IGiGeometrySimplifier& operator=(const IGiGeometrySimplifier&) = delete;
    virtual ~IGiGeometrySimplifier() = default;

    virtual void SetContext(AcGiContext* context) = 0;
    // The traits changed: the effective material is reported through
    // SetMaterial.
    virtual void OnTraitsChanged() = 0;
    virtual void SetMaterial(AcDbObjectId materialId) = 0;
    // length: characters of message (already resolved, never -1); raw: the
    // %% codes stay as they are.
    virtual void Text(const AcGePoint3d& position, const AcGeVector3d& normal,
                      const AcGeVector3d& direction, const wchar_t* message, std::int32_t length,
                      bool raw, const AcGiTextStyle& style, int zero) = 0;
    virtual void Mesh(std::uint32_t rows, std::uint32_t columns, const AcGePoint3d* vertices,
                      const AcGiEdgeData* edgeData, const AcGiFaceData* faceData,
                      const AcGiVertexData* vertexData) = 0;
    virtual void Shell(std::uint32_t vertexCount, const AcGePoint3d* vertices,
                       std::uint32_t faceListSize, const std::int32_t* faceList,
                       const AcGiEdgeData* edgeData, const AcGiFaceData* faceData,
                       const AcGiVertexData* vertexData) = 0;
    // count points in world coordinates, every one finite.
    virtual void OutputLineStrip(std::uint32_t count, const AcGePoint3d* points) = 0;
    // Three indices into the current vertices; normals: three or null.
    virtual void OutputTriangle(const std::uint32_t* indices, const AcGeVector3d* normals) = 0;
    // Triangles over the current vertices, three indices each; normals:
    // three per triangle, or null. Each as OutputTriangle takes it, in
    // order, unless the view takes the batch at once.
    virtual void OutputTriangles(const std::uint32_t* indices, std::uint32_t triangleCount,
                                 const AcGeVector3d* normals)
    {
        for (std::uint32_t k = 0; k < triangleCount; ++k)
            OutputTriangle(indices + 3 * k, normals ? normals + 3 * k : nullptr);
    }
};
